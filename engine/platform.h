// The Linux system calls of the engine and of the program, behind a plain
// interface: the rest of the engine and the program never see a file
// descriptor or errno. Each call that fails throws EngineError with the file's
// name and the cause in French.
//
// Every call goes through the current Env, the system itself unless a test has
// put an EnvWrapper in its place (ScopedEnv) to make a chosen call fail: a full
// disk, a read error, an interrupted call, a folder that vanished.
#pragma once

#include "error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>

namespace modMain::platform {

// The system calls themselves, one virtual function each, with the system's
// own contract: -1 (or nullptr) and errno on failure. Env's own functions call
// the system; a test derives from EnvWrapper, overrides the call it wants to
// fail and installs its Env with ScopedEnv, all in a plain process.
class Env {
public:
    virtual ~Env() = default;

    virtual int open(const char* path, int flags, unsigned mode);
    virtual int openat(int folder, const char* name, int flags, unsigned mode);
    virtual int close(int fd);
    virtual int fstat(int fd, struct stat* info);
    virtual int fstatat(int folder, const char* name, struct stat* info, int flags);
    virtual long pread(int fd, void* buffer, std::size_t size, std::int64_t offset);
    virtual long write(int fd, const void* bytes, std::size_t size);
    virtual int ftruncate(int fd, std::int64_t size);
    virtual int unlinkat(int folder, const char* name, int flags);
    virtual int flock(int fd, int operation);
    virtual int mkdir(const char* path, unsigned mode);
    virtual int fchmod(int fd, unsigned mode);
    virtual int symlinkat(const char* target, int folder, const char* name);
    virtual int renameat(int fromFolder, const char* from, int toFolder, const char* to);
    virtual int fchdir(int fd);
    virtual long readlink(const char* path, char* buffer, std::size_t size);
    // The names in the folder at path, "." and ".." left out: 0, or -1 and errno.
    virtual int listFolder(const char* path, std::vector<std::string>& names);
    // A monotonic clock, and a pause on it: a test may make time pass at once.
    virtual std::int64_t nowNanoseconds();
    virtual void sleepNanoseconds(std::int64_t nanoseconds);
};

// Passes every call on to another Env (the system by default); a test
// overrides only the calls it wants to change.
class EnvWrapper : public Env {
public:
    explicit EnvWrapper(Env& target);
    EnvWrapper();

    int open(const char* path, int flags, unsigned mode) override { return m_target.open(path, flags, mode); }
    int openat(int folder, const char* name, int flags, unsigned mode) override
    {
        return m_target.openat(folder, name, flags, mode);
    }
    int close(int fd) override { return m_target.close(fd); }
    int fstat(int fd, struct stat* info) override { return m_target.fstat(fd, info); }
    int fstatat(int folder, const char* name, struct stat* info, int flags) override
    {
        return m_target.fstatat(folder, name, info, flags);
    }
    long pread(int fd, void* buffer, std::size_t size, std::int64_t offset) override
    {
        return m_target.pread(fd, buffer, size, offset);
    }
    long write(int fd, const void* bytes, std::size_t size) override { return m_target.write(fd, bytes, size); }
    int ftruncate(int fd, std::int64_t size) override { return m_target.ftruncate(fd, size); }
    int unlinkat(int folder, const char* name, int flags) override { return m_target.unlinkat(folder, name, flags); }
    int flock(int fd, int operation) override { return m_target.flock(fd, operation); }
    int mkdir(const char* path, unsigned mode) override { return m_target.mkdir(path, mode); }
    int fchmod(int fd, unsigned mode) override { return m_target.fchmod(fd, mode); }
    int symlinkat(const char* target, int folder, const char* name) override
    {
        return m_target.symlinkat(target, folder, name);
    }
    int renameat(int fromFolder, const char* from, int toFolder, const char* to) override
    {
        return m_target.renameat(fromFolder, from, toFolder, to);
    }
    int fchdir(int fd) override { return m_target.fchdir(fd); }
    long readlink(const char* path, char* buffer, std::size_t size) override
    {
        return m_target.readlink(path, buffer, size);
    }
    int listFolder(const char* path, std::vector<std::string>& names) override
    {
        return m_target.listFolder(path, names);
    }
    std::int64_t nowNanoseconds() override { return m_target.nowNanoseconds(); }
    void sleepNanoseconds(std::int64_t nanoseconds) override { m_target.sleepNanoseconds(nanoseconds); }

private:
    Env& m_target;
};

// The system itself.
Env& SystemEnv();

// Puts env in place of the current Env for the object's lifetime (a test's
// fault injection), then puts back the one before.
class ScopedEnv {
public:
    explicit ScopedEnv(Env& env);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    Env* m_previous;
};

// The cause of a failed system call, as a French phrase ("le disque est
// plein", "permission refusée", ...), for the end of a message.
std::string CauseOf(int error);

// An open file descriptor, closed when the handle goes.
class FileHandle {
public:
    FileHandle() = default;
    explicit FileHandle(int fd) noexcept : m_fd(fd) {}
    FileHandle(FileHandle&& other) noexcept : m_fd(other.release()) {}
    FileHandle& operator=(FileHandle&& other) noexcept;
    ~FileHandle() { reset(); }

    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    int release() noexcept;
    void reset() noexcept;

private:
    int m_fd = -1;
};

// A data file open for reading. subject names it for messages, with its
// article: "le fichier « tabas.dat »", "le livre de textes « Xolpa.dir »".
struct InputFile {
    FileHandle handle;
    std::uint64_t size = 0;
    std::string subject;
};

// Opens path for reading, following a link as any reader would. Throws
// FileMissing when nothing is there, FileUnreadable when it is not a regular
// file (a folder, a named pipe: never blocks) or cannot be opened.
InputFile OpenInput(const std::string& path, const std::string& subject);

// Reads up to size bytes at offset into buffer; returns how many were read
// (fewer only at the end of the file). Throws FileUnreadable on a read error.
std::size_t ReadAt(const InputFile& file, char* buffer, std::size_t size, std::uint64_t offset);

// The whole file, or nothing when it holds more than maxBytes (it is then
// not read past maxBytes + 1). Throws FileUnreadable on a read error.
std::optional<std::string> ReadAll(const InputFile& file, std::size_t maxBytes);

// The whole contents of the regular file at path (a link followed), or nothing
// when it cannot be opened or read, or is not a regular file. For the tools
// that read source files.
std::optional<std::string> ReadWholeFile(const std::string& path);

// ---- The installed program's folders

// The path of the running binary, or an empty string when the system does
// not tell it.
std::string RunningBinary();

// What stands at path, links followed; Unknown when it cannot be examined
// for another reason than its absence (a folder on the way that cannot be
// read, an input-output error), the cause then in *error.
enum class PathKind { Missing, File, Folder, Other, Unknown };
PathKind KindOf(const std::string& path, int* error = nullptr);

// The current folder's path, or an empty string.
std::string CurrentFolder();

// The names of the regular files (links followed) in the folder at path.
// Throws EngineError (kind WorkFolder) when the folder cannot be read.
std::vector<std::string> RegularFilesIn(const std::string& path);

// A folder of this user's alone, opened without following a link in its
// place; created (mode 0700, with its missing parents, also 0700) when it does
// not exist. A link, anything that is not a folder, or another user's folder
// is refused (EngineError, kind WorkFolder) and left as it is; a mode other
// than 0700 on our own folder is set back to 0700.
FileHandle OpenPrivateFolder(const std::string& path);

// Makes name in folder a symbolic link to target, in one step: a link or file
// already there by that name is replaced, never left half made. The link is
// made under a temporary name first; a folder standing at that name is
// refused (EngineError, kind WorkFolder) and left as it is.
void PlaceLink(const FileHandle& folder, const std::string& folderPath, const std::string& target,
               const std::string& name);

// Makes folder the working directory. While it stays the working directory,
// messages about the report file name it with folderPath.
void EnterFolder(const FileHandle& folder, const std::string& folderPath);

// True when path is a folder owned by this user (links followed).
bool IsOwnFolder(const std::string& path);

// The home folder of this user's account, or an empty string.
std::string AccountHome();

// The comment field (GECOS) of the account of the user who started the
// program, or nothing.
std::optional<std::string> AccountComment();

// ---- The report file

// The work file of one text, texte.txt, always a new file of this reading's,
// from its creation to its removal.
//
// Create takes an exclusive lock on the folder that holds path, so that the
// readings of a folder take turns, whatever program makes them; the lock is
// held until Remove or Abandon. It waits for another reading at most ten
// seconds in all, and refuses at once a second text of this same process in
// the same folder. (A file system that cannot lock a folder leaves readings
// side by side, each with a file of its own, which is safe too.) Under the
// lock, what stands at the name is an earlier run's leftover: it is removed by
// name, which never touches a file behind a link or another name of a file;
// only a folder, or the file this program's standard output or error goes
// to, is refused and left as it is. The file is then created new, never
// through a link (O_CREAT | O_EXCL | O_NOFOLLOW). A folder that vanished
// meanwhile is said to have vanished.
//
// Write gathers the bytes and writes them out by the block, and at the latest
// when ReadBack reads the file back through the same descriptor. Remove deletes
// the name if it still names this file, then closes it and frees the lock;
// when the name cannot be removed, the file is emptied and EngineError says
// why. Abandon does the same without ever throwing. Every failure is kind
// ReportFile, with the cause. Assigning to a handle abandons the file it held.
class ReportFileHandle {
public:
    ReportFileHandle() = default;
    ReportFileHandle(ReportFileHandle&& other) noexcept;
    ReportFileHandle& operator=(ReportFileHandle&& other) noexcept;
    ~ReportFileHandle() { Abandon(); }

    static ReportFileHandle Create(const std::string& path);

    bool isOpen() const { return m_file.isOpen(); }
    void Write(std::string_view bytes);
    std::string ReadBack();
    void Remove();
    void Abandon() noexcept;

private:
    bool nameIsOurs() const;
    void writeOut();
    void release() noexcept;

    FileHandle m_folder; // locked while the file is open
    FileHandle m_file;
    std::string m_pending; // written, not yet in the file
    std::string m_path;    // as messages name it
    std::string m_name;    // in m_folder
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
    int m_slot = -1; // where the signal handlers find it
};

// From now on, SIGINT, SIGTERM and SIGHUP first remove the report file a
// reading holds, if any, then end the process as the signal asks. A signal
// the process was started ignoring (as nohup does) stays ignored.
void RemoveReportOnSignals();

} // namespace modMain::platform
