/*
 * Finds what a path names when its case may differ on disk. An existing path is returned as
 * written; otherwise it is rebuilt a component at a time, each taken as written when it exists,
 * else as its case-insensitive match in the folder's listing. From the first component with no
 * match on, the rest is kept unchanged.
 */
#include "platform/PlatformPathResolver.h"

#include "platform/PlatformPath.h"

#include <algorithm>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

namespace
{
bool Exists(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

/** The entry of folder that equals name regardless of case, first in byte order; "" when none. */
std::string FindEntryIgnoringCase(const std::string& folder, const std::string& name)
{
    // An empty folder stands for the current one, as for a relative path's first component.
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr)
        return std::string();
    std::vector<std::string> matches;
    while (const dirent* entry = ::readdir(listing))
        if (::strcasecmp(entry->d_name, name.c_str()) == 0)
            matches.emplace_back(entry->d_name);
    ::closedir(listing);
    if (matches.empty())
        return std::string();
    // Entries may differ only in case; the smallest in byte order makes the pick repeatable,
    // "Data" before "data".
    return *std::min_element(matches.begin(), matches.end());
}

} // namespace

std::string PlatformPathResolver::ResolveIgnoringCase(const std::string& path)
{
    const std::string systemPath = PlatformPath::ToSystemPath(path);
    if (systemPath.empty() || Exists(systemPath))
        return systemPath;

    // An absolute path starts from "/", after which Join adds no second slash: "/usr", not
    // "//usr".
    std::string resolved = systemPath[0] == '/' ? "/" : "";
    size_t start = 0;
    while (start < systemPath.size())
    {
        size_t end = systemPath.find('/', start);
        if (end == std::string::npos)
            end = systemPath.size();
        const std::string component = systemPath.substr(start, end - start);
        // Past the last component start exceeds the size, which ends the loop.
        start = end + 1;
        // Empty components (doubled separators), "." and ".." are kept as they are.
        if (component.empty() || component == "." || component == "..")
        {
            if (!component.empty())
                resolved = PlatformPath::Join(resolved, component);
            continue;
        }
        const std::string exact = PlatformPath::Join(resolved, component);
        if (Exists(exact))
        {
            resolved = exact;
            continue;
        }
        const std::string match = FindEntryIgnoringCase(resolved, component);
        if (match.empty())
        {
            // Nothing matches: keep the rest as written.
            resolved = exact;
            if (start < systemPath.size())
                resolved += "/" + systemPath.substr(start);
            return resolved;
        }
        resolved = PlatformPath::Join(resolved, match);
    }
    // The split drops a trailing '/', so it is put back: "Dir/" resolves to "dir/".
    if (systemPath.back() == '/' && !resolved.empty() && resolved.back() != '/')
        resolved += '/';
    return resolved;
}

bool PlatformPathResolver::IsExistingFile(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}
