// The folder an installed XOLPA works in.
//
// The engine reads tabas.dat, Xolpa.dir and the pictures from the working
// directory and writes texte.txt there. Run from its build, the program and
// xolpa-lecture work in the current folder (build/xolpa), as they always have.
// Installed, with the binary in <P>/bin and the data in <P>/share/xolpa, they
// write neither in the user's current folder nor under <P>: each run works in
// a folder of its own, <work folder>/<process id>, inside the user's private
// work folder ($XDG_RUNTIME_DIR/xolpa, else $XDG_STATE_HOME/xolpa or
// ~/.local/state/xolpa). The run folder holds symbolic links to the installed
// data files and receives texte.txt; it is removed when the process exits, and
// those of runs that died are removed by the next run. Runs side by side (the
// program and scripts calling xolpa-lecture) never share a texte.txt.
//
// The platform calls (open, fstat, mkdirat, symlinkat, fchdir...) live in
// workfolder.cpp; every failure is an EngineError with a French message.
#pragma once

#include <filesystem>
#include <optional>

namespace modMain {

// The data folder of an installed binary: <P>/share/xolpa when exe is
// <P>/bin/NAME and that folder holds tabas.dat; nothing for any other layout
// (a binary in the build tree).
std::optional<std::filesystem::path> InstalledDataFolder(const std::filesystem::path& exe);

// The user's private work folder, from the environment: $XDG_RUNTIME_DIR/xolpa
// when XDG_RUNTIME_DIR is an absolute path to a directory of the user's;
// otherwise
// $XDG_STATE_HOME/xolpa when XDG_STATE_HOME is absolute; otherwise
// ~/.local/state/xolpa ($HOME, else the account's home). Throws EngineError
// when no home can be found. Creates nothing.
std::filesystem::path UserWorkFolder();

// Makes the working directory a fresh run folder in workFolder, with a
// symbolic link to each regular file of dataFolder (an absolute path).
// workFolder is created (mode 0700, missing parents too) when it does not
// exist; it must be a directory owned by the user: a symbolic link, any other
// kind of file, or another owner is refused with EngineError and left as it
// is; a mode other than 0700 is set back to 0700. Run folders of processes
// that no longer exist are removed first. The run folder is removed at exit,
// or by a second call, which makes a new one. Throws EngineError when a
// folder or a link cannot be made.
void EnterWorkFolder(const std::filesystem::path& workFolder, const std::filesystem::path& dataFolder);

// What the program and xolpa-lecture call before Main: when the running
// binary (/proc/self/exe) is installed, EnterWorkFolder(UserWorkFolder(), its
// data folder); otherwise nothing, and the working directory stays where it
// is. Only the first call of a process does anything.
void EnterInstalledWorkFolder();

} // namespace modMain
