// Text books made in memory for the tests: records laid out section by
// section, and book sources that count their reads or fail part-way, so that
// the lookup can be watched and its read errors reached.
#pragma once

#include "modMain.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// One record of a book.
struct Line {
    float key;
    float lineNo;
    std::string text; // Windows-1252
};

// The lines of one section, numbered from 1.
std::vector<Line> section(float key, const std::vector<std::string>& texts);

// Sections one after the other.
std::vector<Line> operator+(std::vector<Line> a, const std::vector<Line>& b);

// The bytes of a book file holding lines, in order.
std::string bookBytes(const std::vector<Line>& lines);

// A code as the book and the year table write it: two digits, 7 as "07".
std::string twoDigits(int value);

// A book held in memory. Every read is logged; a read outside 1 to
// recordCount() throws std::out_of_range, as no lookup may make one.
class MemoryBook : public modMain::BookSource {
public:
    explicit MemoryBook(std::string bytes) : m_bytes(std::move(bytes)) {}

    std::uint64_t recordCount() const override { return m_bytes.size() / modMain::kRecordSize; }
    modMain::BookRecord read(std::uint64_t recordNo) override;

    // The record numbers read, in order; a test clears it between lookups.
    std::vector<std::uint64_t> reads;

private:
    std::string m_bytes;
};

// A memory book whose reads fail once goodReads of them have been served, as
// a disk that gives up does: each later read throws EngineError of kind
// FileUnreadable with kReadError, as the engine's file source reports one.
class FailingBook final : public MemoryBook {
public:
    FailingBook(std::string bytes, std::size_t goodReads) : MemoryBook(std::move(bytes)), m_goodReads(goodReads) {}

    modMain::BookRecord read(std::uint64_t recordNo) override;

    static constexpr const char* kReadError =
        "Impossible de lire le livre de textes « Xolpa.dir » : erreur d'entrée-sortie.";

private:
    std::size_t m_goodReads;
};

} // namespace testsupport
