#include "modMain.h"
#include "platform.h"
#include "textutil.h"

namespace modMain {

// The open report file, from OpenReport to LoadReport.
platform::ReportFileHandle ReportFile;

void OpenReport(const std::string& path)
{
    // Create refuses a second text in the folder of one still open: that one
    // goes on. A text left open elsewhere is abandoned by the assignment.
    ReportFile = platform::ReportFileHandle::Create(path);
}

void ReportWrite(std::string_view text)
{
    const auto bytes = Utf8ToCp1252(text);
    if (!bytes)
        throw EngineError(ErrorKind::ReportFile, "Texte impossible à écrire en Windows-1252 : " + InQuotes(text));
    ReportFile.Write(*bytes);
}

void ReportLineEnd() { ReportFile.Write("\r\n"); }

void ReportWriteLine(std::string_view text)
{
    ReportWrite(text);
    ReportLineEnd();
}

void LoadReport(const std::string& path)
{
    ReportText.clear();
    std::string bytes;
    try {
        if (!ReportFile.isOpen())
            throw EngineError(ErrorKind::ReportFile, "Le fichier de travail " + InQuotes(path) + " n'est pas ouvert.");
        bytes = ReportFile.ReadBack();
        ReportFile.Remove();
    } catch (...) {
        ReportFile.Abandon();
        throw;
    }

    // One line at a time, each given a CR LF, the last one too. The bytes of
    // a line end are ASCII, and stay so in UTF-8.
    const std::string utf8 = Cp1252ToUtf8(bytes);
    std::string text;
    text.reserve(utf8.size() + 2);
    std::size_t start = 0;
    while (start < utf8.size()) {
        std::size_t end = start;
        while (end < utf8.size() && utf8[end] != '\r' && utf8[end] != '\n')
            ++end;
        text.append(utf8, start, end - start);
        text += "\r\n";
        if (end + 1 < utf8.size() && utf8[end] == '\r' && utf8[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    ReportText = std::move(text);
}

void AbandonReport(const std::string& /*path*/) { ReportFile.Abandon(); }

std::string ComposeText(const std::function<void()>& writes)
{
    try {
        OpenReport(ReportPath);
    } catch (...) {
        ReportText.clear(); // and a text already under way is left to go on
        throw;
    }
    try {
        writes();
        LoadReport(ReportPath);
    } catch (...) {
        AbandonReport(ReportPath);
        ReportText.clear();
        throw;
    }
    return ReportText;
}

} // namespace modMain
