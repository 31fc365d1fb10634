#include "fuzzsupport.h"
#include "textutil.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Left and removed when the process exits, or when a property fails.
std::optional<testsupport::WorkFolder>& scratchDir()
{
    static std::optional<testsupport::WorkFolder> folder;
    return folder;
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
    if (scratchDir())
        return 0;
    removeDeadRunsFolders();
    scratchDir().emplace(std::string(kPrefix) + std::to_string(getpid()) + "-");
    return 0;
}

namespace fuzz {

void require(bool condition, std::string_view what)
{
    if (condition)
        return;
    std::fprintf(stderr, "xolpa-fuzz: property broken: %.*s\n", static_cast<int>(what.size()), what.data());
    scratchDir().reset();
    std::abort();
}

void requireCleanMessage(std::string_view message, std::string_view where)
{
    require(!message.empty(), std::string(where) + ": the message is not empty");
    require(modMain::ValidUtf8(message), std::string(where) + ": the message is UTF-8");
    for (std::size_t i = 0; i < message.size(); ++i) {
        const auto byte = static_cast<unsigned char>(message[i]);
        const bool c1 = byte == 0xC2 && i + 1 < message.size() && static_cast<unsigned char>(message[i + 1]) < 0xA0;
        require(byte >= 0x20 && byte != 0x7F && !c1, std::string(where) + ": the message holds no control character");
    }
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
