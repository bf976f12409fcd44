/*
 * Converts, trims, splits and joins paths by plain string work; only IsFolder touches the file
 * system, through stat.
 */
#include "platform/PlatformPath.h"

#include <algorithm>
#include <sys/stat.h>

std::string PlatformPath::ToSystemPath(const std::string& path)
{
    std::string systemPath = path;
    std::replace(systemPath.begin(), systemPath.end(), '\\', '/');
    return systemPath;
}

std::string PlatformPath::ToTrimmedSystemPath(const std::string& path)
{
    std::string systemPath = ToSystemPath(path);
    // Keeping size above 1 spares the root: "///" trims to "/", "a/b//" to "a/b".
    while (systemPath.size() > 1 && systemPath.back() == '/')
        systemPath.pop_back();
    return systemPath;
}

std::string PlatformPath::FolderOfSystemPath(const std::string& systemPath)
{
    const auto slash = systemPath.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // "/a" gives "/", "a/b/c" gives "a/b", and "a/" gives "a", since no trailing slash is trimmed
    // here.
    return slash == 0 ? std::string("/") : systemPath.substr(0, slash);
}

std::string PlatformPath::Join(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

bool PlatformPath::IsFolder(const std::string& systemPath)
{
    struct stat info
    {
    };
    // An empty path is refused before stat is called; stat follows links, so a link to a folder
    // counts.
    return !systemPath.empty() && ::stat(systemPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
