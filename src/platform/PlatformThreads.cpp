/*
 * Reads thread facts from Linux /proc and maps the framework's priority scale onto nice values.
 * Run-queue time comes from a thread's schedstat file, through one helper, either for the calling
 * thread or for a thread of this process by its id. The threads of a process are the numeric
 * entries of its task folder. The priority class looks at the scheduling policy first, then at the
 * process's nice value. Every function is static and keeps no state.
 */
#include "platform/PlatformThreads.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
constexpr int kIdleNice = 19;
constexpr int kTimeCriticalNice = -20;
constexpr int kNicePerPriorityStep = 5;
constexpr int32_t kIdlePriority = -15;
constexpr int32_t kTimeCriticalPriority = 15;
constexpr int32_t kBandLimit = 2; // normal priorities lie in -2 .. 2; beyond are the special bands
constexpr unsigned long long kNanosecondsPerMicrosecond = 1000;

/** A thread's time waiting in a run queue from its schedstat file (time on a processor, time
    waiting in a run queue, both in ns, then the count of slices). */
std::optional<uint64_t> ReadQueuedMicroseconds(const std::string& schedstatPath)
{
    std::FILE* stats = std::fopen(schedstatPath.c_str(), "re");
    if (stats == nullptr)
        return std::nullopt;
    unsigned long long runNs = 0, queuedNs = 0;
    // Only the first two fields are read; the slice count after them is left unread.
    const bool read = std::fscanf(stats, "%llu %llu", &runNs, &queuedNs) == 2;
    std::fclose(stats);
    if (!read)
        return std::nullopt;
    // Integer division truncates, so 2500 ns waiting reads as 2 microseconds.
    return queuedNs / kNanosecondsPerMicrosecond;
}
} // namespace

int32_t PlatformThreads::CurrentThreadId()
{
    return static_cast<int32_t>(::syscall(SYS_gettid));
}

int32_t PlatformThreads::CurrentProcessId()
{
    return static_cast<int32_t>(::getpid());
}

std::optional<uint64_t> PlatformThreads::GetCurrentThreadQueuedMicroseconds()
{
    return ReadQueuedMicroseconds("/proc/thread-self/schedstat");
}

std::optional<uint64_t> PlatformThreads::GetThreadQueuedMicroseconds(int32_t threadId)
{
    // Ids of zero or below are refused before any path is built.
    if (threadId <= 0)
        return std::nullopt;
    return ReadQueuedMicroseconds("/proc/self/task/" + std::to_string(threadId) + "/schedstat");
}

PlatformThreads::PriorityClass PlatformThreads::GetProcessPriorityClass()
{
    const int policy = ::sched_getscheduler(0);
    if (policy == SCHED_FIFO || policy == SCHED_RR)
        return PriorityClass::realtime;
    // getpriority may legitimately return -1, so a cleared errno is the only way to tell a failure
    // from a real value.
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid()));
    if (errno == 0 && nice < 0)
        return PriorityClass::high;
    return PriorityClass::normal;
}

int PlatformThreads::NiceValueFor(int32_t systemPriority)
{
    // Priorities -15 and -14 give 19, and 14 and 15 give -20. Between them the value is clamped to
    // -2 .. 2 and scaled: 1 gives -5, 5 gives -10 and -3 gives 10.
    if (systemPriority <= kIdlePriority + 1)
        return kIdleNice;
    if (systemPriority >= kTimeCriticalPriority - 1)
        return kTimeCriticalNice;
    const int32_t band = std::clamp(systemPriority, -kBandLimit, kBandLimit);
    return -band * kNicePerPriorityStep;
}

bool PlatformThreads::SetCurrentThreadPriority(int32_t systemPriority)
{
    const int nice = NiceValueFor(systemPriority);
    // On Linux a thread id addresses the one thread; an unprivileged raise fails with EACCES.
    return ::setpriority(PRIO_PROCESS, static_cast<id_t>(CurrentThreadId()), nice) == 0;
}

int PlatformThreads::GetCurrentThreadNiceValue()
{
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(CurrentThreadId()));
    // A failed read is reported as 0.
    return errno == 0 ? nice : 0;
}

bool PlatformThreads::ListThreads(int32_t processId, std::vector<int32_t>& ids)
{
    ids.clear();
    const std::string folder = "/proc/" + std::to_string(processId) + "/task";
    DIR* tasks = ::opendir(folder.c_str());
    if (tasks == nullptr)
        return false;
    while (const dirent* entry = ::readdir(tasks))
    {
        char* end = nullptr;
        const long id = std::strtol(entry->d_name, &end, 10);
        // The whole name must parse as a positive number, which skips "." and "..".
        if (end != entry->d_name && *end == 0 && id > 0)
            ids.push_back(static_cast<int32_t>(id));
    }
    ::closedir(tasks);
    // Ascending order, whatever order readdir gave.
    std::sort(ids.begin(), ids.end());
    return true;
}

void PlatformThreads::ExitCurrentThread()
{
    ::pthread_exit(nullptr);
}
