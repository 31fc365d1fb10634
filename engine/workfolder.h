// The folder an installed XOLPA works in.
//
// The engine reads tabas.dat, Xolpa.dir and the pictures from the working
// directory and writes texte.txt there. Run from its build, the program and
// xolpa-lecture work in the current folder (build/xolpa), as they always have.
// Installed, with the binary in <P>/bin and the data in <P>/share/xolpa, they
// write neither in the user's current folder nor under <P>: they work in the
// user's private work folder ($XDG_RUNTIME_DIR/xolpa, else
// $XDG_STATE_HOME/xolpa or ~/.local/state/xolpa), which holds symbolic links to
// the installed data files and receives texte.txt while a text is composed.
// Programs side by side share it: the report file is held by one reading at a
// time (OpenReport).
#pragma once

#include <filesystem>
#include <optional>

namespace modMain {

// The data folder of an installed binary: <P>/share/xolpa when exe is
// <P>/bin/NAME and that folder holds tabas.dat; nothing for any other layout
// (a binary in the build tree). Throws EngineError (kind WorkFolder) when that
// folder or its tabas.dat cannot be examined (a folder without the right to
// read it): an installed program must not fall back to the current folder.
std::optional<std::filesystem::path> InstalledDataFolder(const std::filesystem::path& exe);

// The user's private work folder, from the environment: $XDG_RUNTIME_DIR/xolpa
// when XDG_RUNTIME_DIR is an absolute path to a folder of the user's (another
// user's, passed on by su, is left alone); otherwise $XDG_STATE_HOME/xolpa when
// XDG_STATE_HOME is absolute; otherwise ~/.local/state/xolpa ($HOME, else the
// account's home). Throws EngineError (kind WorkFolder) when there is no home.
// Creates nothing.
std::filesystem::path UserWorkFolder();

// Makes workFolder the working directory, with a fresh symbolic link to each
// regular file of dataFolder. workFolder is created private (0700) when it
// does not exist; a link, a file or another user's folder in its place is
// refused with EngineError and left as it is. From then on, messages about the
// report file name it with workFolder.
void EnterWorkFolder(const std::filesystem::path& workFolder, const std::filesystem::path& dataFolder);

// What the program and xolpa-lecture call before Main: when the running
// binary is installed, EnterWorkFolder(UserWorkFolder(), its
// data folder); otherwise nothing, and the working directory stays where it is.
void EnterInstalledWorkFolder();

} // namespace modMain
