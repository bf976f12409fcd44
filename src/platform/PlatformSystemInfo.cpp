/*
 * Answers questions about the host and the user's folders from the environment, the password
 * database, /proc and the XDG user-dirs file. ConfigFolder and DocumentsFolder build on
 * HomeFolder. DocumentsFolder reads user-dirs.dirs under ConfigFolder, parsing each line with
 * FolderOfUserDirsLine. MakeFolders creates a path one component at a time with private
 * permissions. Nothing is cached, and failures fall back to empty strings, fixed folders or
 * default values.
 */
#include "platform/PlatformSystemInfo.h"

#include "platform/PlatformPath.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr const char* kDocumentsKey = "XDG_DOCUMENTS_DIR";
constexpr size_t kHostNameSize = 256;
/** A folder of settings or logs: the user's own, closed to others whatever the umask. */
constexpr mode_t kPrivateFolderMode = 0700;

// Carriage returns count as blanks, so lines from CRLF files compare cleanly.
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

/** The folder that a user-dirs.dirs line such as XDG_DOCUMENTS_DIR="$HOME/Documents" names; empty
    when the line is for another key or names no absolute path. */
std::string FolderOfUserDirsLine(const std::string& line, const std::string& key, const std::string& home)
{
    std::string text = Trim(line);
    // The key must open the line, and the check for '=' below turns away longer keys that start
    // with it.
    if (text.compare(0, key.size(), key) != 0)
        return {};
    text = Trim(text.substr(key.size()));
    if (text.empty() || text[0] != '=')
        return {};
    text = Trim(text.substr(1));
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    const std::string homeVariable = "$HOME";
    // With home /home/u, the line's "$HOME/Documents" becomes /home/u/Documents.
    if (text.compare(0, homeVariable.size(), homeVariable) == 0)
        text = home + text.substr(homeVariable.size());
    // A path that is still relative after substitution is dropped.
    return !text.empty() && text[0] == '/' ? text : std::string();
}
} // namespace

std::string PlatformSystemInfo::HostName()
{
    // The extra zeroed byte past the size given to gethostname keeps the name terminated even if a
    // long name is cut.
    char name[kHostNameSize + 1] = {};
    if (::gethostname(name, kHostNameSize) != 0)
        return {};
    return name;
}

std::string PlatformSystemInfo::ExecutablePath()
{
    std::vector<char> path(PATH_MAX + 1);
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), PATH_MAX);
    // readlink writes no terminator, so the string is built from the returned length.
    if (length <= 0)
        return {};
    return std::string(path.data(), static_cast<size_t>(length));
}

std::string PlatformSystemInfo::HomeFolder()
{
    // An empty HOME counts as unset, so the password entry is tried instead.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    std::vector<char> scratch(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A failed lookup, or no entry for this user, gives an empty home.
    if (::getpwuid_r(::getuid(), &entry, scratch.data(), scratch.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return found->pw_dir;
    return {};
}

std::string PlatformSystemInfo::ConfigFolder()
{
    // XDG_CONFIG_HOME is taken only when it is an absolute path.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config == '/')
        return config;
    const std::string home = HomeFolder();
    // With no home at all, settings go under /tmp.
    return home.empty() ? std::string("/tmp") : home + "/.config";
}

std::string PlatformSystemInfo::DocumentsFolder()
{
    const std::string home = HomeFolder();
    std::ifstream userDirs(ConfigFolder() + "/user-dirs.dirs");
    std::string line;
    while (std::getline(userDirs, line))
    {
        const std::string folder = FolderOfUserDirsLine(line, kDocumentsKey, home);
        // Only a line naming an existing folder is taken. Otherwise home plus /Documents is
        // returned without checking that it exists.
        if (PlatformPath::IsFolder(folder))
            return folder;
    }
    return home + "/Documents";
}

std::string PlatformSystemInfo::TempFolder()
{
    std::string folder = "/tmp";
    if (const char* temp = std::getenv("TMPDIR"); temp != nullptr && *temp != '\0')
        folder = temp;
    // folder is never empty here, so back() is valid; TMPDIR=/var/tmp gives "/var/tmp/".
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

PlatformSystemInfo::LocalTime PlatformSystemInfo::GetLocalTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    LocalTime local;
    // If the conversion fails, LocalTime's default fields are returned.
    if (::localtime_r(&now, &parts) == nullptr)
        return local;
    // monthIndex runs from 0 to 11, and the year is tm_year plus 1900, so 2024 comes in as 124.
    local.monthIndex = parts.tm_mon;
    local.day = parts.tm_mday;
    local.year = parts.tm_year + 1900;
    local.hour = parts.tm_hour;
    local.minute = parts.tm_min;
    local.second = parts.tm_sec;
    return local;
}

bool PlatformSystemInfo::MakeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    // The search starts at index 1, so a leading slash does not produce an empty first part:
    // "/a/b" makes "/a" and then "/a/b".
    for (size_t cut = path.find('/', 1);; cut = path.find('/', cut + 1))
    {
        const std::string part = path.substr(0, cut);
        // An existing folder passes, but an existing file of that name fails. Mode 0700 applies
        // only to folders made here.
        if (::mkdir(part.c_str(), kPrivateFolderMode) != 0 && !PlatformPath::IsFolder(part))
            return false;
        if (cut == std::string::npos)
            return true;
    }
}
