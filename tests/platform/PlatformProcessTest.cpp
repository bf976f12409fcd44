// Starting a program detached: no arguments, the given working folder, and the system's error for
// what cannot be started.

#include "platform/PlatformProcess.h"

#include "platform/PlatformSystemInfo.h"
#include "support/TestSupport.h"

#include <cerrno>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace PlatformProcessTests
{
// This is the limit, in milliseconds, on waiting for the detached script's report.
constexpr int kWaitMs = 10000;

std::string WriteScript(const TestSupport::TempFolder& folder, const std::string& report)
{
    const std::string path = folder.Child("report.sh");
    // The script writes its argument count and physical working folder to a .part file, then
    // renames it. So a partly written report is never read as the finished one.
    std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$#\" > '" << report << ".part'\npwd -P >> '" << report
                        << ".part'\nmv '" << report << ".part' '" << report << "'\n";
    ::chmod(path.c_str(), 0755);
    return path;
}

TEST(PlatformProcess, StartsWithoutArgumentsInTheWorkingFolder)
{
    TestSupport::TempFolder folder;
    TestSupport::TempFolder workHere;
    const std::string report = folder.Child("report");
    ASSERT_EQ(PlatformProcess::StartDetached(WriteScript(folder, report), workHere.Path()), 0);
    // The program runs detached and is not waited for, so the test polls until the report appears.
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return !TestSupport::FileContents(report).empty(); }, kWaitMs));
    char resolved[4096];
    // pwd -P prints the folder with links resolved, so the expected path is resolved the same way.
    ASSERT_NE(::realpath(workHere.Path().c_str(), resolved), nullptr);
    // The leading 0 is $#, which shows that no arguments were passed.
    EXPECT_EQ(TestSupport::FileContents(report), "0\n" + std::string(resolved) + "\n");
}

TEST(PlatformProcess, ReportsWhatCannotBeStarted)
{
    TestSupport::TempFolder folder;
    const std::string script = WriteScript(folder, folder.Child("report"));
    const std::string notExecutable = folder.Child("plain.txt");
    std::ofstream(notExecutable) << "text";
    struct Case
    {
        std::string program;
        std::string folder;
        int error;
    };
    // The error number is returned instead of 0: ENOENT for an empty or missing program, EACCES
    // for a file without execute permission, and ENOENT for a missing working folder.
    const Case cases[] = {{"", folder.Path(), ENOENT},
                          {folder.Child("missing"), folder.Path(), ENOENT},
                          {notExecutable, folder.Path(), EACCES},
                          {script, folder.Child("no-such-folder"), ENOENT}};
    for (const Case& c : cases)
        EXPECT_EQ(PlatformProcess::StartDetached(c.program, c.folder), c.error)
            << c.program << " in " << c.folder;
}

TEST(PlatformProcess, ProgramFolderHoldsTheRunningProgram)
{
    const std::string executable = PlatformSystemInfo::ExecutablePath();
    // The executable path is compared up to and including its last '/', so ProgramFolder must
    // return the folder without a trailing slash.
    EXPECT_EQ(PlatformProcess::ProgramFolder() + "/", executable.substr(0, executable.rfind('/') + 1));
}

} // namespace PlatformProcessTests
