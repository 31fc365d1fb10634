// Benchmarks of the reading engine, each beside the floor it is held to.
//
// - Reading: a whole ReadHoroscope on the shipped data (tabas.dat and
//   Xolpa.dir of the stage folder, XOLPA_DATA_DIR to choose another), through
//   texte.txt; Floor: the same report's bytes taken round the file system
//   alone (create, write, close, read back, delete), with plain system calls.
// - WriteSection: the lookup and copy of one section in a generated book of
//   1,000,000 records (100,000 sections of 10 lines); DirectSection: the same
//   section's records read at their known offset with one read, reflowed the
//   same way and written to the report file the same way, in one write.
//   The counter reads_before_copy is the most records any lookup read before
//   its copy, through WriteSectionFrom and a counting source; limit is
//   floor(log2 N) + 2.
//
// Both pairs run in a scratch folder of their own, removed at the end.
#include "modMain.h"
#include "textutil.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace modMain;

namespace {

// A scratch folder entered for one benchmark and removed after it.
class Scratch {
public:
    Scratch()
    {
        std::string pattern = (fs::temp_directory_path() / "xolpa-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp");
        m_path = pattern;
        m_previous = fs::current_path();
        fs::current_path(m_path);
    }
    ~Scratch()
    {
        fs::current_path(m_previous);
        fs::remove_all(m_path);
    }

private:
    fs::path m_path;
    fs::path m_previous;
};

fs::path dataDir()
{
    const char* dir = std::getenv("XOLPA_DATA_DIR");
    return dir ? dir : XOLPA_STAGE_DIR;
}

// Dates that reach different rows, periods and year texts.
const struct {
    int day, month;
    const char* year;
} kDates[] = {
    {5, 3, "1975"},  {25, 12, "1890"}, {1, 1, "2000"},  {14, 7, "1989"},
    {9, 11, "1955"}, {31, 8, "2024"},  {10, 1, "1931"}, {29, 2, "1964"},
};

void writeAll(int fd, const std::string& bytes)
{
    if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("write");
}

void BM_Reading(benchmark::State& state)
{
    Scratch scratch;
    fs::copy_file(dataDir() / "tabas.dat", "tabas.dat");
    fs::copy_file(dataDir() / "Xolpa.dir", "Xolpa.dir");
    Main(nullptr);
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& d = kDates[i++ % std::size(kDates)];
        benchmark::DoNotOptimize(ReadHoroscope(d.day, d.month, d.year));
    }
}

void BM_Floor(benchmark::State& state)
{
    // The report file's bytes of each date, from the engine's own reading:
    // the file holds the report in Windows-1252, without the line end that
    // reading it back adds to its last line.
    std::vector<std::string> reports;
    {
        Scratch scratch;
        fs::copy_file(dataDir() / "tabas.dat", "tabas.dat");
        fs::copy_file(dataDir() / "Xolpa.dir", "Xolpa.dir");
        Main(nullptr);
        for (const auto& d : kDates) {
            std::string bytes = *Utf8ToCp1252(ReadHoroscope(d.day, d.month, d.year).report);
            if (bytes.ends_with("\r\n"))
                bytes.resize(bytes.size() - 2);
            reports.push_back(std::move(bytes));
        }
    }
    Scratch scratch;
    std::vector<char> buffer(1 << 16);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& bytes = reports[i++ % reports.size()];
        const int out = open("texte.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        writeAll(out, bytes);
        close(out);
        const int in = open("texte.txt", O_RDONLY);
        std::string back;
        for (ssize_t n; (n = read(in, buffer.data(), buffer.size())) > 0;)
            back.append(buffer.data(), static_cast<std::size_t>(n));
        close(in);
        unlink("texte.txt");
        benchmark::DoNotOptimize(back);
    }
}

constexpr int kSections = 100000;
constexpr int kLines = 10;
constexpr std::uint64_t kBigRecords = std::uint64_t(kSections) * kLines;

// The generated book, made once for the run in a folder of its own: section s
// has key s and 10 lines of about 70 characters. Returns its path without ".dir".
const std::string& bigBook()
{
    static const struct Book {
        fs::path dir;
        std::string base;
        Book()
        {
            std::string pattern = (fs::temp_directory_path() / "xolpa-bench-book-XXXXXX").string();
            if (!mkdtemp(pattern.data()))
                throw std::runtime_error("mkdtemp");
            dir = pattern;
            base = (dir / "Grand").string();
            std::string bytes;
            bytes.reserve(kBigRecords * kRecordSize);
            for (int s = 0; s < kSections; ++s)
                for (int l = 1; l <= kLines; ++l)
                    bytes += EncodeRecord(float(s), float(l),
                                          (l == 1 ? "" : " ") + std::string("Ligne ") + std::to_string(l) +
                                              " de la section " + std::to_string(s) +
                                              ", du texte pour remplir la ligne du livre.");
            const int fd = open((base + ".dir").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            writeAll(fd, bytes);
            close(fd);
        }
        ~Book() { fs::remove_all(dir); }
    } book;
    return book.base;
}

// Spread keys, the same sequence for the lookup and its floor.
int keyOf(std::size_t i) { return int((i * 7919 + 13) % kSections); }

// Reopens the report file now and then, so that it stays small.
void keepReportSmall(benchmark::State& state, std::size_t i)
{
    if (i % 1024 != 0)
        return;
    state.PauseTiming();
    AbandonReport("texte.txt");
    OpenReport("texte.txt");
    state.ResumeTiming();
}

class CountingFileSource final : public BookSource {
public:
    explicit CountingFileSource(const char* path) : m_fd(open(path, O_RDONLY))
    {
        m_count = static_cast<std::uint64_t>(lseek(m_fd, 0, SEEK_END)) / kRecordSize;
    }
    ~CountingFileSource() override { close(m_fd); }
    std::uint64_t recordCount() const override { return m_count; }
    BookRecord read(std::uint64_t recordNo) override
    {
        log.push_back(recordNo);
        char bytes[kRecordSize];
        if (pread(m_fd, bytes, kRecordSize, off_t((recordNo - 1) * kRecordSize)) != off_t(kRecordSize))
            throw std::runtime_error("pread");
        return DecodeRecord(std::string_view(bytes, kRecordSize));
    }
    std::vector<std::uint64_t> log;

private:
    int m_fd;
    std::uint64_t m_count = 0;
};

// Records a lookup read before its copy: the copy is the final run of
// consecutive record numbers.
std::size_t readsBeforeCopy(const std::vector<std::uint64_t>& log)
{
    std::size_t start = log.size() - 1;
    while (start > 0 && log[start - 1] + 1 == log[start])
        --start;
    return start + 1; // the copy's first record is found by one read too
}

void BM_WriteSection(benchmark::State& state)
{
    const std::string& book = bigBook();
    Scratch scratch;
    OpenReport("texte.txt");
    std::size_t most = 0;
    for (std::size_t i = 0; i < 256; ++i) {
        CountingFileSource source((book + ".dir").c_str());
        WriteSectionFrom(source, keyOf(i), book);
        most = std::max(most, readsBeforeCopy(source.log));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        keepReportSmall(state, i);
        WriteSection(book, std::to_string(keyOf(i++)));
    }
    LoadReport("texte.txt");
    state.counters["reads_before_copy"] = double(most);
    state.counters["limit"] = std::floor(std::log2(double(kBigRecords))) + 2;
}

void BM_DirectSection(benchmark::State& state)
{
    const std::string path = bigBook() + ".dir";
    Scratch scratch;
    OpenReport("texte.txt");
    char bytes[kLines * kRecordSize];
    std::size_t i = 0;
    for (auto _ : state) {
        keepReportSmall(state, i);
        const int key = keyOf(i++);
        const int fd = open(path.c_str(), O_RDONLY);
        if (pread(fd, bytes, sizeof bytes, off_t(key) * kLines * kRecordSize) != off_t(sizeof bytes))
            throw std::runtime_error("pread");
        close(fd);
        std::string text;
        for (int l = 0; l < kLines; ++l) {
            const BookRecord record = DecodeRecord(std::string_view(bytes + l * kRecordSize, kRecordSize));
            if (record.Text.front() == ' ')
                text += "\r\n";
            text += TrimBlanks(record.Text);
            text += ' ';
        }
        ReportWrite(Cp1252ToUtf8(text));
    }
    LoadReport("texte.txt");
}

} // namespace

BENCHMARK(BM_Reading)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Floor)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteSection)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectSection)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
