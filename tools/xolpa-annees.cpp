// xolpa-annees: computes XOLPA's year table, tabas.dat, from the real count of
// days (the Caso correlation).
//
// Usage: xolpa-annees OUTPUT_FILE
//
// The table has 13 rows, one per year number (1 to 13). Row r holds the base
// year 1830 + r, then the trecenas of that year from 1 January to 31 December
// as period entries (engine/yeartablelayout.h). Each row ends with CR LF.
//
// Exit status: 0 when the table is written, 1 when it cannot be (a file that
// cannot be written, a row too long for the program), 2 for bad arguments.

#include "calendar.h"
#include "yeartablelayout.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = "Usage : xolpa-annees FICHIER_SORTIE\n"
                               "Écrit la table des années de XOLPA (tabas.dat).\n";

constexpr int kFirstBaseYear = 1831;
constexpr int kDaysInTrecena = 13;

// The Caso correlation: 13 August 1521 (Julian; 23 August Gregorian), the fall
// of Tenochtitlan, was 1 Coatl, the 105th day of the count (place 104 from
// 1 Cipactli).
const std::int64_t kAnchorDay = modMain::DayNumber(1521, 8, 23);
constexpr int kAnchorPlace = 104;
static_assert(kAnchorPlace % kDaysInTrecena == 0 && kAnchorPlace % 20 == 4); // number 1, sign 5 (Coatl)

// 1519 was 1 Acatl: the base years begin a 52-year cycle, so that row r is the
// year r Acatl, r Tecpatl, r Calli or r Tochtli.
static_assert((kFirstBaseYear - 1519) % 52 == 0);
static_assert(kFirstBaseYear + modMain::kRows - 1 <= modMain::kFirstYear);

// Place of a day (0 = 1 Cipactli, 259 = 13 Xochitl) in the 260-day count.
int countPlace(std::int64_t day)
{
    const std::int64_t offset = (day - kAnchorDay + kAnchorPlace) % modMain::kCountDays;
    return static_cast<int>(offset < 0 ? offset + modMain::kCountDays : offset);
}

struct Entry {
    modMain::MonthDay first;
    modMain::MonthDay last;
    int trecena; // 1 to 20
};

// The row of one base year, or nothing when it needs more entries than the
// program reads.
bool buildRow(int rowNumber, std::string& row)
{
    const int year = kFirstBaseYear + rowNumber - 1;
    std::vector<Entry> entries;
    for (std::int64_t day = modMain::DayNumber(year, 1, 1); day <= modMain::DayNumber(year, 12, 31); ++day) {
        const int place = countPlace(day);
        const modMain::MonthDay date = modMain::CivilDate(day);
        if (entries.empty() || place % kDaysInTrecena == 0)
            entries.push_back(Entry{date, date, place / kDaysInTrecena + 1});
        else
            entries.back().last = date;
    }
    if (entries.size() > static_cast<std::size_t>(modMain::kMaxPeriods))
        return false;

    // The entry form accepts any day 01 to 31 in any month (31 February,
    // 31 April...) and a base year reads its dates as they stand, compared as
    // text: an entry followed by one that starts on the 1st of a month runs to
    // the "31" of the month that ends, or those days would have no trecena.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i)
        if (entries[i + 1].first.day == 1)
            entries[i].last.day = 31;

    row = std::string(rowNumber < 10 ? "0" : "") + std::to_string(rowNumber) + std::to_string(year);
    for (const Entry& e : entries)
        row += modMain::EncodePeriodEntry(e.first.day, e.first.month, e.last.day, e.last.month, e.trecena);
    row += "\r\n";
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (argc != 2) {
        std::fprintf(stderr, "xolpa-annees : il faut un argument, le fichier à écrire.\n%s", kUsage);
        return 2;
    }
    const std::string target = argv[1];

    // The whole table is computed before the file is opened, so that a refusal
    // never leaves a table half written.
    std::string table;
    for (int r = 1; r <= modMain::kRows; ++r) {
        std::string row;
        if (!buildRow(r, row)) {
            std::fprintf(stderr,
                         "xolpa-annees : l'année %d demande plus de %d périodes ; "
                         "le programme ne peut pas les lire.\n",
                         kFirstBaseYear + r - 1, modMain::kMaxPeriods);
            return 1;
        }
        table += row;
    }

    std::ofstream out(target, std::ios::binary | std::ios::trunc); // CR LF as they stand
    out.write(table.data(), static_cast<std::streamsize>(table.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "xolpa-annees : impossible d'écrire « %s ».\n", target.c_str());
        return 1;
    }
    return 0;
}
