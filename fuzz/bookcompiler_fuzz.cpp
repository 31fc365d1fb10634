// The book compiler on arbitrary source texts.
//
// Input: up to six sources, each a name byte (below 200: the name
// "NN-s.txt" with NN the byte modulo 100; otherwise a name of up to 16 raw
// bytes) and a content whose length is given by two bytes.
//
// Holds: a refused compilation gives no book and at most one fault per
// source, in file name order, each naming one of the sources with a line from
// 1 and a message in UTF-8 (when the name itself is UTF-8); an accepted one
// gives a book of 87-byte records, in sections of ascending key numbered
// 1, 2, 3 ..., one per source, and every section looked up in that book shows
// its source's paragraphs back: words joined by one blank, a paragraph after a
// single line end on a new line, after an empty line below an empty line. The
// order in which sources come does not matter.
#include "bookmodel.h"
#include "books.h"
#include "fuzzsupport.h"
#include "textutil.h"

#include "bookcompiler.h"
#include "modMain.h"

#include <algorithm>
#include <set>

using namespace modMain;

namespace {

// The report text a source should give: its paragraphs, as the book shows them.
std::string expectedText(const std::string& content)
{
    std::string text;
    bool first = true;
    bool afterEmpty = false;
    std::size_t start = 0;
    while (start < content.size()) {
        const std::size_t end = std::min(content.find('\n', start), content.size());
        const std::string_view line(content.data() + start, end - start);
        start = end + 1;
        if (line.empty()) {
            afterEmpty = true;
            continue;
        }
        if (!first)
            text += afterEmpty ? "\r\n\r\n" : "\r\n";
        for (std::size_t pos = 0; pos < line.size();) {
            const std::size_t wordEnd = std::min(line.find(' ', pos), line.size());
            if (wordEnd > pos) {
                text.append(line.data() + pos, wordEnd - pos);
                text += ' ';
            }
            pos = wordEnd + 1;
        }
        first = false;
        afterEmpty = false;
    }
    return text + "\r\n";
}

std::string lookUp(const std::string& book, int code)
{
    testsupport::MemoryBook source(book); // a read outside the book throws
    return ComposeText([&] { WriteSectionFrom(source, code, "Xolpa.dir"); });
}

bool sameResult(const xolpa::CompiledBook& a, const xolpa::CompiledBook& b)
{
    if (a.bytes != b.bytes || a.sections != b.sections || a.records != b.records || a.faults.size() != b.faults.size())
        return false;
    for (std::size_t i = 0; i < a.faults.size(); ++i)
        if (a.faults[i].toString() != b.faults[i].toString())
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    std::vector<xolpa::SourceText> sources;
    std::set<std::string> names;
    while (!in.empty() && sources.size() < 6) {
        const std::uint8_t nameByte = in.byte();
        std::string name = nameByte < 200 ? testsupport::twoDigits(nameByte % 100) + "-s.txt" : in.piece(16);
        names.insert(name);
        sources.push_back({std::move(name), in.longPiece()});
    }

    const xolpa::CompiledBook book = xolpa::CompileBook(sources);

    if (names.size() == sources.size()) {
        auto reversed = sources;
        std::reverse(reversed.begin(), reversed.end());
        fuzz::require(sameResult(xolpa::CompileBook(reversed), book), "the order of the sources does not matter");
    }

    if (!book.ok()) {
        fuzz::require(book.bytes.empty() && book.records == 0, "a refused compilation gives no book");
        fuzz::require(book.faults.size() <= sources.size(), "at most one fault per source");
        for (std::size_t i = 0; i < book.faults.size(); ++i) {
            const auto& fault = book.faults[i];
            fuzz::require(names.count(fault.file) == 1, "a fault names a source");
            fuzz::require(i == 0 || book.faults[i - 1].file <= fault.file, "faults in file name order");
            fuzz::require(fault.line >= 1 && fault.column >= 0, "a fault has a line from 1");
            fuzz::require(!fault.message.empty(), "a fault has a message");
            if (modMain::ValidUtf8(fault.file))
                fuzz::require(modMain::ValidUtf8(fault.message) && modMain::ValidUtf8(fault.toString()),
                              "a fault's message is UTF-8");
        }
        return 0;
    }

    fuzz::require(book.bytes.size() == book.records * kRecordSize, "the book is whole records");
    fuzz::require(std::size_t(book.sections) == sources.size(), "one section per source");
    std::set<float> keys;
    std::vector<BookRecord> records;
    for (std::size_t i = 0; i < book.records; ++i) {
        records.push_back(DecodeRecord(std::string_view(book.bytes).substr(i * kRecordSize, kRecordSize)));
        const BookRecord& r = records.back();
        const bool continues = i > 0 && records[i - 1].Key == r.Key;
        fuzz::require(i == 0 || records[i - 1].Key <= r.Key, "keys ascend");
        fuzz::require(r.LineNo == (continues ? records[i - 1].LineNo + 1 : 1.0f), "lines are numbered 1, 2, 3 ...");
        keys.insert(r.Key);
    }
    fuzz::require(keys.size() == sources.size(), "every source has its key");

    for (const auto& source : sources) {
        const int code = *xolpa::SectionCodeOfName(source.name);
        fuzz::require(lookUp(book.bytes, code) == expectedText(source.content),
                      "a section shows its source's paragraphs");
    }
    fuzz::require(!fuzz::present("texte.txt"), "no texte.txt remains");
    return 0;
}
