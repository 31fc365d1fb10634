#include "workfolder.h"

#include "error.h"
#include "modMain.h"
#include "textutil.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace modMain {

namespace {

constexpr const char* kFolderName = "xolpa";
constexpr mode_t kPrivateMode = 0700;

// Kept open for the whole run: the work folder, for the removal of the run
// folder at exit, and the run folder, whose lock tells other runs it is alive.
int workFolderFd = -1;
int runFolderFd = -1;
char runFolderName[24] = "";

std::string reason(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return "accès refusé";
    case EROFS:
        return "système de fichiers en lecture seule";
    case ENOSPC:
    case EDQUOT:
        return "plus de place sur le disque";
    case ENOENT:
        return "un dossier du chemin n'existe pas";
    case ENOTDIR:
        return "un élément du chemin n'est pas un dossier";
    case ENAMETOOLONG:
        return "chemin trop long";
    default:
        return "erreur système " + std::to_string(error);
    }
}

[[noreturn]] void fail(const std::string& what, const fs::path& path, int error)
{
    throw EngineError(what + " " + InQuotes(path.string()) + " (" + reason(error) + ").");
}

[[noreturn]] void refuse(const fs::path& folder, const std::string& why)
{
    throw EngineError("Le dossier de travail " + InQuotes(folder.string()) + " " + why +
                      " : XOLPA refuse d'y travailler. Supprimez-le ou renommez-le, "
                      "XOLPA recréera le dossier.");
}

// The checks a folder of ours must pass, on what was actually opened.
void requirePrivate(int fd, const fs::path& folder)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        fail("Impossible d'examiner le dossier de travail", folder, errno);
    if (!S_ISDIR(info.st_mode))
        refuse(folder, "n'est pas un dossier");
    if (info.st_uid != ::geteuid())
        refuse(folder, "appartient à un autre utilisateur");
    if ((info.st_mode & 07777) != kPrivateMode && ::fchmod(fd, kPrivateMode) != 0)
        fail("Impossible de rendre privé le dossier de travail", folder, errno);
}

// Creates the missing parents of folder, each private, as the XDG base
// directories want them.
void makeParents(const fs::path& folder)
{
    fs::path prefix;
    for (const auto& part : folder.parent_path()) {
        prefix /= part;
        if (::mkdir(prefix.c_str(), kPrivateMode) == 0)
            continue;
        const int error = errno;
        struct stat info {};
        if (error != EEXIST && !(::stat(prefix.c_str(), &info) == 0 && S_ISDIR(info.st_mode)))
            fail("Impossible de créer le dossier", prefix, error);
    }
}

// Opens the work folder without following a link in its place, creating it
// when it is missing, and checks what was opened.
int openWorkFolder(const fs::path& folder)
{
    for (bool created = false;; created = true) {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd >= 0) {
            try {
                requirePrivate(fd, folder);
            } catch (...) {
                ::close(fd);
                throw;
            }
            return fd;
        }
        const int error = errno;
        if (error == ENOENT && !created) {
            makeParents(folder);
            if (::mkdir(folder.c_str(), kPrivateMode) != 0 && errno != EEXIST)
                fail("Impossible de créer le dossier de travail", folder, errno);
            continue;
        }
        struct stat info {};
        if (::lstat(folder.c_str(), &info) == 0) {
            if (S_ISLNK(info.st_mode))
                refuse(folder, "est un lien symbolique");
            if (!S_ISDIR(info.st_mode))
                refuse(folder, "n'est pas un dossier");
        }
        fail("Impossible d'ouvrir le dossier de travail", folder, error);
    }
}

// Removes a run folder and what it holds (links and, after a crash, a report
// file); anything else by that name is unlinked. Never throws.
void removeRunFolder(int workFolder, const char* name)
{
    const int fd = ::openat(workFolder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOTDIR || errno == ELOOP)
            ::unlinkat(workFolder, name, 0);
        return;
    }
    if (DIR* dir = ::fdopendir(fd)) {
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string entryName = entry->d_name;
            if (entryName != "." && entryName != "..")
                names.push_back(entryName);
        }
        for (const auto& entryName : names)
            ::unlinkat(fd, entryName.c_str(), 0);
        ::closedir(dir);
    } else {
        ::close(fd);
    }
    ::unlinkat(workFolder, name, AT_REMOVEDIR);
}

// A run folder is named after its process, which holds a lock on it: it is
// dead when no such process exists and its lock is free (the second test
// keeps the folders of runs in another process namespace).
bool runIsDead(int workFolder, const std::string& name)
{
    if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const auto pid = static_cast<pid_t>(std::stol(name));
    if (pid <= 0 || pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH)
        return false;
    const int fd = ::openat(workFolder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return true;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

void removeDeadRuns(int workFolder)
{
    const int fd = ::dup(workFolder);
    if (fd < 0)
        return;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir))
        names.emplace_back(entry->d_name);
    ::closedir(dir);
    for (const auto& name : names) {
        if (runIsDead(workFolder, name))
            removeRunFolder(workFolder, name.c_str());
    }
}

void removeOwnRunFolder()
{
    if (workFolderFd < 0)
        return;
    removeRunFolder(workFolderFd, runFolderName);
    if (runFolderFd >= 0)
        ::close(runFolderFd);
    ::close(workFolderFd);
    workFolderFd = runFolderFd = -1;
}

void linkData(int runFolder, const fs::path& runPath, const fs::path& dataFolder)
{
    std::error_code ec;
    fs::directory_iterator entry(fs::absolute(dataFolder, ec), ec);
    for (; !ec && entry != fs::directory_iterator(); entry.increment(ec)) {
        std::error_code kindError;
        if (!entry->is_regular_file(kindError))
            continue;
        const fs::path& target = entry->path();
        if (::symlinkat(target.c_str(), runFolder, target.filename().c_str()) != 0)
            fail("Impossible de créer dans le dossier de travail " + InQuotes(runPath.string()) +
                     " le lien vers",
                 target, errno);
    }
    if (ec)
        fail("Impossible de lire le dossier des données", dataFolder, ec.value());
}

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
    // Another user's runtime folder is passed on by a shell that keeps the
    // environment (su): working there would lock its owner out.
    const fs::path runtime = absoluteVariable("XDG_RUNTIME_DIR");
    struct stat info {};
    if (!runtime.empty() && ::stat(runtime.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::geteuid())
        return runtime / kFolderName;
    const fs::path state = absoluteVariable("XDG_STATE_HOME");
    if (!state.empty())
        return state / kFolderName;
    fs::path home = absoluteVariable("HOME");
    if (home.empty()) {
        const passwd* account = ::getpwuid(::geteuid());
        if (account && account->pw_dir && account->pw_dir[0] == '/')
            home = account->pw_dir;
    }
    if (home.empty())
        throw EngineError("Impossible de trouver un dossier de travail pour XOLPA : "
                          "ni XDG_RUNTIME_DIR, ni XDG_STATE_HOME, ni HOME ne sont définis.");
    return home / ".local" / "state" / kFolderName;
}

void EnterWorkFolder(const fs::path& workFolder, const fs::path& dataFolder)
{
    removeOwnRunFolder();

    const int base = openWorkFolder(workFolder);
    removeDeadRuns(base);

    const std::string name = std::to_string(::getpid());
    const fs::path runPath = workFolder / name;
    removeRunFolder(base, name.c_str()); // left by a dead process of the same number
    if (::mkdirat(base, name.c_str(), kPrivateMode) != 0) {
        const int error = errno;
        ::close(base);
        fail("Impossible de créer le dossier de travail", runPath, error);
    }
    workFolderFd = base;
    name.copy(runFolderName, sizeof runFolderName - 1);
    runFolderName[name.size()] = '\0';
    static const bool removalRegistered = std::atexit(removeOwnRunFolder) == 0;
    (void)removalRegistered;

    runFolderFd = ::openat(base, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (runFolderFd < 0)
        fail("Impossible d'ouvrir le dossier de travail", runPath, errno);
    ::flock(runFolderFd, LOCK_EX | LOCK_NB);
    requirePrivate(runFolderFd, runPath);
    linkData(runFolderFd, runPath, dataFolder);
    if (::fchdir(runFolderFd) != 0)
        fail("Impossible d'entrer dans le dossier de travail", runPath, errno);
}

void EnterInstalledWorkFolder()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return;
    if (const auto data = InstalledDataFolder(exe))
        EnterWorkFolder(UserWorkFolder(), *data);
}

} // namespace modMain
