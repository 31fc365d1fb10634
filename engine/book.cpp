#include "modMain.h"
#include "textutil.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace modMain {

namespace {

// The book on disk, through an unbuffered stream (a buffered one refills 8 KiB
// after every seek). Each read is a system call or two, the dearest part of a
// lookup, so the source reads what the lookup asks for next: a far probe of
// the search reads its one record; a probe near the one before (the search
// has narrowed) reads the block around it, where the last probes fall; the
// copy, reading on from the record before, reads the block that follows.
class FileBookSource final : public BookSource {
public:
    FileBookSource(const std::string& path, std::uint64_t length)
        : m_count(length / kRecordSize), m_label(path)
    {
        m_in.rdbuf()->pubsetbuf(nullptr, 0);
        m_in.open(path, std::ios::binary);
    }

    bool isOpen() const { return m_in.is_open(); }

    std::uint64_t recordCount() const override { return m_count; }

    BookRecord read(std::uint64_t recordNo) override
    {
        if (recordNo < m_first || recordNo >= m_first + m_held) {
            std::uint64_t first = recordNo;
            std::uint64_t records = 1;
            if (m_last != 0 && recordNo == m_last + 1) {
                records = kBlockRecords;
            } else if (m_last != 0 && (recordNo > m_last ? recordNo - m_last : m_last - recordNo) <
                                          kBlockRecords / 2) {
                first = recordNo > kBlockRecords / 2 ? recordNo - kBlockRecords / 2 : 1;
                records = kBlockRecords;
            }
            fill(first, std::min(records, m_count - first + 1));
        }
        m_last = recordNo;
        const auto at = static_cast<std::size_t>(recordNo - m_first) * kRecordSize;
        return DecodeRecord(std::string_view(m_bytes).substr(at, kRecordSize));
    }

private:
    static constexpr std::uint64_t kBlockRecords = 64;

    void fill(std::uint64_t first, std::uint64_t records)
    {
        m_held = 0;
        m_bytes.resize(static_cast<std::size_t>(records * kRecordSize));
        m_in.seekg(static_cast<std::streamoff>((first - 1) * kRecordSize));
        m_in.read(m_bytes.data(), static_cast<std::streamsize>(m_bytes.size()));
        if (!m_in)
            throw EngineError("Impossible de lire l'enregistrement " + std::to_string(first) +
                              " du livre de textes " + InQuotes(m_label) + ".");
        m_first = first;
        m_held = records;
    }

    std::ifstream m_in;
    std::uint64_t m_count;
    std::string m_label;
    std::string m_bytes;         // the records held, from m_first on
    std::uint64_t m_first = 1;
    std::uint64_t m_held = 0;
    std::uint64_t m_last = 0; // the record read last, 0 before the first read
};

[[noreturn]] void damaged(const std::string& label, std::uint64_t recordNo, const char* what)
{
    throw EngineError("Le livre de textes " + InQuotes(label) + " est endommagé : " + what +
                      " à l'enregistrement " + std::to_string(recordNo) + ".");
}

void copyLine(const std::string& text)
{
    std::string_view line(text);
    if (!line.empty() && line.front() == ' ') {
        ReportLineEnd();
    } else if (!line.empty() && line.front() == kParagraphAfterBlankLine) {
        ReportLineEnd();
        ReportLineEnd();
        line.remove_prefix(1);
    }
    const auto bytes = TrimBlanks(line);
    std::string out = Cp1252ToUtf8(bytes);
    out += ' ';
    ReportWrite(out);
}

} // namespace

void WriteSectionFrom(BookSource& source, double key, const std::string& bookLabel)
{
    // Binary search on Key. Every record read narrows [low, high], so the
    // search ends after at most floor(log2 N) + 1 reads, whatever the bytes.
    std::int64_t low = 1;
    std::int64_t high = static_cast<std::int64_t>(source.recordCount());
    std::int64_t first = 0;
    while (low <= high) {
        const std::int64_t mid = low + (high - low) / 2;
        const BookRecord record = source.read(static_cast<std::uint64_t>(mid));
        if (std::isnan(record.Key))
            damaged(bookLabel, static_cast<std::uint64_t>(mid), "clé invalide");
        if (record.Key < key) {
            low = mid + 1;
        } else if (record.Key > key) {
            high = mid - 1;
        } else {
            // The search may land on any line: LineNo says how far back line 1 is.
            const double lineNo = record.LineNo;
            if (!(lineNo >= 1) || lineNo != std::floor(lineNo) || lineNo > double(mid))
                damaged(bookLabel, static_cast<std::uint64_t>(mid), "numéro de ligne invalide");
            first = mid - static_cast<std::int64_t>(lineNo) + 1;
            break;
        }
    }
    if (first == 0)
        return;

    // The record LineNo led to must be line 1 of the same section.
    BookRecord record = source.read(static_cast<std::uint64_t>(first));
    if (record.Key != key || record.LineNo != 1)
        damaged(bookLabel, static_cast<std::uint64_t>(first), "la section ne commence pas à la ligne 1");
    const auto count = source.recordCount();
    for (auto recordNo = static_cast<std::uint64_t>(first);;) {
        copyLine(record.Text);
        if (++recordNo > count)
            break;
        record = source.read(recordNo);
        if (record.Key != key)
            break;
    }
}

void WriteSection(const std::string& bookName, std::string_view code)
{
    const std::string path = std::string(TrimBlanks(bookName)) + ".dir";
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status))
        return; // no book: nothing to write
    // Checked before opening: a pipe named like the book would block the open.
    if (!std::filesystem::is_regular_file(status))
        throw EngineError("Le livre de textes " + InQuotes(path) + " n'est pas un fichier ordinaire.");
    const auto length = std::filesystem::file_size(path, ec);
    FileBookSource source(path, ec ? 0 : length);
    if (ec || !source.isOpen())
        throw EngineError("Impossible d'ouvrir le livre de textes " + InQuotes(path) + ".");
    WriteSectionFrom(source, LeadingValue(code), path);
}

} // namespace modMain
