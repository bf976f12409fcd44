// A program of the world that ends while it starts is reported at once, with what it printed, rather
// than after the case's bounds run out.

#include "e2e/E2ECase.h"

#include <chrono>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
/** "At once": well inside every bound of a start-up. */
constexpr int kToldWithinMs = 10000;
/** The editor's instance lock in the folder it sees as /var/tmp. */
constexpr const char* kInstanceLockFile = "/krx640-editor.lock";

/** The status and the words of an editor that found no display. */
constexpr int kNoDisplayExitCode = 1;
constexpr const char* kNoDisplayWords = "no display could be opened";

/** A display number that no server uses now. */
std::string FreeDisplay()
{
    for (int number = 700 + ::getpid() % 200;; ++number)
    {
        struct stat info = {};
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (::stat(lock.c_str(), &info) != 0 && ::stat(socket.c_str(), &info) != 0)
            return ":" + std::to_string(number);
    }
}

int MsSince(std::chrono::steady_clock::time_point start)
{
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count());
}
} // namespace

TEST_F(E2ECase, AUnitThatEndsWhileItStartsIsReportedAtOnceWithItsOutput)
{
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(World().StartUnit({"--no-such-option"}, error));
    EXPECT_LT(MsSince(start), kToldWithinMs);
    EXPECT_NE(error.find("unknown option \"--no-such-option\""), std::string::npos) << error;
}

TEST_F(E2ECase, AnEditorThatEndsWhileItStartsIsReportedAtOnceWithItsOutput)
{
    // Another editor's instance lock: this one ends at once, as beside an editor that runs already.
    const int held =
        ::open((World().EditorsVarTmp() + kInstanceLockFile).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0) << "another editor holds the instance lock already";
    ASSERT_TRUE(StartUnit());
    std::string error;
    const auto start = std::chrono::steady_clock::now();
    ASSERT_NE(World().StartEditor(error), nullptr) << error;
    std::string why;
    EXPECT_TRUE(E2EPoll::Until([&] { return !(why = World().WhyEnded(true)).empty(); }, kToldWithinMs));
    EXPECT_LT(MsSince(start), kToldWithinMs);
    EXPECT_NE(why.find("KRX-640 Editor is already running"), std::string::npos) << why;
    ::close(held);
}

// Started where no window can open, the editor says so and ends with a failure, rather than waiting
// for ever for its first window.
TEST_F(E2ECase, AnEditorWithoutADisplaySaysSoAndEndsWithAFailure)
{
    struct Case
    {
        const char* name;
        std::map<std::string, std::string> set;
        std::vector<std::string> unset;
        const char* told;
    };
    const Case cases[] = {{"DISPLAY not set", {}, {"DISPLAY"}, "DISPLAY is not set"},
                          {"DISPLAY naming no server", {{"DISPLAY", FreeDisplay()}}, {}, "DISPLAY=:"}};
    for (size_t row = 0; row < std::size(cases); ++row)
    {
        const Case& c = cases[row];
        SCOPED_TRACE(c.name);
        std::string error;
        E2EProcess* editor = World().StartEditor(error, c.set, c.unset);
        ASSERT_NE(editor, nullptr) << error;
        EXPECT_TRUE(editor->WaitForExit(kToldWithinMs)) << World().EditorOutput(row);
        EXPECT_EQ(editor->ExitCode(), kNoDisplayExitCode);
        const std::string output = World().EditorOutput(row);
        EXPECT_NE(output.find(kNoDisplayWords), std::string::npos) << output;
        EXPECT_NE(output.find(c.told), std::string::npos) << output;
        editor->Stop();
    }
}
