// The reading engine of XOLPA: module state and procedures, no window code.
//
// How data flows for one horoscope:
//
//   birth date (day, month, year text)
//     -> row of the year table (tabas.dat, loaded once by Main) whose base year
//        differs from the year by a multiple of 13
//     -> year quality (from the row's year number) and year code 30..33 (from
//        the row's compass letter and the year's thirteen-year step)
//     -> birth key: the day of the row's base year that holds the birth day's
//        place in the 260-day count (calendar.h), and the period code of the
//        row's period entry that holds it (yeartablelayout.h)
//     -> the day's own number and sign in the 260-day count (tonalli.h), by the
//        alignment of the count that the load found in the table's periods
//     -> ComposeText, through the report file texte.txt: OpenReport, the year
//        section of the text book (Xolpa.dir, WriteSection), the quality
//        sentence, the period section, the day's heading and the section of
//        its sign (50 + sign), LoadReport (reads it back into ReportText with
//        CR LF line ends and deletes it)
//     -> the report for a text box, the picture "i" + period code + ".jpg",
//        and that of the day's sign.
//
// The introduction (section "00") and the help ("40") take the same road
// through the report file (SectionText). Every failure is an EngineError with
// a kind and a French message; after one, nothing of texte.txt is left behind.
// The few Linux system calls the engine makes live in platform.h.
//
// Texts in memory are UTF-8; the data files and the report file are
// Windows-1252 with CR LF line ends, converted when read and written.
#pragma once

#include "bookrecord.h"
#include "error.h"
#include "tonalli.h"
#include "yeartablelayout.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace modMain {

// ---- Module state, alive for the whole run. Row arrays count from 1 (index 0 unused).

inline std::array<float, kRows + 1> YearNumber{};
inline std::array<float, kRows + 1> BaseYear{};
inline std::array<std::string, kRows + 1> PeriodList{};
inline std::array<std::string, kRows> Directions{}; // counts from 0: row r has Directions[r - 1]
// The entries of the row of the last reading, as the file's characters; those
// after the row's count keep what an earlier reading put there.
inline std::array<std::string, kMaxPeriods + 1> Periods{};
inline std::string BookName = kBookName;     // set again by Main
inline std::string ReportPath = kReportPath; // set again by Main
inline std::string ReportText;

// ---- Start-up and year table

// Sets BookName and ReportPath, loads tabas.dat from the working directory,
// builds Directions, then calls openMenu (the screens' first form; a tool
// passes whatever comes next for it). Throws EngineError when the table cannot
// be loaded; then openMenu is not called.
void Main(const std::function<void()>& openMenu);

// Loads the year table from path into YearNumber, BaseYear and PeriodList,
// after clearing them. Each record is one field of a line (leading blanks
// skipped, a comma or the line end ends it, a field that starts with a double
// quote runs to the closing quote): characters 1-2 are the year number, 3-6 the
// base year (both strictly numeric), 7 onward the period list. Rows beyond
// the records read stay 0, 0 and empty; blank lines at the very end are
// ignored. Throws EngineError naming the file and line for a file that cannot
// be read, a number that does not convert, a fourteenth record, or a period
// entry that cannot be one (yeartablelayout.h: a day, a month or an order
// that does not exist, a code that is not two digits or names another
// section of the book), with the entry's place in its row. The data checker,
// which lists every fault in its own words, loads entries as they are (Keep).
enum class PeriodEntries { Refuse, Keep };
void LoadYearTable(const std::string& path, PeriodEntries entries = PeriodEntries::Refuse);

// Fills Directions with E, N, O, S repeated, 13 letters.
void BuildDirections();

// ---- Report file

// Creates the report file at path, a new file, and keeps it open until
// LoadReport or AbandonReport, the folder locked for this reading alone:
// another reading in the same folder waits its turn, ten seconds at most, and a
// second text of this process there is refused at once. A leftover at path is
// removed by name (never what a link or another name of the file leads to),
// except a folder or the file the program's own output goes to, which are
// refused and left as they are (EngineError, kind ReportFile).
void OpenReport(const std::string& path);

// Writers to the open report file; text is UTF-8, written as Windows-1252.
void ReportWrite(std::string_view text);
void ReportLineEnd();
void ReportWriteLine(std::string_view text);

// Reads the open report file back into ReportText (each line followed by
// CR LF, as UTF-8), deletes it and closes it. On failure ReportText is empty,
// nothing of the report is left (a file that cannot be deleted is emptied),
// and EngineError (kind ReportFile) says why.
void LoadReport(const std::string& path);

// After a failure between OpenReport and LoadReport: deletes the report file
// and closes it. Never throws.
void AbandonReport(const std::string& path);

// Composes one text through the report file: OpenReport(ReportPath), the
// writes, LoadReport(ReportPath); returns ReportText. This is how every text
// the program shows is made. On any failure the report file is abandoned
// (nothing of it is left), ReportText is empty, and the EngineError passes on.
std::string ComposeText(const std::function<void()>& writes);

// ---- Text book

// A source of book records, so that the lookup can be fed from memory and its
// reads counted. Records count from 1.
class BookSource {
public:
    virtual ~BookSource() = default;
    virtual std::uint64_t recordCount() const = 0;
    virtual BookRecord read(std::uint64_t recordNo) = 0;
};

// Appends the section whose key is the leading-number value of code, reflowed
// into paragraphs, to the open report file: each line becomes its trimmed text
// followed by one blank; a line starting with a blank ends the current output
// line first; one starting with "µ" ends it and adds an empty line. The last
// paragraph is left open. The book is bookName (trimmed) + ".dir", opened
// read-only and never created. Throws EngineError, and writes nothing, when
// the book is missing (FileMissing) or lacks the section (SectionMissing), or
// when it is damaged (FileDamaged, with the record): cut in the middle of a
// record, a key or line number that cannot be, lines not numbered 1, 2, 3 ...
// in their order, a section of more than 1 Mio of text.
void WriteSection(const std::string& bookName, std::string_view code);

// The same lookup and copy on any source; bookLabel names the book in errors.
void WriteSectionFrom(BookSource& source, double key, const std::string& bookLabel);

// The text book opened once for the sections of one text: bookName (trimmed)
// + ".dir", read-only, closed with the object. The constructor throws
// EngineError when the book cannot be opened.
class TextBook {
public:
    explicit TextBook(const std::string& bookName);
    ~TextBook();
    TextBook(const TextBook&) = delete;
    TextBook& operator=(const TextBook&) = delete;

    // Whether the book has a section whose key is code's leading-number value.
    bool hasSection(std::string_view code);
    // Appends that section to the open report file, as WriteSection does.
    void writeSection(std::string_view code);

private:
    std::string m_path;
    std::unique_ptr<BookSource> m_source;
};

// The display text of the book's section code ("00" the introduction, "40"
// the help): WriteSection(BookName, code) through ComposeText.
std::string SectionText(std::string_view code);

// ---- Horoscope reading

// Result of a reading: the report (also left in ReportText), the codes of the
// book's sections, the file name of the period's picture, "i" + period code +
// ".jpg", and the tonalli of the date. When the table fits the 260-day count,
// the picture of the day's sign, and when the book also has the day signs'
// sections, the day's section code (50 + its sign); else they are empty and
// the report has no day part.
struct Horoscope {
    std::string periodCode;
    std::string yearCode;
    std::string picture;
    std::string report;
    Tonalli tonalli;
    std::string dayCode;
    std::string dayPicture;
};

// The heading of the report's day part: "Votre jour de naissance : " and the
// day's title ("4 Ocelotl, le Jaguar").
std::string DayHeading(const CountDay& day);

// Reads the horoscope of a birth date from the loaded year table and the text
// book, through the report file (ReportPath): the year text, the quality
// sentence, the period text and, when the table fits the count and the book
// has the day signs, an empty line, the day's heading, an empty line and the
// text of the day's sign. A book with some day signs but not the day's is
// incomplete: EngineError (SectionMissing). birthDay 1-31, birthMonth 1-12
// (the day is not compared with the month); yearText is read by its
// leading-number value. Throws EngineError when the table cannot read the date
// (no row for the year, a row's year number outside 1-13, a year before its
// row's base year, more than 29 period entries, no period holding the day) or
// the book or report file fails; no texte.txt is left behind then.
Horoscope ReadHoroscope(int birthDay, int birthMonth, const std::string& yearText);

// The steps of a reading, one by one. QualityCode: "1" to "4" from a row's
// year number (1, 3, 7: "1"; 10 to 13: "2"; 4, 5, 6: "3"; 2, 8, 9: "4"),
// empty for any other. QualitySentence: the sentence of a quality code, empty
// for none. YearCode: the book section of the year text, "30" to "33", from the
// row's compass letter and the year's thirteen-year step 0 to 3; empty for any
// other letter or step.
std::string QualityCode(float yearNumber);
std::string_view QualitySentence(const std::string& qualityCode);
std::string YearCode(const std::string& letter, double cycleStep);

// The check the entry form makes of a typed year: a number under the strict
// conversion, from 1890 to 9999. Anything else (not a number, below 1890, too
// large to be a year) is refused.
bool YearAccepted(std::string_view yearText);

} // namespace modMain
