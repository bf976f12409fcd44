/*
 * Stands in for the program's fsync and syncfs: while a SyncSpy is alive, each call is recorded as
 * a SyncSpy::Call and then made as a system call. All state is one Notes behind one mutex,
 * installed by the constructor, dropped by the destructor and drained by Take. FaultOfPlacing
 * judges a list that Take returned.
 */
#include "support/SyncSpy.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace
{
struct Notes
{
    // Read again at every call: each Call's watched list holds their inodes in this order.
    std::vector<std::string> watchedPaths;
    std::vector<SyncSpy::Call> calls;
};

// Held across all of Note, so calls from several threads are recorded one at a time, in the order
// they took the lock.
std::mutex spyLock;
/** The notes of the spy alive, null when none; guarded by spyLock. */
std::unique_ptr<Notes> notes;

/** The path the open descriptor's file has now. */
std::string PathOfDescriptor(int descriptor)
{
    // readlink adds no terminating zero, so the returned length bounds the string; a failure gives
    // an empty path.
    char path[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(descriptor);
    const ssize_t length = ::readlink(link.c_str(), path, sizeof(path) - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

void Note(int descriptor, bool wholeVolume)
{
    std::lock_guard<std::mutex> hold(spyLock);
    if (notes == nullptr)
        return;
    struct stat info
    {
    };
    // If fstat fails the call counts as a kFile with inode 0; a syncfs is always kVolume whatever
    // fstat says.
    const bool known = ::fstat(descriptor, &info) == 0;
    SyncSpy::Call call{wholeVolume                      ? SyncSpy::Call::Kind::kVolume
                       : known && S_ISDIR(info.st_mode) ? SyncSpy::Call::Kind::kFolder
                                                        : SyncSpy::Call::Kind::kFile,
                       PathOfDescriptor(descriptor),
                       known ? info.st_ino : 0,
                       {}};
    for (const std::string& path : notes->watchedPaths)
        call.watched.push_back(SyncSpy::InodeOf(path));
    notes->calls.push_back(std::move(call));
}
} // namespace

// The program's fsync and syncfs: noted, then made as system calls.
extern "C" int fsync(int descriptor)
{
    Note(descriptor, false);
    // A raw system call, since calling fsync here would reach this same function again.
    return static_cast<int>(::syscall(SYS_fsync, descriptor));
}

extern "C" int syncfs(int descriptor) noexcept
{
    Note(descriptor, true);
    return static_cast<int>(::syscall(SYS_syncfs, descriptor));
}

SyncSpy::SyncSpy(std::vector<std::string> watchedPaths)
{
    std::lock_guard<std::mutex> hold(spyLock);
    notes = std::make_unique<Notes>(Notes{std::move(watchedPaths), {}});
}

SyncSpy::~SyncSpy()
{
    std::lock_guard<std::mutex> hold(spyLock);
    notes.reset();
}

std::vector<SyncSpy::Call> SyncSpy::Take()
{
    std::lock_guard<std::mutex> hold(spyLock);
    std::vector<Call> calls = std::move(notes->calls);
    notes->calls.clear();
    return calls;
}

ino_t SyncSpy::InodeOf(const std::string& path)
{
    struct stat info
    {
    };
    return ::lstat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

std::string SyncSpy::FaultOfPlacing(const std::vector<Call>& calls, const std::string& target,
                                    size_t watchedIndex)
{
    const ino_t placed = InodeOf(target);
    if (placed == 0)
        return "nothing is at " + target;
    // Example: written as inode 42 under a temporary name and synced while target held nothing
    // (watched 0), renamed, then its folder synced while target named 42: this passes every check
    // below.
    const auto data = std::find_if(calls.begin(), calls.end(),
                                   [&](const Call& call)
                                   { return call.kind == Call::Kind::kFile && call.inode == placed; });
    if (data == calls.end())
        return "the data of " + target + " was never synced";
    if (data->watched.at(watchedIndex) == placed)
        return "the data of " + target + " was synced after it took its name";
    const std::string folder = target.substr(0, target.find_last_of('/'));
    char resolved[PATH_MAX];
    // Descriptor paths read from /proc are canonical, so the folder is resolved the same way
    // before comparing.
    const std::string folderPath = ::realpath(folder.c_str(), resolved) != nullptr ? resolved : folder;
    // Starting at the data sync keeps only folder syncs made after it.
    const auto folderSync = std::find_if(
        data, calls.end(),
        [&](const Call& call) { return call.kind == Call::Kind::kFolder && call.path == folderPath; });
    if (folderSync == calls.end())
        return "the folder of " + target + " was not synced after its data";
    if (folderSync->watched.at(watchedIndex) != placed)
        return "the folder of " + target + " was synced before the file took its name";
    return "";
}
