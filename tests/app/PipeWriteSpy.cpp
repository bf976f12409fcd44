#include "PipeWriteSpy.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <dlfcn.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace
{
struct Notes
{
    std::string fifoPath;
    std::vector<PipeWriteSpy::Write> writes;
    std::chrono::microseconds nextWriteDelay{0};
};

std::mutex spyLock;
/** The notes of the spy alive, null when none; guarded by spyLock. */
std::unique_ptr<Notes> notes;
/** Whether a spy is alive: without one a write is not looked at. */
std::atomic<bool> spying{false};

using WriteFunction = ssize_t (*)(int, const void*, size_t);

/** The write that the program would call without the spy (the C library's, or a sanitizer's in
    front of it). */
WriteFunction NextWrite()
{
    static const auto next = reinterpret_cast<WriteFunction>(::dlsym(RTLD_NEXT, "write"));
    return next;
}

int64_t NowMicroseconds()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

/** Whether the descriptor is the watched FIFO; spyLock held. */
bool IsWatched(int descriptor)
{
    struct stat written
    {
    };
    if (notes == nullptr || ::fstat(descriptor, &written) != 0 || !S_ISFIFO(written.st_mode))
        return false;
    struct stat watched
    {
    };
    return ::stat(notes->fifoPath.c_str(), &watched) == 0 && watched.st_ino == written.st_ino &&
           watched.st_dev == written.st_dev;
}

void Note(int descriptor, const void* bytes, size_t count, int64_t microseconds)
{
    std::lock_guard<std::mutex> hold(spyLock);
    if (!IsWatched(descriptor))
        return;
    const auto* first = static_cast<const uint8_t*>(bytes);
    notes->writes.push_back({microseconds, std::vector<uint8_t>(first, first + count)});
}

/** The delay of the next write into the watched FIFO (DelayNextWrite), taken by that write. */
std::chrono::microseconds TakeDelay(int descriptor)
{
    std::lock_guard<std::mutex> hold(spyLock);
    if (notes == nullptr || notes->nextWriteDelay.count() == 0 || !IsWatched(descriptor))
        return std::chrono::microseconds(0);
    return std::exchange(notes->nextWriteDelay, std::chrono::microseconds(0));
}
} // namespace

// The program's write: delayed when a delay waits for it, made as the C library's, then noted.
extern "C" ssize_t write(int descriptor, const void* bytes, size_t count)
{
    if (spying.load())
        if (const std::chrono::microseconds delay = TakeDelay(descriptor); delay.count() > 0)
        {
            const int savedErrno = errno;
            std::this_thread::sleep_for(delay);
            errno = savedErrno;
        }
    const WriteFunction next = NextWrite();
    const ssize_t result =
        next != nullptr ? next(descriptor, bytes, count) : ::syscall(SYS_write, descriptor, bytes, count);
    if (result > 0 && spying.load())
    {
        const int savedErrno = errno;
        Note(descriptor, bytes, static_cast<size_t>(result), NowMicroseconds());
        errno = savedErrno;
    }
    return result;
}

PipeWriteSpy::PipeWriteSpy(std::string fifoPath)
{
    std::lock_guard<std::mutex> hold(spyLock);
    notes = std::make_unique<Notes>(Notes{std::move(fifoPath), {}});
    spying.store(true);
}

PipeWriteSpy::~PipeWriteSpy()
{
    std::lock_guard<std::mutex> hold(spyLock);
    spying.store(false);
    notes.reset();
}

std::vector<PipeWriteSpy::Write> PipeWriteSpy::Take()
{
    std::lock_guard<std::mutex> hold(spyLock);
    return std::exchange(notes->writes, {});
}

void PipeWriteSpy::DelayNextWrite(std::chrono::microseconds delay)
{
    std::lock_guard<std::mutex> lock(spyLock);
    notes->nextWriteDelay = delay;
}
