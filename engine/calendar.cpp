#include "calendar.h"

namespace modMain {

namespace {

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// Floor division, so that years before 1 AD count like the others.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

} // namespace

// The usual civil-from-days arithmetic on 400-year eras, with March as the
// first month so that the leap day falls at the end of the year.
std::int64_t DayNumber(std::int64_t year, int month, int day)
{
    const std::int64_t y = year - (month <= 2);
    const std::int64_t era = floorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t mp = (month + 9) % 12;
    const std::int64_t doy = (153 * mp + 2) / 5; // 1st of the month
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468 + (day - 1);
}

MonthDay CivilDate(std::int64_t dayNumber)
{
    const std::int64_t z = dayNumber + 719468;
    const std::int64_t era = floorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2), month, day};
}

std::string BirthKey(std::int64_t baseYear, std::int64_t year, int month, int day)
{
    const std::int64_t inBase = DayNumber(baseYear, month, day);
    std::int64_t s = (DayNumber(year, month, day) - inBase) % kCountDays;
    if (s < 0)
        s += kCountDays;
    if (s == 0)
        return twoDigits(month) + twoDigits(day);
    std::int64_t place = inBase + s;
    if (place > DayNumber(baseYear, 12, 31))
        place -= kCountDays;
    const MonthDay date = CivilDate(place);
    return twoDigits(date.month) + twoDigits(date.day);
}

} // namespace modMain
