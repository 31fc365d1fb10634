#include "books.h"
#include "modMain.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

using namespace modMain;
using namespace testsupport;

namespace {

const std::string kAllYear = "0101311207"; // one period, the whole year, code 07

// A table whose row r has year number numbers[r-1], base year 1889 + r and the
// given period list.
std::string table(const std::vector<int>& numbers, const std::vector<std::string>& lists)
{
    std::string text;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const int n = numbers[i];
        text += twoDigits(n) + std::to_string(1890 + i) + (i < lists.size() ? lists[i] : kAllYear) + "\r\n";
    }
    return text;
}

const std::vector<int> kNumbers = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13};

class Reading : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile("Xolpa.dir", bookBytes(section(0, {"Introduction"}) + section(3, {"Trois"}) +
                                         section(7, {"P\xE9riode", " sept"}) + section(30, {"An30"}) +
                                         section(31, {"An31"}) + section(32, {"An32"}) + section(33, {"An33"})));
        load(table(kNumbers, {}));
    }
    static void load(const std::string& tableBytes)
    {
        writeFile("tabas.dat", tableBytes);
        Main(nullptr);
    }
    static std::string errorOf(int day, int month, const std::string& year)
    {
        try {
            ReadHoroscope(day, month, year);
        } catch (const EngineError& error) {
            EXPECT_FALSE(present("texte.txt"));
            EXPECT_EQ(ReportText, "");
            lastKind = error.kind();
            return error.what();
        }
        return {};
    }
    WorkFolder dir;
    static inline ErrorKind lastKind{};
};

} // namespace

TEST_F(Reading, ComposesYearQualityAndPeriod)
{
    const Horoscope h = ReadHoroscope(5, 3, "1955");
    EXPECT_EQ(ReportText, "An32 \r\n"
                          "L'année de votre naissance est une année\r\n" +
                              std::string(QualitySentence(QualityCode(1))) +
                              "\r\n"
                              "\r\n"
                              "Période \r\n"
                              "sept \r\n");
    EXPECT_EQ(h.picture, "i07.jpg");
    EXPECT_EQ(h.periodCode, "07");
    EXPECT_FALSE(present("texte.txt"));
}

TEST_F(Reading, TheYearPicksItsRowAndItsYearCode)
{
    // Base years 1890..1902; row letters E N O S E N O S E N O S E.
    const struct {
        const char* year;
        const char* code;
    } cases[] = {
        {"1955", "32"}, // 1955 - 1890 = 5 x 13: row 1 (E), step 1
        {"1890", "33"}, // row 1 (E), step 0
        {"1942", "33"}, // row 1, 52 = 4 x 13: step 0 again
        {"1893", "30"}, // row 4 (S), step 0
        {"1932", "31"}, // row 4 (S), 39 = 3 x 13: step 3
        {"1891", "32"}, // row 2 (N), step 0
        {"1892", "31"}, // row 3 (O), step 0
        {"1902", "33"}, // row 13 (E), step 0
        {" 1955x", "32"}, {"1955.4", "32"},
        {"1955.9", "31"}, // offsets are rounded: 64.9 from 1891 makes row 2 (N), step 1
    };
    for (const auto& c : cases) {
        const Horoscope h = ReadHoroscope(1, 1, c.year);
        EXPECT_EQ(h.yearCode, c.code) << c.year;
        EXPECT_EQ(ReportText.substr(0, 4), std::string("An") + c.code) << c.year;
    }
}

TEST_F(Reading, TheYearNumberGivesTheQuality)
{
    const struct {
        int row;
        const char* sentence;
    } cases[] = {
        {7, " faste, "},
        {1, " faste, "},
        {13, " relativement favorable, "},
        {10, " relativement favorable, "},
        {5, " défavorable, "},
        {9, " neutre, "},
        {2, " neutre, "},
    };
    for (const auto& c : cases) {
        ReadHoroscope(1, 1, std::to_string(1889 + c.row));
        EXPECT_NE(ReportText.find("est une année\r\n" + std::string(c.sentence)), std::string::npos) << "row " << c.row;
    }
}

TEST_F(Reading, TheBirthDayFindsItsPeriod)
{
    // Row 1: 1-13 March is period 07, everything else 03 (31 February included).
    load(table(kNumbers, {"0101310203"
                          "0103130307"
                          "1403311203"}));
    const struct {
        int day, month;
        const char* code;
    } cases[] = {
        {1, 3, "07"},  {5, 3, "07"},  {13, 3, "07"}, {14, 3, "03"},  {28, 2, "03"},
        {31, 2, "03"}, {9, 11, "03"}, {10, 1, "03"}, {31, 12, "03"},
    };
    for (const auto& c : cases) {
        const Horoscope h = ReadHoroscope(c.day, c.month, "1890");
        EXPECT_EQ(h.periodCode, c.code) << c.day << "/" << c.month;
        EXPECT_EQ(h.picture, std::string("i") + c.code + ".jpg");
    }
}

TEST_F(Reading, ThePeriodListIsCutInTensAndTheFirstMatchWins)
{
    // 28 entries and 5 stray characters; entry 28 is the one that holds 31 December.
    std::string list;
    for (int j = 1; j <= 27; ++j)
        list += "0101010103";
    list += "0201311207"
            "12345";
    load(table(kNumbers, {list}));
    EXPECT_EQ(ReadHoroscope(1, 1, "1890").periodCode, "03");
    EXPECT_EQ(ReadHoroscope(31, 12, "1890").periodCode, "07");
}

TEST_F(Reading, DatesTheTableCannotReadAreRefused)
{
    std::string thirty;
    for (int j = 1; j <= 30; ++j)
        thirty += kAllYear;
    const struct {
        std::string table;
        int day, month;
        const char* year;
        const char* message;
    } cases[] = {
        {table({1, 2}, {}), 1, 1, "1895",
         "La table des années (tabas.dat) ne permet pas de lire l'année « 1895 » : aucune ligne ne lui correspond."},
        {table(kNumbers, {}), 1, 1, "1877",
         "La table des années (tabas.dat) ne permet pas de lire l'année « 1877 » : elle précède l'année de base 1890 "
         "de sa ligne."},
        {table({14, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {}), 1, 1, "1890",
         "La table des années (tabas.dat) ne permet pas de lire l'année « 1890 » : le numéro d'année de la ligne 1 "
         "n'est pas compris entre 1 et 13."},
        {table({0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, {}), 1, 1, "1890",
         "La table des années (tabas.dat) ne permet pas de lire l'année « 1890 » : le numéro d'année de la ligne 1 "
         "n'est pas compris entre 1 et 13."},
        {table(kNumbers, {thirty}), 1, 1, "1890",
         "La table des années (tabas.dat) ne permet pas de lire l'année « 1890 » : la ligne 1 a plus de 29 périodes."},
        {table(kNumbers, {"0101280203"}), 1, 3, "1890",
         "La table des années (tabas.dat) ne permet pas de lire l'année « 1890 » : aucune période de la ligne 1 ne "
         "contient le 1/3."},
        {table(kNumbers, {}), 0, 1, "1890", "Date incomplète ou invalide : jour 0, mois 1."},
        {table(kNumbers, {}), 1, 13, "1890", "Date incomplète ou invalide : jour 1, mois 13."},
    };
    for (const auto& c : cases) {
        load(c.table);
        EXPECT_EQ(errorOf(c.day, c.month, c.year), c.message);
        const bool dateItself = std::string(c.message).starts_with("Date") || std::string(c.year) == "1877";
        EXPECT_EQ(lastKind, dateItself ? ErrorKind::DateRefused : ErrorKind::FileDamaged) << c.message;
    }
}

// A report without its year text or its period text, or with a text cut
// short, is not a reading.
TEST_F(Reading, AHollowReportIsRefused)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const auto years = section(30, {"An30"}) + section(31, {"An31"}) + section(32, {"An32"}) + section(33, {"An33"});
    const struct {
        const char* label;
        std::string book;
        ErrorKind kind;
        const char* message;
    } cases[] = {
        {"no year text", bookBytes(section(7, {"Sept"})), ErrorKind::SectionMissing,
         "Le livre de textes « Xolpa.dir » n'a pas de section 33 : il est incomplet ou endommagé."},
        {"no period text", bookBytes(section(3, {"Trois"}) + years), ErrorKind::SectionMissing,
         "Le livre de textes « Xolpa.dir » n'a pas de section 07 : il est incomplet ou endommagé."},
        {"an empty book", "", ErrorKind::SectionMissing,
         "Le livre de textes « Xolpa.dir » est vide : il n'a pas de section 33."},
        {"a period text cut by a bad key",
         bookBytes(section(7, {"P\xE9riode", "sept"}) + std::vector<Line>{{nan, 3, "suite"}} + years),
         ErrorKind::FileDamaged, "Le livre de textes « Xolpa.dir » est endommagé : clé invalide à l'enregistrement 3."},
    };
    for (const auto& c : cases) {
        writeFile("Xolpa.dir", c.book);
        EXPECT_EQ(errorOf(1, 1, "1890"), c.message) << c.label;
        EXPECT_EQ(lastKind, c.kind) << c.label;
    }
    std::filesystem::remove("Xolpa.dir");
    EXPECT_EQ(errorOf(1, 1, "1890"), "Le livre de textes « Xolpa.dir » est introuvable dans le dossier de travail.");
    EXPECT_EQ(lastKind, ErrorKind::FileMissing);
}

// Data quoted in a message cannot cut it short or reach a terminal raw.
TEST_F(Reading, MessagesShowControlBytesWrittenOut)
{
    try {
        load(table(kNumbers, {std::string("01013112\0\x1b", 10)}));
        ADD_FAILURE() << "a table with control bytes in a code loaded";
    } catch (const EngineError& error) {
        EXPECT_STREQ(error.what(), "tabas.dat, ligne 1, période 1 « 01013112\\x00\\x1b » : le code « \\x00\\x1b » "
                                   "n'est pas un nombre à deux chiffres.");
    }
    load(table(kNumbers, {"0201311207"}));
    EXPECT_EQ(errorOf(1, 1, std::string("1890\x1b[2J", 8)),
              "La table des années (tabas.dat) ne permet pas de lire l'année « 1890\\x1b[2J » : aucune période de la "
              "ligne 1 ne contient le 1/1.");
}

TEST_F(Reading, AnEarlierReadingLeavesNothingBehind)
{
    // Row 1 has three periods, row 2 has one that does not hold 1 January:
    // the reading of row 2 must not reuse row 1's entries.
    load(table(kNumbers, {"0101311207"
                          "0101311203"
                          "0101311203",
                          "0201311203"}));
    EXPECT_EQ(ReadHoroscope(1, 1, "1890").periodCode, "07");
    EXPECT_NE(errorOf(1, 1, "1891"), "");
}

TEST_F(Reading, ADamagedBookFailsTheReadingCleanly)
{
    writeFile("Xolpa.dir", bookBytes({{33, 9, "x"}}));
    EXPECT_EQ(errorOf(1, 1, "1890"),
              "Le livre de textes « Xolpa.dir » est endommagé : numéro de ligne invalide à l'enregistrement 1.");
    // And the next reading, with the book mended, is whole.
    writeFile("Xolpa.dir", bookBytes(section(7, {"ok"}) + section(33, {"An33"})));
    ReadHoroscope(1, 1, "1890");
    EXPECT_EQ(ReportText.substr(0, 7), "An33 \r\n");
}

// The sentences word for word, here only: the other tests take them from
// QualitySentence.
TEST(Quality, EveryYearNumberHasItsSentence)
{
    const char* const sentences[] = {
        " faste, les influences néfastes de votre signe sont effacées, les bonnes dispositions sont renforcées.",
        " relativement favorable, les influences néfastes sont diminuées.",
        " défavorable, les bonnes influences de votre signe sont diminuées.",
        " neutre, c'est à vous de renforcer les bons côtés de votre signe et d'en minorer les côtés négatifs.",
    };
    const char* const codes[] = {"1", "4", "1", "3", "3", "3", "1", "4", "4", "2", "2", "2", "2"};
    for (int number = 1; number <= 13; ++number)
        EXPECT_EQ(QualityCode(float(number)), codes[number - 1]) << number;
    for (const float number : {0.0f, 14.0f, 1.5f, -1.0f})
        EXPECT_EQ(QualityCode(number), "") << number;
    for (int code = 1; code <= 4; ++code)
        EXPECT_EQ(QualitySentence(std::to_string(code)), sentences[code - 1]) << code;
    EXPECT_EQ(QualitySentence(""), "");
    EXPECT_EQ(QualitySentence("5"), "");
}

TEST(YearAccepted, TheEntryFormsCheckOfATypedYear)
{
    const struct {
        const char* text;
        bool accepted;
    } cases[] = {
        {"1890", true},  {"1975", true},  {"9999", true},   {"2010", true},    {"1889", false},
        {"0000", false}, {"19a5", false}, {"1e99", false},  {"    ", false},   {"", false},
        {"-190", false}, {"1e3 ", false}, {"12345", false}, {"1975.5", false}, {"1975.0", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(YearAccepted(c.text), c.accepted) << '"' << c.text << '"';
}

TEST(YearCode, EveryLetterAndStep)
{
    const struct {
        const char* letter;
        const char* codes[4];
    } rows[] = {
        {"E", {"33", "32", "31", "30"}},
        {"N", {"32", "31", "30", "33"}},
        {"O", {"31", "30", "33", "32"}},
        {"S", {"30", "33", "32", "31"}},
    };
    for (const auto& row : rows)
        for (int step = 0; step < 4; ++step)
            EXPECT_EQ(YearCode(row.letter, step), row.codes[step]) << row.letter << " step " << step;
    for (const double step : {-1.0, 4.0, 0.5})
        EXPECT_EQ(YearCode("E", step), "") << step;
    EXPECT_EQ(YearCode("X", 0), "");
}
