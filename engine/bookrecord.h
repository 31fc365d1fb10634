// The text book, Xolpa.dir: a file of fixed 87-byte records, no header.
//
//   offset  size  field
//        0     4  Key     IEEE-754 single, little-endian: the section key
//        4     4  LineNo  IEEE-754 single, little-endian: 1 for a section's first line
//        8    79  Text    Windows-1252, padded with blanks on the right
//
// Records count from 1; a file holds length / 87 records. A length that is
// not a whole number of records is a book cut short, and refused, but for a
// single end-of-file mark (byte 0x1A) after the last record, as old tools
// wrote. Records are in ascending order of Key, the lines of one section are
// contiguous and numbered 1, 2, 3 ... in file order, and a section holds at
// most 1 Mio of text. In Text, a first character that is a blank starts a new
// paragraph; a first character "µ" (byte 0xB5) starts a new paragraph after
// an empty line and is not part of the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace modMain {

inline constexpr std::size_t kRecordSize = 87;
inline constexpr std::size_t kKeyOffset = 0;
inline constexpr std::size_t kLineNoOffset = 4;
inline constexpr std::size_t kTextOffset = 8;
inline constexpr std::size_t kTextSize = 79;
inline constexpr char kParagraphAfterBlankLine = '\xB5';

struct BookRecord {
    float Key = 0;
    float LineNo = 0;
    std::string Text; // kTextSize bytes of Windows-1252
};

// Decodes one record from exactly kRecordSize bytes.
BookRecord DecodeRecord(std::string_view bytes);

// Encodes a record; Text (Windows-1252) is cut or padded with blanks to kTextSize.
std::string EncodeRecord(float key, float lineNo, std::string_view text);

} // namespace modMain
