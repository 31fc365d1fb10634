#include "tonalli.h"
#include "calendar.h"
#include "modMain.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace modMain {

namespace {

struct Sign {
    const char* nahuatl;
    const char* french;
    const char* article;
};

constexpr Sign kSignNames[kSigns] = {
    {"Cipactli", "Crocodile", "le "},    {"Ehecatl", "Vent", "le "},    {"Calli", "Maison", "la "},
    {"Cuetzpalin", "Lézard", "le "},     {"Coatl", "Serpent", "le "},   {"Miquiztli", "Mort", "la "},
    {"Mazatl", "Cerf", "le "},           {"Tochtli", "Lapin", "le "},   {"Atl", "Eau", "l’"},
    {"Itzcuintli", "Chien", "le "},      {"Ozomahtli", "Singe", "le "}, {"Malinalli", "Herbe", "l’"},
    {"Acatl", "Roseau", "le "},          {"Ocelotl", "Jaguar", "le "},  {"Cuauhtli", "Aigle", "l’"},
    {"Cozcacuauhtli", "Vautour", "le "}, {"Ollin", "Mouvement", "le "}, {"Tecpatl", "Silex", "le "},
    {"Quiahuitl", "Pluie", "la "},       {"Xochitl", "Fleur", "la "},
};

constexpr const char* kMonthNames[] = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                                       "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};

const Sign* signOf(int sign) { return sign >= 1 && sign <= kSigns ? &kSignNames[sign - 1] : nullptr; }

int twoDigitValue(std::string_view text)
{
    if (text.size() != 2 || text[0] < '0' || text[0] > '9' || text[1] < '0' || text[1] > '9')
        return -1;
    return (text[0] - '0') * 10 + (text[1] - '0');
}

int daysInMonth(std::int64_t year, int month)
{
    return static_cast<int>((month == 12 ? DayNumber(year + 1, 1, 1) : DayNumber(year, month + 1, 1)) -
                            DayNumber(year, month, 1));
}

// One period entry of a base year as days: its first and last day numbers and
// its trecena's index 0 to 19.
struct Span {
    std::int64_t first;
    std::int64_t last;
    int trecena;
};

// The entry's days, or nothing when it cannot be a part of one trecena: a field
// that is not a date, a code outside 01 to 20, more than 13 days. A last day past
// its month's end is that month's last day (entries followed by a period that
// starts on the 1st end on the 31st).
std::optional<Span> spanOf(std::int64_t baseYear, std::string_view entryText)
{
    const PeriodEntry entry = DecodePeriodEntry(entryText);
    const int firstDay = twoDigitValue(entry.firstDay), firstMonth = twoDigitValue(entry.firstMonth);
    const int lastDay = twoDigitValue(entry.lastDay), lastMonth = twoDigitValue(entry.lastMonth);
    const int code = twoDigitValue(entry.code);
    if (firstMonth < 1 || firstMonth > 12 || lastMonth < 1 || lastMonth > 12 || code < 1 || code > kSigns)
        return std::nullopt;
    if (firstDay < 1 || firstDay > daysInMonth(baseYear, firstMonth) || lastDay < 1 || lastDay > 31)
        return std::nullopt;
    const std::int64_t first = DayNumber(baseYear, firstMonth, firstDay);
    const std::int64_t last = DayNumber(baseYear, lastMonth, std::min(lastDay, daysInMonth(baseYear, lastMonth)));
    if (last < first || last - first >= kTrecenaDays)
        return std::nullopt;
    return Span{first, last, code - 1};
}

bool fits(const Span& span, int alignment)
{
    return CountPlace(span.first, alignment) / kTrecenaDays == span.trecena &&
           CountPlace(span.last, alignment) / kTrecenaDays == span.trecena;
}

} // namespace

CountDay CountDayAt(int place) { return {place % kTrecenaDays + 1, place % kSigns + 1}; }

std::string SignNahuatl(int sign) { return signOf(sign) ? signOf(sign)->nahuatl : ""; }

std::string SignFrench(int sign) { return signOf(sign) ? signOf(sign)->french : ""; }

std::string SignWithArticle(int sign)
{
    return signOf(sign) ? std::string(signOf(sign)->article) + signOf(sign)->french : "";
}

std::string CountDayTitle(const CountDay& day)
{
    return std::to_string(day.number) + "\u00A0" + SignNahuatl(day.sign) + ", " + SignWithArticle(day.sign);
}

std::optional<CountDay> TrecenaFirstDay(int code)
{
    if (code < 1 || code > kSigns)
        return std::nullopt;
    return CountDayAt(kTrecenaDays * (code - 1));
}

std::string TrecenaCodeOfSign(int sign)
{
    // Trecena k starts at place 13 (k - 1), whose sign is 13 (k - 1) mod 20 + 1;
    // 17 is the inverse of 13 modulo 20.
    if (!signOf(sign))
        return {};
    const int code = 17 * (sign - 1) % kSigns + 1;
    return (code < 10 ? "0" : "") + std::to_string(code);
}

int BearerSign(const std::string& yearCode)
{
    if (yearCode == "30")
        return 8; // Tochtli
    if (yearCode == "31")
        return 3; // Calli
    if (yearCode == "32")
        return 18; // Tecpatl
    if (yearCode == "33")
        return 13; // Acatl
    return 0;
}

int CountPlace(std::int64_t dayNumber, int alignment)
{
    const std::int64_t place = (dayNumber + alignment) % kCountDays;
    return static_cast<int>(place < 0 ? place + kCountDays : place);
}

int CasoAlignment() { return CountPlace(104 - DayNumber(1521, 8, 23), 0); }

std::optional<std::string> CountPeriodList(std::int64_t year, int alignment)
{
    struct Entry {
        MonthDay first;
        MonthDay last;
        int code;
    };
    std::vector<Entry> entries;
    for (std::int64_t day = DayNumber(year, 1, 1); day <= DayNumber(year, 12, 31); ++day) {
        const int place = CountPlace(day, alignment);
        const MonthDay date = CivilDate(day);
        if (entries.empty() || place % kTrecenaDays == 0)
            entries.push_back(Entry{date, date, place / kTrecenaDays + 1});
        else
            entries.back().last = date;
    }
    if (entries.size() > static_cast<std::size_t>(kMaxPeriods))
        return std::nullopt;
    // The entry form accepts any day 01 to 31 in any month, and entries are
    // compared as text: the days past a month's end belong to the entry that
    // runs to it.
    for (std::size_t i = 0; i + 1 < entries.size(); ++i)
        if (entries[i + 1].first.day == 1)
            entries[i].last.day = 31;
    std::string list;
    for (const Entry& e : entries)
        list += EncodePeriodEntry(e.first.day, e.first.month, e.last.day, e.last.month, e.code);
    return list;
}

std::optional<int> FindCountAlignment()
{
    std::vector<Span> spans;
    for (int r = 1; r <= kRows; ++r) {
        const double base = BaseYear[r];
        const std::string& list = PeriodList[r];
        if (list.empty())
            continue;
        if (base != std::floor(base) || std::fabs(base) > 1e6)
            return std::nullopt;
        for (std::size_t at = 0; at + kEntrySize <= list.size(); at += kEntrySize) {
            const auto span = spanOf(static_cast<std::int64_t>(base), std::string_view(list).substr(at, kEntrySize));
            if (!span)
                return std::nullopt;
            spans.push_back(*span);
        }
    }
    if (spans.empty())
        return std::nullopt;
    // The first period lies in its trecena at one of 13 places: one candidate
    // alignment each. The table has an alignment when exactly one fits all.
    std::optional<int> found;
    for (int offset = 0; offset < kTrecenaDays; ++offset) {
        const int alignment = CountPlace(kTrecenaDays * spans.front().trecena + offset - spans.front().first, 0);
        bool all = true;
        for (const Span& span : spans)
            all = all && fits(span, alignment);
        if (all) {
            if (found)
                return std::nullopt;
            found = alignment;
        }
    }
    return found;
}

std::string FrenchDate(std::int64_t dayNumber)
{
    const MonthDay date = CivilDate(dayNumber);
    return (date.day == 1 ? std::string("1er") : std::to_string(date.day)) + "\u00A0" + kMonthNames[date.month - 1] +
           " " + std::to_string(date.year);
}

std::string DateAsRead(int day, int month, std::int64_t year)
{
    const std::int64_t dayNumber = DayNumber(year, month, day);
    const MonthDay date = CivilDate(dayNumber);
    if (date.month == month && date.day == day)
        return FrenchDate(dayNumber);
    const std::string runsOn = FrenchDate(dayNumber);
    return std::to_string(day) + "\u00A0" + kMonthNames[month - 1] + " " + std::to_string(year) + ", soit le " +
           runsOn.substr(0, runsOn.rfind(' '));
}

} // namespace modMain
