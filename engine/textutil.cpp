#include "textutil.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace modMain {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Reads [sign] digits [. digits] from text at pos; returns the value and moves
// pos past it, or nothing when no digit was read.
std::optional<double> readNumber(std::string_view text, std::size_t& pos)
{
    std::size_t p = pos;
    bool negative = false;
    if (p < text.size() && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    }
    double value = 0;
    bool anyDigit = false;
    while (p < text.size() && isDigit(text[p])) {
        value = value * 10 + (text[p] - '0');
        anyDigit = true;
        ++p;
    }
    if (p < text.size() && text[p] == '.') {
        ++p;
        double scale = 0.1;
        while (p < text.size() && isDigit(text[p])) {
            value += (text[p] - '0') * scale;
            scale /= 10;
            anyDigit = true;
            ++p;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    pos = p;
    return negative ? -value : value;
}

// Unicode code points of the bytes 0x80 to 0x9F.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::optional<char> toCp1252(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == cp)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

// Decodes one UTF-8 sequence at pos; nothing when it is malformed, overlong or
// a surrogate.
std::optional<char32_t> decodeUtf8(std::string_view text, std::size_t& pos)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    std::size_t length = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return std::nullopt;
    }
    if (pos + length > text.size())
        return std::nullopt;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80)
            return std::nullopt;
        cp = (cp << 6) | (byte(pos + i) & 0x3F);
    }
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return std::nullopt;
    pos += length;
    return cp;
}

} // namespace

double LeadingValue(std::string_view text)
{
    std::string compact;
    compact.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t')
            compact += c;
    std::size_t pos = 0;
    return readNumber(compact, pos).value_or(0.0);
}

std::optional<double> StrictNumber(std::string_view text)
{
    text = TrimBlanks(text);
    std::size_t pos = 0;
    auto value = readNumber(text, pos);
    if (!value || pos != text.size() || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

double Mod(double dividend, double divisor)
{
    const double a = std::nearbyint(dividend);
    const double b = std::nearbyint(divisor);
    if (!std::isfinite(a) || !std::isfinite(b) || b == 0)
        return std::nan("");
    const double r = std::fmod(a, b);
    return r == 0 ? 0.0 : r; // no negative zero
}

// Both conversions copy runs of ASCII, most of any French text, in one go.
std::string Cp1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t run = pos;
        while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80)
            ++run;
        out.append(bytes.data() + pos, run - pos);
        if (run == bytes.size())
            break;
        const auto b = static_cast<unsigned char>(bytes[run]);
        appendUtf8(out, b < 0xA0 ? kHighControls[b - 0x80] : char32_t(b));
        pos = run + 1;
    }
    return out;
}

std::optional<std::string> Utf8ToCp1252(std::string_view text, std::size_t* badOffset)
{
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t run = pos;
        while (run < text.size() && static_cast<unsigned char>(text[run]) < 0x80)
            ++run;
        out.append(text.data() + pos, run - pos);
        pos = run;
        if (pos == text.size())
            break;
        const std::size_t start = pos;
        const auto cp = decodeUtf8(text, pos);
        const auto byte = cp ? toCp1252(*cp) : std::nullopt;
        if (!byte) {
            if (badOffset)
                *badOffset = start;
            return std::nullopt;
        }
        out += *byte;
    }
    return out;
}

bool ValidUtf8(std::string_view text)
{
    std::size_t pos = 0;
    while (pos < text.size())
        if (!decodeUtf8(text, pos))
            return false;
    return true;
}

namespace {

// Appends text to out with its control characters, but for those kept, and
// the bytes that are not UTF-8 written out as \xNN.
void appendEscaped(std::string& out, std::string_view text, bool (*kept)(char32_t))
{
    static constexpr char kHex[] = "0123456789abcdef";
    const auto escape = [&out](unsigned value) {
        out += "\\x";
        out += kHex[(value >> 4) & 0xF];
        out += kHex[value & 0xF];
    };
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t start = pos;
        const auto cp = decodeUtf8(text, pos);
        if (!cp) {
            escape(static_cast<unsigned char>(text[start]));
            pos = start + 1;
        } else if ((*cp < 0x20 || (*cp >= 0x7F && *cp < 0xA0)) && !kept(*cp)) {
            escape(static_cast<unsigned>(*cp));
        } else {
            out.append(text.data() + start, pos - start);
        }
    }
}

} // namespace

std::string InQuotes(std::string_view text)
{
    std::string out = "« ";
    appendEscaped(out, text, [](char32_t) { return false; });
    return out + " »";
}

std::string WithControlsEscaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    appendEscaped(out, text, [](char32_t cp) { return cp == U'\t' || cp == U'\n'; });
    return out;
}

std::string_view TrimBlanks(std::string_view text)
{
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

} // namespace modMain
