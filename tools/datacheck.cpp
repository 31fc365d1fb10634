#include "datacheck.h"

#include "bookcompiler.h"
#include "bookrecord.h"
#include "modMain.h"
#include "platform.h"
#include "textutil.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace xolpa {

namespace {

constexpr const char* kTable = modMain::kYearTablePath;
constexpr const char* kBook = "Xolpa.dir";
// Past this many faulty records, the rest are counted, not listed.
constexpr int kRecordFaultsListed = 20;

std::string number(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    std::ostringstream out;
    out << value;
    return out.str();
}

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

bool isWhole(double value) { return std::isfinite(value) && value == std::floor(value); }

std::string rowPlace(int row) { return std::string(kTable) + ", ligne " + std::to_string(row); }

std::optional<int> twoDigitField(std::string_view text, int low, int high)
{
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
        return std::nullopt;
    const int value = (text[0] - '0') * 10 + (text[1] - '0');
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

std::string sectionName(int code)
{
    switch (code) {
    case 0: return "00 (introduction)";
    case 30: return "30 (année Tochtli)";
    case 31: return "31 (année Calli)";
    case 32: return "32 (année Tecpatl)";
    case 33: return "33 (année Acatl)";
    case 40: return "40 (aide)";
    default:
        if (modMain::IsDaySection(code))
            return twoDigits(code) + " (jour " + modMain::SignNahuatl(code - modMain::kDaySectionBase) + ")";
        return twoDigits(code);
    }
}

bool reservedCode(int code) { return modMain::IsOtherSection(code); }

// Period codes used by the table, each with the first row that uses it.
using CodeUse = std::map<int, int>;

void checkRows(DataCheck& check, CodeUse& codes)
{
    using modMain::BaseYear;
    using modMain::PeriodList;
    using modMain::YearNumber;

    int rows = 0;
    for (int r = 1; r <= modMain::kRows; ++r)
        if (YearNumber[r] != 0 || BaseYear[r] != 0 || !PeriodList[r].empty())
            rows = r;
    check.rows = rows;
    if (rows != modMain::kRows)
        check.faults.push_back(std::string(kTable) + " : la table a " + std::to_string(rows) +
                               " ligne(s), il en faut 13.");

    std::map<int, int> rowOfNumber;
    std::map<int, int> rowOfRemainder;
    for (int r = 1; r <= rows; ++r) {
        const double yearNumber = YearNumber[r];
        if (!isWhole(yearNumber) || yearNumber < 1 || yearNumber > 13) {
            check.faults.push_back(rowPlace(r) + " : le numéro d'année " + number(yearNumber) +
                                   " n'est pas un entier de 1 à 13.");
        } else if (const auto [it, fresh] = rowOfNumber.emplace(int(yearNumber), r); !fresh) {
            check.faults.push_back(rowPlace(r) + " : le numéro d'année " + number(yearNumber) +
                                   " est déjà celui de la ligne " + std::to_string(it->second) + ".");
        }

        const double base = BaseYear[r];
        if (!isWhole(base)) {
            check.faults.push_back(rowPlace(r) + " : l'année de base " + number(base) + " n'est pas un nombre entier.");
        } else {
            if (base > modMain::kFirstYear)
                check.faults.push_back(rowPlace(r) + " : l'année de base " + number(base) +
                                       " est postérieure à 1890 ; les années de naissance de 1890 "
                                       "à cette année-là n'auraient pas de texte d'année.");
            const int remainder = static_cast<int>(((std::fmod(base, 13.0)) + 13.0)) % 13;
            if (const auto [it, fresh] = rowOfRemainder.emplace(remainder, r); !fresh)
                check.faults.push_back(rowPlace(r) + " : l'année de base " + number(base) +
                                       " a le même reste par 13 (" + std::to_string(remainder) +
                                       ") que celle de la ligne " + std::to_string(it->second) +
                                       " ; une année sur treize n'aurait alors aucune ligne.");
        }

        // Period entries, counted in characters of the file.
        const std::string list = modMain::Utf8ToCp1252(PeriodList[r]).value_or(std::string());
        const std::size_t n = list.size() / modMain::kEntrySize;
        check.entries += static_cast<int>(n);
        if (n > static_cast<std::size_t>(modMain::kMaxPeriods))
            check.faults.push_back(rowPlace(r) + " : " + std::to_string(n) + " périodes, " +
                                   std::to_string(modMain::kMaxPeriods) + " au plus.");
        if (list.size() % modMain::kEntrySize != 0)
            check.faults.push_back(rowPlace(r) + " : " + std::to_string(list.size() % modMain::kEntrySize) +
                                   " caractère(s) en trop après la dernière période (" +
                                   modMain::InQuotes(modMain::Cp1252ToUtf8(list.substr(n * modMain::kEntrySize))) +
                                   ").");
        if (n == 0)
            check.faults.push_back(rowPlace(r) + " : aucune période.");

        std::vector<std::pair<std::string, std::string>> spans; // MMDD start and end
        for (std::size_t p = 0; p < n; ++p) {
            const std::string_view entry(list.data() + modMain::kEntrySize * p, modMain::kEntrySize);
            const modMain::PeriodEntry fields = modMain::DecodePeriodEntry(entry);
            const std::string place = rowPlace(r) + ", période " + std::to_string(p + 1) + " " +
                                      modMain::InQuotes(modMain::Cp1252ToUtf8(entry));
            const auto day1 = twoDigitField(fields.firstDay, 1, 31);
            const auto month1 = twoDigitField(fields.firstMonth, 1, 12);
            const auto day2 = twoDigitField(fields.lastDay, 1, 31);
            const auto month2 = twoDigitField(fields.lastMonth, 1, 12);
            const auto code = twoDigitField(fields.code, 0, 99);
            std::string why;
            if (!day1)
                why = "jour de début hors de 01 à 31";
            else if (!month1)
                why = "mois de début hors de 01 à 12";
            else if (!day2)
                why = "jour de fin hors de 01 à 31";
            else if (!month2)
                why = "mois de fin hors de 01 à 12";
            else if (!code)
                why = "code de période qui n'est pas un nombre à deux chiffres";
            if (!why.empty()) {
                check.faults.push_back(place + " : " + why + " (JJMMJJMMCC attendu).");
                continue;
            }
            const std::string start = fields.startKey();
            const std::string end = fields.endKey();
            if (start > end) {
                check.faults.push_back(place + " : la période passe la fin de l'année (du " +
                                       std::string(fields.firstDay) + "/" + std::string(fields.firstMonth) + " au " +
                                       std::string(fields.lastDay) + "/" + std::string(fields.lastMonth) +
                                       ") ; coupez-la en deux, au 31/12 et au 01/01.");
                continue;
            }
            if (reservedCode(*code)) {
                check.faults.push_back(place + " : le code " + twoDigits(*code) + " est celui de la section " +
                                       sectionName(*code) + ", pas d'une période.");
                continue;
            }
            spans.emplace_back(start, end);
            codes.emplace(*code, r);
        }

        // Every month-day text the entry form can produce, 31 February included.
        std::vector<std::string> uncovered;
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 31; ++day) {
                const std::string key = twoDigits(month) + twoDigits(day);
                bool covered = false;
                for (const auto& [start, end] : spans)
                    covered = covered || (start <= key && key <= end);
                if (!covered)
                    uncovered.push_back(twoDigits(day) + "/" + twoDigits(month));
            }
        if (!uncovered.empty()) {
            std::string list;
            for (std::size_t i = 0; i < uncovered.size() && i < 5; ++i)
                list += (i ? ", " : "") + uncovered[i];
            if (uncovered.size() > 5)
                list += "…";
            check.faults.push_back(rowPlace(r) + " : " + std::to_string(uncovered.size()) +
                                   " date(s) hors de toute période : " + list + ".");
        }
    }
    for (int yearNumber = 1; yearNumber <= modMain::kRows && rows == modMain::kRows; ++yearNumber)
        if (!rowOfNumber.contains(yearNumber))
            check.faults.push_back(std::string(kTable) + " : aucune ligne n'a le numéro d'année " +
                                   std::to_string(yearNumber) + ".");
    check.periodCodes = static_cast<int>(codes.size());
}

std::string bookLinePlace(const modMain::BookRecord& record)
{
    const bool code = isWhole(record.Key) && record.Key >= 0 && record.Key < 100;
    const std::string section = code ? sectionName(int(record.Key)) : number(record.Key);
    return std::string(kBook) + ", section " + section + ", ligne " + number(record.LineNo);
}

// Typography faults (a blank where a no-break space belongs, a straight
// apostrophe), looked for in each paragraph as the reading joins its lines
// (each line trimmed, one blank between lines), so that a line starting with
// ";" or ending with "«" or a number is caught too. A fault is placed on the
// line that holds the sign.
void checkTypography(DataCheck& check, const std::vector<modMain::BookRecord>& records)
{
    std::string paragraph;
    std::vector<std::pair<std::size_t, std::size_t>> starts; // offset in paragraph, record index
    int faults = 0;
    const auto flush = [&] {
        for (const TypographyFault& fault : FindTypographyFaults(paragraph)) {
            if (++faults > kRecordFaultsListed)
                continue;
            const auto it = std::upper_bound(starts.begin(), starts.end(),
                                             std::pair{fault.mark, std::numeric_limits<std::size_t>::max()});
            check.faults.push_back(bookLinePlace(records[std::prev(it)->second]) + " : " + fault.message + ".");
        }
        paragraph.clear();
        starts.clear();
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::string_view text = records[i].Text;
        const bool mark = !text.empty() && (text.front() == ' ' || text.front() == modMain::kParagraphAfterBlankLine);
        if (i == 0 || mark || records[i].Key != records[i - 1].Key)
            flush();
        else
            paragraph += ' ';
        if (!text.empty() && text.front() == modMain::kParagraphAfterBlankLine)
            text.remove_prefix(1);
        starts.emplace_back(paragraph.size(), i);
        paragraph += modMain::TrimBlanks(text);
    }
    flush();
    if (faults > kRecordFaultsListed)
        check.faults.push_back(std::string(kBook) + " : " + std::to_string(faults - kRecordFaultsListed) +
                               " autre(s) faute(s) de typographie (espace insécable, apostrophe).");
}

// Checks the book; returns the section keys it holds.
std::set<double> checkBook(DataCheck& check, const fs::path& folder)
{
    std::set<double> keys;
    const fs::path path = folder / kBook;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        check.faults.push_back(std::string(kBook) + " : livre de textes absent.");
        return keys;
    }
    const auto content = modMain::platform::ReadWholeFile(path.string());
    if (!content) {
        check.faults.push_back(std::string(kBook) + " : lecture impossible.");
        return keys;
    }
    const std::string& bytes = *content;
    const std::size_t count = bytes.size() / modMain::kRecordSize;
    check.records = count;
    if (bytes.size() % modMain::kRecordSize != 0)
        check.faults.push_back(std::string(kBook) + " : longueur de " + std::to_string(bytes.size()) +
                               " octets, pas un multiple de 87 (" +
                               std::to_string(bytes.size() % modMain::kRecordSize) +
                               " octets de trop après l'enregistrement " + std::to_string(count) + ").");
    if (count == 0)
        check.faults.push_back(std::string(kBook) + " : livre de textes vide.");

    int recordFaults = 0;
    const auto recordFault = [&](std::size_t recordNo, const std::string& message) {
        if (++recordFaults <= kRecordFaultsListed)
            check.faults.push_back(std::string(kBook) + ", enregistrement " + std::to_string(recordNo) + " : " +
                                   message);
    };
    double previousKey = 0;
    double expectedLine = 1;
    bool previousValid = false;
    std::vector<modMain::BookRecord> records;
    for (std::size_t i = 0; i < count; ++i) {
        const auto& record = records.emplace_back(
            modMain::DecodeRecord(std::string_view(bytes).substr(i * modMain::kRecordSize, modMain::kRecordSize)));
        const std::size_t recordNo = i + 1;
        const double key = record.Key;
        if (!isWhole(key)) {
            recordFault(recordNo, "clé " + number(key) + " invalide (un nombre entier est attendu).");
            previousValid = false;
            continue;
        }
        if (previousValid && key < previousKey)
            recordFault(recordNo, "clé " + number(key) +
                                      " inférieure à celle de l'enregistrement "
                                      "précédent (" +
                                      number(previousKey) + ") : les clés doivent être croissantes.");
        if (!previousValid || key != previousKey)
            expectedLine = 1;
        if (double(record.LineNo) != expectedLine)
            recordFault(recordNo, "numéro de ligne " + number(record.LineNo) + " dans la section " + number(key) +
                                      ", " + number(expectedLine) + " attendu.");
        keys.insert(key);
        previousKey = key;
        previousValid = true;
        expectedLine = isWhole(record.LineNo) ? double(record.LineNo) + 1 : expectedLine + 1;
    }
    if (recordFaults > kRecordFaultsListed)
        check.faults.push_back(std::string(kBook) + " : " + std::to_string(recordFaults - kRecordFaultsListed) +
                               " autre(s) enregistrement(s) fautif(s).");
    checkTypography(check, records);
    check.sections = static_cast<int>(keys.size());
    return keys;
}

void checkPicture(DataCheck& check, const fs::path& folder, const std::string& name, const std::string& use)
{
    const fs::path path = folder / name;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        check.faults.push_back(name + " : image absente (" + use + ").");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    char head[3] = {};
    in.read(head, 3);
    if (!in || head[0] != '\xFF' || head[1] != '\xD8' || head[2] != '\xFF') {
        check.faults.push_back(name + " : ce n'est pas une image JPEG (" + use + ").");
        return;
    }
    ++check.pictures;
}

} // namespace

std::string DataCheck::summary() const
{
    return "Données conformes : " + std::string(kTable) + " (" + std::to_string(rows) + " lignes, " +
           std::to_string(entries) + " périodes, " + std::to_string(periodCodes) + " codes), " + kBook + " (" +
           std::to_string(sections) + " sections, " + std::to_string(records) + " enregistrements), " +
           std::to_string(pictures) + " images.";
}

DataCheck CheckData(const fs::path& folder)
{
    DataCheck check;
    CodeUse codes;
    bool tableLoaded = true;
    try {
        modMain::LoadYearTable((folder / kTable).string(), modMain::PeriodEntries::Keep);
    } catch (const modMain::EngineError& error) {
        check.faults.push_back(error.what());
        tableLoaded = false;
    }
    if (tableLoaded)
        checkRows(check, codes);

    const std::set<double> keys = checkBook(check, folder);
    for (int code : {0, 40, 30, 31, 32, 33})
        if (!keys.contains(code))
            check.faults.push_back(std::string(kBook) + " : section " + sectionName(code) + " absente.");
    // The day signs come as a set: one fault for a book that has none of them.
    std::vector<int> missingDays;
    for (int code = modMain::kDaySectionBase + 1; code <= modMain::kDaySectionBase + modMain::kSigns; ++code)
        if (!keys.contains(code))
            missingDays.push_back(code);
    if (missingDays.size() == static_cast<std::size_t>(modMain::kSigns))
        check.faults.push_back(std::string(kBook) + " : aucune des sections des vingt signes du jour (51 à 70).");
    else
        for (int code : missingDays)
            check.faults.push_back(std::string(kBook) + " : section " + sectionName(code) + " absente.");
    for (const auto& [code, row] : codes) {
        const std::string use = "code de période " + twoDigits(code) + ", " + rowPlace(row);
        if (!keys.contains(code))
            check.faults.push_back(std::string(kBook) + " : section " + twoDigits(code) + " absente (" + use + ").");
        checkPicture(check, folder, "i" + twoDigits(code) + ".jpg", use);
    }
    for (const char* name : kSharedPictures)
        checkPicture(check, folder, name, "image commune du programme");
    return check;
}

} // namespace xolpa
