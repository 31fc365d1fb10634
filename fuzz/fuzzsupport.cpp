#include "fuzzsupport.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path& scratchDir()
{
    static fs::path path;
    return path;
}

void removeScratchDir()
{
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(ec), ec);
    fs::remove_all(scratchDir(), ec);
}

constexpr std::string_view kPrefix = "xolpa-fuzz-";

// Folders of runs that died without removing theirs (a fault aborts, libFuzzer's
// fork mode kills its jobs): their process no longer exists.
void removeDeadRunsFolders()
{
    std::error_code ec;
    std::vector<fs::path> dead;
    for (fs::directory_iterator it(fs::temp_directory_path(), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kPrefix, 0) != 0)
            continue;
        char* after = nullptr;
        const long pid = std::strtol(name.c_str() + kPrefix.size(), &after, 10);
        if (pid > 0 && *after == '-' && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            dead.push_back(it->path());
    }
    for (const auto& path : dead)
        fs::remove_all(path, ec);
}

} // namespace

// Every target works in a folder of its own, named after its process, so that
// runs side by side (or a developer's own texte.txt) never meet.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (!scratchDir().empty())
        return 0;
    removeDeadRunsFolders();
    std::string pattern = (fs::temp_directory_path() /
                           (std::string(kPrefix) + std::to_string(getpid()) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        std::perror("xolpa-fuzz: mkdtemp");
        std::abort();
    }
    scratchDir() = pattern;
    fs::current_path(scratchDir());
    std::atexit(removeScratchDir);
    return 0;
}

namespace fuzz {

void require(bool condition, std::string_view what)
{
    if (condition)
        return;
    std::fprintf(stderr, "xolpa-fuzz: property broken: %.*s\n", static_cast<int>(what.size()),
                 what.data());
    removeScratchDir();
    std::abort();
}

bool validUtf8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, cp = lead & 0x1F, minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, cp = lead & 0x0F, minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, cp = lead & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

std::string fileBytes(const std::string& path)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return {};
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void writeFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    require(static_cast<bool>(out), "the scratch folder takes a file");
}

bool present(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

std::uint8_t Input::byte()
{
    if (m_bytes.empty())
        return 0;
    const auto b = static_cast<std::uint8_t>(m_bytes.front());
    m_bytes.remove_prefix(1);
    return b;
}

std::string Input::piece(std::size_t maxLength)
{
    const std::size_t wanted = byte() % (maxLength + 1); // consumed before the size is taken
    const std::size_t length = std::min(wanted, m_bytes.size());
    std::string out(m_bytes.substr(0, length));
    m_bytes.remove_prefix(length);
    return out;
}

std::string Input::longPiece()
{
    const std::size_t low = byte();
    const std::size_t wanted = low | std::size_t(byte()) << 8;
    const std::size_t length = std::min(wanted, m_bytes.size());
    std::string out(m_bytes.substr(0, length));
    m_bytes.remove_prefix(length);
    return out;
}

std::string Input::rest()
{
    std::string out(m_bytes);
    m_bytes = {};
    return out;
}

} // namespace fuzz
