#pragma once

#include <string>

/** Paths in the one form every file class of the platform takes them: the program writes paths with
    '\' or '/' separators, the system is given '/' only. Here are that conversion, the folder part of
    a path, the one way a name is joined to a folder, the test of a folder, and the permissions new
    files and folders get and a copy takes. Stateless; any thread. */
class PlatformPath final
{
public:
    /** The permissions of a new file and of a new folder: everything for everyone, which the
        process's mask narrows, as the system's own tools make them. */
    static constexpr unsigned kNewFileMode = 0666;
    static constexpr unsigned kNewFolderMode = 0777;
    /** The mode bits a copy takes from its source: the permissions, never the set-user-ID,
        set-group-ID or sticky bits. A copy belongs to whoever makes it, so a set-ID program copied
        (from a disc, say) by root would otherwise become a set-ID root program. */
    static constexpr unsigned kCopiedModeBits = 0777;

    /** path with every '\' turned into '/'. */
    static std::string ToSystemPath(const std::string& path);
    /** ToSystemPath without trailing '/' (the root stays "/"): the name of the file or folder itself. */
    static std::string ToTrimmedSystemPath(const std::string& path);
    /** The folder part of a system path: "." for a bare name, "/" for a name right below the root. */
    static std::string FolderOfSystemPath(const std::string& systemPath);
    /** name below folder (a system path): one '/' between them ("/" + name below the root, and no
        second '/' after a folder that ends in one); name alone below an empty folder. */
    static std::string Join(const std::string& folder, const std::string& name);
    /** True when the system path (a '\' in it is part of a name) is an existing folder, links
        followed. */
    static bool IsFolder(const std::string& systemPath);

    PlatformPath() = delete;
};
