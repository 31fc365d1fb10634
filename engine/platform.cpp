#include "platform.h"
#include "textutil.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

namespace modMain::platform {

// ---- The seam

Env& SystemEnv()
{
    static Env system;
    return system;
}

namespace {

Env* g_env = &SystemEnv();

Env& env() { return *g_env; }

// Calls a system call again for as long as a signal interrupts it.
template <typename Call>
auto retried(Call call)
{
    for (;;) {
        const auto result = call();
        if (result != -1 || errno != EINTR)
            return result;
    }
}

} // namespace

int Env::open(const char* path, int flags, unsigned mode) { return ::open(path, flags, static_cast<mode_t>(mode)); }
int Env::openat(int folder, const char* name, int flags, unsigned mode)
{
    return ::openat(folder, name, flags, static_cast<mode_t>(mode));
}
int Env::close(int fd) { return ::close(fd); }
int Env::fstat(int fd, struct stat* info) { return ::fstat(fd, info); }
int Env::fstatat(int folder, const char* name, struct stat* info, int flags)
{
    return ::fstatat(folder, name, info, flags);
}
long Env::pread(int fd, void* buffer, std::size_t size, std::int64_t offset)
{
    return ::pread(fd, buffer, size, static_cast<off_t>(offset));
}
long Env::write(int fd, const void* bytes, std::size_t size) { return ::write(fd, bytes, size); }
int Env::ftruncate(int fd, std::int64_t size) { return ::ftruncate(fd, static_cast<off_t>(size)); }
int Env::unlinkat(int folder, const char* name, int flags) { return ::unlinkat(folder, name, flags); }
int Env::flock(int fd, int operation) { return ::flock(fd, operation); }
int Env::mkdir(const char* path, unsigned mode) { return ::mkdir(path, static_cast<mode_t>(mode)); }
int Env::fchmod(int fd, unsigned mode) { return ::fchmod(fd, static_cast<mode_t>(mode)); }
int Env::symlinkat(const char* target, int folder, const char* name) { return ::symlinkat(target, folder, name); }
int Env::renameat(int fromFolder, const char* from, int toFolder, const char* to)
{
    return ::renameat(fromFolder, from, toFolder, to);
}
int Env::fchdir(int fd) { return ::fchdir(fd); }
long Env::readlink(const char* path, char* buffer, std::size_t size) { return ::readlink(path, buffer, size); }

int Env::listFolder(const char* path, std::vector<std::string>& names)
{
    DIR* folder = ::opendir(path);
    if (!folder)
        return -1;
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    const int error = errno;
    ::closedir(folder);
    errno = error;
    return error == 0 ? 0 : -1;
}

std::int64_t Env::nowNanoseconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void Env::sleepNanoseconds(std::int64_t nanoseconds)
{
    timespec wait{static_cast<time_t>(nanoseconds / 1'000'000'000), static_cast<long>(nanoseconds % 1'000'000'000)};
    ::nanosleep(&wait, nullptr);
}

EnvWrapper::EnvWrapper(Env& target) : m_target(target) {}
EnvWrapper::EnvWrapper() : m_target(SystemEnv()) {}

ScopedEnv::ScopedEnv(Env& replacement) : m_previous(g_env) { g_env = &replacement; }
ScopedEnv::~ScopedEnv() { g_env = m_previous; }

// ---- Messages

namespace {

std::string capitalized(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::string reportSubject(const std::string& path) { return "le fichier de travail " + InQuotes(path); }

[[noreturn]] void reportError(const std::string& message) { throw EngineError(ErrorKind::ReportFile, message); }

// A name that stands at the report's place and is not ours to remove.
[[noreturn]] void refuseStanding(const std::string& path, const char* what)
{
    reportError(capitalized(reportSubject(path)) + " existe mais " + what +
                " : il est laissé tel quel. Supprimez-le ou renommez-le.");
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

} // namespace

std::string CauseOf(int error)
{
    switch (error) {
    case ENOSPC: return "le disque est plein";
    case EDQUOT: return "le quota de disque est atteint";
    case EROFS: return "le disque est en lecture seule";
    case EACCES:
    case EPERM: return "permission refusée";
    case ENOENT: return "il n'existe pas";
    case ENOTDIR: return "un élément du chemin n'est pas un dossier";
    case EISDIR: return "c'est un dossier";
    case ELOOP: return "c'est un lien symbolique";
    case EEXIST: return "le nom est déjà pris";
    case EIO: return "erreur d'entrée-sortie";
    case EFBIG: return "le fichier dépasse la taille permise";
    case EMFILE:
    case ENFILE: return "trop de fichiers sont ouverts";
    case ENOMEM: return "la mémoire manque";
    case ENAMETOOLONG: return "le nom est trop long";
    case EBUSY: return "il est occupé";
    case EINTR: return "l'appel a été interrompu";
    default: return "erreur système " + std::to_string(error);
    }
}

// ---- Files

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept
{
    if (this != &other) {
        reset();
        m_fd = other.release();
    }
    return *this;
}

int FileHandle::release() noexcept
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

void FileHandle::reset() noexcept
{
    if (m_fd >= 0)
        env().close(m_fd);
    m_fd = -1;
}

InputFile OpenInput(const std::string& path, const std::string& subject)
{
    // O_NONBLOCK: a named pipe must not hold the open until a writer comes.
    FileHandle file(retried([&] { return env().open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0); }));
    if (!file.isOpen()) {
        const int error = errno;
        if (error == ENOENT)
            throw EngineError(ErrorKind::FileMissing,
                              capitalized(subject) + " est introuvable dans le dossier de travail.");
        throw EngineError(ErrorKind::FileUnreadable, "Impossible d'ouvrir " + subject + " : " + CauseOf(error) + ".");
    }
    struct stat info {};
    if (retried([&] { return env().fstat(file.fd(), &info); }) != 0 || !S_ISREG(info.st_mode))
        throw EngineError(ErrorKind::FileUnreadable, capitalized(subject) + " n'est pas un fichier ordinaire.");
    return InputFile{std::move(file), static_cast<std::uint64_t>(info.st_size), subject};
}

std::size_t ReadAt(const InputFile& file, char* buffer, std::size_t size, std::uint64_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const long got = retried([&] {
            return env().pread(file.handle.fd(), buffer + done, size - done, static_cast<std::int64_t>(offset + done));
        });
        if (got < 0)
            throw EngineError(ErrorKind::FileUnreadable,
                              "Impossible de lire " + file.subject + " : " + CauseOf(errno) + ".");
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

std::optional<std::string> ReadAll(const InputFile& file, std::size_t maxBytes)
{
    if (file.size > maxBytes)
        return std::nullopt;
    // The size is a hint: the file may have grown since it was opened.
    std::string bytes(static_cast<std::size_t>(file.size) + 1, '\0');
    std::size_t held = 0;
    for (;;) {
        held += ReadAt(file, bytes.data() + held, bytes.size() - held, held);
        if (held > maxBytes)
            return std::nullopt;
        if (held < bytes.size())
            break;
        bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
    }
    bytes.resize(held);
    return bytes;
}

std::optional<std::string> ReadWholeFile(const std::string& path)
{
    try {
        return ReadAll(OpenInput(path, InQuotes(path)), std::size_t(1) << 40);
    } catch (const EngineError&) {
        return std::nullopt;
    }
}

// ---- The installed program's folders

namespace {

// The work folder entered by EnterFolder, to name it in messages while it
// stays the working directory.
struct {
    std::string path;
    struct stat info {};
} g_workFolder;

[[noreturn]] void folderError(const std::string& what, const std::string& path, int error)
{
    throw EngineError(ErrorKind::WorkFolder, what + " " + InQuotes(path) + " : " + CauseOf(error) + ".");
}

[[noreturn]] void refuseFolder(const std::string& path, const char* why)
{
    throw EngineError(ErrorKind::WorkFolder, "Le dossier de travail " + InQuotes(path) + " " + why +
                                                 " : XOLPA refuse d'y travailler. Supprimez-le ou renommez-le, "
                                                 "XOLPA recréera le dossier.");
}

int statPath(const std::string& path, struct stat& info, int flags = 0)
{
    return retried([&] { return env().fstatat(AT_FDCWD, path.c_str(), &info, flags); });
}

void makeFolder(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        const std::string parent = path.substr(0, slash);
        struct stat info {};
        if (statPath(parent, info) != 0)
            makeFolder(parent);
    }
    if (retried([&] { return env().mkdir(path.c_str(), 0700); }) != 0 && errno != EEXIST)
        folderError("Impossible de créer le dossier", path, errno);
}

} // namespace

std::string RunningBinary()
{
    char buffer[PATH_MAX];
    const long length = retried([&] { return env().readlink("/proc/self/exe", buffer, sizeof buffer); });
    if (length <= 0 || length >= long(sizeof buffer))
        return {};
    return std::string(buffer, static_cast<std::size_t>(length));
}

PathKind KindOf(const std::string& path, int* error)
{
    struct stat info {};
    if (statPath(path, info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return PathKind::Missing;
        if (error)
            *error = errno;
        return PathKind::Unknown;
    }
    return S_ISREG(info.st_mode) ? PathKind::File : S_ISDIR(info.st_mode) ? PathKind::Folder : PathKind::Other;
}

std::string CurrentFolder()
{
    char buffer[PATH_MAX];
    return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

std::vector<std::string> RegularFilesIn(const std::string& path)
{
    std::vector<std::string> names;
    if (retried([&] { return env().listFolder(path.c_str(), names); }) != 0)
        folderError("Impossible de lire le dossier des données", path, errno);
    std::vector<std::string> files;
    for (const std::string& name : names) {
        struct stat info {};
        if (statPath(path + "/" + name, info) == 0 && S_ISREG(info.st_mode))
            files.push_back(name);
    }
    std::sort(files.begin(), files.end());
    return files;
}

FileHandle OpenPrivateFolder(const std::string& path)
{
    for (bool created = false;; created = true) {
        FileHandle folder(
            retried([&] { return env().open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC, 0); }));
        if (folder.isOpen()) {
            struct stat info {};
            if (retried([&] { return env().fstat(folder.fd(), &info); }) != 0)
                folderError("Impossible d'examiner le dossier de travail", path, errno);
            if (info.st_uid != ::geteuid())
                refuseFolder(path, "appartient à un autre utilisateur");
            if ((info.st_mode & 07777) != 0700 && retried([&] { return env().fchmod(folder.fd(), 0700); }) != 0)
                folderError("Impossible de rendre privé le dossier de travail", path, errno);
            return folder;
        }
        const int error = errno;
        if (error == ENOENT && !created) {
            makeFolder(path);
            continue;
        }
        struct stat info {};
        if (statPath(path, info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISLNK(info.st_mode))
                refuseFolder(path, "est un lien symbolique");
            if (!S_ISDIR(info.st_mode))
                refuseFolder(path, "n'est pas un dossier");
        }
        folderError("Impossible d'ouvrir le dossier de travail", path, error);
    }
}

void PlaceLink(const FileHandle& folder, const std::string& folderPath, const std::string& target,
               const std::string& name)
{
    // Made under a name of this process, then renamed over the old one: a
    // program starting beside this one finds either link, whole.
    const std::string fresh = "." + name + "." + std::to_string(::getpid());
    if (retried([&] { return env().unlinkat(folder.fd(), fresh.c_str(), 0); }) != 0 && errno == EISDIR)
        throw EngineError(ErrorKind::WorkFolder, "Le nom temporaire " + InQuotes(fresh) + " du dossier de travail " +
                                                     InQuotes(folderPath) +
                                                     " est pris par un dossier : XOLPA ne peut pas y refaire le lien " +
                                                     InQuotes(name) + ". Supprimez ce dossier.");
    if (retried([&] { return env().symlinkat(target.c_str(), folder.fd(), fresh.c_str()); }) != 0 ||
        retried([&] { return env().renameat(folder.fd(), fresh.c_str(), folder.fd(), name.c_str()); }) != 0) {
        const int error = errno;
        env().unlinkat(folder.fd(), fresh.c_str(), 0);
        folderError("Impossible de créer le lien " + InQuotes(name) + " dans le dossier de travail", folderPath, error);
    }
}

void EnterFolder(const FileHandle& folder, const std::string& folderPath)
{
    struct stat info {};
    if (retried([&] { return env().fchdir(folder.fd()); }) != 0 ||
        retried([&] { return env().fstat(folder.fd(), &info); }) != 0)
        folderError("Impossible d'entrer dans le dossier de travail", folderPath, errno);
    g_workFolder.path = folderPath;
    g_workFolder.info = info;
}

bool IsOwnFolder(const std::string& path)
{
    struct stat info {};
    return statPath(path, info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

std::string AccountHome()
{
    const passwd* account = ::getpwuid(::geteuid());
    return account && account->pw_dir ? std::string(account->pw_dir) : std::string();
}

std::optional<std::string> AccountComment()
{
    const passwd* account = ::getpwuid(::getuid());
    if (!account || !account->pw_gecos)
        return std::nullopt;
    return std::string(account->pw_gecos);
}

// ---- The report file

namespace {

// Writes to the report file are gathered up to this size.
constexpr std::size_t kWriteBlock = 64 * 1024;

// The whole wait for another reading of the folder, whatever happens meanwhile.
constexpr std::int64_t kWaitNanoseconds = 10'000'000'000;
constexpr std::int64_t kPollNanoseconds = 1'000'000;

// The report files this process holds, where a signal handler finds them: a
// slot is taken once its file exists and given back just before its folder is
// closed. The handler reads only lock-free atomics and plain fields written
// before the folder was published.
struct HeldReport {
    std::atomic<int> folder{-1};
    dev_t folderDevice = 0;
    ino_t folderInode = 0;
    dev_t device = 0;
    ino_t inode = 0;
    char name[NAME_MAX + 1] = {};
};
constexpr int kHeldSlots = 8;
HeldReport g_held[kHeldSlots];

bool heldHere(const struct stat& folder)
{
    for (const HeldReport& held : g_held)
        if (held.folder.load() >= 0 && held.folderDevice == folder.st_dev && held.folderInode == folder.st_ino)
            return true;
    return false;
}

int takeSlot(int folderFd, const struct stat& folder, const struct stat& file, const std::string& name)
{
    for (int slot = 0; slot < kHeldSlots; ++slot) {
        HeldReport& held = g_held[slot];
        if (held.folder.load() >= 0)
            continue;
        held.folderDevice = folder.st_dev;
        held.folderInode = folder.st_ino;
        held.device = file.st_dev;
        held.inode = file.st_ino;
        std::snprintf(held.name, sizeof held.name, "%s", name.c_str());
        held.folder.store(folderFd);
        return slot;
    }
    return -1;
}

void removeHeldReports(int signal)
{
    const int savedErrno = errno;
    for (HeldReport& held : g_held) {
        const int folder = held.folder.load();
        struct stat info {};
        if (folder >= 0 && ::fstatat(folder, held.name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            info.st_dev == held.device && info.st_ino == held.inode)
            ::unlinkat(folder, held.name, 0);
    }
    // The default action, once this handler returns: the signal is pending.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal);
    errno = savedErrno;
}

// The folder's name for messages: the work folder when it is that one, else
// the folder part of path, else what the system says of the current folder.
std::string folderName(const std::string& path, const struct stat& folder)
{
    if (!g_workFolder.path.empty() && sameFile(folder, g_workFolder.info) && folderOf(path) == ".")
        return g_workFolder.path;
    if (folderOf(path) != ".")
        return folderOf(path);
    char buffer[PATH_MAX];
    const long length = env().readlink("/proc/self/cwd", buffer, sizeof buffer);
    if (length <= 0 || length >= long(sizeof buffer))
        return {};
    std::string name(buffer, static_cast<std::size_t>(length));
    if (name.ends_with(" (deleted)"))
        name.resize(name.size() - 10);
    return name;
}

// The report's path as messages give it: in the work folder of the
// installed program, with that folder.
std::string shownPath(const std::string& path, const struct stat& folder)
{
    if (!g_workFolder.path.empty() && sameFile(folder, g_workFolder.info) && folderOf(path) == ".")
        return g_workFolder.path + "/" + path;
    return path;
}

[[noreturn]] void folderVanished(const std::string& path, const std::string& shown, const struct stat& folder)
{
    const std::string name = folderName(path, folder);
    reportError("Le dossier de travail " + (name.empty() ? std::string() : InQuotes(name) + " ") +
                "a disparu pendant la lecture (supprimé ou remplacé) : " + reportSubject(shown) +
                " ne peut pas y être créé. Relancez XOLPA.");
}

// The standard output or error of this process, when standing is that file.
const char* standardStreamOf(const struct stat& standing)
{
    static constexpr struct {
        int fd;
        const char* what;
    } kStreams[] = {{STDOUT_FILENO, "la sortie standard"}, {STDERR_FILENO, "la sortie d'erreur"}};
    for (const auto& stream : kStreams) {
        struct stat info {};
        if (retried([&] { return env().fstat(stream.fd, &info); }) == 0 && sameFile(info, standing))
            return stream.what;
    }
    return nullptr;
}

} // namespace

ReportFileHandle::ReportFileHandle(ReportFileHandle&& other) noexcept
    : m_folder(std::move(other.m_folder)), m_file(std::move(other.m_file)), m_pending(std::move(other.m_pending)),
      m_path(std::move(other.m_path)), m_name(std::move(other.m_name)), m_device(other.m_device),
      m_inode(other.m_inode), m_slot(std::exchange(other.m_slot, -1))
{
}

ReportFileHandle& ReportFileHandle::operator=(ReportFileHandle&& other) noexcept
{
    if (this != &other) {
        Abandon(); // the file this handle held goes first, never left on disk
        m_folder = std::move(other.m_folder);
        m_file = std::move(other.m_file);
        m_pending = std::move(other.m_pending);
        m_path = std::move(other.m_path);
        m_name = std::move(other.m_name);
        m_device = other.m_device;
        m_inode = other.m_inode;
        m_slot = std::exchange(other.m_slot, -1);
    }
    return *this;
}

ReportFileHandle ReportFileHandle::Create(const std::string& path)
{
    const std::int64_t deadline = env().nowNanoseconds() + kWaitNanoseconds;
    const std::string name = nameOf(path);
    ReportFileHandle report;
    report.m_path = path;
    report.m_name = name;

    report.m_folder =
        FileHandle(retried([&] { return env().open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0); }));
    if (!report.m_folder.isOpen()) {
        const int error = errno;
        reportError("Impossible d'utiliser " + reportSubject(path) + " : " +
                    (error == ENOENT || error == ENOTDIR ? std::string("le dossier de travail est introuvable")
                                                         : CauseOf(error)) +
                    ".");
    }
    const int folder = report.m_folder.fd();
    struct stat folderInfo {};
    if (retried([&] { return env().fstat(folder, &folderInfo); }) != 0)
        reportError("Impossible d'examiner le dossier de " + reportSubject(path) + " : " + CauseOf(errno) + ".");
    report.m_path = shownPath(path, folderInfo);
    const std::string& shown = report.m_path;
    // This process's own lock would never be given: say so at once.
    if (heldHere(folderInfo))
        reportError("Un texte est déjà en cours dans " + reportSubject(shown) +
                    " pour ce programme : un second ne peut pas commencer avant la fin du premier.");

    while (retried([&] { return env().flock(folder, LOCK_EX | LOCK_NB); }) != 0) {
        // A file system without locks on folders (NFS) leaves readings side by
        // side: each still has a new file of its own, read through its own
        // descriptor, and removes only its own name.
        if (errno == EBADF || errno == ENOLCK || errno == EOPNOTSUPP)
            break;
        if (errno != EWOULDBLOCK)
            reportError("Impossible de réserver " + reportSubject(shown) + " : " + CauseOf(errno) + ".");
        if (env().nowNanoseconds() >= deadline)
            reportError(capitalized(reportSubject(shown)) +
                        " est occupé depuis 10 secondes par une autre lecture de XOLPA qui ne se termine pas. "
                        "Réessayez.");
        env().sleepNanoseconds(kPollNanoseconds);
    }

    // Under the lock, nothing at the name belongs to a reading: it is a
    // leftover, removed by name, and the file is made new.
    for (int attempt = 0;; ++attempt) {
        report.m_file = FileHandle(retried([&] {
            return env().openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY,
                                0600);
        }));
        if (report.m_file.isOpen())
            break;
        const int error = errno;
        if (error == ENOENT)
            folderVanished(path, shown, folderInfo);
        if (error == EACCES || error == EPERM)
            reportError("Impossible d'utiliser " + reportSubject(shown) +
                        " : le dossier de travail est protégé en écriture.");
        if (error != EEXIST)
            reportError("Impossible de créer " + reportSubject(shown) + " : " + CauseOf(error) + ".");
        // A program outside XOLPA that keeps putting a file there is not waited for long.
        if (env().nowNanoseconds() >= deadline)
            reportError(capitalized(reportSubject(shown)) + " change sans cesse de fichier. Réessayez.");
        if (attempt >= 3)
            env().sleepNanoseconds(kPollNanoseconds);

        struct stat standing {};
        if (retried([&] { return env().fstatat(folder, name.c_str(), &standing, AT_SYMLINK_NOFOLLOW); }) != 0)
            continue; // gone meanwhile
        if (S_ISDIR(standing.st_mode))
            refuseStanding(shown, "est un dossier");
        if (const char* stream = standardStreamOf(standing))
            reportError(capitalized(reportSubject(shown)) + " est " + stream +
                        " de ce programme : il est laissé tel quel. Envoyez-la dans un autre fichier.");
        if (retried([&] { return env().unlinkat(folder, name.c_str(), 0); }) != 0) {
            const int removeError = errno;
            if (removeError == ENOENT)
                continue;
            if (removeError == EACCES || removeError == EPERM) {
                if ((folderInfo.st_mode & S_ISVTX) && standing.st_uid != ::geteuid())
                    refuseStanding(shown, "appartient à un autre utilisateur");
                reportError("Impossible d'utiliser " + reportSubject(shown) +
                            " : le dossier de travail est protégé en écriture.");
            }
            reportError("Impossible de supprimer l'ancien " + reportSubject(shown) + " : " + CauseOf(removeError) +
                        ".");
        }
    }

    struct stat info {};
    if (retried([&] { return env().fstat(report.m_file.fd(), &info); }) != 0)
        reportError("Impossible d'examiner " + reportSubject(shown) + " : " + CauseOf(errno) + ".");
    report.m_device = static_cast<std::uint64_t>(info.st_dev);
    report.m_inode = static_cast<std::uint64_t>(info.st_ino);
    report.m_slot = takeSlot(folder, folderInfo, info, name);
    if (report.m_slot < 0)
        reportError("Trop de textes sont en cours à la fois dans ce programme.");
    return report;
}

bool ReportFileHandle::nameIsOurs() const
{
    struct stat info {};
    return retried([&] { return env().fstatat(m_folder.fd(), m_name.c_str(), &info, AT_SYMLINK_NOFOLLOW); }) == 0 &&
           S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_dev) == m_device &&
           static_cast<std::uint64_t>(info.st_ino) == m_inode;
}

void ReportFileHandle::Write(std::string_view bytes)
{
    if (!isOpen())
        reportError("Le fichier de travail n'est pas ouvert.");
    m_pending.append(bytes);
    if (m_pending.size() >= kWriteBlock)
        writeOut();
}

void ReportFileHandle::writeOut()
{
    std::string_view bytes = m_pending;
    while (!bytes.empty()) {
        const long done = retried([&] { return env().write(m_file.fd(), bytes.data(), bytes.size()); });
        if (done < 0) {
            m_pending.clear();
            reportError("Impossible d'écrire dans " + reportSubject(m_path) + " : " + CauseOf(errno) + ".");
        }
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    m_pending.clear();
}

std::string ReportFileHandle::ReadBack()
{
    if (!isOpen())
        reportError("Le fichier de travail n'est pas ouvert.");
    writeOut();
    std::string bytes;
    char chunk[16384];
    for (;;) {
        const long got = retried(
            [&] { return env().pread(m_file.fd(), chunk, sizeof chunk, static_cast<std::int64_t>(bytes.size())); });
        if (got < 0)
            reportError("Impossible de relire " + reportSubject(m_path) + " : " + CauseOf(errno) + ".");
        if (got == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

void ReportFileHandle::release() noexcept
{
    if (m_slot >= 0)
        g_held[m_slot].folder.store(-1);
    m_slot = -1;
    m_file.reset();
    m_folder.reset(); // frees the lock, once the name is gone
}

void ReportFileHandle::Remove()
{
    if (!isOpen())
        return;
    // A name that no longer names our file (the folder vanished, or someone
    // else's file took the name) is not ours to remove.
    if (nameIsOurs() && retried([&] { return env().unlinkat(m_folder.fd(), m_name.c_str(), 0); }) != 0 &&
        errno != ENOENT) {
        const int error = errno;
        const bool emptied = retried([&] { return env().ftruncate(m_file.fd(), 0); }) == 0;
        release();
        reportError("Impossible de supprimer " + reportSubject(m_path) + " : " + CauseOf(error) +
                    (emptied ? " ; il a été vidé." : "."));
    }
    release();
}

void ReportFileHandle::Abandon() noexcept
{
    m_pending.clear();
    try {
        Remove(); // closes the file on every path; only its message is dropped
    } catch (...) {
    }
}

void RemoveReportOnSignals()
{
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) != 0 || previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = removeHeldReports;
        sigemptyset(&action.sa_mask);
        for (const int other : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&action.sa_mask, other);
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace modMain::platform
