// The installed program's work folder: what stands in the way of its links
// is named, a data folder that cannot be read is said, and messages about the
// report file name it with its folder.
#include "modMain.h"
#include "platform.h"
#include "tempfolder.h"
#include "workfolder.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <unistd.h>

using namespace modMain;
using namespace testsupport;
namespace platform = modMain::platform;

namespace {

class InstalledWorkFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(data);
        writeFile(data / "tabas.dat", "");
        writeFile(data / "Xolpa.dir", "");
    }

    // What a call throws, as kind WorkFolder.
    static std::string errorOf(const std::function<void()>& step)
    {
        try {
            step();
        } catch (const EngineError& error) {
            EXPECT_EQ(error.kind(), ErrorKind::WorkFolder) << error.what();
            return error.what();
        }
        return {};
    }

    WorkFolder dir;
    const fs::path data = dir / "P/share/xolpa";
    const fs::path work = dir / "work";
};

} // namespace

TEST_F(InstalledWorkFolder, AFolderAtTheTemporaryNameOfALinkIsNamed)
{
    const std::string temporary = ".tabas.dat." + std::to_string(getpid());
    fs::create_directories(work / temporary);
    EXPECT_EQ(errorOf([&] { EnterWorkFolder(work, data); }),
              "Le nom temporaire « " + temporary + " » du dossier de travail « " + work.string() +
                  " » est pris par un dossier : XOLPA ne peut pas y refaire le lien « tabas.dat ». Supprimez ce "
                  "dossier.");
    EXPECT_TRUE(fs::is_directory(work / temporary));
    EXPECT_EQ(fs::current_path(), dir.path());
}

// Unreadable, an installed data folder would be taken for a build tree, and
// the program would work in the current folder.
TEST_F(InstalledWorkFolder, ADataFolderThatCannotBeReadIsSaid)
{
    EXPECT_EQ(InstalledDataFolder(dir / "P/bin/xolpa"), data);
    EXPECT_EQ(InstalledDataFolder(dir / "build/xolpa/xolpa"), std::nullopt) << "a build tree";
    struct Unreadable final : platform::EnvWrapper {
        int fstatat(int folder, const char* name, struct stat* info, int flags) override
        {
            if (std::string_view(name).ends_with("share/xolpa/tabas.dat")) {
                errno = EACCES;
                return -1;
            }
            return EnvWrapper::fstatat(folder, name, info, flags);
        }
    } unreadable;
    platform::ScopedEnv use(unreadable);
    EXPECT_EQ(errorOf([&] { InstalledDataFolder(dir / "P/bin/xolpa"); }),
              "Le dossier des données de XOLPA « " + data.string() +
                  " » ne peut pas être lu : permission refusée. Vérifiez l'installation.");
}

TEST_F(InstalledWorkFolder, MessagesNameTheReportFileWithItsFolder)
{
    struct FullDisk final : platform::EnvWrapper {
        long write(int, const void*, std::size_t) override
        {
            errno = ENOSPC;
            return -1;
        }
    } fullDisk;
    const auto composeError = [&] {
        platform::ScopedEnv use(fullDisk);
        try {
            ComposeText([] { ReportWrite("x"); });
        } catch (const EngineError& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    {
        CurrentFolder back(dir.path());
        EnterWorkFolder(work, data);
        EXPECT_TRUE(fs::is_symlink("tabas.dat"));
        EXPECT_EQ(composeError(), "Impossible d'écrire dans le fichier de travail « " + (work / "texte.txt").string() +
                                      " » : le disque est plein.");
        EXPECT_FALSE(present("texte.txt"));
    }
    EXPECT_EQ(composeError(), "Impossible d'écrire dans le fichier de travail « texte.txt » : le disque est plein.")
        << "once the work folder is left";
}
