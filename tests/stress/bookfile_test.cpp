// The book read from its file agrees with the same bytes read from memory, on
// a book of many blocks whose sections straddle the blocks the file is read
// in, and whose first and last sections sit at the file's two ends.
#include "books.h"
#include "modMain.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

using namespace modMain;
using namespace testsupport;

namespace {

// The text written, or the message of the error.
std::string throughReport(const std::function<void()>& write)
{
    try {
        return ComposeText(write);
    } catch (const EngineError& error) {
        return error.what();
    }
}

} // namespace

TEST(BookFile, EverySectionReadsAsFromMemory)
{
    WorkFolder dir;
    // Section k has 1 + (k * 37) % 150 lines: from one line to more than two blocks.
    std::vector<Line> lines;
    for (int key = 0; key < 120; ++key) {
        std::vector<std::string> texts;
        for (int l = 0; l < 1 + (key * 37) % 150; ++l)
            texts.push_back((l % 7 == 3 ? " " : "") + std::to_string(key) + "." + std::to_string(l));
        lines = lines + section(float(key), texts);
    }
    const std::string bytes = bookBytes(lines);
    writeFile("Xolpa.dir", bytes);
    MemoryBook memory(bytes);
    for (int key = -1; key <= 120; ++key) {
        const std::string fromMemory = throughReport([&] { WriteSectionFrom(memory, key, "Xolpa.dir"); });
        EXPECT_EQ(throughReport([&] { WriteSection("Xolpa", std::to_string(key)); }), fromMemory) << "key " << key;
        EXPECT_EQ(fromMemory.starts_with("Le livre de textes « Xolpa.dir » n'a pas de section"), key < 0 || key >= 120)
            << "key " << key;
    }
}
