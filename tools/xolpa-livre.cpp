// xolpa-livre: compiles the text sources of a folder (NN-nom.txt, UTF-8) into
// the text book of XOLPA.
//
//   xolpa-livre SORTIE.dir DOSSIER_SOURCES
//
// The book is written to a temporary file beside SORTIE.dir, then renamed, so
// that a refused or interrupted compilation never leaves a broken book. Faults
// go to stderr as "fichier:ligne: message". Exit status: 0 written, 1 refused
// or not writable, 2 wrong arguments.
#include "bookcompiler.h"
#include "platform.h"
#include "textutil.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage = "Usage : xolpa-livre SORTIE.dir DOSSIER_SOURCES\n"
                               "Compile les fichiers NN-nom.txt (UTF-8, un paragraphe par ligne) de DOSSIER_SOURCES\n"
                               "en un livre de textes SORTIE.dir (enregistrements de 87 octets, Windows-1252).\n";

int fail(const std::string& message)
{
    std::cerr << "xolpa-livre : " << message << '\n';
    return 1;
}

// Writes bytes to a fresh temporary file in the folder of target, then
// renames it over target. Returns an empty string on success, else the reason.
std::string writeAtomically(const fs::path& target, const std::string& bytes)
{
    const std::string pattern = (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd < 0)
        return std::strerror(errno);
    const std::string temporary(name.data());
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const std::string reason = std::strerror(errno);
            close(fd);
            unlink(temporary.c_str());
            return reason;
        }
        done += static_cast<std::size_t>(n);
    }
    // mkstemp creates the file readable by its owner only; a book is for everyone.
    fchmod(fd, 0644);
    if (close(fd) != 0 || std::rename(temporary.c_str(), target.c_str()) != 0) {
        const std::string reason = std::strerror(errno);
        unlink(temporary.c_str());
        return reason;
    }
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::cout << kUsage;
        return 0;
    }
    if (argc != 3) {
        std::cerr << "xolpa-livre : il faut deux arguments.\n" << kUsage;
        return 2;
    }
    const fs::path output = argv[1];
    const fs::path folder = argv[2];

    std::error_code ec;
    std::vector<xolpa::SourceText> sources;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (path.extension() != ".txt" || !it->is_regular_file())
            continue;
        auto content = modMain::platform::ReadWholeFile(path.string());
        if (!content)
            return fail("impossible de lire " + path.string() + ".");
        sources.push_back({path.filename().string(), std::move(*content)});
    }
    if (ec)
        return fail("impossible de lire le dossier " + folder.string() + " : " + ec.message() + ".");
    if (sources.empty())
        return fail("aucun fichier .txt dans " + folder.string() + ".");

    const xolpa::CompiledBook book = xolpa::CompileBook(std::move(sources));
    if (!book.ok()) {
        for (xolpa::SourceFault fault : book.faults) {
            fault.file = (folder / fault.file).string();
            std::cerr << fault.toString() << '\n';
        }
        std::cerr << "xolpa-livre : livre non écrit, " << book.faults.size()
                  << (book.faults.size() > 1 ? " fichiers à corriger.\n" : " fichier à corriger.\n");
        return 1;
    }
    if (const std::string reason = writeAtomically(output, book.bytes); !reason.empty())
        return fail("impossible d'écrire " + output.string() + " : " + reason + ".");
    return 0;
}
