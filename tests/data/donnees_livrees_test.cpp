// The shipped data (the staged tabas.dat, Xolpa.dir and pictures) through the
// real reading: every year the program accepts, every date the entry form can
// produce, dates worked out by hand from the calendar, the xolpa-lecture tool,
// and the texts themselves.
#include "books.h"
#include "modMain.h"
#include "process.h"
#include "stageddata.h"
#include "tempfolder.h"
#include "textutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <set>

using namespace testsupport;

namespace {

constexpr const char* kYearLine = "L'année de votre naissance est une année";

// The quality sentence of a year number, as the reading words it (the
// engine's tests check the sentences word for word).
std::string qualitySentence(int yearNumber)
{
    return std::string(modMain::QualitySentence(modMain::QualityCode(float(yearNumber))));
}

// From the calendar itself: 1519 was the year 1 Acatl; the number goes round
// 1 to 13 and the bearer Acatl, Tecpatl, Calli, Tochtli (codes 33, 32, 31, 30).
int yearNumberOf(int year) { return (year - 1519) % 13 + 1; }
std::string yearCodeOf(int year) { return std::to_string(33 - (year - 1519) % 4); }

// The trecena of a day in the real 260-day count, by the correlation's anchor:
// 23 August 1521 (Gregorian; 13 August Julian) was 1 Coatl, the 105th day of the
// count. A trecena's code is its rank, 01 (1 Cipactli) to 20 (1 Tochtli).
// Days are counted with the standard library's calendar, apart from the engine's.
std::string trecenaOf(int day, int month, int year)
{
    using namespace std::chrono;
    const auto days = [](int y, int m, int d) {
        return sys_days(std::chrono::year{y} / m / 1).time_since_epoch().count() + d - 1;
    };
    const long place = ((days(year, month, day) - days(1521, 8, 23) + 104) % 260 + 260) % 260;
    return twoDigits(static_cast<int>(place / 13) + 1);
}

// A report as xolpa-lecture prints it: LF line ends.
std::string withLf(std::string text)
{
    for (auto at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    return text;
}

// The day itself in the same count: its number 1 to 13 and its sign 1 to 20.
modMain::CountDay dayOf(int day, int month, int year)
{
    using namespace std::chrono;
    const long days = sys_days(std::chrono::year{year} / month / 1).time_since_epoch().count() + day - 1;
    const long anchor = sys_days(std::chrono::year{1521} / 8 / 23).time_since_epoch().count();
    const long place = ((days - anchor + 104) % 260 + 260) % 260;
    return {static_cast<int>(place % 13) + 1, static_cast<int>(place % 20) + 1};
}

bool realDate(int day, int month, int year)
{
    return std::chrono::year_month_day(std::chrono::year{year}, std::chrono::month(month), std::chrono::day(day)).ok();
}

// A copy of the staged data in a fresh folder, which is the current folder
// while the test runs, with the year table loaded.
class DonneesLivrees : public ::testing::Test {
protected:
    void SetUp() override
    {
        copyStagedData(m_dir.path());
        modMain::Main(nullptr);
        m_daySigns = modMain::TextBook(modMain::BookName).hasSection("51");
    }

    // A section as the reading writes it, with the report's last line end.
    const std::string& sectionText(const std::string& code)
    {
        auto it = m_sections.find(code);
        if (it == m_sections.end()) {
            it = m_sections.emplace(code, modMain::SectionText(code)).first;
        }
        return it->second;
    }

    // Reads one date and checks the report against the calendar and the book;
    // returns what is wrong, or nothing.
    std::string readingFault(int day, int month, int year)
    {
        const std::string date = std::to_string(day) + "/" + std::to_string(month) + "/" + std::to_string(year);
        modMain::Horoscope result;
        try {
            result = modMain::ReadHoroscope(day, month, std::to_string(year));
        } catch (const modMain::EngineError& error) {
            return date + " : " + error.what();
        }
        const std::string& report = result.report;
        if (result.yearCode != yearCodeOf(year))
            return date + " : année " + result.yearCode + " au lieu de " + yearCodeOf(year);
        const int code = std::atoi(result.periodCode.c_str());
        if (result.periodCode.size() != 2 || code < 1 || code > 20)
            return date + " : code de période " + result.periodCode;
        if (realDate(day, month, year) && result.periodCode != trecenaOf(day, month, year))
            return date + " : treizaine " + result.periodCode + " au lieu de " + trecenaOf(day, month, year);
        if (!fs::is_regular_file(result.picture))
            return date + " : image " + result.picture + " absente";
        const modMain::CountDay expectedDay = dayOf(day, month, year);
        if (!result.tonalli.day || *result.tonalli.day != expectedDay)
            return date + " : jour " + (result.tonalli.day ? modMain::CountDayTitle(*result.tonalli.day) : "absent") +
                   " au lieu de " + modMain::CountDayTitle(expectedDay);
        std::string dayPart;
        if (m_daySigns) {
            if (result.dayCode != std::to_string(50 + expectedDay.sign) || !fs::is_regular_file(result.dayPicture))
                return date + " : section du jour " + result.dayCode + ", image " + result.dayPicture;
            dayPart = "\r\n" + modMain::DayHeading(expectedDay) + "\r\n\r\n" + sectionText(result.dayCode);
        }
        const std::string& yearText = sectionText(result.yearCode);
        const std::string& periodText = sectionText(result.periodCode);
        if (yearText.size() < 200 || periodText.size() < 200)
            return date + " : texte d'année ou de période trop court";
        const std::string expected =
            yearText + kYearLine + "\r\n" + qualitySentence(yearNumberOf(year)) + "\r\n\r\n" + periodText + dayPart;
        if (report != expected)
            return date + " : rapport inattendu :\n" + report;
        return {};
    }

    WorkFolder m_dir;
    std::map<std::string, std::string> m_sections;
    bool m_daySigns = false; // the book has the day signs' sections
};

// Stops a sweep after a few faults rather than listing thousands.
struct FaultCounter {
    int count = 0;
    bool add(const std::string& fault)
    {
        if (fault.empty())
            return true;
        ADD_FAILURE() << fault;
        return ++count < 5;
    }
};

} // namespace

TEST_F(DonneesLivrees, ChaqueAnneeDe1890A9999DonneUnRapportComplet)
{
    FaultCounter faults;
    for (int year = modMain::kFirstYear; year <= modMain::kLastYear; ++year)
        for (const auto& [day, month] : {std::pair{1, 1}, {29, 2}, {31, 4}, {13, 8}, {31, 12}})
            if (!faults.add(readingFault(day, month, year)))
                return;
    EXPECT_FALSE(fs::exists("texte.txt"));
}

TEST_F(DonneesLivrees, ChaqueDateDuFormulaireDonneUnRapportComplet)
{
    FaultCounter faults;
    for (int year : {1890, 1957, 1996, 2000, 2024, 9999})
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 31; ++day) // 31 February included
                if (!faults.add(readingFault(day, month, year)))
                    return;
    EXPECT_FALSE(fs::exists("texte.txt"));
}

TEST_F(DonneesLivrees, ChaqueJourDe1890A2100DonneSaTreizaineDuCompteReel)
{
    FaultCounter faults;
    for (int year = modMain::kFirstYear; year <= 2100; ++year)
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; realDate(day, month, year); ++day)
                if (!faults.add(readingFault(day, month, year)))
                    return;
    EXPECT_FALSE(fs::exists("texte.txt"));
}

// Worked out from the correlation (1519 was 1 Acatl; 23 August 1521 was
// 1 Coatl): the year's bearer goes round with the civil year, the trecena with
// the 260-day count.
TEST_F(DonneesLivrees, DatesCalculeesALaMainParXolpaLecture)
{
    struct Case {
        int day, month, year;
        const char* yearCode;
        const char* bearer;
        const char* picture;
        const char* tonalli; // the lines of --tonalli
    };
    const Case cases[] = {
        // 1 Cozcacuauhtli fell on 10 March 2020
        {11, 3, 2020, "32", "Tecpatl", "i16.jpg",
         "jour 2 Ollin (Mouvement)\ntreizaine 1 Cozcacuauhtli (Vautour)\nannée 8 Tecpatl (Silex)\n"},
        {13, 11, 2024, "32", "Tecpatl", "i07.jpg",
         "jour 7 Coatl (Serpent)\ntreizaine 1 Quiahuitl (Pluie)\nannée 12 Tecpatl (Silex)\n"},
        {4, 3, 1957, "31", "Calli", "i05.jpg",
         "jour 7 Quiahuitl (Pluie)\ntreizaine 1 Acatl (Roseau)\nannée 10 Calli (Maison)\n"},
        // 31 February is 3 March, the day before
        {31, 2, 1957, "31", "Calli", "i05.jpg",
         "jour 6 Tecpatl (Silex)\ntreizaine 1 Acatl (Roseau)\nannée 10 Calli (Maison)\n"},
        {1, 1, 1900, "32", "Tecpatl", "i19.jpg",
         "jour 4 Tecpatl (Silex)\ntreizaine 1 Cuauhtli (Aigle)\nannée 5 Tecpatl (Silex)\n"},
        // 1999 is 13 Acatl
        {31, 12, 1999, "33", "Acatl", "i08.jpg",
         "jour 10 Cipactli (Crocodile)\ntreizaine 1 Malinalli (Herbe)\nannée 13 Acatl (Roseau)\n"},
        {29, 2, 1960, "32", "Tecpatl", "i09.jpg",
         "jour 7 Ozomahtli (Singe)\ntreizaine 1 Coatl (Serpent)\nannée 13 Tecpatl (Silex)\n"},
        // 1975 is 2 Acatl, the year of a New Fire
        {5, 3, 1975, "33", "Acatl", "i11.jpg",
         "jour 4 Ocelotl (Jaguar)\ntreizaine 1 Ozomahtli (Singe)\nannée 2 Acatl (Roseau)\n"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> date = {std::to_string(c.day), std::to_string(c.month), std::to_string(c.year)};
        SCOPED_TRACE(date[0] + "/" + date[1] + "/" + date[2]);

        std::vector<std::string> imageArgs = {"--image"};
        imageArgs.insert(imageArgs.end(), date.begin(), date.end());
        const auto image = runProcess(XOLPA_LECTURE, imageArgs, m_dir.path());
        EXPECT_EQ(image.status, 0) << image.err;
        EXPECT_EQ(image.out, std::string(c.picture) + "\n");
        EXPECT_EQ(image.err, "");

        std::vector<std::string> tonalliArgs = {"--tonalli"};
        tonalliArgs.insert(tonalliArgs.end(), date.begin(), date.end());
        const auto tonalli = runProcess(XOLPA_LECTURE, tonalliArgs, m_dir.path());
        EXPECT_EQ(tonalli.status, 0) << tonalli.err;
        EXPECT_EQ(tonalli.out, c.tonalli);

        const auto report = runProcess(XOLPA_LECTURE, date, m_dir.path());
        EXPECT_EQ(report.status, 0) << report.err;
        EXPECT_EQ(report.err, "");
        const std::string& yearText = sectionText(c.yearCode);
        const std::string firstLine = yearText.substr(0, yearText.find("\r\n"));
        EXPECT_TRUE(report.out.starts_with(firstLine + "\n")) << report.out.substr(0, 200);
        EXPECT_NE(firstLine.find(c.bearer), std::string::npos) << firstLine;
        const std::string periodCode = std::string(c.picture).substr(1, 2);
        EXPECT_TRUE(
            report.out.starts_with(withLf(yearText + kYearLine + "\r\n" + qualitySentence(yearNumberOf(c.year)) +
                                          "\r\n\r\n" + sectionText(periodCode))))
            << report.out;
        EXPECT_FALSE(fs::exists("texte.txt"));
    }
}

TEST_F(DonneesLivrees, XolpaLectureRefuseLesEntreesInvalides)
{
    const std::vector<std::vector<std::string>> refused = {
        {"0", "3", "1975"},
        {"32", "3", "1975"},
        {"1a", "3", "1975"},
        {"5", "0", "1975"},
        {"5", "13", "1975"},
        {"5", "3", "1889"},
        {"5", "3", "19a5"},
        {"5", "3", "12345"},
        {"5", "3", "1e99"},
        {"5", "3", ""},
        {},
        {"5", "3"},
        {"5", "3", "1975", "1"},
        {"--image", "5", "3"},
        {"--image"},
        {"--tonalli", "5", "3"},
    };
    for (const auto& args : refused) {
        std::string shown;
        for (const auto& arg : args)
            shown += "[" + arg + "]";
        SCOPED_TRACE(shown);
        const auto result = runProcess(XOLPA_LECTURE, args, m_dir.path());
        EXPECT_NE(result.status, 0);
        EXPECT_NE(result.status, -1); // an exit, not a crash
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with("xolpa-lecture : ")) << result.err;
        EXPECT_FALSE(fs::exists("texte.txt"));
    }
    const auto help = runProcess(XOLPA_LECTURE, {"--help"}, m_dir.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage : xolpa-lecture")) << help.out;
    EXPECT_FALSE(fs::exists("texte.txt"));
}

// No sentence of the book appears twice, in one section or across sections.
// Sentences end at . ! ? or …; short pieces (titles, list items) are left out.
TEST_F(DonneesLivrees, AucunePhraseDuLivreNApparaitDeuxFois)
{
    std::set<std::string> codes;
    const std::string book = readFile("Xolpa.dir");
    for (std::size_t i = 0; i + modMain::kRecordSize <= book.size(); i += modMain::kRecordSize)
        codes.insert(twoDigits(
            static_cast<int>(modMain::DecodeRecord(std::string_view(book).substr(i, modMain::kRecordSize)).Key)));
    ASSERT_EQ(codes.size(), 46u);

    std::map<std::string, std::string> firstSeen; // sentence -> section
    int sentences = 0;
    for (const std::string& code : codes) {
        std::string text = sectionText(code);
        std::string sentence;
        const auto flush = [&] {
            const std::string s(modMain::TrimBlanks(sentence));
            sentence.clear();
            if (std::count(s.begin(), s.end(), ' ') < 5)
                return;
            ++sentences;
            const auto [it, fresh] = firstSeen.emplace(s, code);
            EXPECT_TRUE(fresh) << "« " << s << " » dans les sections " << it->second << " et " << code;
        };
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text.compare(i, 2, "\r\n") == 0) {
                flush();
                ++i;
                continue;
            }
            if (text.compare(i, 3, "…") == 0) {
                sentence += "…";
                flush();
                i += 2;
                continue;
            }
            if (text[i] == ' ' && !sentence.empty() && sentence.back() == ' ')
                continue; // runs of blanks count as one
            sentence += text[i];
            if (text[i] == '.' || text[i] == '!' || text[i] == '?')
                flush();
        }
        flush();
    }
    EXPECT_GT(sentences, 400);
}

namespace {

// A word of the book as a reader meets it (shown) and as it is compared
// (key): lower case, without punctuation, so that « Jour, » and jour match.
struct BookWord {
    std::string key;
    std::string shown;
};

std::vector<BookWord> bookWords(const std::string& utf8)
{
    const std::string text = modMain::Utf8ToCp1252(utf8).value();
    std::vector<BookWord> words;
    BookWord word;
    const auto flush = [&] {
        if (!word.key.empty())
            words.push_back({modMain::Cp1252ToUtf8(word.key), modMain::Cp1252ToUtf8(word.shown)});
        word = {};
    };
    for (const char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte == ' ' || byte == 0xA0 || byte == '\r' || byte == '\n') {
            flush();
            continue;
        }
        word.shown += c;
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 0xC0 && byte <= 0xDE && byte != 0xD7))
            byte += 0x20;
        else if (byte == 0x8A || byte == 0x8C || byte == 0x8E)
            byte += 0x10; // Š Œ Ž
        const bool letter = (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
                            (byte >= 0xDF && byte != 0xF7) || byte == 0x9A || byte == 0x9C || byte == 0x9E;
        if (letter)
            word.key += static_cast<char>(byte);
    }
    flush();
    return words;
}

} // namespace

// No run of eight words or more recurs in two sections: a reader of one
// report, or of two side by side, never meets the same phrase twice. Each
// echo is reported once, as long as it runs.
TEST_F(DonneesLivrees, AucuneSuiteDeHuitMotsNeRevientDansDeuxSections)
{
    constexpr std::size_t kRun = 8;
    std::set<std::string> codes;
    const std::string book = readFile("Xolpa.dir");
    for (std::size_t i = 0; i + modMain::kRecordSize <= book.size(); i += modMain::kRecordSize)
        codes.insert(twoDigits(
            static_cast<int>(modMain::DecodeRecord(std::string_view(book).substr(i, modMain::kRecordSize)).Key)));
    ASSERT_GE(codes.size(), 26u);

    std::map<std::string, std::vector<BookWord>> wordsOf;
    std::map<std::string, std::pair<std::string, std::size_t>> firstSeen; // run -> section, position
    const auto runAt = [](const std::vector<BookWord>& words, std::size_t at) {
        std::string run;
        for (std::size_t k = at; k < at + kRun; ++k)
            run += (k > at ? " " : "") + words[k].key;
        return run;
    };
    for (const std::string& code : codes) {
        const auto& words = wordsOf[code] = bookWords(sectionText(code));
        for (std::size_t i = 0; i + kRun <= words.size(); ++i) {
            const auto [it, fresh] = firstSeen.emplace(runAt(words, i), std::pair{code, i});
            const auto& [other, j] = it->second;
            if (fresh || other == code)
                continue;
            // The whole echo, from here to where the two texts part.
            const auto& earlier = wordsOf[other];
            std::size_t length = kRun;
            while (i + length < words.size() && j + length < earlier.size() &&
                   words[i + length].key == earlier[j + length].key)
                ++length;
            std::string echo;
            for (std::size_t k = i; k < i + length; ++k)
                echo += (k > i ? " " : "") + words[k].shown;
            ADD_FAILURE() << "« " << echo << " » dans les sections " << other << " et " << code;
            i += length - kRun;
        }
    }
}
