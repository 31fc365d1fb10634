// The book compiler: wrapping, paragraph marks, the round trip through the
// engine's section lookup, its refusals, and the xolpa-livre tool.
#include "bookcompiler.h"
#include "bookrecord.h"
#include "books.h"
#include "modMain.h"
#include "process.h"
#include "tempfolder.h"
#include "textutil.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace testsupport;
using xolpa::CompileBook;
using xolpa::SourceText;

namespace {

std::vector<modMain::BookRecord> recordsOf(const std::string& bytes)
{
    std::vector<modMain::BookRecord> records;
    for (std::size_t i = 0; i + modMain::kRecordSize <= bytes.size(); i += modMain::kRecordSize)
        records.push_back(modMain::DecodeRecord(std::string_view(bytes).substr(i, modMain::kRecordSize)));
    return records;
}

// Text of a record without the padding, back in UTF-8.
std::string lineText(const modMain::BookRecord& record)
{
    std::string_view text(record.Text);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return modMain::Cp1252ToUtf8(text);
}

xolpa::CompiledBook compileOne(const std::string& name, const std::string& content)
{
    return CompileBook({{name, content}});
}

// Words of distinct lengths, so that every break is at a different place.
std::string longParagraph()
{
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += (i ? " " : "") + std::string(1 + (i * 7) % 13, char('a' + i % 26)) + "é";
    return text;
}

// The section of key as the reading writes it into a report.
std::string readBack(const std::string& bytes, double key)
{
    WorkFolder dir;
    MemoryBook book(bytes);
    return modMain::ComposeText([&] { modMain::WriteSectionFrom(book, key, "livre d'essai"); });
}

} // namespace

TEST(Compilateur, CoupeLesLignesAuxEspacesSans79CaracteresDepasses)
{
    const std::string paragraph = longParagraph();
    for (const std::string& content :
         {paragraph + "\n", "Titre\n" + paragraph + "\n", "Titre\n\n" + paragraph + "\n"}) {
        const auto book = compileOne("07-essai.txt", content);
        ASSERT_TRUE(book.ok()) << book.faults.front().toString();
        auto records = recordsOf(book.bytes);
        if (records.size() > 1 && content.starts_with("Titre"))
            records.erase(records.begin());
        ASSERT_GT(records.size(), 3u);

        std::string joined;
        std::vector<std::string> lines;
        for (const auto& record : records) {
            std::string text = lineText(record);
            // Width counted in Windows-1252 characters, the paragraph's mark included.
            EXPECT_LE(modMain::Utf8ToCp1252(text)->size(), xolpa::kBookLineWidth) << text;
            lines.push_back(text);
        }
        // Only the paragraph's first line may carry a mark; continuation lines never do.
        std::string first = lines.front();
        if (first.starts_with(" ") || first.starts_with("µ"))
            first.erase(0, first.starts_with(" ") ? 1 : std::string("µ").size());
        joined = first;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            EXPECT_FALSE(lines[i].starts_with(" ") || lines[i].starts_with("µ")) << lines[i];
            // Greedy: the next line's first word did not fit on this line.
            const std::size_t width = modMain::Utf8ToCp1252(lines[i - 1])->size();
            const std::string nextWord = lines[i].substr(0, lines[i].find(' '));
            EXPECT_GT(width + 1 + modMain::Utf8ToCp1252(nextWord)->size(), xolpa::kBookLineWidth);
            joined += " " + lines[i];
        }
        EXPECT_EQ(joined, paragraph);
    }
}

TEST(Compilateur, UneLignePleineTientEn79CaracteresOu78ApresUneMarque)
{
    const std::string w79(79, 'x');
    const std::string w78(78, 'y');
    const auto book = compileOne("05-essai.txt", w79 + "\n" + w78 + "\n\n" + w78 + " " + w79 + "\n");
    ASSERT_TRUE(book.ok()) << book.faults.front().toString();
    const auto records = recordsOf(book.bytes);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].Text, w79);
    EXPECT_EQ(records[1].Text, " " + w78);
    EXPECT_EQ(records[2].Text, "\xB5" + w78);
    EXPECT_EQ(records[3].Text, w79); // a continuation line has the whole width
}

TEST(Compilateur, MarquesDeParagrapheClesEtNumerosDeLigne)
{
    // Given out of order: the book is sorted by section code.
    const auto book = CompileBook({
        {"40-aide.txt", "Aide\n"},
        {"07-pluie.txt", "Premier\nDeuxième\n\nTroisième, après une ligne vide\nQuatrième"},
        {"00-introduction.txt", "Intro\n\nSuite\n"},
    });
    ASSERT_TRUE(book.ok()) << book.faults.front().toString();
    EXPECT_EQ(book.sections, 3);
    const auto records = recordsOf(book.bytes);
    ASSERT_EQ(book.bytes.size(), 7 * modMain::kRecordSize);
    struct Expected {
        float key;
        float lineNo;
        std::string text;
    };
    const Expected expected[] = {
        {0, 1, "Intro"},
        {0, 2, "µSuite"},
        {7, 1, "Premier"},
        {7, 2, " Deuxième"},
        {7, 3, "µTroisième, après une ligne vide"},
        {7, 4, " Quatrième"},
        {40, 1, "Aide"},
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i].Key, expected[i].key) << i;
        EXPECT_EQ(records[i].LineNo, expected[i].lineNo) << i;
        EXPECT_EQ(lineText(records[i]), expected[i].text) << i;
        EXPECT_EQ(records[i].Text.size(), modMain::kTextSize);
    }
}

TEST(Compilateur, LaLectureRendLesParagraphes)
{
    const std::string long1 = longParagraph();
    const std::string accents = "Où l’été «\u00A0brûlant\u00A0» s’achève — déjà\u00A0; œuvre… À bientôt\u00A0!";
    const std::vector<std::string> paragraphs = {"Titre du signe", long1, accents, long1 + " fin", "Dernier mot."};
    // Title, then directly the long paragraph, an empty line, two direct ones, an empty line.
    const std::string source = paragraphs[0] + "\n" + paragraphs[1] + "\n\n" + paragraphs[2] + "\n" + paragraphs[3] +
                               "\n\n" + paragraphs[4] + "\n";
    const auto book = CompileBook({{"00-a.txt", "Avant\n"}, {"12-lezard.txt", source}, {"33-z.txt", "Après\n"}});
    ASSERT_TRUE(book.ok()) << book.faults.front().toString();

    // Each book line becomes its text and one blank; CR LF between output lines.
    const std::string expected = paragraphs[0] + " \r\n" + paragraphs[1] + " \r\n\r\n" + paragraphs[2] + " \r\n" +
                                 paragraphs[3] + " \r\n\r\n" + paragraphs[4] + " \r\n";
    EXPECT_EQ(readBack(book.bytes, 12), expected);
    EXPECT_EQ(readBack(book.bytes, 0), "Avant \r\n");
    EXPECT_EQ(readBack(book.bytes, 33), "Après \r\n");
}

// A no-break space binds its neighbours like a letter: the line breaks before
// "bc ;" as a whole, and the reading gives the no-break spaces back.
TEST(Compilateur, UneEspaceInsecableNeCoupeJamaisLaLigne)
{
    const std::string a75(75, 'a');
    const std::string rest = "bc\u00A0; «\u00A0dé\u00A0» fin";
    const auto book = compileOne("01-a.txt", a75 + " " + rest + "\n");
    ASSERT_TRUE(book.ok()) << book.faults.front().toString();
    const auto records = recordsOf(book.bytes);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(lineText(records[0]), a75);
    EXPECT_EQ(lineText(records[1]), rest);
    EXPECT_EQ(readBack(book.bytes, 1), a75 + " " + rest + " \r\n");
}

TEST(Compilateur, AccepteUneLigneVideFinaleEtUnFichierSansFinDeLigne)
{
    for (const std::string content : {"Un\n\nDeux\n\n", "Un\n\nDeux"}) {
        const auto book = compileOne("01-a.txt", content);
        ASSERT_TRUE(book.ok()) << book.faults.front().toString();
        EXPECT_EQ(book.records, 2u);
    }
}

TEST(Compilateur, Refus)
{
    struct Case {
        const char* what;
        std::vector<SourceText> sources;
        std::string where;   // the start of the fault, "file:line:" or "file:line:column:"
        std::string message; // a part of the message
    };
    const std::string w80(80, 'm');
    const std::string w79(79, 'm');
    const std::vector<Case> cases = {
        {"nom sans deux chiffres", {{"7-mort.txt", "Texte\n"}}, "7-mort.txt:1:", "nom de section invalide"},
        {"nom en majuscules", {{"06-Mort.txt", "Texte\n"}}, "06-Mort.txt:1:", "nom de section invalide"},
        {"nom sans tiret", {{"06mort.txt", "Texte\n"}}, "06mort.txt:1:", "nom de section invalide"},
        {"nom sans .txt", {{"06-mort.text", "Texte\n"}}, "06-mort.text:1:", "nom de section invalide"},
        {"nom accentué", {{"12-lézard.txt", "Texte\n"}}, "12-lézard.txt:1:", "nom de section invalide"},
        {"section en double",
         {{"07-pluie.txt", "Texte\n"}, {"07-eau.txt", "Texte\n"}},
         "07-pluie.txt:1:",
         "section 07 déjà fournie par 07-eau.txt"},
        {"caractère hors Windows-1252", {{"01-a.txt", "Bon\nUn ★ ici\n"}}, "01-a.txt:2:4:", "« ★ »"},
        {"espace fine insécable", {{"01-a.txt", "Quoi\u202F?\n"}}, "01-a.txt:1:5:", "Windows-1252"},
        {"UTF-8 invalide", {{"01-a.txt", "Caf\xC3(\n"}}, "01-a.txt:1:4:", "UTF-8 invalide"},
        {"UTF-8 surlong",
         {{"01-a.txt", "a\xE0\x9C\x9E"
                       "b\n"}},
         "01-a.txt:1:2:",
         "UTF-8 invalide"},
        {"marque d'ordre des octets", {{"01-a.txt", "\xEF\xBB\xBFTexte\n"}}, "01-a.txt:1:1:", "BOM"},
        {"mot de 80 caractères", {{"01-a.txt", "Titre\nDébut " + w80 + "\n"}}, "01-a.txt:2:7:", "trop long"},
        {"mot de 79 caractères après une marque",
         {{"01-a.txt", "Titre\n" + w79 + "\n"}},
         "01-a.txt:2:1:",
         "78 au plus"},
        {"ligne commençant par une espace", {{"01-a.txt", "Titre\n Texte\n"}}, "01-a.txt:2:1:", "espace"},
        {"ligne commençant par µ", {{"01-a.txt", "µTexte\n"}}, "01-a.txt:1:1:", "« µ »"},
        {"mot commençant par µ", {{"01-a.txt", "Taille en µm\n"}}, "01-a.txt:1:11:", "« µ »"},
        {"tabulation", {{"01-a.txt", "Titre\nUn\tdeux\n"}}, "01-a.txt:2:3:", "tabulation"},
        {"fins de ligne CR LF", {{"01-a.txt", "Titre\r\nTexte\r\n"}}, "01-a.txt:1:6:", "retour chariot"},
        {"fichier vide", {{"01-a.txt", ""}}, "01-a.txt:1:", "fichier vide"},
        {"fichier de lignes vides", {{"01-a.txt", "\n\n"}}, "01-a.txt:1:", "fichier vide"},
        {"ligne vide au début", {{"01-a.txt", "\nTexte\n"}}, "01-a.txt:1:", "ligne vide en début"},
        {"deux lignes vides", {{"01-a.txt", "Un\n\n\nDeux\n"}}, "01-a.txt:3:", "deux lignes vides"},
        // Where a no-break space belongs, an ordinary one would let a line start with the sign.
        {"espace avant ;",
         {{"01-a.txt", "Titre\nLa pluie ; le vent\n"}},
         "01-a.txt:2:9:",
         "espace ordinaire avant « ; » dans « La pluie ; le vent »"},
        {"espace avant :", {{"01-a.txt", "Voici : rien\n"}}, "01-a.txt:1:6:", "avant « : »"},
        {"espace avant !", {{"01-a.txt", "Enfin !\n"}}, "01-a.txt:1:6:", "avant « ! »"},
        {"espace avant ?", {{"01-a.txt", "Quoi ?\n"}}, "01-a.txt:1:5:", "avant « ? »"},
        {"espace après «", {{"01-a.txt", "Il dit « oui\u00A0»\n"}}, "01-a.txt:1:9:", "après le guillemet ouvrant"},
        {"espace avant »", {{"01-a.txt", "Il dit «\u00A0oui »\n"}}, "01-a.txt:1:13:", "avant le guillemet fermant"},
        {"espace collée à une insécable",
         {{"01-a.txt", "Mot \u00A0: fin\n"}},
         "01-a.txt:1:4:",
         "collée à une espace insécable"},
        // A line must not end on the number of "1 Lapin" or "260 jours".
        {"espace entre un nombre et son mot",
         {{"01-a.txt", "Titre\nLa treizaine 1 Lapin\n"}},
         "01-a.txt:2:15:",
         "espace ordinaire après le nombre « 1 » dans « La treizaine 1 Lapin »"},
        {"espace après un ordinal", {{"01-a.txt", "Dès le 1er janvier\n"}}, "01-a.txt:1:11:", "le nombre « 1er »"},
        {"espace entre un nombre et un mot accentué",
         {{"01-a.txt", "De 1890 à 9999\n"}},
         "01-a.txt:1:8:",
         "le nombre « 1890 »"},
        {"apostrophe droite", {{"01-a.txt", "Titre\nL'eau\n"}}, "01-a.txt:2:2:", "apostrophe droite dans « L'eau »"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto book = CompileBook(c.sources);
        ASSERT_EQ(book.faults.size(), 1u);
        EXPECT_TRUE(book.bytes.empty());
        const std::string text = book.faults.front().toString();
        EXPECT_TRUE(text.starts_with(c.where + " ")) << text;
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
}

// What the typography rules leave alone: figures glued to letters, a number
// followed by punctuation, a number already bound to its word.
TEST(Compilateur, AccepteLesNombresBienLiesEtLApostropheTypographique)
{
    for (const std::string line : {"La treizaine 1\u00A0Lapin, le 1er\u00A0janvier", "En 1521, puis en 1531.",
                                   "Les images i01 et i20 (2\u00A0sur 20)", "L’eau d’Atl"}) {
        SCOPED_TRACE(line);
        const auto book = compileOne("01-a.txt", line + "\n");
        EXPECT_TRUE(book.ok()) << book.faults.front().toString();
    }
}

TEST(Compilateur, SignaleChaqueFichierFautifDansLOrdreDesNoms)
{
    const auto book = CompileBook({
        {"20-lapin.txt", "Bon\n\n\nMauvais\n"},
        {"01-crocodile.txt", "Bon\n"},
        {"02-jaguar.txt", "Deux\tfautes\n\n\n"},
    });
    ASSERT_EQ(book.faults.size(), 2u);
    EXPECT_EQ(book.faults[0].toString().substr(0, 18), "02-jaguar.txt:1:5:");
    EXPECT_EQ(book.faults[1].toString().substr(0, 16), "20-lapin.txt:3: ");
    EXPECT_TRUE(book.bytes.empty());
}

// ---- The tool

TEST(OutilLivre, EcritLeLivreEtNeLaissePasDeFichierTemporaire)
{
    TempFolder dir;
    fs::create_directory(dir / "livre");
    writeFile(dir / "livre" / "00-intro.txt", "Bonjour\n");
    writeFile(dir / "livre" / "notes.md", "ignoré : pas un .txt\n");
    const auto result = runProcess(XOLPA_LIVRE, {(dir / "Xolpa.dir").string(), (dir / "livre").string()}, dir.path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(readFile(dir / "Xolpa.dir"), modMain::EncodeRecord(0, 1, "Bonjour"));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2); // livre, Xolpa.dir
}

TEST(OutilLivre, UnRefusLaisseLAncienLivreIntact)
{
    TempFolder dir;
    fs::create_directory(dir / "livre");
    writeFile(dir / "livre" / "00-intro.txt", "Bonjour\n");
    writeFile(dir / "livre" / "01-a.txt", "Titre\nUn mot ★\n");
    writeFile(dir / "Xolpa.dir", "ancien livre");
    const auto result = runProcess(XOLPA_LIVRE, {"Xolpa.dir", "livre"}, dir.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("livre/01-a.txt:2:8: "), std::string::npos) << result.err;
    EXPECT_EQ(readFile(dir / "Xolpa.dir"), "ancien livre");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(OutilLivre, Arguments)
{
    TempFolder dir;
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"Xolpa.dir"}, {"a", "b", "c"}}) {
        const auto result = runProcess(XOLPA_LIVRE, args, dir.path());
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("Usage : xolpa-livre"), std::string::npos);
    }
    const auto empty = runProcess(XOLPA_LIVRE, {"Xolpa.dir", "."}, dir.path());
    EXPECT_EQ(empty.status, 1);
    EXPECT_NE(empty.err.find("aucun fichier .txt"), std::string::npos) << empty.err;
    EXPECT_FALSE(fs::exists(dir / "Xolpa.dir"));
    EXPECT_EQ(runProcess(XOLPA_LIVRE, {"--help"}, dir.path()).status, 0);
}
