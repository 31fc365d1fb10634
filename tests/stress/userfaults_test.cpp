// Faults a user can cause around the program's files, seen as the user sees
// them: through xolpa-lecture, run in a working folder of the test's making.
// Each case ends in a clear French message or in the documented result, and
// leaves the data files, and any file of the user, as they were. The damaged
// books and tables that tests/engine already reads are not repeated here
// beyond what the user's view adds.
#include "books.h"
#include "modMain.h"
#include "process.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sched.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace testsupport;
using modMain::EncodeRecord;
using modMain::kRecordSize;

namespace {

// A whole table: base years 1878 to 1890, every row one period for the whole
// year with code 50.
std::string tableWith(const std::string& lastRowPeriods = "0101311250")
{
    std::string text;
    for (int r = 1; r <= 13; ++r)
        text += twoDigits(r) + std::to_string(1877 + r) + (r == 13 ? lastRowPeriods : "0101311250") + "\r\n";
    return text;
}

// Sections 30 to 33, then the period's two lines, the book's last record.
const std::vector<Line> kBook = section(30, {"An 30"}) + section(31, {"An 31"}) + section(32, {"An 32"}) +
                                section(33, {"An 33"}) + section(50, {"P\xE9riode", " cinquante"});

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
// stdoutPath: where the tool's standard output goes instead of being
// collected (such as /dev/full).
ProcessResult lecture(const std::vector<std::string>& args, bool withoutWriteOverride = false,
                      const char* stdoutPath = nullptr)
{
    ProcessOptions options;
    if (stdoutPath)
        options.stdoutPath = stdoutPath;
    if (withoutWriteOverride)
        options.beforeStart = [] { return geteuid() != 0 || prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE) == 0; };
    return runProcess(XOLPA_LECTURE, args, options);
}

std::string userMessage(const std::string& message) { return "xolpa-lecture : " + message + "\n"; }

class UserFaults : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile("tabas.dat", tableWith());
        writeFile("Xolpa.dir", bookBytes(kBook));
        clean = lecture({"5", "3", "1955"});
        ASSERT_EQ(clean.status, 0) << clean.err;
        ASSERT_EQ(clean.out.substr(0, 8), "An 32 \nL");
        ASSERT_TRUE(clean.out.ends_with("\n\nPériode \ncinquante \n"));
    }

    // The data files (those that are files) as the case made them, and no report file.
    static void expectNothingLost(const std::string& table, const std::string& book, const std::string& label)
    {
        EXPECT_EQ(fileBytes("tabas.dat"), table) << label;
        EXPECT_EQ(fileBytes("Xolpa.dir"), book) << label;
        EXPECT_FALSE(present("texte.txt")) << label;
    }
    // The bytes of a file, or for a huge one its size and first mebibyte.
    static std::string fileBytes(const std::string& name)
    {
        if (!fs::is_regular_file(fs::symlink_status(name)))
            return {};
        const auto size = fs::file_size(name);
        if (size <= (1u << 20))
            return readFile(name);
        std::ifstream in(name, std::ios::binary);
        std::string head(1u << 20, '\0');
        in.read(head.data(), std::streamsize(head.size()));
        return std::to_string(size) + ":" + head;
    }

    WorkFolder dir;
    ProcessResult clean;
};

} // namespace

TEST_F(UserFaults, AReadOnlyWorkingFolderIsNamedInTheMessage)
{
    // As root, file permissions alone do not stop writes: the tool runs
    // without CAP_DAC_OVERRIDE, so the folder's 0555 truly refuses new files
    // and deletions, as it does for any other user.
    if (!canDropWriteOverride())
        GTEST_SKIP() << "root without CAP_SETPCAP cannot give up its right to write here";
    // An earlier report file could be rewritten but not deleted: the folder
    // is refused before anything is written, and the old file is left as it is.
    for (const bool earlierReport : {false, true}) {
        fs::permissions(dir.path(), fs::perms::owner_all);
        fs::remove("texte.txt");
        if (earlierReport)
            writeFile("texte.txt", "ancien rapport\r\n");
        fs::permissions(dir.path(), fs::perms(0555));
        const ProcessResult run = lecture({"5", "3", "1955"}, true);
        fs::permissions(dir.path(), fs::perms::owner_all);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, userMessage("Impossible d'utiliser le fichier de travail « texte.txt » : le dossier de "
                                       "travail est protégé en écriture."));
        EXPECT_EQ(readFile("tabas.dat"), tableWith());
        EXPECT_EQ(readFile("Xolpa.dir"), bookBytes(kBook));
        if (earlierReport)
            EXPECT_EQ(readFile("texte.txt"), "ancien rapport\r\n");
        else
            EXPECT_FALSE(present("texte.txt"));
    }
}

TEST_F(UserFaults, WhatStandsAtTheReportFilesNameIsUsedOrLeftAlone)
{
    writeFile("lettre.txt", "à garder");
    fs::create_directory("dossier");
    const struct {
        const char* label;
        std::function<void()> make;
        const char* refusal; // empty: the reading is whole and the name is gone
    } cases[] = {
        {"an earlier, longer report", [] { writeFile("texte.txt", std::string(5000, 'x')); }, ""},
        {"a folder", [] { fs::create_directories("texte.txt/dedans"); }, "existe mais est un dossier"},
        // A link or a second name goes by its name: what it leads to is never touched.
        {"a link to the user's file", [] { fs::create_symlink("lettre.txt", "texte.txt"); }, ""},
        {"a link to nothing", [] { fs::create_symlink("absent.txt", "texte.txt"); }, ""},
        {"a link to a folder", [] { fs::create_directory_symlink("dossier", "texte.txt"); }, ""},
        {"a second name of the user's file", [] { fs::create_hard_link("lettre.txt", "texte.txt"); }, ""},
    };
    for (const auto& c : cases) {
        c.make();
        const auto before = fs::symlink_status("texte.txt").type();
        const ProcessResult run = lecture({"5", "3", "1955"});
        if (!*c.refusal) {
            EXPECT_EQ(run.status, 0) << c.label;
            EXPECT_EQ(run.out, clean.out) << c.label;
            EXPECT_FALSE(present("texte.txt")) << c.label;
        } else {
            EXPECT_EQ(run.status, 1) << c.label;
            EXPECT_EQ(run.err, userMessage(std::string("Le fichier de travail « texte.txt » ") + c.refusal +
                                           " : il est laissé tel quel. Supprimez-le ou renommez-le."))
                << c.label;
            EXPECT_EQ(fs::symlink_status("texte.txt").type(), before) << c.label;
            fs::remove_all("texte.txt");
        }
        EXPECT_EQ(readFile("lettre.txt"), "à garder") << c.label;
        EXPECT_EQ(fs::hard_link_count("lettre.txt"), 1u) << c.label;
        EXPECT_FALSE(present("absent.txt")) << c.label;
        EXPECT_TRUE(fs::is_empty("dossier")) << c.label;
    }
}

// xolpa-lecture 5 3 1955 > texte.txt, or >> onto a file of notes: the tool's
// own output is the user's file, not a leftover.
TEST_F(UserFaults, TheToolsOwnOutputIsNeverItsWorkFile)
{
    for (const std::string notes : {"", "mes notes\n"}) {
        writeFile("texte.txt", notes);
        const ProcessResult run = lecture({"5", "3", "1955"}, false, "texte.txt");
        EXPECT_EQ(run.status, 1) << notes;
        EXPECT_EQ(run.err, userMessage("Le fichier de travail « texte.txt » est la sortie standard de ce programme : "
                                       "il est laissé tel quel. Envoyez-la dans un autre fichier."));
        EXPECT_EQ(readFile("texte.txt"), notes);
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
        {"missing",
         [] { fs::remove("tabas.dat"); },
         {"5", "3", "1955"},
         1,
         userMessage("Le fichier « tabas.dat » est introuvable dans le dossier de travail.")},
        {"empty",
         [] { writeFile("tabas.dat", ""); },
         {"5", "3", "1955"},
         1,
         userMessage("La table des années (tabas.dat) ne permet pas de lire l'année « 1955 » : aucune "
                     "ligne ne lui correspond.")},
        {"a folder",
         [] { fs::create_directory("tabas.dat"); },
         {"5", "3", "1955"},
         1,
         userMessage("Le fichier « tabas.dat » n'est pas un fichier ordinaire.")},
        {"a named pipe, never opened",
         [] { mkfifo("tabas.dat", 0600); },
         {"5", "3", "1955"},
         1,
         userMessage("Le fichier « tabas.dat » n'est pas un fichier ordinaire.")},
        {"a link to a file that cannot be read",
         [] { fs::create_symlink("/proc/self/mem", "tabas.dat"); },
         {"5", "3", "1955"},
         1,
         userMessage("Impossible de lire le fichier « tabas.dat » : erreur d'entrée-sortie.")},
        // Refused from its size, before a byte is read (the file is sparse).
        {"two gigabytes",
         [] {
             writeFile("tabas.dat", "");
             fs::resize_file("tabas.dat", 2'000'000'000);
         },
         {"5", "3", "1955"},
         1,
         userMessage("Le fichier « tabas.dat » est bien trop grand pour une table des années (plus de 64 Kio) : il "
                     "n'est pas lu.")},
        // Control bytes in a field are written out, and the message is whole.
        {"a NUL and an escape in a year number",
         [&] {
             writeFile("tabas.dat", std::string("0\0\x1b"
                                                "1878",
                                                7) +
                                        table.substr(6));
         },
         {"5", "3", "1955"},
         1,
         userMessage("tabas.dat, ligne 1 : le numéro d'année « 0\\x00 » n'est pas un nombre.")},
        {"blank lines at the end",
         [&] { writeFile("tabas.dat", table + "\r\n  \r\n\r\n"); },
         {"5", "3", "1955"},
         0,
         ""},
        {"fourteen lines",
         [&] {
             writeFile("tabas.dat", table + "141891"
                                            "0101311250\r\n");
         },
         {"5", "3", "1955"},
         1,
         userMessage("tabas.dat, ligne 14 : la table des années a plus de 13 lignes.")},
        {"a comma cuts the last line in two records",
         [] { writeFile("tabas.dat", tableWith("010131,1250")); },
         {"5", "3", "1955"},
         1,
         userMessage("tabas.dat, ligne 13 : la table des années a plus de 13 lignes.")},
        {"a quote inside a line is a character like any other",
         [] { writeFile("tabas.dat", tableWith("0101311250\"")); },
         {"5", "3", "1955"},
         0,
         ""},
        // Its line ends fall inside the record's second entry.
        {"a quote opening the file runs to its end, one record",
         [&] { writeFile("tabas.dat", unclosedQuote); },
         {"5", "3", "1955"},
         1,
         userMessage("tabas.dat, ligne 1, période 2 « \\x0d\\x0a02187901 » : le premier jour « \\x0d\\x0a » n'existe "
                     "pas.")},
        // Entries are cut every ten characters of the file: "é" is one.
        {"Windows-1252 letters in an entry",
         [] {
             writeFile("tabas.dat", tableWith("01\xE9\xE9"
                                              "3112"
                                              "03"
                                              "0101311250"));
         },
         {"--image", "5", "3", "1955"},
         1,
         userMessage("tabas.dat, ligne 13, période 1 « 01éé311203 » : le mois du premier jour « éé » n'existe pas.")},
        {"a Windows-1252 letter in a period code",
         [] {
             writeFile("tabas.dat", tableWith("01013112\xE9"
                                              "0"));
         },
         {"5", "3", "1955"},
         1,
         userMessage("tabas.dat, ligne 13, période 1 « 01013112é0 » : le code « é0 » n'est pas un nombre à deux "
                     "chiffres.")},
        // A code that names another text would show it as the period's, with i00.jpg.
        {"the introduction's code as a period's",
         [] { writeFile("tabas.dat", tableWith("0101311200")); },
         {"5", "3", "1955"},
         1,
         userMessage("tabas.dat, ligne 13, période 1 « 0101311200 » : le code 00 est celui de l'introduction, pas "
                     "d'une période.")},
        // "0101300650" "0107311250" less its first two characters.
        {"a row shifted by two characters",
         [] {
             writeFile("tabas.dat", tableWith("01300650"
                                              "0107311250"));
         },
         {"5", "3", "1955"},
         1,
         userMessage("tabas.dat, ligne 13, période 1 « 0130065001 » : le mois du premier jour « 30 » n'existe pas.")},
    };
    for (const auto& c : cases) {
        fs::remove_all("tabas.dat");
        c.make();
        const std::string bytes = fileBytes("tabas.dat");
        const ProcessResult run = lecture(c.args);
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
    const std::string noSection32 =
        userMessage("Le livre de textes « Xolpa.dir » n'a pas de section 32 : il est incomplet ou endommagé.");
    const std::string emptyBook = userMessage("Le livre de textes « Xolpa.dir » est vide : il n'a pas de section 32.");
    const struct {
        const char* label;
        std::function<void()> make;
        int status;
        std::string output; // stdout when status is 0, else stderr
    } cases[] = {
        // No book, or none of its records: no reading, rather than the year's quality alone.
        {"missing", [] { fs::remove("Xolpa.dir"); }, 1,
         userMessage("Le livre de textes « Xolpa.dir » est introuvable dans le dossier de travail.")},
        {"empty", [] { writeFile("Xolpa.dir", ""); }, 1, emptyBook},
        {"shorter than a record", [] { writeFile("Xolpa.dir", std::string(86, ' ')); }, 1,
         userMessage("Le livre de textes « Xolpa.dir » est endommagé : il s'arrête au milieu de l'enregistrement 1 "
                     "(86 octets, pas un multiple de 87).")},
        {"without the period's section", [&] { writeFile("Xolpa.dir", book.substr(0, 4 * kRecordSize)); }, 1,
         userMessage("Le livre de textes « Xolpa.dir » n'a pas de section 50 : il est incomplet ou endommagé.")},
        {"a NaN key inside the period's section",
         [&] { writeFile("Xolpa.dir", book.substr(0, 5 * kRecordSize) + EncodeRecord(nan, 2, " cinquante")); }, 1,
         damaged("clé invalide", 6)},
        // Cut in the middle of a record, the period's text would stop mid-paragraph.
        {"cut in the middle of the last record", [&] { writeFile("Xolpa.dir", book.substr(0, book.size() - 40)); }, 1,
         userMessage("Le livre de textes « Xolpa.dir » est endommagé : il s'arrête au milieu de l'enregistrement 6 "
                     "(482 octets, pas un multiple de 87).")},
        {"one byte more than whole records", [&] { writeFile("Xolpa.dir", book + "x"); }, 1,
         userMessage("Le livre de textes « Xolpa.dir » est endommagé : il s'arrête au milieu de l'enregistrement 7 "
                     "(523 octets, pas un multiple de 87).")},
        {"an end-of-file mark after the last record", [&] { writeFile("Xolpa.dir", book + "\x1A"); }, 0, clean.out},
        // Only a section's first line was checked: its others came in any order.
        {"two lines of the period swapped",
         [&] {
             writeFile("Xolpa.dir", book.substr(0, 4 * kRecordSize) + EncodeRecord(50, 1, "P\xE9riode") +
                                        EncodeRecord(50, 3, "trois") + EncodeRecord(50, 2, "deux") +
                                        EncodeRecord(60, 1, "x") + EncodeRecord(61, 1, "y"));
         },
         1, damaged("ligne numérotée 3 au lieu de 2", 6)},
        {"a period's text of 30,000 lines",
         [&] {
             std::string bytes = book.substr(0, 4 * kRecordSize);
             for (int line = 1; line <= 30000; ++line)
                 bytes += EncodeRecord(50, float(line), std::string(79, 'x'));
             writeFile("Xolpa.dir", bytes);
         },
         1, damaged("la section 50 dépasse 1 Mio de texte", 4 + 13108)},
        {"a folder", [] { fs::create_directory("Xolpa.dir"); }, 1,
         userMessage("Le livre de textes « Xolpa.dir » n'est pas un fichier ordinaire.")},
        {"a named pipe, never opened", [] { mkfifo("Xolpa.dir", 0600); }, 1,
         userMessage("Le livre de textes « Xolpa.dir » n'est pas un fichier ordinaire.")},
        {"a NaN key where the search looks first", [&] { writeFile("Xolpa.dir", withRecord3(nan, 1)); }, 1,
         damaged("clé invalide", 3)},
        // A huge key sends the search to the left of it: neither text is found.
        {"a huge key where the search looks first", [&] { writeFile("Xolpa.dir", withRecord3(3e38f, 1)); }, 1,
         noSection32},
        {"line number 0", [&] { writeFile("Xolpa.dir", withRecord3(32, 0)); }, 1,
         damaged("numéro de ligne invalide", 3)},
        {"line number -5", [&] { writeFile("Xolpa.dir", withRecord3(32, -5)); }, 1,
         damaged("numéro de ligne invalide", 3)},
        {"line number 1e9", [&] { writeFile("Xolpa.dir", withRecord3(32, 1e9f)); }, 1,
         damaged("numéro de ligne invalide", 3)},
    };
    for (const auto& c : cases) {
        fs::remove_all("Xolpa.dir");
        c.make();
        const std::string bytes = fileBytes("Xolpa.dir");
        const ProcessResult run = lecture({"5", "3", "1955"});
        EXPECT_EQ(run.status, c.status) << c.label << ": " << run.err;
        if (c.status == 0)
            EXPECT_EQ(run.out, c.output) << c.label;
        else
            EXPECT_EQ(run.err, c.output) << c.label;
        expectNothingLost(tableWith(), bytes, c.label);
        EXPECT_EQ(fs::exists("Xolpa.dir"), std::string(c.label) != "missing") << c.label << ": no book is created";
    }
}

TEST_F(UserFaults, AnOutputThatCannotBeWrittenIsSaid)
{
    for (const char* args : {"report", "image"}) {
        const bool image = std::string(args) == "image";
        const ProcessResult run = lecture(image ? std::vector<std::string>{"--image", "5", "3", "1955"}
                                                : std::vector<std::string>{"5", "3", "1955"},
                                          false, "/dev/full");
        EXPECT_EQ(run.status, 1) << args;
        EXPECT_EQ(run.err,
                  userMessage(std::string("impossible d'écrire ") + (image ? "le nom de l'image" : "le rapport") +
                              " sur la sortie standard (disque plein ou sortie fermée ?)."))
            << args;
        EXPECT_FALSE(present("texte.txt")) << args;
    }
}

// A full disk: the message names it, and nothing of the report is left. The
// working folder is a tiny file system of the test's own, mounted in a mount
// namespace of a child process.
TEST_F(UserFaults, AFullDiskIsNamedAndLeavesNothing)
{
    const std::string table = tableWith();
    const std::string book = bookBytes(kBook);
    const TempFolder capture("xolpa-full-");
    const std::string errPath = (capture / "stderr").string();
    const pid_t pid = fork();
    if (pid == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", ".", "tmpfs", 0, "size=16k") != 0 || chdir(fs::current_path().c_str()) != 0)
            _exit(77);
        writeFile("tabas.dat", table);
        writeFile("Xolpa.dir", book);
        {
            std::ofstream filler("plein", std::ios::binary);
            const std::string block(1024, 'x');
            while (filler.write(block.data(), std::streamsize(block.size())) && filler.flush())
                ;
        }
        const pid_t tool = fork();
        if (tool == 0) {
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(err, 2);
            alarm(20);
            execl(XOLPA_LECTURE, XOLPA_LECTURE, "5", "3", "1955", static_cast<char*>(nullptr));
            _exit(126);
        }
        int status = 0;
        waitpid(tool, &status, 0);
        if (!WIFEXITED(status))
            _exit(70);
        _exit(WEXITSTATUS(status) + (access("texte.txt", F_OK) == 0 ? 10 : 0));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no right to mount a small file system here";
    EXPECT_EQ(WEXITSTATUS(status), 1) << "1: the tool failed; 11: it left texte.txt behind";
    EXPECT_EQ(readFile(errPath),
              userMessage("Impossible d'écrire dans le fichier de travail « texte.txt » : le disque est plein."));
}

// Two readings at once in one folder, as two windows or a window and the tool:
// each prints its own report, whole.
TEST_F(UserFaults, TwoReadingsAtOnceEachGetTheirOwnReport)
{
    const std::vector<std::vector<std::string>> dates = {{"5", "3", "1955"}, {"5", "3", "1956"}};
    std::vector<std::string> expected;
    for (const auto& date : dates)
        expected.push_back(lecture(date).out);
    ASSERT_NE(expected[0], expected[1]);
    const TempFolder outDir("xolpa-pairs-");
    int wrong = 0;
    // XOLPA_STRESS_PAIRS sets a longer run: XOLPA_STRESS_PAIRS=5000 ctest -R TwoReadings
    const char* pairsSetting = std::getenv("XOLPA_STRESS_PAIRS");
    const int kPairs = pairsSetting ? std::atoi(pairsSetting) : 150;
    for (int pair = 0; pair < kPairs; ++pair) {
        pid_t pids[2];
        for (int i = 0; i < 2; ++i) {
            const std::string out = (outDir / std::to_string(i)).string();
            pids[i] = fork();
            if (pids[i] == 0) {
                const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                dup2(fd, 1);
                dup2(fd, 2);
                alarm(20);
                execl(XOLPA_LECTURE, XOLPA_LECTURE, dates[i][0].c_str(), dates[i][1].c_str(), dates[i][2].c_str(),
                      static_cast<char*>(nullptr));
                _exit(126);
            }
        }
        for (int i = 0; i < 2; ++i) {
            int status = 0;
            waitpid(pids[i], &status, 0);
            const std::string out = readFile(outDir / std::to_string(i));
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || out != expected[i]) {
                if (++wrong <= 3)
                    ADD_FAILURE() << "pair " << pair << ", reading " << i << ":\n" << out;
            }
        }
    }
    EXPECT_EQ(wrong, 0) << "of " << 2 * kPairs << " readings";
    EXPECT_FALSE(present("texte.txt"));
}

// A program that links a file of the user's to texte.txt and removes the link
// again, over and over, while readings run: the file is never written through
// the link, whenever the link comes and goes.
TEST_F(UserFaults, ARacingHardLinkIsNeverWrittenThrough)
{
    writeFile("lettre.txt", "à garder");
    modMain::Main(nullptr);
    const pid_t linker = fork();
    ASSERT_GE(linker, 0);
    if (linker == 0) {
        alarm(60);
        for (;;) {
            link("lettre.txt", "texte.txt");
            unlink("texte.txt");
        }
    }
    int failed = 0;
    for (int reading = 0; reading < 2000; ++reading) {
        try {
            modMain::ReadHoroscope(5, 3, "1955");
            std::string report = modMain::ReportText; // CR LF, where the tool prints LF
            std::erase(report, '\r');
            if (report != clean.out && ++failed <= 3)
                ADD_FAILURE() << "reading " << reading << ":\n" << modMain::ReportText;
        } catch (const modMain::EngineError& error) {
            if (++failed <= 3)
                ADD_FAILURE() << "reading " << reading << ": " << error.what();
        }
    }
    kill(linker, SIGKILL);
    waitpid(linker, nullptr, 0);
    EXPECT_EQ(failed, 0) << "of 2000 readings";
    EXPECT_EQ(readFile("lettre.txt"), "à garder");
}

// A reading that waits for another one of the same folder, and is stopped
// meanwhile by Ctrl-C or a kill, ends by that signal; with the folder free,
// the tool takes the signals itself, to remove its report first.
TEST_F(UserFaults, TheToolEndsByTheSignalItIsSent)
{
    const int otherReading = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(flock(otherReading, LOCK_EX), 0);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        const pid_t tool = fork();
        ASSERT_GE(tool, 0);
        if (tool == 0) {
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(XOLPA_LECTURE, XOLPA_LECTURE, "5", "3", "1955", static_cast<char*>(nullptr));
            _exit(126);
        }
        // Once it waits for the folder, its handlers are in place (besides
        // any of a sanitizer's).
        const unsigned long long wanted = (1ull << (SIGINT - 1)) | (1ull << (SIGTERM - 1)) | (1ull << (SIGHUP - 1));
        unsigned long long caught = 0;
        for (int poll = 0; poll < 10000 && (caught & wanted) != wanted; ++poll) {
            usleep(1000);
            std::ifstream status("/proc/" + std::to_string(tool) + "/status");
            for (std::string line; std::getline(status, line);)
                if (line.starts_with("SigCgt:"))
                    caught = std::stoull(line.substr(7), nullptr, 16);
        }
        EXPECT_EQ(caught & wanted, wanted) << "SIGINT, SIGTERM and SIGHUP are caught";
        kill(tool, signal);
        int status = 0;
        ASSERT_EQ(waitpid(tool, &status, 0), tool);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << signal;
        EXPECT_FALSE(present("texte.txt")) << signal;
    }
    close(otherReading);
}
