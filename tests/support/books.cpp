/*
 * Builds book files in memory for the tests: section numbers one key's lines from 1, operator+
 * joins sections, and bookBytes encodes every line with EncodeRecord into one string. MemoryBook
 * logs each record number asked for, then cuts that fixed-size record out of the string.
 * FailingBook passes reads to MemoryBook until its log holds goodReads entries, then throws.
 */
#include "books.h"

#include <stdexcept>

namespace testsupport {

std::vector<Line> section(float key, const std::vector<std::string>& texts)
{
    std::vector<Line> lines;
    for (std::size_t i = 0; i < texts.size(); ++i)
        lines.push_back({key, float(i + 1), texts[i]});
    return lines;
}

std::vector<Line> operator+(std::vector<Line> a, const std::vector<Line>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string bookBytes(const std::vector<Line>& lines)
{
    std::string bytes;
    for (const auto& line : lines)
        bytes += modMain::EncodeRecord(line.key, line.lineNo, line.text);
    return bytes;
}

// For example, 7 gives "07" and 12 gives "12".
std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

modMain::BookRecord MemoryBook::read(std::uint64_t recordNo)
{
    reads.push_back(recordNo);
    // Record numbers start at 1, so record 3 begins at byte 2 * kRecordSize.
    if (recordNo < 1 || recordNo > recordCount())
        throw std::out_of_range("record " + std::to_string(recordNo) + " read outside records 1 to " +
                                std::to_string(recordCount()));
    return modMain::DecodeRecord(
        std::string_view(m_bytes).substr((recordNo - 1) * modMain::kRecordSize, modMain::kRecordSize));
}

modMain::BookRecord FailingBook::read(std::uint64_t recordNo)
{
    // MemoryBook::read logs each served read, so with goodReads 2 the third read throws.
    if (reads.size() >= m_goodReads) {
        // The failed read is logged too, so a test can see where the lookup stopped.
        reads.push_back(recordNo);
        throw modMain::EngineError(modMain::ErrorKind::FileUnreadable, kReadError);
    }
    return MemoryBook::read(recordNo);
}

} // namespace testsupport
