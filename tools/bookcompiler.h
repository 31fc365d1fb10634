// The book compiler of XOLPA: turns the text sources of data/livre into the
// text book Xolpa.dir (87-byte records, see engine/bookrecord.h).
//
// Sources: one UTF-8 file per section, named NN-nom.txt (NN two digits, the
// section code; nom a lowercase ASCII slug). In a file, each non-empty line is
// one paragraph; a single empty line between two paragraphs puts an empty line
// between them in the report; paragraphs on consecutive lines follow each
// other on new lines.
//
// Book: sections in ascending order of code, lines numbered 1, 2, 3 ... in each
// section, text in Windows-1252, wrapped at blanks (code 32, never at a
// no-break space) to at most 79 characters. A paragraph's first book line
// carries its mark in the first character: none for the section's first
// paragraph, a blank for a paragraph that follows directly, "µ" for one that
// follows an empty line. Continuation lines carry no mark, so none may begin
// with a blank or "µ".
//
// Everything works in memory, so that it can be tested and fuzzed without
// files; the tool xolpa-livre reads the folder and writes the book.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace xolpa {

inline constexpr std::size_t kBookLineWidth = 79;

// One source file: its name (without folder) and its UTF-8 content.
struct SourceText {
    std::string name;
    std::string content;
};

// A refusal: file name, line (1-based), column in characters (1-based, or 0
// when the whole line is at fault) and a French message.
struct SourceFault {
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;

    // "file:line: message" or "file:line:column: message".
    std::string toString() const;
};

struct CompiledBook {
    std::string bytes;               // the whole Xolpa.dir, empty when faults were found
    std::vector<SourceFault> faults; // at most one per source file, in file name order
    int sections = 0;
    std::size_t records = 0;

    bool ok() const { return faults.empty(); }
};

// A place where the text breaks the book's French typography:
// - a blank (code 32) where a no-break space (code A0 in Windows-1252)
//   belongs: before ; : ! ? and the closing quote », after the opening
//   quote «, between a number written in figures (with its ordinal mark, as
//   in "1er") and the word that follows it ("1 Lapin", "260 jours"), or
//   touching a no-break space. A no-break space binds the words on either side
//   into one, so a line of the book never ends or starts there;
// - a straight apostrophe (code 27), where the typographic one (code 92, ’)
//   belongs.
struct TypographyFault {
    std::size_t at = 0;   // offset of the faulty character (the blank or the apostrophe)
    std::size_t mark = 0; // offset of the sign it concerns: the punctuation, the number's first figure
    std::string message;  // French, names the sign and quotes the text around it
};

// Every typography fault of a Windows-1252 text, in order.
std::vector<TypographyFault> FindTypographyFaults(std::string_view cp1252);

// Section code (0 to 99) of a source file name "NN-nom.txt", or nothing when
// the name does not have that form.
std::optional<int> SectionCodeOfName(std::string_view fileName);

// Compiles the sources into a book. Every source is checked; a source with a
// fault contributes its first fault and nothing else, and the book is then
// empty.
CompiledBook CompileBook(std::vector<SourceText> sources);

} // namespace xolpa
