#include "platform/PlatformDisplayEvents.h"

#include <algorithm>
#include <cstddef>
#include <juce_events/juce_events.h>
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>

namespace
{
/** X servers listen on TCP ports from 6000 (display :0) on. */
constexpr int kFirstXPort = 6000;
constexpr int kLastXPort = 6063;
/** The local socket folder of X servers (an abstract name on Linux, a file elsewhere). */
constexpr const char* kLocalSocketFolder = "/.X11-unix/X";

/** Whether the descriptor is a connection to an X server. */
bool IsDisplayConnection(int fd)
{
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return false;
    if (peer.ss_family == AF_UNIX)
    {
        const auto* local = reinterpret_cast<const sockaddr_un*>(&peer);
        const size_t pathLength =
            length > offsetof(sockaddr_un, sun_path) ? length - offsetof(sockaddr_un, sun_path) : 0;
        // An abstract name begins with a zero byte and is not terminated.
        const std::string path(local->sun_path, std::min(pathLength, sizeof local->sun_path));
        return path.find(kLocalSocketFolder) != std::string::npos;
    }
    int port = -1;
    if (peer.ss_family == AF_INET)
        port = ntohs(reinterpret_cast<const sockaddr_in*>(&peer)->sin_port);
    else if (peer.ss_family == AF_INET6)
        port = ntohs(reinterpret_cast<const sockaddr_in6*>(&peer)->sin6_port);
    return port >= kFirstXPort && port <= kLastXPort;
}
} // namespace

void PlatformDisplayEvents::DispatchQueued()
{
    // The connection stays the same while JUCE's windowing runs; looked for again only when gone.
    static int displayFd = -1;
    const std::vector<int> registered = juce::LinuxEventLoopInternal::getRegisteredFds();
    if (std::find(registered.begin(), registered.end(), displayFd) == registered.end())
    {
        displayFd = -1;
        for (int fd : registered)
            if (IsDisplayConnection(fd))
                displayFd = fd;
    }
    if (displayFd >= 0)
        juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(displayFd);
}
