#include "platform/PlatformInstanceLock.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <juce_events/juce_events.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::atomic<PlatformInstanceLock*> heldLock{nullptr};
constexpr mode_t kSharedMode = 0666;

/** Opens the request FIFO, never through a link and never anything but a FIFO: the folder is shared
    with every account, which may have put a file or a link where the FIFO belongs. */
int OpenFifo(const std::string& path, int flags)
{
    const int fd = open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info
    {
    };
    if (fstat(fd, &info) != 0 || !S_ISFIFO(info.st_mode))
    {
        close(fd);
        return -1;
    }
    return fd;
}
} // namespace

PlatformInstanceLock::PlatformInstanceLock(const std::string& name, const std::string& folder)
    : lockPath(LockFilePath(name, folder)), fifoPath(folder + "/" + name + ".front")
{
}

std::string PlatformInstanceLock::LockFilePath(const std::string& name, const std::string& folder)
{
    return folder + "/" + name + ".lock";
}

PlatformInstanceLock::~PlatformInstanceLock()
{
    StopListening();
    if (lockFd >= 0)
    {
        PlatformInstanceLock* self = this;
        heldLock.compare_exchange_strong(self, nullptr);
        close(lockFd);
    }
}

PlatformInstanceLock* PlatformInstanceLock::Held()
{
    return heldLock.load();
}

bool PlatformInstanceLock::Acquire()
{
    if (lockFd >= 0)
        return true;
    // Another user's copy may have made the files: they are open to all.
    const mode_t previous = umask(0);
    const int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, kSharedMode);
    umask(previous);
    if (fd < 0)
    {
        error = "cannot open " + lockPath + ": " + std::strerror(errno);
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        error =
            errno == EWOULDBLOCK ? std::string() : "cannot lock " + lockPath + ": " + std::strerror(errno);
        close(fd);
        return false;
    }
    lockFd = fd;
    heldLock.store(this);
    return true;
}

bool PlatformInstanceLock::AskHolderToFront() const
{
    // Without a reader the open fails (ENXIO): no holder listens.
    const int fd = OpenFifo(fifoPath, O_WRONLY);
    if (fd < 0)
        return false;
    const char request = 'f';
    const bool written = write(fd, &request, 1) == 1;
    close(fd);
    return written;
}

void PlatformInstanceLock::Listen(std::function<void()> onRequest)
{
    if (lockFd < 0 || fifoFd >= 0)
        return;
    struct stat info
    {
    };
    if (lstat(fifoPath.c_str(), &info) == 0 && !S_ISFIFO(info.st_mode))
        unlink(fifoPath.c_str());
    const mode_t previous = umask(0);
    mkfifo(fifoPath.c_str(), kSharedMode);
    umask(previous);
    // Read and write: the FIFO never reads as ended between two writers.
    fifoFd = OpenFifo(fifoPath, O_RDWR);
    if (fifoFd < 0)
        return;
    requestHandler = std::move(onRequest);
    juce::LinuxEventLoop::registerFdCallback(fifoFd, [this](int) { DrainRequests(); });
}

void PlatformInstanceLock::DrainRequests()
{
    char buffer[64];
    bool any = false;
    while (read(fifoFd, buffer, sizeof buffer) > 0)
        any = true;
    if (any && requestHandler)
        requestHandler();
}

void PlatformInstanceLock::StopListening()
{
    if (fifoFd < 0)
        return;
    juce::LinuxEventLoop::unregisterFdCallback(fifoFd);
    close(fifoFd);
    fifoFd = -1;
    requestHandler = nullptr;
}
