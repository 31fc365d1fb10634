#include "books.h"
#include "calendar.h"
#include "modMain.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

using namespace modMain;
using namespace testsupport;

namespace {

// A table of the count under an alignment: row r is year number r with base
// year 1830 + r, as the shipped table is laid out.
std::string countTable(int alignment)
{
    std::string text;
    for (int r = 1; r <= kRows; ++r)
        text += twoDigits(r) + std::to_string(1830 + r) + CountPeriodList(1830 + r, alignment).value() + "\r\n";
    return text;
}

// A book with the four years, the twenty trecenas and, when asked, day signs.
std::string book(const std::vector<int>& daySigns)
{
    std::vector<Line> lines;
    for (int code = 1; code <= 20; ++code)
        lines = lines + section(float(code), {"Treizaine " + twoDigits(code)});
    for (int code = 30; code <= 33; ++code)
        lines = lines + section(float(code), {"Ann\xE9"
                                              "e " +
                                              twoDigits(code)});
    for (int sign : daySigns)
        lines = lines + section(float(kDaySectionBase + sign), {"Jour " + twoDigits(sign), " suite"});
    return bookBytes(lines);
}

std::vector<int> allSigns()
{
    std::vector<int> signs;
    for (int s = 1; s <= kSigns; ++s)
        signs.push_back(s);
    return signs;
}

class DayOfBirth : public ::testing::Test {
protected:
    static void load(const std::string& tableBytes)
    {
        writeFile("tabas.dat", tableBytes);
        Main(nullptr);
    }
    WorkFolder dir;
};

} // namespace

TEST(CountNames, DaysTrecenasAndPictures)
{
    EXPECT_EQ(CountDayAt(0), (CountDay{1, 1}));
    EXPECT_EQ(CountDayAt(104), (CountDay{1, 5}));   // 1 Coatl
    EXPECT_EQ(CountDayAt(259), (CountDay{13, 20})); // 13 Xochitl
    EXPECT_EQ(CountDayTitle({4, 14}), "4\u00A0Ocelotl, le Jaguar");
    EXPECT_EQ(CountDayTitle({9, 9}), "9\u00A0Atl, l’Eau");
    // Each trecena's picture is the drawing of its first day's sign.
    for (int code = 1; code <= 20; ++code)
        EXPECT_EQ(TrecenaCodeOfSign(TrecenaFirstDay(code)->sign), twoDigits(code)) << code;
    EXPECT_FALSE(TrecenaFirstDay(0));
    EXPECT_FALSE(TrecenaFirstDay(21));
    EXPECT_EQ(FrenchDate(DayNumber(1957, 2, 31)), "3\u00A0mars 1957");
    EXPECT_EQ(FrenchDate(DayNumber(1900, 1, 1)), "1er\u00A0janvier 1900");
    EXPECT_EQ(DateAsRead(5, 3, 1975), "5\u00A0mars 1975");
    EXPECT_EQ(DateAsRead(31, 2, 1957), "31\u00A0février 1957, soit le 3\u00A0mars");
}

// A table drawn for another correlation gives its own alignment, and every day
// read lies in the trecena the reading names.
TEST_F(DayOfBirth, EveryAlignmentIsFoundAndTheDayLiesInItsTrecena)
{
    writeFile("Xolpa.dir", book(allSigns()));
    for (const int shift : {0, 1, -3, 130}) {
        const int alignment = CountPlace(CasoAlignment() + shift, 0);
        load(countTable(alignment));
        ASSERT_EQ(CountAlignment, alignment) << shift;
        for (const int year : {1903, 1975, 2000}) {
            for (std::int64_t d = DayNumber(year, 1, 1); d <= DayNumber(year, 12, 31); ++d) {
                const MonthDay date = CivilDate(d);
                const Horoscope h = ReadHoroscope(date.day, date.month, std::to_string(year));
                const std::string where = std::to_string(shift) + " " + FrenchDate(d);
                ASSERT_TRUE(h.tonalli.day && h.tonalli.trecena) << where;
                const CountDay day = *h.tonalli.day, first = *h.tonalli.trecena;
                ASSERT_EQ(first.number, 1) << where;
                ASSERT_EQ(day.sign, (first.sign - 1 + day.number - 1) % kSigns + 1) << where;
                ASSERT_EQ(day, CountDayAt(CountPlace(d, alignment))) << where;
            }
        }
    }
}

TEST_F(DayOfBirth, TheReportEndsWithTheDaysHeadingAndText)
{
    load(countTable(CasoAlignment()));
    writeFile("Xolpa.dir", book(allSigns()));
    const Horoscope h = ReadHoroscope(5, 3, "1975");
    EXPECT_EQ(h.report, "Ann\u00E9e 33 \r\n"
                        "L'année de votre naissance est une année\r\n" +
                            std::string(QualitySentence(QualityCode(2))) +
                            "\r\n"
                            "\r\n"
                            "Treizaine 11 \r\n"
                            "\r\n"
                            "Votre jour de naissance\u00A0: 4\u00A0Ocelotl, le Jaguar\r\n"
                            "\r\n"
                            "Jour 14 \r\n"
                            "suite \r\n");
    EXPECT_EQ(h.dayCode, "64");
    EXPECT_EQ(h.dayPicture, "i02.jpg");
    EXPECT_EQ(h.picture, "i11.jpg");
    EXPECT_EQ(h.tonalli.yearNumber, 2);
    EXPECT_EQ(h.tonalli.yearBearer, 13); // Acatl
    EXPECT_FALSE(present("texte.txt"));
}

// No day part where the day cannot be told: a book from before the day signs,
// a table that fits no alignment (made by hand, or with one period moved by a
// day). A book with some day signs but not the day's is incomplete.
TEST_F(DayOfBirth, WithoutTheDayTheReportKeepsItsThreeParts)
{
    std::string moved = countTable(CasoAlignment());
    moved.replace(10, 4, moved.substr(16, 4)); // row 1's first period ends on the second's first day
    const struct {
        const char* name;
        std::string table;
        std::vector<int> daySigns;
        bool alignment;
    } cases[] = {
        {"older book", countTable(CasoAlignment()), {}, true},
        {"hand-made table", "0118900101311207\r\n", allSigns(), false},
        {"one period moved", moved, allSigns(), false},
    };
    for (const auto& c : cases) {
        writeFile("Xolpa.dir", book(c.daySigns));
        load(c.table);
        EXPECT_EQ(CountAlignment.has_value(), c.alignment) << c.name;
        const Horoscope h = ReadHoroscope(5, 3, "1890");
        EXPECT_EQ(h.dayCode, "") << c.name;
        EXPECT_EQ(h.report.find("Votre jour"), std::string::npos) << c.name;
        EXPECT_NE(h.report.find("Treizaine"), std::string::npos) << c.name;
    }

    load(countTable(CasoAlignment()));
    writeFile("Xolpa.dir", book({1, 2, 3}));
    try {
        ReadHoroscope(5, 3, "1975");
        ADD_FAILURE() << "a book without the day's sign read";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::SectionMissing);
        EXPECT_NE(std::string(error.what()).find("section 64"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(present("texte.txt"));
}
