#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/** The file-system tests and single-file operations under the framework's file helpers: whether a
    path is a file, a folder or hidden, which kind of drive holds it, copying, moving and deleting
    one file, and the current folder. The list and file code builds its entries and change
    notifications on top of these; nothing here notifies, logs or shows anything.

    Paths are 8-bit texts that may use '\' or '/' as separator; every '\' becomes '/' when the
    system is called (PlatformPath). A null path is never an error the caller must avoid: tests
    answer false and operations return kNullArgument.

    This system has no drive letters. A drive is a mounted volume and its root is the mount point:
    "/" always, and the mount point of every mounted storage or network volume. A name that begins
    with '.' is hidden. Every function is thread-safe (no state of its own). */
class PlatformFileSystem final
{
public:
    static constexpr int32_t kOk = 0;
    /** The operation failed (missing entry, the system refused). */
    static constexpr int32_t kFailed = static_cast<int32_t>(0x80000001);
    /** A required path argument is null. */
    static constexpr int32_t kNullArgument = static_cast<int32_t>(0x80000002);
    /** The source's attributes cannot be read. */
    static constexpr int32_t kAttributesUnreadable = static_cast<int32_t>(0x80000003);
    /** The source file does not exist. */
    static constexpr int32_t kSourceMissing = static_cast<int32_t>(0x80000005);
    /** The copy met a sharing violation; this system has no mandatory locks, so it never does. */
    static constexpr int32_t kSharingViolation = static_cast<int32_t>(0x80000006);

    /** Drive kind codes; 4 is never produced. */
    enum DriveKind : int32_t
    {
        kDriveNone = 0, // no such drive, or memory and pseudo file systems
        kDriveFixed = 1,
        kDriveNetwork = 2,
        kDriveCdRom = 3,
        kDriveRemovable = 5,
        kDriveExternalBus = 6 // fixed or removable, on a USB or IEEE 1394 bus
    };

    /** True when the path exists and is not a folder; also when the system refuses to tell because
        access is denied or too many files are open; false for anything else. */
    static bool FileExists(const char* path);
    static bool PathIsFolder(const char* path);
    /** True when the path (links followed) is a regular file, not a folder, pipe, socket or device:
        what a reader may open without waiting for a writer and read to its end. */
    static bool IsRegularFile(const char* path);
    /** True when the path exists and its last name (trailing separators dropped) begins with '.';
        "." and ".." are not hidden. */
    static bool PathIsHidden(const char* path);
    /** True when the path is the root of a drive: "/" (also written "\") or a folder that is the
        mount point of a mounted storage or network volume (the latest mount there counts). */
    static bool IsDriveRoot(const char* path);
    /** The kind of the drive that holds the path (existing or not); kDriveNone for null or "". */
    static int32_t GetDriveKind(const char* path);

    /** Copies (copy true) or moves one file. failIfExists refuses an existing target (kFailed),
        else the target is replaced; a target that appears while the call runs is never replaced
        (PlaceWithoutReplacing). A copy is written to a temporary file beside the target, written
        to disk, renamed over the target and its folder written to disk, so a failed copy never
        damages an existing target and a crash leaves the old target or the whole copy; the copy
        takes the source's permissions (PlatformPath::kCopiedModeBits) and times. A move between
        volumes makes such a copy and deletes the source only once the copy is on disk; a move
        within a volume renames the file, which stays the file it was (its owner and mode).
        Results: kOk; kNullArgument for a null path; kSourceMissing when the source is not an
        existing file (a folder included); kAttributesUnreadable; kFailed. */
    static int32_t CopyOrMoveFile(const char* source, const char* target, bool copy, bool failIfExists);
    /** Deletes one file, read-only or not (a symbolic link itself, never its target). kOk, also for
        a folder, which is left alone; kNullArgument; kFailed when the path cannot be read or the
        system refuses. */
    static int32_t DeleteFileAtPath(const char* path);

    /** The process's current folder in the system's form; empty on a failure. */
    static std::string CurrentFolder();

    /** The absolute form of a path with every symbolic link in it resolved, as far as it exists;
        the part that does not exist yet follows as written, its "." and ".." parts taken by their
        names ("a/new/../b" is "a/b"). '\' or '/' separators; the result has '/' and no trailing
        '/' ("/" for the root); "" for null or "". */
    static std::string ResolvedPath(const char* path);
    /** The one test of "path lies under folder": true when the path is the folder or lies anywhere
        below it, both taken as ResolvedPath makes them. So "folder/a/../../x" does not lie under
        folder, nor does anything reached through a symbolic link inside folder that leads out of
        it. False for null or empty texts. */
    static bool PathLiesUnder(const char* path, const char* folder);

    /** Where path, taken as ResolvedPath makes it, lies below resolvedFolder (a result of
        ResolvedPath): true with below set to the names under it, '/' separated ("" for the folder
        itself); false when it lies elsewhere. */
    static bool PathBelow(const char* path, const std::string& resolvedFolder, std::string& below);

    /** Writes data as the whole new content of the file at path: into a temporary file beside it,
        written to disk, then renamed over the old file and the folder written to disk, so that a
        crash or a failure leaves the old file or the whole new one, never a cut one. The new file
        has mode as its permissions when given (the temporary file is its owner's alone until then),
        else the old one's, else the usual ones less the process's mask. kOk or kFailed (the old
        file unchanged, no temporary left). */
    static constexpr int kModeOfOldFile = -1;
    static int32_t ReplaceFileContent(const char* path, const void* data, size_t size,
                                      int mode = kModeOfOldFile);

    /** Puts the file or link at from in the place of to (same volume) unless something is at to:
        one step of the system where it can, else a hard link then the removal of from, else the
        name claimed with an exclusive create and then renamed over; never a test followed by a
        rename, so a file that appears at to meanwhile is never replaced. False (errno EEXIST when
        to exists) when nothing was moved. System paths. */
    static bool PlaceWithoutReplacing(const std::string& from, const std::string& to);

    /** The system's reason for the last failure of a file operation of this class or of
        PlatformFileTree on the calling thread, such as "Permission denied"; "" before any. */
    static std::string LastErrorText();
    /** The system's error number behind LastErrorText (0 before any failure). */
    static int LastError();
    /** True when that last failure was a symbolic link met where the operation follows none
        (PlatformHeldFolder): a link put where a folder or file stood when it was checked. */
    static bool LastFailureMetALink();
    /** Records errorNumber as the calling thread's last error and returns kFailed; for the
        platform's file operations. */
    static int32_t Failed(int errorNumber);

    /** Name pattern of a copy in progress, beside its target (hidden, short enough for any name). */
    static constexpr char kTemporaryName[] = ".krxcopy-XXXXXX";

    /** Writes the folder that holds path to disk: kOk, or kFailed when the system reports an error
        (a file system that cannot write folders to disk on request counts as done). */
    static int32_t SyncFolderOf(const std::string& path);

    /** Copies the open regular file from into the new, empty file to: its bytes, then the source's
        permissions (PlatformPath::kCopiedModeBits, with write permission for the owner added when
        writable) and times, and writes it to disk. kOk or kFailed. */
    static int32_t CopyOpenFile(int from, int to, bool writable);
    /** Makes a temporary file in the open folder, named after kTemporaryName with its X's replaced,
        for writing by its owner alone; its descriptor, or -1 (errno set), with its name in name. */
    static int MakeTemporaryIn(int folder, std::string& name);
    /** Writes the open folder to disk, as SyncFolderOf does. */
    static int32_t SyncOpenFolder(int folder);

    /** The copy under CopyOrMoveFile, for paths already in the system's form (names may hold '\'):
        only a regular file is copied (never a pipe or a device, which could block), through a
        temporary file beside the target. kOk or kFailed. */
    static int32_t CopyFileAtSystemPath(const std::string& source, const std::string& target,
                                        bool failIfExists);

    /** One drive: the root of a mounted volume, its kind and its volume label ("" without one). */
    struct DriveRoot
    {
        std::string mountPoint;
        int32_t kind = kDriveNone;
        std::string label;
    };
    /** The drive roots IsDriveRoot accepts: "/" first, then every other mount point of a volume of
        a known kind that is a folder, each once, in mount-table order. */
    static std::vector<DriveRoot> GetDriveRoots();
    /** The volume label of the drive whose root is the path; "" when it has none or the path is
        not a drive root. */
    static std::string GetVolumeLabel(const char* path);

    // The parts of the drive rules, for tests ---------------------------------------------------

    /** One line of the system's mount table. */
    struct MountEntry
    {
        std::string device;
        std::string mountPoint;
        std::string fileSystemType;
    };
    /** Parses mount-table text ("device mount-point type options ..." per line, octal escapes such
        as \040 decoded). Lines with fewer than three fields are skipped. */
    static std::vector<MountEntry> ParseMountTable(const std::string& text);

    /** What decides a volume's drive kind. */
    struct VolumeFacts
    {
        std::string fileSystemType;
        /** The volume is a block device (its mount source names one under /dev). */
        bool blockDevice = false;
        bool removable = false;
        /** The device hangs on a USB or IEEE 1394 bus. */
        bool externalBus = false;
    };
    static int32_t DriveKindOf(const VolumeFacts& facts);

    // Test seam ------------------------------------------------------------------------------------

    /** What a seam tells of one mounted volume. */
    struct VolumeInfo
    {
        int32_t kind = kDriveNone;
        std::string label;
    };
    using VolumeProbe = std::function<VolumeInfo(const MountEntry& mount)>;
    /** Replaces the system's mount table by mountTableText and its look-up of each volume's kind
        and label by probe, for every drive rule above, until RestoreVolumes. For tests; any
        thread. */
    static void ReplaceVolumes(const std::string& mountTableText, VolumeProbe probe);
    static void RestoreVolumes();

    PlatformFileSystem() = delete;
};
