#include "modMain.h"
#include "textutil.h"

#include <cmath>
#include <filesystem>

namespace modMain {

namespace {

class FileBookSource final : public BookSource {
public:
    FileBookSource(std::ifstream& in, std::uint64_t length, std::string label)
        : m_in(in), m_count(length / kRecordSize), m_label(std::move(label))
    {
    }

    std::uint64_t recordCount() const override { return m_count; }

    BookRecord read(std::uint64_t recordNo) override
    {
        char bytes[kRecordSize];
        // Sequential reads (the copy) need no seek.
        if (recordNo != m_next)
            m_in.seekg(static_cast<std::streamoff>((recordNo - 1) * kRecordSize));
        m_in.read(bytes, kRecordSize);
        if (!m_in)
            throw EngineError("Impossible de lire l'enregistrement " + std::to_string(recordNo) +
                              " du livre de textes " + InQuotes(m_label) + ".");
        m_next = recordNo + 1;
        return DecodeRecord(std::string_view(bytes, kRecordSize));
    }

private:
    std::ifstream& m_in;
    std::uint64_t m_count;
    std::uint64_t m_next = 1;
    std::string m_label;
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
    if (!std::filesystem::is_regular_file(status))
        throw EngineError("Le livre de textes " + InQuotes(path) + " n'est pas un fichier ordinaire.");
    std::ifstream in(path, std::ios::binary);
    const auto length = std::filesystem::file_size(path, ec);
    if (!in || ec)
        throw EngineError("Impossible d'ouvrir le livre de textes " + InQuotes(path) + ".");
    FileBookSource source(in, length, path);
    WriteSectionFrom(source, LeadingValue(code), path);
}

} // namespace modMain
