/*
 * Tests PlatformFileSystem's path queries, copy, move, delete and whole-file replacement, its
 * mount-table parsing and drive classification, and its per-thread last error. The helpers write,
 * read and count files through the standard library and POSIX directly, so expectations never rest
 * on the code under test. VolumeSeamTest swaps the system's volumes for a made-up mount table and
 * classifier through ReplaceVolumes and restores them in TearDown, so roots, kinds and labels can
 * be checked exactly. Tests that need a second volume try /dev/shm and skip without it. SyncSpy
 * checks the order of syncs, and RaceForTheName checks that a move without replace never
 * overwrites a file created at the same moment.
 */
#include "platform/PlatformFileSystem.h"

#include "NameRace.h"
#include "platform/PlatformFileTree.h"
#include "platform/PlatformHeldFolder.h"
#include "support/SyncSpy.h"
#include "support/TestSupport.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace PlatformFileSystemTests
{
using FS = PlatformFileSystem;

void WriteText(const std::string& path, const std::string& text)
{
    // The temporary ofstream is destroyed at the end of the statement, which closes and flushes
    // the file, so a read right after sees the whole text.
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::string& path)
{
    // A file that cannot be opened reads as an empty text.
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

/** Entries of a folder, "." and ".." left out. */
int CountEntries(const std::string& folder)
{
    // A folder that cannot be opened counts as 0 entries.
    int count = 0;
    if (DIR* dir = ::opendir(folder.c_str()))
    {
        while (dirent* entry = ::readdir(dir))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                ++count;
        ::closedir(dir);
    }
    return count;
}

/** A writable folder on another volume than the folder, "" when there is none. */
std::string OtherWritableVolume(const std::string& folder)
{
    // /dev/shm is the only place tried. It counts only when it sits on another device (its st_dev
    // differs from the folder's) and this process may write to it.
    const std::string other = "/dev/shm";
    struct stat here
    {
    };
    struct stat there
    {
    };
    if (::stat(folder.c_str(), &here) != 0 || ::stat(other.c_str(), &there) != 0 ||
        here.st_dev == there.st_dev || ::access(other.c_str(), W_OK) != 0)
        return std::string();
    return other;
}

mode_t ModeOf(const std::string& path)
{
    // stat's result is not checked, so a missing path gives the zeroed struct's mode of 0.
    struct stat info
    {
    };
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

TEST(PlatformFileSystemTest, FileFolderAndHiddenTests)
{
    TestSupport::TempFolder folder;
    WriteText(folder.Child("file.txt"), "x");
    WriteText(folder.Child(".secret"), "x");
    ::mkdir(folder.Child("sub").c_str(), 0700);
    ::mkdir(folder.Child(".config").c_str(), 0700);
    struct Case
    {
        std::string path;
        bool exists;
        bool isFolder;
        bool hidden;
    };
    // Backslashes are read as separators: folder\file.txt names the same file, and .config with a
    // trailing backslash is still a hidden folder. FileExists is false for folders. "." and sub/..
    // are folders but not hidden, although their names start with a dot. The empty path is none of
    // the three.
    const Case cases[] = {
        {folder.Child("file.txt"), true, false, false},
        {folder.Path() + "\\file.txt", true, false, false},
        {folder.Child(".secret"), true, false, true},
        {folder.Child("sub"), false, true, false},
        {folder.Child(".config"), false, true, true},
        {folder.Child(".config") + "\\", false, true, true},
        {folder.Child(".missing"), false, false, false},
        {folder.Child("missing/file"), false, false, false},
        {folder.Child("sub/.."), false, true, false},
        {".", false, true, false},
        {"", false, false, false},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(FS::FileExists(c.path.c_str()), c.exists) << c.path;
        EXPECT_EQ(FS::PathIsFolder(c.path.c_str()), c.isFolder) << c.path;
        EXPECT_EQ(FS::PathIsHidden(c.path.c_str()), c.hidden) << c.path;
    }
    // A null path is false for every query rather than an error.
    EXPECT_FALSE(FS::FileExists(nullptr));
    EXPECT_FALSE(FS::PathIsFolder(nullptr));
    EXPECT_FALSE(FS::PathIsHidden(nullptr));

    // A regular file, also through a link; not a folder, a pipe or a device, which exist as files.
    ::mkfifo(folder.Child("pipe").c_str(), 0600);
    ::symlink("file.txt", folder.Child("link").c_str());
    const std::pair<std::string, bool> regular[] = {
        {folder.Child("file.txt"), true}, {folder.Child("link"), true}, {folder.Child("sub"), false},
        {folder.Child("pipe"), false},    {"/dev/null", false},         {folder.Child("missing"), false}};
    // A link to a regular file counts as regular, so the link is followed. The pipe, /dev/null and
    // the folder do not count.
    for (const auto& [path, isRegular] : regular)
        EXPECT_EQ(FS::IsRegularFile(path.c_str()), isRegular) << path;
    EXPECT_TRUE(FS::FileExists(folder.Child("pipe").c_str()));
    EXPECT_FALSE(FS::IsRegularFile(nullptr));
}

TEST(PlatformFileSystemTest, CopyAndMoveResultCodes)
{
    TestSupport::TempFolder folder;
    const std::string source = folder.Child("source.bin");
    const std::string existing = folder.Child("existing.bin");
    WriteText(source, "new content");
    WriteText(existing, "old");
    ::mkdir(folder.Child("sub").c_str(), 0700);
    struct Case
    {
        const char* source;
        const char* target;
        bool copy;
        bool failIfExists;
        int32_t expected;
    };
    const std::string missing = folder.Child("missing.bin");
    const std::string sub = folder.Child("sub");
    const std::string intoMissingFolder = folder.Child("no/such/target.bin");
    // A folder given as the source counts as missing. Each of these gives kFailed: a copy or move
    // onto an existing target with failIfExists set, a copy into a folder that does not exist, and
    // a move onto a folder.
    const Case cases[] = {
        {nullptr, existing.c_str(), true, false, FS::kNullArgument},
        {source.c_str(), nullptr, false, false, FS::kNullArgument},
        {missing.c_str(), existing.c_str(), true, false, FS::kSourceMissing},
        {sub.c_str(), existing.c_str(), false, false, FS::kSourceMissing},
        {source.c_str(), existing.c_str(), true, true, FS::kFailed},
        {source.c_str(), existing.c_str(), false, true, FS::kFailed},
        {source.c_str(), intoMissingFolder.c_str(), true, false, FS::kFailed},
        {source.c_str(), sub.c_str(), false, false, FS::kFailed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FS::CopyOrMoveFile(c.source, c.target, c.copy, c.failIfExists), c.expected)
            << (c.source ? c.source : "null") << " -> " << (c.target ? c.target : "null");
    EXPECT_EQ(ReadText(existing), "old") << "a refused copy leaves the target alone";
    EXPECT_EQ(ReadText(source), "new content");
    // The 3 entries are source.bin, existing.bin and sub. A fourth would be a leftover from one of
    // the refused calls.
    EXPECT_EQ(CountEntries(folder.Path()), 3) << "no temporary file is left behind";
}

TEST(PlatformFileSystemTest, CopyReplacesAReadOnlyTargetAndKeepsPermissions)
{
    TestSupport::TempFolder folder;
    const std::string source = folder.Child("source.bin");
    const std::string target = folder.Child("target.bin");
    // A 200000-byte body ends in a marker, so a copy cut short would differ from the source. The
    // expected result takes the source's 0640, not the read-only target's 0444.
    WriteText(source, std::string(200000, 'a') + "end");
    ::chmod(source.c_str(), 0640);
    WriteText(target, "old");
    ::chmod(target.c_str(), 0444);

    // The target is read-only (0444), yet a copy without failIfExists replaces it.
    ASSERT_EQ(FS::CopyOrMoveFile(source.c_str(), target.c_str(), true, false), FS::kOk);
    EXPECT_EQ(ReadText(target), ReadText(source));
    EXPECT_EQ(ModeOf(target), 0640u);

    // The backslash is read as a separator, so the copy lands as fresh.bin in the folder.
    // failIfExists passes because that name is free. The count of 3 is source, target and
    // fresh.bin.
    const std::string fresh = folder.Path() + "\\fresh.bin";
    EXPECT_EQ(FS::CopyOrMoveFile(source.c_str(), fresh.c_str(), true, true), FS::kOk);
    EXPECT_EQ(ReadText(folder.Child("fresh.bin")), ReadText(source));
    EXPECT_EQ(CountEntries(folder.Path()), 3);
}

TEST(PlatformFileSystemTest, MoveReplacesOrRefusesAnExistingTarget)
{
    TestSupport::TempFolder folder;
    const std::string source = folder.Child("a.txt");
    const std::string target = folder.Child("b.txt");
    WriteText(source, "moved");
    WriteText(target, "replaced");
    // A move with failIfExists off overwrites b.txt, and a.txt is gone afterwards.
    ASSERT_EQ(FS::CopyOrMoveFile(source.c_str(), target.c_str(), false, false), FS::kOk);
    EXPECT_FALSE(FS::FileExists(source.c_str()));
    EXPECT_EQ(ReadText(target), "moved");

    const std::string renamed = folder.Child("c.txt");
    // failIfExists only refuses a name that is taken, so a move to the free c.txt succeeds.
    ASSERT_EQ(FS::CopyOrMoveFile(target.c_str(), renamed.c_str(), false, true), FS::kOk);
    EXPECT_EQ(ReadText(renamed), "moved");
}

TEST(PlatformFileSystemTest, DeleteFileAtPath)
{
    TestSupport::TempFolder folder;
    const std::string readOnly = folder.Child("ro.txt");
    WriteText(readOnly, "x");
    ::chmod(readOnly.c_str(), 0444);
    // A file's own read-only mode does not stop its deletion.
    EXPECT_EQ(FS::DeleteFileAtPath(readOnly.c_str()), FS::kOk);
    EXPECT_FALSE(FS::FileExists(readOnly.c_str()));

    ::mkdir(folder.Child("sub").c_str(), 0700);
    // A folder gives kOk but is not removed.
    EXPECT_EQ(FS::DeleteFileAtPath(folder.Child("sub").c_str()), FS::kOk);
    EXPECT_TRUE(FS::PathIsFolder(folder.Child("sub").c_str())) << "folders are left alone";

    const std::string kept = folder.Child("kept.txt");
    WriteText(kept, "x");
    ASSERT_EQ(::symlink(kept.c_str(), folder.Child("link").c_str()), 0);
    // Deleting a symbolic link removes only the link, not the file it points to.
    EXPECT_EQ(FS::DeleteFileAtPath(folder.Child("link").c_str()), FS::kOk);
    EXPECT_TRUE(FS::FileExists(kept.c_str())) << "only the link goes";

    // A missing path gives kFailed, while a null one gives kNullArgument.
    EXPECT_EQ(FS::DeleteFileAtPath(folder.Child("missing").c_str()), FS::kFailed);
    EXPECT_EQ(FS::DeleteFileAtPath(nullptr), FS::kNullArgument);
}

TEST(PlatformFileSystemTest, DriveKindOfVolumeFacts)
{
    struct Case
    {
        FS::VolumeFacts facts;
        int32_t kind;
    };
    // The kind comes from the type name and the three flags in their order. ext4 is fixed, or on
    // the external bus when the third flag is set. vfat is removable with the third flag off and
    // on the external bus with it on. iso9660 and udf are CD-ROMs whatever the flags. nfs4, cifs
    // and fuse.sshfs are network types. tmpfs, proc and squashfs count as none, and overlay counts
    // as fixed.
    const Case cases[] = {
        {{"ext4", true, false, false}, FS::kDriveFixed},
        {{"ext4", true, false, true}, FS::kDriveExternalBus},
        {{"vfat", true, true, true}, FS::kDriveExternalBus},
        {{"vfat", true, true, false}, FS::kDriveRemovable},
        {{"iso9660", true, true, true}, FS::kDriveCdRom},
        {{"udf", true, true, false}, FS::kDriveCdRom},
        {{"nfs4", false, false, false}, FS::kDriveNetwork},
        {{"cifs", false, false, false}, FS::kDriveNetwork},
        {{"fuse.sshfs", false, false, false}, FS::kDriveNetwork},
        {{"tmpfs", false, false, false}, FS::kDriveNone},
        {{"proc", false, false, false}, FS::kDriveNone},
        {{"squashfs", true, false, false}, FS::kDriveNone},
        {{"overlay", false, false, false}, FS::kDriveFixed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FS::DriveKindOf(c.facts), c.kind) << c.facts.fileSystemType;
}

TEST(PlatformFileSystemTest, ParsesTheMountTable)
{
    // A line needs at least three fields: "short line" has two and is dropped, leaving 4 mounts.
    // \040 in a mount point becomes a space, so MY\040STICK reads as "MY STICK".
    const auto mounts = FS::ParseMountTable("/dev/sda1 / ext4 rw,relatime 0 0\n"
                                            "short line\n"
                                            "/dev/sdb1 /media/u/MY\\040STICK vfat rw 0 0\n"
                                            "server:/share /mnt/net nfs4 rw 0 0\n"
                                            "odd /a\\9\\0401\\\\x type\n");
    ASSERT_EQ(mounts.size(), 4u);
    EXPECT_EQ(mounts[0].mountPoint, "/");
    EXPECT_EQ(mounts[1].device, "/dev/sdb1");
    EXPECT_EQ(mounts[1].mountPoint, "/media/u/MY STICK");
    EXPECT_EQ(mounts[1].fileSystemType, "vfat");
    EXPECT_EQ(mounts[2].fileSystemType, "nfs4");
    // In the last line, \9 is not a complete octal escape and stays as written, \040 becomes a
    // space before the 1, and the doubled backslash stays doubled.
    EXPECT_EQ(mounts[3].mountPoint, "/a\\9 1\\\\x") << "only complete octal escapes are decoded";
}

TEST(PlatformFileSystemTest, MountTableParserSurvivesRandomInput)
{
    // The fixed seed makes the 2000 inputs the same on every run. About one character in eight is
    // any byte. The rest come from an alphabet of slashes, backslashes, digits and whitespace,
    // which makes partial escapes and short lines common. Every mount parsed must still have a
    // type.
    std::mt19937 random(640);
    const std::string alphabet = "/\\0123456789 \t\nabc";
    for (int round = 0; round < 2000; ++round)
    {
        std::string text(random() % 120, ' ');
        for (auto& c : text)
            c = random() % 8 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
        for (const auto& mount : FS::ParseMountTable(text))
            EXPECT_FALSE(mount.fileSystemType.empty());
    }
}

TEST(PlatformFileSystemTest, DriveRootsAndKindsOfThisSystem)
{
    TestSupport::TempFolder folder;
    // Both "/" and "\" are roots, the backslash read as a slash. "C:\", the temporary folder, the
    // empty path and null are not.
    EXPECT_TRUE(FS::IsDriveRoot("/"));
    EXPECT_TRUE(FS::IsDriveRoot("\\"));
    EXPECT_FALSE(FS::IsDriveRoot(folder.Path().c_str()));
    EXPECT_FALSE(FS::IsDriveRoot("C:\\"));
    EXPECT_FALSE(FS::IsDriveRoot(""));
    EXPECT_FALSE(FS::IsDriveRoot(nullptr));

    const int32_t kind = FS::GetDriveKind(folder.Path().c_str());
    // The temporary folder's volume depends on the machine, so any of the listed kinds is
    // accepted. The path that does not exist yet must then match it.
    EXPECT_TRUE(kind == 0 || kind == 1 || kind == 2 || kind == 3 || kind == 5 || kind == 6) << kind;
    EXPECT_EQ(FS::GetDriveKind(folder.Child("not/yet/there").c_str()), kind)
        << "a missing path is on the drive of its folder";
    EXPECT_EQ(FS::GetDriveKind(nullptr), FS::kDriveNone);
    EXPECT_EQ(FS::GetDriveKind(""), FS::kDriveNone);
    // /proc/self lies on the proc pseudo file system, which counts as no drive.
    EXPECT_EQ(FS::GetDriveKind("/proc/self"), FS::kDriveNone);
}

TEST(PlatformFileSystemTest, CurrentFolderIsAbsolute)
{
    const std::string folder = FS::CurrentFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder[0], '/');
    EXPECT_TRUE(FS::PathIsFolder(folder.c_str()));
}

TEST(PlatformFileSystemTest, MoveAcrossVolumesCopiesThenDeletes)
{
    TestSupport::TempFolder folder;
    const std::string otherVolume = OtherWritableVolume(folder.Path());
    if (otherVolume.empty())
        GTEST_SKIP() << "no second writable volume";
    const std::string source = folder.Child("cross.bin");
    // The process ID in the name keeps parallel runs from meeting on the shared volume.
    const std::string target = otherVolume + "/krx-move-test-" + std::to_string(::getpid());
    WriteText(source, "across");
    EXPECT_EQ(FS::CopyOrMoveFile(source.c_str(), target.c_str(), false, false), FS::kOk);
    EXPECT_FALSE(FS::FileExists(source.c_str()));
    EXPECT_EQ(ReadText(target), "across");
    ::unlink(target.c_str());
}

TEST(PlatformFileSystemTest, NoCopyCarriesSetIdOrStickyBitsWhileARenameKeepsTheFileAsItIs)
{
    // A copy belongs to whoever makes it: a set-user-ID program copied by root would be root's. A
    // rename within a volume keeps the file itself, its owner included, so its bits stay.
    TestSupport::TempFolder folder;
    const std::string otherVolume = OtherWritableVolume(folder.Path());
    const std::string elsewhere =
        otherVolume.empty() ? std::string() : otherVolume + "/krx-mode-test-" + std::to_string(::getpid());
    using Operation = std::function<int32_t(const std::string& from, const std::string& to)>;
    const Operation copyFile = [](const std::string& from, const std::string& to)
    { return FS::CopyOrMoveFile(from.c_str(), to.c_str(), true, false); };
    const Operation moveFile = [](const std::string& from, const std::string& to)
    { return FS::CopyOrMoveFile(from.c_str(), to.c_str(), false, false); };
    const Operation copyTree = [](const std::string& from, const std::string& to)
    { return PlatformFileTree::CopyTree(from.c_str(), to.c_str()); };
    const Operation moveTree = [](const std::string& from, const std::string& to)
    { return PlatformFileTree::MoveTree(from.c_str(), to.c_str(), false, false); };
    // Each path is split at its last slash into the folder to open and the name within it. The
    // copy then goes from the source's folder into the target's folder by name.
    const Operation heldCopy = [](const std::string& from, const std::string& to)
    {
        const auto slash = from.find_last_of('/');
        const PlatformHeldFolder source = PlatformHeldFolder::Open(from.substr(0, slash));
        const PlatformHeldFolder target = PlatformHeldFolder::Open(to.substr(0, to.find_last_of('/')));
        return target.CopyFileIn(source, from.substr(slash + 1), to.substr(to.find_last_of('/') + 1), true);
    };
    // Only a rename within the volume keeps the program's 06755. Every copy, including a move to
    // another volume, and a folder's copy or move, gives 0755.
    const struct
    {
        const char* name;
        Operation operation;
        bool folder;        // the folder "set" (03755, set-group-ID and sticky) with the program in it
        bool otherVolume;   // the target lies on another volume
        mode_t programMode; // of the program (06755) after it
    } cases[] = {
        {"a copy", copyFile, false, false, 0755},
        {"a move to another volume", moveFile, false, true, 0755},
        {"a folder's copy", copyTree, true, false, 0755},
        {"a folder's move to another volume", moveTree, true, true, 0755},
        {"a restore's copy from a held folder", heldCopy, false, false, 0755},
        {"a rename within the volume", moveFile, false, false, 06755},
    };
    std::string notRun;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.otherVolume && elsewhere.empty())
        {
            notRun += std::string(notRun.empty() ? "" : ", ") + c.name;
            continue;
        }
        // set and its program are made afresh for each case. The mode of set is changed only after
        // the program is written into it.
        const std::string set = folder.Child("set");
        ::mkdir(set.c_str(), 0755);
        WriteText(set + "/program", "#!/bin/sh\n");
        ASSERT_EQ(::chmod((set + "/program").c_str(), 06755), 0);
        ASSERT_EQ(::chmod(set.c_str(), 03755), 0);
        ASSERT_EQ(ModeOf(set + "/program"), 06755u);
        // Cases on another volume place their target there, the others beside set.
        const std::string into = c.otherVolume ? elsewhere : folder.Child("into");
        ::mkdir(into.c_str(), 0755);
        const std::string from = c.folder ? set : set + "/program";
        const std::string to = into + (c.folder ? "/set" : "/program");
        EXPECT_EQ(c.operation(from, to), FS::kOk);
        EXPECT_EQ(ModeOf(c.folder ? to + "/program" : to), c.programMode);
        if (c.folder)
        {
            // Masking out the permission bits leaves the set-group-ID and sticky bits, which the
            // copied folder must not have taken from the source's 03755.
            EXPECT_EQ(ModeOf(to) & ~0777u, 0u) << "a new folder has its permissions alone";
        }
        // Both folders are removed so the next case starts from nothing. After the rename, set is
        // still there with its program moved out.
        for (const std::string& made : {set, into})
            std::filesystem::remove_all(made);
    }
    // Cases on another volume are only reported as skipped after the local cases have run and been
    // checked.
    if (!notRun.empty())
        GTEST_SKIP() << "no second writable volume here; not run: " << notRun;
}

TEST(PlatformFileSystemTest, CopyingAPipeFailsAtOnceInsteadOfWaitingForAWriter)
{
    TestSupport::TempFolder folder;
    const std::string pipe = folder.Child("pipe");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening a pipe for reading would wait for a writer, yet the copy fails at once. The count of
    // 1 shows only the pipe is left, with no copy and no temporary file.
    EXPECT_EQ(FS::CopyOrMoveFile(pipe.c_str(), folder.Child("copy").c_str(), true, false), FS::kFailed);
    EXPECT_EQ(CountEntries(folder.Path()), 1);
}

/** The volumes of a made-up machine: the root disk, a USB stick, a labelled disc, a pseudo file
    system, a volume whose mount point is gone, a file mounted over a file, and a folder mounted
    twice, of which the later mount is on top. */
class VolumeSeamTest : public ::testing::Test
{
protected:
    // usb, disc and twice exist as folders and hosts as a file. gone is never made, so its mount
    // point is missing.
    void SetUp() override
    {
        ::mkdir(folder.Child("usb").c_str(), 0755);
        ::mkdir(folder.Child("disc").c_str(), 0755);
        ::mkdir(folder.Child("twice").c_str(), 0755);
        WriteText(folder.Child("hosts"), "x");
        // twice is mounted twice: first tmpfs, then vfat from /dev/sdd1. The later line is the one
        // on top.
        const std::string table = "/dev/sda1 / ext4 rw 0 0\n"
                                  "proc /proc proc rw 0 0\n"
                                  "/dev/sdb1 " +
                                  folder.Child("usb") +
                                  " vfat rw 0 0\n"
                                  "/dev/sr0 " +
                                  folder.Child("disc") +
                                  " iso9660 ro 0 0\n"
                                  "/dev/sdc1 " +
                                  folder.Child("gone") +
                                  " ext4 rw 0 0\n"
                                  "/dev/sda1 " +
                                  folder.Child("hosts") +
                                  " ext4 rw 0 0\n"
                                  "tmpfs " +
                                  folder.Child("twice") +
                                  " tmpfs rw 0 0\n"
                                  "/dev/sdd1 " +
                                  folder.Child("twice") + " vfat rw 0 0\n";
        // The classifier gives each device a kind and a label. /dev/sda1 serves both the root and
        // the mount over hosts, and anything not listed is kind none with no label.
        FS::ReplaceVolumes(table,
                           [](const FS::MountEntry& mount) -> FS::VolumeInfo
                           {
                               if (mount.device == "/dev/sdb1")
                                   return {FS::kDriveExternalBus, ""};
                               if (mount.device == "/dev/sr0")
                                   return {FS::kDriveCdRom, "Concert 2010"};
                               if (mount.device == "/dev/sdd1")
                                   return {FS::kDriveRemovable, "FLOPPY"};
                               if (mount.device == "/dev/sda1" || mount.device == "/dev/sdc1")
                                   return {FS::kDriveFixed, "system"};
                               return {FS::kDriveNone, ""};
                           });
    }
    void TearDown() override { FS::RestoreVolumes(); }

    TestSupport::TempFolder folder;
};

TEST_F(VolumeSeamTest, DriveRootsKindsAndLabelsComeFromTheSeam)
{
    // The table's 7 lines give 4 roots, in table order: "/", usb, disc and twice. proc is dropped
    // as kind none, gone because its mount point is missing, and hosts because it is a file. The
    // tmpfs on twice is hidden by the vfat on top.
    const auto roots = FS::GetDriveRoots();
    ASSERT_EQ(roots.size(), 4u);
    const FS::DriveRoot expected[] = {{"/", FS::kDriveFixed, "system"},
                                      {folder.Child("usb"), FS::kDriveExternalBus, ""},
                                      {folder.Child("disc"), FS::kDriveCdRom, "Concert 2010"},
                                      {folder.Child("twice"), FS::kDriveRemovable, "FLOPPY"}};
    for (size_t i = 0; i < roots.size(); ++i)
    {
        EXPECT_EQ(roots[i].mountPoint, expected[i].mountPoint) << i;
        EXPECT_EQ(roots[i].kind, expected[i].kind) << i;
        EXPECT_EQ(roots[i].label, expected[i].label) << i;
    }

    struct Case
    {
        std::string path;
        bool driveRoot;
        int32_t kind;
        std::string label;
    };
    // Only a root itself has a label. A path below a root, even a missing one such as
    // usb/inner/file.txt, takes that root's kind. gone and hosts are not roots: like the temporary
    // folder, they are fixed and have no label.
    const Case cases[] = {
        {folder.Child("usb"), true, FS::kDriveExternalBus, ""},
        {folder.Path() + "\\usb\\", true, FS::kDriveExternalBus, ""},
        {folder.Child("usb/inner/file.txt"), false, FS::kDriveExternalBus, ""},
        {folder.Child("disc"), true, FS::kDriveCdRom, "Concert 2010"},
        {folder.Child("gone"), false, FS::kDriveFixed, ""},
        {folder.Child("hosts"), false, FS::kDriveFixed, ""},
        {"/proc", false, FS::kDriveNone, ""},
        {"/", true, FS::kDriveFixed, "system"},
        {folder.Path(), false, FS::kDriveFixed, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FS::IsDriveRoot(c.path.c_str()), c.driveRoot);
        EXPECT_EQ(FS::GetDriveKind(c.path.c_str()), c.kind);
        EXPECT_EQ(FS::GetVolumeLabel(c.path.c_str()), c.label);
    }

    // After the restore the real volumes answer: usb is no longer a root, and the real list begins
    // with "/".
    FS::RestoreVolumes();
    EXPECT_FALSE(FS::IsDriveRoot(folder.Child("usb").c_str()));
    EXPECT_EQ(FS::GetDriveRoots().front().mountPoint, "/");
}

// Links and .. parts are resolved on the real file system before whole names are compared. A link
// inside that leads out is outside, the alias counts as the destination itself, and dest2 does not
// lie under dest. An empty path or folder gives false, while every path lies under "/".
TEST(PlatformFileSystemTest, PathLiesUnderResolvesLinksAndDotDotParts)
{
    TestSupport::TempFolder folder;
    const std::string destination = folder.Child("dest");
    ::mkdir(destination.c_str(), 0755);
    ::mkdir((destination + "/sub").c_str(), 0755);
    ::mkdir(folder.Child("outside").c_str(), 0755);
    ::mkdir(folder.Child("dest2").c_str(), 0755);
    ASSERT_EQ(::symlink(folder.Child("outside").c_str(), (destination + "/out").c_str()), 0);
    ASSERT_EQ(::symlink((destination + "/sub").c_str(), (destination + "/in").c_str()), 0);
    ASSERT_EQ(::symlink(destination.c_str(), folder.Child("alias").c_str()), 0);
    struct Case
    {
        std::string path;
        std::string folder;
        bool under;
    };
    const Case cases[] = {
        {destination + "/a.txt", destination, true},
        {destination, destination, true},
        {destination + "/", destination + "//", true},
        {destination + "\\sub\\new\\b.txt", destination, true},
        {destination + "/new/../sub/c", destination, true},
        {destination + "/in/x.txt", destination, true}, // a link that stays inside
        {folder.Child("alias") + "/x.txt", destination, true},
        {destination + "/x", folder.Child("alias"), true},
        {destination + "/../victim/notes.txt", destination, false},
        {destination + "/a/../../x", destination, false},
        {destination + "/new/deeper/../../../x", destination, false},
        {destination + "/out/notes.txt", destination, false}, // a link inside that leads out
        {destination + "/out", destination, false},
        {folder.Child("dest2") + "/x", destination, false}, // a name that only begins the same
        {"/etc/passwd", destination, false},
        {destination + "/x", "/", true},
        {"", destination, false},
        {destination, "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FS::PathLiesUnder(c.path.c_str(), c.folder.c_str()), c.under)
            << c.path << " under " << c.folder;
    EXPECT_FALSE(FS::PathLiesUnder(nullptr, destination.c_str()));
    // The .. after the missing "new" is resolved, the out link is followed, and the missing name
    // n.txt is kept, giving outside/n.txt.
    EXPECT_EQ(FS::ResolvedPath((destination + "/new/../out/n.txt").c_str()),
              folder.Child("outside") + "/n.txt");
}

TEST(PlatformFileSystemTest, ACopyIsOnDiskBeforeItTakesItsNameAndAMoveDeletesItsSourceOnlyAfter)
{
    // The system's own syncs are watched: the data under its temporary name, then the folder once the
    // copy holds its name.
    TestSupport::TempFolder folder;
    const std::string source = folder.Child("a.bin");
    const std::string target = folder.Child("b.bin");
    WriteText(source, "content");
    {
        // The spy watches the target and the source, in that order, while both calls below run.
        SyncSpy spy({target, source});
        ASSERT_EQ(FS::CopyOrMoveFile(source.c_str(), target.c_str(), true, false), FS::kOk);
        EXPECT_EQ(SyncSpy::FaultOfPlacing(spy.Take(), target, 0), "");

        // A copy that cannot take its name leaves neither its data nor the old target changed.
        const ino_t before = SyncSpy::InodeOf(target);
        // With failIfExists set the copy is refused. The target keeps its inode, so it was not
        // replaced, and the 2 entries show no temporary file stayed.
        EXPECT_EQ(FS::CopyOrMoveFile(source.c_str(), target.c_str(), true, true), FS::kFailed);
        EXPECT_EQ(SyncSpy::InodeOf(target), before);
        EXPECT_EQ(CountEntries(folder.Path()), 2);
    }

    const std::string otherVolume = OtherWritableVolume(folder.Path());
    if (otherVolume.empty())
        GTEST_SKIP() << "no second writable volume";
    const std::string moved = otherVolume + "/krx-durable-test-" + std::to_string(::getpid());
    SyncSpy spy({moved, source});
    // This move crosses volumes with failIfExists set, so it copies and then deletes the source.
    const int32_t result = FS::CopyOrMoveFile(source.c_str(), moved.c_str(), false, true);
    const std::vector<SyncSpy::Call> calls = spy.Take();
    const std::string fault = SyncSpy::FaultOfPlacing(calls, moved, 0);
    ::unlink(moved.c_str());
    // The moved file is unlinked before these checks, so a failing assert still leaves nothing on
    // the other volume.
    ASSERT_EQ(result, FS::kOk);
    EXPECT_EQ(fault, "");
    // watched holds one value for each path given to the spy, in that order, so index 1 is the
    // source. A nonzero value at every call means the source was still there when each sync
    // happened.
    for (const SyncSpy::Call& call : calls)
        EXPECT_NE(call.watched[1], 0u) << "the source is there until the copy is on disk: " << call.path;
    EXPECT_FALSE(FS::FileExists(source.c_str()));
}

TEST(PlatformFileSystemTest, AMoveWithoutReplaceNeverReplacesAFileThatAppearsMeanwhile)
{
    // Another writer creates the target (exclusively) while the move runs: whatever the order, one
    // of the two fails and neither's file is lost.
    TestSupport::TempFolder folder;
    // Many rounds make it likely that both orders occur: the move winning the name, and the other
    // writer winning it.
    constexpr int kRounds = 300;
    int movesDone = 0;
    for (int round = 0; round < kRounds; ++round)
    {
        const std::string source = folder.Child("mine" + std::to_string(round));
        const std::string target = folder.Child("target" + std::to_string(round));
        WriteText(source, "mine");
        const auto [moved, theirsCreated] = RaceForTheName(
            target, [&] { return FS::CopyOrMoveFile(source.c_str(), target.c_str(), false, true); });
        SCOPED_TRACE(round);
        // Exactly one of the two gets the name: either the move succeeds or the other writer's
        // exclusive create does, never both.
        EXPECT_NE(moved == FS::kOk, theirsCreated) << "exactly one of the two got the name";
        EXPECT_EQ(ReadText(target), moved == FS::kOk ? "mine" : "theirs");
        EXPECT_EQ(FS::FileExists(source.c_str()), moved != FS::kOk) << "a refused move keeps its source";
        movesDone += moved == FS::kOk ? 1 : 0;
    }
    // The number of moves that won is kept in the test's report, which shows whether both outcomes
    // really happened.
    RecordProperty("movesDone", movesDone);
}

TEST(PlatformFileSystemTest, ReplacingAFileWritesItWholeOrLeavesTheOldOne)
{
    TestSupport::TempFolder folder;
    const std::string path = folder.Child("prefs.txt");
    // The old content is longer than the new, so a write that did not shorten the file would leave
    // a tail after "new".
    WriteText(path, "the old, longer content");
    ::chmod(path.c_str(), 0600);
    {
        SyncSpy spy({path});
        // The length 3 covers exactly the bytes of "new".
        ASSERT_EQ(FS::ReplaceFileContent(path.c_str(), "new", 3), FS::kOk);
        EXPECT_EQ(SyncSpy::FaultOfPlacing(spy.Take(), path, 0), "");
    }
    EXPECT_EQ(ReadText(path), "new");
    EXPECT_EQ(ModeOf(path), 0600u) << "the old file's permissions";

    // A new file gets the usual permissions less the process's mask.
    const mode_t savedMask = ::umask(027);
    // With a mask of 027 the usual 0666 becomes 0640, the mode expected below.
    const int32_t fresh = FS::ReplaceFileContent(folder.Child("fresh.txt").c_str(), "fresh", 5);
    ::umask(savedMask);
    ASSERT_EQ(fresh, FS::kOk);
    EXPECT_EQ(ModeOf(folder.Child("fresh.txt")), 0640u);
    ::unlink(folder.Child("fresh.txt").c_str());

    // A folder where the file should be, and a folder that is not there: nothing changes.
    ::mkdir(folder.Child("taken").c_str(), 0755);
    WriteText(folder.Child("taken/inside"), "kept");
    // A folder stands where the file should be: the call fails and the file inside the folder is
    // untouched.
    EXPECT_EQ(FS::ReplaceFileContent(folder.Child("taken").c_str(), "x", 1), FS::kFailed);
    EXPECT_EQ(ReadText(folder.Child("taken/inside")), "kept");
    EXPECT_EQ(FS::ReplaceFileContent(folder.Child("no/such/file").c_str(), "x", 1), FS::kFailed);
    // The text of the last error is the system's own message for ENOENT.
    EXPECT_EQ(FS::LastErrorText(), "No such file or directory");
    // The 2 entries are prefs.txt and taken, so neither failure left a temporary file.
    EXPECT_EQ(CountEntries(folder.Path()), 2) << "no temporary file is left behind";
}

TEST(PlatformFileSystemTest, AFailureLeavesTheSystemsReasonOnItsThread)
{
    TestSupport::TempFolder folder;
    WriteText(folder.Child("file"), "x");
    ::mkdir(folder.Child("sub").c_str(), 0755);
    struct Case
    {
        std::function<int32_t()> operation;
        int error;
    };
    const std::string file = folder.Child("file");
    const std::string missingFolder = folder.Child("none/target");
    // Each failure leaves the system's error number: ENOENT for a missing file or a missing
    // folder, EISDIR for a move onto a folder, and EEXIST for a copy onto itself with failIfExists
    // set.
    const Case cases[] = {
        {[&] { return FS::DeleteFileAtPath(folder.Child("missing").c_str()); }, ENOENT},
        {[&] { return FS::CopyOrMoveFile(file.c_str(), missingFolder.c_str(), true, false); }, ENOENT},
        {[&] { return FS::CopyOrMoveFile(file.c_str(), folder.Child("sub").c_str(), false, false); }, EISDIR},
        {[&] { return FS::CopyOrMoveFile(file.c_str(), file.c_str(), true, true); }, EEXIST},
    };
    for (const Case& c : cases)
    {
        EXPECT_NE(c.operation(), FS::kOk);
        EXPECT_EQ(FS::LastError(), c.error);
        EXPECT_EQ(FS::LastErrorText(), std::strerror(c.error));
    }
    int otherThreadsError = -1;
    // A fresh thread reads 0, so the error left by the cases above belongs to this thread alone.
    std::thread([&] { otherThreadsError = FS::LastError(); }).join();
    EXPECT_EQ(otherThreadsError, 0) << "each thread has its own";
}

} // namespace PlatformFileSystemTests
