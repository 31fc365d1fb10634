// The data checker: a small valid folder passes, each way of breaking it gives
// its message, the shipped data passes, and the xolpa-verif tool's contract.
#include "bookcompiler.h"
#include "bookrecord.h"
#include "books.h"
#include "datacheck.h"
#include "process.h"
#include "stageddata.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <map>

using namespace testsupport;

namespace {

const std::string kJpeg = "\xFF\xD8\xFF\xE0 image";

// A small valid working folder: 13 rows whose two periods (codes 01 and 02)
// cover the year, a book with sections 00, 01, 02, 30 to 33, 40 and the day
// signs 51 to 70, one line each, and the five pictures.
struct Fixture {
    std::vector<std::string> rows;
    bool withTable = true;
    std::vector<std::string> records; // 87 bytes each
    std::map<std::string, std::string> pictures;

    Fixture()
    {
        for (int r = 1; r <= 13; ++r)
            rows.push_back(twoDigits(r) + std::to_string(1830 + r) +
                           "0101310601"
                           "0107311202");
        std::vector<std::string> codes = {"00", "01", "02", "30", "31", "32", "33", "40"};
        for (int day = 51; day <= 70; ++day) // the twenty day signs
            codes.push_back(std::to_string(day));
        std::vector<xolpa::SourceText> sources;
        for (const std::string& code : codes)
            sources.push_back({code + "-section.txt", "Section\u00A0: «\u00A0texte " + code + "\u00A0»\u00A0!\n"});
        const auto book = xolpa::CompileBook(sources);
        for (std::size_t i = 0; i < book.bytes.size(); i += modMain::kRecordSize)
            records.push_back(book.bytes.substr(i, modMain::kRecordSize));
        for (const char* name : {"i01.jpg", "i02.jpg", "banniere.jpg", "fond.jpg", "defaut.jpg"})
            pictures[name] = kJpeg;
    }

    // Index of the record of section key (first line).
    std::size_t recordOf(float key) const
    {
        for (std::size_t i = 0; i < records.size(); ++i)
            if (modMain::DecodeRecord(records[i]).Key == key)
                return i;
        throw std::logic_error("section absente de la fixture");
    }

    void write(const fs::path& folder) const
    {
        if (withTable) {
            std::string table;
            for (const auto& row : rows)
                table += row + "\r\n";
            writeFile(folder / "tabas.dat", table);
        }
        std::string book;
        for (const auto& record : records)
            book += record;
        writeFile(folder / "Xolpa.dir", book);
        for (const auto& [name, bytes] : pictures)
            writeFile(folder / name, bytes);
    }
};

std::string listed(const std::vector<std::string>& faults)
{
    std::string out;
    for (const auto& fault : faults)
        out += "  " + fault + "\n";
    return out;
}

} // namespace

TEST(Verificateur, AccepteUnDossierConforme)
{
    TempFolder dir;
    Fixture().write(dir.path());
    const auto check = xolpa::CheckData(dir.path());
    EXPECT_TRUE(check.ok()) << listed(check.faults);
    EXPECT_EQ(check.summary(), "Données conformes : tabas.dat (13 lignes, 26 périodes, 2 codes), "
                               "Xolpa.dir (28 sections, 28 enregistrements), 5 images.");
}

TEST(Verificateur, SignaleChaqueDefaut)
{
    struct Case {
        const char* what;
        std::function<void(Fixture&)> breakIt;
        std::vector<std::string> expected; // a part of each fault, in order
    };
    const auto lineOfTwo = [](Fixture& f, float key) {
        // Gives section key a second line.
        const std::size_t i = f.recordOf(key);
        f.records.insert(f.records.begin() + static_cast<long>(i) + 1, modMain::EncodeRecord(key, 2, "suite"));
    };
    const std::vector<Case> cases = {
        {"table absente", [](Fixture& f) { f.withTable = false; }, {"tabas.dat » est introuvable"}},
        {"douze lignes", [](Fixture& f) { f.rows.pop_back(); }, {"tabas.dat : la table a 12 ligne(s), il en faut 13."}},
        {"quatorze lignes",
         [](Fixture& f) {
             f.rows.push_back("141844"
                              "0101311212");
         },
         {"plus de 13 lignes"}},
        {"numéro d'année illisible",
         [](Fixture& f) { f.rows[2].replace(0, 2, "0x"); },
         {"ligne 3 : le numéro d'année « 0x » n'est pas un nombre"}},
        {"numéro d'année 14",
         [](Fixture& f) { f.rows[2].replace(0, 2, "14"); },
         {"tabas.dat, ligne 3 : le numéro d'année 14 n'est pas un entier de 1 à 13.",
          "tabas.dat : aucune ligne n'a le numéro d'année 3."}},
        {"numéro d'année répété",
         [](Fixture& f) { f.rows[4].replace(0, 2, "04"); },
         {"tabas.dat, ligne 5 : le numéro d'année 4 est déjà celui de la ligne 4.",
          "aucune ligne n'a le numéro d'année 5."}},
        {"année de base après 1890",
         [](Fixture& f) { f.rows[12].replace(2, 4, "1895"); },
         {"tabas.dat, ligne 13 : l'année de base 1895 est postérieure à 1890"}},
        {"même reste par 13",
         [](Fixture& f) { f.rows[12].replace(2, 4, "1831"); },
         {"ligne 13 : l'année de base 1831 a le même reste par 13 (11) que celle de la ligne 1"}},
        {"trente périodes",
         [](Fixture& f) {
             for (int i = 0; i < 28; ++i)
                 f.rows[1] += "0101010101";
         },
         {"tabas.dat, ligne 2 : 30 périodes, 29 au plus."}},
        {"période tronquée",
         [](Fixture& f) { f.rows[1] += "0101"; },
         {"ligne 2 : 4 caractère(s) en trop après la dernière période (« 0101 »)."}},
        {"jour 32",
         [](Fixture& f) { f.rows[1] += "3201010101"; },
         {"ligne 2, période 3 « 3201010101 » : jour de début hors de 01 à 31"}},
        {"mois 13",
         [](Fixture& f) { f.rows[1] += "0101011301"; },
         {"ligne 2, période 3 « 0101011301 » : mois de fin hors de 01 à 12"}},
        {"code non numérique",
         [](Fixture& f) { f.rows[1] += "01010101 1"; },
         {"code de période qui n'est pas un nombre à deux chiffres"}},
        {"période à cheval sur deux années",
         [](Fixture& f) { f.rows[1] += "2012100101"; },
         {"ligne 2, période 3 « 2012100101 » : la période passe la fin de l'année (du 20/12 au 10/01)"}},
        {"le 31 juin oublié",
         [](Fixture& f) { f.rows[1].replace(6, 10, "0101300601"); },
         {"tabas.dat, ligne 2 : 1 date(s) hors de toute période : 31/06."}},
        {"février au 28",
         [](Fixture& f) {
             f.rows[1].replace(6, 10,
                               "0101280201"
                               "0103310601");
         },
         {"ligne 2 : 3 date(s) hors de toute période : 29/02, 30/02, 31/02."}},
        {"code réservé",
         [](Fixture& f) { f.rows[6] += "0101010140"; },
         {"ligne 7, période 3 « 0101010140 » : le code 40 est celui de la section 40 (aide)"}},
        {"code d'un signe du jour",
         [](Fixture& f) { f.rows[6] += "0101010157"; },
         {"ligne 7, période 3 « 0101010157 » : le code 57 est celui de la section 57 (jour Mazatl)"}},
        {"code sans texte ni image",
         [](Fixture& f) { f.rows[6] += "0101010103"; },
         {"Xolpa.dir : section 03 absente (code de période 03, tabas.dat, ligne 7).",
          "i03.jpg : image absente (code de période 03, tabas.dat, ligne 7)."}},
        {"image de période absente",
         [](Fixture& f) { f.pictures.erase("i02.jpg"); },
         {"i02.jpg : image absente (code de période 02, tabas.dat, ligne 1)."}},
        {"image qui n'est pas un JPEG",
         [](Fixture& f) { f.pictures["i01.jpg"] = "\x89PNG"; },
         {"i01.jpg : ce n'est pas une image JPEG"}},
        {"image commune absente",
         [](Fixture& f) { f.pictures.erase("fond.jpg"); },
         {"fond.jpg : image absente (image commune du programme)."}},
        {"section d'aide absente",
         [](Fixture& f) { f.records.erase(f.records.begin() + static_cast<long>(f.recordOf(40))); },
         {"Xolpa.dir : section 40 (aide) absente."}},
        {"section d'année absente",
         [](Fixture& f) { f.records.erase(f.records.begin() + static_cast<long>(f.recordOf(31))); },
         {"Xolpa.dir : section 31 (année Calli) absente."}},
        {"section de signe du jour absente",
         [](Fixture& f) { f.records.erase(f.records.begin() + static_cast<long>(f.recordOf(64))); },
         {"Xolpa.dir : section 64 (jour Ocelotl) absente."}},
        {"livre vide",
         [](Fixture& f) { f.records.clear(); },
         {"Xolpa.dir : livre de textes vide.", "section 00 (introduction) absente", "section 40 (aide) absente",
          "section 30", "section 31", "section 32", "section 33", "aucune des sections des vingt signes du jour",
          "section 01 absente", "section 02 absente"}},
        {"enregistrement tronqué",
         [](Fixture& f) { f.records.push_back("0123456789"); },
         {"Xolpa.dir : longueur de 2446 octets, pas un multiple de 87 (10 octets de trop après l'enregistrement 28)."}},
        {"clés dans le désordre",
         [](Fixture& f) { std::swap(f.records[0], f.records[1]); },
         {"Xolpa.dir, enregistrement 2 : clé 0 inférieure à celle de l'enregistrement précédent (1)"}},
        {"clé non finie",
         [](Fixture& f) {
             f.records[f.recordOf(30)] = modMain::EncodeRecord(std::numeric_limits<float>::infinity(), 1, "x");
         },
         {"Xolpa.dir, enregistrement 4 : clé inf invalide", "section 30 (année Tochtli) absente"}},
        {"numéro de ligne qui saute",
         [&](Fixture& f) {
             lineOfTwo(f, 32);
             f.records[f.recordOf(32) + 1] = modMain::EncodeRecord(32, 3, "suite");
         },
         {"Xolpa.dir, enregistrement 7 : numéro de ligne 3 dans la section 32, 2 attendu."}},
        {"espace avant deux-points",
         [](Fixture& f) { f.records[f.recordOf(1)] = modMain::EncodeRecord(1, 1, "Texte : suite"); },
         {"Xolpa.dir, section 01, ligne 1 : espace ordinaire avant « : » dans « Texte : suite »"}},
        {"ligne qui commence par un point-virgule",
         [&](Fixture& f) {
             lineOfTwo(f, 2);
             f.records[f.recordOf(2) + 1] = modMain::EncodeRecord(2, 2, "; suite");
         },
         {"Xolpa.dir, section 02, ligne 2 : espace ordinaire avant « ; »"}},
        {"ligne qui finit par un guillemet ouvrant",
         [&](Fixture& f) {
             f.records[f.recordOf(40)] = modMain::EncodeRecord(40, 1, "Il dit \xAB");
             lineOfTwo(f, 40);
             f.records[f.recordOf(40) + 1] = modMain::EncodeRecord(40, 2, "oui\xA0\xBB, puis \xA0?");
         },
         {"Xolpa.dir, section 40 (aide), ligne 1 : espace ordinaire après le guillemet ouvrant",
          "Xolpa.dir, section 40 (aide), ligne 2 : espace ordinaire collée à une espace insécable"}},
        {"nombre en fin de ligne, son mot au début de la suivante",
         [&](Fixture& f) {
             f.records[f.recordOf(1)] = modMain::EncodeRecord(1, 1, "La treizaine 1");
             lineOfTwo(f, 1);
             f.records[f.recordOf(1) + 1] = modMain::EncodeRecord(1, 2, "Lapin");
         },
         {"Xolpa.dir, section 01, ligne 1 : espace ordinaire après le nombre « 1 » dans « La treizaine 1 Lapin »"}},
        {"apostrophe droite",
         [](Fixture& f) { f.records[f.recordOf(30)] = modMain::EncodeRecord(30, 1, "L'eau"); },
         {"Xolpa.dir, section 30 (année Tochtli), ligne 1 : apostrophe droite dans « L'eau »"}},
        {"section qui ne commence pas à 1",
         [&](Fixture& f) { f.records[f.recordOf(33)] = modMain::EncodeRecord(33, 2, "x"); },
         {"Xolpa.dir, enregistrement 7 : numéro de ligne 2 dans la section 33, 1 attendu."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder dir;
        Fixture fixture;
        c.breakIt(fixture);
        fixture.write(dir.path());
        const auto check = xolpa::CheckData(dir.path());
        ASSERT_EQ(check.faults.size(), c.expected.size()) << listed(check.faults);
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NE(check.faults[i].find(c.expected[i]), std::string::npos) << check.faults[i];
    }
}

TEST(Verificateur, LesDonneesLivreesSontConformes)
{
    const auto check = xolpa::CheckData(kStageDir);
    EXPECT_TRUE(check.ok()) << listed(check.faults);
    EXPECT_EQ(check.rows, 13);
    EXPECT_EQ(check.periodCodes, 20);
    EXPECT_EQ(check.sections, 46);
    EXPECT_EQ(check.pictures, 23);
}

TEST(OutilVerif, CodesDeSortieEtMessages)
{
    // The staged folder, as the current folder: only read.
    const auto good = runProcess(XOLPA_VERIF, {}, kStageDir);
    EXPECT_EQ(good.status, 0) << good.err;
    EXPECT_TRUE(good.out.starts_with("Données conformes : ")) << good.out;
    EXPECT_EQ(std::count(good.out.begin(), good.out.end(), '\n'), 1);
    EXPECT_EQ(good.err, "");

    TempFolder dir;
    Fixture fixture;
    fixture.pictures.erase("defaut.jpg");
    fixture.write(dir.path());
    const auto bad = runProcess(XOLPA_VERIF, {dir.path().string()}, "/");
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("defaut.jpg : image absente"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("1 défaut(s)"), std::string::npos) << bad.err;

    EXPECT_EQ(runProcess(XOLPA_VERIF, {"a", "b"}, dir.path()).status, 2);
}
