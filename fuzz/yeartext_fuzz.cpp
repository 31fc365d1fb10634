// The year-text check and the number helpers under it, on arbitrary text.
//
// Input: a year text, optionally followed by "|" and a divisor text.
//
// Holds: YearAccepted is exactly "a whole strict number from 1890 to 9999"; a strict
// number is finite and equals the text's leading-number value; a text without a
// digit has no strict number and leads with 0; a plain run of up to 15 digits
// is read exactly; Mod of the leading values is NaN only for a non-finite
// operand or a divisor that rounds to 0, and is otherwise a whole number
// smaller than the divisor with the dividend's sign; and every accepted year
// can be read with a complete table (base years 1878 to 1890, each period list
// covering the year).
#include "books.h"
#include "fuzzsupport.h"

#include "modMain.h"
#include "textutil.h"

#include <charconv>
#include <cmath>

using namespace modMain;

namespace {

void checkMod(double dividend, double divisor)
{
    const double r = Mod(dividend, divisor);
    const double a = std::nearbyint(dividend);
    const double b = std::nearbyint(divisor);
    if (!std::isfinite(a) || !std::isfinite(b) || b == 0) {
        fuzz::require(std::isnan(r), "Mod without a finite non-zero divisor is NaN");
        return;
    }
    fuzz::require(std::isfinite(r) && r == std::trunc(r), "Mod is a whole number");
    fuzz::require(std::fabs(r) < std::fabs(b), "Mod is smaller than the divisor");
    fuzz::require(r == 0 ? !std::signbit(r) : std::signbit(r) == std::signbit(a),
                  "Mod has the dividend's sign, and no negative zero");
    if (std::fabs(a) < 0x1p53 && std::fabs(b) < 0x1p53)
        fuzz::require(std::fmod(a - r, b) == 0, "the dividend less Mod is a multiple of the divisor");
}

// A complete year table and a book with the four year texts and period 07.
void prepareCompleteData()
{
    static bool done = false;
    if (done)
        return;
    std::string table;
    for (int r = 1; r <= kRows; ++r)
        table += testsupport::twoDigits(r) + std::to_string(1877 + r) + "0101311207\r\n";
    fuzz::writeFile(kYearTablePath, table);
    std::string book = EncodeRecord(7, 1, "Periode");
    for (int code = 30; code <= 33; ++code)
        book += EncodeRecord(float(code), 1, "Annee " + std::to_string(code));
    fuzz::writeFile("Xolpa.dir", book);
    Main(nullptr);
    done = true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto bar = input.find('|');
    const std::string year(input.substr(0, bar));
    const std::string divisor(bar == std::string_view::npos ? "13" : input.substr(bar + 1));

    const auto strict = StrictNumber(year);
    const double leading = LeadingValue(year);
    fuzz::require(!std::isnan(leading), "the leading value is a number");
    fuzz::require(YearAccepted(year) ==
                      (strict && *strict == std::floor(*strict) && *strict >= 1890 && *strict <= 9999),
                  "a year is accepted when it is a whole strict number from 1890 to 9999");
    if (strict)
        fuzz::require(std::isfinite(*strict) && *strict == leading, "a strict number equals the leading value");
    if (year.find_first_of("0123456789") == std::string::npos)
        fuzz::require(!strict && leading == 0, "a text without digits is no number and leads with 0");

    const std::string_view trimmed = TrimBlanks(year);
    if (!trimmed.empty() && trimmed.size() <= 15 && trimmed.find_first_not_of("0123456789") == std::string_view::npos) {
        long long exact = 0;
        std::from_chars(trimmed.data(), trimmed.data() + trimmed.size(), exact);
        fuzz::require(strict && *strict == double(exact), "a run of digits is read exactly");
    }

    checkMod(leading, LeadingValue(divisor));
    checkMod(leading, 13);
    checkMod(leading, 4);

    if (YearAccepted(year)) {
        prepareCompleteData();
        try {
            const Horoscope h = ReadHoroscope(1, 1, year);
            fuzz::require(h.periodCode == "07", "the complete table finds the period");
            fuzz::require(ReportText.starts_with("Annee " + h.yearCode + " \r\n"),
                          "the report starts with the year text");
        } catch (const EngineError& error) {
            fuzz::require(false, std::string("an accepted year is read: ") + error.what());
        }
    }
    return 0;
}
