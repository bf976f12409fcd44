/*
 * Tests the system queries: the host name, the program's path and folder, the temporary folder,
 * the documents folder read from the XDG user-dirs file, the kept system folder and the local
 * time. Environment variables are set through ScopedEnvironment and restored when each scope ends.
 */
#include "core/SystemInfo.h"

#include "support/ScopedEnvironment.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>

namespace SystemInfoTests
{
TEST(SystemInfoTest, HostNameIsReadOnce)
{
    // Even before InitHostName runs, the getter returns a non-empty default.
    EXPECT_FALSE(GetHostName().IsEmpty()) << "a default before the host name is read";
    InitHostName();
    const std::string host = PlatformSystemInfo::HostName();
    // An empty platform host name falls back to kDefaultHostName.
    EXPECT_STREQ(GetHostName().CStr(), host.empty() ? kDefaultHostName : host.c_str());
}

TEST(SystemInfoTest, ProgramPathAndFolder)
{
    const XString path = GetExecutableFilePath();
    const XString folder = GetExecutableFolderPath();
    EXPECT_EQ(path.CharAt(0), '/');
    // The program path is its folder plus "/krx_core_tests", so the folder has no trailing
    // separator.
    EXPECT_STREQ((folder + "/krx_core_tests").CStr(), path.CStr());
}

TEST(SystemInfoTest, TempFolderEndsWithASeparator)
{
    {
        // A trailing separator is added to TMPDIR; with TMPDIR unset, as below, "/tmp/" is used.
        ScopedEnvironment temp("TMPDIR", std::string("/var/tmp"));
        EXPECT_STREQ(GetTempFolderPath().CStr(), "/var/tmp/");
    }
    ScopedEnvironment noTemp("TMPDIR", std::nullopt);
    EXPECT_STREQ(GetTempFolderPath().CStr(), "/tmp/");
}

TEST(SystemInfoTest, DocumentsFolderFollowsTheUserDirsFile)
{
    TestSupport::TempFolder home;
    ScopedEnvironment homeVariable("HOME", home.Path());
    ScopedEnvironment config("XDG_CONFIG_HOME", home.Child("cfg"));
    // Without a user-dirs file, the documents folder is Documents under HOME.
    EXPECT_STREQ(GetDocumentsFolderPath().CStr(), home.Child("Documents").c_str()) << "no user-dirs file";

    ::mkdir(home.Child("cfg").c_str(), 0700);
    ::mkdir(home.Child("Papers").c_str(), 0700);
    // $HOME in the file is replaced by the HOME variable, so the documents folder becomes the
    // Papers folder made above.
    std::ofstream(home.Child("cfg/user-dirs.dirs")) << "# written by xdg-user-dirs-update\n"
                                                    << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                    << "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n";
    XString documents;
    EXPECT_TRUE(GetSpecialFolderPath(documents, kDocumentsFolderId));
    EXPECT_STREQ(documents.CStr(), home.Child("Papers").c_str());

    // An unknown folder id fails and empties the output.
    EXPECT_FALSE(GetSpecialFolderPath(documents, 36)) << "no such folder here";
    EXPECT_TRUE(documents.IsEmpty());
}

TEST(SystemInfoTest, RandomUserDirsFilesGiveAnAbsoluteFolder)
{
    TestSupport::TempFolder home;
    ScopedEnvironment homeVariable("HOME", home.Path());
    ScopedEnvironment config("XDG_CONFIG_HOME", home.Path());
    const std::string alphabet = "XDG_DOCUMENTS_DIR=\"$HOME/ \t\r\n#\\xyz";
    // The fixed seed makes the 200 random files the same in every run.
    std::mt19937 random(11);
    for (int round = 0; round < 200; ++round)
    {
        std::string text(random() % 200, ' ');
        for (auto& c : text)
            c = random() % 4 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        // Every second text begins with the key, so the parsing of the value is reached as well.
        if (round % 2 == 0)
            text = "XDG_DOCUMENTS_DIR=" + text;
        std::ofstream(home.Child("user-dirs.dirs"), std::ios::binary) << text;
        // Whatever the file holds, the result is an absolute path.
        EXPECT_EQ(GetDocumentsFolderPath().CharAt(0), '/');
    }
}

TEST(SystemInfoTest, SystemFolderIsKept)
{
    // The path is kept exactly as given, drive letter and backslashes included.
    SetSystemFolder("C:\\root\\System");
    EXPECT_STREQ(GetSystemFolder().CStr(), "C:\\root\\System");
    EXPECT_FALSE(IsEmbeddedSystem());
    const LocalTimeParts now = GetLocalTimeParts();
    EXPECT_GE(now.year, 2020);
    EXPECT_LT(now.monthIndex, 12);
}

} // namespace SystemInfoTests
