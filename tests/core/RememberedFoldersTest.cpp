/*
 * Tests the start folder kept for each kind in the settings store. A kind starts at the home
 * folder until a folder is remembered, and a remembered folder survives reopening the store.
 * Folders that have vanished, the program's own folder and empty paths are not offered. The
 * fixture gives each test its own configuration folder and store, and resets the store afterwards.
 */
#include "core/RememberedFolders.h"

#include "core/RegistryAccess.h"
#include "core/SystemInfo.h"
#include "core/XRegistrySettings.h"
#include "platform/PlatformRegistry.h"
#include "platform/PlatformSystemInfo.h"
#include "support/ScopedEnvironment.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace RememberedFoldersTests
{
/** A settings store of the test's own, opened as the program opens it at start-up. */
class RememberedFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override { OpenStore(); }
    void TearDown() override { PlatformRegistry::Reset(); }

    /** As a new run of the program: the store read again from its file. */
    static void OpenStore()
    {
        // Resetting first makes the open read the file again instead of reusing what is in memory.
        PlatformRegistry::Reset();
        ASSERT_TRUE(RegistryAccess::OpenStore("RQ", "KRX-640 test"));
    }
    std::string MakeFolder(const std::string& name) const
    {
        const std::string path = folder.Child(name);
        ::mkdir(path.c_str(), 0755);
        return path;
    }

    // Declared before configHome, so the variable is restored before this folder is removed.
    TestSupport::TempFolder config;
    ScopedEnvironment configHome{"XDG_CONFIG_HOME", config.Path()};
    TestSupport::TempFolder folder;
    // Read once when the fixture is built; this is the start folder expected for every kind that
    // has nothing usable remembered.
    const XString home{PlatformSystemInfo::HomeFolder().c_str()};
};

TEST_F(RememberedFoldersTest, EachKindStartsWhereItWasLastUsedAlsoInTheNextRun)
{
    for (const char* kind :
         {RememberedFolders::kPresets, RememberedFolders::kFirmware, RememberedFolders::kBackups})
        EXPECT_STREQ(RememberedFolders::StartFolder(kind).CStr(), home.CStr())
            << "nothing used yet: " << kind;

    const std::string presets = MakeFolder("presets");
    const std::string backups = MakeFolder("backups");
    RememberedFolders::Remember(RememberedFolders::kPresets, XString(presets.c_str()));
    RememberedFolders::Remember(RememberedFolders::kBackups, XString(backups.c_str()));
    // Reopening the store stands for the next run, so the two folders must now come from its file.
    OpenStore();
    EXPECT_STREQ(RememberedFolders::StartFolder(RememberedFolders::kPresets).CStr(), presets.c_str());
    EXPECT_STREQ(RememberedFolders::StartFolder(RememberedFolders::kBackups).CStr(), backups.c_str());
    EXPECT_STREQ(RememberedFolders::StartFolder(RememberedFolders::kFirmware).CStr(), home.CStr());

    // A folder that has gone since is not offered: the home is.
    ::rmdir(backups.c_str());
    // The sentinel text shows that Recall leaves its output alone when it returns false.
    XString recalled("untouched");
    EXPECT_FALSE(RememberedFolders::Recall(RememberedFolders::kBackups, recalled));
    EXPECT_STREQ(recalled.CStr(), "untouched");
    EXPECT_STREQ(RememberedFolders::StartFolder(RememberedFolders::kBackups).CStr(), home.CStr());
}

TEST_F(RememberedFoldersTest, TheProgramsOwnFolderIsNeverOfferedNorKept)
{
    const XString program = GetExecutableFolderPath();
    ASSERT_FALSE(program.IsEmpty());
    EXPECT_TRUE(RememberedFolders::IsProgramFolder(program));
    EXPECT_FALSE(RememberedFolders::IsProgramFolder(XString(folder.Path().c_str())));

    const std::string presets = MakeFolder("presets");
    RememberedFolders::Remember(RememberedFolders::kPresets, XString(presets.c_str()));
    RememberedFolders::Remember(RememberedFolders::kPresets, program);
    RememberedFolders::Remember(RememberedFolders::kPresets, XString());
    EXPECT_STREQ(RememberedFolders::StartFolder(RememberedFolders::kPresets).CStr(), presets.c_str())
        << "the program's folder and an empty one leave the last folder used";

    // A program folder kept by an earlier version is passed over.
    XRegistrySettings settings;
    // Writes the program folder under the remembered-folders key directly, instead of through
    // Remember, which would refuse it.
    settings.PushKey(RememberedFolders::kSubKey);
    settings.WriteText(RememberedFolders::kFirmware, program.CStr());
    EXPECT_STREQ(RememberedFolders::StartFolder(RememberedFolders::kFirmware).CStr(), home.CStr());
}

} // namespace RememberedFoldersTests
