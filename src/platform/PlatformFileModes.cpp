#include "platform/PlatformFileModes.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr unsigned kOwnerOnlyFileMode = 0600;
constexpr unsigned kOwnerOnlyFolderMode = 0700;
constexpr const char* kPartialSuffix = ".partial";

/** errno after a failed call; EIO when the call left it unset. */
int FailureNumber()
{
    return errno != 0 ? errno : EIO;
}

bool IsFolder(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

/** Makes one folder whose parent exists; an existing folder is left as it is. */
int MakeFolder(const std::string& folder, unsigned mode)
{
    errno = 0;
    if (::mkdir(folder.c_str(), kOwnerOnlyFolderMode) != 0)
    {
        if (errno != EEXIST)
            return FailureNumber();
        return IsFolder(folder) ? 0 : ENOTDIR;
    }
    return ::chmod(folder.c_str(), mode) == 0 ? 0 : FailureNumber();
}

int WriteAll(int descriptor, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        errno = 0;
        const ssize_t count = ::write(descriptor, text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return FailureNumber();
        done += static_cast<size_t>(count);
    }
    return 0;
}
} // namespace

int PlatformFileModes::CreateFolders(const std::string& folder, unsigned mode, std::string& failedPath)
{
    failedPath.clear();
    if (folder.empty() || IsFolder(folder))
        return 0;
    // Each level from the top down: the first one missing and all below it are made.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
    {
        const std::string level = folder.substr(0, slash);
        if (!level.empty() && level.back() != '/')
            if (const int failure = MakeFolder(level, mode))
            {
                failedPath = level;
                return failure;
            }
        if (slash == std::string::npos)
            return 0;
    }
}

int PlatformFileModes::WriteFile(const std::string& path, const std::string& text, unsigned mode,
                                 std::string& failedPath)
{
    failedPath.clear();
    const std::string partial = path + kPartialSuffix;
    ::unlink(partial.c_str()); // a leftover of an interrupted run, whoever made it
    errno = 0;
    const int descriptor =
        ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, kOwnerOnlyFileMode);
    if (descriptor < 0)
    {
        failedPath = path;
        return FailureNumber();
    }
    int failure = WriteAll(descriptor, text);
    if (failure == 0 && ::fchmod(descriptor, mode) != 0)
        failure = FailureNumber();
    if (failure == 0 && ::fsync(descriptor) != 0)
        failure = FailureNumber();
    if (::close(descriptor) != 0 && failure == 0)
        failure = FailureNumber();
    if (failure == 0 && ::rename(partial.c_str(), path.c_str()) != 0)
        failure = FailureNumber();
    if (failure != 0)
    {
        ::unlink(partial.c_str());
        failedPath = path;
    }
    return failure;
}
