// Book fixtures for the tests: records built in memory, a source that counts
// its reads, and a writer to put a book on disk.
#pragma once

#include "modMain.h"
#include "workdir.h"

#include <cmath>
#include <string>
#include <vector>

struct Line {
    float key;
    float lineNo;
    std::string text; // Windows-1252
};

// The lines of one section, numbered from 1.
inline std::vector<Line> section(float key, const std::vector<std::string>& texts)
{
    std::vector<Line> lines;
    for (std::size_t i = 0; i < texts.size(); ++i)
        lines.push_back({key, float(i + 1), texts[i]});
    return lines;
}

inline std::vector<Line> operator+(std::vector<Line> a, const std::vector<Line>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline std::string bookBytes(const std::vector<Line>& lines)
{
    std::string bytes;
    for (const auto& line : lines)
        bytes += modMain::EncodeRecord(line.key, line.lineNo, line.text);
    return bytes;
}

class MemoryBook final : public modMain::BookSource {
public:
    explicit MemoryBook(std::string bytes) : m_bytes(std::move(bytes)) {}
    std::uint64_t recordCount() const override { return m_bytes.size() / modMain::kRecordSize; }
    modMain::BookRecord read(std::uint64_t recordNo) override
    {
        ++reads;
        if (recordNo < 1 || recordNo > recordCount())
            throw std::out_of_range("record " + std::to_string(recordNo));
        return modMain::DecodeRecord(
            std::string_view(m_bytes).substr((recordNo - 1) * modMain::kRecordSize, modMain::kRecordSize));
    }
    int reads = 0;

private:
    std::string m_bytes;
};
