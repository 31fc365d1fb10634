// xolpa-annees: works out XOLPA's year table tabas.dat from the real count of
// days (Caso's correlation).
//
//   xolpa-annees FICHIER_SORTIE
//
// The table has 13 rows, one per year number (1 to 13). Row r holds the base
// year 1830 + r, then the trecenas of that year, from 1 January to
// 31 December, as DDMMDDMMCC entries (first day, last day, code of the
// trecena). Each row ends with CR LF.
//
// Exit status: 0 the table is written, 1 it cannot be (a file that cannot be
// written, or a row too long), 2 wrong arguments.

#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr const char* kUsage =
    "Usage : xolpa-annees FICHIER_SORTIE\n"
    "Écrit la table des années de XOLPA (tabas.dat).\n";

constexpr int firstBaseYear = 1831;
constexpr int rowCount = 13;
// The program keeps room for 29 entries a row; a leap year may need 30 when
// 1 January and 31 December each fall alone in their trecena: a cut table is
// then refused rather than written.
constexpr int maxEntriesPerRow = 29;

constexpr int daysInCount = 260;
constexpr int daysInTrecena = 13;

// Julian day number of a date of the Julian calendar (Fliegel and Van
// Flandern's formula, in integer arithmetic).
constexpr long julianDayFromJulian(int year, int month, int day)
{
    const long a = (14 - month) / 12;
    const long y = year + 4800 - a;
    const long m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - 32083;
}

// Julian day number of a date of the Gregorian calendar.
constexpr long julianDayFromGregorian(int year, int month, int day)
{
    const long a = (14 - month) / 12;
    const long y = year + 4800 - a;
    const long m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

// Known anchors: a mistake in the formulas above would shift the whole table
// with nothing else to show it.
static_assert(julianDayFromGregorian(2000, 1, 1) == 2451545);
static_assert(julianDayFromJulian(1582, 10, 4) + 1 == julianDayFromGregorian(1582, 10, 15));

// Caso's correlation: 13 August 1521 (Julian, the fall of Tenochtitlan) is
// the day 1 Coatl, the 105th day of the count (place 104 counting from
// 1 Cipactli).
constexpr long anchorJulianDay = julianDayFromJulian(1521, 8, 13);
constexpr int anchorPosition = 104;

// 1519 is 1 Acatl; the base years must start a 52-year cycle for row r to be
// the year r Acatl, r Tecpatl, r Calli or r Tochtli.
static_assert((firstBaseYear - 1519) % 52 == 0);

// Place of the day (0 = 1 Cipactli, 259 = 13 Xochitl) in the 260-day count.
constexpr int countPosition(long julianDay)
{
    const long offset = (julianDay - anchorJulianDay + anchorPosition) % daysInCount;
    return static_cast<int>(offset < 0 ? offset + daysInCount : offset);
}

static_assert(countPosition(anchorJulianDay) % daysInTrecena == 0);
static_assert(countPosition(anchorJulianDay) % 20 == 4);  // sign 5, Coatl

constexpr bool isGregorianLeap(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

constexpr int daysInMonth(int year, int month)
{
    constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isGregorianLeap(year) ? 29 : lengths[month - 1];
}

struct Day {
    int day;
    int month;
};

struct Entry {
    Day first;
    Day last;
    int trecena;  // 1 to 20
};

void appendTwoDigits(std::string& text, int value)
{
    text += static_cast<char>('0' + value / 10);
    text += static_cast<char>('0' + value % 10);
}

// Builds the row of a base year; false when it outgrows the room the program
// keeps for it.
bool buildRow(int rowNumber, std::string& row)
{
    const int year = firstBaseYear + rowNumber - 1;

    Entry entries[maxEntriesPerRow + 1];
    int count = 0;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= daysInMonth(year, month); ++day) {
            const int position = countPosition(julianDayFromGregorian(year, month, day));
            const bool startsEntry = count == 0 || position % daysInTrecena == 0;
            if (startsEntry) {
                if (count == maxEntriesPerRow + 1)
                    return false;
                entries[count++] = Entry{{day, month}, {day, month}, position / daysInTrecena + 1};
            } else {
                entries[count - 1].last = Day{day, month};
            }
        }
    }
    if (count > maxEntriesPerRow)
        return false;

    // The entry form accepts any day from 01 to 31 in any month (31 February,
    // 31 April...) and the program compares dates as text: an entry followed
    // by one starting on the 1st of a month must therefore run to the "31" of
    // the month that ends, or those days would have no trecena.
    for (int i = 0; i + 1 < count; ++i) {
        if (entries[i + 1].first.day == 1)
            entries[i].last.day = 31;
    }

    row.clear();
    appendTwoDigits(row, rowNumber);
    row += std::to_string(year);
    for (int i = 0; i < count; ++i) {
        appendTwoDigits(row, entries[i].first.day);
        appendTwoDigits(row, entries[i].first.month);
        appendTwoDigits(row, entries[i].last.day);
        appendTwoDigits(row, entries[i].last.month);
        appendTwoDigits(row, entries[i].trecena);
    }
    row += "\r\n";
    return true;
}

}  // namespace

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

    // The whole table is worked out before the file is opened, so that a
    // refusal never leaves half a table behind.
    std::string table;
    for (int r = 1; r <= rowCount; ++r) {
        std::string row;
        if (!buildRow(r, row)) {
            std::fprintf(stderr,
                         "xolpa-annees : l'année %d demande plus de %d périodes ; "
                         "le programme ne peut pas les lire.\n",
                         firstBaseYear + r - 1, maxEntriesPerRow);
            return 1;
        }
        table += row;
    }

    // Binary mode: the CR LF line ends must arrive as they are.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(table.data(), static_cast<std::streamsize>(table.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "xolpa-annees : impossible d'écrire « %s ».\n", target.c_str());
        return 1;
    }
    return 0;
}
