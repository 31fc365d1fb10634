// The command-line tools, called the wrong way: each says so in French with
// its usage on standard error and exits with status 2, writing nothing; each
// gives its usage on standard output for --help.
#include "process.h"
#include "tempfolder.h"

#include <gtest/gtest.h>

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
