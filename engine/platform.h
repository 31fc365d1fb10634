// The engine's Linux system calls, behind a plain interface: the rest of the
// engine and its tests never see a file descriptor or errno. Each call that
// fails throws EngineError with the file's name and the cause in French.
#pragma once

#include "error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace modMain::platform {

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

// A folder of this user's alone, opened without following a link in its
// place; created (mode 0700, with its missing parents, also 0700) when it does
// not exist. A link, anything that is not a folder, or another user's folder
// is refused (EngineError, kind WorkFolder) and left as it is; a mode other
// than 0700 on our own folder is set back to 0700.
FileHandle OpenPrivateFolder(const std::string& path);

// Makes name in folder a symbolic link to target, in one step: a link or file
// already there by that name is replaced, never left half made.
void PlaceLink(const FileHandle& folder, const std::string& folderPath, const std::string& target,
               const std::string& name);

// Makes folder the working directory.
void EnterFolder(const FileHandle& folder, const std::string& folderPath);

// True when path is a folder owned by this user (links followed).
bool IsOwnFolder(const std::string& path);

// The home folder of this user's account, or an empty string.
std::string AccountHome();

// The work file of one text, texte.txt, held by this program alone from its
// creation to its removal.
//
// Create opens the name without following any link, creating the file if
// missing, and checks on the open descriptor that it is a regular file with a
// single name, owned by this user: anything else standing at the name is
// refused and left as it is. It then takes an exclusive advisory lock, so that
// two programs reading in the same folder take turns, checks that the name
// still names the locked file (a program that finished meanwhile removed it:
// then it starts again), and empties the file. A folder where the file could be
// written but not removed is refused before anything is written.
//
// Write gathers the bytes and writes them out by the block, and at the latest
// when ReadBack reads the file back through the same descriptor. Remove deletes the name
// if it still names this file, then closes it and so frees the lock; when the
// name cannot be removed, the file is emptied and EngineError says why.
// Abandon does the same without ever throwing. Every failure is kind
// ReportFile, with the cause.
class ReportFileHandle {
public:
    ReportFileHandle() = default;
    ReportFileHandle(ReportFileHandle&&) noexcept = default;
    ReportFileHandle& operator=(ReportFileHandle&&) noexcept = default;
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

    FileHandle m_file;
    std::string m_pending; // written, not yet in the file
    std::string m_path;
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
};

} // namespace modMain::platform
