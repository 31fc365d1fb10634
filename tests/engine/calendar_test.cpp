#include "calendar.h"

#include <gtest/gtest.h>

using namespace modMain;

TEST(Calendar, DayNumbersRunOnPastTheMonthsEnd)
{
    EXPECT_EQ(DayNumber(1970, 1, 1), 0);
    EXPECT_EQ(DayNumber(2000, 3, 1) - DayNumber(2000, 2, 28), 2); // 2000 is a leap year
    EXPECT_EQ(DayNumber(1900, 3, 1) - DayNumber(1900, 2, 28), 1); // 1900 is not
    EXPECT_EQ(DayNumber(1957, 2, 31), DayNumber(1957, 3, 3));
    EXPECT_EQ(DayNumber(1996, 2, 31), DayNumber(1996, 3, 2));
    EXPECT_EQ(DayNumber(1949, 4, 31), DayNumber(1949, 5, 1));
    EXPECT_EQ(DayNumber(1582, 10, 15) - DayNumber(1582, 10, 4), 11); // proleptic: no gap
    for (const std::int64_t day : {DayNumber(1831, 1, 1), DayNumber(2024, 2, 29), DayNumber(9999, 12, 31)}) {
        const MonthDay date = CivilDate(day);
        EXPECT_EQ(DayNumber(date.year, date.month, date.day), day);
    }
}

TEST(Calendar, BirthKeyCarriesThePlaceInTheCountBackToTheBaseYear)
{
    const struct {
        std::int64_t base, year;
        int month, day;
        const char* key;
        const char* why;
    } cases[] = {
        {1890, 1890, 3, 5, "0305", "the base year itself"},
        {1890, 1890, 2, 31, "0231", "the base year keeps 31 February as it stands"},
        {1831, 3170, 3, 1, "0301", "a later year 0 days apart in the count"},
        {1831, 3170, 2, 31, "0231", "31 February 0 days apart in the count"},
        {1831, 1909, 10, 1, "0612", "149 days on runs past 31 December: 260 days back"},
        {1831, 1909, 12, 20, "0831", "the same from the end of the year"},
        {1840, 1996, 2, 29, "0407", "29 February in two leap years"},
        {1833, 1924, 2, 29, "1003", "29 February of a leap year over a common base year"},
        {1840, 1957, 2, 29, "0602", "29 February of a common year (1 March) over a leap base year"},
        {1833, 2002, 2, 31, "0617", "31 February of a later year is 3 March"},
        {1833, 2002, 4, 31, "0815", "31 April of a later year is 1 May"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BirthKey(c.base, c.year, c.month, c.day), c.key) << c.why;
}
