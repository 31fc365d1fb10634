// Small text helpers shared by the engine, the tools and the screens.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace modMain {

// Value of the number that starts a text: blanks are ignored wherever they
// stand, then an optional sign, digits and an optional decimal part are read up
// to the first other character. A text with no leading number gives 0. Never
// fails (a run of digits too long for a double gives infinity).
double LeadingValue(std::string_view text);

// The whole text, blanks around it allowed, must be a number: optional sign,
// digits, optional decimal part (at least one digit in all). No exponent, no
// hexadecimal, no locale. Returns nothing when the text is not such a number.
std::optional<double> StrictNumber(std::string_view text);

// Remainder of truncated division after rounding both operands to whole
// numbers (half to even); the result carries the sign of the dividend.
// Returns NaN when either operand is not finite or the divisor rounds to 0.
double Mod(double dividend, double divisor);

// Windows-1252 to UTF-8: every byte maps to one character (the five bytes that
// Windows-1252 leaves undefined map to the control characters of the same code).
std::string Cp1252ToUtf8(std::string_view bytes);

// UTF-8 to Windows-1252. Returns nothing when the text is not valid UTF-8 or
// holds a character that Windows-1252 cannot hold; then *badOffset, if given,
// receives the byte offset of the first such character.
std::optional<std::string> Utf8ToCp1252(std::string_view text, std::size_t* badOffset = nullptr);

// True when the text is well-formed UTF-8 (no overlong form, surrogate or
// code point above U+10FFFF).
bool ValidUtf8(std::string_view text);

// The text between French quotation marks, « text », made safe to show in a
// message: control characters (C0, DEL, C1) and bytes that are not UTF-8 are
// written out as \xNN, so the result is whole, valid UTF-8 without control
// characters, whatever the text held.
std::string InQuotes(std::string_view text);

// The text made safe to print on a terminal, where control characters would
// act (move the cursor, change colours, ring): tab and line feed are kept, and
// every other control character (C0, DEL, C1) and every byte that is not
// UTF-8 is written out as \xNN, as InQuotes writes them.
std::string WithControlsEscaped(std::string_view text);

// The text without the blanks (code 32 only) at either end.
std::string_view TrimBlanks(std::string_view text);

} // namespace modMain
