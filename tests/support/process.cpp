/*
 * Runs a program in a forked child with stdin from /dev/null and stderr, and by default stdout,
 * written to files in a temporary folder. It then reports the exit status or the killing signal,
 * with both captured texts.
 */
#include "process.h"

#include "tempfolder.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& args,
                         const ProcessOptions& options)
{
    TempFolder capture("xolpa-run-");
    const std::string outPath = (capture / "stdout").string();
    const std::string errPath = (capture / "stderr").string();
    // argv[0] is the program path, and execv needs the array to end in nullptr.
    std::vector<std::string> argvStrings{program};
    argvStrings.insert(argvStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& s : argvStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        // A given stdoutPath is opened without O_CREAT or O_TRUNC, so the file must already exist.
        const int out = options.stdoutPath.empty() ? open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                                                   : open(options.stdoutPath.c_str(), O_WRONLY);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 ||
            (!options.folder.empty() && chdir(options.folder.c_str()) != 0))
            _exit(127);
        if (options.beforeStart && !options.beforeStart())
            _exit(125);
        // The alarm outlives execv, so a program still running after timeoutSeconds dies by
        // SIGALRM; 0 sets no alarm.
        alarm(options.timeoutSeconds);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    ProcessResult result;
    int status = 0;
    // If fork or waitpid fails, result keeps its default status and signal.
    if (pid > 0 && waitpid(pid, &status, 0) == pid) {
        if (WIFEXITED(status))
            result.status = WEXITSTATUS(status);
        else if (WIFSIGNALED(status))
            result.signal = WTERMSIG(status);
    }
    // Both files are read only after the child has ended, and before capture is removed at return.
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    return result;
}

} // namespace testsupport
