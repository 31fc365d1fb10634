#include "modMain.h"
#include "textutil.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace modMain {

namespace {

// A report path that exists must be a plain file: a link or a directory named
// like the report file is never followed, truncated or deleted.
void requireRegularOrMissing(const std::string& path)
{
    std::error_code ec;
    const auto status = fs::symlink_status(path, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw EngineError("Le fichier de travail " + InQuotes(path) +
                          " existe mais n'est pas un fichier ordinaire (lien ou dossier) : "
                          "il est laissé tel quel. Supprimez-le ou renommez-le.");
}

void writeBytes(std::string_view bytes)
{
    if (!ReportFile.is_open())
        throw EngineError("Le fichier de travail n'est pas ouvert.");
    ReportFile.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!ReportFile)
        throw EngineError("Impossible d'écrire dans le fichier de travail " + InQuotes(ReportPath) +
                          ".");
}

} // namespace

void OpenReport(const std::string& path)
{
    if (ReportFile.is_open())
        ReportFile.close();
    ReportFile.clear();
    requireRegularOrMissing(path);
    ReportFile.open(path, std::ios::binary | std::ios::out | std::ios::trunc);
    if (!ReportFile.is_open())
        throw EngineError("Impossible de créer le fichier de travail " + InQuotes(path) +
                          " : le dossier de travail est-il protégé en écriture ?");
}

void ReportWrite(std::string_view text)
{
    const auto bytes = Utf8ToCp1252(text);
    if (!bytes)
        throw EngineError("Texte impossible à écrire en Windows-1252 : " + std::string(text));
    writeBytes(*bytes);
}

void ReportLineEnd() { writeBytes("\r\n"); }

void ReportWriteLine(std::string_view text)
{
    ReportWrite(text);
    ReportLineEnd();
}

void LoadReport(const std::string& path)
{
    ReportText.clear();
    bool closedWell = true;
    if (ReportFile.is_open()) {
        ReportFile.close();
        closedWell = !ReportFile.fail();
    }
    ReportFile.clear();
    requireRegularOrMissing(path);

    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EngineError("Impossible de relire le fichier de travail " + InQuotes(path) + ".");
    // read() turns a read error into the stream's bad state.
    std::string bytes;
    char chunk[8192];
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
        bytes.append(chunk, static_cast<std::size_t>(in.gcount()));
    const bool readWell = !in.bad();
    in.close();

    std::error_code ec;
    fs::remove(path, ec);
    if (!closedWell || !readWell)
        throw EngineError("Impossible de relire le fichier de travail " + InQuotes(path) + ".");
    if (ec)
        throw EngineError("Impossible de supprimer le fichier de travail " + InQuotes(path) +
                          " : le dossier de travail est-il protégé en écriture ?");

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

void AbandonReport(const std::string& path)
{
    if (!ReportFile.is_open())
        return;
    ReportFile.close();
    ReportFile.clear();
    std::error_code ec;
    if (fs::is_regular_file(fs::symlink_status(path, ec)))
        fs::remove(path, ec);
}

} // namespace modMain
