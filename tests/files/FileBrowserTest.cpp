/*
 * Tests the file browser view and the volume manager that feeds its drive list. Each fixture test
 * builds an XFileBrowser as the only child of a window over a fresh temporary folder, drives it
 * through its public calls or through real mouse events, and reads back the rows it lists. Paths
 * go to the browser in backslash form ending in a backslash, and the empty path selects the drive
 * list, which is shown as "Root". The volume tests replace the mount table, the clock's time scale
 * and the ejector so that drive arrival and ejection can be checked on any machine, and they
 * restore each of these before they end.
 */
#include "FileTestPaths.h"
#include "FileViewSkin.h"
#include "core/XMessage.h"
#include "core/XResult.h"
#include "files/FileOperations.h"
#include "files/FileViewTypes.h"
#include "files/XFileBrowser.h"
#include "files/XFileBrowserListView.h"
#include "files/XFileEntry.h"
#include "files/XFileRow.h"
#include "files/XFolderListing.h"
#include "files/XListHeader.h"
#include "files/XVolumeManager.h"
#include "gui/ManualTickClock.h"
#include "gui/ViewFactory.h"
#include "gui/XStyle.h"
#include "gui/XText.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformFileSystem.h"
#include "platform/PlatformVolumeEjector.h"
#include "support/ScopedEnvironment.h"
#include "support/TestSupport.h"
#include "support/gui/GuiTestSupport.h"
#include "support/gui/SkinTestSupport.h"
#include "support/gui/ViewTestSupport.h"
#include "widgets/WidgetViewTypes.h"
#include "widgets/XTextEditView.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <string>
#include <thread>
#include <vector>

namespace FileBrowserTests
{
using FileTestPaths::Backslashed;
// Upper bound in milliseconds for each wait, whether on the window reaching the screen or on a
// posted refresh, so that a broken build fails instead of hanging.
constexpr int kWaitMs = 5000;

/** A browser in a window on the screen, over a temporary folder tree. */
class FileBrowserTest : public ::testing::Test
{
protected:
    // The application comes first so that views and styles have a message loop. Without the skin
    // the test is skipped before any view is laid out. The fixed 620 by 460 frame keeps header
    // cells and row rectangles at the same places in every run, which the click tests rely on.
    void SetUp() override
    {
        ViewTest::Application();
        if (!UseFileViewSkin(style))
            GTEST_SKIP() << "build the target krx_skin";
        window.SetFrameXYWH(0, 0, 620, 460);
        window.setTopLeftPosition(100, 100);
        // folder is the temporary path in the browser's own form: separators turned into
        // backslashes by Backslashed, then a trailing backslash, which is how the browser reports
        // a folder it holds.
        folder = Backslashed(temp.Path());
        folder.AddTrailingBackslash();
    }

    // The window leaves the desktop and the current style is cleared, so no later test sees this
    // test's peer or skin.
    void TearDown() override
    {
        window.removeFromDesktop();
        XStyle::SetCurrentStyle(nullptr);
    }

    // Each file holds one character, so it is a real, non-empty file that the filters and the date
    // sort can see.
    void MakeFile(const std::string& name) { juce::File(temp.Child(name)).replaceWithText("x"); }
    void MakeFolder(const std::string& name) { juce::File(temp.Child(name)).createDirectory(); }

    // The browser is made with new and added to the window as a child, filling the whole window;
    // the fixture keeps only the pointer and never deletes it. Each test calls this once.
    XFileBrowser& AddBrowser()
    {
        browser = new XFileBrowser("TestBrowser");
        browser->SetFrame(XRect(0, 0, 620, 460));
        window.AddChild(browser);
        return *browser;
    }

    // Puts the window on the screen and waits up to kWaitMs; tests assert on the result before
    // reading anything that depends on layout.
    bool Show() { return ShowFileViewWindow(window, kWaitMs); }

    // Names come in the order the browser holds its rows, so comparing the result with a list
    // checks both the filtering and the sorting.
    std::vector<std::string> ShownNames() const
    {
        std::vector<std::string> names;
        for (XFileRow* row : browser->GetFileRows())
            names.emplace_back(row->GetName().CStr());
        return names;
    }

    // Exact, case-sensitive match on the shown name. Returns nullptr when no row has that name;
    // callers either assert against this or pass it on.
    XFileRow* RowNamed(const std::string& name) const
    {
        for (XFileRow* row : browser->GetFileRows())
            if (name == row->GetName().CStr())
                return row;
        return nullptr;
    }

    // Filled by UseFileViewSkin in SetUp and made the current style; TearDown clears the current
    // style again.
    XStyle style;
    XView window;
    // Removed together with the fixture, taking every file and folder that a test made.
    TestSupport::TempFolder temp;
    XString folder;                  // the temporary folder, '\' path ending in '\'
    XFileBrowser* browser = nullptr; // a child of the window
};

using Names = std::vector<std::string>;

TEST_F(FileBrowserTest, SetFolderNormalisesThePathAndIgnoresTheCurrentFolder)
{
    XFileBrowser& files = AddBrowser();
    // A path with forward slashes is taken. The next check shows that it is stored with
    // backslashes and a trailing backslash. true means that the folder changed.
    EXPECT_TRUE(files.SetFolder(XString(temp.Path().c_str()), true)) << "'/' read as '\\'";
    EXPECT_STREQ(files.GetFolder().CStr(), folder.CStr()) << "a held folder ends in '\\'";
    XText& pathRow = *files.GetPathText();
    EXPECT_EQ(std::string(pathRow.GetDisplayText().CStr()), temp.Path() + "/") << "the path row";
    // The same folder again returns false because nothing changes.
    EXPECT_FALSE(files.SetFolder(folder, true));
    XString bare = folder;
    // The trailing backslash is dropped; this still names the held folder, so SetFolder again
    // returns false.
    bare = bare.Left(bare.Length() - 1);
    EXPECT_FALSE(files.SetFolder(bare, true)) << "only a trailing backslash added";
    // The empty path selects the drive list. The browser names it "Root" both as its folder and in
    // the path row.
    EXPECT_TRUE(files.SetFolder(XString(""), true));
    EXPECT_STREQ(files.GetFolder().CStr(), "Root");
    EXPECT_STREQ(pathRow.GetDisplayText().CStr(), "Root");

    // On a case-sensitive file system these are two folders. Moving from one to the other must
    // count as a change, not as the current folder.
    MakeFolder("sub");
    MakeFolder("Sub");
    XString lower = folder;
    lower += "sub\\";
    XString upper = folder;
    upper += "Sub\\";
    EXPECT_TRUE(files.SetFolder(lower, true));
    EXPECT_TRUE(files.SetFolder(upper, true)) << "two folders that differ only in case";
    EXPECT_STREQ(files.GetFolder().CStr(), upper.CStr());

    // A folder that does not exist is still taken as the folder. The path row then shows [Missing]
    // and no rows are listed.
    XString gone = folder;
    gone += "gone\\";
    files.SetFolder(gone, true);
    EXPECT_STREQ(pathRow.GetDisplayText().CStr(), "[Missing]");
    EXPECT_TRUE(files.GetFileRows().empty());
}

TEST_F(FileBrowserTest, FiltersHideOtherFilesAndTheFileRuleHidesSystemFiles)
{
    // The names probe the filter: the extension in another case, no extension, a shorter
    // extension, a longer one (c.qm7x), a dot file, and two names that the file rule is expected
    // to hide.
    for (const char* name : {"a.qm7", "B.QM7", "noext", "a.qm", ".hidden", "x.sys", "autoexec.bat", "c.qm7x"})
        MakeFile(name);
    MakeFolder("sub");
    XFileBrowser& files = AddBrowser();
    // AddFilter's last argument makes this filter current. Entry 0 of the filter menu is the
    // all-files one, as the SetValue(0) below shows.
    files.AddFilter(XString("QM7 Files (*.qm7)"), XString("*.qm7"), true);
    files.SetFolder(folder, true);
    ASSERT_TRUE(Show());

    // Only whole extensions match, in any case, so a.qm and c.qm7x are left out. The order is by
    // name without regard to case.
    EXPECT_EQ(ShownNames(), (Names{"a.qm7", "B.QM7", "sub"})) << "whole patterns, any case; folders always";
    // The pattern is reported without its "*." prefix.
    EXPECT_STREQ(files.GetFilterPattern().CStr(), "qm7");

    // Choosing entry 0 switches to "*" and relists at once; no Refresh call is needed before the
    // rows are read.
    files.GetFilterParam().SetValue(0, true);
    // Even under "*", .hidden, x.sys and autoexec.bat stay hidden: the file rule drops them
    // whatever the filter is.
    EXPECT_EQ(ShownNames(), (Names{"a.qm", "a.qm7", "B.QM7", "c.qm7x", "noext", "sub"}));
    EXPECT_STREQ(files.GetFilterPattern().CStr(), "*");
}

TEST_F(FileBrowserTest, AClickOnTheDateHeaderSortsTheFilesByTheirTimes)
{
    // As texts, "11 Jan 2027" comes before "2 Dec 2026" and 10:00am before 9:00am: the order of
    // the names here.
    const struct
    {
        const char* name;
        int year, month, day, hour;
    } files[] = {{"alpha", 2027, 0, 11, 10}, {"bravo", 2026, 11, 2, 10}, {"charlie", 2026, 11, 2, 9}};
    for (const auto& file : files)
    {
        MakeFile(file.name);
        // The time is set after the file has been written, because writing it would give it the
        // current time. The test stops if the file system refuses.
        ASSERT_TRUE(juce::File(temp.Child(file.name))
                        .setLastModificationTime(juce::Time(file.year, file.month, file.day, file.hour, 0)));
    }
    XFileBrowser& browser = AddBrowser();
    browser.SetFolder(folder, true);
    ASSERT_TRUE(Show());
    // The default sort is by name.
    EXPECT_EQ(ShownNames(), (Names{"alpha", "bravo", "charlie"})) << "by name";

    // The middle of the header's third cell, the date's, clicked twice.
    GuiTestSupport::PeerMouse mouse(window);
    // The click point comes from the header's own cell rectangle for column 2 and from the height
    // the header uses, so it stays inside the date cell if the column widths change.
    XListHeader& header = *browser.GetList()->GetHeader();
    const XRect cell = header.GetColumnCell(2);
    const juce::Point<int> dateCell{(cell.left + cell.right) / 2, header.GetHeightInUse() / 2};
    // The first click sorts by real time, earliest first: charlie (2 Dec, 9:00), bravo (2 Dec,
    // 10:00), alpha (11 Jan 2027). The second click reverses that order, which here equals the
    // name order.
    const Names expected[] = {{"charlie", "bravo", "alpha"}, {"alpha", "bravo", "charlie"}};
    for (const Names& names : expected)
    {
        mouse.Wait(1000); // no double click
        // A press with the left button and then a release with no buttons make one click.
        mouse.Send(header, dateCell, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier));
        mouse.Send(header, dateCell, {});
        ViewTest::Pump();
        EXPECT_EQ(ShownNames(), names);
        // Only on the first pass, found by comparing the element's address with the start of the
        // array.
        if (&names == expected)
            GuiTestSupport::TakeScreenshot(window, "file_browser_by_date");
    }
}

TEST_F(FileBrowserTest, TheSelectedPathIsTheTypedNameWithTheFiltersExtension)
{
    MakeFile("old.qm7");
    XFileBrowser& files = AddBrowser();
    files.AddFilter(XString("QM7 Files (*.qm7)"), XString("*.qm7"), true);
    files.SetFolder(folder, true);
    ASSERT_TRUE(Show());

    struct Case
    {
        int filter;
        const char* typed;
        const char* expected; // after the folder
    };
    // Under filter 1 (*.qm7) a bare name gets .qm7 and a name with another extension keeps it. A
    // folder part typed before the name is dropped, leaving notes.qm7 in the browser's folder. A
    // trailing dot is completed, not doubled. Under filter 0 the name stays exactly as typed.
    const Case cases[] = {
        {1, "notes", "notes.qm7"},  {1, "notes.txt", "notes.txt"}, {1, "sub/notes", "notes.qm7"},
        {1, "notes.", "notes.qm7"}, {0, "notes", "notes"},         {0, "notes.qm7", "notes.qm7"},
    };
    for (const Case& c : cases)
    {
        // The filter is set before the text, so each case's path is built under that case's
        // filter.
        files.GetFilterParam().SetValue(c.filter, true);
        files.GetNameField()->SetText(XString(c.typed));
        XString expected = folder;
        expected += c.expected;
        EXPECT_STREQ(files.GetSelectedPath().CStr(), expected.CStr())
            << c.typed << " under filter " << c.filter;
    }

    // With an empty field and no row chosen, the selected path is empty rather than the folder.
    files.GetNameField()->SetText(XString());
    EXPECT_STREQ(files.GetSelectedPath().CStr(), "");
    // Selecting a file row puts its name into the field, and the path is built from it.
    files.GetList()->SelectRow(files.GetList()->IndexOfRow(RowNamed("old.qm7")), true);
    XString expected = folder;
    expected += "old.qm7";
    EXPECT_STREQ(files.GetSelectedPath().CStr(), expected.CStr())
        << "the selected row, its name in the field";
    EXPECT_STREQ(files.GetNameField()->GetText().CStr(), "old.qm7");

    // Selecting a folder clears the typed name unless the browser keeps it.
    MakeFolder("sub");
    files.Refresh();
    // The flag is set before typing, so each pass starts from a freshly typed name. A folder row
    // clears the field only when keep is false.
    for (const bool keep : {true, false})
    {
        files.SetKeepNameOnFolder(keep);
        files.GetNameField()->SetText(XString("typed"));
        files.GetList()->SelectRow(files.GetList()->IndexOfRow(RowNamed("sub")), true);
        EXPECT_STREQ(files.GetNameField()->GetText().CStr(), keep ? "typed" : "") << keep;
    }
    // The Name row goes away only at the next layout. After that GetNameField returns nullptr,
    // which every caller must check.
    files.SetShowName(false);
    files.LayoutChildren();
    EXPECT_EQ(files.GetNameField(), nullptr) << "no Name row";
}

TEST_F(FileBrowserTest, DrivesFolderMenuAndUpMoveThroughFolders)
{
    MakeFolder("sub");
    XFileBrowser& files = AddBrowser();
    // The test starts at the drive list, where each row stands for a drive.
    files.SetFolder(XString(), true);
    ASSERT_TRUE(Show());

    XFileRow* drive = nullptr;
    // The root drive is the row whose path is a single backslash; if several rows match, the last
    // one wins.
    for (XFileRow* row : files.GetFileRows())
        if (row->GetPath() == "\\")
            drive = row;
    ASSERT_NE(drive, nullptr) << "the root drive is listed";
    // Activating a drive row opens that drive as the folder.
    files.RowActivated(drive, 1);
    EXPECT_STREQ(files.GetFolder().CStr(), "\\");
    files.GoUp();
    EXPECT_STREQ(files.GetFolder().CStr(), "Root") << "Up from a drive root";

    XString sub = folder;
    sub += "sub\\";
    files.SetFolder(sub, true);
    XStringArray parts;
    parts.SplitPath(sub, false);
    // The folder menu lists Root at 0, the drive "/" at 1, then one entry per path part, so the
    // current folder sits at the part count plus one. For example, three parts put sub at 4 and
    // leave 5 as the first index past the end.
    const int32_t last = parts.GetCount() + 1;
    EXPECT_EQ(files.GetFolderMenuParam().GetValue(), last);
    EXPECT_STREQ(files.FolderMenuItem(0).CStr(), "Root");
    EXPECT_STREQ(files.FolderMenuItem(1).CStr(), "/");
    EXPECT_STREQ(files.FolderMenuItem(last).CStr(), "sub");
    // An index past the last entry gives "Error" and does not fail.
    EXPECT_STREQ(files.FolderMenuItem(last + 1).CStr(), "Error");

    files.GetFolderMenuParam().ChangeValue(last - 1, true); // the user picks the folder above
    EXPECT_STREQ(files.GetFolder().CStr(), folder.CStr()) << "paths start at '\\'";
    files.RowActivated(RowNamed("sub"), 1);
    EXPECT_STREQ(files.GetFolder().CStr(), sub.CStr()) << "a folder row opens";
    files.GoUp();
    EXPECT_STREQ(files.GetFolder().CStr(), folder.CStr());
    files.GetFolderMenuParam().ChangeValue(0, true);
    EXPECT_STREQ(files.GetFolder().CStr(), "Root");
}

TEST_F(FileBrowserTest, AChangeFromAnotherThreadShowsWithinASecondWithTheSelectionKept)
{
    // Declared before the browser, so the browser's refresh timer runs on this clock from the
    // start.
    ViewTest::ManualTickClock clock; // the 'refr' timer's time moves only when the test says
    MakeFile("keep.txt");
    MakeFile("drop.txt");
    XFileBrowser& files = AddBrowser();
    files.SetFolder(folder, true);
    ASSERT_TRUE(Show());
    // keep.txt is selected before the change, so the test can check that the selection survives
    // the relist.
    files.GetList()->SelectRow(files.GetList()->IndexOfRow(RowNamed("keep.txt")), true);

    const std::string made = temp.Child("made");
    const std::string dropped = temp.Child("drop.txt");
    // The changes are made off the GUI thread, the way another program's changes arrive. join
    // makes sure both are on disk before the loop is pumped.
    std::thread worker(
        [&]
        {
            CreateFolderPath(made.c_str());
            DeleteFileAtPath(dropped.c_str());
        });
    worker.join();
    ViewTest::Pump();
    EXPECT_TRUE(files.IsRefreshPending()) << "the listener only marks the refresh";
    EXPECT_EQ(ShownNames(), (Names{"drop.txt", "keep.txt"})) << "the timer refreshes, on the GUI thread";
    // Advancing by exactly one refresh period fires the timer once. The relist drops drop.txt,
    // adds made and keeps the name order.
    clock.Advance(XFileBrowser::kRefreshPeriodMs);
    EXPECT_EQ(ShownNames(), (Names{"keep.txt", "made"})) << "at the timer's next tick, a second at most";
    XFileRow* kept = RowNamed("keep.txt");
    ASSERT_NE(kept, nullptr);
    // The kept row is a row of the new listing, looked up again, and it is still selected.
    EXPECT_TRUE(files.GetList()->IsRowSelected(files.GetList()->IndexOfRow(kept)));
    EXPECT_FALSE(files.IsRefreshPending());
}

TEST_F(FileBrowserTest, TheVolumeManagerRebuildsABrowserShowingTheDrives)
{
    XFileBrowser& files = AddBrowser();
    files.SetFolder(XString(), true);
    ASSERT_TRUE(Show());
    int refreshed = 0;
    // Counts rebuilds, so the test can tell a posted refresh from a synchronous one.
    files.GetRefreshedSignal().Connect([&] { ++refreshed; });

    XVolumeManager& volumes = XVolumeManager::GetInstance();
    ASSERT_FALSE(volumes.GetDrives().empty());
    // The first drive is the system root, whose path is a single backslash.
    EXPECT_STREQ(volumes.GetDrives().front()->GetPath().CStr(), "\\");
    volumes.Update();
    EXPECT_EQ(refreshed, 0) << "posted, not sent";
    // PumpUntil runs the message loop until the one posted refresh has arrived, or until kWaitMs
    // has passed.
    EXPECT_TRUE(ViewTest::PumpUntil([&] { return refreshed == 1; }, kWaitMs));

    // A stick arrives: the list of drives is read again and the browser shows it.
    const std::string stick = temp.Child("stick");
    juce::File(stick).createDirectory();
    // The mount table is replaced with two lines in /proc/mounts form: the root on ext4 and the
    // stick folder on vfat. The callback reports /dev/sdb1 as on an external bus and every other
    // device as fixed, and the test then expects exactly these two drives, the stick last.
    PlatformFileSystem::ReplaceVolumes(
        "/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + stick + " vfat rw 0 0\n",
        [](const PlatformFileSystem::MountEntry& mount) -> PlatformFileSystem::VolumeInfo
        {
            return {mount.device == "/dev/sdb1" ? PlatformFileSystem::kDriveExternalBus
                                                : PlatformFileSystem::kDriveFixed,
                    ""};
        });
    // Declared right after the replacement, so its destructor puts back the real volumes and
    // refreshes the manager however the test leaves, including on a failed ASSERT.
    struct SeamEnd
    {
        ~SeamEnd()
        {
            PlatformFileSystem::RestoreVolumes();
            XVolumeManager::GetInstance().Refresh();
        }
    } seamEnd;
    XString stickRoot = Backslashed(stick);
    stickRoot.AddTrailingBackslash();
    // Both sides get a trailing backslash before the comparison, so a drive path given as
    // "\\a\\stick" still matches "\\a\\stick\\".
    const auto isStick = [&](const XString& path)
    {
        XString root = path;
        root.AddTrailingBackslash();
        return root == stickRoot;
    };
    const auto browserShowsStick = [&]
    {
        for (XFileRow* row : files.GetFileRows())
            if (isStick(row->GetPath()))
                return true;
        return false;
    };
    EXPECT_FALSE(browserShowsStick());
    // refreshed is reset before each update, so every count belongs to that update alone.
    refreshed = 0;
    // UpdateVolumes reads the mount table again. Because the browser shows the drives, it gets
    // exactly one posted refresh.
    volumes.UpdateVolumes();
    ASSERT_EQ(volumes.GetDrives().size(), 2u);
    EXPECT_TRUE(isStick(volumes.GetDrives().back()->GetPath()));
    EXPECT_TRUE(ViewTest::PumpUntil([&] { return refreshed == 1; }, kWaitMs));
    EXPECT_TRUE(browserShowsStick());

    // From here the browser shows an ordinary folder, which a change of volumes leaves alone.
    files.SetFolder(folder, true);
    refreshed = 0;
    volumes.UpdateVolumes();
    ViewTest::Pump();
    EXPECT_EQ(refreshed, 0) << "a folder other than the drives stays";
}

/** An ejector that fails where it is told to and counts the unmount attempts. */
class FakeEjector final : public PlatformVolumeEjector
{
public:
    // Always reports /dev/fake1 as the device. findFails turns the lookup into kFailed, which the
    // "nothing mounted" case expects the manager to report as no device being mounted.
    int32_t FindDevice(const std::string& mountPoint, std::string& device) override
    {
        device = "/dev/fake1";
        return findFails ? kFailed : kOk;
    }
    // Counts every call first. The flags are checked in order: noTool, then refused, then busy. A
    // busy volume answers kBusy for the first busyAttempts calls and kOk after that; for example,
    // 3 gives kBusy three times and then kOk, so there are four attempts. The message is set even
    // when the call succeeds.
    int32_t Unmount(const std::string&, std::string& message) override
    {
        ++unmountAttempts;
        if (noTool)
        {
            message = "no tool";
            return kNoTool;
        }
        if (refused)
        {
            message = "Not authorized to perform operation";
            return kFailed;
        }
        message = "target is busy";
        return unmountAttempts > busyAttempts ? kOk : kBusy;
    }
    // Sets its message in either case; only powerOffFails decides the result.
    int32_t PowerOff(const std::string&, std::string& message) override
    {
        message = "power-off refused";
        return powerOffFails ? kFailed : kOk;
    }

    bool findFails = false;
    // The number of unmount calls that answer busy before one succeeds; 0 means the first call
    // succeeds.
    int busyAttempts = 0;
    bool powerOffFails = false;
    bool noTool = false;
    bool refused = false;
    // Read after each ejection to check how many unmounts the manager tried.
    int unmountAttempts = 0;
};

TEST(VolumeManager, EjectionRetriesOnlyABusyVolumeAndTellsWhyItFailed)
{
    const double scale = PlatformClock::GetTimeScale();
    // The clock's time scale is set to 1000 for the ejection cases, and the saved scale is put
    // back after them, so no other test runs with it.
    PlatformClock::SetTimeScale(1000);
    struct Case
    {
        const char* name;
        bool findFails;
        int busyAttempts;
        bool powerOffFails;
        bool noTool;
        bool refused;
        int32_t result;
        size_t reports;
        int unmountAttempts;
        const char* reason;
    };
    // A success, or a failure at power-off, reports progress ten times, from 0.1 to 1.0. A failed
    // device lookup reports once and never unmounts. A volume that stays busy is given up after
    // 100 unmounts with two reports. A missing tool or a refusal stops after one unmount, also
    // with two reports.
    const Case cases[] = {
        {"ejected", false, 0, false, false, false, XResult::kOk, 10, 1, ""},
        {"busy for a while", false, 3, false, false, false, XResult::kOk, 10, 4, ""},
        {"nothing mounted", true, 0, false, false, false, XResult::kFailed, 1, 0,
         "No device is mounted there."},
        {"stays in use", false, 1000, false, false, false, XResult::kFailed, 2, 100, ""},
        {"power-off refused", false, 0, true, false, false, XResult::kFailed, 10, 1, "power-off refused"},
        {"no tool: not retried", false, 0, false, true, false, XResult::kFailed, 2, 1, "no tool"},
        {"refused: not retried", false, 0, false, false, true, XResult::kFailed, 2, 1,
         "Not authorized to perform operation"},
    };
    XVolumeManager& volumes = XVolumeManager::GetInstance();
    for (const Case& c : cases)
    {
        // Each pass hands the manager a fresh ejector, so unmountAttempts counts only that
        // ejection.
        FakeEjector ejector;
        ejector.findFails = c.findFails;
        ejector.busyAttempts = c.busyAttempts;
        ejector.powerOffFails = c.powerOffFails;
        ejector.noTool = c.noTool;
        ejector.refused = c.refused;
        volumes.SetEjector(&ejector);
        std::vector<float> reports;
        XString reason;
        // The progress callback is a plain function without captures; the vector reaches it
        // through the user pointer &reports.
        const int32_t result = volumes.EjectVolume(
            XFileEntry("\\media\\stick\\", true, 0),
            [](float fraction, void* user) { static_cast<std::vector<float>*>(user)->push_back(fraction); },
            &reports, &reason);
        EXPECT_EQ(result, c.result) << c.name;
        ASSERT_EQ(reports.size(), c.reports) << c.name;
        // Report i must be 0.1 × (i + 1), so the reports rise in even tenths from the first.
        for (size_t index = 0; index < reports.size(); ++index)
            EXPECT_FLOAT_EQ(reports[index], 0.1f * static_cast<float>(index + 1)) << c.name;
        EXPECT_EQ(ejector.unmountAttempts, c.unmountAttempts) << c.name;
        // The reason is checked only on failure; for "stays in use" it must be empty.
        if (c.result != XResult::kOk)
        {
            EXPECT_STREQ(reason.CStr(), c.reason) << c.name;
        }
    }
    volumes.SetEjector(nullptr);
    PlatformClock::SetTimeScale(scale);

    // RunTool returns -1 when the program cannot be started at all.
    EXPECT_EQ(PlatformVolumeEjector::RunTool("krx-no-such-tool", "unmount", "-b", "/dev/none"), -1);
    std::string device;
    // A mount point with nothing mounted on it makes the system ejector's lookup fail.
    EXPECT_EQ(PlatformVolumeEjector::System().FindDevice("\\no\\such\\mount\\", device),
              PlatformVolumeEjector::kFailed);
}

TEST(VolumeManager, TheSystemEjectorRunsUdisksctlAndTellsABusyVolumeFromARefusal)
{
    // A stand-in for the tool, first on the search path: it logs its arguments, says a volume is
    // busy as UDisks does for /dev/busy, and refuses /dev/locked.
    TestSupport::TempFolder bin;
    // Each run of the script appends its arguments as one line to this log. The log is compared
    // whole at the end, which checks the exact command lines and their order.
    const std::string log = bin.Child("calls");
    const juce::File tool(bin.Child("udisksctl"));
    // The script chooses its answer from its third argument, the device after "unmount -b" or
    // "power-off -b"; for any other device it prints nothing and exits 0. It is written without a
    // byte order mark and with plain newlines, so the shell reads the #! line.
    tool.replaceWithText(
        "#!/bin/sh\necho \"$@\" >> '" + log +
            "'\n"
            "case \"$3\" in\n"
            "/dev/busy) echo \"Error unmounting $3: GDBus.Error:org.freedesktop.UDisks2.Error."
            "DeviceBusy: Error unmounting $3: target is busy\" >&2; exit 1;;\n"
            "/dev/locked) echo \"Error: Not authorized to perform operation\" >&2; exit 1;;\n"
            "esac\n",
        false, false, "\n");
    // The script must be executable to be run from PATH.
    ASSERT_TRUE(tool.setExecutePermission(true));
    const char* const systemPath = std::getenv("PATH");
    PlatformVolumeEjector& ejector = PlatformVolumeEjector::System();
    {
        // The temporary bin folder goes first in PATH, so this udisksctl is found before any
        // installed one. The ScopedEnvironment puts PATH back when the block ends, before the log
        // is read.
        ScopedEnvironment path("PATH", bin.Path() + ":" + (systemPath != nullptr ? systemPath : ""));
        struct Case
        {
            bool powerOff;
            const char* device;
            int32_t result;
            const char* message;
        };
        // Unmount maps the busy error to kBusy and the refusal to kFailed. Power-off reports both
        // as kFailed. In every case the message carries the tool's error text.
        const Case cases[] = {
            {false, "/dev/sdz1", PlatformVolumeEjector::kOk, ""},
            {false, "/dev/busy", PlatformVolumeEjector::kBusy, "target is busy"},
            {false, "/dev/locked", PlatformVolumeEjector::kFailed,
             "Error: Not authorized to perform operation"},
            {true, "/dev/sdz1", PlatformVolumeEjector::kOk, ""},
            {true, "/dev/busy", PlatformVolumeEjector::kFailed, "target is busy"},
            {true, "/dev/locked", PlatformVolumeEjector::kFailed,
             "Error: Not authorized to perform operation"},
        };
        for (const Case& c : cases)
        {
            std::string message;
            EXPECT_EQ(c.powerOff ? ejector.PowerOff(c.device, message) : ejector.Unmount(c.device, message),
                      c.result)
                << c.powerOff << " " << c.device;
            // find of an empty string returns 0, so the cases that expect "" check nothing about
            // the message.
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
    EXPECT_EQ(juce::File(log).loadFileAsString().toStdString(),
              "unmount -b /dev/sdz1\nunmount -b /dev/busy\nunmount -b /dev/locked\npower-off -b /dev/sdz1\n"
              "power-off -b /dev/busy\npower-off -b /dev/locked\n");

    TestSupport::TempFolder empty;
    // A PATH holding only an empty folder leaves no udisksctl to run. Both calls answer kNoTool
    // with a fixed message.
    ScopedEnvironment noTool("PATH", empty.Path());
    std::string message;
    EXPECT_EQ(ejector.Unmount("/dev/sdz1", message), PlatformVolumeEjector::kNoTool) << "no tool";
    EXPECT_EQ(message, "The program udisksctl could not be run.");
    EXPECT_EQ(ejector.PowerOff("/dev/sdz1", message), PlatformVolumeEjector::kNoTool) << "no tool";
}

} // namespace FileBrowserTests
