// The tonalli of a birth date: the day's own number and sign in the 260-day
// count, the trecena that holds it (named by its first day) and the year's
// number and bearer.
//
// The count is the one the year table encodes. Its periods say which trecena
// holds each day of their base years; from them the load works out, once, the
// alignment of the count on the civil calendar (for the shipped table, the Caso
// correlation: 23 August 1521 is 1 Coatl). A table that no alignment fits (made
// by hand, or by some other rule) still reads; its readings then have no day.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace modMain {

inline constexpr int kSigns = 20;
inline constexpr int kTrecenaDays = 13;
// The text of day sign s (1 to 20) is section 50 + s of the book.
inline constexpr int kDaySectionBase = 50;

// Whether a section code is one of the day signs' (51 to 70).
inline constexpr bool IsDaySection(int code) { return code > kDaySectionBase && code <= kDaySectionBase + kSigns; }

// A day of the 260-day count: its number 1 to 13 and its sign 1 (Cipactli)
// to 20 (Xochitl).
struct CountDay {
    int number = 0;
    int sign = 0;
    bool operator==(const CountDay&) const = default;
};

// The day at a place 0 to 259 of the count; place 0 is 1 Cipactli.
CountDay CountDayAt(int place);

// The names of sign s (1 to 20): Nahuatl ("Ocelotl"), French ("Jaguar"), and
// French with its article ("le Jaguar", "l’Eau"). Empty for any other s.
std::string SignNahuatl(int sign);
std::string SignFrench(int sign);
std::string SignWithArticle(int sign);

// "4 Ocelotl, le Jaguar", with a no-break space after the number.
std::string CountDayTitle(const CountDay& day);

// The first day of trecena code 1 to 20 (01 is 1 Cipactli, 02 is 1 Ocelotl…);
// nothing for any other code.
std::optional<CountDay> TrecenaFirstDay(int code);

// The trecena code (01 to 20) whose first day has sign s, so that its picture
// "i" + code + ".jpg" is the drawing of that sign.
std::string TrecenaCodeOfSign(int sign);

// The sign of a year bearer's section code: 30 Tochtli, 31 Calli, 32 Tecpatl,
// 33 Acatl; 0 for any other code.
int BearerSign(const std::string& yearCode);

// Works out from the loaded year table the alignment of the count: the place
// of day number 0 (1 January 1970), such that every day of every row's base
// year lies in the trecena its period entry names. Nothing when no alignment
// fits every entry (an entry that is not a date, a code outside 01 to 20, a
// period across two trecenas).
std::optional<int> FindCountAlignment();

// The alignment of the table loaded last (set by LoadYearTable).
inline std::optional<int> CountAlignment;

// The place in the count of a day number under an alignment.
int CountPlace(std::int64_t dayNumber, int alignment);

// The alignment of the Caso correlation: 23 August 1521 (13 August Julian),
// the fall of Tenochtitlan, was 1 Coatl, place 104 of the count.
int CasoAlignment();

// The period list of a base year under an alignment: its trecenas from
// 1 January to 31 December as period entries (yeartablelayout.h); a trecena
// that runs across the year's end is cut, and an entry followed by one that
// starts on the 1st of a month ends on the "31" of its month, so that every
// day 01 to 31 of every month lies in an entry. Nothing when the year needs
// more than kMaxPeriods entries.
std::optional<std::string> CountPeriodList(std::int64_t year, int alignment);

// "5 mars 1975", "1er janvier 1900" (a day number's civil date, in French).
std::string FrenchDate(std::int64_t dayNumber);

// A birth date as read: "5 mars 1975", or for a day past its month's end the
// day it runs on to, "31 février 1957, soit le 3 mars".
std::string DateAsRead(int day, int month, std::int64_t year);

// What a reading tells of the date besides its report.
struct Tonalli {
    // The date as read: the day it is (a day past its month's end runs on),
    // and its French text (DateAsRead).
    std::int64_t dayNumber = 0;
    std::string dateText;
    // The day's number and sign; nothing when the table fits no alignment.
    std::optional<CountDay> day;
    // The first day of the trecena named by the reading's period code, when the
    // code is 01 to 20.
    std::optional<CountDay> trecena;
    // The year's number (1 to 13) and its bearer's sign.
    int yearNumber = 0;
    int yearBearer = 0;
};

} // namespace modMain
