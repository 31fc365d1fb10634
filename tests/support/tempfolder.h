// Temporary folders for the tests and the fuzz targets, and whole-file reads
// and writes.
//
// Every test that runs the engine works in a WorkFolder: a fresh folder of its
// own under the system's temporary folder, entered for the test's lifetime and
// removed with all it holds afterwards, so that tests side by side (or a
// developer's own texte.txt) never meet.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace testsupport {

namespace fs = std::filesystem;

// A fresh, empty folder under the system's temporary folder, named prefix
// followed by six random characters; removed with its content when the object
// goes. Throws std::runtime_error when it cannot be made.
class TempFolder {
public:
    explicit TempFolder(std::string_view prefix = "xolpa-test-");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const fs::path& path() const { return m_path; }
    fs::path operator/(const fs::path& name) const { return m_path / name; }

private:
    fs::path m_path;
};

// Makes folder the current directory for the object's lifetime, then goes
// back to the one before.
class CurrentFolder {
public:
    explicit CurrentFolder(const fs::path& folder);
    ~CurrentFolder();
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;

private:
    fs::path m_previous;
};

// A TempFolder that is the current directory while the object lives: left,
// then removed, when it goes.
class WorkFolder {
public:
    explicit WorkFolder(std::string_view prefix = "xolpa-test-") : m_folder(prefix), m_current(m_folder.path()) {}

    const fs::path& path() const { return m_folder.path(); }
    fs::path operator/(const fs::path& name) const { return m_folder / name; }

private:
    TempFolder m_folder; // declared first: removed after it is left
    CurrentFolder m_current;
};

// The bytes of the regular file at path (a link is followed), or an empty
// string when there is none or it cannot be read. Never blocks on a pipe.
std::string readFile(const fs::path& path);

// Writes bytes to path, replacing what it held. Throws std::runtime_error
// naming the file when it cannot be written.
void writeFile(const fs::path& path, std::string_view bytes);

// True when anything stands at path: a file, a folder, a pipe, a link (even
// one to nothing).
bool present(const fs::path& path);

} // namespace testsupport
