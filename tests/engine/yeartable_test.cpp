#include "books.h"
#include "modMain.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

using namespace modMain;
using namespace testsupport;

namespace {

std::string row(int number, int base, const std::string& periods = "0101311201")
{
    return twoDigits(number) + std::to_string(base) + periods;
}

std::string table(int rows, const std::string& end = "\r\n")
{
    std::string text;
    for (int r = 1; r <= rows; ++r)
        text += row(r, 1830 + r) + end;
    return text;
}

std::string errorOf(const std::string& bytes)
{
    writeFile("tabas.dat", bytes);
    try {
        LoadYearTable("tabas.dat");
    } catch (const EngineError& error) {
        return error.what();
    }
    return {};
}

class YearTable : public ::testing::Test {
protected:
    WorkFolder dir;
};

} // namespace

TEST_F(YearTable, ThirteenLinesFillEveryRow)
{
    writeFile("tabas.dat", table(13));
    LoadYearTable("tabas.dat");
    for (int r = 1; r <= 13; ++r) {
        EXPECT_EQ(YearNumber[r], r);
        EXPECT_EQ(BaseYear[r], 1830 + r);
        EXPECT_EQ(PeriodList[r], "0101311201");
    }
}

TEST_F(YearTable, FewerLinesLeaveTheOtherRowsEmpty)
{
    writeFile("tabas.dat", table(13));
    LoadYearTable("tabas.dat");
    writeFile("tabas.dat", table(3));
    LoadYearTable("tabas.dat"); // a second load must not keep the first one's rows
    EXPECT_EQ(YearNumber[3], 3);
    EXPECT_EQ(YearNumber[4], 0);
    EXPECT_EQ(BaseYear[13], 0);
    EXPECT_EQ(PeriodList[4], "");
}

TEST_F(YearTable, FieldsAreReadByPosition)
{
    // A trailing incomplete entry is kept as it is; a comma cuts the record;
    // a quoted field keeps its comma; Windows-1252 bytes become UTF-8.
    writeFile("tabas.dat", "071901010131120102\r\n"
                           "  081902AB,091903CD\r\n"
                           "\"101904x,y\"\r\n"
                           "111905\xE9t\xE9\n"
                           "121906");
    LoadYearTable("tabas.dat");
    EXPECT_EQ(YearNumber[1], 7);
    EXPECT_EQ(BaseYear[1], 1901);
    EXPECT_EQ(PeriodList[1], "010131120102");
    EXPECT_EQ(PeriodList[2], "AB");
    EXPECT_EQ(YearNumber[3], 9);
    EXPECT_EQ(PeriodList[3], "CD");
    EXPECT_EQ(PeriodList[4], "x,y");
    EXPECT_EQ(PeriodList[5], "été");
    EXPECT_EQ(BaseYear[6], 1906);
    EXPECT_EQ(PeriodList[6], "");
}

TEST_F(YearTable, BlankLinesAtTheEndAreIgnored)
{
    EXPECT_EQ(errorOf(table(13) + "\r\n\r\n  \r\n"), "");
    EXPECT_EQ(YearNumber[13], 13);
    EXPECT_EQ(errorOf(""), "") << "an empty table loads as thirteen empty rows";
    EXPECT_EQ(YearNumber[1], 0);
}

TEST_F(YearTable, BadFilesNameTheFileAndTheLine)
{
    const struct {
        std::string bytes;
        const char* message;
    } cases[] = {
        {table(13) + row(14, 1844) + "\r\n", "tabas.dat, ligne 14 : la table des années a plus de 13 lignes."},
        {table(2) + "0X1833\r\n", "tabas.dat, ligne 3 : le numéro d'année « 0X » n'est pas un nombre."},
        {table(1) + "0219a5\r\n", "tabas.dat, ligne 2 : l'année de base « 19a5 » n'est pas un nombre."},
        {"07\r\n", "tabas.dat, ligne 1 : l'année de base «  » n'est pas un nombre."},
        {table(1) + "\r\n" + table(1), "tabas.dat, ligne 2 : le numéro d'année «  » n'est pas un nombre."},
        {table(2) + "03\xB5"
                    "1902\r\n",
         "tabas.dat, ligne 3 : l'année de base « µ190 » n'est pas un nombre."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.bytes), c.message);
}

// An entry that cannot be a period is refused as the table loads, with its
// row and its place in the row: read, it would show another text than a
// period's, or no period at all. A trailing piece shorter than an entry is
// not an entry.
TEST_F(YearTable, EntriesThatCannotBePeriodsAreRefused)
{
    const struct {
        std::string periods;
        const char* message; // empty: loaded
    } cases[] = {
        {"0101311201"
         "3112311299"
         "0101010119"
         "0101",
         ""},
        {"0101311200", "période 1 « 0101311200 » : le code 00 est celui de l'introduction, pas d'une période."},
        {"0101311230", "période 1 « 0101311230 » : le code 30 est celui d'un texte d'année, pas d'une période."},
        {"0101311233", "période 1 « 0101311233 » : le code 33 est celui d'un texte d'année, pas d'une période."},
        {"0101311240", "période 1 « 0101311240 » : le code 40 est celui de l'aide, pas d'une période."},
        {"0101311251", "période 1 « 0101311251 » : le code 51 est celui d'un signe du jour, pas d'une période."},
        {"0101311270", "période 1 « 0101311270 » : le code 70 est celui d'un signe du jour, pas d'une période."},
        {"0101311229"
         "0101311234"
         "0101311250"
         "0101311271",
         ""},
        {"01013112x7", "période 1 « 01013112x7 » : le code « x7 » n'est pas un nombre à deux chiffres."},
        {"0101311201"
         "3201311201",
         "période 2 « 3201311201 » : le premier jour « 32 » n'existe pas."},
        {"0013311201", "période 1 « 0013311201 » : le premier jour « 00 » n'existe pas."},
        {"0113311201", "période 1 « 0113311201 » : le mois du premier jour « 13 » n'existe pas."},
        {"0101 11201", "période 1 « 0101 11201 » : le dernier jour «  1 » n'existe pas."},
        {"0101310001", "période 1 « 0101310001 » : le mois du dernier jour « 00 » n'existe pas."},
        {"0602050201", "période 1 « 0602050201 » : elle finit le 05/02 avant de commencer le 06/02."},
        // A row of the shipped table shifted by two characters reads days as
        // months and codes as days.
        {"0105012006"
         "0118010119",
         "période 1 « 0105012006 » : le mois du dernier jour « 20 » n'existe pas."},
        {std::string("01013112\x1b", 9) + "\xE9", "période 1 « 01013112\\x1bé » : le code « \\x1bé » n'est pas un "
                                                  "nombre à deux chiffres."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(table(2) + row(3, 1833, c.periods) + "\r\n"),
                  *c.message ? std::string("tabas.dat, ligne 3, ") + c.message : "")
            << c.periods;
}

TEST_F(YearTable, MissingTableStopsStartUpBeforeTheMenu)
{
    bool menuOpened = false;
    try {
        Main([&] { menuOpened = true; });
        FAIL() << "Main should have thrown";
    } catch (const EngineError& error) {
        EXPECT_STREQ(error.what(), "Le fichier « tabas.dat » est introuvable dans le dossier de travail.");
    }
    EXPECT_FALSE(menuOpened);
}

TEST_F(YearTable, MainSetsTheNamesAndTheCompassThenOpensTheMenu)
{
    writeFile("tabas.dat", table(13));
    bool menuOpened = false;
    Main([&] { menuOpened = true; });
    EXPECT_TRUE(menuOpened);
    EXPECT_EQ(BookName, "Xolpa");
    EXPECT_EQ(ReportPath, "texte.txt");
    const char* expected[] = {"E", "N", "O", "S", "E", "N", "O", "S", "E", "N", "O", "S", "E"};
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(Directions[i], expected[i]);
}
