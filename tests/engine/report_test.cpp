#include "modMain.h"
#include "workdir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace modMain;
namespace fs = std::filesystem;

namespace {

class Report : public ::testing::Test {
protected:
    void SetUp() override { ReportText = "stale"; }
    WorkDir dir;
};

std::string errorOf(const std::function<void()>& step)
{
    try {
        step();
    } catch (const EngineError& error) {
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
    EXPECT_FALSE(WorkDir::exists("texte.txt"));
}

TEST_F(Report, EveryLineGetsItsCrLfTheLastOneToo)
{
    OpenReport("texte.txt");
    ReportWrite("x ");
    ReportLineEnd();
    ReportWrite("y ");
    LoadReport("texte.txt");
    EXPECT_EQ(ReportText, "x \r\ny \r\n");
    EXPECT_FALSE(WorkDir::exists("texte.txt"));
}

TEST_F(Report, TextGoesToTheFileAsWindows1252)
{
    WorkDir::write("texte.txt", "an earlier run left this behind, and more\r\n");
    OpenReport("texte.txt");
    ReportWriteLine("Année néfaste « µ » — €");
    ReportFile.flush();
    EXPECT_EQ(WorkDir::read("texte.txt"), "Ann\xE9" "e n\xE9" "faste \xAB \xB5 \xBB \x97 \x80\r\n");
    LoadReport("texte.txt");
    EXPECT_EQ(ReportText, "Année néfaste « µ » — €\r\n");
}

TEST_F(Report, ALinkOrADirectoryNamedLikeTheReportIsLeftAlone)
{
    WorkDir::write("precious.txt", "keep me");
    fs::create_symlink("precious.txt", "texte.txt");
    EXPECT_NE(errorOf([] { OpenReport("texte.txt"); }).find("n'est pas un fichier ordinaire"),
              std::string::npos);
    EXPECT_EQ(WorkDir::read("precious.txt"), "keep me");
    EXPECT_TRUE(fs::is_symlink("texte.txt"));

    fs::remove("texte.txt");
    fs::create_directory("texte.txt");
    EXPECT_NE(errorOf([] { OpenReport("texte.txt"); }), "");
    EXPECT_TRUE(fs::is_directory("texte.txt"));
}

TEST_F(Report, AReportThatCannotBeCreatedSaysSo)
{
    EXPECT_EQ(errorOf([] { OpenReport("absent/texte.txt"); }),
              "Impossible de créer le fichier de travail « absent/texte.txt » : le dossier de "
              "travail est-il protégé en écriture ?");
    EXPECT_EQ(errorOf([] { ReportWrite("x"); }), "Le fichier de travail n'est pas ouvert.");
}

TEST_F(Report, AReportReplacedBehindOurBackIsNotRead)
{
    OpenReport("texte.txt");
    ReportWrite("x");
    fs::remove("texte.txt");
    fs::create_directory("texte.txt");
    EXPECT_NE(errorOf([] { LoadReport("texte.txt"); }), "");
    EXPECT_EQ(ReportText, "") << "no stale text after a failure";
    EXPECT_TRUE(fs::is_directory("texte.txt"));
}

TEST_F(Report, AbandonRemovesOnlyAnOpenReport)
{
    OpenReport("texte.txt");
    ReportWrite("half a report");
    AbandonReport("texte.txt");
    EXPECT_FALSE(WorkDir::exists("texte.txt"));
    EXPECT_FALSE(ReportFile.is_open());

    WorkDir::write("texte.txt", "not ours");
    AbandonReport("texte.txt");
    EXPECT_TRUE(WorkDir::exists("texte.txt"));
}
