/*
 * Picks the longest mount point the path lies under, or the system root, in backslash form with a
 * trailing separator.
 */
#include "files/DriveRoots.h"

#include "platform/PlatformFileSystem.h"

#include <string>

XString DriveRootOf(const XString& path)
{
    if (path.IsEmpty())
        return XString();
    std::string best = "/";
    for (const PlatformFileSystem::DriveRoot& drive : PlatformFileSystem::GetDriveRoots())
    {
        if (drive.mountPoint.size() > best.size() &&
            PlatformFileSystem::PathLiesUnder(path.CStr(), drive.mountPoint.c_str()))
            best = drive.mountPoint;
    }
    if (best.back() != '/')
        best += '/';
    XString root(best.c_str());
    root.ReplaceChar('/', '\\');
    return root;
}
