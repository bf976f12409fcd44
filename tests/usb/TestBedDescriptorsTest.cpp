// Descriptor numbers the test bed gives back and our code takes next. umockdev's preload library
// makes and closes the test bed's sockets itself (as it sends a device's uevent); in the thread
// sanitizer's build its runtime must see those ends, or it takes the next user of a number for a
// racing one.

#include "platform/PipeUnitFolder.h"
#include "support/usb/EmulatedUsbUnit.h"
#include "support/usb/UsbTestBedTest.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <sys/socket.h>
#include <sys/uio.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace TestBedDescriptorsTests
{
constexpr int kPollMs = 1;

class TestBedDescriptorsTest : public UsbTestBedTest
{
};

TEST_F(TestBedDescriptorsTest, AFolderListedOnAnotherThreadTakesTheNumberOfASocketTheTestBedClosedUnordered)
{
    // The link's thread lists the pipe folder with nothing to order it after the test's thread: the
    // flag is relaxed, so the sanitizer sees no hand-over (as between a uevent and the link's next scan).
    std::atomic<bool> socketClosed{false};
    std::vector<std::string> listed{"not listed"};
    std::thread lister(
        [&]
        {
            while (!socketClosed.load(std::memory_order_relaxed))
                std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
            listed = PipeUnitFolder::EnumerateUnitPaths(1);
        });

    // What the test bed does on the test's thread to send a uevent: a socket made, sent on and closed
    // through the preload library. The lowest free number, it is the one the listing opens next.
    const int socket = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    char byte = 0;
    iovec part{&byte, sizeof byte};
    msghdr message{};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    if (socket >= 0)
    {
        ::sendmsg(socket, &message, MSG_DONTWAIT); // unconnected: it fails, the number is used all the same
        ::close(socket);
    }
    socketClosed.store(true, std::memory_order_relaxed);
    lister.join();

    EXPECT_GE(socket, 0);
    EXPECT_TRUE(listed.empty()) << "the empty pipe folder lists a unit: " << listed.front();
}

} // namespace TestBedDescriptorsTests
