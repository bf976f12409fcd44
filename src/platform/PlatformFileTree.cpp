#include "platform/PlatformFileTree.h"

#include "platform/PlatformFileSystem.h"
#include "platform/PlatformPath.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using FS = PlatformFileSystem;

bool LinkStat(const std::string& path, struct stat& info)
{
    return ::lstat(path.c_str(), &info) == 0;
}

/** The names in a folder, "." and ".." left out; false when it cannot be read. */
bool ReadNames(const std::string& folder, std::vector<std::string>& names)
{
    DIR* stream = ::opendir(folder.c_str());
    if (stream == nullptr)
        return false;
    while (dirent* item = ::readdir(stream))
    {
        const std::string name(item->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(stream);
    return true;
}

std::string ReadLink(const std::string& path, const struct stat& info)
{
    // Some file systems report a size of 0 for links: grow until the text fits.
    size_t size = info.st_size > 0 ? static_cast<size_t>(info.st_size) + 1 : 256;
    for (;;)
    {
        std::string text(size, '\0');
        const ssize_t got = ::readlink(path.c_str(), &text[0], size);
        if (got < 0)
            return std::string();
        if (static_cast<size_t>(got) < size)
            return text.substr(0, static_cast<size_t>(got));
        size *= 2;
    }
}

/** Makes at to a link with the text of the link at from. With replace a file or link at to is
    replaced; without it the name is taken in one step that fails (EEXIST) on anything there. */
int32_t CopyLink(const std::string& from, const struct stat& info, const std::string& to, bool replace)
{
    const std::string text = ReadLink(from, info);
    struct stat existing
    {
    };
    if (text.empty())
        return FS::Failed(errno);
    if (!replace)
        return ::symlink(text.c_str(), to.c_str()) == 0 ? FS::kOk : FS::Failed(errno);
    if (LinkStat(to, existing) && S_ISDIR(existing.st_mode))
        return FS::Failed(EISDIR); // a link never replaces a folder
    if (LinkStat(to, existing) && ::unlink(to.c_str()) != 0)
        return FS::Failed(errno);
    return ::symlink(text.c_str(), to.c_str()) == 0 ? FS::kOk : FS::Failed(errno);
}

int32_t CopyItem(const std::string& from, const std::string& to)
{
    struct stat source
    {
    };
    struct stat existing
    {
    };
    if (!LinkStat(from, source))
        return FS::Failed(errno);
    const bool targetExists = LinkStat(to, existing);
    if (S_ISLNK(source.st_mode))
        return CopyLink(from, source, to, true);
    if (S_ISREG(source.st_mode))
    {
        if (targetExists && S_ISDIR(existing.st_mode))
            return FS::Failed(EISDIR);
        return FS::CopyFileAtSystemPath(from, to, false);
    }
    if (!S_ISDIR(source.st_mode))
        return FS::Failed(EINVAL); // pipes, sockets and devices have no content to copy
    if (targetExists && !S_ISDIR(existing.st_mode))
        return FS::Failed(ENOTDIR);
    if (!targetExists && ::mkdir(to.c_str(), (source.st_mode & PlatformPath::kCopiedModeBits) | S_IRWXU) != 0)
        return FS::Failed(errno);
    std::vector<std::string> names;
    if (!ReadNames(from, names))
        return FS::Failed(errno);
    for (const std::string& name : names)
    {
        const int32_t result = CopyItem(PlatformPath::Join(from, name), PlatformPath::Join(to, name));
        if (result != FS::kOk)
            return result;
    }
    return FS::kOk;
}

/** Deletes the item; top is the folder the caller named, which may be a mount point itself. */
int32_t DeleteItem(const std::string& path, dev_t parentDevice, bool top)
{
    struct stat info
    {
    };
    if (!LinkStat(path, info))
        return FS::Failed(errno);
    if (!S_ISDIR(info.st_mode))
        return ::unlink(path.c_str()) == 0 ? FS::kOk : FS::Failed(errno);
    if (!top && info.st_dev != parentDevice)
        return FS::Failed(EBUSY); // a volume mounted inside
    struct stat parent
    {
    };
    // The root of a volume ("/" included, however written) is never deleted.
    if (top && ::stat((path + "/..").c_str(), &parent) == 0 &&
        (parent.st_dev != info.st_dev || parent.st_ino == info.st_ino))
        return FS::Failed(EBUSY);
    if (::access(path.c_str(), R_OK | W_OK | X_OK) != 0)
        ::chmod(path.c_str(), (info.st_mode & 07777) | S_IRWXU);
    std::vector<std::string> names;
    if (!ReadNames(path, names))
        return FS::Failed(errno);
    for (const std::string& name : names)
    {
        const int32_t result = DeleteItem(PlatformPath::Join(path, name), info.st_dev, false);
        if (result != FS::kOk)
            return result;
    }
    return ::rmdir(path.c_str()) == 0 ? FS::kOk : FS::Failed(errno);
}

/** Writes everything of the volume that holds the path's folder to disk: kOk, or kFailed when the
    system reports an error. */
int32_t SyncVolumeOf(const std::string& path)
{
    const int descriptor =
        ::open(PlatformPath::FolderOfSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
    if (descriptor < 0)
        return FS::Failed(errno);
    const bool synced = ::syncfs(descriptor) == 0;
    const int reason = errno;
    ::close(descriptor);
    if (!synced)
        return FS::Failed(reason);
    return FS::kOk;
}

/** Deletes a moved source (its copy on disk already). */
int32_t DeleteMovedSource(const std::string& from)
{
    return DeleteItem(from, 0, true);
}

/** Copies, then deletes the source once all of the copy is on disk. */
int32_t CopyThenDelete(const std::string& from, const std::string& to)
{
    if (CopyItem(from, to) != FS::kOk || SyncVolumeOf(to) != FS::kOk)
        return FS::kFailed;
    return DeleteMovedSource(from);
}
} // namespace

bool PlatformFileTree::ListFolder(const char* folder, std::vector<FolderItem>& items)
{
    if (folder == nullptr)
        return false;
    const std::string systemFolder = PlatformPath::ToTrimmedSystemPath(folder);
    std::vector<std::string> names;
    if (systemFolder.empty() || !ReadNames(systemFolder, names))
        return false;
    for (const std::string& name : names)
    {
        struct stat info
        {
        };
        const bool isFolder =
            ::stat(PlatformPath::Join(systemFolder, name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        items.push_back({name, isFolder});
    }
    return true;
}

bool PlatformFileTree::PathExists(const char* path)
{
    struct stat info
    {
    };
    return path != nullptr && *path != 0 && LinkStat(PlatformPath::ToTrimmedSystemPath(path), info);
}

bool PlatformFileTree::IsSymbolicLink(const char* path)
{
    struct stat info
    {
    };
    return path != nullptr && *path != 0 && LinkStat(PlatformPath::ToTrimmedSystemPath(path), info) &&
           S_ISLNK(info.st_mode);
}

int32_t PlatformFileTree::CopyTree(const char* source, const char* target)
{
    if (source == nullptr || target == nullptr)
        return FS::kNullArgument;
    const std::string from = PlatformPath::ToTrimmedSystemPath(source);
    const std::string to = PlatformPath::ToTrimmedSystemPath(target);
    struct stat info
    {
    };
    if (from.empty() || to.empty())
        return FS::Failed(ENOENT);
    if (!LinkStat(from, info))
        return FS::Failed(errno);
    if (S_ISDIR(info.st_mode) && FS::PathLiesUnder(to.c_str(), from.c_str()))
        return FS::Failed(EINVAL); // into itself
    return CopyItem(from, to);
}

int32_t PlatformFileTree::MoveTree(const char* source, const char* target, bool replace, bool syncVolume)
{
    if (source == nullptr || target == nullptr)
        return FS::kNullArgument;
    const std::string from = PlatformPath::ToTrimmedSystemPath(source);
    const std::string to = PlatformPath::ToTrimmedSystemPath(target);
    struct stat info
    {
    };
    struct stat existing
    {
    };
    if (from.empty() || to.empty())
        return FS::Failed(ENOENT);
    if (!LinkStat(from, info))
        return FS::Failed(errno);
    const bool folder = S_ISDIR(info.st_mode);
    if (folder && FS::PathLiesUnder(to.c_str(), from.c_str()))
        return FS::Failed(EINVAL); // into itself
    int32_t result = FS::kFailed;
    if (LinkStat(to, existing))
    {
        if (!replace)
            return FS::Failed(EEXIST);
        if (folder != S_ISDIR(existing.st_mode))
            return FS::Failed(folder ? ENOTDIR : EISDIR); // never a folder over a file or link, nor back
        if (folder)
            result = CopyThenDelete(from, to);
        else if (::rename(from.c_str(), to.c_str()) == 0)
            result = FS::kOk;
        else
            result = errno == EXDEV ? CopyThenDelete(from, to) : FS::Failed(errno);
    }
    else if (replace ? ::rename(from.c_str(), to.c_str()) == 0 : FS::PlaceWithoutReplacing(from, to))
        result = FS::kOk;
    else if (errno != EXDEV)
        result = FS::Failed(errno);
    else if (replace)
        result = CopyThenDelete(from, to);
    else if (folder)
    {
        // Claim the name first, so that nothing that appears there meanwhile is merged into.
        result = ::mkdir(to.c_str(), (info.st_mode & PlatformPath::kCopiedModeBits) | S_IRWXU) == 0
                     ? CopyThenDelete(from, to)
                     : FS::Failed(errno);
    }
    else
    {
        // A file or link takes its name in one step that fails on anything there meanwhile.
        const bool placed = S_ISLNK(info.st_mode) ? CopyLink(from, info, to, false) == FS::kOk &&
                                                        FS::SyncFolderOf(to) == FS::kOk
                                                  : FS::CopyFileAtSystemPath(from, to, true) == FS::kOk;
        result = placed ? DeleteMovedSource(from) : FS::kFailed;
    }
    if (result == FS::kOk && syncVolume)
        result = SyncVolumeOf(to);
    return result;
}

int32_t PlatformFileTree::DeleteTree(const char* path)
{
    if (path == nullptr)
        return FS::kNullArgument;
    const std::string systemPath = PlatformPath::ToTrimmedSystemPath(path);
    return systemPath.empty() ? FS::Failed(ENOENT) : DeleteItem(systemPath, 0, true);
}

int32_t PlatformFileTree::MakeFolder(const char* path)
{
    if (path == nullptr)
        return FS::kNullArgument;
    const std::string systemPath = PlatformPath::ToTrimmedSystemPath(path);
    struct stat info
    {
    };
    if (systemPath.empty())
        return FS::Failed(ENOENT);
    if (::mkdir(systemPath.c_str(), PlatformPath::kNewFolderMode) == 0)
        return FS::kOk;
    if (errno != EEXIST)
        return FS::Failed(errno);
    return ::stat(systemPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? FS::kOk : FS::Failed(ENOTDIR);
}

int32_t PlatformFileTree::MakeWritable(const char* path)
{
    if (path == nullptr)
        return FS::kNullArgument;
    const std::string systemPath = PlatformPath::ToTrimmedSystemPath(path);
    struct stat info
    {
    };
    if (systemPath.empty() || ::stat(systemPath.c_str(), &info) != 0)
        return FS::Failed(systemPath.empty() ? ENOENT : errno);
    return ::chmod(systemPath.c_str(), (info.st_mode & 07777) | S_IWUSR) == 0 ? FS::kOk : FS::Failed(errno);
}
