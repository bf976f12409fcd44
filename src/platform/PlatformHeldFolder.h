#pragma once

#include <cstdint>
#include <string>

/** A folder held open by its descriptor. The folders and files below it are opened from it one name
    at a time, never through a symbolic link and never by "." or "..", so that what a caller checked
    by path is what it then reads or writes: a folder or file swapped for a link after the check
    makes the open fail (PlatformFileSystem::LastFailureMetALink), it never leads somewhere else.

    Paths are system paths ('/' separators). Failures record the system's reason for
    PlatformFileSystem::LastErrorText. Moves, never copies; one thread at a time. */
class PlatformHeldFolder final
{
public:
    /** Holds nothing. */
    PlatformHeldFolder() = default;
    ~PlatformHeldFolder();
    PlatformHeldFolder(PlatformHeldFolder&& other) noexcept;
    PlatformHeldFolder& operator=(PlatformHeldFolder&& other) noexcept;
    PlatformHeldFolder(const PlatformHeldFolder&) = delete;
    PlatformHeldFolder& operator=(const PlatformHeldFolder&) = delete;

    /** Opens the folder at an absolute path from the root down, no name of it a link (so give the
        path with its links resolved, PlatformFileSystem::ResolvedPath); with create the missing
        folders of the path are made on the way, as OpenBelow makes them. Holds nothing on failure. */
    static PlatformHeldFolder Open(const std::string& absolutePath, bool create = false);

    bool IsHeld() const { return descriptor >= 0; }

    /** The folder at relative below this one: names separated by '/', empty names skipped, "." and
        ".." refused (EINVAL). With create the missing ones are made (the usual permissions less the
        process's mask). Holds nothing on failure (ELOOP when a name on the way is a link). */
    PlatformHeldFolder OpenBelow(const std::string& relative, bool create) const;

    /** Copies the regular file sourceName of source into this folder as targetName, replacing what
        is there (a link there is replaced, never followed): through a temporary file beside it,
        written to disk, renamed into place and the folder written to disk. The copy takes the
        source's permissions (PlatformFileSystem::CopyOpenFile) and times, with write permission for
        its owner added when writable.
        PlatformFileSystem's kOk; kSourceMissing when source has no entry of that name; kFailed
        (ELOOP when sourceName is a link, EINVAL when it is not a regular file). */
    int32_t CopyFileIn(const PlatformHeldFolder& source, const std::string& sourceName,
                       const std::string& targetName, bool writable) const;

private:
    explicit PlatformHeldFolder(int heldDescriptor) : descriptor(heldDescriptor) {}

    int descriptor = -1;
};
