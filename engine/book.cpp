#include "modMain.h"
#include "textutil.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modMain {

namespace {

// The book on disk, read with positioned reads. Every read is a system call,
// the dearest part of a lookup, so the source reads what the lookup will ask
// for next: a far probe of the search reads its one record; a probe near the
// last one (the search has narrowed to a few records) reads the block around
// it, where the remaining probes fall; the copy, reading on from the last
// record, reads the block that follows. The last few blocks are kept.
class FileBookSource final : public BookSource {
public:
    FileBookSource(int fd, std::uint64_t length, std::string label)
        : m_fd(fd), m_count(length / kRecordSize), m_label(std::move(label))
    {
    }

    std::uint64_t recordCount() const override { return m_count; }

    BookRecord read(std::uint64_t recordNo) override
    {
        const Block* held = nullptr;
        for (const Block& b : m_blocks)
            if (b.records > 0 && recordNo >= b.first && recordNo < b.first + b.records)
                held = &b;
        if (!held) {
            std::uint64_t first = recordNo;
            std::uint64_t records = 1;
            const std::uint64_t jump = recordNo > m_last ? recordNo - m_last : m_last - recordNo;
            if (m_last != 0 && jump == 1 && recordNo > m_last) {
                records = kBlockRecords;
            } else if (m_last != 0 && jump < kBlockRecords / 2) {
                first = recordNo > kBlockRecords / 2 ? recordNo - kBlockRecords / 2 : 1;
                records = kBlockRecords;
            }
            records = std::min(records, m_count - first + 1);
            held = &fill(first, records);
        }
        m_last = recordNo;
        const auto at = static_cast<std::size_t>(recordNo - held->first) * kRecordSize;
        return DecodeRecord(std::string_view(held->bytes.data() + at, kRecordSize));
    }

private:
    static constexpr std::uint64_t kBlockRecords = 64;

    struct Block {
        std::uint64_t first = 0; // record number of the first record held
        std::uint64_t records = 0;
        std::string bytes;
    };

    const Block& fill(std::uint64_t first, std::uint64_t records)
    {
        Block& block = m_blocks[m_nextSlot];
        m_nextSlot = (m_nextSlot + 1) % m_blocks.size();
        block.records = 0;
        const auto size = static_cast<std::size_t>(records * kRecordSize);
        block.bytes.resize(size);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = pread(m_fd, block.bytes.data() + done, size - done,
                                    static_cast<off_t>((first - 1) * kRecordSize + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw EngineError("Impossible de lire l'enregistrement " + std::to_string(first) +
                                  " du livre de textes " + InQuotes(m_label) + ".");
            done += static_cast<std::size_t>(n);
        }
        block.first = first;
        block.records = records;
        return block;
    }

    int m_fd;
    std::uint64_t m_count;
    std::string m_label;
    std::array<Block, 4> m_blocks;
    std::size_t m_nextSlot = 0;
    std::uint64_t m_last = 0; // the record read last, 0 before the first read
};

// Closes a file descriptor when it goes out of scope.
class FileCloser {
public:
    explicit FileCloser(int fd) : m_fd(fd) {}
    ~FileCloser() { close(m_fd); }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    int m_fd;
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
    // Opened without waiting (a pipe named like the book must not block us),
    // then checked on the open file itself.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return; // no book: nothing to write
        throw EngineError("Impossible d'ouvrir le livre de textes " + InQuotes(path) + ".");
    }
    FileCloser closer(fd);
    struct stat status {};
    if (fstat(fd, &status) != 0)
        throw EngineError("Impossible d'ouvrir le livre de textes " + InQuotes(path) + ".");
    if (!S_ISREG(status.st_mode))
        throw EngineError("Le livre de textes " + InQuotes(path) + " n'est pas un fichier ordinaire.");
    FileBookSource source(fd, static_cast<std::uint64_t>(status.st_size), path);
    WriteSectionFrom(source, LeadingValue(code), path);
}

} // namespace modMain
