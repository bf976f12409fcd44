#include "platform/PlatformFileModes.h"

#include "platform/PlatformFileSystem.h"
#include "platform/PlatformPath.h"

#include <cerrno>
#include <string>
#include <sys/stat.h>

namespace
{
constexpr unsigned kOwnerOnlyFolderMode = 0700;

/** errno after a failed call; EIO when the call left it unset. */
int FailureNumber()
{
    return errno != 0 ? errno : EIO;
}

/** Makes one folder whose parent exists; an existing folder is left as it is. */
int MakeFolder(const std::string& folder, unsigned mode)
{
    errno = 0;
    if (::mkdir(folder.c_str(), kOwnerOnlyFolderMode) != 0)
    {
        if (errno != EEXIST)
            return FailureNumber();
        return PlatformPath::IsFolder(folder) ? 0 : ENOTDIR;
    }
    return ::chmod(folder.c_str(), mode) == 0 ? 0 : FailureNumber();
}
} // namespace

int PlatformFileModes::CreateFolders(const std::string& folder, unsigned mode, std::string& failedPath)
{
    failedPath.clear();
    if (folder.empty() || PlatformPath::IsFolder(folder))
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
    if (PlatformFileSystem::ReplaceFileContent(path.c_str(), text.data(), text.size(),
                                               static_cast<int>(mode)) == PlatformFileSystem::kOk)
        return 0;
    failedPath = path;
    return PlatformFileSystem::LastError();
}
