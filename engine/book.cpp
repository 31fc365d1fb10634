#include "modMain.h"
#include "platform.h"
#include "textutil.h"

#include <cmath>

namespace modMain {

namespace {

// A section whose text passes this size, far beyond any real text, is damage:
// the copy stops there, holding no more, and writes none of it.
constexpr std::size_t kMaxSectionBytes = 1 << 20;

// The end-of-file mark that old tools wrote after the last record.
constexpr char kEndOfFileMark = '\x1A';

[[noreturn]] void damaged(const std::string& label, std::uint64_t recordNo, const std::string& what)
{
    throw EngineError(ErrorKind::FileDamaged, "Le livre de textes " + InQuotes(label) + " est endommagé : " + what +
                                                  " à l'enregistrement " + std::to_string(recordNo) + ".");
}

// The book on disk, for the time of one lookup. A book of the usual size is
// read whole, in one call; a larger one a record at a time at each probe of
// the search, and in blocks once the reads go forward, as the copy does.
// (Reading costs fewer system calls than mapping the file: unmapping a file
// whose pages were touched costs far more than the reads it saves.) A book
// whose length is not a whole number of records, but for a single
// end-of-file mark after the last one, was cut: it is refused as it opens.
class FileBookSource final : public BookSource {
public:
    explicit FileBookSource(platform::InputFile file) : m_file(std::move(file)), m_count(m_file.size / kRecordSize)
    {
        if (const auto rest = m_file.size % kRecordSize; rest != 0) {
            char last = 0;
            if (rest != 1 || platform::ReadAt(m_file, &last, 1, m_file.size - 1) != 1 || last != kEndOfFileMark)
                throw EngineError(ErrorKind::FileDamaged,
                                  "L" + m_file.subject.substr(1) +
                                      " est endommagé : il s'arrête au milieu de "
                                      "l'enregistrement " +
                                      std::to_string(m_count + 1) + " (" + std::to_string(m_file.size) +
                                      " octets, pas un multiple de " + std::to_string(kRecordSize) + ").");
        }
        if (m_file.size <= kWholeBookBytes)
            fill(1, m_count);
    }

    std::uint64_t recordCount() const override { return m_count; }

    BookRecord read(std::uint64_t recordNo) override
    {
        if (recordNo < m_first || recordNo >= m_first + m_held)
            fill(recordNo, recordNo == m_last + 1 ? kBlockRecords : 1);
        m_last = recordNo;
        if (recordNo < m_first || recordNo >= m_first + m_held)
            throw EngineError(ErrorKind::FileUnreadable, "Impossible de lire l'enregistrement " +
                                                             std::to_string(recordNo) + " de " + m_file.subject + ".");
        return DecodeRecord(std::string_view(m_bytes.data() + (recordNo - m_first) * kRecordSize, kRecordSize));
    }

private:
    static constexpr std::uint64_t kWholeBookBytes = 1 << 20;
    static constexpr std::uint64_t kBlockRecords = 64;

    // Holds the records from first on, as many as the file gives of count.
    void fill(std::uint64_t first, std::uint64_t count)
    {
        m_bytes.resize(static_cast<std::size_t>(count * kRecordSize));
        m_first = first;
        m_held = platform::ReadAt(m_file, m_bytes.data(), m_bytes.size(), (first - 1) * kRecordSize) / kRecordSize;
    }

    platform::InputFile m_file;
    std::uint64_t m_count;
    std::string m_bytes;
    std::uint64_t m_first = 0;
    std::uint64_t m_held = 0;
    std::uint64_t m_last = 0;
};

// A key as the section codes write it: two digits for whole keys below 100.
std::string keyText(double key)
{
    if (key >= 0 && key < 100 && key == std::floor(key))
        return (key < 10 ? "0" : "") + std::to_string(static_cast<int>(key));
    std::string text = std::to_string(key);
    while (text.ends_with('0'))
        text.pop_back();
    if (text.ends_with('.'))
        text.pop_back();
    return text;
}

// A line number as a person writes it.
std::string numberText(double value)
{
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return std::to_string(static_cast<long long>(value));
    std::string text = std::to_string(value);
    while (text.ends_with('0'))
        text.pop_back();
    return text;
}

// One book line, reflowed onto the section's text (Windows-1252 bytes).
void copyLine(std::string& out, std::string_view line)
{
    if (!line.empty() && line.front() == ' ') {
        out += "\r\n";
    } else if (!line.empty() && line.front() == kParagraphAfterBlankLine) {
        out += "\r\n\r\n";
        line.remove_prefix(1);
    }
    out += TrimBlanks(line);
    out += ' ';
}

} // namespace

namespace {

// The first record of the section of key, or 0 when the book has none.
std::int64_t findSection(BookSource& source, double key, const std::string& bookLabel)
{
    // Binary search on Key. Every record read narrows [low, high], so the
    // search ends after at most floor(log2 N) + 1 reads, whatever the bytes.
    std::int64_t low = 1;
    std::int64_t high = static_cast<std::int64_t>(source.recordCount());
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
            return mid - static_cast<std::int64_t>(lineNo) + 1;
        }
    }
    return 0;
}

} // namespace

void WriteSectionFrom(BookSource& source, double key, const std::string& bookLabel)
{
    const std::int64_t first = findSection(source, key, bookLabel);
    // Every text the program shows is a whole section: a missing one is not
    // an empty text.
    if (first == 0)
        throw EngineError(ErrorKind::SectionMissing, source.recordCount() == 0
                                                         ? "Le livre de textes " + InQuotes(bookLabel) +
                                                               " est vide : il n'a pas de section " + keyText(key) + "."
                                                         : "Le livre de textes " + InQuotes(bookLabel) +
                                                               " n'a pas de section " + keyText(key) +
                                                               " : il est incomplet ou endommagé.");

    // The record LineNo led to must be line 1 of the same section.
    BookRecord record = source.read(static_cast<std::uint64_t>(first));
    if (record.Key != key || record.LineNo != 1)
        damaged(bookLabel, static_cast<std::uint64_t>(first), "la section ne commence pas à la ligne 1");
    const auto count = source.recordCount();
    std::string text;
    for (auto recordNo = static_cast<std::uint64_t>(first), lineNo = std::uint64_t(1);;) {
        copyLine(text, record.Text);
        if (text.size() > kMaxSectionBytes)
            damaged(bookLabel, recordNo,
                    "la section " + keyText(key) + " dépasse " + std::to_string(kMaxSectionBytes >> 20) +
                        " Mio de texte");
        if (++recordNo > count)
            break;
        record = source.read(recordNo);
        // A key that is not a number ends nothing: the section is cut there.
        if (std::isnan(record.Key))
            damaged(bookLabel, recordNo, "clé invalide");
        if (record.Key != key)
            break;
        // Lines out of their order would give scrambled sentences.
        if (double(record.LineNo) != double(++lineNo))
            damaged(bookLabel, recordNo,
                    "ligne numérotée " + numberText(record.LineNo) + " au lieu de " + std::to_string(lineNo));
    }
    ReportWrite(Cp1252ToUtf8(text));
}

TextBook::TextBook(const std::string& bookName) : m_path(std::string(TrimBlanks(bookName)) + ".dir")
{
    m_source = std::make_unique<FileBookSource>(platform::OpenInput(m_path, "le livre de textes " + InQuotes(m_path)));
}

TextBook::~TextBook() = default;

bool TextBook::hasSection(std::string_view code) { return findSection(*m_source, LeadingValue(code), m_path) != 0; }

void TextBook::writeSection(std::string_view code) { WriteSectionFrom(*m_source, LeadingValue(code), m_path); }

void WriteSection(const std::string& bookName, std::string_view code) { TextBook(bookName).writeSection(code); }

std::string SectionText(std::string_view code)
{
    return ComposeText([&] { WriteSection(BookName, code); });
}

} // namespace modMain
