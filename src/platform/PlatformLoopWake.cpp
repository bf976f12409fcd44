/*
 * Raise opens a non-blocking pipe, writes one byte into it and registers its read end with JUCE's
 * Linux loop. Lower unregisters and closes both ends, and the destructor lowers.
 */
#include "platform/PlatformLoopWake.h"

#include <fcntl.h>
#include <juce_events/juce_events.h>
#include <unistd.h>

PlatformLoopWake::~PlatformLoopWake()
{
    Lower();
}

void PlatformLoopWake::Raise()
{
    if (readFd >= 0)
        return;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readFd = fds[0];
    writeFd = fds[1];
    const char byte = 1;
    // Never read: the pipe stays readable for as long as it is registered.
    if (write(writeFd, &byte, 1) != 1)
    {
        // Both ends are set by now, so Lower closes them; the read end was not yet registered.
        Lower();
        return;
    }
    juce::LinuxEventLoop::registerFdCallback(readFd, [](int) {});
}

void PlatformLoopWake::Lower()
{
    if (readFd < 0)
        return;
    juce::LinuxEventLoop::unregisterFdCallback(readFd);
    close(readFd);
    close(writeFd);
    readFd = -1;
    writeFd = -1;
}
