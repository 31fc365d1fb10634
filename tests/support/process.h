// Runs a command-line tool as a child process, the way a user or a script
// does, and collects what it says.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace testsupport {

struct ProcessResult {
    int status = -1; // the exit status, or -1 when the child did not exit normally
    int signal = 0;  // the signal that ended it, if one did
    std::string out;
    std::string err;
};

struct ProcessOptions {
    // The folder the child runs in; the current one when empty.
    std::filesystem::path folder;
    // Where its standard output goes (such as /dev/full) instead of being
    // collected; empty to collect it.
    std::string stdoutPath;
    // Runs in the child just before the program starts; returning false stops
    // the child there with status 125.
    std::function<bool()> beforeStart;
    // A tool still running after this many seconds is stopped (SIGALRM), as
    // one that waits on a pipe named like a data file would hang the test.
    unsigned timeoutSeconds = 20;
};

// Runs program (a path) with args, standard input empty, and waits for it.
// Standard output and error are collected through files of a temporary folder
// of their own.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options = {});

// The same, run in folder.
inline ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                                const std::filesystem::path& folder)
{
    ProcessOptions options;
    options.folder = folder;
    return runProcess(program, args, options);
}

} // namespace testsupport
