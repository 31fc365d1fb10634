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
    const fs::path data = bin.parent_path() / "share" / kFolderName;
    // An installed data folder that cannot be read is said, never taken for
    // a build tree: the program would then work in the current folder.
    int error = 0;
    const auto unreadable = [&] {
        throw EngineError(ErrorKind::WorkFolder, "Le dossier des données de XOLPA " + InQuotes(data.string()) +
                                                     " ne peut pas être lu : " + platform::CauseOf(error) +
                                                     ". Vérifiez l'installation.");
    };
    const platform::PathKind folder = platform::KindOf(data.string(), &error);
    if (folder == platform::PathKind::Unknown)
        unreadable();
    if (folder != platform::PathKind::Folder)
        return std::nullopt;
    const platform::PathKind table = platform::KindOf((data / kYearTablePath).string(), &error);
    if (table == platform::PathKind::Unknown)
        unreadable();
    if (table != platform::PathKind::File)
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
    const fs::path data = dataFolder.is_absolute() ? dataFolder : fs::path(platform::CurrentFolder()) / dataFolder;
    for (const std::string& name : platform::RegularFilesIn(data.string()))
        platform::PlaceLink(folder, folderPath, (data / name).string(), name);
    platform::EnterFolder(folder, folderPath);
}

void EnterInstalledWorkFolder()
{
    const std::string exe = platform::RunningBinary();
    if (exe.empty())
        return;
    if (const auto data = InstalledDataFolder(exe))
        EnterWorkFolder(UserWorkFolder(), *data);
}

} // namespace modMain
