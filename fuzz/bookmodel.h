// A plain model of what the report shows for a run of book records, written
// from the book's description rather than from the engine's code: each line's
// trimmed text and one blank, a line starting with a blank ends the output line
// first, one starting with "µ" (0xB5) ends it and adds an empty line. The
// report is then read back as the engine does: each line (ended by CR LF, CR
// or LF) in UTF-8 followed by CR LF.
#pragma once

#include "bookrecord.h"
#include "textutil.h"

#include <string>
#include <vector>

namespace fuzz {

inline std::string reportBytesOf(const std::vector<modMain::BookRecord>& records)
{
    std::string out;
    for (const auto& record : records) {
        std::string_view text = record.Text;
        if (!text.empty() && text.front() == ' ') {
            out += "\r\n";
        } else if (!text.empty() && text.front() == modMain::kParagraphAfterBlankLine) {
            out += "\r\n\r\n";
            text.remove_prefix(1);
        }
        const auto first = text.find_first_not_of(' ');
        if (first != std::string_view::npos)
            out += text.substr(first, text.find_last_not_of(' ') - first + 1);
        out += ' ';
    }
    return out;
}

inline std::string readBack(const std::string& bytes)
{
    std::string text;
    std::string line;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' || bytes[i] == '\n') {
            text += modMain::Cp1252ToUtf8(line) + "\r\n";
            line.clear();
            if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            line += bytes[i];
        }
    }
    if (!line.empty())
        text += modMain::Cp1252ToUtf8(line) + "\r\n";
    return text;
}

} // namespace fuzz
