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
#include "tonalli.h"
#include "yeartablelayout.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kUsage = "Usage : xolpa-annees FICHIER_SORTIE\n"
                               "Écrit la table des années de XOLPA (tabas.dat).\n";

constexpr int kFirstBaseYear = 1831;
// 1519 was 1 Acatl: the base years begin a 52-year cycle, so that row r is the
// year r Acatl, r Tecpatl, r Calli or r Tochtli.
static_assert((kFirstBaseYear - 1519) % 52 == 0);
static_assert(kFirstBaseYear + modMain::kRows - 1 <= modMain::kFirstYear);

// The row of one base year, or nothing when it needs more entries than the
// program reads.
bool buildRow(int rowNumber, std::string& row)
{
    const int year = kFirstBaseYear + rowNumber - 1;
    const auto periods = modMain::CountPeriodList(year, modMain::CasoAlignment());
    if (!periods)
        return false;
    row = std::string(rowNumber < 10 ? "0" : "") + std::to_string(rowNumber) + std::to_string(year) + *periods + "\r\n";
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
