#include "textutil.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace modMain;

TEST(LeadingValue, ReadsTheNumberAtTheStart)
{
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"00", 0},    {"07", 7},      {"", 0},    {"  40", 40}, {"1 9 5 5", 1955}, {"33abc", 33},
        {"-13", -13}, {"+2.5x", 2.5}, {"abc", 0}, {".5", 0.5},  {"1e3", 1},        {"1955.", 1955},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingValue(c.text), c.value) << c.text;
}

TEST(StrictNumber, AcceptsOnlyAWholeNumberText)
{
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1901", 1901},
        {" 07 ", 7},
        {"-5", -5},
        {"1.5", 1.5},
        {"3.", 3},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"19a5", std::nullopt},
        {"1e99", std::nullopt},
        {"+", std::nullopt},
        {".", std::nullopt},
        {"1 9", std::nullopt},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StrictNumber(c.text), c.value) << '"' << c.text << '"';
    EXPECT_FALSE(StrictNumber(std::string(400, '9'))) << "a number too large for a double";
}

TEST(Mod, RoundsThenKeepsTheSignOfTheDividend)
{
    const struct {
        double a, b, r;
    } cases[] = {
        {65, 13, 0}, {66, 13, 1}, {-13, 4, -1}, {13, 4, 1}, {-26, 13, 0}, {2.5, 4, 2} /* half to even */,
        {3.5, 4, 0}, {5, 2.6, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Mod(c.a, c.b), c.r) << c.a << " Mod " << c.b;
    EXPECT_TRUE(std::isnan(Mod(1, 0)));
    EXPECT_TRUE(std::isnan(Mod(INFINITY, 13)));
    EXPECT_TRUE(std::isnan(Mod(NAN, 13)));
}

TEST(Cp1252, EveryByteSurvivesTheRoundTrip)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = Cp1252ToUtf8(all);
    EXPECT_EQ(Utf8ToCp1252(utf8), all);
    EXPECT_EQ(Cp1252ToUtf8("\xB5\xE9\x80\x92"), "µé€’");
}

TEST(Cp1252, RefusesWhatItCannotHoldAndSaysWhere)
{
    const struct {
        std::string text;
        std::size_t offset;
    } cases[] = {
        {"ab\xE2\x88\x9E", 2},    // ∞
        {"é\xF0\x9F\x98\x80", 2}, // an emoji
        {"abc\xC3", 3},           // truncated sequence
        {"\xC0\xA9", 0},          // overlong
        {"x\xED\xA0\x80", 1},     // surrogate
    };
    for (const auto& c : cases) {
        std::size_t offset = 99;
        EXPECT_FALSE(Utf8ToCp1252(c.text, &offset));
        EXPECT_EQ(offset, c.offset);
    }
}

// Text for a terminal: tab and LF stay, every other control character and
// every byte that is not UTF-8 is written out; the rest, no-break spaces and
// accents included, is left alone.
TEST(WithControlsEscaped, WritesOutWhatATerminalWouldActOn)
{
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"été\u00A0: «\u00A0oui\u00A0»\n", "été\u00A0: «\u00A0oui\u00A0»\n"},
        {"a\tb\n", "a\tb\n"},
        {"\x1B[2J\x1B]0;titre\x07", "\\x1b[2J\\x1b]0;titre\\x07"},
        {"fin\r\n", "fin\\x0d\n"},
        {std::string("nul\0!", 5), "nul\\x00!"},
        {"\x7F\u0085\u009B", "\\x7f\\x85\\x9b"},
        {"\xFF\xC3", "\\xff\\xc3"}, // not UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithControlsEscaped(c.text), c.shown);
}
