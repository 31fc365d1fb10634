// xolpa-annees : calcule la table des années tabas.dat de XOLPA à partir du
// compte réel des jours (corrélation de Caso).
//
// Usage : xolpa-annees FICHIER_SORTIE
//
// La table a 13 lignes, une par nombre d'année (1 à 13). La ligne r porte
// l'année de base 1830 + r, puis la suite des treizaines de cette année, du
// 1er janvier au 31 décembre, en entrées JJMMJJMMCC (premier jour, dernier
// jour, code de la treizaine). Chaque ligne finit par CR LF.
//
// Codes de sortie : 0 si la table est écrite, 1 si elle ne peut pas l'être
// (fichier non inscriptible ou ligne trop longue), 2 si les arguments sont
// faux.

#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr int firstBaseYear = 1831;
constexpr int rowCount = 13;
// Le programme réserve 29 entrées par ligne ; une année bissextile peut en
// demander 30 si le 1er janvier et le 31 décembre tombent chacun seuls dans
// leur treizaine : on refuse alors d'écrire une table tronquée.
constexpr int maxEntriesPerRow = 29;

constexpr int daysInCount = 260;
constexpr int daysInTrecena = 13;

// Numéro de jour julien d'une date du calendrier julien (formule de
// Fliegel et Van Flandern, en arithmétique entière).
constexpr long julianDayFromJulian(int year, int month, int day)
{
    const long a = (14 - month) / 12;
    const long y = year + 4800 - a;
    const long m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - 32083;
}

// Numéro de jour julien d'une date du calendrier grégorien.
constexpr long julianDayFromGregorian(int year, int month, int day)
{
    const long a = (14 - month) / 12;
    const long y = year + 4800 - a;
    const long m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

// Points d'ancrage connus : une erreur dans les formules ci-dessus décalerait
// toute la table sans que rien d'autre ne le signale.
static_assert(julianDayFromGregorian(2000, 1, 1) == 2451545);
static_assert(julianDayFromJulian(1582, 10, 4) + 1 == julianDayFromGregorian(1582, 10, 15));

// Corrélation de Caso : le 13 août 1521 julien (chute de Tenochtitlan) est
// le jour 1 Coatl, 105e jour du compte (rang 104 en partant de 1 Cipactli).
constexpr long anchorJulianDay = julianDayFromJulian(1521, 8, 13);
constexpr int anchorPosition = 104;

// 1519 est 1 Acatl ; les années de base doivent commencer un cycle de 52 ans
// pour que la ligne r soit l'année r Acatl, r Tecpatl, r Calli ou r Tochtli.
static_assert((firstBaseYear - 1519) % 52 == 0);

// Rang du jour (0 = 1 Cipactli, 259 = 13 Xochitl) dans le compte de 260 jours.
constexpr int countPosition(long julianDay)
{
    const long offset = (julianDay - anchorJulianDay + anchorPosition) % daysInCount;
    return static_cast<int>(offset < 0 ? offset + daysInCount : offset);
}

static_assert(countPosition(anchorJulianDay) % daysInTrecena == 0);
static_assert(countPosition(anchorJulianDay) % 20 == 4);  // signe 5, Coatl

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
    int trecena;  // 1 à 20
};

void appendTwoDigits(std::string& text, int value)
{
    text += static_cast<char>('0' + value / 10);
    text += static_cast<char>('0' + value % 10);
}

// Construit la ligne d'une année de base ; renvoie false si elle dépasse la
// place que le programme lui réserve.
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

    // Le formulaire accepte tout jour de 01 à 31 dans tout mois (31 février,
    // 31 avril...) et le programme compare les dates comme du texte : une
    // entrée suivie d'une entrée commençant le 1er du mois doit donc couvrir
    // jusqu'au « 31 » du mois qui finit, sans quoi ces jours n'auraient
    // aucune treizaine.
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
    if (argc != 2) {
        std::fprintf(stderr, "Usage : xolpa-annees FICHIER_SORTIE\n"
                             "Écrit la table des années de XOLPA (tabas.dat).\n");
        return 2;
    }
    const std::string target = argv[1];

    // Toute la table est calculée avant d'ouvrir le fichier, pour ne jamais
    // laisser une table à moitié écrite en cas de refus.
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

    // Mode binaire : les fins de ligne CR LF doivent arriver telles quelles.
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(table.data(), static_cast<std::streamsize>(table.size()));
    out.close();
    if (!out) {
        std::fprintf(stderr, "xolpa-annees : impossible d'écrire « %s ».\n", target.c_str());
        return 1;
    }
    return 0;
}
