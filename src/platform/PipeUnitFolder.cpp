/*
 * Locates the folder where pipe units live and lists the units in it. Path chooses the folder from
 * the environment. EnumerateUnitPaths keeps subfolders holding both PIPE00 and PIPE01 as FIFOs,
 * sorts them by name and caps the count.
 */
#include "platform/PipeUnitFolder.h"

#include <algorithm>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
bool IsFifo(const std::string& path)
{
    struct stat info = {};
    // stat follows symbolic links, so a link to a FIFO counts.
    return ::stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}
} // namespace

std::string PipeUnitFolder::Path()
{
    // An explicit folder wins, then the runtime folder, then a per-user folder in /tmp.
    if (const char* folder = std::getenv("KRX640_USB_DIR"); folder != nullptr && *folder != '\0')
        return folder;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime != '\0')
        return std::string(runtime) + "/krx640-usb";
    return "/tmp/krx640-usb-" + std::to_string(::getuid());
}

std::vector<std::string> PipeUnitFolder::EnumerateUnitPaths(size_t maxPaths)
{
    const std::string folder = Path();
    std::vector<std::string> names;
    if (DIR* listing = ::opendir(folder.c_str()))
    {
        while (const dirent* entry = ::readdir(listing))
        {
            const std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "/" + name;
            if (IsFifo(path + "/PIPE00") && IsFifo(path + "/PIPE01"))
                names.push_back(name);
        }
        ::closedir(listing);
    }
    // Sorted before capping, so the units kept are the first by name.
    std::sort(names.begin(), names.end());
    if (names.size() > maxPaths)
        names.resize(maxPaths);

    std::vector<std::string> paths;
    for (const auto& name : names)
        paths.push_back(folder + "/" + name);
    return paths;
}
