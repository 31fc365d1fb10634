#include "platform.h"
#include "textutil.h"

#include <algorithm>
#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace modMain::platform {

namespace {

std::string capitalized(std::string text)
{
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::string reportSubject(const std::string& path) { return "le fichier de travail " + InQuotes(path); }

// Writes to the report file are gathered up to this size.
constexpr std::size_t kWriteBlock = 64 * 1024;

[[noreturn]] void reportError(const std::string& message) { throw EngineError(ErrorKind::ReportFile, message); }

// A name that stands at the report's place and is not ours to use.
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

void pause(long nanoseconds)
{
    timespec wait{0, nanoseconds};
    nanosleep(&wait, nullptr);
}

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
    case EIO: return "erreur d'entrée-sortie";
    case EFBIG: return "le fichier dépasse la taille permise";
    case EMFILE:
    case ENFILE: return "trop de fichiers sont ouverts";
    case ENOMEM: return "la mémoire manque";
    case ENAMETOOLONG: return "le nom est trop long";
    default: return "erreur système " + std::to_string(error);
    }
}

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
        ::close(m_fd);
    m_fd = -1;
}

InputFile OpenInput(const std::string& path, const std::string& subject)
{
    // O_NONBLOCK: a named pipe must not hold the open until a writer comes.
    FileHandle file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!file.isOpen()) {
        const int error = errno;
        if (error == ENOENT)
            throw EngineError(ErrorKind::FileMissing,
                              capitalized(subject) + " est introuvable dans le dossier de travail.");
        throw EngineError(ErrorKind::FileUnreadable, "Impossible d'ouvrir " + subject + " : " + CauseOf(error) + ".");
    }
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode))
        throw EngineError(ErrorKind::FileUnreadable, capitalized(subject) + " n'est pas un fichier ordinaire.");
    return InputFile{std::move(file), static_cast<std::uint64_t>(info.st_size), subject};
}

std::size_t ReadAt(const InputFile& file, char* buffer, std::size_t size, std::uint64_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(file.handle.fd(), buffer + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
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

namespace {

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

void makeFolder(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        const std::string parent = path.substr(0, slash);
        struct stat info {};
        if (::stat(parent.c_str(), &info) != 0)
            makeFolder(parent);
    }
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        folderError("Impossible de créer le dossier", path, errno);
}

} // namespace

FileHandle OpenPrivateFolder(const std::string& path)
{
    for (bool created = false;; created = true) {
        FileHandle folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (folder.isOpen()) {
            struct stat info {};
            if (::fstat(folder.fd(), &info) != 0)
                folderError("Impossible d'examiner le dossier de travail", path, errno);
            if (info.st_uid != ::geteuid())
                refuseFolder(path, "appartient à un autre utilisateur");
            if ((info.st_mode & 07777) != 0700 && ::fchmod(folder.fd(), 0700) != 0)
                folderError("Impossible de rendre privé le dossier de travail", path, errno);
            return folder;
        }
        const int error = errno;
        if (error == ENOENT && !created) {
            makeFolder(path);
            continue;
        }
        struct stat info {};
        if (::lstat(path.c_str(), &info) == 0) {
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
    ::unlinkat(folder.fd(), fresh.c_str(), 0);
    if (::symlinkat(target.c_str(), folder.fd(), fresh.c_str()) != 0 ||
        ::renameat(folder.fd(), fresh.c_str(), folder.fd(), name.c_str()) != 0) {
        const int error = errno;
        ::unlinkat(folder.fd(), fresh.c_str(), 0);
        folderError("Impossible de créer le lien " + InQuotes(name) + " dans le dossier de travail", folderPath, error);
    }
}

void EnterFolder(const FileHandle& folder, const std::string& folderPath)
{
    if (::fchdir(folder.fd()) != 0)
        folderError("Impossible d'entrer dans le dossier de travail", folderPath, errno);
}

bool IsOwnFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
}

std::string AccountHome()
{
    const passwd* account = ::getpwuid(::geteuid());
    return account && account->pw_dir ? std::string(account->pw_dir) : std::string();
}

ReportFileHandle ReportFileHandle::Create(const std::string& path)
{
    // A folder where the file could be written but not removed would keep the
    // report: refuse it before anything is written.
    if (::faccessat(AT_FDCWD, folderOf(path).c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
        const int error = errno;
        reportError("Impossible d'utiliser " + reportSubject(path) + " : " +
                    (error == EACCES || error == EPERM ? std::string("le dossier de travail est protégé en écriture")
                     : error == ENOENT || error == ENOTDIR ? std::string("le dossier de travail est introuvable")
                                                           : CauseOf(error)) +
                    ".");
    }
    constexpr int kAttempts = 1000;
    constexpr int kLockPolls = 10000; // 1 ms apart: ten seconds
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        // Until the lock is held, the file may be another reading's: a failure
        // closes it and never removes it.
        FileHandle file(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600));
        if (!file.isOpen()) {
            const int error = errno;
            if (error == ELOOP)
                refuseStanding(path, "est un lien symbolique");
            if (error == EISDIR)
                refuseStanding(path, "est un dossier");
            if (error == ENOENT)
                continue; // removed between the check and the open by a program that finished
            reportError("Impossible de créer " + reportSubject(path) + " : " + CauseOf(error) + ".");
        }
        struct stat info {};
        if (::fstat(file.fd(), &info) != 0)
            reportError("Impossible d'examiner " + reportSubject(path) + " : " + CauseOf(errno) + ".");
        if (!S_ISREG(info.st_mode))
            refuseStanding(path, "n'est pas un fichier ordinaire");
        if (info.st_uid != ::geteuid())
            refuseStanding(path, "appartient à un autre utilisateur");
        if (info.st_nlink > 1)
            refuseStanding(path, "porte d'autres noms (lien physique)");

        int polls = 0;
        while (::flock(file.fd(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR)
                reportError("Impossible de réserver " + reportSubject(path) + " : " + CauseOf(errno) + ".");
            if (++polls > kLockPolls)
                reportError(capitalized(reportSubject(path)) +
                            " est occupé par une autre lecture de XOLPA qui ne se termine pas. Réessayez.");
            pause(1'000'000);
        }
        ReportFileHandle report;
        report.m_path = path;
        report.m_device = static_cast<std::uint64_t>(info.st_dev);
        report.m_inode = static_cast<std::uint64_t>(info.st_ino);
        // The reading that held the lock has removed the name, or another
        // file now stands there: start again with what the name names now.
        if (!report.nameIsOurs() || ::fstat(file.fd(), &info) != 0 || info.st_nlink != 1)
            continue;
        report.m_file = std::move(file);
        // A file already empty, as a new one is, is left as it is: on ext4 a
        // file truncated to nothing is written out to the disk when it is
        // closed (auto_da_alloc), a disk write for every text. O_NONBLOCK stays:
        // it changes nothing on a regular file.
        if (info.st_size != 0 && ::ftruncate(report.m_file.fd(), 0) != 0)
            reportError("Impossible de vider " + reportSubject(path) + " : " + CauseOf(errno) + ".");
        return report;
    }
    reportError(capitalized(reportSubject(path)) + " change sans cesse de fichier. Réessayez.");
}

bool ReportFileHandle::nameIsOurs() const
{
    struct stat info {};
    return ::lstat(m_path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           static_cast<std::uint64_t>(info.st_dev) == m_device && static_cast<std::uint64_t>(info.st_ino) == m_inode;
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
        const ssize_t done = ::write(m_file.fd(), bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR)
            continue;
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
        const ssize_t got = ::pread(m_file.fd(), chunk, sizeof chunk, static_cast<off_t>(bytes.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            reportError("Impossible de relire " + reportSubject(m_path) + " : " + CauseOf(errno) + ".");
        if (got == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

void ReportFileHandle::Remove()
{
    if (!isOpen())
        return;
    if (nameIsOurs() && ::unlink(m_path.c_str()) != 0) {
        const int error = errno;
        const bool emptied = ::ftruncate(m_file.fd(), 0) == 0;
        m_file.reset();
        reportError("Impossible de supprimer " + reportSubject(m_path) + " : " + CauseOf(error) +
                    (emptied ? " ; il a été vidé." : "."));
    }
    m_file.reset();
}

void ReportFileHandle::Abandon() noexcept
{
    m_pending.clear();
    try {
        Remove(); // closes the file on every path; only its message is dropped
    } catch (...) {
    }
}

} // namespace modMain::platform
