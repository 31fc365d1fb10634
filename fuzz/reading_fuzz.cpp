// The horoscope reading on an arbitrary table, book and date.
//
// Input: a day byte (signed), a month byte (signed), a byte of set-up flags,
// the year text (up to 12 bytes, taken as Windows-1252), the tabas.dat bytes (length in two bytes),
// then the Xolpa.dir bytes. The flags put, before the reading, a texte.txt
// left by an earlier run (bit 0), a link named texte.txt to a file of the user
// (bit 1), a folder named texte.txt (bit 2), and take the book away (bit 3).
//
// Holds: start-up either loads the table or ends in EngineError; a reading
// either ends in EngineError (UTF-8 message, no report shown) or gives a
// two-digit period code, its picture "iNN.jpg", a year code 30 to 33 and a
// UTF-8 report of CR LF lines holding the year-quality sentences; the data
// files, the user's file and the folder are left as they were; the link is
// either left or removed by its name, and gone after a reading; no texte.txt
// of ours remains (one from an earlier run is gone after a reading, and
// otherwise gone or as it was).
#include "fuzzsupport.h"

#include "modMain.h"
#include "textutil.h"

#include <filesystem>

using namespace modMain;
namespace fs = std::filesystem;

namespace {

constexpr const char* kUserFile = "lettre.txt";
constexpr const char* kUserText = "Ce fichier est à l'utilisateur.";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

void checkReport(const Horoscope& h)
{
    fuzz::require(h.periodCode.size() == 2 && isDigit(h.periodCode[0]) && isDigit(h.periodCode[1]),
                  "the period code is two digits");
    fuzz::require(h.picture == "i" + h.periodCode + ".jpg", "the picture is iNN.jpg");
    fuzz::require(h.yearCode == "30" || h.yearCode == "31" || h.yearCode == "32" || h.yearCode == "33",
                  "the year code is 30 to 33");
    const std::string& text = ReportText;
    fuzz::require(modMain::ValidUtf8(text), "the report is UTF-8");
    fuzz::require(text.size() >= 2 && text.ends_with("\r\n"), "the report ends with CR LF");
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r')
            fuzz::require(i + 1 < text.size() && text[i + 1] == '\n', "every CR is followed by LF");
        if (text[i] == '\n')
            fuzz::require(i > 0 && text[i - 1] == '\r', "every LF follows a CR");
    }
    bool quality = false;
    for (const char* code : {"1", "2", "3", "4"})
        quality = quality || text.find("L'année de votre naissance est une année\r\n" +
                                       std::string(QualitySentence(code)) + "\r\n\r\n") != std::string::npos;
    fuzz::require(quality, "the report holds the year-quality lines");
}

void clearScratch()
{
    for (const auto& entry : fs::directory_iterator(fs::current_path()))
        fs::remove_all(entry.path());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Input in(data, size);
    const int day = static_cast<std::int8_t>(in.byte());
    const int month = static_cast<std::int8_t>(in.byte());
    const std::uint8_t flags = in.byte();
    // Texts in memory are UTF-8 (the entry form's box gives nothing else).
    const std::string year = Cp1252ToUtf8(in.piece(12));
    const std::string table = in.longPiece();
    const std::string book = in.rest();

    clearScratch();
    fuzz::writeFile(kYearTablePath, table);
    if (!(flags & 8))
        fuzz::writeFile("Xolpa.dir", book);
    fuzz::writeFile(kUserFile, kUserText);
    const bool link = flags & 2;
    const bool folder = !link && (flags & 4);
    if (link)
        fs::create_symlink(kUserFile, "texte.txt");
    else if (folder)
        fs::create_directories("texte.txt/dedans");
    else if (flags & 1)
        fuzz::writeFile("texte.txt", std::string(300, 'x') + "\r\nancien rapport\r\n");

    const std::string stale = fuzz::readFile("texte.txt");
    bool started = false;
    bool read = false;
    try {
        Main(nullptr);
        started = true;
    } catch (const EngineError& error) {
        fuzz::requireCleanMessage(error.what(), "start-up");
    }
    if (started) {
        try {
            const Horoscope h = ReadHoroscope(day, month, year);
            fuzz::require(day >= 1 && day <= 31 && month >= 1 && month <= 12, "only a whole date is read");
            fuzz::require(!folder, "a reading never goes through a folder");
            checkReport(h);
            read = true;
        } catch (const EngineError& error) {
            fuzz::requireCleanMessage(error.what(), "reading");
            fuzz::require(ReportText.empty(), "a refused reading shows no report");
        }
    }

    fuzz::require(fuzz::readFile(kYearTablePath) == table, "tabas.dat is left as it was");
    fuzz::require((flags & 8) ? !fuzz::present("Xolpa.dir") : fuzz::readFile("Xolpa.dir") == book,
                  "Xolpa.dir is left as it was, and not created");
    fuzz::require(fuzz::readFile(kUserFile) == kUserText, "the user's file is untouched");
    if (link && read)
        fuzz::require(!fuzz::present("texte.txt"), "a link at the name goes by its name");
    else if (link)
        fuzz::require(!fuzz::present("texte.txt") ||
                          (fs::is_symlink("texte.txt") && fs::read_symlink("texte.txt") == kUserFile),
                      "the link stays or goes by its name");
    else if (folder)
        fuzz::require(fs::is_directory("texte.txt/dedans"), "the folder stays with its content");
    else if (read || stale.empty())
        fuzz::require(!fuzz::present("texte.txt"), "no texte.txt remains");
    else
        fuzz::require(!fuzz::present("texte.txt") || fuzz::readFile("texte.txt") == stale,
                      "an earlier texte.txt is either used up or left as it was");
    return 0;
}
