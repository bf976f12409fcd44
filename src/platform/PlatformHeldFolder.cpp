/*
 * Opens folders by descriptor, one name at a time from an already held folder, and copies a
 * regular file between two held folders. Open takes a descriptor on "/" and hands the rest of the
 * path to OpenBelow. OpenBelow works on a duplicate of the held descriptor and steps down with
 * openat, refusing links through O_NOFOLLOW. Each step's descriptor replaces the previous one by
 * move assignment, which closes the old one. Every failure records the system's reason through
 * FS::Failed.
 */
#include "platform/PlatformHeldFolder.h"

#include "platform/PlatformFileSystem.h"
#include "platform/PlatformPath.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace
{
using FS = PlatformFileSystem;

// O_DIRECTORY refuses anything but a folder, O_NOFOLLOW makes the open fail when the name itself
// is a link, and O_CLOEXEC keeps the descriptor out of started programs.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

/** True when name is one entry's name: not empty, no '/', not "." or "..". */
bool IsOneName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

void CloseIfOpen(int descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
}

/** True when name in the open folder is a symbolic link (an open of a folder that meets one says
    only ENOTDIR). */
bool IsLink(int folder, const std::string& name)
{
    struct stat info
    {
    };
    return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

/** Closes a file's descriptor when it goes. */
struct OpenFile
{
    ~OpenFile() { CloseIfOpen(descriptor); }
    const int descriptor;
};
} // namespace

PlatformHeldFolder::~PlatformHeldFolder()
{
    CloseIfOpen(descriptor);
}

PlatformHeldFolder::PlatformHeldFolder(PlatformHeldFolder&& other) noexcept
    : descriptor(std::exchange(other.descriptor, -1))
{
}

PlatformHeldFolder& PlatformHeldFolder::operator=(PlatformHeldFolder&& other) noexcept
{
    // Without this check a self-move would close the held descriptor and then keep that closed
    // number.
    if (this != &other)
    {
        CloseIfOpen(descriptor);
        descriptor = std::exchange(other.descriptor, -1);
    }
    return *this;
}

PlatformHeldFolder PlatformHeldFolder::Open(const std::string& absolutePath, bool create)
{
    if (absolutePath.empty() || absolutePath[0] != '/')
    {
        FS::Failed(EINVAL);
        return PlatformHeldFolder();
    }
    const PlatformHeldFolder root(::open("/", kFolderFlags));
    if (!root.IsHeld())
    {
        FS::Failed(errno);
        return PlatformHeldFolder();
    }
    // Dropping the leading '/' turns "/a/b" into "a/b". Plain "/" leaves an empty string, so the
    // walk returns a duplicate of the root.
    return root.OpenBelow(absolutePath.substr(1), create);
}

PlatformHeldFolder PlatformHeldFolder::OpenBelow(const std::string& relative, bool create) const
{
    if (!IsHeld())
    {
        FS::Failed(EBADF);
        return PlatformHeldFolder();
    }
    // The walk works on a duplicate, so replacing current step by step never closes this object's
    // own descriptor.
    PlatformHeldFolder current(::fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
    if (!current.IsHeld())
    {
        FS::Failed(errno);
        return PlatformHeldFolder();
    }
    // The bound includes size so the name after the last '/' is read. For "a/b": slash 1 gives "a"
    // and start 2; npos is clamped to 3, giving "b" and start 4, which ends the loop.
    for (size_t start = 0; start <= relative.size();)
    {
        const size_t slash = std::min(relative.find('/', start), relative.size());
        const std::string name = relative.substr(start, slash - start);
        start = slash + 1;
        if (name.empty())
            continue;
        if (!IsOneName(name))
        {
            FS::Failed(EINVAL);
            return PlatformHeldFolder();
        }
        int next = ::openat(current.descriptor, name.c_str(), kFolderFlags);
        if (next < 0 && errno == ENOENT && create)
        {
            // Made where it was missing; one made by another meanwhile is opened like any other.
            if (::mkdirat(current.descriptor, name.c_str(), PlatformPath::kNewFolderMode) != 0 &&
                errno != EEXIST)
            {
                FS::Failed(errno);
                return PlatformHeldFolder();
            }
            next = ::openat(current.descriptor, name.c_str(), kFolderFlags);
        }
        if (next < 0)
        {
            // A link met on the way fails with ENOTDIR or ELOOP depending on the name's type, so
            // the walk checks the entry to report ELOOP consistently.
            FS::Failed(IsLink(current.descriptor, name) ? ELOOP : errno);
            return PlatformHeldFolder();
        }
        // The move assignment closes the parent's descriptor.
        current = PlatformHeldFolder(next);
    }
    return current;
}

int32_t PlatformHeldFolder::CopyFileIn(const PlatformHeldFolder& source, const std::string& sourceName,
                                       const std::string& targetName, bool writable) const
{
    if (!IsHeld() || !source.IsHeld())
        return FS::Failed(EBADF);
    if (!IsOneName(sourceName) || !IsOneName(targetName))
        return FS::Failed(EINVAL);
    // Opened without waiting, so that a pipe with no writer cannot block; only a regular file goes on.
    const OpenFile input{
        ::openat(source.descriptor, sourceName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (input.descriptor < 0)
    {
        const int reason = errno;
        FS::Failed(reason);
        return reason == ENOENT ? FS::kSourceMissing : FS::kFailed;
    }
    struct stat info
    {
    };
    if (::fstat(input.descriptor, &info) != 0)
        return FS::Failed(errno);
    // Sockets, devices and FIFOs are refused here. They were opened without blocking only so that
    // this check could be reached.
    if (!S_ISREG(info.st_mode))
        return FS::Failed(EINVAL);

    std::string temporary;
    const int output = FS::MakeTemporaryIn(descriptor, temporary);
    if (output < 0)
        return FS::Failed(errno);
    // Zero means nothing has failed yet. Each later step only sets reason while it is still zero,
    // so the first failure's cause is the one reported.
    int reason = FS::CopyOpenFile(input.descriptor, output, writable) == FS::kOk ? 0 : FS::LastError();
    if (::close(output) != 0 && reason == 0)
        reason = errno;
    if (reason == 0 && ::renameat(descriptor, temporary.c_str(), descriptor, targetName.c_str()) != 0)
        reason = errno;
    if (reason != 0)
    {
        ::unlinkat(descriptor, temporary.c_str(), 0);
        return FS::Failed(reason);
    }
    // Writing the folder to disk makes the rename itself durable. Its result is the copy's result.
    return FS::SyncOpenFolder(descriptor);
}
