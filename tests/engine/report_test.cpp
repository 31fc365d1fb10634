#include "modMain.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

using namespace modMain;
using namespace testsupport;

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

// Whatever stands at the report's name and is not a plain file of this user
// with one name is refused before anything is written, and left as it was.
TEST_F(Report, WhatIsNotOurOwnPlainFileIsLeftAlone)
{
    writeFile("precious.txt", "keep me");
    const struct {
        const char* label;
        std::function<void()> make;
        const char* what;
    } cases[] = {
        {"a link to a file", [] { fs::create_symlink("precious.txt", "texte.txt"); }, "est un lien symbolique"},
        {"a link to nothing", [] { fs::create_symlink("absent.txt", "texte.txt"); }, "est un lien symbolique"},
        {"a second name of a file", [] { fs::create_hard_link("precious.txt", "texte.txt"); },
         "porte d'autres noms (lien physique)"},
        {"a folder", [] { fs::create_directory("texte.txt"); }, "est un dossier"},
        {"a named pipe", [] { mkfifo("texte.txt", 0600); }, "n'est pas un fichier ordinaire"},
    };
    for (const auto& c : cases) {
        c.make();
        const auto type = fs::symlink_status("texte.txt").type();
        EXPECT_EQ(errorOf([] { OpenReport("texte.txt"); }),
                  std::string("Le fichier de travail « texte.txt » existe mais ") + c.what +
                      " : il est laissé tel quel. Supprimez-le ou renommez-le.")
            << c.label;
        EXPECT_EQ(fs::symlink_status("texte.txt").type(), type) << c.label;
        EXPECT_EQ(readFile("precious.txt"), "keep me") << c.label;
        EXPECT_FALSE(present("absent.txt")) << c.label;
        fs::remove("texte.txt");
    }
    if (geteuid() == 0) { // only root can give a file away
        writeFile("texte.txt", "someone else's");
        ASSERT_EQ(chown("texte.txt", 65534, 65534), 0);
        EXPECT_NE(errorOf([] { OpenReport("texte.txt"); }).find("appartient à un autre utilisateur"),
                  std::string::npos);
        EXPECT_EQ(readFile("texte.txt"), "someone else's");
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
