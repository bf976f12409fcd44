/*
 * Tests XDiskImage end to end: it writes a backup disk's index for files on a mounted external
 * volume, reads an index back under strict acceptance rules, and restores the listed files into a
 * chosen folder. The fixture replaces the platform's volume table with a fixed root plus an
 * external stick inside a temp folder, and points TMPDIR at another temp folder where written
 * indexes land. A restore follows the order ReadIndex, SetOrigBase, then Begin and RunStep(0);
 * HoldDestination and HoldDisc may be called before the step. Text and progress signals are
 * recorded to check messages. Several tests plant symlinks or swap folders mid-step, through the
 * EntryChecked hook, to check that nothing outside the disc is read and nothing outside the
 * destination is written.
 */
#include "files/XDiskImage.h"

#include "../FileTestPaths.h"
#include "files/XFileEntry.h"
#include "platform/PlatformFileSystem.h"
#include "support/ScopedEnvironment.h"
#include "support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace XDiskImageTests
{
using FileTestPaths::Backslashed;
using FS = PlatformFileSystem;

// Creates any missing parent folders, then replaces the whole file with the text. The ASSERT_TRUE
// only returns from this helper, so the calling test keeps running after a failed write.
void WriteText(const std::string& path, const std::string& text)
{
    juce::File file(juce::String::fromUTF8(path.c_str()));
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE(file.replaceWithData(text.data(), text.size()));
}

// Returns the bytes as they are, embedded NULs included; the MemoryBlock starts empty, so a file
// that can't be read gives an empty string.
std::string ReadText(const std::string& path)
{
    juce::MemoryBlock bytes;
    juce::File(juce::String::fromUTF8(path.c_str())).loadFileAsData(bytes);
    return std::string(static_cast<const char*>(bytes.getData()), bytes.getSize());
}

/** An index of the set "Backup" from "/x/" with a file element for each relative path. */
std::string IndexOf(const std::vector<std::string>& relPaths)
{
    // The set is always indexInSet 0 of 1 with origBase "/x/" and imageBase "/". Each relative
    // path is pasted into the attribute unescaped, so callers pass only paths without quotes or
    // markup.
    std::string index = "<backup name=\"Backup\" indexInSet=\"0\" numDisks=\"1\"><group origBase=\"/x/\" "
                        "imageBase=\"/\">";
    for (const std::string& relPath : relPaths)
        index += "<file relPath=\"" + relPath + "\"/>";
    return index + "</group></backup>";
}

/** A made-up USB stick mounted at <temp>/stick, index files written to <temp>/tmp. */
class DiskImageTest : public ::testing::Test
{
protected:
    // Both folders are made before the volumes are replaced, so the stick's mount point exists
    // when the table names it.
    void SetUp() override
    {
        ::mkdir(stick.c_str(), 0755);
        ::mkdir(tempFiles.c_str(), 0755);
        // The mount table text lists the root on /dev/sda1 and the stick folder on /dev/sdb1. The
        // callback classifies /dev/sdb1 as an external-bus drive and every other device as fixed,
        // which makes the stick the only external volume.
        FS::ReplaceVolumes(
            "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + stick + " vfat rw 0 0\n",
            [](const FS::MountEntry& mount) -> FS::VolumeInfo {
                return {mount.device == "/dev/sdb1" ? FS::kDriveExternalBus : FS::kDriveFixed, ""};
            });
    }
    // Puts the real volume table back so later tests don't see the made-up stick.
    void TearDown() override { FS::RestoreVolumes(); }

    // Members initialize in declaration order: the temp folder first, then the two paths derived
    // from it, then the TMPDIR override that uses tempFiles.
    TestSupport::TempFolder folder;
    const std::string stick = folder.Child("stick");
    const std::string tempFiles = folder.Child("tmp");
    // For the fixture's lifetime TMPDIR names tempFiles, which is why WriteIndex's output is
    // expected there.
    ScopedEnvironment tmpdir{"TMPDIR", tempFiles};
};

// Collects every text and progress emission in the order the task sends them.
struct Recorded
{
    std::vector<std::string> texts;
    std::vector<float> progress;
};

/** A disc image that runs work between the check of each entry and its copy, as a race would. */
class RacedDiskImage final : public XDiskImage
{
public:
    // The tests pass a callback that renames a folder or file aside and plants a symlink in its
    // place, to act at the moment between an entry's check and its copy.
    explicit RacedDiskImage(std::function<void()> raceIn) : race(std::move(raceIn)) {}

private:
    // Runs the injected work once for each entry the base class reports as checked.
    void EntryChecked(const XString&) override { race(); }

    std::function<void()> race;
};

// The lambdas keep a reference to into, so the Recorded object must outlive any emission from the
// task.
void Record(ITask& task, Recorded& into)
{
    task.GetTextSignal().Connect([&into](const char* text) { into.texts.emplace_back(text); });
    task.GetProgressSignal().Connect([&into](float fraction) { into.progress.push_back(fraction); });
}

// Only media types 2, 3 and 4 have a capacity; type 1, type 5 and a negative type all give 0.
TEST(DiskImageCapacityTest, EachMediumHasItsUsableBytes)
{
    const struct
    {
        int32_t type;
        double bytes;
    } cases[] = {{2, 734003200.0}, {3, 681574400.0}, {4, 4707000000.0}, {1, 0.0}, {5, 0.0}, {-1, 0.0}};
    for (const auto& c : cases)
        EXPECT_EQ(XDiskImage::GetMediaCapacity(c.type), c.bytes) << c.type;
}

// Two files on the stick, one two folders deep with spaces in the names, must both be listed
// relative to the stick's root.
TEST_F(DiskImageTest, TheIndexNamesTheDriveRootAndEveryFileBelowIt)
{
    WriteText(stick + "/Music/Set 1/a.wav", "aaaa");
    WriteText(stick + "/b.txt", "b");
    // The second constructor argument becomes indexInSet, here 1; the text signal numbers disks
    // from 1, hence "Disk 2".
    XDiskImage image(XString("Backup"), 1);
    Recorded seen;
    Record(image, seen);
    image.AddFile(XFileEntry(Backslashed(stick + "/Music/Set 1/a.wav").CStr()));
    image.AddFile(XFileEntry(Backslashed(stick + "/b.txt").CStr()));
    // The argument is the disk count written as numDisks; 0 is the success result.
    ASSERT_EQ(image.WriteIndex(3), 0);

    // The file name is the set name, an underscore, indexInSet in two digits and ".dat", placed in
    // TMPDIR: "Backup" with index 1 gives Backup_01.dat.
    const std::string indexPath = tempFiles + "/Backup_01.dat";
    // GetIndexPath reports the path in its backslashed form.
    EXPECT_STREQ(image.GetIndexPath().CStr(), Backslashed(indexPath).CStr());
    EXPECT_EQ(seen.texts, std::vector<std::string>{"Building Index file for Disk 2"});
    // Progress starts at 0 and rises by 1/2 after each of the two files, ending at 1.
    EXPECT_EQ(seen.progress, (std::vector<float>{0.0f, 0.5f, 1.0f}));

    const auto root = juce::XmlDocument::parse(juce::File(indexPath));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTagName(), "backup");
    // The three root attributes must appear in this order, not just be present.
    EXPECT_EQ(root->getAttributeName(0), "name");
    EXPECT_EQ(root->getAttributeName(1), "indexInSet");
    EXPECT_EQ(root->getAttributeName(2), "numDisks");
    EXPECT_EQ(root->getStringAttribute("name"), "Backup");
    EXPECT_EQ(root->getIntAttribute("indexInSet"), 1);
    EXPECT_EQ(root->getIntAttribute("numDisks"), 3);
    const auto* group = root->getChildByName("group");
    ASSERT_NE(group, nullptr);
    // origBase is the drive's root with a trailing slash, not the folder of either file.
    EXPECT_EQ(group->getStringAttribute("origBase").toStdString(), stick + "/");
    EXPECT_EQ(group->getStringAttribute("imageBase"), "/");
    std::vector<std::string> relPaths;
    for (auto* file : group->getChildWithTagNameIterator("file"))
        relPaths.push_back(file->getStringAttribute("relPath").toStdString());
    EXPECT_EQ(relPaths, (std::vector<std::string>{"Music/Set 1/a.wav", "b.txt"}));
    // The written index carries no DOCTYPE and declares UTF-8.
    EXPECT_EQ(ReadText(indexPath).find("DOCTYPE"), std::string::npos);
    EXPECT_NE(ReadText(indexPath).find("encoding=\"UTF-8\""), std::string::npos);
}

TEST_F(DiskImageTest, AnUnwritableIndexIsAFailure)
{
    WriteText(stick + "/a.txt", "a");
    // The name puts the index in a subfolder of TMPDIR that doesn't exist, and WriteIndex doesn't
    // create it, so writing fails.
    XDiskImage image(XString("no such folder/Backup"), 0);
    image.AddFile(XFileEntry(Backslashed(stick + "/a.txt").CStr()));
    // 0x80000001 is the failure result every test in this file compares against.
    EXPECT_EQ(image.WriteIndex(1), static_cast<int32_t>(0x80000001));
}

TEST_F(DiskImageTest, ReadingAcceptsOnlyABackupIndex)
{
    const std::string disc = folder.Child("disc");
    // Upper-case and mixed-case tag names are accepted; an element of another name inside the
    // group is skipped; the second group's file is not read.
    const std::string good = "<BACKUP name=\"Set\" indexInSet=\"1\" numDisks=\"2\">"
                             "<Group origBase=\"/data/\" imageBase=\"/\"><FILE relPath=\"a/b.wav\"/>"
                             "<other relPath=\"x\"/><file relPath=\"c.txt\"/></Group>"
                             "<group origBase=\"/elsewhere/\" imageBase=\"/\"><file relPath=\"d\"/></group>"
                             "</BACKUP>";
    const struct
    {
        const char* name;
        std::string text;
        bool accepted;
    } cases[] = {
        {"capitals", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + good, true},
        {"other root", "<preset name=\"x\"/>", false},
        {"not xml", "just some words", false},
        {"doctype", "<!DOCTYPE backup [<!ENTITY e \"x\">]>\n" + good, false},
        {"instruction in body", "<backup name=\"x\"><?pi data?></backup>", false},
        // A textual guard took the comment opened in the attribute for a real one; the reader hung.
        {"instruction behind a comment opened in an attribute", "<backup b=\"<!--\"><?a?>x</backup>", false},
    };
    // All cases share one XDiskImage type and each uses a fresh object, so a rejection can be
    // checked against the default name.
    for (const auto& c : cases)
    {
        const std::string path = disc + "/" + c.name + ".dat";
        WriteText(path, c.text);
        XDiskImage image;
        // Acceptance gives 0 and every rejected case the failure code, DOCTYPE and processing
        // instructions included.
        EXPECT_EQ(image.ReadIndex(Backslashed(path)), c.accepted ? 0 : static_cast<int32_t>(0x80000001))
            << c.name;
        if (c.accepted)
        {
            EXPECT_STREQ(image.GetName().CStr(), "Set");
            EXPECT_EQ(image.GetIndexInSet(), 1);
            EXPECT_EQ(image.GetNumDisks(), 2);
            // origBase is converted to backslashes.
            EXPECT_STREQ(image.GetOrigBase().CStr(), "\\data\\");
            // An imageBase of "/" resolves to the folder holding the index, with a trailing
            // backslash.
            EXPECT_STREQ(image.GetImageBase().CStr(), (Backslashed(disc) + "\\").CStr());
            ASSERT_EQ(image.GetRelativePaths().size(), 2u) << "only the first group's files";
            EXPECT_STREQ(image.GetRelativePaths()[0].CStr(), "a\\b.wav");
            EXPECT_STREQ(image.GetRelativePaths()[1].CStr(), "c.txt");
        }
        else
        {
            // A refused index leaves the object as it was, with the default name, rather than
            // half-filled.
            EXPECT_STREQ(image.GetName().CStr(), XDiskImage::kUnknownName) << "unchanged: " << c.name;
        }
    }
    // A missing index file fails the same way as malformed content.
    XDiskImage missing;
    EXPECT_EQ(missing.ReadIndex(Backslashed(disc + "/none.dat")), static_cast<int32_t>(0x80000001));
}

// The same object reads two indexes in turn; the second read must replace the first's file list
// even when it lists nothing.
TEST_F(DiskImageTest, EachDiscsIndexIsReadAfreshSoADiscWithoutAGroupRestoresNothing)
{
    // One drive, two discs in turn, as the file manager reads them: the second disc's index names no
    // files, and must not bring back the first disc's.
    const std::string drive = folder.Child("drive");
    const std::string destination = folder.Child("destination");
    ::mkdir(destination.c_str(), 0755);
    const struct
    {
        const char* name;
        std::string secondIndex;
        // An index without a group leaves origBase empty; a group without files still sets it, in
        // backslashed form.
        const char* origBase; // as the second read gives it
    } cases[] = {
        {"no group", "<backup name=\"Backup\" indexInSet=\"1\" numDisks=\"2\"/>", ""},
        {"a group without files",
         "<backup name=\"Backup\" indexInSet=\"1\" numDisks=\"2\"><group origBase=\"/y/\" "
         "imageBase=\"/\"/></backup>",
         "\\y\\"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clears the previous case's drive and restored file so each case starts from the first
        // disc.
        for (const std::string& path : {drive, destination + "/a.txt"})
            juce::File(juce::String(path)).deleteRecursively();
        WriteText(drive + "/a.txt", "the first disc's");
        WriteText(drive + "/Backup_00.dat", IndexOf({"a.txt"}));
        XDiskImage image;
        ASSERT_EQ(image.ReadIndex(Backslashed(drive + "/Backup_00.dat")), 0);
        // The restore target replaces the origBase the index named.
        image.SetOrigBase(Backslashed(destination));
        XString error;
        image.Begin();
        ASSERT_EQ(image.RunStep(0, error), 0) << error.CStr();
        ASSERT_EQ(ReadText(destination + "/a.txt"), "the first disc's");

        // The second disc in the drive, its index at the same path.
        juce::File(juce::String(drive)).deleteRecursively();
        WriteText(drive + "/Backup_00.dat", c.secondIndex);
        ASSERT_EQ(image.ReadIndex(Backslashed(drive + "/Backup_00.dat")), 0);
        EXPECT_EQ(image.GetIndexInSet(), 1);
        EXPECT_TRUE(image.GetRelativePaths().empty());
        EXPECT_STREQ(image.GetOrigBase().CStr(), c.origBase);
        image.SetOrigBase(Backslashed(destination));
        Recorded seen;
        Record(image, seen);
        image.Begin();
        EXPECT_EQ(image.RunStep(0, error), 0) << error.CStr();
        // No text at all proves the second step had no entries left from the first read.
        EXPECT_TRUE(seen.texts.empty()) << "nothing to copy";
    }
}

// kMaxIndexBytes is accepted exactly and one byte more is refused, with the user-facing path in
// the message.
TEST_F(DiskImageTest, AnIndexIsReadUpToItsBoundAndRefusedOneByteOver)
{
    const std::string index = "<backup name=\"Set\" indexInSet=\"0\" numDisks=\"1\"/>";
    const std::string path = folder.Child("disc/Backup_00.dat");
    const struct
    {
        int64_t size;
        // The empty string marks the case where the index is read without a problem.
        std::string problem; // "" when read
    } cases[] = {{XDiskImage::kMaxIndexBytes, ""},
                 {XDiskImage::kMaxIndexBytes + 1, "The index " + path + " is larger than 16 MB."}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        // Pads the short index with newlines to exactly c.size bytes, so the content stays valid
        // XML at either size.
        WriteText(path, index + std::string(static_cast<size_t>(c.size) - index.size(), '\n'));
        XDiskImage image;
        XString problem;
        EXPECT_EQ(image.ReadIndex(Backslashed(path), &problem),
                  c.problem.empty() ? 0 : static_cast<int32_t>(0x80000001));
        // On success the problem text stays empty; on refusal it names the path with forward
        // slashes.
        EXPECT_EQ(std::string(problem.CStr()), c.problem);
    }
}

TEST_F(DiskImageTest, RestoringCopiesTheDiscBackWritable)
{
    // The disc: an index beside the files, as the backup wrote them; the origin: a folder of ours.
    const std::string disc = folder.Child("disc");
    const std::string origin = folder.Child("origin");
    // Nine bytes with an embedded NUL check that the copy is binary, not stopped at the first zero
    // byte.
    WriteText(disc + "/Music/a.wav", std::string("wave\0data", 9));
    WriteText(disc + "/b.txt", "bee");
    ::chmod((disc + "/b.txt").c_str(), 0444);
    ::chmod((disc + "/Music/a.wav").c_str(), 06755); // a set-ID program on the disc
    // An older file already at the destination is overwritten by the disc's copy.
    WriteText(origin + "/b.txt", "old");
    WriteText(disc + "/Backup_00.dat",
              "<backup name=\"Backup\" indexInSet=\"0\" numDisks=\"1\"><group origBase=\"/x/\" "
              "imageBase=\"/\"><file relPath=\"Music/a.wav\"/><file relPath=\"b.txt\"/>"
              "</group></backup>");
    XDiskImage image;
    ASSERT_EQ(image.ReadIndex(Backslashed(disc + "/Backup_00.dat")), 0);
    image.SetOrigBase(Backslashed(origin));
    Recorded seen;
    Record(image, seen);

    XString error;
    image.Begin();
    ASSERT_EQ(image.RunStep(0, error), 0) << error.CStr();
    EXPECT_EQ(ReadText(origin + "/Music/a.wav"), std::string("wave\0data", 9));
    EXPECT_EQ(ReadText(origin + "/b.txt"), "bee");
    struct stat info
    {
    };
    ASSERT_EQ(::stat((origin + "/b.txt").c_str(), &info), 0);
    // The source was 0444, yet the copy gets owner write permission.
    EXPECT_NE(info.st_mode & S_IWUSR, 0u) << "a copy from a read-only disc is writable";
    ASSERT_EQ(::stat((origin + "/Music/a.wav").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0755u) << "the restorer's copy is no set-ID program";
    // Each text names the file's own name, not its relative path.
    EXPECT_EQ(seen.texts, (std::vector<std::string>{"Copying a.wav...", "Copying b.txt..."}));
    // Unlike writing an index, restoring emits no starting 0: one step of 1/2 after each of the
    // two files.
    EXPECT_EQ(seen.progress, (std::vector<float>{0.5f, 1.0f}));
    // Only stage 0 exists; any other stage fails with a message naming the stage.
    EXPECT_EQ(image.RunStep(1, error), static_cast<int32_t>(0x80000001));
    EXPECT_STREQ(error.CStr(), "The stage 1 is unavailable.");
}

TEST_F(DiskImageTest, RestoreFailuresNameTheirReason)
{
    const std::string disc = folder.Child("disc");
    const std::string origin = folder.Child("origin");
    WriteText(disc + "/a.txt", "a");
    WriteText(
        disc + "/Backup_00.dat",
        "<backup name=\"Backup\" indexInSet=\"0\" numDisks=\"1\"><group origBase=\"/x\" imageBase=\"/\">"
        "<file relPath=\"a.txt\"/><file relPath=\"gone.txt\"/></group></backup>");
    XDiskImage image;
    ASSERT_EQ(image.ReadIndex(Backslashed(disc + "/Backup_00.dat")), 0);

    // Restoring onto the disc itself: every file is its own source and is skipped.
    image.SetOrigBase(Backslashed(disc));
    XString error;
    Recorded seen;
    Record(image, seen);
    EXPECT_EQ(image.RunStep(0, error), 0);
    EXPECT_TRUE(seen.texts.empty());

    // The missing trailing separator is added, as the expected path "origin/a.txt" shows.
    image.SetOrigBase(Backslashed(origin)); // no trailing separator: one is added
    // a.txt is copied, then the missing gone.txt fails the step; the message names the source path
    // with forward slashes and counts how many files succeeded.
    EXPECT_EQ(image.RunStep(0, error), static_cast<int32_t>(0x80000001));
    // The files as the user reads their paths, and how far the restore came.
    EXPECT_EQ(std::string(error.CStr()),
              "Couldn't find file: " + disc + "/gone.txt\r\n\r\n1 of 2 files were restored.");
    EXPECT_EQ(ReadText(origin + "/a.txt"), "a") << "files before the failure stay";

    juce::File(juce::String(origin)).deleteRecursively();
    image.Begin();
    // An abort after Begin makes the step fail before copying anything, so a.txt is not recreated
    // in the deleted origin.
    image.Abort();
    EXPECT_EQ(image.RunStep(0, error), static_cast<int32_t>(0x80000001));
    EXPECT_STREQ(error.CStr(), "The user aborted the task.");
    EXPECT_FALSE(juce::File(juce::String(origin + "/a.txt")).exists());

    // A folder where a file must go: the system's reason.
    ASSERT_TRUE(juce::File(juce::String(origin + "/a.txt")).createDirectory());
    image.Begin();
    EXPECT_EQ(image.RunStep(0, error), static_cast<int32_t>(0x80000001));
    EXPECT_EQ(std::string(error.CStr()),
              "Couldn't copy:\r\n\t\ta.txt\r\nto\r\n\t\t" + origin +
                  "/a.txt.\r\n\r\nIs a directory.\r\n\r\n0 of 2 files were restored.");
    // The folder in the way is left in place, not replaced.
    EXPECT_TRUE(juce::File(juce::String(origin + "/a.txt")).isDirectory());
}

TEST_F(DiskImageTest, AnIndexWhoseEntriesLeaveTheirFolderIsRefusedNamingTheEntry)
{
    const std::string disc = folder.Child("disc");
    const struct
    {
        const char* name;
        const char* relPath;
        const char* why;
    } cases[] = {
        {"traversal", "../../../victim/notes.txt",
         "has an entry that leaves its folder: \"../../../victim/notes.txt\""},
        {"inner traversal", "a/../../x", "has an entry that leaves its folder: \"a/../../x\""},
        {"backslashes", "a\\..\\..\\x", "has an entry that leaves its folder: \"a\\..\\..\\x\""},
        {"only dots", "..", "has an entry that leaves its folder: \"..\""},
        {"absolute", "/etc/passwd", "has an entry with an absolute path: \"/etc/passwd\""},
        {"absolute backslash", "\\etc\\passwd", "has an entry with an absolute path: \"\\etc\\passwd\""},
        {"empty", "", "has an entry without a path"},
    };
    for (const auto& c : cases)
    {
        const std::string path = disc + "/" + c.name + ".dat";
        WriteText(path,
                  std::string("<backup name=\"Set\" indexInSet=\"0\" numDisks=\"1\"><group origBase=\"/x/\" "
                              "imageBase=\"/\"><file relPath=\"ok.txt\"/><file relPath=\"") +
                      c.relPath + "\"/></group></backup>");
        XDiskImage image;
        XString problem;
        EXPECT_EQ(image.ReadIndex(Backslashed(path), &problem), static_cast<int32_t>(0x80000001)) << c.name;
        // The message quotes the entry exactly as the index wrote it.
        EXPECT_EQ(std::string(problem.CStr()), "The index " + path + " " + c.why + ".") << c.name;
        EXPECT_STREQ(image.GetName().CStr(), XDiskImage::kUnknownName) << "unchanged: " << c.name;
        // A refused index leaves no relative paths behind.
        EXPECT_TRUE(image.GetRelativePaths().empty()) << c.name;
    }
    // Names that only look like those are files like any other.
    const std::string fine = disc + "/fine.dat";
    WriteText(fine,
              "<backup name=\"Set\" indexInSet=\"0\" numDisks=\"1\"><group origBase=\"/x/\" imageBase=\"/\">"
              "<file relPath=\"..notes/a..b.txt\"/><file relPath=\"./c.txt\"/></group></backup>");
    XDiskImage image;
    EXPECT_EQ(image.ReadIndex(Backslashed(fine)), 0);
    EXPECT_EQ(image.GetRelativePaths().size(), 2u);
}

// A symlink inside the destination that points elsewhere makes the whole restore fail before any
// file is written; a symlink that stays inside the destination is followed.
TEST_F(DiskImageTest, ARestoreThroughALinkThatLeadsOutOfTheFolderWritesNothing)
{
    const std::string disc = folder.Child("disc");
    const std::string destination = folder.Child("destination");
    const std::string elsewhere = folder.Child("elsewhere");
    WriteText(disc + "/first.txt", "first");
    WriteText(disc + "/out/notes.txt", "from the disc");
    WriteText(disc + "/in/kept.txt", "kept");
    WriteText(elsewhere + "/notes.txt", "the user's notes");
    ::mkdir(destination.c_str(), 0755);
    ::mkdir((destination + "/sub").c_str(), 0755);
    // Inside the chosen folder: one link that leads out of it, one that stays inside.
    ASSERT_EQ(::symlink(elsewhere.c_str(), (destination + "/out").c_str()), 0);
    // The "in" link's target is an absolute path to a folder inside the destination.
    ASSERT_EQ(::symlink((destination + "/sub").c_str(), (destination + "/in").c_str()), 0);

    const struct
    {
        const char* relPath;
        bool restored;
    } cases[] = {{"out/notes.txt", false}, {"in/kept.txt", true}};
    for (const auto& c : cases)
    {
        // Each case lists first.txt before the linked entry, so a refused disc must also leave
        // first.txt unwritten.
        WriteText(disc + "/Backup_00.dat", IndexOf({"first.txt", c.relPath}));
        XDiskImage image;
        ASSERT_EQ(image.ReadIndex(Backslashed(disc + "/Backup_00.dat")), 0);
        image.SetOrigBase(Backslashed(destination));
        XString error;
        image.Begin();
        const int32_t result = image.RunStep(0, error);
        // The trace covers only the expectations after it, which is every check in this loop.
        SCOPED_TRACE(c.relPath);
        EXPECT_EQ(ReadText(elsewhere + "/notes.txt"), "the user's notes") << "nothing outside is written";
        if (c.restored)
        {
            EXPECT_EQ(result, 0) << error.CStr();
            EXPECT_EQ(ReadText(destination + "/sub/kept.txt"), "kept");
            EXPECT_EQ(ReadText(destination + "/first.txt"), "first");
            continue;
        }
        EXPECT_EQ(result, static_cast<int32_t>(0x80000001));
        // The message quotes the entry and the index path, and ends with the destination followed
        // by a slash.
        EXPECT_EQ(std::string(error.CStr()),
                  "The entry \"out/notes.txt\" of the index " + disc +
                      "/Backup_00.dat leads out of the folder to restore to:\r\n\t\t" + destination + "/");
        EXPECT_FALSE(FS::FileExists((destination + "/first.txt").c_str())) << "the disc is refused whole";
    }
}

TEST_F(DiskImageTest, ARestoreReadsOnlyFromItsDisc)
{
    // The index's imageBase and links on the disc could make a restore copy any file the user can
    // read into the chosen folder: every source must lie on the disc (the index's folder), links
    // resolved.
    const std::string disc = folder.Child("disc");
    const std::string destination = folder.Child("destination");
    const std::string elsewhere = folder.Child("elsewhere");
    WriteText(disc + "/first.txt", "first");
    WriteText(disc + "/sub/inner.txt", "inner");
    WriteText(elsewhere + "/secret.txt", "the user's secret");
    ::mkdir(destination.c_str(), 0755);
    ASSERT_EQ(::symlink(elsewhere.c_str(), (disc + "/away").c_str()), 0);
    ASSERT_EQ(::symlink((elsewhere + "/secret.txt").c_str(), (disc + "/notes.txt").c_str()), 0);
    ASSERT_EQ(::symlink((disc + "/sub").c_str(), (disc + "/near").c_str()), 0);
    // Builds an index with the given imageBase whose first entry is always first.txt and whose
    // second is relPath.
    const auto index = [](const std::string& imageBase, const std::string& relPath)
    {
        return "<backup name=\"Backup\" indexInSet=\"0\" numDisks=\"1\"><group origBase=\"/x/\" "
               "imageBase=\"" +
               imageBase + "\"><file relPath=\"first.txt\"/><file relPath=\"" + relPath +
               "\"/></group></backup>";
    };
    // imageBase escapes are refused while reading the index; links on the disc are refused only
    // when the restore runs.
    const std::string outOfDisc = "leads out of its disc";
    const struct
    {
        const char* name;
        std::string imageBase;
        std::string relPath;
        std::string readProblem;  // "" when the index is read
        std::string restoreError; // "" when the restore copies both files
    } cases[] = {
        {"an imageBase above the disc", "/../", "elsewhere/secret.txt",
         "has an imageBase that leads out of its disc: \"/../\"", ""},
        {"an imageBase through the disc's folder and out", "/sub/../../elsewhere", "secret.txt",
         "has an imageBase that leads out of its disc: \"/sub/../../elsewhere\"", ""},
        {"an imageBase through a link off the disc", "/away", "secret.txt",
         "has an imageBase that leads out of its disc: \"/away\"", ""},
        {"a folder linked off the disc", "/", "away/secret.txt", "", "The entry \"away/secret.txt\""},
        {"a file linked off the disc", "/", "notes.txt", "", "The entry \"notes.txt\""},
        {"a link that stays on the disc", "/", "near/inner.txt", "", ""},
        {"an imageBase below the disc's root", "/sub/", "inner.txt", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        juce::File(juce::String(destination)).deleteRecursively();
        ::mkdir(destination.c_str(), 0755);
        // With imageBase "/sub/" entries resolve under disc/sub, so first.txt must exist there
        // too; being the last case, the extra file affects no other case.
        if (std::string(c.name) == "an imageBase below the disc's root")
            WriteText(disc + "/sub/first.txt", "first");
        WriteText(disc + "/Backup_00.dat", index(c.imageBase, c.relPath));
        XDiskImage image;
        XString problem;
        const int32_t read = image.ReadIndex(Backslashed(disc + "/Backup_00.dat"), &problem);
        // A refused read leaves the default name and skips the restore.
        if (!c.readProblem.empty())
        {
            EXPECT_EQ(read, static_cast<int32_t>(0x80000001));
            EXPECT_EQ(std::string(problem.CStr()),
                      "The index " + disc + "/Backup_00.dat " + c.readProblem + ".");
            EXPECT_STREQ(image.GetName().CStr(), XDiskImage::kUnknownName) << "unchanged";
            continue;
        }
        ASSERT_EQ(read, 0) << problem.CStr();
        image.SetOrigBase(Backslashed(destination));
        XString error;
        image.Begin();
        const int32_t restored = image.RunStep(0, error);
        if (c.restoreError.empty())
        {
            EXPECT_EQ(restored, 0) << error.CStr();
            EXPECT_EQ(ReadText(destination + "/first.txt"), "first");
            continue;
        }
        EXPECT_EQ(restored, static_cast<int32_t>(0x80000001));
        // The message names the disc's root with a trailing slash as the folder that was left.
        EXPECT_EQ(std::string(error.CStr()), c.restoreError + " of the index " + disc + "/Backup_00.dat " +
                                                 outOfDisc + ":\r\n\t\t" + disc + "/");
        // As with destination links, a source outside the disc refuses the whole disc before any
        // copy.
        EXPECT_FALSE(FS::FileExists((destination + "/first.txt").c_str())) << "the disc is refused whole";
        EXPECT_FALSE(FS::FileExists((destination + "/" + c.relPath).c_str()));
    }
    // After every case the outside file is still unread into the destination and unchanged.
    EXPECT_EQ(ReadText(elsewhere + "/secret.txt"), "the user's secret");
}

TEST_F(DiskImageTest, AFolderSwappedForALinkAfterTheCheckIsNeitherReadNorWritten)
{
    // Someone who can write to the disc or the chosen folder swaps a folder (or the file) for a link
    // that leads out, after the restore checked the entry and before it copies it.
    const std::string disc = folder.Child("disc");
    const std::string destination = folder.Child("destination");
    const std::string elsewhere = folder.Child("elsewhere");
    // The expected endings of the failure text for a swapped destination and for a swapped source.
    const std::string leadsOut = "leads out of the folder to restore to:\r\n\t\t" + destination + "/";
    const std::string leavesDisc = "leads out of its disc:\r\n\t\t" + disc + "/";
    const struct
    {
        const char* name;
        const char* relPath;
        std::string swapped; // becomes a link to linkTo
        std::string linkTo;
        std::string error; // the end of the failure text
    } cases[] = {
        {"a destination folder", "sub/race.txt", destination + "/sub", elsewhere, leadsOut},
        {"a destination folder not made yet", "new/race.txt", destination + "/new", elsewhere, leadsOut},
        {"a source folder", "sub/race.txt", disc + "/sub", elsewhere, leavesDisc},
        {"the source file", "sub/race.txt", disc + "/sub/race.txt", elsewhere + "/race.txt", leavesDisc},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Wipes all three folders, including any .old copies left inside them, so each case starts
        // afresh.
        for (const std::string& path : {disc, destination, elsewhere})
            juce::File(juce::String(path)).deleteRecursively();
        WriteText(disc + "/" + c.relPath, "from the disc");
        WriteText(elsewhere + "/race.txt", "the user's own");
        ::mkdir(destination.c_str(), 0755);
        ::mkdir((destination + "/sub").c_str(), 0755);
        WriteText(disc + "/Backup_00.dat", IndexOf({c.relPath}));
        // The hook renames the target aside and links its path to elsewhere; for the "not made
        // yet" case the rename finds nothing and only the link is made.
        RacedDiskImage image(
            [&c]
            {
                ::rename(c.swapped.c_str(), (c.swapped + ".old").c_str());
                ::symlink(c.linkTo.c_str(), c.swapped.c_str());
            });
        ASSERT_EQ(image.ReadIndex(Backslashed(disc + "/Backup_00.dat")), 0);
        image.SetOrigBase(Backslashed(destination));
        XString error;
        image.Begin();
        const int32_t result = image.RunStep(0, error);

        // Each swap is caught after the check, so the step fails with the message for the side
        // that moved.
        EXPECT_EQ(result, static_cast<int32_t>(0x80000001));
        EXPECT_EQ(std::string(error.CStr()), std::string("The entry \"") + c.relPath + "\" of the index " +
                                                 disc + "/Backup_00.dat " + c.error);
        // Nothing written outside (not even a temporary file) and nothing read from there.
        std::vector<std::string> outside;
        // A recursive listing of elsewhere must find only the user's file: no temporary file or
        // folder left there.
        for (const auto& entry : juce::RangedDirectoryIterator(juce::File(juce::String(elsewhere)), true, "*",
                                                               juce::File::findFilesAndDirectories))
            outside.push_back(entry.getFile().getFileName().toStdString());
        EXPECT_EQ(outside, std::vector<std::string>{"race.txt"});
        EXPECT_EQ(ReadText(elsewhere + "/race.txt"), "the user's own");
        // The destination folder that was put aside receives nothing either.
        EXPECT_FALSE(juce::File(juce::String(destination + "/sub.old/race.txt")).exists());
        // When the source side moved, nothing is written into the destination at all.
        if (c.error == leavesDisc)
        {
            EXPECT_FALSE(juce::File(juce::String(destination + "/sub/race.txt")).exists());
        }
    }
}

// HoldDestination makes missing folders from the root down and refuses a path that passes through
// a symlink.
TEST_F(DiskImageTest, AMissingFolderToRestoreToIsMadeOnlyBelowFoldersThatAreNoLinks)
{
    // The folder to restore to and folders above it may be missing: they are made from the root down
    // as the hold opens them, never through a link, so nothing appears where a link leads.
    const std::string disc = folder.Child("disc");
    const std::string elsewhere = folder.Child("elsewhere");
    WriteText(disc + "/a.txt", "from the disc");
    WriteText(disc + "/Backup_00.dat", IndexOf({"a.txt"}));
    ::mkdir(elsewhere.c_str(), 0755);
    ::mkdir(folder.Child("real").c_str(), 0755);
    ASSERT_EQ(::symlink(elsewhere.c_str(), folder.Child("linked").c_str()), 0);
    const struct
    {
        const char* name;
        std::string destination;
        std::string error; // "" when restored
    } cases[] = {
        {"two levels missing", folder.Child("real/new/deeper"), ""},
        {"missing below a link", folder.Child("linked/new"),
         "The folder to restore to is reached through a link:\r\n\t\t" + folder.Child("linked/new")},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        XDiskImage image;
        ASSERT_EQ(image.ReadIndex(Backslashed(disc + "/Backup_00.dat")), 0);
        image.SetOrigBase(Backslashed(c.destination));
        XString error;
        // Holding succeeds with an empty error or fails with the link message, matched by the
        // result code.
        const int32_t held = image.HoldDestination(error);
        EXPECT_EQ(std::string(error.CStr()), c.error);
        EXPECT_EQ(held, c.error.empty() ? 0 : static_cast<int32_t>(0x80000001));
        // Only a successful hold goes on to restore, and the file must reach the newly made
        // folder.
        if (held == 0)
        {
            image.Begin();
            EXPECT_EQ(image.RunStep(0, error), 0) << error.CStr();
            EXPECT_EQ(ReadText(c.destination + "/a.txt"), "from the disc");
        }
    }
    // The refused case made no folder through the link, so elsewhere stays empty.
    EXPECT_EQ(juce::File(juce::String(elsewhere)).getNumberOfChildFiles(juce::File::findFilesAndDirectories),
              0)
        << "nothing made where the link leads";
}

// After HoldDestination and HoldDisc, a folder swapped for a link is caught at copy time; a swap
// before the holds makes the hold itself fail.
TEST_F(DiskImageTest, BothFoldersAreHeldFromTheUsersChoiceOn)
{
    // The user's choice holds the folder to restore to and the disc; a folder swapped for a link to
    // another folder after that (before the restore, or at its first "Copying" text) is never where
    // files go or come from.
    const std::string disc = folder.Child("disc");
    const std::string destination = folder.Child("destination");
    const std::string elsewhere = folder.Child("elsewhere");
    const std::string index = disc + "/Backup_00.dat";
    const std::string leadsOut = "The entry \"first.txt\" of the index " + index +
                                 " leads out of the folder to restore to:\r\n\t\t" + destination + "/";
    const std::string leavesDisc =
        "The entry \"first.txt\" of the index " + index + " leads out of its disc:\r\n\t\t" + disc + "/";
    // The three moments at which a folder is swapped for a link to elsewhere.
    enum When
    {
        kBeforeTheChoice,
        kAfterTheChoice,
        kAtTheFirstText
    };
    const struct
    {
        const char* name;
        std::string swapped; // becomes a link to elsewhere
        When when;
        std::string error;
    } cases[] = {
        {"the destination after the choice", destination, kAfterTheChoice, leadsOut},
        {"the destination at the first text", destination, kAtTheFirstText, leadsOut},
        {"the disc after the choice", disc, kAfterTheChoice, leavesDisc},
        {"the disc at the first text", disc, kAtTheFirstText, leavesDisc},
        {"the destination before the choice", destination, kBeforeTheChoice,
         "The folder to restore to is reached through a link:\r\n\t\t" + destination},
        {"the disc before the choice", disc, kBeforeTheChoice,
         "The disc is reached through a link:\r\n\t\t" + disc},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const std::string& path : {disc, destination, elsewhere, disc + ".old", destination + ".old"})
            juce::File(juce::String(path)).deleteRecursively();
        WriteText(disc + "/first.txt", "from the disc");
        WriteText(index, IndexOf({"first.txt"}));
        WriteText(elsewhere + "/first.txt", "the user's own");
        ::mkdir(destination.c_str(), 0755);
        XDiskImage image;
        ASSERT_EQ(image.ReadIndex(Backslashed(index)), 0);
        image.SetOrigBase(Backslashed(destination));
        // Moves the folder aside to ".old" and puts a link to elsewhere at its path.
        const auto swap = [&]
        {
            ::rename(c.swapped.c_str(), (c.swapped + ".old").c_str());
            ::symlink(elsewhere.c_str(), c.swapped.c_str());
        };
        if (c.when == kBeforeTheChoice)
            swap();
        // At the first text, the step has held the folders itself before it showed anything.
        XString error;
        // At the first text no explicit hold is made, because the step holds both folders itself.
        // The && skips HoldDisc when HoldDestination fails; in the "disc before the choice" case
        // the destination hold succeeds and HoldDisc fails.
        const bool held =
            c.when == kAtTheFirstText || (image.HoldDestination(error) == 0 && image.HoldDisc(error) == 0);
        if (c.when == kAfterTheChoice)
            swap();
        bool swappedAtText = false;
        // Swaps once, on the first text only; later texts just set the flag again.
        image.GetTextSignal().Connect(
            [&](const char*)
            {
                if (c.when == kAtTheFirstText && !swappedAtText)
                    swap();
                swappedAtText = true;
            });
        image.Begin();
        // When a hold failed the step is not run, and error keeps the hold's message.
        const int32_t result = held ? image.RunStep(0, error) : static_cast<int32_t>(0x80000001);
        EXPECT_EQ(held, c.when != kBeforeTheChoice);
        EXPECT_EQ(result, static_cast<int32_t>(0x80000001));
        EXPECT_EQ(std::string(error.CStr()), c.error);
        // Nothing written or read elsewhere, nothing written into the folder put aside either.
        EXPECT_EQ(ReadText(elsewhere + "/first.txt"), "the user's own");
        // Exactly one entry in elsewhere: the user's own file, with nothing added.
        EXPECT_EQ(
            juce::File(juce::String(elsewhere)).getNumberOfChildFiles(juce::File::findFilesAndDirectories),
            1);
        // The destination put aside before the link is not written either.
        EXPECT_FALSE(juce::File(juce::String(destination + ".old/first.txt")).exists());
        // When the disc moved, nothing arrives in the destination.
        if (c.swapped == disc)
        {
            EXPECT_FALSE(juce::File(juce::String(destination + "/first.txt")).exists());
        }
    }
}

} // namespace XDiskImageTests
