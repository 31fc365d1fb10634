#include "calendar.h"
#include "modMain.h"
#include "textutil.h"

#include <cctype>
#include <cmath>

namespace modMain {

namespace {

// Far beyond any year a person is born in, and small enough for day arithmetic.
constexpr double kMaxYearOffset = 1e7;

[[noreturn]] void unreadable(const std::string& yearText, const std::string& why,
                             ErrorKind kind = ErrorKind::FileDamaged)
{
    throw EngineError(kind, "La table des années (" + std::string(kYearTablePath) + ") ne permet pas de lire l'année " +
                                InQuotes(yearText) + " : " + why);
}

} // namespace

std::string QualityCode(float yearNumber)
{
    const int n = static_cast<int>(yearNumber);
    if (float(n) != yearNumber)
        return {};
    switch (n) {
    case 1:
    case 3:
    case 7: return "1";
    case 10:
    case 11:
    case 12:
    case 13: return "2";
    case 4:
    case 5:
    case 6: return "3";
    case 2:
    case 8:
    case 9: return "4";
    default: return {};
    }
}

std::string_view QualitySentence(const std::string& code)
{
    switch (static_cast<int>(StrictNumber(code).value_or(0))) {
    case 1:
        return " faste, les influences néfastes de votre signe sont effacées, les bonnes dispositions sont renforcées.";
    case 2: return " relativement favorable, les influences néfastes sont diminuées.";
    case 3: return " défavorable, les bonnes influences de votre signe sont diminuées.";
    case 4:
        return " neutre, c'est à vous de renforcer les bons côtés de votre signe et d'en minorer les côtés négatifs.";
    default: return {};
    }
}

std::string YearCode(const std::string& letter, double cycleStep)
{
    static constexpr struct {
        const char* letter;
        const char* codes[4];
    } kCodes[] = {
        {"E", {"33", "32", "31", "30"}},
        {"N", {"32", "31", "30", "33"}},
        {"O", {"31", "30", "33", "32"}},
        {"S", {"30", "33", "32", "31"}},
    };
    if (!(cycleStep >= 0 && cycleStep <= 3) || cycleStep != std::floor(cycleStep))
        return {};
    for (const auto& row : kCodes)
        if (letter == row.letter)
            return row.codes[static_cast<int>(cycleStep)];
    return {};
}

std::string DayHeading(const CountDay& day) { return "Votre jour de naissance\u00A0: " + CountDayTitle(day); }

bool YearAccepted(std::string_view yearText)
{
    const auto value = StrictNumber(yearText);
    // A fractional year would be rounded into a row that does not hold it.
    return value && *value == std::floor(*value) && *value >= kFirstYear && *value <= kLastYear;
}

Horoscope ReadHoroscope(int birthDay, int birthMonth, const std::string& yearText)
{
    ReportText.clear(); // a refused date must not leave the last report on show
    if (birthDay < 1 || birthDay > 31 || birthMonth < 1 || birthMonth > 12)
        throw EngineError(ErrorKind::DateRefused, "Date incomplète ou invalide : jour " + std::to_string(birthDay) +
                                                      ", mois " + std::to_string(birthMonth) + ".");

    // Row of the year: the first row whose base year differs by a multiple of 13.
    const double year = LeadingValue(yearText);
    int r = 1;
    double yearOffset = 0;
    for (; r <= kRows; ++r) {
        yearOffset = year - BaseYear[r];
        if (Mod(yearOffset, 13) == 0)
            break;
    }
    if (r > kRows)
        unreadable(yearText, "aucune ligne ne lui correspond.");
    if (yearOffset < 0)
        unreadable(yearText,
                   "elle précède l'année de base " + std::to_string(static_cast<long>(BaseYear[r])) + " de sa ligne.",
                   ErrorKind::DateRefused);

    const std::string quality = QualityCode(YearNumber[r]);
    if (quality.empty())
        unreadable(yearText,
                   "le numéro d'année de la ligne " + std::to_string(r) + " n'est pas compris entre 1 et 13.");

    const std::string code = YearCode(Directions[r - 1], Mod(yearOffset, 4));
    if (code.empty())
        unreadable(yearText, "la ligne " + std::to_string(r) + " n'a pas de point cardinal.");

    // Period entries are counted in characters of the file, i.e. Windows-1252 bytes.
    const std::string list = Utf8ToCp1252(PeriodList[r]).value_or(std::string());
    const std::size_t n = list.size() / kEntrySize;
    if (n > kMaxPeriods)
        unreadable(yearText,
                   "la ligne " + std::to_string(r) + " a plus de " + std::to_string(kMaxPeriods) + " périodes.");
    for (std::size_t j = 1; j <= n; ++j)
        Periods[j] = list.substr(kEntrySize * (j - 1), kEntrySize);

    // The row's period list is that of its base year; the key is the day of the
    // base year that holds the birth day's place in the 260-day count. Month
    // then day, compared as text byte by byte; the first entry that holds it wins.
    const double offset = std::nearbyint(yearOffset);
    if (offset > kMaxYearOffset)
        unreadable(yearText, "elle est trop éloignée de l'année de base de sa ligne.", ErrorKind::DateRefused);
    const auto baseYear = static_cast<std::int64_t>(std::nearbyint(BaseYear[r]));
    const std::string birthKey = BirthKey(baseYear, baseYear + static_cast<std::int64_t>(offset), birthMonth, birthDay);
    std::string periodCode;
    for (std::size_t p = 1; p <= n; ++p) {
        const PeriodEntry entry = DecodePeriodEntry(Periods[p]);
        if (entry.startKey() <= birthKey && birthKey <= entry.endKey()) {
            periodCode = Cp1252ToUtf8(entry.code);
            break;
        }
    }
    if (periodCode.empty())
        unreadable(yearText, "aucune période de la ligne " + std::to_string(r) + " ne contient le " +
                                 std::to_string(birthDay) + "/" + std::to_string(birthMonth) + ".");
    // A code that is not two digits would silently read as the introduction.
    if (periodCode.size() != 2 || !std::isdigit(static_cast<unsigned char>(periodCode[0])) ||
        !std::isdigit(static_cast<unsigned char>(periodCode[1])))
        unreadable(yearText, "le code de période " + InQuotes(periodCode) + " de la ligne " + std::to_string(r) +
                                 " n'est pas un nombre à deux chiffres.");

    Horoscope result{periodCode, code, "i" + periodCode + ".jpg", {}, {}, {}, {}};
    Tonalli& tonalli = result.tonalli;
    const std::int64_t birthYear = baseYear + static_cast<std::int64_t>(offset);
    tonalli.dayNumber = DayNumber(birthYear, birthMonth, birthDay);
    tonalli.dateText = DateAsRead(birthDay, birthMonth, birthYear);
    if (CountAlignment) {
        tonalli.day = CountDayAt(CountPlace(tonalli.dayNumber, *CountAlignment));
        result.dayPicture = "i" + TrecenaCodeOfSign(tonalli.day->sign) + ".jpg";
    }
    tonalli.trecena = TrecenaFirstDay(static_cast<int>(LeadingValue(periodCode)));
    tonalli.yearNumber = static_cast<int>(YearNumber[r]);
    tonalli.yearBearer = BearerSign(code);

    result.report = ComposeText([&] {
        TextBook book(BookName);
        book.writeSection(code);
        ReportLineEnd();
        ReportWriteLine("L'année de votre naissance est une année");
        ReportWriteLine(QualitySentence(quality));
        ReportLineEnd();
        book.writeSection(periodCode);
        if (!tonalli.day)
            return;
        // A book from before the day signs has none of them: the report keeps its
        // three parts. One that has some must have the day's.
        const std::string dayCode = std::to_string(kDaySectionBase + tonalli.day->sign);
        bool anyDaySign = book.hasSection(dayCode);
        for (int sign = 1; sign <= kSigns && !anyDaySign; ++sign)
            anyDaySign = book.hasSection(std::to_string(kDaySectionBase + sign));
        if (!anyDaySign)
            return;
        ReportLineEnd();
        ReportLineEnd();
        ReportWriteLine(DayHeading(*tonalli.day));
        ReportLineEnd();
        book.writeSection(dayCode);
        result.dayCode = dayCode;
    });
    return result;
}

} // namespace modMain
