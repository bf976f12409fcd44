/*
 * Answers file-system questions and performs single-file writes on a Linux system; drive facts
 * come from the mount table, sysfs and udev's label links. Each drive query takes one snapshot of
 * the test seam through CurrentSeam, reads the mount table from it or from the system, and finds
 * the mount covering a path with FindMountOf. It then classifies that mount through FactsOf and
 * DriveKindOf, or through the seam's probe. Every write goes to a temporary file beside its
 * target, is synced, is renamed into place, and then the folder is synced. Failures are stored
 * through Failed in the thread-local lastError, which the LastError functions read back.
 */
#include "platform/PlatformFileSystem.h"

#include "platform/PlatformPath.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr char kMountTablePath[] = "/proc/self/mounts";
constexpr char kBlockClassFolder[] = "/sys/class/block/";
/** udev's links from volume labels to their devices; names escape bytes as \xNN. */
constexpr char kLabelFolder[] = "/dev/disk/by-label/";
// Size of the one buffer CopyBytes allocates per call and reuses for every read and write.
constexpr size_t kCopyChunkBytes = 64 * 1024;

// DriveKindOf checks this list before the optical and pseudo lists, and each type must match as a
// whole word, so "fuse.sshfs" matches but "fuse.sshfs2" does not.
constexpr std::array<const char*, 13> kNetworkTypes = {
    "nfs", "nfs4", "cifs",      "smb3",       "smbfs",       "ncpfs", "afs",
    "9p",  "ceph", "glusterfs", "fuse.sshfs", "fuse.rclone", "davfs"};
constexpr std::array<const char*, 2> kOpticalTypes = {"iso9660", "udf"};
constexpr std::array<const char*, 26> kPseudoTypes = {
    "proc",    "sysfs",      "tmpfs",    "ramfs",       "devtmpfs",       "devpts",    "cgroup",
    "cgroup2", "securityfs", "debugfs",  "tracefs",     "mqueue",         "hugetlbfs", "pstore",
    "bpf",     "configfs",   "fusectl",  "autofs",      "binfmt_misc",    "efivarfs",  "rpc_pipefs",
    "nsfs",    "selinuxfs",  "squashfs", "fuse.portal", "fuse.gvfsd-fuse"};

// Exact, case-sensitive comparison by a linear scan over the short fixed lists.
template <size_t N> bool IsOneOf(const std::string& type, const std::array<const char*, N>& names)
{
    for (const char* name : names)
        if (type == name)
            return true;
    return false;
}

/** True when the absolute, resolved path is the folder or lies below it (component-wise). */
bool LiesUnderResolved(const std::string& path, const std::string& folder)
{
    // Mount points and resolved paths are absolute, so a relative path is never under anything.
    if (path.empty() || folder.empty() || path[0] != '/')
        return false;
    // The root covers every absolute path, and its single character cannot be followed by the '/'
    // test below.
    if (folder == "/")
        return true;
    // The character after the prefix must be '/' or the end, so "/mnt/a" covers "/mnt/a" and
    // "/mnt/a/b" but not "/mnt/ab".
    return path.compare(0, folder.size(), folder) == 0 &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

// One value per thread, so a failure on one thread never shows in another thread's LastError;
// Failed writes it, and CopyOrMoveFile also writes it directly.
thread_local int lastError = 0;

/** A mount table and volume look-up that tests put in place of the system's. */
struct VolumeSeam
{
    // Already parsed by ParseMountTable when the seam is built, so each read returns a copy with
    // no further parsing.
    std::vector<PlatformFileSystem::MountEntry> mounts;
    // May be empty; KindOf and LabelOf then report kDriveNone and an empty label for every mount.
    PlatformFileSystem::VolumeProbe probe;
};

std::mutex seamLock;
// Points to const, so a caller's snapshot never changes; ReplaceVolumes swaps the pointer, and an
// old seam lives on until its last holder lets go.
std::shared_ptr<const VolumeSeam> seam; // guarded by seamLock; null: the system's volumes

// Copies the pointer under the lock; callers keep that copy for their whole call, so the table and
// the probe they use come from the same seam.
std::shared_ptr<const VolumeSeam> CurrentSeam()
{
    std::lock_guard<std::mutex> hold(seamLock);
    return seam;
}

// A seam's table is returned as a copy of its parsed entries; otherwise the system table is read
// whole and parsed.
std::vector<PlatformFileSystem::MountEntry> ReadMountTable(const VolumeSeam* replacement)
{
    if (replacement != nullptr)
        return replacement->mounts;
    std::ifstream stream(kMountTablePath);
    std::stringstream text;
    text << stream.rdbuf();
    return PlatformFileSystem::ParseMountTable(text.str());
}

// Falls back to the text as given when realpath fails (for example, a missing path), so callers
// then compare unresolved names; realpath with a null buffer allocates, hence the free.
std::string Resolved(const std::string& path)
{
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr)
        return path;
    std::string result(resolved);
    std::free(resolved);
    return result;
}

// Only the first line; an unreadable or missing file gives an empty text.
std::string ReadFirstLine(const std::string& path)
{
    std::ifstream stream(path);
    std::string line;
    std::getline(stream, line);
    return line;
}

/** The facts of a mounted volume, from its device's entry in the block class of sysfs. */
PlatformFileSystem::VolumeFacts FactsOf(const PlatformFileSystem::MountEntry& mount)
{
    PlatformFileSystem::VolumeFacts facts;
    // The type is always copied; sources outside /dev (network shares, tmpfs, overlay) keep every
    // device flag false.
    facts.fileSystemType = mount.fileSystemType;
    if (mount.device.compare(0, 5, "/dev/") != 0)
        return facts;
    facts.blockDevice = true;
    // Links such as /dev/disk/by-uuid/... resolve to the real node, such as /dev/sda1, so its last
    // name matches an entry in sysfs.
    const std::string device = Resolved(mount.device);
    const std::string deviceName = device.substr(device.find_last_of('/') + 1);
    // The sysfs entry is a link into the device tree; its resolved path names the buses on the way
    // to the device.
    char* sysfsPath = ::realpath((kBlockClassFolder + deviceName).c_str(), nullptr);
    if (sysfsPath == nullptr)
        return facts;
    std::string deviceFolder(sysfsPath);
    std::free(sysfsPath);
    // A plain substring test on that resolved device path.
    facts.externalBus = deviceFolder.find("/usb") != std::string::npos ||
                        deviceFolder.find("/firewire") != std::string::npos ||
                        deviceFolder.find("/ieee1394") != std::string::npos;
    // A partition's removable flag is its disk's, one folder up.
    struct stat info
    {
    };
    // Only partitions have a "partition" file; their parent folder is the whole disk, for example
    // .../block/sda/sda1 becomes .../block/sda.
    if (::stat((deviceFolder + "/partition").c_str(), &info) == 0)
        deviceFolder = deviceFolder.substr(0, deviceFolder.find_last_of('/'));
    // Only the exact text "1" counts; a missing file reads as "" and gives false.
    facts.removable = ReadFirstLine(deviceFolder + "/removable") == "1";
    return facts;
}

/** The mount that holds the absolute path: the longest covering mount point, the latest of equals
    (it is mounted over the earlier ones). Null when none covers it. */
const PlatformFileSystem::MountEntry* FindMountOf(const std::vector<PlatformFileSystem::MountEntry>& mounts,
                                                  const std::string& absolutePath)
{
    // With mounts in table order, ">=" lets a later mount at the same point win. For "/home/u",
    // "/home" beats "/" because it is longer.
    const PlatformFileSystem::MountEntry* best = nullptr;
    for (const auto& mount : mounts)
        if (LiesUnderResolved(absolutePath, mount.mountPoint) &&
            (best == nullptr || mount.mountPoint.size() >= best->mountPoint.size()))
            best = &mount;
    return best;
}

/** udev's escaped label text with every \xNN turned back into its byte. */
std::string DecodeLabel(const std::string& name)
{
    constexpr int kHexBase = 16;
    std::string decoded;
    for (size_t i = 0; i < name.size(); ++i)
    {
        // The test needs all four characters "\xNN" present and both digits hex, so "My\x20Disk"
        // becomes "My Disk" while a trailing "\x2" stays as written.
        if (name.compare(i, 2, "\\x") == 0 && i + 3 < name.size() &&
            std::isxdigit(static_cast<unsigned char>(name[i + 2])) &&
            std::isxdigit(static_cast<unsigned char>(name[i + 3])))
        {
            // The digits were already checked to be hex, so stoi parses exactly those two
            // characters.
            decoded += static_cast<char>(std::stoi(name.substr(i + 2, 2), nullptr, kHexBase));
            // Together with the loop's ++i, this skips all four escape characters.
            i += 3;
            continue;
        }
        decoded += name[i];
    }
    return decoded;
}

/** The label of a mounted block device: the by-label link that leads to its device. */
std::string SystemLabelOf(const PlatformFileSystem::MountEntry& mount)
{
    // Only block devices under /dev have by-label links, so other sources get no label.
    if (mount.device.compare(0, 5, "/dev/") != 0)
        return std::string();
    const std::string device = Resolved(mount.device);
    std::string label;
    // When the label folder is absent (no labelled volumes), the label stays empty.
    if (DIR* folder = ::opendir(kLabelFolder))
    {
        while (dirent* item = ::readdir(folder))
        {
            const std::string name(item->d_name);
            // Each link is compared by its resolved target with the resolved device; the first
            // match in directory order gives the label.
            if (name != "." && name != ".." && Resolved(kLabelFolder + name) == device)
            {
                label = DecodeLabel(name);
                break;
            }
        }
        ::closedir(folder);
    }
    return label;
}

int32_t KindOf(const PlatformFileSystem::MountEntry& mount, const VolumeSeam* replacement)
{
    // Under a seam the kind comes from the probe alone; the system's devices are not consulted.
    if (replacement != nullptr)
        return replacement->probe ? replacement->probe(mount).kind : PlatformFileSystem::kDriveNone;
    return PlatformFileSystem::DriveKindOf(FactsOf(mount));
}

std::string LabelOf(const PlatformFileSystem::MountEntry& mount, const VolumeSeam* replacement)
{
    if (replacement != nullptr)
        return replacement->probe ? replacement->probe(mount).label : std::string();
    return SystemLabelOf(mount);
}

/** The mount whose root is the system path, when that is a drive root ("/" may have none). */
const PlatformFileSystem::MountEntry* DriveMountAt(const std::vector<PlatformFileSystem::MountEntry>& mounts,
                                                   const std::string& systemPath,
                                                   const VolumeSeam* replacement)
{
    // The mount must sit exactly at the path, not merely cover it. "/media/usb/sub" is covered by
    // "/media/usb" but gives null, as does a mount of kind kDriveNone.
    const PlatformFileSystem::MountEntry* mount = FindMountOf(mounts, systemPath);
    if (mount == nullptr || mount->mountPoint != systemPath ||
        KindOf(*mount, replacement) == PlatformFileSystem::kDriveNone)
        return nullptr;
    return mount;
}

/** Closes a descriptor when it goes. */
class Descriptor final
{
public:
    // Takes ownership of the descriptor; a negative value means there is nothing to close.
    explicit Descriptor(int value) : value(value) {}
    ~Descriptor()
    {
        if (value >= 0)
            ::close(value);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return value; }
    /** Closes now; false when the system reported a failure (a write that did not reach the disk). */
    bool Close()
    {
        // The value is cleared before closing, so the destructor never closes it again, even when
        // close fails.
        const int closing = value;
        value = -1;
        // A close with nothing open counts as success; a failing close can carry an error from an
        // earlier deferred write.
        return closing < 0 || ::close(closing) == 0;
    }

private:
    int value;
};

bool WriteAll(int descriptor, const char* data, size_t size)
{
    // Loops because write may accept only part of the data; EINTR retries the same range.
    for (size_t written = 0; written < size;)
    {
        const ssize_t put = ::write(descriptor, data + written, size - written);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
        {
            // A zero-byte write gives no errno of its own, so EIO is set to leave callers a
            // reason.
            if (put == 0)
                errno = EIO;
            return false;
        }
        written += static_cast<size_t>(put);
    }
    return true;
}

// Copies until read returns 0 at end of file; on failure, errno still holds the reason from the
// read or the write.
bool CopyBytes(int from, int to)
{
    std::vector<char> buffer(kCopyChunkBytes);
    for (;;)
    {
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0)
            return true;
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (!WriteAll(to, buffer.data(), static_cast<size_t>(got)))
            return false;
    }
}

/** The process's file creation mask, read without changing it (umask would, for every thread). */
mode_t ProcessMask()
{
    // Fallback used when /proc has no Umask line.
    constexpr mode_t kUsualMask = 022;
    constexpr int kOctal = 8;
    constexpr size_t kLabelLength = 6;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, kLabelLength, "Umask:") == 0)
            return static_cast<mode_t>(std::stoul(line.substr(kLabelLength), nullptr, kOctal));
    return kUsualMask;
}

/** Writes the open file to disk; false (errno kept) when the system fails. */
bool SyncFile(int descriptor)
{
    return ::fsync(descriptor) == 0;
}

/** A temporary file beside target, opened for writing; its name in temporary. */
int MakeTemporaryBeside(const std::string& target, std::string& temporary)
{
    // The temporary name is placed in the target's own folder, so the later rename never crosses
    // volumes. "/a/b.txt" gives "/a/.krxcopy-XXXXXX", and a bare "b.txt" gives a name relative to
    // the current folder.
    const auto slash = target.find_last_of('/');
    temporary = (slash == std::string::npos ? std::string() : target.substr(0, slash + 1)) +
                PlatformFileSystem::kTemporaryName;
    // mkostemp fills in the X's inside the string's own buffer, so temporary ends up holding the
    // real name.
    return ::mkostemp(&temporary[0], O_CLOEXEC);
}

/** Gives the temporary file, on disk already, the target's name (replacing, or only where nothing
    is) and writes the folder to disk; removes the temporary file when that fails. */
bool PlaceTemporary(const std::string& temporary, const std::string& target, bool replace)
{
    // rename replaces any target in one step; without replace, PlaceWithoutReplacing refuses an
    // existing target.
    const bool placed = replace ? ::rename(temporary.c_str(), target.c_str()) == 0
                                : PlatformFileSystem::PlaceWithoutReplacing(temporary, target);
    if (!placed)
    {
        // Saved because unlink may change errno, and callers record the placement's reason through
        // Failed.
        const int reason = errno;
        ::unlink(temporary.c_str());
        errno = reason;
        return false;
    }
    // A folder sync that fails leaves the file already in place under the target name but still
    // reports false.
    return PlatformFileSystem::SyncFolderOf(target) == PlatformFileSystem::kOk;
}

} // namespace

bool PlatformFileSystem::FileExists(const char* path)
{
    if (path == nullptr)
        return false;
    struct stat info
    {
    };
    if (::stat(PlatformPath::ToSystemPath(path).c_str(), &info) == 0)
        return !S_ISDIR(info.st_mode);
    // These errors do not show that the path is absent, so they count as present; ENOENT, ENOTDIR
    // and the rest count as absent.
    return errno == EACCES || errno == EMFILE || errno == ENFILE;
}

bool PlatformFileSystem::PathIsFolder(const char* path)
{
    return path != nullptr && PlatformPath::IsFolder(PlatformPath::ToSystemPath(path));
}

bool PlatformFileSystem::IsRegularFile(const char* path)
{
    if (path == nullptr)
        return false;
    struct stat info
    {
    };
    return ::stat(PlatformPath::ToSystemPath(path).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool PlatformFileSystem::PathIsHidden(const char* path)
{
    if (path == nullptr)
        return false;
    const std::string systemPath = PlatformPath::ToTrimmedSystemPath(path);
    struct stat info
    {
    };
    // lstat looks at the name itself, so a hidden symbolic link counts even when it leads nowhere.
    if (systemPath.empty() || ::lstat(systemPath.c_str(), &info) != 0)
        return false;
    const std::string name = systemPath.substr(systemPath.find_last_of('/') + 1);
    // The length test excludes "."; ".cache" is hidden, while ".." is excluded by name.
    return name.size() > 1 && name[0] == '.' && name != "..";
}

bool PlatformFileSystem::IsDriveRoot(const char* path)
{
    if (path == nullptr || *path == 0)
        return false;
    const std::string systemPath = PlatformPath::ToTrimmedSystemPath(path);
    // The root is a drive root whatever the mount table says.
    if (systemPath == "/")
        return true;
    // Mount points are absolute, so a relative path can never match one.
    if (systemPath[0] != '/')
        return false;
    const auto replacement = CurrentSeam();
    // The table and the kinds come from the one seam snapshot taken just before.
    const std::vector<MountEntry> mounts = ReadMountTable(replacement.get());
    // A file mounted over a file (as containers do) is no drive.
    return DriveMountAt(mounts, systemPath, replacement.get()) != nullptr && PathIsFolder(systemPath.c_str());
}

int32_t PlatformFileSystem::GetDriveKind(const char* path)
{
    if (path == nullptr || *path == 0)
        return kDriveNone;
    const auto replacement = CurrentSeam();
    const std::vector<MountEntry> mounts = ReadMountTable(replacement.get());
    // The path is resolved through links, so the kind is that of the volume where the path really
    // lands; a tail that does not exist yet is classified by the nearest mount that covers it.
    const MountEntry* mount = FindMountOf(mounts, ResolvedPath(path));
    return mount != nullptr ? KindOf(*mount, replacement.get()) : kDriveNone;
}

std::vector<PlatformFileSystem::DriveRoot> PlatformFileSystem::GetDriveRoots()
{
    const auto replacement = CurrentSeam();
    const std::vector<MountEntry> mounts = ReadMountTable(replacement.get());
    std::vector<DriveRoot> roots;
    DriveRoot root;
    root.mountPoint = "/";
    // "/" is listed first even when no mount covers it; it then keeps kDriveNone and an empty
    // label.
    if (const MountEntry* mount = FindMountOf(mounts, root.mountPoint))
    {
        root.kind = KindOf(*mount, replacement.get());
        root.label = LabelOf(*mount, replacement.get());
    }
    roots.push_back(root);
    for (const MountEntry& entry : mounts)
    {
        // Skips mount points already listed, including "/" and further mounts stacked at one
        // point.
        bool listed = false;
        for (const DriveRoot& known : roots)
            listed = listed || known.mountPoint == entry.mountPoint;
        // The latest mount at a point is the one on top.
        const MountEntry* mount =
            listed ? nullptr : DriveMountAt(mounts, entry.mountPoint, replacement.get());
        // The folder test asks the real file system, also under a seam.
        if (mount == nullptr || !PathIsFolder(mount->mountPoint.c_str()))
            continue;
        roots.push_back(
            {mount->mountPoint, KindOf(*mount, replacement.get()), LabelOf(*mount, replacement.get())});
    }
    return roots;
}

std::string PlatformFileSystem::GetVolumeLabel(const char* path)
{
    if (!IsDriveRoot(path))
        return std::string();
    const std::string systemPath = PlatformPath::ToTrimmedSystemPath(path);
    const auto replacement = CurrentSeam();
    const std::vector<MountEntry> mounts = ReadMountTable(replacement.get());
    const MountEntry* mount = FindMountOf(mounts, systemPath);
    // The label is given only when a mount sits exactly at the path; "/" with no mount there gives
    // "".
    return mount != nullptr && mount->mountPoint == systemPath ? LabelOf(*mount, replacement.get())
                                                               : std::string();
}

void PlatformFileSystem::ReplaceVolumes(const std::string& mountTableText, VolumeProbe probe)
{
    // Parsed before taking the lock, so the lock covers only the pointer swap.
    auto replacement = std::make_shared<VolumeSeam>();
    replacement->mounts = ParseMountTable(mountTableText);
    replacement->probe = std::move(probe);
    std::lock_guard<std::mutex> hold(seamLock);
    seam = std::move(replacement);
}

void PlatformFileSystem::RestoreVolumes()
{
    std::lock_guard<std::mutex> hold(seamLock);
    // A null seam brings back the system's volumes; calls already running keep their snapshot.
    seam.reset();
}

int32_t PlatformFileSystem::DriveKindOf(const VolumeFacts& facts)
{
    // The order decides. An iso9660 USB stick is a CD-ROM, a squashfs loop device is kDriveNone,
    // and a removable card reader on USB is kDriveExternalBus.
    if (IsOneOf(facts.fileSystemType, kNetworkTypes))
        return kDriveNetwork;
    if (IsOneOf(facts.fileSystemType, kOpticalTypes))
        return kDriveCdRom;
    if (IsOneOf(facts.fileSystemType, kPseudoTypes))
        return kDriveNone;
    if (facts.externalBus)
        return kDriveExternalBus;
    if (facts.blockDevice && facts.removable)
        return kDriveRemovable;
    // Disks, and storage without a device of its own (overlay, zfs, btrfs subvolumes).
    return kDriveFixed;
}

std::vector<PlatformFileSystem::MountEntry> PlatformFileSystem::ParseMountTable(const std::string& text)
{
    // The mount table writes space, tab, newline and backslash as a backslash followed by three
    // octal digits.
    constexpr int kOctalDigits = 3;
    const auto decode = [](const std::string& field)
    {
        std::string decoded;
        for (size_t i = 0; i < field.size(); ++i)
        {
            // A first digit of 0 to 3 keeps the value within one byte. "\040" gives
            // (0<<6)|(4<<3)|0 = 32, a space, so "/media/My\040Disk" becomes "/media/My Disk".
            const bool octal = field[i] == '\\' && i + kOctalDigits < field.size() && field[i + 1] >= '0' &&
                               field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
                               field[i + 3] >= '0' && field[i + 3] <= '7';
            if (!octal)
            {
                decoded += field[i];
                continue;
            }
            decoded += static_cast<char>(((field[i + 1] - '0') << 6) | ((field[i + 2] - '0') << 3) |
                                         (field[i + 3] - '0'));
            i += kOctalDigits;
        }
        return decoded;
    };
    std::vector<MountEntry> mounts;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        MountEntry entry;
        // Fields split at whitespace, which is why spaces arrive escaped; the options and later
        // fields are ignored, and the type is not decoded.
        if (!(fields >> entry.device >> entry.mountPoint >> entry.fileSystemType))
            continue;
        entry.device = decode(entry.device);
        entry.mountPoint = decode(entry.mountPoint);
        mounts.push_back(std::move(entry));
    }
    return mounts;
}

int32_t PlatformFileSystem::CopyOrMoveFile(const char* source, const char* target, bool copy,
                                           bool failIfExists)
{
    if (source == nullptr || target == nullptr)
        return kNullArgument;
    // A folder fails here too, since FileExists is false for folders.
    if (!FileExists(source))
    {
        lastError = ENOENT;
        return kSourceMissing;
    }
    const std::string from = PlatformPath::ToSystemPath(source);
    const std::string to = PlatformPath::ToSystemPath(target);
    struct stat info
    {
    };
    // FileExists also answers true when access is denied; that case fails here with the system's
    // reason.
    if (::stat(from.c_str(), &info) != 0)
    {
        lastError = errno;
        return kAttributesUnreadable;
    }
    if (copy)
        return CopyFileAtSystemPath(from, to, failIfExists);

    const bool moved =
        failIfExists ? PlaceWithoutReplacing(from, to) : ::rename(from.c_str(), to.c_str()) == 0;
    if (moved)
        return kOk;
    // EXDEV alone means the target is on another volume; any other reason is recorded and
    // returned.
    if (errno != EXDEV)
        return Failed(errno);
    // Another volume: a copy that is on disk, and only then the source goes; when that fails both
    // files stay.
    if (CopyFileAtSystemPath(from, to, failIfExists) != kOk)
        return kFailed;
    // When the source cannot be removed, both files remain and the call reports kFailed.
    if (::unlink(from.c_str()) != 0)
        return Failed(errno);
    return kOk;
}

int32_t PlatformFileSystem::DeleteFileAtPath(const char* path)
{
    if (path == nullptr)
        return kNullArgument;
    const std::string systemPath = PlatformPath::ToSystemPath(path);
    struct stat info
    {
    };
    // lstat examines the name itself, so a symbolic link is judged, and later removed, as a link.
    if (::lstat(systemPath.c_str(), &info) != 0)
        return Failed(errno);
    if (S_ISDIR(info.st_mode))
        return kOk;
    // unlink depends on the folder's permissions, not the file's, so a read-only file is removed
    // as well.
    return ::unlink(systemPath.c_str()) == 0 ? kOk : Failed(errno);
}

int32_t PlatformFileSystem::CopyFileAtSystemPath(const std::string& source, const std::string& target,
                                                 bool failIfExists)
{
    struct stat targetInfo
    {
    };
    // An early refusal only; lstat makes a dangling link at the target count as existing. The
    // final placement refuses again if a target appears meanwhile.
    if (failIfExists && ::lstat(target.c_str(), &targetInfo) == 0)
        return Failed(EEXIST);
    // Opened without waiting, so that a pipe with no writer cannot block; only a regular file goes on.
    Descriptor input(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat sourceInfo
    {
    };
    // fstat on the open descriptor checks the very file that will be read, not the name a second
    // time.
    if (input.Get() < 0 || ::fstat(input.Get(), &sourceInfo) != 0)
        return Failed(errno);
    if (!S_ISREG(sourceInfo.st_mode))
        return Failed(EINVAL);

    std::string temporary;
    Descriptor output(MakeTemporaryBeside(target, temporary));
    if (output.Get() < 0)
        return Failed(errno);
    // Close runs only after a successful copy; its result catches write errors deferred until
    // close. On a failed copy the destructor closes the file.
    const bool written = CopyOpenFile(input.Get(), output.Get(), false) == kOk && output.Close();
    if (!written)
    {
        // Kept before unlink can overwrite errno.
        const int reason = errno;
        ::unlink(temporary.c_str());
        return Failed(reason);
    }
    // replace is the opposite of failIfExists.
    return PlaceTemporary(temporary, target, !failIfExists) ? kOk : Failed(errno);
}

int32_t PlatformFileSystem::CopyOpenFile(int from, int to, bool writable)
{
    struct stat sourceInfo
    {
    };
    if (::fstat(from, &sourceInfo) != 0)
        return Failed(errno);
    // Only the bits in kCopiedModeBits carry over; writable adds the owner's write bit.
    const mode_t mode = (sourceInfo.st_mode & PlatformPath::kCopiedModeBits) | (writable ? S_IWUSR : 0);
    // futimens takes the access time first and then the modification time.
    const timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
    // Mode and times are set after the bytes, since writing bytes afterwards would move the
    // modification time; the fsync comes last.
    const bool written =
        CopyBytes(from, to) && ::fchmod(to, mode) == 0 && ::futimens(to, times) == 0 && SyncFile(to);
    return written ? kOk : Failed(errno);
}

int PlatformFileSystem::MakeTemporaryIn(int folder, std::string& name)
{
    // 62 letters; the size minus one leaves out the terminating NUL.
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    constexpr int kAttempts = 100;
    static std::mutex drawLock;
    // Seeded once and shared by all threads; the generator keeps state between draws, so each draw
    // holds the lock.
    static std::mt19937_64 draw{std::random_device{}()}; // guarded by drawLock
    for (int attempt = 0; attempt < kAttempts; ++attempt)
    {
        // The name is reset from the pattern each attempt; only the uppercase X's are replaced,
        // not the lowercase x in the prefix.
        name = kTemporaryName;
        {
            std::lock_guard<std::mutex> hold(drawLock);
            for (char& letter : name)
                if (letter == 'X')
                    letter = kLetters[draw() % (sizeof kLetters - 1)];
        }
        const int created =
            ::openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        // Only a name collision is retried; any other failure returns -1 with its errno.
        if (created >= 0 || errno != EEXIST)
            return created;
    }
    // After 100 collisions in a row, errno is still EEXIST from the last attempt.
    return -1;
}

int32_t PlatformFileSystem::ReplaceFileContent(const char* path, const void* data, size_t size, int mode)
{
    // A null data pointer is allowed only for empty content.
    if (path == nullptr || *path == 0 || (data == nullptr && size > 0))
        return Failed(EINVAL);
    const std::string target = PlatformPath::ToSystemPath(path);
    std::string temporary;
    Descriptor output(MakeTemporaryBeside(target, temporary));
    if (output.Get() < 0)
        return Failed(errno);
    struct stat existing
    {
    };
    // An explicit mode keeps its permission and setuid, setgid and sticky bits. The default takes
    // the existing file's bits, following a link to its target's, or else kNewFileMode less the
    // process mask, where a mask of 022 clears write permission for group and others.
    const mode_t newMode = mode != kModeOfOldFile ? static_cast<mode_t>(mode) & 07777
                           : ::stat(target.c_str(), &existing) == 0
                               ? (existing.st_mode & 07777)
                               : (PlatformPath::kNewFileMode & ~ProcessMask());
    // The mode is set after the bytes, so the file stays owner-only until its content is complete;
    // the fsync and the checked close come before the rename.
    const bool written = WriteAll(output.Get(), static_cast<const char*>(data), size) &&
                         ::fchmod(output.Get(), newMode) == 0 && SyncFile(output.Get()) && output.Close();
    if (!written)
    {
        const int reason = errno;
        ::unlink(temporary.c_str());
        return Failed(reason);
    }
    return PlaceTemporary(temporary, target, true) ? kOk : Failed(errno);
}

bool PlatformFileSystem::PlaceWithoutReplacing(const std::string& from, const std::string& to)
{
    // Checks for an existing target and renames in one step of the system.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // These errors mean the call or its flag is unsupported here, so the fallbacks follow.
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return false; // EEXIST, EXDEV and every real refusal
    // File systems without that step: a hard link fails on an existing name.
    if (::link(from.c_str(), to.c_str()) == 0)
    {
        ::unlink(from.c_str());
        return true;
    }
    // These errors mean hard links are unavailable; EEXIST and real refusals stop here.
    if (errno != EPERM && errno != ENOTSUP && errno != EMLINK)
        return false;
    // Nor hard links (FAT media): claim the name, then rename over the claim.
    const int claim = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (claim < 0)
        return false;
    ::close(claim);
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    // The placeholder is removed and errno kept, so the caller sees the rename's reason.
    const int reason = errno;
    ::unlink(to.c_str());
    errno = reason;
    return false;
}

std::string PlatformFileSystem::ResolvedPath(const char* path)
{
    if (path == nullptr || *path == 0)
        return std::string();
    const std::string systemPath = PlatformPath::ToSystemPath(path);
    // Relative paths start from the current folder.
    std::string current = systemPath[0] == '/' ? std::string("/") : CurrentFolder();
    size_t position = 0;
    // "<=" lets the last name, after the final slash or with no slash at all, be processed;
    // position then moves past the end. With current folder "/w", "a/new/../b" goes "/w/a", then
    // "/w/a/new" (missing, kept as written), then "/w/a", then "/w/a/b".
    while (position <= systemPath.size())
    {
        const size_t slash = std::min(systemPath.find('/', position), systemPath.size());
        const std::string name = systemPath.substr(position, slash - position);
        position = slash + 1;
        // Empty names come from "//" or a trailing '/'.
        if (name.empty() || name == ".")
            continue;
        if (name == "..")
        {
            // ".." climbs from the already resolved folder, so after a link it leaves the link's
            // target, not the folder the path named.
            current = PlatformPath::FolderOfSystemPath(current);
            continue;
        }
        // Avoids "//" when building on the root.
        const std::string next = current == "/" ? "/" + name : current + "/" + name;
        // A link is followed where it leads; what does not exist yet stays as written.
        char* resolved = ::realpath(next.c_str(), nullptr);
        current = resolved != nullptr ? std::string(resolved) : next;
        std::free(resolved);
    }
    return current;
}

bool PlatformFileSystem::PathLiesUnder(const char* path, const char* folder)
{
    // Both sides are resolved the same way before the component-wise test.
    return LiesUnderResolved(ResolvedPath(path), ResolvedPath(folder));
}

bool PlatformFileSystem::PathBelow(const char* path, const std::string& resolvedFolder, std::string& below)
{
    const std::string resolved = ResolvedPath(path);
    if (!LiesUnderResolved(resolved, resolvedFolder))
        return false;
    // Skips the folder and the '/' after it, or only the leading '/' for the root. With folder
    // "/data", "/data/a/b" gives "a/b" and "/data" gives "" (min keeps the start within range);
    // with folder "/", "/x" gives "x".
    below = resolved.substr(std::min(resolved.size(), resolvedFolder == "/" ? 1 : resolvedFolder.size() + 1));
    return true;
}

std::string PlatformFileSystem::LastErrorText()
{
    if (lastError == 0)
        return std::string();
    char buffer[256] = {};
    // The GNU form returns the text, which need not be the buffer.
    return std::string(::strerror_r(lastError, buffer, sizeof buffer));
}

int PlatformFileSystem::LastError()
{
    return lastError;
}

bool PlatformFileSystem::LastFailureMetALink()
{
    // ELOOP is what an open with O_NOFOLLOW reports when it meets a link.
    return lastError == ELOOP;
}

int32_t PlatformFileSystem::Failed(int errorNumber)
{
    // Zero becomes EIO, so a failure never reads as "no error" in LastError.
    lastError = errorNumber != 0 ? errorNumber : EIO;
    return kFailed;
}

int32_t PlatformFileSystem::SyncFolderOf(const std::string& path)
{
    // The folder is opened read-only only so it can be synced.
    Descriptor folder(
        ::open(PlatformPath::FolderOfSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY));
    if (folder.Get() < 0)
        return Failed(errno);
    return SyncOpenFolder(folder.Get());
}

int32_t PlatformFileSystem::SyncOpenFolder(int folder)
{
    // These errors mean the file system cannot sync folders on request, or has nothing to write,
    // so they count as done.
    if (::fsync(folder) != 0 && errno != EINVAL && errno != ENOTSUP && errno != EROFS)
        return Failed(errno);
    return kOk;
}

std::string PlatformFileSystem::CurrentFolder()
{
    // getcwd with a null buffer and size 0 allocates a buffer of the needed size, which is freed
    // after the copy.
    if (char* folder = ::getcwd(nullptr, 0))
    {
        std::string result(folder);
        std::free(folder);
        return result;
    }
    return std::string();
}
