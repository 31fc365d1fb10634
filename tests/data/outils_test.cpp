// The command-line tools, called the wrong way: each says so in French with
// its usage on standard error and exits with status 2, writing nothing; each
// gives its usage on standard output for --help. Then xolpa-lecture's own
// options, and its report as a terminal and a file receive it.
#include "books.h"
#include "process.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

using namespace testsupport;

namespace {

struct Tool {
    const char* path;
    const char* name;
};

const Tool kLecture{XOLPA_LECTURE, "xolpa-lecture"};
const Tool kLivre{XOLPA_LIVRE, "xolpa-livre"};
const Tool kVerif{XOLPA_VERIF, "xolpa-verif"};
const Tool kAnnees{XOLPA_ANNEES, "xolpa-annees"};
const Tool kImages{XOLPA_IMAGES, "xolpa-images"};
const Tool kIcone{XOLPA_ICONE, "xolpa-icone"};

} // namespace

TEST(Outils, UnAppelFautifDonneLUsageEtLeCode2)
{
    const struct {
        Tool tool;
        std::vector<std::string> args;
    } cases[] = {
        {kLecture, {}},
        {kLecture, {"5", "3"}},
        {kLecture, {"--foo", "5", "3", "1975"}},
        {kLecture, {"5", "3", "1975", "-x"}},
        {kLecture, {"--", "--image", "5", "3", "1975"}},
        {kLivre, {"Xolpa.dir"}},
        {kLivre, {"Xolpa.dir", "livre", "encore"}},
        {kVerif, {"a", "b"}},
        {kAnnees, {}},
        {kAnnees, {"tabas.dat", "encore"}},
        {kImages, {"a.svg", "a.jpg", "180"}},
        {kImages, {"a.svg", "a.jpg", "0", "234"}},
        {kImages, {"a.svg", "a.jpg", "180", "234x"}},
        {kIcone, {"a.svg", "a.png"}},
        {kIcone, {"a.svg", "a.png", "douze"}},
        {kIcone, {"a.svg", "a.png", "2048"}},
    };
    TempFolder dir;
    for (const auto& c : cases) {
        std::string call = c.tool.name;
        for (const auto& arg : c.args)
            call += " " + arg;
        SCOPED_TRACE(call);
        const auto result = runProcess(c.tool.path, c.args, dir.path());
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(result.err.starts_with(std::string(c.tool.name) + " : ")) << result.err;
        EXPECT_NE(result.err.find("\nUsage : " + std::string(c.tool.name) + " "), std::string::npos) << result.err;
        EXPECT_TRUE(fs::is_empty(dir.path()));
    }
}

TEST(Outils, AideSurLaSortieStandard)
{
    TempFolder dir;
    for (const Tool& tool : {kLecture, kLivre, kVerif, kAnnees, kImages, kIcone}) {
        SCOPED_TRACE(tool.name);
        const auto result = runProcess(tool.path, {"--help"}, dir.path());
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(result.out.starts_with("Usage : " + std::string(tool.name) + " ")) << result.out;
        EXPECT_EQ(result.err, "");
        EXPECT_TRUE(fs::is_empty(dir.path()));
    }
}

// An option xolpa-lecture does not know is named as such.
TEST(Outils, LectureNommeLOptionInconnue)
{
    TempFolder dir;
    for (const std::string option : {"--foo", "-x", "--Image", "-help"}) {
        SCOPED_TRACE(option);
        const auto result = runProcess(XOLPA_LECTURE, {option, "5", "3", "1975"}, dir.path());
        EXPECT_EQ(result.status, 2);
        EXPECT_TRUE(result.err.starts_with("xolpa-lecture : option inconnue « " + option + " ».\n")) << result.err;
    }
}

// -h is --help, and either wins over whatever else is asked, as --version
// does; the help says where the data is read (here, a tool in its build).
TEST(Outils, LectureAideEtVersion)
{
    TempFolder dir;
    const auto help = runProcess(XOLPA_LECTURE, {"--help"}, dir.path());
    const struct {
        std::vector<std::string> args;
        bool version;
    } cases[] = {
        {{"-h"}, false},       {{"--image", "5", "-h"}, false},         {{"--version", "-h"}, false},
        {{"--version"}, true}, {{"5", "3", "1975", "--version"}, true},
    };
    EXPECT_NE(help.out.find("-h, --help"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("dans le dossier courant"), std::string::npos) << help.out;
    for (const auto& c : cases) {
        std::string call;
        for (const auto& arg : c.args)
            call += " " + arg;
        SCOPED_TRACE(call);
        const auto result = runProcess(XOLPA_LECTURE, c.args, dir.path());
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "");
        if (c.version) {
            EXPECT_TRUE(result.out.starts_with("xolpa-lecture (XOLPA) 1.")) << result.out;
            EXPECT_NE(result.out.find("GPL-3.0-or-later"), std::string::npos) << result.out;
        } else {
            EXPECT_EQ(result.out, help.out);
        }
    }
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

namespace {

// Terminal-driving bytes in a period text, in Windows-1252: an escape
// sequence, a bell, DEL, the C1 control 0x81, and a tab, which stays.
const std::string kControls = "rouge \x1B[31mvif\x07 \x7F \x81\tfin";

// A working folder in dir where every date of 1890 reads the period text
// kControls.
void writeDataWithControls(const fs::path& dir)
{
    std::string table;
    for (int r = 1; r <= 13; ++r)
        table += twoDigits(r) + std::to_string(1877 + r) + "0101311250\r\n";
    writeFile(dir / "tabas.dat", table);
    writeFile(dir / "Xolpa.dir", bookBytes(section(30, {"An 30"}) + section(31, {"An 31"}) + section(32, {"An 32"}) +
                                           section(33, {"An 33"}) + section(50, {kControls})));
}

// A terminal in raw mode (no CR added before LF): what the tool writes on it
// reaches the master side as it is.
struct Terminal {
    Terminal()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
            return;
        path = ptsname(master);
        // Held open so that the terminal stays up once the tool has gone.
        slave = open(path.c_str(), O_RDWR | O_NOCTTY);
        termios mode{};
        if (slave < 0 || tcgetattr(slave, &mode) != 0)
            return;
        cfmakeraw(&mode);
        tcsetattr(slave, TCSANOW, &mode);
        fcntl(master, F_SETFL, O_NONBLOCK);
    }
    ~Terminal()
    {
        if (slave >= 0)
            close(slave);
        if (master >= 0)
            close(master);
    }
    std::string shown()
    {
        std::string bytes;
        char buffer[4096];
        for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, std::size_t(n));
        return bytes;
    }
    int master = -1;
    int slave = -1;
    std::string path;
};

} // namespace

// The report ends its lines with LF, whatever receives it; on a terminal its
// control characters but tab and LF are written out as \xNN instead of
// acting on the terminal, and in a file they are kept as they are.
TEST(Outils, LectureSurUnTerminalEtDansUnFichier)
{
    TempFolder dir;
    writeDataWithControls(dir.path());
    const std::string reportStart = "An 33 \nL'année de votre naissance est une année\n";

    const auto toFile = runProcess(XOLPA_LECTURE, {"1", "1", "1890"}, dir.path());
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_TRUE(toFile.out.starts_with(reportStart)) << toFile.out;
    EXPECT_TRUE(toFile.out.ends_with("\n\nrouge \x1B[31mvif\x07 \x7F \xC2\x81\tfin \n")) << toFile.out;

    Terminal terminal;
    ASSERT_GE(terminal.slave, 0) << "pas de pseudo-terminal";
    ProcessOptions options;
    options.folder = dir.path();
    options.stdoutPath = terminal.path;
    const auto onTerminal = runProcess(XOLPA_LECTURE, {"1", "1", "1890"}, options);
    ASSERT_EQ(onTerminal.status, 0) << onTerminal.err;
    const std::string shown = terminal.shown();
    EXPECT_TRUE(shown.starts_with(reportStart)) << shown;
    EXPECT_TRUE(shown.ends_with("\n\nrouge \\x1b[31mvif\\x07 \\x7f \\x81\tfin \n")) << shown;
    EXPECT_FALSE(fs::exists(dir.path() / "texte.txt"));
}
