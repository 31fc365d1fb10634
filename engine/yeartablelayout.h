// The year table, tabas.dat: 13 records of Windows-1252 text, one per line
// (CR LF), each read as one delimited field (leading blanks skipped; a comma or
// the line end ends it; a field that starts with a double quote runs to the
// closing quote).
//
//   positions  size  field
//        1-2      2  year number, 01 to 13 (a leading zero, never a blank)
//        3-6      4  base year: a year at or before 1890 in which the row's
//                    period list holds
//          7-  10×n  period list: n entries of 10 characters, at most 29;
//                    a trailing piece shorter than an entry is ignored
//
// A period entry, DDMMDDMMCC: the first day and its month, the last day and its
// month, and the period code (the book section of its text and the name of its
// picture). Days are 01 to 31, months 01 to 12, and the first day comes no
// later than the last: a period does not run across the end of the year, one
// that would is given as two entries. The code is two digits, and not one of
// the book's other sections (IsOtherSection). Rows stand for the years that differ from their base
// year by a multiple of 13; their thirteen base years leave thirteen different
// remainders by 13.
//
// This header names the positions once, for the engine, the checker and the
// table's generator alike.
#pragma once

#include "tonalli.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace modMain {

inline constexpr const char* kYearTablePath = "tabas.dat";
inline constexpr const char* kBookName = "Xolpa";       // the text book is Xolpa.dir
inline constexpr const char* kReportPath = "texte.txt"; // the work file of one text

inline constexpr int kRows = 13;
inline constexpr int kMaxPeriods = 29;
inline constexpr int kFirstYear = 1890; // the first birth year read; no base year after it
inline constexpr int kLastYear = 9999;

inline constexpr std::size_t kYearNumberAt = 0;
inline constexpr std::size_t kYearNumberSize = 2;
inline constexpr std::size_t kBaseYearAt = 2;
inline constexpr std::size_t kBaseYearSize = 4;
inline constexpr std::size_t kPeriodListAt = 6;
inline constexpr std::size_t kEntrySize = 10;

// The fields of one period entry, as its characters.
struct PeriodEntry {
    std::string_view firstDay, firstMonth, lastDay, lastMonth, code;

    // Month then day (MMDD) of its first and last days, the form a birth key
    // is compared with, character by character.
    std::string startKey() const { return std::string(firstMonth) + std::string(firstDay); }
    std::string endKey() const { return std::string(lastMonth) + std::string(lastDay); }
};

// Cuts exactly kEntrySize characters into their fields (views into entry).
inline PeriodEntry DecodePeriodEntry(std::string_view entry)
{
    return {entry.substr(0, 2), entry.substr(2, 2), entry.substr(4, 2), entry.substr(6, 2), entry.substr(8, 2)};
}

// The book's sections that are not periods: the introduction 00, the year
// texts 30 to 33, the help 40, and the day signs' texts 51 to 70 (50 + the
// sign's rank). Every other two-digit code may be a period's.
inline constexpr bool IsOtherSection(int code)
{
    return code == 0 || (code >= 30 && code <= 33) || code == 40 || IsDaySection(code);
}

// What is wrong with an entry of exactly kEntrySize characters of the file,
// as a French phrase ("le mois du premier jour « 13 » n'existe pas"), or an
// empty string for a good entry.
std::string PeriodEntryFault(std::string_view entry);

// The entry of a period from day/month to day/month with code 0 to 99.
std::string EncodePeriodEntry(int firstDay, int firstMonth, int lastDay, int lastMonth, int code);

} // namespace modMain
