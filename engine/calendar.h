// Day arithmetic on the proleptic Gregorian calendar, for the birth key of a
// reading: the place of a birth day in the 260-day count, carried back into the
// base year of its row of the year table.
#pragma once

#include <cstdint>
#include <string>

namespace modMain {

inline constexpr int kCountDays = 260;

// Day number of (year, month, day), counted from 1 January 1970; a day past its
// month's end runs on into the next month (31 February is 3 March, or 2 March in
// a leap year). month 1-12, day 1-31.
std::int64_t DayNumber(std::int64_t year, int month, int day);

// Month and day of a day number (the inverse of DayNumber for real dates).
struct MonthDay {
    std::int64_t year;
    int month;
    int day;
};
MonthDay CivilDate(std::int64_t dayNumber);

// The birth key, month then day (MMDD), under which the year table's row of
// base year baseYear lists the period of the birth day (year, month, day). The
// row's period list is that of its base year; the key is the day of the base
// year that holds the birth day's place in the 260-day count:
// s = (days from (baseYear, month, day) to (year, month, day)) mod 260; when s is
// 0 the key is the birth month and day as given (31 February stays 0231);
// otherwise it is the day s days after (baseYear, month, day), or 260 days
// before that when it runs past 31 December of the base year.
std::string BirthKey(std::int64_t baseYear, std::int64_t year, int month, int day);

} // namespace modMain
