// The book lookup on arbitrary Xolpa.dir bytes and section codes.
//
// Input: one byte of mode, a section code of up to 8 bytes, then the book:
// its raw bytes (mode bit 0 clear), or (bit 0 set) a compact list of records,
// each a key byte, a line-number byte and a text of up to 20 bytes, which
// reaches sorted books and their sections far more often than raw floats do.
//
// Holds, for the lookup from memory (a source that logs its reads) and from
// the file alike: the search reads at most floor(log2 N) + 1 records, all
// inside the book, then the copy reads consecutive records; both ways give the
// same text or the same error, but for a file cut in a record, which the file
// refuses; an error is EngineError with a UTF-8 message naming the book; a
// copied run starts at a line 1 of the section's key, goes on 2, 3 ... and
// shows as the model says; on a well-formed book the result is the section
// itself, or nothing when the book lacks it; Xolpa.dir is left as it was and
// no texte.txt remains.
#include "bookmodel.h"
#include "books.h"
#include "fuzzsupport.h"
#include "textutil.h"

#include "modMain.h"

#include <cmath>
#include <limits>
#include <optional>

using namespace modMain;

namespace {

constexpr const char* kBook = "Xolpa.dir";
constexpr const char* kReport = "texte.txt";

float compactFloat(std::uint8_t b, float special1, float special2)
{
    switch (b) {
    case 0x7F: return std::numeric_limits<float>::quiet_NaN();
    case 0x7E: return special1;
    case 0x7D: return special2;
    default: return static_cast<float>(static_cast<std::int8_t>(b));
    }
}

std::string compactBook(fuzz::Input& in)
{
    std::string bytes;
    for (std::string rest = in.rest(); !rest.empty();) {
        fuzz::Input record(reinterpret_cast<const std::uint8_t*>(rest.data()), rest.size());
        const float key = compactFloat(record.byte(), std::numeric_limits<float>::infinity(), 3e38f);
        const float lineNo = compactFloat(record.byte(), 1e9f, 1.5f);
        bytes += EncodeRecord(key, lineNo, record.piece(20));
        rest = record.rest();
    }
    return bytes;
}

struct Outcome {
    std::string text;
    std::string error;
    bool operator==(const Outcome&) const = default;
};

template <typename Write>
Outcome lookUp(Write write)
{
    Outcome outcome;
    try {
        outcome.text = ComposeText(write);
    } catch (const EngineError& error) {
        outcome.error = error.what();
    }
    fuzz::require(!fuzz::present(kReport), "no texte.txt remains");
    return outcome;
}

// The sections of a book whose keys ascend and whose sections are numbered
// 1, 2, 3 ...: the records of key, or nothing when the book is not so.
std::optional<std::vector<BookRecord>> sectionOfWellFormed(const std::vector<BookRecord>& records, double key)
{
    std::vector<BookRecord> section;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const BookRecord& r = records[i];
        if (std::isnan(r.Key))
            return std::nullopt;
        const bool continues = i > 0 && records[i - 1].Key == r.Key;
        if (i > 0 && records[i - 1].Key > r.Key)
            return std::nullopt;
        if (r.LineNo != (continues ? records[i - 1].LineNo + 1 : 1.0f))
            return std::nullopt;
        if (double(r.Key) == key)
            section.push_back(r);
    }
    return section;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    const bool compact = in.byte() & 1;
    const std::string code = in.piece(8);
    const std::string bytes = compact ? compactBook(in) : in.rest();
    const double key = LeadingValue(code);

    std::vector<BookRecord> records;
    for (std::size_t i = 0; i + kRecordSize <= bytes.size(); i += kRecordSize)
        records.push_back(DecodeRecord(std::string_view(bytes).substr(i, kRecordSize)));

    testsupport::MemoryBook memory(bytes); // logs its reads; one outside the book throws
    const Outcome fromMemory = lookUp([&] { WriteSectionFrom(memory, key, kBook); });
    fuzz::writeFile(kBook, bytes);
    const Outcome fromFile = lookUp([&] { WriteSection("Xolpa", code); });
    // A file cut in a record is refused as it opens; a single end-of-file
    // mark after the last record is no damage.
    const std::size_t rest = bytes.size() % kRecordSize;
    if (rest == 0 || (rest == 1 && bytes.back() == '\x1A')) {
        fuzz::require(fromMemory == fromFile, "the file and the memory give the same result");
    } else {
        fuzz::require(fromFile.error.find("il s'arrête au milieu de l'enregistrement " +
                                          std::to_string(bytes.size() / kRecordSize + 1)) != std::string::npos,
                      "a book cut in a record is refused, with the record");
        fuzz::requireCleanMessage(fromFile.error, "cut book");
    }
    fuzz::require(fuzz::readFile(kBook) == bytes, "Xolpa.dir is left as it was");

    // Split the log into the search and the copy: the copy is the final run of
    // consecutive record numbers that follows the search's last probe.
    const auto& log = memory.reads;
    std::size_t copyStart = log.size();
    if (fromMemory.error.empty() && !fromMemory.text.empty()) {
        copyStart = log.size() - 1;
        while (copyStart > 0 && log[copyStart - 1] + 1 == log[copyStart])
            --copyStart;
    }
    const std::size_t n = records.size();
    const std::size_t searchLimit = n == 0 ? 0 : std::size_t(std::floor(std::log2(double(n)))) + 1;
    fuzz::require(std::min(copyStart, log.size()) <= searchLimit + (fromMemory.error.empty() ? 0 : 1),
                  "the search reads at most floor(log2 N) + 1 records");

    if (!fromMemory.error.empty()) {
        fuzz::requireCleanMessage(fromMemory.error, "book");
        fuzz::require(fromMemory.error.find("« Xolpa.dir »") != std::string::npos, "the message names the book");
        fuzz::require(fromMemory.text.empty(), "an error shows no text");
    } else if (!fromMemory.text.empty()) {
        // The copied run: its first record is a line 1 of the key, every record
        // but a last stopping one has the key.
        std::vector<BookRecord> run;
        for (std::size_t i = copyStart; i < log.size(); ++i) {
            const BookRecord& r = records[log[i] - 1];
            if (double(r.Key) != key) {
                fuzz::require(i + 1 == log.size(), "the copy stops at the first other key");
                break;
            }
            run.push_back(r);
        }
        fuzz::require(!run.empty() && run.front().LineNo == 1, "the copy starts at line 1");
        for (std::size_t i = 1; i < run.size(); ++i)
            fuzz::require(run[i].LineNo == float(i + 1), "the copied lines are numbered 1, 2, 3 ...");
        fuzz::require(fromMemory.text.size() <= (std::size_t(1) << 20) + 2 * run.size() + 100,
                      "a section holds at most 1 Mio of text");
        fuzz::require(fromMemory.text == fuzz::readBack(fuzz::reportBytesOf(run)), "the copy shows the run of records");
    }
    if (const auto section = sectionOfWellFormed(records, key)) {
        if (section->empty()) {
            fuzz::require(fromMemory.error.find("pas de section") != std::string::npos,
                          "a section a well-formed book lacks is an error");
        } else {
            fuzz::require(fromMemory.error.empty(), "a well-formed book is read without error");
            fuzz::require(fromMemory.text == fuzz::readBack(fuzz::reportBytesOf(*section)),
                          "a well-formed book gives the whole section");
        }
    }
    return 0;
}
