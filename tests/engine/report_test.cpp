#include "modMain.h"
#include "platform.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace modMain;
using namespace testsupport;
namespace platform = modMain::platform;

namespace {

class Report : public ::testing::Test {
protected:
    void SetUp() override { ReportText = "stale"; }
    WorkFolder dir;
};

std::string errorOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const EngineError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::ReportFile) << error.what();
        return error.what();
    }
    return {};
}

std::string composeX()
{
    return ComposeText([] { ReportWrite("x"); });
}

// The calls a test can make fail, on the report file (or, for the lock, on
// its folder).
enum class Call { Create, Write, ReadBack, Remove, Lock };

// Makes the first call of one kind fail with a chosen error, as the system
// would, and passes every other call on.
class FaultyEnv final : public platform::EnvWrapper {
public:
    FaultyEnv(Call call, int error) : m_call(call), m_error(error) {}

    int openat(int folder, const char* name, int flags, unsigned mode) override
    {
        if (isReport(name) && (flags & O_CREAT) && fails(Call::Create))
            return -1;
        const int fd = EnvWrapper::openat(folder, name, flags, mode);
        if (isReport(name))
            m_report = fd;
        return fd;
    }
    long write(int fd, const void* bytes, std::size_t size) override
    {
        return fd == m_report && fails(Call::Write) ? -1 : EnvWrapper::write(fd, bytes, size);
    }
    long pread(int fd, void* buffer, std::size_t size, std::int64_t offset) override
    {
        return fd == m_report && fails(Call::ReadBack) ? -1 : EnvWrapper::pread(fd, buffer, size, offset);
    }
    int unlinkat(int folder, const char* name, int flags) override
    {
        return isReport(name) && fails(Call::Remove) ? -1 : EnvWrapper::unlinkat(folder, name, flags);
    }
    int flock(int fd, int operation) override { return fails(Call::Lock) ? -1 : EnvWrapper::flock(fd, operation); }

    bool failed() const { return m_failed; }

private:
    static bool isReport(const char* name) { return std::string_view(name) == "texte.txt"; }
    bool fails(Call call)
    {
        if (call != m_call || m_failed)
            return false;
        m_failed = true;
        errno = m_error;
        return true;
    }

    Call m_call;
    int m_error;
    bool m_failed = false;
    int m_report = -1;
};

// A clock that stands still but for the pauses, which take no time.
class ClockEnv : public platform::EnvWrapper {
public:
    std::int64_t nowNanoseconds() override { return now; }
    void sleepNanoseconds(std::int64_t nanoseconds) override { now += nanoseconds; }
    std::int64_t now = 0;
};

constexpr std::int64_t kSecond = 1'000'000'000;

} // namespace

TEST_F(Report, NothingWrittenGivesAnEmptyTextAndNoFile)
{
    OpenReport("texte.txt");
    LoadReport("texte.txt");
    EXPECT_EQ(ReportText, "");
    EXPECT_FALSE(present("texte.txt"));
}

TEST_F(Report, EveryLineGetsItsCrLfTheLastOneToo)
{
    OpenReport("texte.txt");
    ReportWrite("x ");
    ReportLineEnd();
    ReportWrite("y ");
    LoadReport("texte.txt");
    EXPECT_EQ(ReportText, "x \r\ny \r\n");
    EXPECT_FALSE(present("texte.txt"));
}

TEST_F(Report, TextGoesToTheFileAsWindows1252)
{
    writeFile("texte.txt", "an earlier run left this behind, and more\r\n");
    OpenReport("texte.txt");
    EXPECT_EQ(readFile("texte.txt"), "") << "an earlier file is emptied, not appended to";
    // Writes are gathered by the block: enough lines that the file has them.
    constexpr int kLines = 4000;
    for (int i = 0; i < kLines; ++i)
        ReportWriteLine("Année néfaste « µ » — €");
    const std::string line = "Ann\xE9"
                             "e n\xE9"
                             "faste \xAB \xB5 \xBB \x97 \x80\r\n";
    EXPECT_EQ(readFile("texte.txt").substr(0, 2 * line.size()), line + line);
    LoadReport("texte.txt");
    std::string expected;
    for (int i = 0; i < kLines; ++i)
        expected += "Année néfaste « µ » — €\r\n";
    EXPECT_EQ(ReportText, expected);
}

// What stands at the report's name is a leftover of an earlier run: it goes by
// its name, and the report is a new file. Nothing behind a link or another
// name of a file is ever written or emptied.
TEST_F(Report, ALeftoverAtTheNameIsRemovedByNameNeverWrittenThrough)
{
    writeFile("precious.txt", "keep me");
    const struct {
        const char* label;
        std::function<void()> make;
    } cases[] = {
        {"an earlier report", [] { writeFile("texte.txt", std::string(5000, 'x')); }},
        {"a link to a file", [] { fs::create_symlink("precious.txt", "texte.txt"); }},
        {"a link to nothing", [] { fs::create_symlink("absent.txt", "texte.txt"); }},
        {"a second name of a file", [] { fs::create_hard_link("precious.txt", "texte.txt"); }},
        {"a named pipe", [] { mkfifo("texte.txt", 0600); }},
        {"another user's file", // only root can give a file away
         [] {
             writeFile("texte.txt", "someone else's");
             if (geteuid() == 0) {
                 ASSERT_EQ(chown("texte.txt", 65534, 65534), 0);
             }
         }},
    };
    for (const auto& c : cases) {
        c.make();
        EXPECT_EQ(ComposeText([] { ReportWrite("x"); }), "x\r\n") << c.label;
        EXPECT_FALSE(present("texte.txt")) << c.label;
        EXPECT_EQ(readFile("precious.txt"), "keep me") << c.label;
        EXPECT_EQ(fs::hard_link_count("precious.txt"), 1u) << c.label;
        EXPECT_FALSE(present("absent.txt")) << c.label;
    }
}

// A folder is not a leftover, and the file the program's own output goes to
// (xolpa-lecture > texte.txt) is the user's: both stay as they are.
TEST_F(Report, AFolderOrTheProgramsOwnOutputIsLeftAlone)
{
    fs::create_directories("texte.txt/inside");
    EXPECT_EQ(errorOf([] { OpenReport("texte.txt"); }),
              "Le fichier de travail « texte.txt » existe mais est un dossier : il est laissé tel quel. Supprimez-le "
              "ou renommez-le.");
    EXPECT_TRUE(fs::is_directory("texte.txt/inside"));
    fs::remove_all("texte.txt");

    for (const auto& [stream, what] : {std::pair{1, "la sortie standard"}, std::pair{2, "la sortie d'erreur"}}) {
        writeFile("texte.txt", "notes de l'utilisateur");
        const int saved = dup(stream);
        const int notes = open("texte.txt", O_WRONLY | O_APPEND);
        ASSERT_GE(notes, 0);
        dup2(notes, stream);
        close(notes);
        const std::string message = errorOf([] { ComposeText([] { ReportWrite("x"); }); });
        dup2(saved, stream);
        close(saved);
        EXPECT_EQ(message, std::string("Le fichier de travail « texte.txt » est ") + what +
                               " de ce programme : il est laissé tel quel. Envoyez-la dans un autre fichier.");
        EXPECT_EQ(readFile("texte.txt"), "notes de l'utilisateur") << what;
        fs::remove("texte.txt");
    }
}

TEST_F(Report, AReportThatCannotBeCreatedSaysWhy)
{
    EXPECT_EQ(errorOf([] { OpenReport("absent/texte.txt"); }),
              "Impossible d'utiliser le fichier de travail « absent/texte.txt » : le dossier de travail est "
              "introuvable.");
    EXPECT_EQ(errorOf([] { ReportWrite("x"); }), "Le fichier de travail n'est pas ouvert.");
}

// The report is read through the file that was opened: whatever comes to the
// name meanwhile is neither read nor removed.
TEST_F(Report, AReportIsReadFromItsOwnFileWhateverTakesItsName)
{
    OpenReport("texte.txt");
    ReportWrite("x");
    fs::remove("texte.txt");
    fs::create_directory("texte.txt");
    LoadReport("texte.txt");
    EXPECT_EQ(ReportText, "x\r\n");
    EXPECT_TRUE(fs::is_directory("texte.txt"));
}

TEST_F(Report, AbandonRemovesOnlyAnOpenReport)
{
    OpenReport("texte.txt");
    ReportWrite("half a report");
    AbandonReport("texte.txt");
    EXPECT_FALSE(present("texte.txt"));

    writeFile("texte.txt", "not ours");
    AbandonReport("texte.txt");
    EXPECT_TRUE(present("texte.txt"));
}

// The full disk, the read error and the failed removal, in a plain process:
// each is named, and leaves nothing of the report but an emptied file that
// could not be removed. An interrupted call is made again.
TEST_F(Report, AFailedCallIsNamedAndLeavesNothing)
{
    const struct {
        Call call;
        int error;
        const char* message; // empty: the text is whole
    } cases[] = {
        {Call::Create, ENOSPC, "Impossible de créer le fichier de travail « texte.txt » : le disque est plein."},
        {Call::Write, ENOSPC, "Impossible d'écrire dans le fichier de travail « texte.txt » : le disque est plein."},
        {Call::Write, EIO, "Impossible d'écrire dans le fichier de travail « texte.txt » : erreur d'entrée-sortie."},
        {Call::ReadBack, EIO, "Impossible de relire le fichier de travail « texte.txt » : erreur d'entrée-sortie."},
        {Call::Remove, EIO,
         "Impossible de supprimer le fichier de travail « texte.txt » : erreur d'entrée-sortie ; il a été vidé."},
        {Call::Create, EINTR, ""},
        {Call::Write, EINTR, ""},
        {Call::ReadBack, EINTR, ""},
        {Call::Remove, EINTR, ""},
        {Call::Lock, EINTR, ""},
    };
    for (const auto& c : cases) {
        const std::string label = std::to_string(int(c.call)) + " " + std::strerror(c.error);
        FaultyEnv faults(c.call, c.error);
        std::string text;
        std::string message;
        {
            platform::ScopedEnv use(faults);
            message = errorOf([&] { text = composeX(); });
        }
        EXPECT_TRUE(faults.failed()) << label;
        EXPECT_EQ(message, c.message) << label;
        EXPECT_EQ(text, *c.message ? "" : "x\r\n") << label;
        EXPECT_EQ(ReportText, text) << label;
        if (c.call == Call::Remove && c.error == EIO) {
            EXPECT_EQ(readFile("texte.txt"), "") << label;
            EXPECT_EQ(composeX(), "x\r\n") << "the emptied file is a leftover like any other";
        }
        EXPECT_FALSE(present("texte.txt")) << label;
    }
}

// Another reading that never ends is waited for ten seconds in all, and a
// name that something outside XOLPA keeps taking no longer than that.
TEST_F(Report, TheWaitForAnotherReadingEndsAfterTenSecondsInAll)
{
    const int otherReading = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(otherReading, LOCK_EX), 0);
    ClockEnv clock;
    {
        platform::ScopedEnv use(clock);
        EXPECT_EQ(errorOf(composeX), "Le fichier de travail « texte.txt » est occupé depuis 10 secondes par une autre "
                                     "lecture de XOLPA qui ne se termine pas. Réessayez.");
    }
    EXPECT_GE(clock.now, 10 * kSecond);
    EXPECT_LT(clock.now, 10 * kSecond + kSecond / 100);
    close(otherReading);

    struct Squatter final : ClockEnv {
        int openat(int folder, const char* name, int flags, unsigned mode) override
        {
            if (flags & O_CREAT)
                writeFile(name, "again");
            return ClockEnv::openat(folder, name, flags, mode);
        }
    } squatter;
    {
        platform::ScopedEnv use(squatter);
        EXPECT_EQ(errorOf(composeX), "Le fichier de travail « texte.txt » change sans cesse de fichier. Réessayez.");
    }
    EXPECT_GE(squatter.now, 10 * kSecond);
    EXPECT_LT(squatter.now, 10 * kSecond + kSecond / 100);
}

// A text of this program that is still open is not another reading to wait
// for: a second one is refused at once, and the first goes on.
TEST_F(Report, ASecondTextOfTheSameProgramIsRefusedAtOnce)
{
    OpenReport("texte.txt");
    ReportWrite("first");
    ClockEnv clock;
    {
        platform::ScopedEnv use(clock);
        EXPECT_EQ(errorOf(composeX), "Un texte est déjà en cours dans le fichier de travail « texte.txt » pour ce "
                                     "programme : un second ne peut pas commencer avant la fin du premier.");
    }
    EXPECT_EQ(clock.now, 0) << "no wait";
    LoadReport("texte.txt");
    EXPECT_EQ(ReportText, "first\r\n");
    EXPECT_FALSE(present("texte.txt"));
}

TEST_F(Report, AVanishedFolderIsSaidToHaveVanished)
{
    const fs::path gone = dir / "gone";
    fs::create_directory(gone);
    {
        CurrentFolder inside(gone);
        fs::remove(gone);
        EXPECT_EQ(errorOf(composeX), "Le dossier de travail « " + gone.string() +
                                         " » a disparu pendant la lecture (supprimé ou remplacé) : le fichier de "
                                         "travail « texte.txt » ne peut pas y être créé. Relancez XOLPA.");
    }
    // Gone once the report is written: the report is read from its own file.
    fs::create_directory(gone);
    {
        CurrentFolder inside(gone);
        EXPECT_EQ(ComposeText([&] {
                      ReportWrite("x");
                      fs::remove_all(gone);
                  }),
                  "x\r\n");
    }
    EXPECT_FALSE(present(gone));
}

TEST_F(Report, AssigningToAnOpenHandleAbandonsItsFile)
{
    fs::create_directory("other");
    auto held = platform::ReportFileHandle::Create("other/texte.txt");
    held.Write("x");
    held = platform::ReportFileHandle::Create("texte.txt");
    EXPECT_FALSE(present("other/texte.txt"));
    EXPECT_TRUE(present("texte.txt"));
    held.Remove();
    EXPECT_FALSE(present("texte.txt"));
}

// Ctrl-C, a kill or a closed terminal during a text: the report file goes,
// then the program ends by the signal, as it would have. A signal the program
// was started ignoring (nohup) stays ignored.
TEST(ReportSignals, ASignalRemovesTheReportThenEndsTheProgram)
{
    WorkFolder dir;
    const struct {
        int signal;
        bool ignored;
    } cases[] = {{SIGINT, false}, {SIGTERM, false}, {SIGHUP, false}, {SIGHUP, true}};
    for (const auto& c : cases) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (c.ignored)
                std::signal(c.signal, SIG_IGN);
            platform::RemoveReportOnSignals();
            OpenReport("texte.txt");
            ReportWrite("x");
            kill(getpid(), c.signal);
            LoadReport("texte.txt");
            _exit(ReportText == "x\r\n" ? 3 : 4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (c.ignored)
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << c.signal;
        else
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.signal;
        EXPECT_FALSE(present("texte.txt")) << c.signal;
    }
}
