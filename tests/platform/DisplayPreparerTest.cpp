#include "platform/DisplayPreparer.h"

#include "support/ScopedEnvironment.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Last: Xlib's macros (None, Bool, ...) would break the test framework's headers.
#include <X11/Xlib.h>

namespace DisplayPreparerTests
{
constexpr const char* kXvfb = "/usr/bin/Xvfb";

/** A display number that no server uses now. */
int FreeDisplayNumber()
{
    for (int number = 600 + ::getpid() % 300;; ++number)
    {
        struct stat info = {};
        const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number);
        if (::stat(lock.c_str(), &info) != 0 && ::stat(socket.c_str(), &info) != 0)
            return number;
    }
}

/** Each case runs in a child of its own: the preparation is done once a process. */
class DisplayPreparerTest : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// A display that cannot be opened still leaves X errors harmless: the toolkit opens a connection of
// its own, and Xlib's default handler would end the program on its first error.
TEST_F(DisplayPreparerTest, WithoutADisplayXErrorsStillDoNotEndTheProgram)
{
    EXPECT_EXIT(
        {
            ScopedEnvironment noDisplay("DISPLAY", std::nullopt);
            const XErrorHandler xlibDefault = XSetErrorHandler(nullptr);
            const bool prepared = DisplayPreparer::Prepare();
            const XErrorHandler installed = XSetErrorHandler(nullptr);
            std::exit(!prepared && installed != xlibDefault ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A server that refuses connections for a while (one that is resetting after its last client left
// comes back without the window-manager atoms) is waited for, and its atoms are made.
TEST_F(DisplayPreparerTest, AServerThatComesUpLateIsWaitedForAndGetsTheAtoms)
{
    if (::access(kXvfb, X_OK) != 0)
        GTEST_SKIP() << "no Xvfb";
    EXPECT_EXIT(
        {
            const std::string display = ":" + std::to_string(FreeDisplayNumber());
            const pid_t server = ::fork();
            if (server == 0)
            {
                ::usleep(300000);
                ::execl(kXvfb, kXvfb, display.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
                ::_exit(127);
            }
            ScopedEnvironment late("DISPLAY", display);
            const bool prepared = DisplayPreparer::Prepare();
            Display* other = XOpenDisplay(display.c_str());
            const bool atomMade =
                other != nullptr && XInternAtom(other, "_NET_WM_WINDOW_TYPE_NORMAL", True) != None;
            if (other != nullptr)
                XCloseDisplay(other);
            ::kill(server, SIGTERM);
            ::waitpid(server, nullptr, 0);
            std::exit(prepared && atomMade ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace DisplayPreparerTests
