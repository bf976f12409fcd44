#pragma once

#include <string>

/** Files and folders that an installer puts into the system's folders, made with exactly the modes
    asked for whatever the process's umask, and never open to others on the way: a file is created
    for its owner alone beside its place, written to disk, given its mode, renamed over its place
    and its folder written to disk (PlatformFileSystem::ReplaceFileContent: a reader never sees half
    of it, a power cut never loses its name); a folder is made for its owner alone and then given
    its mode. Folders that exist keep theirs. Failures return the system's error number and the
    path that met it. */
class PlatformFileModes final
{
public:
    /** rw-r--r--: a rule or package that everyone reads and only its owner (root) writes. */
    static constexpr unsigned kSharedFileMode = 0644;
    /** rwxr-xr-x: a folder of such files. */
    static constexpr unsigned kSharedFolderMode = 0755;

    /** Makes the folder and each missing one above it with mode; 0, or the error number with
        failedPath set to the folder that could not be made. */
    static int CreateFolders(const std::string& folder, unsigned mode, std::string& failedPath);

    /** Replaces the file at path with text, with mode; 0, or the error number with failedPath set
        to the file that could not be written. */
    static int WriteFile(const std::string& path, const std::string& text, unsigned mode,
                         std::string& failedPath);

    PlatformFileModes() = delete;
};
