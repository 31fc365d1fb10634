#include "workfolder.h"

#include "modMain.h"
#include "platform.h"
#include "textutil.h"

#include <cstdlib>

namespace fs = std::filesystem;

namespace modMain {

namespace {

constexpr const char* kFolderName = "xolpa";

fs::path absoluteVariable(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? fs::path(value) : fs::path();
}

} // namespace

std::optional<fs::path> InstalledDataFolder(const fs::path& exe)
{
    const fs::path bin = exe.parent_path();
    if (bin.filename() != "bin")
        return std::nullopt;
    fs::path data = bin.parent_path() / "share" / kFolderName;
    std::error_code ec;
    if (!fs::is_regular_file(data / kYearTablePath, ec))
        return std::nullopt;
    return data;
}

fs::path UserWorkFolder()
{
    const fs::path runtime = absoluteVariable("XDG_RUNTIME_DIR");
    if (!runtime.empty() && platform::IsOwnFolder(runtime.string()))
        return runtime / kFolderName;
    const fs::path state = absoluteVariable("XDG_STATE_HOME");
    if (!state.empty())
        return state / kFolderName;
    fs::path home = absoluteVariable("HOME");
    if (const std::string account = platform::AccountHome(); home.empty() && account.starts_with('/'))
        home = account;
    if (home.empty())
        throw EngineError(ErrorKind::WorkFolder, "Impossible de trouver un dossier de travail pour XOLPA : "
                                                 "ni XDG_RUNTIME_DIR, ni XDG_STATE_HOME, ni HOME ne sont définis.");
    return home / ".local" / "state" / kFolderName;
}

void EnterWorkFolder(const fs::path& workFolder, const fs::path& dataFolder)
{
    const std::string folderPath = workFolder.string();
    const platform::FileHandle folder = platform::OpenPrivateFolder(folderPath);
    std::error_code ec;
    const fs::path data = fs::absolute(dataFolder, ec);
    fs::directory_iterator entry(data, ec);
    for (; !ec && entry != fs::directory_iterator(); entry.increment(ec)) {
        std::error_code kindError;
        if (entry->is_regular_file(kindError))
            platform::PlaceLink(folder, folderPath, entry->path().string(), entry->path().filename().string());
    }
    if (ec)
        throw EngineError(ErrorKind::WorkFolder,
                          "Impossible de lire le dossier des données " + InQuotes(data.string()) + ".");
    platform::EnterFolder(folder, folderPath);
}

void EnterInstalledWorkFolder()
{
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return;
    if (const auto data = InstalledDataFolder(exe))
        EnterWorkFolder(UserWorkFolder(), *data);
}

} // namespace modMain
