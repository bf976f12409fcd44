// A program of the world that ends while it starts is reported at once, with what it printed, rather
// than after the case's bounds run out.

#include "e2e/E2ECase.h"

#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace
{
/** "At once": well inside every bound of a start-up. */
constexpr int kToldWithinMs = 10000;
/** The editor's instance lock in the folder it sees as /var/tmp. */
constexpr const char* kInstanceLockFile = "/krx640-editor.lock";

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
