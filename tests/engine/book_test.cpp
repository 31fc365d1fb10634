#include "books.h"
#include "modMain.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace modMain;
using namespace testsupport;

namespace {

// The report text that WriteSection gives for code, with the book on disk.
std::string sectionText(const std::string& bookBytesOnDisk, const std::string& code)
{
    writeFile("Xolpa.dir", bookBytesOnDisk);
    return ComposeText([&] { WriteSection(" Xolpa ", code); });
}

std::string errorOf(const std::string& bytes, const std::string& code, ErrorKind kind = ErrorKind::FileDamaged)
{
    try {
        sectionText(bytes, code);
    } catch (const EngineError& error) {
        EXPECT_EQ(error.kind(), kind) << error.what();
        EXPECT_FALSE(present("texte.txt"));
        return error.what();
    }
    return {};
}

const std::vector<Line> kBook = section(0, {"Intro"}) + section(7, {"Sept"}) + section(32, {"Tecpatl", "fin"}) +
                                section(33, {"Acatl"}) + section(40, {"Aide un", "Aide deux"});

class Book : public ::testing::Test {
protected:
    WorkFolder dir;
};

} // namespace

TEST_F(Book, FindsEachSectionByTheValueOfItsCode)
{
    const struct {
        const char* code;
        const char* text;
    } cases[] = {
        {"00", "Intro \r\n"},
        {"0", "Intro \r\n"},
        {"", "Intro \r\n"},
        {"07", "Sept \r\n"},
        {"32", "Tecpatl fin \r\n"},
        {"33", "Acatl \r\n"},
        {"40", "Aide un Aide deux \r\n"},
    };
    const std::string bytes = bookBytes(kBook);
    for (const auto& c : cases)
        EXPECT_EQ(sectionText(bytes, c.code), c.text) << "code " << c.code;
    // A section the book lacks is not an empty text.
    EXPECT_EQ(errorOf(bytes, "99", ErrorKind::SectionMissing),
              "Le livre de textes « Xolpa.dir » n'a pas de section 99 : il est incomplet ou endommagé.");
    for (const char* code : {"5", "41", "-1", "7.5"})
        EXPECT_NE(errorOf(bytes, code, ErrorKind::SectionMissing), "") << "code " << code;
}

TEST_F(Book, ParagraphMarksShapeTheText)
{
    const std::string blanks(79, ' ');
    const auto lines = section(1, {"  Premier   ", "suite", " Second", blanks, "\xB5Suite", "\xB5"});
    EXPECT_EQ(sectionText(bookBytes(lines), "1"),
              "\r\n" // the first line begins with a blank
              "Premier suite \r\n"
              "Second \r\n"
              " \r\n"
              "\r\n"
              "Suite \r\n"
              "\r\n"
              " \r\n");
}

TEST_F(Book, ALandingOnAnyLineCopiesTheWholeSectionInOrder)
{
    // Land the first probe on line 5 of a 9-line section, the last in the book.
    std::vector<std::string> nine;
    for (int i = 1; i <= 9; ++i)
        nine.push_back(std::to_string(i));
    const auto lines = section(1, {"a"}) + section(2, {"b"}) + section(3, {"c"}) + section(4, {"d"}) + section(5, nine);
    MemoryBook book(bookBytes(lines));
    ASSERT_EQ(book.recordCount(), 13u);
    ComposeText([&] { WriteSectionFrom(book, 5, "test"); });
    EXPECT_EQ(ReportText, "1 2 3 4 5 6 7 8 9 \r\n");
    EXPECT_EQ(book.reads.size(), 1u + 9) << "one probe, then the nine lines";
}

TEST_F(Book, AMissingOrEmptyBookIsAnErrorAndNothingIsCreated)
{
    try {
        SectionText("00");
        ADD_FAILURE() << "a missing book gave a text";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::FileMissing);
        EXPECT_STREQ(error.what(), "Le livre de textes « Xolpa.dir » est introuvable dans le dossier de travail.");
    }
    EXPECT_FALSE(present("texte.txt"));
    EXPECT_FALSE(present("Xolpa.dir"));
    EXPECT_EQ(errorOf("", "00", ErrorKind::SectionMissing),
              "Le livre de textes « Xolpa.dir » est vide : il n'a pas de section 00.");
    EXPECT_EQ(errorOf(std::string(86, 'x'), "00"),
              "Le livre de textes « Xolpa.dir » est endommagé : il s'arrête au milieu de l'enregistrement 1 (86 "
              "octets, pas un multiple de 87).")
        << "less than one record";
}

// A book cut in the middle of a record would give a text that stops
// mid-paragraph: it is refused, whatever section is asked for. A single
// end-of-file mark after the last record, as old tools wrote, is no damage.
TEST_F(Book, ABookCutInARecordIsRefusedButForAnEndOfFileMark)
{
    const std::string bytes = bookBytes(kBook); // 7 records
    const std::string cut = "Le livre de textes « Xolpa.dir » est endommagé : il s'arrête au milieu de "
                            "l'enregistrement ";
    const struct {
        std::string bytes;
        const char* message; // empty: the help is read
    } cases[] = {
        {bytes.substr(0, bytes.size() - 1), "7 (608 octets, pas un multiple de 87)."},
        {bytes.substr(0, bytes.size() - 86), "7 (523 octets, pas un multiple de 87)."},
        {bytes + "x", "8 (610 octets, pas un multiple de 87)."},
        {bytes + "\x1A\x1A", "8 (611 octets, pas un multiple de 87)."},
        {bytes + "\x1A", ""},
    };
    for (const auto& c : cases) {
        if (*c.message)
            EXPECT_EQ(errorOf(c.bytes, "00"), cut + c.message);
        else
            EXPECT_EQ(sectionText(c.bytes, "40"), "Aide un Aide deux \r\n");
    }
}

TEST_F(Book, DamagedBooksGiveAClearErrorAndLeaveNoReport)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        std::vector<Line> lines;
        const char* code;
        const char* message;
    } cases[] = {
        {{{0, 1, "a"}, {nan, 1, "b"}, {40, 1, "c"}},
         "40",
         "Le livre de textes « Xolpa.dir » est endommagé : clé invalide à l'enregistrement 2."},
        {{{7, 0, "a"}},
         "7",
         "Le livre de textes « Xolpa.dir » est endommagé : numéro de ligne invalide à l'enregistrement 1."},
        {{{7, -5, "a"}},
         "7",
         "Le livre de textes « Xolpa.dir » est endommagé : numéro de ligne invalide à l'enregistrement 1."},
        {{{7, 1e9f, "a"}},
         "7",
         "Le livre de textes « Xolpa.dir » est endommagé : numéro de ligne invalide à l'enregistrement 1."},
        {{{7, 1.5f, "a"}},
         "7",
         "Le livre de textes « Xolpa.dir » est endommagé : numéro de ligne invalide à l'enregistrement 1."},
        {{{7, nan, "a"}},
         "7",
         "Le livre de textes « Xolpa.dir » est endommagé : numéro de ligne invalide à l'enregistrement 1."},
        {{{5, 1, "a"}, {7, 2, "b"}},
         "7",
         "Le livre de textes « Xolpa.dir » est endommagé : la section ne commence pas à la ligne 1 à l'enregistrement "
         "1."},
        // Inside a section a key that is not a number is damage, not the section's end.
        {section(7, {"a", "b", "c"}) + std::vector<Line>{{nan, 4, "d"}} + section(9, {"e"}), "7",
         "Le livre de textes « Xolpa.dir » est endommagé : clé invalide à l'enregistrement 4."},
        // Lines out of their order would give scrambled sentences.
        {{{5, 1, "x"}, {7, 1, "a"}, {7, 3, "c"}, {7, 2, "b"}},
         "7",
         "Le livre de textes « Xolpa.dir » est endommagé : ligne numérotée 3 au lieu de 2 à l'enregistrement 3."},
        {{{5, 1, "x"}, {7, 1, "a"}, {7, 2, "b"}, {7, 2, "c"}},
         "7",
         "Le livre de textes « Xolpa.dir » est endommagé : ligne numérotée 2 au lieu de 3 à l'enregistrement 4."},
        {{{7, 1, "a"}, {7, 2.5f, "b"}},
         "7",
         "Le livre de textes « Xolpa.dir » est endommagé : ligne numérotée 2.5 au lieu de 2 à l'enregistrement 2."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(bookBytes(c.lines), c.code), c.message);
}

// A read that fails part-way through a lookup, in the search or in the copy,
// reaches the caller as the source gave it, and leaves no report behind.
TEST_F(Book, AReadErrorAnywhereInTheLookupPassesOnAndLeavesNothing)
{
    const std::string bytes = bookBytes(kBook);
    MemoryBook whole(bytes);
    ASSERT_EQ(ComposeText([&] { WriteSectionFrom(whole, 32, "Xolpa.dir"); }), "Tecpatl fin \r\n");
    const std::size_t needed = whole.reads.size(); // the probes, the section's lines and the next key
    ASSERT_GE(needed, 4u);
    for (std::size_t good = 0; good < needed; ++good) {
        FailingBook book(bytes, good);
        try {
            ComposeText([&] { WriteSectionFrom(book, 32, "Xolpa.dir"); });
            ADD_FAILURE() << "a text after " << good << " good reads";
        } catch (const EngineError& error) {
            EXPECT_EQ(error.kind(), ErrorKind::FileUnreadable) << good;
            EXPECT_STREQ(error.what(), FailingBook::kReadError) << good;
        }
        EXPECT_EQ(book.reads.size(), good + 1) << "nothing is read after the failure";
        EXPECT_EQ(ReportText, "") << good;
        EXPECT_FALSE(present("texte.txt")) << good;
    }
    FailingBook enough(bytes, needed);
    EXPECT_EQ(ComposeText([&] { WriteSectionFrom(enough, 32, "Xolpa.dir"); }), "Tecpatl fin \r\n");
}

TEST_F(Book, HugeKeysAndKeysOutOfOrderEndTheSearch)
{
    const float inf = std::numeric_limits<float>::infinity();
    const auto lines = section(40, {"quarante"}) + section(3e38f, {"huge"}) + section(-inf, {"low"}) +
                       section(7, {"sept"}) + section(inf, {"inf"});
    MemoryBook book(bookBytes(lines));
    for (double key : {0.0, 7.0, 40.0, 1e300, -1e300}) {
        book.reads.clear();
        try {
            ComposeText([&] { WriteSectionFrom(book, key, "test"); });
        } catch (const EngineError& error) {
            EXPECT_EQ(error.kind(), ErrorKind::SectionMissing) << key;
        }
        EXPECT_LE(book.reads.size(), 5u);
    }
}

TEST(BookLookup, ReadsAboutLog2RecordsBeforeTheCopy)
{
    // 100,000 records: 10,000 sections of 10 lines. floor(log2 N) + 2 = 18.
    constexpr int kSections = 10000;
    constexpr int kLines = 10;
    std::string bytes;
    bytes.reserve(std::size_t(kSections) * kLines * kRecordSize);
    for (int s = 0; s < kSections; ++s)
        for (int l = 1; l <= kLines; ++l)
            bytes += EncodeRecord(float(s), float(l), "x");
    MemoryBook book(std::move(bytes));
    const int limit = int(std::floor(std::log2(double(book.recordCount())))) + 2;

    WorkFolder dir;
    for (int key : {0, 1, 4999, 5000, 9998, 9999, 1234, 7777}) {
        book.reads.clear();
        ComposeText([&] { WriteSectionFrom(book, key, "test"); });
        const int lastSection = key == kSections - 1 ? 0 : 1; // the copy reads the next section's first line
        EXPECT_LE(int(book.reads.size()) - kLines - lastSection, limit) << "key " << key;
        EXPECT_EQ(ReportText, "x x x x x x x x x x \r\n");
    }
}

// A section of more text than any real one (a book made by mistake, or on
// purpose) is refused when it passes 1 Mio, and none of it is written.
TEST_F(Book, ASectionOfMoreThanOneMebibyteIsRefused)
{
    // Each line gives 79 characters and a blank: 13,107 lines fit in 1 Mio.
    const auto bookOf = [](int lines) {
        std::string bytes;
        for (int l = 1; l <= lines; ++l)
            bytes += EncodeRecord(7, float(l), std::string(79, 'x'));
        return bytes + EncodeRecord(8, 1, "fin");
    };
    MemoryBook fits(bookOf(13107));
    EXPECT_EQ(ComposeText([&] { WriteSectionFrom(fits, 7, "Xolpa.dir"); }).size(), 13107u * 80 + 2);
    MemoryBook tooLong(bookOf(13108));
    try {
        ComposeText([&] { WriteSectionFrom(tooLong, 7, "Xolpa.dir"); });
        ADD_FAILURE() << "a section of more than 1 Mio was written";
    } catch (const EngineError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::FileDamaged);
        EXPECT_STREQ(error.what(), "Le livre de textes « Xolpa.dir » est endommagé : la section 07 dépasse 1 Mio de "
                                   "texte à l'enregistrement 13108.");
    }
    EXPECT_FALSE(present("texte.txt"));
    EXPECT_EQ(ReportText, "");
}
