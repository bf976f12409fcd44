/*
 * Exercises file entries, folder listings and the text helpers for dates, sizes, month names, file
 * names and parent folders against real temporary folders. Each listing is collected into a map of
 * name to folder flag by Listed, which also checks every entry's path, and the map is compared
 * whole with an expected one. DriveSeam swaps the platform's mount table for a fixed one with a
 * root, a USB stick and a labelled disc, and restores the real table when destroyed. Listings that
 * read drives must therefore run while a DriveSeam is alive.
 */
#include "core/XResult.h"
#include "files/FileTexts.h"
#include "files/XFileEntry.h"
#include "files/XFolderListing.h"
#include "platform/PlatformFileSystem.h"
#include "support/TestSupport.h"

#include <fstream>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <map>
#include <regex>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace FileEntryTests
{
using FS = PlatformFileSystem;

// The stream is binary, so the text is written byte for byte with no newline translation. The
// temporary ofstream closes at the end of the statement, so the file is complete before the next
// line reads it.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

/** The path as the file views write it. */
std::string Backslashed(std::string path)
{
    // Every forward slash becomes a backslash and existing backslashes stay, so "/tmp/x" becomes
    // "\tmp\x". This is the form the listings report their paths in.
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

/** Names and folder flags of a listing's entries; each entry's path is checked to be folder\name. */
std::map<std::string, bool> Listed(const XFolderListing& listing)
{
    // A std::map sorts by name, so the comparison ignores the order of the listing. A name listed
    // twice collapses into one key.
    std::map<std::string, bool> names;
    // One entry is reused for every index; GetEntry overwrites it on each turn.
    XFileEntry entry;
    for (int32_t i = 0; i < listing.GetCount(); ++i)
    {
        EXPECT_EQ(listing.GetEntry(i, entry), XFolderListing::kOk);
        // The expected path is the listing's path with one backslash added and then the name, for
        // example "\tmp\f" gives "\tmp\f\a.txt". A path that already ends in a backslash must not
        // get a second one.
        XString expectedPath = listing.GetPath();
        expectedPath.AddTrailingBackslash();
        expectedPath += entry.GetName();
        EXPECT_STREQ(entry.GetPath().CStr(), expectedPath.CStr());
        names[entry.GetName().CStr()] = entry.IsFolder();
    }
    return names;
}

/** A listing of the made-up machine of the volume seam: "/", a USB stick and a labelled disc. */
class DriveSeam final
{
public:
    // The two mount folders are made before the table is installed, so a listing of the root finds
    // real folders behind each mount.
    explicit DriveSeam(const TestSupport::TempFolder& folder)
        : usb(folder.Child("usb")), disc(folder.Child("disc"))
    {
        ::mkdir(usb.c_str(), 0755);
        ::mkdir(disc.c_str(), 0755);
        // The table uses the mounts-file layout: device, mount point, type, options and two
        // numbers per line. The order of the lines (root, stick, disc) is the order the root
        // listing is checked in.
        FS::ReplaceVolumes("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + usb + " vfat rw 0 0\n/dev/sr0 " + disc +
                               " iso9660 ro 0 0\n",
                           [](const FS::MountEntry& mount) -> FS::VolumeInfo
                           {
                               // The device alone decides the kind. Only the disc gets a label,
                               // which the root listing then shows as the disc's display name in
                               // place of its folder name.
                               if (mount.device == "/dev/sdb1")
                                   return {FS::kDriveExternalBus, ""};
                               if (mount.device == "/dev/sr0")
                                   return {FS::kDriveCdRom, "Concert 2010"};
                               return {FS::kDriveFixed, ""};
                           });
    }
    // Restoring here puts the real volumes back even when an ASSERT leaves the test early.
    ~DriveSeam() { FS::RestoreVolumes(); }

    // Forward-slashed full paths of the stick's and the disc's mount folders inside the temporary
    // folder.
    const std::string usb;
    const std::string disc;
};

TEST(FolderListingTest, ListsByExtensionWithOrWithoutFolders)
{
    TestSupport::TempFolder folder;
    // Covers a mixed-case extension, a double extension whose last part is not txt, no extension,
    // two dot-files, and a name holding a backslash.
    for (const char* name :
         {"a.txt", "B.TXT", "c.Txt.bak", "noext", ".hidden.txt", ".hidden", "evil\\name.txt"})
        WriteText(folder.Child(name), "x");
    ::mkdir(folder.Child("sub").c_str(), 0755);
    ::mkdir(folder.Child("folder.txt").c_str(), 0755);
    // Matching ignores case and looks only at the last extension. ".hidden.txt" matches, while
    // "c.Txt.bak" does not because its last extension is bak. The backslashed name is in no
    // expected map, so the listing must leave it out.
    const std::map<std::string, bool> txtFiles = {{"a.txt", false}, {"B.TXT", false}, {".hidden.txt", false}};
    const std::map<std::string, bool> allFiles = {{"a.txt", false},     {"B.TXT", false},
                                                  {"c.Txt.bak", false}, {"noext", false},
                                                  {".hidden", false},   {".hidden.txt", false}};
    // With folders included, both folders are listed whatever the pattern, even "folder.txt",
    // which is a folder and not a file.
    std::map<std::string, bool> txtAndFolders = txtFiles;
    txtAndFolders["sub"] = true;
    txtAndFolders["folder.txt"] = true;
    std::map<std::string, bool> everything = allFiles;
    everything["sub"] = true;
    everything["folder.txt"] = true;

    struct Case
    {
        bool includeFolders;
        const char* pattern;
        const std::map<std::string, bool>& expected;
    };
    // A leading dot, a bare extension and a mixed-case one select the same files. An empty
    // pattern, "*" and a null pattern all select every file. A pattern nothing matches gives an
    // empty listing.
    const Case cases[] = {
        {false, ".txt", txtFiles},    {false, "txt", txtFiles}, {false, "TxT", txtFiles},
        {false, "", allFiles},        {false, "*", allFiles},   {false, nullptr, allFiles},
        {true, "txt", txtAndFolders}, {true, "*", everything},  {false, "qm7", {}},
    };
    for (const Case& c : cases)
    {
        // A null pattern is printed as "null", because building a std::string from a null pointer
        // is undefined.
        SCOPED_TRACE(std::string(c.pattern ? c.pattern : "null") + (c.includeFolders ? " with folders" : ""));
        const XFolderListing listing(folder.Path().c_str(), c.includeFolders, c.pattern, false);
        EXPECT_TRUE(listing.IsValid());
        // The listing reports its path backslashed and without a trailing separator.
        EXPECT_STREQ(listing.GetPath().CStr(), Backslashed(folder.Path()).c_str());
        EXPECT_EQ(Listed(listing), c.expected);
    }

    XFolderListing listing;
    // A default-built listing has no path and is not valid until SetPath is called.
    EXPECT_FALSE(listing.IsValid());
    listing.SetPath((folder.Path() + "/").c_str(), false, "txt", false);
    EXPECT_EQ(Listed(listing), txtFiles) << "a trailing separator changes nothing";
    // Reload re-reads the same path with new options: folders are now included and every name
    // matches.
    listing.Reload(true, "*", false);
    EXPECT_EQ(Listed(listing), everything);
    // A listing built from a folder's entry uses defaults that give the same result as folders
    // plus "*".
    EXPECT_EQ(Listed(XFolderListing(XFileEntry(folder.Path().c_str()))), everything);
    // An entry that names a file, not a folder, lists nothing.
    EXPECT_EQ(XFolderListing(XFileEntry(folder.Child("a.txt").c_str())).GetCount(), 0);
    // A folder that does not exist gives an empty listing, not an error.
    EXPECT_EQ(XFolderListing(folder.Child("missing").c_str(), true, "*", false).GetCount(), 0);
    listing.Clear();
    EXPECT_EQ(listing.GetCount(), 0);
}

TEST(FolderListingTest, GetEntryOutOfRangeFailsAndLeavesTheOutEntryAlone)
{
    TestSupport::TempFolder folder;
    WriteText(folder.Child("only.txt"), "x");
    const XFolderListing listing(folder.Path().c_str(), true, "*", false);
    ASSERT_EQ(listing.GetCount(), 1);
    // The sentinel's path, folder flag and drive kind 6 differ from anything the listing would
    // write, so any write to the out entry would show.
    XFileEntry out("\\sentinel", true, 6);
    // -1 is below the range, 1 equals the count (one past the last entry), and 1000 is far beyond
    // it.
    for (int32_t index : {-1, 1, 1000})
    {
        // A failure returns XResult::kFailed, while success is compared with XFolderListing::kOk.
        EXPECT_EQ(listing.GetEntry(index, out), XResult::kFailed) << index;
        EXPECT_STREQ(out.GetPath().CStr(), "\\sentinel");
        EXPECT_EQ(out.GetStoredDriveKind(), 6);
    }
    EXPECT_EQ(listing.GetEntry(0, out), XFolderListing::kOk);
    EXPECT_STREQ(out.GetName().CStr(), "only.txt");
}

TEST(FolderListingTest, RootListsTheDrivesOfTheSeamAndGoUpEndsThere)
{
    TestSupport::TempFolder folder;
    DriveSeam seam(folder);
    // Both "Root" and an empty path name the list of drives.
    for (const char* rootName : {"Root", ""})
    {
        // With no folders and the pattern "txt", the three drives are still listed, so the drive
        // list ignores both options.
        const XFolderListing listing(rootName, false, "txt", true);
        ASSERT_EQ(listing.GetCount(), 3) << rootName;
        struct Expected
        {
            std::string path;
            int32_t kind;
            std::string name;
            std::string displayName;
        };
        // The root is named "/" with the path "\". Each mount's path ends in a backslash. The disc
        // shows its label, "Concert 2010", as its display name, while the other drives show their
        // folder names.
        const Expected expected[] = {
            {"\\", FS::kDriveFixed, "/", "/"},
            {Backslashed(seam.usb) + "\\", FS::kDriveExternalBus, "usb", "usb"},
            {Backslashed(seam.disc) + "\\", FS::kDriveCdRom, "disc", "Concert 2010"}};
        for (int32_t i = 0; i < 3; ++i)
        {
            XFileEntry entry;
            ASSERT_EQ(listing.GetEntry(i, entry), XFolderListing::kOk);
            EXPECT_STREQ(entry.GetPath().CStr(), expected[i].path.c_str());
            EXPECT_TRUE(entry.IsFolder());
            EXPECT_EQ(entry.GetStoredDriveKind(), expected[i].kind);
            EXPECT_STREQ(entry.GetName().CStr(), expected[i].name.c_str());
            EXPECT_STREQ(entry.GetDisplayName().CStr(), expected[i].displayName.c_str());
            EXPECT_TRUE(entry.IsTopLevel());
            // Drives have no date text, only a single space, even though this listing was asked to
            // read dates.
            EXPECT_STREQ(entry.GetModifiedText().CStr(), " ");
        }
    }

    struct UpCase
    {
        std::string from;
        std::string to;
    };
    // Backslashed works on the string alone, so the path can be made before the folder exists.
    const std::string inner = Backslashed(folder.Child("usb/inner"));
    ::mkdir(folder.Child("usb/inner").c_str(), 0755);
    // Going up from inside a mount leads to the mount. Going up from a mount's root, the root,
    // "Root", an empty path or a relative name all lead to "Root". A folder that is not a mount
    // leads to its real parent, and "\tmp" leads to "\".
    const UpCase ups[] = {
        {inner + "\\", Backslashed(seam.usb)},
        {Backslashed(seam.usb) + "\\", "Root"},
        {"\\", "Root"},
        {"/", "Root"},
        {"Root", "Root"},
        {"", "Root"},
        {"relative", "Root"},
        {Backslashed(folder.Path()),
         Backslashed(juce::File(folder.Path()).getParentDirectory().getFullPathName().toStdString())},
        {"\\tmp", "\\"},
    };
    for (const UpCase& up : ups)
    {
        XFolderListing listing(up.from.c_str(), false, "*", false);
        // GoUp reports true in every case, even when the listing is already at "Root".
        EXPECT_TRUE(listing.GoUp());
        EXPECT_STREQ(listing.GetPath().CStr(), up.to.c_str()) << up.from;
    }
    // This listing was built without folders, yet after GoUp it shows the folder "inner", so GoUp
    // re-reads its new path with folders included.
    XFolderListing fromInner(inner.c_str(), false, "*", false);
    fromInner.GoUp();
    EXPECT_EQ(Listed(fromInner), (std::map<std::string, bool>{{"inner", true}})) << "read with folders";
}

TEST(FileEntryTest, NamesExtensionsAndTopLevel)
{
    struct Case
    {
        const char* path;
        const char* name;
        const char* extension;
        bool topLevel;
    };
    // The name is the last path part, with a trailing backslash dropped, so "\music\" gives
    // "music". The extension is what follows the last dot of the name only, so "a.tar.gz" gives
    // "gz" and "live.2010/take" gives none. The root and an empty path are top level, and the
    // root's name is "/".
    const Case cases[] = {
        {"\\music\\song.WAV", "song.WAV", "WAV", false},
        {"/music/live.2010/take", "take", "", false}, // a dotted folder gives its files no extension
        {"\\home\\.config\\settings", "settings", "", false},
        {"\\music\\", "music", "", false},
        {"\\a.tar.gz", "a.tar.gz", "gz", false},
        {"\\", "/", "", true},
        {"/", "/", "", true},
        {"", "", "", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        const XFileEntry entry(c.path);
        EXPECT_STREQ(entry.GetName().CStr(), c.name);
        EXPECT_STREQ(entry.GetExtension().CStr(), c.extension);
        EXPECT_EQ(entry.IsTopLevel(), c.topLevel);
        // FindChar returns -1 when the character is absent, so no forward slash may remain in the
        // stored path.
        EXPECT_EQ(entry.GetPath().FindChar('/'), -1) << "slashes become backslashes";
    }
}

TEST(FileEntryTest, ExistenceSizesAndLazyDates)
{
    TestSupport::TempFolder folder;
    WriteText(folder.Child("ten.bin"), std::string(10, 'x'));
    ::mkdir(folder.Child("sub").c_str(), 0755);
    WriteText(folder.Child("sub/thousand.bin"), std::string(1000, 'y'));

    // Built from a path alone, the entry learns from the disk that it names a folder.
    const XFileEntry top(folder.Path().c_str());
    EXPECT_TRUE(top.IsFolder());
    EXPECT_TRUE(top.Exists());
    // GetSize(true) sums only the files directly in the folder: the 10 bytes of ten.bin count, and
    // the 1000 bytes inside sub add nothing. GetSize(false) of a folder is 0.
    EXPECT_EQ(top.GetSize(true), 10.0) << "sub-folders count nothing";
    EXPECT_EQ(top.GetSize(false), 0.0);
    const XFileEntry ten(folder.Child("ten.bin").c_str());
    EXPECT_FALSE(ten.IsFolder());
    EXPECT_EQ(ten.GetSize(false), 10.0);
    // A missing path gives 0 bytes rather than failing.
    EXPECT_EQ(XFileEntry(folder.Child("missing").c_str()).GetSize(true), 0.0);
    EXPECT_FALSE(XFileEntry(folder.Child("missing").c_str()).Exists());
    // A folder entry whose folder became a file no longer exists, and the other way round.
    const XFileEntry asFolder(folder.Child("ten.bin").c_str(), true, 0);
    EXPECT_FALSE(asFolder.Exists());
    EXPECT_FALSE(XFileEntry(folder.Child("sub").c_str(), false, 0).Exists());

    // A folder entry has no date text, only a single space.
    EXPECT_STREQ(top.GetCreatedText().CStr(), " ");
    EXPECT_STREQ(top.GetModifiedText().CStr(), " ");
    const juce::File file(folder.Child("ten.bin"));
    const XString modified = ten.GetModifiedText();
    // juce's toString takes date, time, seconds and the 24-hour clock as flags. The entry's text
    // must equal the date and time with seconds on a 12-hour clock.
    EXPECT_STREQ(modified.CStr(),
                 file.getLastModificationTime().toString(true, true, true, false).toRawUTF8());
    EXPECT_STREQ(ten.GetCreatedText().CStr(),
                 file.getCreationTime().toString(true, true, true, false).toRawUTF8());
    // The file's time is changed after the first read, to check that the entry keeps what it
    // already learnt.
    ASSERT_TRUE(file.setLastModificationTime(juce::Time(2001, 0, 1, 1, 1)));
    EXPECT_STREQ(ten.GetModifiedText().CStr(), modified.CStr()) << "looked up once and kept";
    // The copy is made after the dates were read, so it carries the values learnt by the original.
    const XFileEntry copy = ten;
    EXPECT_STREQ(copy.GetModifiedText().CStr(), modified.CStr()) << "copies keep what was learnt";
}

TEST(FileEntryTest, AListingReadWithDatesShowsThemOnATwelveHourClock)
{
    TestSupport::TempFolder folder;
    struct Case
    {
        const char* name;
        int hour;
        int minute;
        const char* expected;
    };
    // Noon and the hour after midnight read as any 12-hour clock shows them.
    const Case cases[] = {
        {"noon.txt", 12, 5, "Mar 05, 2010 12:05 PM"},     {"afternoon.txt", 13, 5, "Mar 05, 2010 01:05 PM"},
        {"midnight.txt", 0, 30, "Mar 05, 2010 12:30 AM"}, {"morning.txt", 11, 59, "Mar 05, 2010 11:59 AM"},
        {"evening.txt", 23, 0, "Mar 05, 2010 11:00 PM"},
    };
    std::map<std::string, std::string> expected;
    for (const Case& c : cases)
    {
        WriteText(folder.Child(c.name), "x");
        // juce::Time counts months from zero, so 2 is the third month, shown as "Mar" in the
        // expected texts.
        ASSERT_TRUE(juce::File(folder.Child(c.name))
                        .setLastModificationTime(juce::Time(2010, 2, 5, c.hour, c.minute)));
        expected[c.name] = c.expected;
    }
    ::mkdir(folder.Child("sub").c_str(), 0755);

    // The last argument true reads the dates while listing. Every entry, the folder "sub"
    // included, must then carry a created text in the listing's format.
    const XFolderListing listing(folder.Path().c_str(), true, "*", true);
    std::map<std::string, std::string> shown;
    // A three-letter month, a two-digit day, a four-digit year, an hour from 01 to 12, a minute
    // from 00 to 59 and AM or PM. The hours "00" and "13" cannot match.
    const std::regex dateText(R"([A-Z][a-z]{2} \d\d, \d{4} (0[1-9]|1[0-2]):[0-5]\d (AM|PM))");
    for (int32_t i = 0; i < listing.GetCount(); ++i)
    {
        XFileEntry entry;
        listing.GetEntry(i, entry);
        EXPECT_TRUE(std::regex_match(entry.GetCreatedText().CStr(), dateText))
            << entry.GetCreatedText().CStr();
        // Only files are compared, so the map holds exactly the five files written above.
        if (!entry.IsFolder())
            shown[entry.GetName().CStr()] = entry.GetModifiedText().CStr();
    }
    EXPECT_EQ(shown, expected);
}

TEST(FileTextsTest, DatesSizesMonthsNamesAndParentFolders)
{
    struct DateCase
    {
        int32_t month, hour, minute;
        const char* expected;
    };
    // FormatListingDate counts months from one (3 gives Mar, 1 gives Jan), and 13 comes out as
    // Dec. An hour of 15 shows as 03 PM and an hour of 0 as 12 AM.
    const DateCase dates[] = {
        {3, 15, 7, "Mar 05, 2010 03:07 PM"},  {3, 12, 5, "Mar 05, 2010 12:05 PM"},
        {3, 0, 30, "Mar 05, 2010 12:30 AM"},  {12, 13, 5, "Dec 05, 2010 01:05 PM"},
        {1, 11, 59, "Jan 05, 2010 11:59 AM"}, {13, 1, 2, "Dec 05, 2010 01:02 AM"},
    };
    for (const DateCase& c : dates)
        EXPECT_STREQ(FormatListingDate(2010, c.month, 5, c.hour, c.minute).CStr(), c.expected);

    struct SizeCase
    {
        double size;
        const char* expected;
    };
    // Each unit is 1024 of the one below, with two decimals. 500 bytes shows in KB as 500/1024 ≈
    // 0.49. Zero shows "0.00 " with an empty unit. 1048575 stays in KB as 1024.00 because it is
    // one byte short of 1 MB. GB is the largest unit, so 5 × 2^40 bytes shows as 5120.00 GB.
    const SizeCase sizes[] = {{1048576, "1.00 MB"},
                              {500, "0.49 KB"},
                              {0, "0.00 "},
                              {1024, "1.00 KB"},
                              {1048575, "1024.00 KB"},
                              {1073741824, "1.00 GB"},
                              {5.0 * (1ull << 40), "5120.00 GB"}};
    for (const SizeCase& c : sizes)
        EXPECT_STREQ(FormatFileSize(c.size).CStr(), c.expected) << c.size;

    struct MonthCase
    {
        int32_t index;
        const char* name;
        int32_t days;
    };
    // GetMonthName counts from zero and also reports the month's length: February has 28 days. The
    // indexes -1 and 12 both give Dec with 31 days.
    const MonthCase months[] = {{0, "Jan", 31},  {1, "Feb", 28},  {8, "Sep", 30},
                                {11, "Dec", 31}, {-1, "Dec", 31}, {12, "Dec", 31}};
    for (const MonthCase& c : months)
    {
        // days starts at 0, so a call that never wrote it would fail the check on days.
        int32_t days = 0;
        EXPECT_STREQ(GetMonthName(c.index, days), c.name) << c.index;
        EXPECT_EQ(days, c.days) << c.index;
    }

    struct NameCase
    {
        std::string name;
        int32_t expected;
    };
    // 255 characters is the longest valid name and 256 is too long. An empty name has its own
    // result, apart from a name with a bad character.
    const NameCase names[] = {{"", kFileNameEmpty},
                              {std::string(255, 'n'), kFileNameValid},
                              {std::string(256, 'n'), kFileNameTooLong},
                              {"Live 2010.qm7", kFileNameValid},
                              {"a:b", kFileNameBadCharacter}};
    for (const NameCase& c : names)
        EXPECT_EQ(ValidateFileName(c.name.c_str()), c.expected) << c.name.size();
    // Each of the nine characters is rejected when it ends a name.
    for (char bad : std::string("\\/:*?\"<>|"))
        EXPECT_EQ(ValidateFileName((std::string("name") + bad).c_str()), kFileNameBadCharacter) << bad;
    // A null name is treated like an empty one.
    EXPECT_EQ(ValidateFileName(nullptr), kFileNameEmpty);

    // A trailing backslash is ignored and forward slashes are converted. The parent of a top-level
    // folder is "\", "\" is its own parent, and a bare name with no separator has an empty parent.
    const std::pair<const char*, const char*> parents[] = {{"\\a\\b\\", "\\a"}, {"\\a\\b", "\\a"},
                                                           {"/a/b.txt", "\\a"}, {"\\a", "\\"},
                                                           {"\\", "\\"},        {"name", ""}};
    for (const auto& c : parents)
        EXPECT_STREQ(GetFolderAbove(XString(c.first)).CStr(), c.second) << c.first;
}

} // namespace FileEntryTests
