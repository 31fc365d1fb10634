// Faults a user can cause around the program's files, seen as the user sees
// them: through xolpa-lecture, run in a working folder of the test's making.
// Each case ends in a clear French message or in the documented result, and
// leaves the data files, and any file of the user, as they were. The damaged
// books and tables that tests/engine already reads are not repeated here
// beyond what the user's view adds.
#include "booksource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <limits>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using modMain::EncodeRecord;
using modMain::kRecordSize;

namespace {

// A whole table: base years 1878 to 1890, every row one period for the whole
// year with code 50.
std::string tableWith(const std::string& lastRowPeriods = "0101311250")
{
    std::string text;
    for (int r = 1; r <= 13; ++r)
        text += (r < 10 ? "0" : "") + std::to_string(r) + std::to_string(1877 + r) +
                (r == 13 ? lastRowPeriods : "0101311250") + "\r\n";
    return text;
}

// Sections 30 to 33, then the period's two lines, the book's last record.
const std::vector<Line> kBook = section(30, {"An 30"}) + section(31, {"An 31"}) + section(32, {"An 32"}) +
                                section(33, {"An 33"}) + section(50, {"P\xE9riode", " cinquante"});

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Without CAP_DAC_OVERRIDE, root obeys a folder's permissions like anyone else.
bool canDropWriteOverride()
{
    if (geteuid() != 0)
        return true;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct caps[2]{};
    return syscall(SYS_capget, &header, caps) == 0 && (caps[0].effective & (1u << CAP_SETPCAP));
}

// Runs xolpa-lecture in the current folder. withoutWriteOverride: the tool
// runs without the right to write where permissions forbid it, even as root.
ToolRun lecture(const std::vector<std::string>& args, bool withoutWriteOverride = false)
{
    const fs::path outDir = fs::temp_directory_path();
    const std::string outPath = (outDir / ("xolpa-out-" + std::to_string(getpid()))).string();
    const std::string errPath = outPath + ".err";
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        if (withoutWriteOverride && geteuid() == 0 && prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE) != 0)
            _exit(125);
        alarm(20); // a tool that waits on a pipe named like a data file is stopped
        std::vector<char*> argv{const_cast<char*>(XOLPA_LECTURE)};
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(XOLPA_LECTURE, argv.data());
        _exit(126);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ToolRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.out = WorkDir::read(outPath);
    run.err = WorkDir::read(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    return run;
}

std::string userMessage(const std::string& message) { return "xolpa-lecture : " + message + "\n"; }

class UserFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        WorkDir::write("tabas.dat", tableWith());
        WorkDir::write("Xolpa.dir", bookBytes(kBook));
        clean = lecture({"5", "3", "1955"});
        ASSERT_EQ(clean.status, 0) << clean.err;
        ASSERT_EQ(clean.out.substr(0, 9), "An 32 \r\nL");
        ASSERT_TRUE(clean.out.ends_with("\r\n\r\nPériode \r\ncinquante \r\n"));
    }

    // The data files (those that are files) as the case made them, and no report file.
    static void expectNothingLost(const std::string& table, const std::string& book, const std::string& label)
    {
        EXPECT_EQ(fileBytes("tabas.dat"), table) << label;
        EXPECT_EQ(fileBytes("Xolpa.dir"), book) << label;
        EXPECT_FALSE(WorkDir::exists("texte.txt")) << label;
    }
    static std::string fileBytes(const std::string& name)
    {
        return fs::is_regular_file(fs::symlink_status(name)) ? WorkDir::read(name) : std::string();
    }

    WorkDir dir;
    ToolRun clean;
};

} // namespace

TEST_F(UserFaults, AReadOnlyWorkingFolderIsNamedInTheMessage)
{
    // As root, file permissions alone do not stop writes: the tool runs
    // without CAP_DAC_OVERRIDE, so the folder's 0555 truly refuses new files
    // and deletions, as it does for any other user.
    if (!canDropWriteOverride())
        GTEST_SKIP() << "root without CAP_SETPCAP cannot give up its right to write here";
    const struct { bool earlierReport; const char* message; } cases[] = {
        {false, "Impossible de créer le fichier de travail « texte.txt » : le dossier de travail est-il "
                "protégé en écriture ?"},
        // An earlier report file can be rewritten but not deleted: it stays,
        // holding the new report, and the user is told why.
        {true, "Impossible de supprimer le fichier de travail « texte.txt » : le dossier de travail est-il "
               "protégé en écriture ?"},
    };
    for (const auto& c : cases) {
        fs::permissions(dir.path(), fs::perms::owner_all);
        fs::remove("texte.txt");
        if (c.earlierReport)
            WorkDir::write("texte.txt", "ancien rapport\r\n");
        fs::permissions(dir.path(), fs::perms(0555));
        const ToolRun run = lecture({"5", "3", "1955"}, true);
        fs::permissions(dir.path(), fs::perms::owner_all);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, userMessage(c.message));
        EXPECT_EQ(WorkDir::read("tabas.dat"), tableWith());
        EXPECT_EQ(WorkDir::read("Xolpa.dir"), bookBytes(kBook));
        if (c.earlierReport)
            EXPECT_NE(WorkDir::read("texte.txt").find("cinquante"), std::string::npos);
        else
            EXPECT_FALSE(WorkDir::exists("texte.txt"));
    }
}

TEST_F(UserFaults, WhatStandsAtTheReportFilesNameIsUsedOrLeftAlone)
{
    const std::string refused = userMessage(
        "Le fichier de travail « texte.txt » existe mais n'est pas un fichier ordinaire (lien ou "
        "dossier) : il est laissé tel quel. Supprimez-le ou renommez-le.");
    WorkDir::write("lettre.txt", "à garder");
    fs::create_directory("dossier");
    const struct { const char* label; std::function<void()> make; bool read; } cases[] = {
        {"an earlier, longer report", [] { WorkDir::write("texte.txt", std::string(5000, 'x')); }, true},
        {"a folder", [] { fs::create_directories("texte.txt/dedans"); }, false},
        {"a link to the user's file", [] { fs::create_symlink("lettre.txt", "texte.txt"); }, false},
        {"a link to nothing", [] { fs::create_symlink("absent.txt", "texte.txt"); }, false},
        {"a link to a folder", [] { fs::create_directory_symlink("dossier", "texte.txt"); }, false},
    };
    for (const auto& c : cases) {
        c.make();
        const auto before = fs::symlink_status("texte.txt").type();
        const ToolRun run = lecture({"5", "3", "1955"});
        if (c.read) {
            EXPECT_EQ(run.status, 0) << c.label;
            EXPECT_EQ(run.out, clean.out) << c.label;
            EXPECT_FALSE(WorkDir::exists("texte.txt")) << c.label;
        } else {
            EXPECT_EQ(run.status, 1) << c.label;
            EXPECT_EQ(run.err, refused) << c.label;
            EXPECT_EQ(fs::symlink_status("texte.txt").type(), before) << c.label;
            fs::remove_all("texte.txt");
        }
        EXPECT_EQ(WorkDir::read("lettre.txt"), "à garder") << c.label;
        EXPECT_FALSE(WorkDir::exists("absent.txt")) << c.label;
        EXPECT_TRUE(fs::is_empty("dossier")) << c.label;
    }
}

TEST_F(UserFaults, DamagedYearTablesGiveAMessageOrTheDocumentedReading)
{
    const std::string table = tableWith();
    std::string unclosedQuote = table;
    unclosedQuote.insert(0, "\"");
    const struct {
        const char* label;
        std::function<void()> make;
        std::vector<std::string> args;
        int status;
        std::string output; // stdout when status is 0, else stderr
    } cases[] = {
        {"missing", [] { fs::remove("tabas.dat"); }, {"5", "3", "1955"}, 1,
         userMessage("Le fichier « tabas.dat » est introuvable dans le dossier de travail.")},
        {"empty", [] { WorkDir::write("tabas.dat", ""); }, {"5", "3", "1955"}, 1,
         userMessage("La table des années (tabas.dat) ne permet pas de lire l'année « 1955 » : aucune "
                     "ligne ne lui correspond.")},
        {"a folder", [] { fs::create_directory("tabas.dat"); }, {"5", "3", "1955"}, 1,
         userMessage("« tabas.dat » n'est pas un fichier ordinaire.")},
        {"a named pipe, never opened", [] { mkfifo("tabas.dat", 0600); }, {"5", "3", "1955"}, 1,
         userMessage("« tabas.dat » n'est pas un fichier ordinaire.")},
        {"a link to a file that cannot be read", [] { fs::create_symlink("/proc/self/mem", "tabas.dat"); },
         {"5", "3", "1955"}, 1, userMessage("Impossible de lire le fichier « tabas.dat ».")},
        {"blank lines at the end", [&] { WorkDir::write("tabas.dat", table + "\r\n  \r\n\r\n"); },
         {"5", "3", "1955"}, 0, ""},
        {"fourteen lines", [&] { WorkDir::write("tabas.dat", table + "141891" "0101311250\r\n"); },
         {"5", "3", "1955"}, 1, userMessage("tabas.dat, ligne 14 : la table des années a plus de 13 lignes.")},
        {"a comma cuts the last line in two records",
         [] { WorkDir::write("tabas.dat", tableWith("010131,1250")); }, {"5", "3", "1955"}, 1,
         userMessage("tabas.dat, ligne 13 : la table des années a plus de 13 lignes.")},
        {"a quote inside a line is a character like any other",
         [] { WorkDir::write("tabas.dat", tableWith("0101311250\"")); }, {"5", "3", "1955"}, 0, ""},
        {"a quote opening the file runs to its end, one record",
         [&] { WorkDir::write("tabas.dat", unclosedQuote); }, {"5", "3", "1955"}, 1,
         userMessage("La table des années (tabas.dat) ne permet pas de lire l'année « 1955 » : aucune "
                     "ligne ne lui correspond.")},
        // Entries are cut every ten characters of the file: "é" is one.
        {"Windows-1252 letters in an entry",
         [] { WorkDir::write("tabas.dat", tableWith("01\xE9\xE9" "3112" "03" "0101311250")); },
         {"--image", "5", "3", "1955"}, 0, "i50.jpg\n"},
        {"a Windows-1252 letter in a period code",
         [] { WorkDir::write("tabas.dat", tableWith("01013112\xE9" "0")); }, {"5", "3", "1955"}, 1,
         userMessage("La table des années (tabas.dat) ne permet pas de lire l'année « 1955 » : le code de "
                     "période « é0 » de la ligne 13 n'est pas un nombre à deux chiffres.")},
    };
    for (const auto& c : cases) {
        fs::remove_all("tabas.dat");
        c.make();
        const std::string bytes = fileBytes("tabas.dat");
        const ToolRun run = lecture(c.args);
        EXPECT_EQ(run.status, c.status) << c.label << ": " << run.err;
        if (c.status == 0)
            EXPECT_EQ(run.out, c.output.empty() ? clean.out : c.output) << c.label;
        else
            EXPECT_EQ(run.err, c.output) << c.label;
        expectNothingLost(bytes, bookBytes(kBook), c.label);
    }
}

TEST_F(UserFaults, DamagedBooksGiveAMessageOrTheDocumentedReading)
{
    const std::string book = bookBytes(kBook);
    // Without its texts, the report starts with the year text's line end.
    const std::string periodText = "Période \r\ncinquante \r\n";
    ASSERT_TRUE(clean.out.ends_with(periodText));
    const auto quality = clean.out.find("L'année");
    const std::string qualityOnly =
        "\r\n" + clean.out.substr(quality, clean.out.size() - periodText.size() - quality);
    const auto damaged = [](const char* what, int record) {
        return userMessage(std::string("Le livre de textes « Xolpa.dir » est endommagé : ") + what +
                           " à l'enregistrement " + std::to_string(record) + ".");
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto withRecord3 = [&](float key, float lineNo) {
        std::string bytes = book;
        bytes.replace(2 * kRecordSize, kRecordSize, EncodeRecord(key, lineNo, "An 32"));
        return bytes;
    };
    const struct {
        const char* label;
        std::function<void()> make;
        int status;
        std::string output; // stdout when status is 0, else stderr
    } cases[] = {
        // No book, or none of its records: the report holds only the year's quality.
        {"missing", [] { fs::remove("Xolpa.dir"); }, 0, qualityOnly},
        {"empty", [] { WorkDir::write("Xolpa.dir", ""); }, 0, qualityOnly},
        {"shorter than a record", [] { WorkDir::write("Xolpa.dir", std::string(86, ' ')); }, 0,
         qualityOnly},
        {"one byte more than whole records", [&] { WorkDir::write("Xolpa.dir", book + "x"); }, 0, clean.out},
        {"truncated in the middle of its last record",
         [&] { WorkDir::write("Xolpa.dir", book.substr(0, book.size() - 40)); }, 0,
         clean.out.substr(0, clean.out.size() - std::string("cinquante \r\n").size())},
        {"a folder", [] { fs::create_directory("Xolpa.dir"); }, 1,
         userMessage("Le livre de textes « Xolpa.dir » n'est pas un fichier ordinaire.")},
        {"a named pipe, never opened", [] { mkfifo("Xolpa.dir", 0600); }, 1,
         userMessage("Le livre de textes « Xolpa.dir » n'est pas un fichier ordinaire.")},
        {"a NaN key where the search looks first", [&] { WorkDir::write("Xolpa.dir", withRecord3(nan, 1)); }, 1,
         damaged("clé invalide", 3)},
        // A huge key sends the search to the left of it: neither text is found.
        {"a huge key where the search looks first",
         [&] { WorkDir::write("Xolpa.dir", withRecord3(3e38f, 1)); }, 0, qualityOnly},
        {"line number 0", [&] { WorkDir::write("Xolpa.dir", withRecord3(32, 0)); }, 1,
         damaged("numéro de ligne invalide", 3)},
        {"line number -5", [&] { WorkDir::write("Xolpa.dir", withRecord3(32, -5)); }, 1,
         damaged("numéro de ligne invalide", 3)},
        {"line number 1e9", [&] { WorkDir::write("Xolpa.dir", withRecord3(32, 1e9f)); }, 1,
         damaged("numéro de ligne invalide", 3)},
    };
    for (const auto& c : cases) {
        fs::remove_all("Xolpa.dir");
        c.make();
        const std::string bytes = fileBytes("Xolpa.dir");
        const ToolRun run = lecture({"5", "3", "1955"});
        EXPECT_EQ(run.status, c.status) << c.label << ": " << run.err;
        if (c.status == 0)
            EXPECT_EQ(run.out, c.output) << c.label;
        else
            EXPECT_EQ(run.err, c.output) << c.label;
        expectNothingLost(tableWith(), bytes, c.label);
        EXPECT_EQ(fs::exists("Xolpa.dir"), std::string(c.label) != "missing") << c.label << ": no book is created";
    }
}
