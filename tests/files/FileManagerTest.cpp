/*
 * Drives a real file manager in a shown window with mouse events sent to its peer, checking
 * copying and moving between its two panes, the column of buttons, which buttons are lit,
 * unmounting, backup to disc images and restore from discs. The fixture's answer hook records each
 * dialog, runs progress dialogs (recording their titles and results) and answers every other
 * dialog from a queue. DriveSeam, ScopedTimeScale and FakeEjector put in a fixed mount table, a
 * faster clock and an ejector that records what it ejects. Each test clicks, pumps the message
 * loop until a progress dialog ends, then compares the recorded dialogs and the files on disk.
 */
#include "FileTestPaths.h"
#include "FileViewSkin.h"
#include "core/CheckedXmlReader.h"
#include "core/FloatParam.h"
#include "core/XMessage.h"
#include "files/FileViewTypes.h"
#include "files/UnmountThread.h"
#include "files/XBackupMediaSelectDialog.h"
#include "files/XDiskImage.h"
#include "files/XFileBrowser.h"
#include "files/XFileBrowserListView.h"
#include "files/XFileEntry.h"
#include "files/XFileManager.h"
#include "files/XFileRow.h"
#include "files/XListContainer.h"
#include "files/XProgressDialog.h"
#include "files/XVolumeManager.h"
#include "gui/ControlRefreshQueue.h"
#include "gui/ISkinTextReader.h"
#include "gui/ViewFactory.h"
#include "gui/XButton.h"
#include "gui/XControl.h"
#include "gui/XResourceManager.h"
#include "gui/XStyle.h"
#include "platform/PlatformClock.h"
#include "platform/PlatformFileSystem.h"
#include "platform/PlatformVolumeEjector.h"
#include "support/ScopedEnvironment.h"
#include "support/TestSupport.h"
#include "support/gui/GuiTestSupport.h"
#include "support/gui/SkinTestSupport.h"
#include "support/gui/ViewTestSupport.h"
#include "widgets/WidgetViewTypes.h"
#include "widgets/XMeterStick.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace FileManagerTests
{
using FileTestPaths::At;
using FileTestPaths::Backslashed;
using FS = PlatformFileSystem;
using M = juce::ModifierKeys;

// The longest any single wait on the message loop may take before the test fails: 10 seconds.
constexpr int kWaitMs = 10000;

// juce::File reads the whole file. A missing file yields an empty block, so the expectations use
// "" for a file that is absent.
std::string Bytes(const std::string& path)
{
    juce::MemoryBlock block;
    At(path).loadFileAsData(block);
    // The length is passed explicitly, so zero bytes inside the data are kept.
    return std::string(static_cast<const char*>(block.getData()), block.getSize());
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The parent folder is created first, so nested paths such as "src/sub/x.bin" can be written
    // in one call.
    At(path).getParentDirectory().createDirectory();
    ASSERT_TRUE(At(path).replaceWithData(bytes.data(), bytes.size()));
}

/** A sparse file of that many bytes: as large as a disc, but taking no room. */
void WriteSparse(const std::string& path, int64_t bytes)
{
    At(path).getParentDirectory().createDirectory();
    // The file is created empty and then extended by ftruncate, so it reports the full size
    // without any data being written.
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(bytes)), 0);
    ::close(fd);
}

/** The names of the files in a folder, sorted. */
std::vector<std::string> FilesIn(const std::string& folder)
{
    std::vector<std::string> names;
    // Only the files directly in the folder are found: no folders and no deeper files.
    for (const juce::File& file : At(folder).findChildFiles(juce::File::findFiles, false))
        names.push_back(file.getFileName().toStdString());
    // The names are sorted so that comparisons do not depend on the order of the folder's entries.
    std::sort(names.begin(), names.end());
    return names;
}

/** The made-up machine of the volume seam: the system's drive "/", two USB sticks and an optical
    disc labelled "Concert 2010", the last three being folders of the test's temporary folder. */
class DriveSeam final
{
public:
    explicit DriveSeam(const TestSupport::TempFolder& folder)
        : usb(folder.Child("usb")), usb2(folder.Child("usb2")), disc(folder.Child("disc"))
    {
        // The mount folders exist before the table is installed, so a listing of the drives finds
        // them.
        for (const std::string& root : {usb, usb2, disc})
            At(root).createDirectory();
        // Two sticks give multi-volume unmounts a second removable drive. The disc is read-only in
        // the table but is a plain folder that InsertDisc can rewrite.
        FS::ReplaceVolumes("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + usb + " vfat rw 0 0\n/dev/sdc1 " + usb2 +
                               " vfat rw 0 0\n/dev/sr0 " + disc + " iso9660 ro 0 0\n",
                           [](const FS::MountEntry& mount) -> FS::VolumeInfo
                           {
                               // Both sticks report the external-bus kind, the disc reports the
                               // CD-ROM kind with its label, and everything else is fixed.
                               if (mount.device == "/dev/sdb1" || mount.device == "/dev/sdc1")
                                   return {FS::kDriveExternalBus, ""};
                               if (mount.device == "/dev/sr0")
                                   return {FS::kDriveCdRom, "Concert 2010"};
                               return {FS::kDriveFixed, ""};
                           });
    }
    ~DriveSeam() { FS::RestoreVolumes(); }

    /** Puts another disc into the drive: the drive's files become a copy of the folder's. */
    void InsertDisc(const std::string& contents) const
    {
        // The old contents, folders included, are removed first, so no file of the previous disc
        // remains beside the new one.
        for (const juce::File& old : At(disc).findChildFiles(juce::File::findFilesAndDirectories, false))
            old.deleteRecursively();
        ASSERT_TRUE(At(contents).copyDirectoryTo(At(disc)));
    }

    const std::string usb;
    const std::string usb2;
    const std::string disc;
};

/** The clock runs faster for the length of a test. */
class ScopedTimeScale final
{
public:
    // The current scale is saved before the new one is set, so the destructor puts back whatever
    // was in force, not a fixed value.
    explicit ScopedTimeScale(double scale) : saved(PlatformClock::GetTimeScale())
    {
        PlatformClock::SetTimeScale(scale);
    }
    ~ScopedTimeScale() { PlatformClock::SetTimeScale(saved); }

private:
    const double saved;
};

/** Calls step on the message thread every few milliseconds until it returns true. */
class Poller final : private juce::Timer
{
public:
    // The juce timer fires every 5 ms on the message thread, and the step keeps running until it
    // returns true.
    explicit Poller(std::function<bool()> stepFunction) : step(std::move(stepFunction)) { startTimer(5); }
    ~Poller() override { stopTimer(); }

private:
    void timerCallback() override
    {
        if (step())
            stopTimer();
    }

    std::function<bool()> step;
};

/** A file manager whose open document the test chooses. */
class TestFileManager final : public XFileManager
{
public:
    XString GetOpenDocumentPath() const override { return documentPath; }
    XString documentPath;
};

/** An ejector that ejects at once, or refuses the volumes it is told, and records when each
    ejection began (on the scaled clock). */
class FakeEjector final : public PlatformVolumeEjector
{
public:
    // The device is the mount point itself, so the recorded device names are paths that the checks
    // can search for "usb" or "usb2".
    int32_t FindDevice(const std::string& mountPoint, std::string& device) override
    {
        device = mountPoint;
        return kOk;
    }
    // Each ejection's device and tick are recorded under the lock, because the unmount worker
    // calls this off the message thread while the test reads the lists.
    int32_t Unmount(const std::string& device, std::string&) override
    {
        std::lock_guard<std::mutex> hold(lock);
        ejected.push_back(device);
        ticks.push_back(PlatformClock::GetTickCount());
        return kOk;
    }
    /** The refused device cannot be powered off, which fails its ejection at once. While
        holdPowerOff is set the ejection waits here (at 90 %), up to 20 s. */
    int32_t PowerOff(const std::string& device, std::string& message) override
    {
        // waiting is set before the hold loop, so a poller knows the worker has reached this
        // stage. The loop allows at most 10000 turns of 2 ms, which is 20 s.
        waiting = true;
        for (int turn = 0; holdPowerOff && turn < 10000; ++turn)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // The refusal matches a substring of the device. Refusing "usb2" leaves "…/usb" alone,
        // because that path does not contain "usb2". An empty refuse refuses nothing.
        if (refuse.empty() || device.find(refuse) == std::string::npos)
            return kOk;
        message = "The device cannot be powered off";
        return kFailed;
    }

    // Atomic because the worker thread reads it while the message thread clears it.
    std::atomic<bool> holdPowerOff{false};
    std::atomic<bool> waiting{false};
    std::mutex lock;
    std::vector<std::string> ejected; // guarded by lock
    std::vector<uint32_t> ticks;      // guarded by lock
    // Set before the ejector is installed and never changed afterwards, so it needs no lock.
    std::string refuse;
};

/** Lets progress dialogs run (recording their titles and results) and answers every other dialog
    from a queue (OK when empty), recording title and text. */
class FileManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ViewTest::Application();
        // Without the built skin there are no views to test, so the test is skipped rather than
        // failed.
        if (!UseFileViewSkin(style))
            GTEST_SKIP() << "build the target krx_skin";
        window.SetFrameXYWH(0, 0, 900, 520);
        window.setTopLeftPosition(60, 60);
        XDialog::SetAnswerHook(
            [this](XDialog& dialog)
            {
                // A progress dialog is left running (kNotEnded), so its worker ends it. Its result
                // arrives through resultSignal into progressResults.
                if (auto* progress = dynamic_cast<XProgressDialog*>(&dialog))
                {
                    progressTitles.emplace_back(progress->GetDialogTitle().CStr());
                    runningProgress = progress;
                    progress->resultSignal.Connect([this](XDialogResult result)
                                                   { progressResults.push_back(result); });
                    // The SafePointer turns null if the dialog is deleted first, so the delayed
                    // call only cancels a dialog that is still up and not yet ended.
                    if (progressBoundMs > 0)
                        juce::Timer::callAfterDelay(
                            progressBoundMs,
                            [bounded = juce::Component::SafePointer<XProgressDialog>(progress)]
                            {
                                if (bounded != nullptr && bounded->GetResult() == XDialog::kNotEnded)
                                    bounded->EndModal(XDialog::kCancel);
                            });
                    return XDialog::kNotEnded;
                }
                // The menu's value is changed before the dialog is answered, so the OK that
                // follows confirms the chosen medium.
                if (mediaChoice != 0 && dynamic_cast<XBackupMediaSelectDialog*>(&dialog) != nullptr)
                {
                    // The user picks the medium in the dialog's menu.
                    auto* menu = dynamic_cast<XControl*>(dialog.FindView("typeSelectPopup"));
                    EXPECT_NE(menu, nullptr);
                    if (menu != nullptr && menu->GetPot() != nullptr)
                        menu->GetPot()->ChangeValue(mediaChoice, true);
                }
                if (verifyChoice >= 0 && dynamic_cast<XBackupMediaSelectDialog*>(&dialog) != nullptr)
                {
                    // The user ticks (or clears) the verify box.
                    auto* box = dynamic_cast<XControl*>(dialog.FindView("verifyCheckbox"));
                    EXPECT_NE(box, nullptr);
                    if (box != nullptr && box->GetPot() != nullptr)
                        box->GetPot()->ChangeValue(verifyChoice, true);
                    GuiTestSupport::TakeScreenshot(dialog, "backup_media_select");
                }
                // OK dialogs are recorded as "title|text". Other dialogs are recorded by class
                // name alone, with no "|".
                auto* box = dynamic_cast<XOKDialog*>(&dialog);
                shown.push_back(box != nullptr
                                    ? std::string(box->GetDialogTitle().CStr()) + "|" + box->GetText().CStr()
                                    : std::string(dialog.GetClassNameText()));
                if (box != nullptr)
                {
                    const auto named = screenshotOf.find(box->GetDialogTitle().CStr());
                    if (named != screenshotOf.end())
                        GuiTestSupport::TakeScreenshot(dialog, named->second);
                }
                // onShown runs before the answer is returned, so a test can change the disc or the
                // folders while the question is still open.
                if (onShown)
                    onShown(shown.back());
                // Answers are taken from the front of the queue. Once the queue is empty, every
                // dialog is answered with OK.
                if (answers.empty())
                    return XDialog::kOK;
                const XDialogResult answer = answers.front();
                answers.erase(answers.begin());
                return answer;
            });
    }

    void TearDown() override
    {
        // The hook is cleared first, so no dialog shown during teardown writes into this fixture
        // as it is destroyed.
        XDialog::SetAnswerHook({});
        XVolumeManager::GetInstance().SetEjector(nullptr);
        // The chosen medium lives in a shared parameter that outlasts the fixture, so it is reset
        // to the default for the next test.
        if (XParam* media = XBackupMediaSelectDialog::GetMediaTypeParam())
            media->SetValue(XBackupMediaSelectDialog::kDefaultMediaType, false);
        window.removeFromDesktop();
        XStyle::SetCurrentStyle(nullptr);
    }

    // The attributes (the frame and each flag set to true) are read before SetFrame, so the layout
    // is computed with the buttons the flags ask for.
    TestFileManager& AddManager(std::initializer_list<const char*> flags)
    {
        manager = new TestFileManager();
        XMessage block;
        block.AddRect("frame", XRect(0, 0, 900, 520));
        for (const char* flag : flags)
            block.AddBool(flag, true);
        manager->ReadAttributes(block);
        manager->SetFrame(XRect(0, 0, 900, 520));
        window.AddChild(manager);
        return *manager;
    }

    bool Show()
    {
        // The mouse is made after the window is shown, on the window's peer.
        const bool shown = ShowFileViewWindow(window, kWaitMs);
        mouse = std::make_unique<GuiTestSupport::PeerMouse>(window);
        return shown;
    }

    static XFileRow* RowNamed(XFileBrowser& pane, const char* name)
    {
        // Rows are searched by name. A null result makes ClickRow fail on its ASSERT.
        for (XFileRow* row : pane.GetFileRows())
            if (row->GetName() == name)
                return row;
        return nullptr;
    }

    /** A real click on a row's name cell; held names a key held meanwhile ("control"), as the
        key-state parameters tell it. */
    void ClickRow(XFileBrowser& pane, const char* name, const char* held = nullptr)
    {
        // While the key's parameter is at 1, the row sees that key held. The parameter is
        // destroyed when the function returns, which releases the key.
        std::unique_ptr<FloatParam> key;
        if (held != nullptr)
        {
            key = ViewTest::MakeParam(0, 1, held);
            key->SetPath("dca\\%s", held);
            key->SetValue(1, false);
        }
        const M keys;
        XFileRow* row = RowNamed(pane, name);
        ASSERT_NE(row, nullptr) << name;
        const XRect rect = pane.GetList()->GetRowRect(row);
        juce::Component& area = *pane.GetList()->GetContainer();
        // The point is 30 % across the list and halfway down the row, which lands on the name
        // cell.
        const juce::Point<int> point{pane.GetList()->GetWidth() * 30 / 100, (rect.top + rect.bottom) / 2};
        // Waiting a second between clicks keeps them from counting as a double click.
        mouse->Wait(1000);
        // A press with the left button, then a release with no buttons, make one click.
        mouse->Send(area, point, keys.withFlags(M::leftButtonModifier));
        mouse->Send(area, point, keys);
        ViewTest::Pump();
    }

    /** Forgets the dialogs recorded so far and selects drives in the source pane's list of them by
        real clicks: the first alone, the others with Ctrl held. */
    void SelectDrives(std::initializer_list<const char*> names)
    {
        shown.clear();
        progressTitles.clear();
        progressResults.clear();
        // "Root" lists the drives, so the names given are drive rows such as "usb" or "/".
        manager->GetSourcePane()->SetFolder(XString("Root"), true);
        ViewTest::Pump();
        const char* held = nullptr;
        for (const char* name : names)
        {
            ClickRow(*manager->GetSourcePane(), name, held);
            // From the second name on, Control is held, so each click adds to the selection
            // instead of replacing it.
            held = "control";
        }
    }

    void ClickButton(XButton* button)
    {
        ASSERT_NE(button, nullptr);
        // One mouse for the whole test: its events keep apart in time, so no two clicks make a
        // double click.
        mouse->Wait(1000);
        const juce::Point<int> centre = button->getLocalBounds().getCentre();
        mouse->Send(*button, centre, M(M::leftButtonModifier));
        mouse->Send(*button, centre, M());
        ViewTest::Pump();
    }

    static bool Lit(XButton* button) { return button != nullptr && button->IsHilited(); }

    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        // The title is the text before the "|". A class-name entry has no "|", so it is kept
        // whole.
        for (const std::string& text : shown)
            titles.push_back(text.substr(0, text.find('|')));
        return titles;
    }

    XStyle style;
    XView window;
    TestFileManager* manager = nullptr;
    std::unique_ptr<GuiTestSupport::PeerMouse> mouse;
    TestSupport::TempFolder temp;
    std::vector<XDialogResult> answers;
    std::vector<std::string> shown;
    std::vector<std::string> progressTitles;
    std::vector<XDialogResult> progressResults;
    /** The last progress dialog run, null once it is gone. */
    juce::Component::SafePointer<XProgressDialog> runningProgress;
    /** Called with each answered dialog's "title|text" before it is answered. */
    std::function<void(const std::string&)> onShown;
    /** The answered dialogs pictured, by title: the screenshot's name. */
    std::map<std::string, std::string> screenshotOf;
    /** The medium picked in "Burn Options"; 0 leaves it. */
    int32_t mediaChoice = 0;
    /** The verify box's state chosen in the media dialog; -1 leaves it. */
    int32_t verifyChoice = -1;
    /** When above 0, a progress dialog still up after this long is ended with Cancel: one whose
        worker never starts then fails its case instead of hanging it. */
    int progressBoundMs = 0;
};

/** Makes the skin's texts those of a folder of the test for as long as it lives: descriptions are
    read anew at each use, while the images already loaded stay. */
class ScopedSkinTexts final
{
public:
    // The current base folder is saved before the new one is set, and the destructor restores it
    // even when a test fails. Copying is forbidden, so no two objects restore the same folder
    // twice.
    explicit ScopedSkinTexts(const std::string& systemFolder) : saved(GetResourceManager().GetBaseFolder())
    {
        GetResourceManager().SetBaseFolder(XString(systemFolder.c_str()));
    }
    ~ScopedSkinTexts() { GetResourceManager().SetBaseFolder(saved); }
    ScopedSkinTexts(const ScopedSkinTexts&) = delete;
    ScopedSkinTexts& operator=(const ScopedSkinTexts&) = delete;

private:
    const XString saved;
};

TEST_F(FileManagerTest, CopiesAndMovesBetweenThePanesWithTheConflictQuestions)
{
    // The length is given explicitly, so the bytes after an embedded zero stay in the string and
    // the copy must be byte-exact.
    const std::string binary("\x00\x01\xfe\xff payload", 12);
    WriteBytes(temp.Child("src/a.bin"), binary);
    WriteBytes(temp.Child("src/sub/x.bin"), binary + "x");
    // The destination already holds a.bin and a folder sub with its own file, so copying both
    // items raises a folder question and an overwrite question.
    WriteBytes(temp.Child("dst/a.bin"), "old");
    WriteBytes(temp.Child("dst/sub/kept.txt"), "kept");
    WriteBytes(temp.Child("dst/c.txt"), "moving over");

    TestFileManager& files = AddManager({});
    ASSERT_TRUE(Show());
    files.GetSourcePane()->SetFolder(Backslashed(temp.Child("src")), true);
    files.GetDestPane()->SetFolder(Backslashed(temp.Child("dst")), true);
    ViewTest::Pump();
    EXPECT_FALSE(Lit(files.GetCopyRightButton())) << "nothing selected yet";

    ClickRow(*files.GetSourcePane(), "a.bin");
    ClickRow(*files.GetSourcePane(), "sub", "control");
    ASSERT_EQ(files.GetSourcePane()->GetSelectedEntries().size(), 2u);
    EXPECT_EQ(files.GetActivePane(), files.GetSourcePane());
    EXPECT_TRUE(Lit(files.GetCopyRightButton()));
    EXPECT_FALSE(Lit(files.GetCopyLeftButton()));
    GuiTestSupport::TakeScreenshot(window, "file_manager");

    // Both questions are answered by the empty queue with OK: the folder is merged and a.bin is
    // overwritten. A single progress dialog then copies.
    ClickButton(files.GetCopyRightButton());
    ASSERT_TRUE(ViewTest::PumpUntil([&] { return !progressResults.empty(); }, kWaitMs));
    EXPECT_EQ(Titles(), (std::vector<std::string>{"Folder Exists...", "Overwrite All?"}));
    EXPECT_EQ(progressTitles, std::vector<std::string>{"Copying Files..."});
    EXPECT_EQ(progressResults, std::vector<XDialogResult>{XDialog::kOK});
    EXPECT_EQ(Bytes(temp.Child("dst/a.bin")), binary);
    EXPECT_EQ(Bytes(temp.Child("dst/sub/x.bin")), binary + "x");
    EXPECT_EQ(Bytes(temp.Child("dst/sub/kept.txt")), "kept") << "merged, not replaced";
    EXPECT_EQ(Bytes(temp.Child("src/a.bin")), binary);

    // Moving leftwards from the destination pane, declining the overwrite first.
    shown.clear();
    progressTitles.clear();
    progressResults.clear();
    // A file now stands where the move will put c.txt, so moving it asks about overwriting.
    WriteBytes(temp.Child("src/c.txt"), "in the way");
    // The pane is refreshed so that its rows match the files just written.
    files.GetDestPane()->Refresh();
    ClickRow(*files.GetDestPane(), "c.txt");
    EXPECT_EQ(files.GetActivePane(), files.GetDestPane());
    EXPECT_TRUE(Lit(files.GetMoveLeftButton()));
    EXPECT_FALSE(Lit(files.GetMoveRightButton()));
    // The one overwrite question is answered Cancel, so nothing moves and no progress dialog runs.
    answers = {XDialog::kCancel};
    ClickButton(files.GetMoveLeftButton());
    EXPECT_EQ(Titles(), std::vector<std::string>{"Overwrite All?"}) << ::testing::PrintToString(shown);
    EXPECT_TRUE(progressTitles.empty()) << "declined: nothing moves";
    EXPECT_EQ(Bytes(temp.Child("src/c.txt")), "in the way");

    shown.clear();
    // On the second try the queue is empty, so the overwrite is accepted and the move runs.
    ClickButton(files.GetMoveLeftButton());
    ASSERT_TRUE(ViewTest::PumpUntil([&] { return !progressResults.empty(); }, kWaitMs));
    EXPECT_EQ(progressTitles, std::vector<std::string>{"Moving File..."}) << ::testing::PrintToString(shown);
    EXPECT_EQ(Bytes(temp.Child("src/c.txt")), "moving over");
    EXPECT_FALSE(At(temp.Child("dst/c.txt")).exists());
}

TEST_F(FileManagerTest, AFailureAtTheSecondItemKeepsTheFirstAndEverySource)
{
    WriteBytes(temp.Child("src/a.txt"), "first");
    WriteBytes(temp.Child("src/sub/x/inner.txt"), "inner");
    // A file stands where the folder sub/x would have to be created, so copying sub fails after
    // a.txt has been copied.
    WriteBytes(temp.Child("dst/sub/x"), "a file where the folder must go");

    TestFileManager& files = AddManager({});
    ASSERT_TRUE(Show());
    files.GetSourcePane()->SetFolder(Backslashed(temp.Child("src")), true);
    files.GetDestPane()->SetFolder(Backslashed(temp.Child("dst")), true);
    ViewTest::Pump();
    ClickRow(*files.GetSourcePane(), "a.txt");
    ClickRow(*files.GetSourcePane(), "sub", "control");
    screenshotOf = {{"Error...", "copy_failed"}};
    ClickButton(files.GetCopyRightButton());
    // The wait is for the second dialog, the error, because the progress dialog ends before the
    // error is shown.
    ASSERT_TRUE(ViewTest::PumpUntil([&] { return shown.size() >= 2; }, kWaitMs));

    // The copy's progress dialog ends with kNo when an item fails.
    EXPECT_EQ(progressResults, std::vector<XDialogResult>{XDialog::kNo});
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(Titles()[0], "Folder Exists...");
    // The failure names the item, the system's reason and how much was done.
    EXPECT_EQ(shown[1].substr(shown[1].find('|') + 1),
              "Could not copy \"" + temp.Child("src/sub") +
                  "\":\r\nNot a directory.\r\n\r\n1 of 2 items were copied.");
    // The failed copy is not rolled back: the first item stays copied, the blocking file stays,
    // and no source is removed.
    EXPECT_EQ(Bytes(temp.Child("dst/a.txt")), "first") << "the first item stays copied";
    EXPECT_EQ(Bytes(temp.Child("dst/sub/x")), "a file where the folder must go");
    EXPECT_EQ(Bytes(temp.Child("src/a.txt")), "first");
    EXPECT_EQ(Bytes(temp.Child("src/sub/x/inner.txt")), "inner");
}

TEST_F(FileManagerTest, TheColumnKeepsItsRowsAndMargins)
{
    struct Case
    {
        std::vector<const char*> flags;
        int32_t parts;    // divisor of the margin
        int32_t shareRow; // -1: no button
        int32_t unmountRow;
        int32_t backupRow;
    };
    const Case cases[] = {
        {{}, 4, -1, -1, -1},
        {{"hasBurnButton"}, 5, -1, -1, 11},
        {{"hasBurnButton", "hasShareButton"}, 6, 10, -1, 12},
        {{"hasBurnButton", "hasUnmountButton"}, 6, -1, 10, 12},
        {{"hasBurnButton", "hasShareButton", "hasUnmountButton"}, 7, 10, 11, 13},
    };
    for (const Case& c : cases)
    {
        TestFileManager files;
        XMessage block;
        for (const char* flag : c.flags)
            block.AddBool(flag, true);
        files.ReadAttributes(block);
        files.SetFrame(XRect(0, 0, 900, 520));
        window.AddChild(&files);
        // The margin is what is left of the 520-pixel height after 7 rows of 28 pixels, shared out
        // by parts. With 4 parts that is (520 − 196) / 4 = 81, and with 7 parts it is 324 / 7 = 46
        // in integer division.
        const int32_t margin = (520 - 7 * 28) / c.parts;
        EXPECT_EQ(files.ColumnMargin(520), margin) << c.parts;
        // A height below the 196 pixels of the fixed rows gives no margin at all, not a negative
        // one.
        EXPECT_EQ(files.ColumnMargin(7 * 28 - 1), 0);
        // An absent button counts as -1, the same value rowTop gives for row -1, so a missing
        // button matches a case with no row.
        const auto top = [&](XButton* button) { return button != nullptr ? button->getY() : -1; };
        const auto rowTop = [&](int32_t row) { return row < 0 ? -1 : margin + row * 28; };
        EXPECT_EQ(top(files.GetCopyRightButton()), rowTop(1));
        EXPECT_EQ(top(files.GetMoveLeftButton()), rowTop(6));
        EXPECT_EQ(top(files.GetDeleteButton()), rowTop(8));
        EXPECT_EQ(top(files.GetShareButton()), rowTop(c.shareRow));
        EXPECT_EQ(top(files.GetUnmountButton()), rowTop(c.unmountRow));
        EXPECT_EQ(top(files.GetBackupButton()), rowTop(c.backupRow));
        EXPECT_EQ(top(files.GetRestoreButton()), c.backupRow < 0 ? -1 : rowTop(c.backupRow + 1));
        // The delete button starts at 450 − 50 + 10 = 410 and is 80 pixels wide. The source pane
        // is 400 pixels wide.
        EXPECT_EQ(files.GetDeleteButton()->getX(), 450 - 50 + 10);
        EXPECT_EQ(files.GetDeleteButton()->GetWidth(), 100 - 20);
        EXPECT_EQ(files.GetSourcePane()->GetWidth(), 400);
        // The manager is a local of this loop, so it must leave the window before it is destroyed.
        window.RemoveChild(&files);
    }
}

TEST_F(FileManagerTest, TheDriveButtonsFollowTheSelectedDrives)
{
    DriveSeam seam(temp);
    WriteBytes(seam.usb + "/song.wav", "sound");
    WriteBytes(seam.disc + "/Concert_2010.dat", "<backup/>");
    TestFileManager& files = AddManager({"hasBurnButton", "hasShareButton", "hasUnmountButton"});
    ASSERT_TRUE(Show());
    // Seven parts of margin, since all three flags are set: 324 / 7 = 46.
    const int32_t margin = (520 - 7 * 28) / 7;
    EXPECT_EQ(files.GetShareButton()->getY(), margin + 10 * 28);
    EXPECT_EQ(files.GetUnmountButton()->getY(), margin + 11 * 28);
    EXPECT_EQ(files.GetBackupButton()->getY(), margin + 13 * 28);
    EXPECT_EQ(files.GetRestoreButton()->getY(), margin + 14 * 28);
    for (XButton* button : {files.GetShareButton(), files.GetUnmountButton(), files.GetBackupButton(),
                            files.GetRestoreButton()})
    {
        EXPECT_EQ(button->getX(), 450 - 50 + 10);
        EXPECT_EQ(button->GetWidth(), 100 - 20);
        EXPECT_EQ(button->GetHeight(), 28);
    }

    XFileBrowser& pane = *files.GetSourcePane();
    struct Case
    {
        const char* folder; // "" for the drives
        std::vector<const char*> rows;
        bool del;
        bool unmount;
        bool backup;
        bool restore;
    };
    const std::string usb = Backslashed(seam.usb).CStr();
    // Unmount is lit only when every selected drive is a stick; adding the fixed drive "/" in
    // either order turns it off. Restore is lit for the disc alone. Delete and backup are lit only
    // for a file inside a stick. Copy and share are lit for every selection.
    const Case cases[] = {
        {"", {"usb"}, false, true, false, false},
        {"", {"usb", "usb2"}, false, true, false, false},
        {"", {"usb", "/"}, false, false, false, false},
        {"", {"/", "usb"}, false, false, false, false},
        {"", {"/"}, false, false, false, false},
        {"", {"disc"}, false, false, false, true},
        {usb.c_str(), {"song.wav"}, true, false, true, false},
    };
    for (const Case& c : cases)
    {
        // A label for failures, made of the folder, the first row and the number of rows.
        const std::string name =
            std::string(c.folder) + ":" + c.rows.front() + "+" + std::to_string(c.rows.size());
        pane.SetFolder(XString(*c.folder != '\0' ? c.folder : "Root"), true);
        ViewTest::Pump();
        for (size_t index = 0; index < c.rows.size(); ++index)
            ClickRow(pane, c.rows[index], index > 0 ? "control" : nullptr);
        ASSERT_EQ(pane.GetSelectedEntries().size(), c.rows.size()) << name;
        EXPECT_TRUE(Lit(files.GetCopyRightButton())) << name;
        EXPECT_TRUE(Lit(files.GetShareButton())) << name;
        EXPECT_EQ(Lit(files.GetDeleteButton()), c.del) << name;
        EXPECT_EQ(Lit(files.GetUnmountButton()), c.unmount) << name;
        EXPECT_EQ(Lit(files.GetBackupButton()), c.backup) << name;
        EXPECT_EQ(Lit(files.GetRestoreButton()), c.restore) << name;
        if (c.rows.size() == 1 && std::string(c.rows.front()) == "usb")
            GuiTestSupport::TakeScreenshot(window, "file_manager_drives");
    }
    // Selecting and lighting buttons must not raise a dialog.
    EXPECT_TRUE(shown.empty()) << ::testing::PrintToString(shown);

    // Share is lit but only explains that sharing is not available.
    ClickButton(files.GetShareButton());
    EXPECT_EQ(shown, std::vector<std::string>{"Sharing...|Sharing files is not available here."});
}

TEST_F(FileManagerTest, UnmountKeepsTheOpenDocumentsVolumeAndEjectsTheOther)
{
    DriveSeam seam(temp);
    FakeEjector ejector;
    XVolumeManager::GetInstance().SetEjector(&ejector);
    // The worker's pause before its first report is gone long before the dialog is set up, as on a
    // busy machine: what it reports must still show.
    ScopedTimeScale fast(1000);
    TestFileManager& files = AddManager({"hasUnmountButton"});
    // The open document lies on the first stick, so that volume is in use and must be kept.
    files.documentPath = Backslashed(seam.usb + "/shows/live.qm7");
    ASSERT_TRUE(Show());
    files.GetSourcePane()->SetFolder(XString("Root"), true);
    ViewTest::Pump();
    ClickRow(*files.GetSourcePane(), "usb");
    ClickRow(*files.GetSourcePane(), "usb2", "control");
    ASSERT_TRUE(Lit(files.GetUnmountButton()));
    // A picture of the dialog while the stick's ejection waits at its last stage.
    ejector.holdPowerOff = true;
    bool pictured = false;
    Poller picture(
        [&]
        {
            // Nothing is checked until the worker has reached power-off and a progress dialog is
            // running.
            if (!ejector.waiting || runningProgress == nullptr)
                return false;
            // The worker's reports of the last stage (its text and its progress, which arrive
            // apart) reach the dialog through the loop, which a busy machine may not have turned
            // yet when the ejection is already waiting.
            ControlRefreshQueue::Get().RefreshQueuedControls();
            const std::string text = runningProgress->GetProgressText().CStr();
            // Progress 90 with a text that is not blank means both parts of the last stage's
            // report have reached the dialog.
            if (runningProgress->GetProgress() != 90 || text.find_first_not_of(' ') == std::string::npos)
                return false;
            EXPECT_EQ(text, "Unmounting volume 'usb2'\t(1 of 1)");
            GuiTestSupport::TakeScreenshot(*runningProgress, "unmount_progress");
            pictured = true;
            // Releasing the hold lets the worker finish the ejection and end the dialog.
            ejector.holdPowerOff = false;
            return true;
        });
    // The progress dialog runs inside this click, and the poller's timer fires within that loop.
    ClickButton(files.GetUnmountButton());
    ASSERT_TRUE(ViewTest::PumpUntil([&] { return !progressResults.empty(); }, kWaitMs));

    const std::string usbRoot = std::string(Backslashed(seam.usb).CStr()) + "\\";
    // The stick holding the open document is refused before any ejection, with its root path
    // ending in a backslash. Only usb2 is ejected, under the singular title because one volume is
    // left.
    EXPECT_EQ(shown, std::vector<std::string>{"Error...|The volume " + usbRoot +
                                              " is in use and cannot be unmounted."});
    EXPECT_TRUE(pictured);
    EXPECT_EQ(progressTitles, std::vector<std::string>{"Unmounting Volume"}) << "one volume left";
    EXPECT_EQ(progressResults, std::vector<XDialogResult>{XDialog::kOK});
    // The lock is held while reading, because the worker wrote these lists on its own thread.
    std::lock_guard<std::mutex> hold(ejector.lock);
    ASSERT_EQ(ejector.ejected.size(), 1u);
    EXPECT_NE(ejector.ejected.front().find("usb2"), std::string::npos) << ejector.ejected.front();
}

TEST_F(FileManagerTest, UnmountEndsWhateverViewsItsProgressWindowsDescriptionLacks)
{
    DriveSeam seam(temp);
    ScopedTimeScale fast(1000);
    // The worker's own pauses, unscaled: a dialog still up after the budget for them waits for a
    // worker that never started.
    progressBoundMs = TestSupport::WaitBudgetMs(UnmountThread::kStartPauseMs + UnmountThread::kSettleMs);
    // Each view is described in lines of the form key:value and ends with a blank line.
    const std::string bar = "view:meterstick\nname:ProgressBar\nframewh:16,56,388,18\n\n";
    const std::string line = "view:text\nname:ProgressText\nframewh:16,82,388,40\n\n";
    const std::string button = "view:button\nname:OKButton\nframewh:324,132,80,24\n";
    struct Case
    {
        const char* name;
        bool hasFile;
        std::string description;
    };
    const Case cases[] = {
        {"without the bar", true, "view:basic\nframewh:0,0,420,170\n\n" + line + button},
        {"without the progress line", true, "view:basic\nframewh:0,0,420,170\n\n" + bar + button},
        {"whole but over the size a skin text may have", true,
         "view:basic\nframewh:0,0,420,170\n\n" + bar + line + button + "// " +
             std::string(ISkinTextReader::kMaxTextBytes, '-') + "\n"},
        {"missing", false, ""},
    };
    TestFileManager& files = AddManager({"hasUnmountButton"});
    ASSERT_TRUE(Show());
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case gets its own system folder, so no description from one case is read by the
        // next.
        const std::string system = temp.Child("system" + std::to_string(index++));
        At(system).createDirectory();
        if (c.hasFile)
            WriteBytes(system + "/Skins/" + SkinTestSupport::kSkinFolder + "/Dialogs/ProgressDialog.txt",
                       c.description);
        // A fresh ejector per case, removed from the volume manager before it is destroyed at the
        // end of the turn.
        FakeEjector ejector;
        XVolumeManager::GetInstance().SetEjector(&ejector);
        SelectDrives({"usb"});
        {
            ScopedSkinTexts damaged(system);
            ClickButton(files.GetUnmountButton());
        }
        ASSERT_TRUE(ViewTest::PumpUntil([&] { return !progressResults.empty(); }, kWaitMs));

        EXPECT_EQ(progressTitles, std::vector<std::string>{"Unmounting Volume"});
        // The dialog ended with OK, ended by the worker itself and not by the bound, and no
        // failure was shown.
        EXPECT_EQ(progressResults, std::vector<XDialogResult>{XDialog::kOK}) << "the worker ended the dialog";
        EXPECT_EQ(shown, std::vector<std::string>{}) << "no failure told";
        std::lock_guard<std::mutex> hold(ejector.lock);
        EXPECT_EQ(ejector.ejected.size(), 1u) << "the stick ejected";
        for (const std::string& device : ejector.ejected)
            EXPECT_NE(device.find("usb"), std::string::npos) << device;
        XVolumeManager::GetInstance().SetEjector(nullptr);
    }
}

TEST_F(FileManagerTest, UnmountEjectsTwoSticksThreeSecondsApartAndReportsAFailingSecond)
{
    DriveSeam seam(temp);
    // At 20× the 3000 ms pause between sticks passes in about 150 ms of real time.
    ScopedTimeScale fast(20);
    struct Case
    {
        const char* refuse;
        XDialogResult result;
        std::vector<std::string> errors;
    };
    // A refusal names the volume and says what the ejector said.
    XString refusal;
    // The refusal text names usb2's mount point with a trailing slash, followed by the ejector's
    // own message.
    refusal.Format(XFileManager::kUnmountRefusedFormat, (seam.usb2 + "/").c_str(),
                   "The device cannot be powered off");
    const Case cases[] = {
        {"", XDialog::kOK, {}},
        {"usb2", XDialog::kNo, {std::string("Error|") + refusal.CStr()}},
    };
    TestFileManager& files = AddManager({"hasUnmountButton"});
    ASSERT_TRUE(Show());
    for (const Case& c : cases)
    {
        FakeEjector ejector;
        ejector.refuse = c.refuse;
        XVolumeManager::GetInstance().SetEjector(&ejector);
        SelectDrives({"usb", "usb2"});
        ClickButton(files.GetUnmountButton());
        ASSERT_TRUE(ViewTest::PumpUntil([&] { return !progressResults.empty(); }, kWaitMs)) << c.refuse;

        EXPECT_EQ(progressTitles, std::vector<std::string>{"Unmounting Volumes"}) << c.refuse;
        EXPECT_EQ(progressResults, std::vector<XDialogResult>{c.result}) << c.refuse;
        std::vector<std::string> errors;
        for (const std::string& text : shown)
            errors.push_back(text.substr(0, 5) == "Error" ? "Error" + text.substr(text.find('|')) : text);
        EXPECT_EQ(errors, c.errors) << c.refuse;
        std::lock_guard<std::mutex> hold(ejector.lock);
        // Both sticks are ejected even when the second one's power-off is refused: the refusal
        // comes after its Unmount.
        ASSERT_EQ(ejector.ejected.size(), 2u) << c.refuse;
        EXPECT_NE(ejector.ejected[0].find("usb"), std::string::npos);
        EXPECT_NE(ejector.ejected[1].find("usb2"), std::string::npos);
        // The pause before the second stick, on the scaled clock: never shorter.
        EXPECT_GE(PlatformClock::TicksSince(ejector.ticks[0], ejector.ticks[1]), 3000u) << c.refuse;
        XVolumeManager::GetInstance().SetEjector(nullptr);
    }
}

TEST_F(FileManagerTest, BackupWritesTheDiscImagesOrStopsWhereTheUserOrTheMediumSays)
{
    DriveSeam seam(temp);
    const std::string tempFiles = temp.Child("tmp");
    At(tempFiles).createDirectory();
    // TMPDIR points into the test's folder, so the index files the backup writes can be listed and
    // cleared between cases.
    ScopedEnvironment tmpdir("TMPDIR", tempFiles);
    constexpr int64_t kMiB = 1048576;
    struct Case
    {
        const char* name;
        std::vector<int64_t> sizes;
        int32_t medium;
        std::vector<XDialogResult> answers;
        std::vector<std::string> progress;
        std::vector<std::string> shownTitles;
        std::vector<std::string> indexFiles; // left in the temporary-files folder
    };
    const std::vector<std::string> both{"Preparing to Burn...", "Building Disk Images..."};
    // Two 400 MiB files need two 700 MB discs, and the user is asked to confirm. 734003200 is 700
    // × 1048576, a file as large as the disc, which stops the backup with an error before any
    // image is built. A first-answer Cancel ends at "Burn Options".
    const Case cases[] = {
        {"one disc", {5, 7}, XDiskImage::kMediaDVD, {}, both, {"Burn Options", "Backup"}, {"f0.bin_00.dat"}},
        {"two discs declined",
         {400 * kMiB, 400 * kMiB},
         XDiskImage::kMediaCD700,
         {XDialog::kOK, XDialog::kCancel},
         both,
         {"Burn Options", "Backup Confirmation..."},
         {}},
        {"two discs",
         {400 * kMiB, 400 * kMiB},
         XDiskImage::kMediaCD700,
         {},
         both,
         {"Burn Options", "Backup Confirmation...", "Backup"},
         {"f0.bin_00.dat", "f0.bin_01.dat"}},
        {"a file as large as the disc",
         {734003200, 1},
         XDiskImage::kMediaCD700,
         {},
         {"Preparing to Burn..."},
         {"Burn Options", "Error..."},
         {}},
        {"cancelled",
         {5},
         XDiskImage::kMediaDVD,
         {XDialog::kCancel},
         {"Preparing to Burn..."},
         {"Burn Options"},
         {}},
    };
    TestFileManager& files = AddManager({"hasBurnButton"});
    ASSERT_TRUE(Show());
    for (const Case& c : cases)
    {
        // &c − cases is the case's index, so each case writes its files into its own folder on the
        // stick.
        const std::string source = seam.usb + "/" + std::to_string(&c - cases);
        for (size_t index = 0; index < c.sizes.size(); ++index)
            WriteSparse(source + "/f" + std::to_string(index) + ".bin", c.sizes[index]);
        // Index files left by the previous case are removed, so only this case's files are
        // compared.
        for (const std::string& old : FilesIn(tempFiles))
            At(tempFiles + "/" + old).deleteFile();
        shown.clear();
        progressTitles.clear();
        progressResults.clear();
        answers = c.answers;
        mediaChoice = c.medium;
        files.GetSourcePane()->SetFolder(Backslashed(source), true);
        ViewTest::Pump();
        for (size_t index = 0; index < c.sizes.size(); ++index)
            ClickRow(*files.GetSourcePane(), ("f" + std::to_string(index) + ".bin").c_str(),
                     index > 0 ? "control" : nullptr);
        ASSERT_TRUE(Lit(files.GetBackupButton())) << c.name;
        ClickButton(files.GetBackupButton());

        // The progress dialogs run inside the click, so their titles and results are already
        // recorded when the click returns.
        EXPECT_EQ(progressTitles, c.progress) << c.name;
        EXPECT_EQ(progressResults, std::vector<XDialogResult>(c.progress.size(), XDialog::kOK)) << c.name;
        EXPECT_EQ(Titles(), c.shownTitles) << c.name << ::testing::PrintToString(shown);
        EXPECT_EQ(FilesIn(tempFiles), c.indexFiles) << c.name;
        const std::string last = shown.empty() ? "" : shown.back();
        if (c.shownTitles.back() == "Backup")
        {
            // Burning is not here: the user learns where each disc's index was written.
            EXPECT_EQ(last.find("Backup|Burning discs is not available here."), 0u) << last;
            for (const std::string& index : c.indexFiles)
                EXPECT_NE(last.find(tempFiles + "/" + index), std::string::npos) << last;
        }
        if (c.shownTitles.back() == "Backup Confirmation...")
        {
            EXPECT_EQ(last, "Backup Confirmation...|This backup operation will require 2 - 700 MB (80 min) "
                            "compact discs.\r\n\r\nDo you want to continue?");
        }
        if (c.shownTitles.back() == "Error...")
        {
            EXPECT_EQ(last.substr(last.find('|') + 1),
                      "One or more files exceed the maximum media capacity. Please use a larger disk type.");
        }
    }
}

TEST_F(FileManagerTest, TheVerifyBoxMakesTheBackupReadEveryIndexBack)
{
    DriveSeam seam(temp);
    const std::string tempFiles = temp.Child("tmp");
    At(tempFiles).createDirectory();
    ScopedEnvironment tmpdir("TMPDIR", tempFiles);
    // A name with a byte that is not text: its index entry does not read back as it was meant.
    WriteSparse(seam.usb + "/odd/caf\xe9.wav", 1000);
    const struct
    {
        int32_t verify;
        std::vector<XDialogResult> results;
        std::string last;
    } cases[] = {
        {1, {XDialog::kOK, XDialog::kNo}, "Error...|An error occurred building the disk images to burn."},
        {0, {XDialog::kOK, XDialog::kOK}, "Backup|Burning discs is not available here."},
    };
    TestFileManager& files = AddManager({"hasBurnButton"});
    ASSERT_TRUE(Show());
    for (const auto& c : cases)
    {
        shown.clear();
        progressResults.clear();
        verifyChoice = c.verify;
        files.GetSourcePane()->SetFolder(Backslashed(seam.usb), true);
        ViewTest::Pump();
        ClickRow(*files.GetSourcePane(), "odd");
        ClickButton(files.GetBackupButton());
        EXPECT_EQ(progressResults, c.results) << c.verify;
        ASSERT_FALSE(shown.empty());
        // Only the start of the last text is compared, because the notice continues with the paths
        // of the index files.
        EXPECT_EQ(shown.back().substr(0, c.last.size()), c.last) << c.verify;
    }
    verifyChoice = -1;
}

TEST_F(FileManagerTest, BackupWithoutADiscDriveSaysSoAndWritesNothing)
{
    const std::string stick = temp.Child("usb");
    WriteBytes(stick + "/song.wav", "sound");
    FS::ReplaceVolumes("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + stick + " vfat rw 0 0\n",
                       [](const FS::MountEntry& mount) -> FS::VolumeInfo {
                           // The table has no CD-ROM drive at all.
                           return {mount.device == "/dev/sdb1" ? FS::kDriveExternalBus : FS::kDriveFixed, ""};
                       });
    // Restores the real volumes when the test ends, even through an ASSERT.
    struct SeamEnd
    {
        ~SeamEnd() { FS::RestoreVolumes(); }
    } seamEnd;
    const std::string tempFiles = temp.Child("tmp");
    At(tempFiles).createDirectory();
    ScopedEnvironment tmpdir("TMPDIR", tempFiles);
    TestFileManager& files = AddManager({"hasBurnButton"});
    ASSERT_TRUE(Show());
    files.GetSourcePane()->SetFolder(Backslashed(stick), true);
    ViewTest::Pump();
    ClickRow(*files.GetSourcePane(), "song.wav");
    ClickButton(files.GetBackupButton());
    EXPECT_EQ(shown, std::vector<std::string>{
                         "Can't burn files...|There are no burnable CD or DVD drives in the system."});
    EXPECT_TRUE(progressTitles.empty());
    // The refusal comes before any progress dialog, and no index is written.
    EXPECT_TRUE(FilesIn(tempFiles).empty());
}

TEST_F(FileManagerTest, RestoreAsksForEachDiscInTurnAndCopiesTheSetBack)
{
    DriveSeam seam(temp);
    const std::string tempFiles = temp.Child("tmp");
    At(tempFiles).createDirectory();
    ScopedEnvironment tmpdir("TMPDIR", tempFiles);
    WriteBytes(seam.usb + "/music/a.wav", "first disc's sound");
    WriteBytes(seam.usb + "/music/deep/b.wav", "second disc's sound");

    // Two discs as a burner would make them: each with its files and its index under one name.
    const std::pair<const char*, const char*> discs[] = {{"music/a.wav", "disc1"},
                                                         {"music/deep/b.wav", "disc2"}};
    // Each disc holds one file and its index. The index is written for a set of 2 and copied onto
    // the disc as "Concert_2010.dat".
    for (int32_t index = 0; index < 2; ++index)
    {
        XDiskImage image(XString("Concert 2010"), index);
        image.AddFile(XFileEntry(Backslashed(seam.usb + "/" + discs[index].first).CStr()));
        ASSERT_EQ(image.WriteIndex(2), 0);
        const std::string disc = temp.Child(discs[index].second);
        WriteBytes(disc + "/" + discs[index].first, Bytes(seam.usb + "/" + discs[index].first));
        XString written = image.GetIndexPath();
        // juce needs forward slashes, while the index path is backslashed.
        written.ReplaceChar('\\', '/');
        ASSERT_TRUE(At(written.CStr()).copyFileTo(At(disc + "/Concert_2010.dat")));
    }
    // The originals are removed, so only the restore can bring them back.
    At(seam.usb + "/music").deleteRecursively();
    // The second disc is in the drive at the start, so the first request for disc 1 finds the
    // wrong disc.
    seam.InsertDisc(temp.Child("disc2"));

    int insertFirst = 0;
    onShown = [&](const std::string& text)
    {
        // The first request is answered with the wrong disc still in the drive.
        if (text == "Restore|Please insert disk 1 of the restore set..." && ++insertFirst == 2)
            seam.InsertDisc(temp.Child("disc1"));
        if (text == "Restore|Please insert disk 2 of the restore set...")
            seam.InsertDisc(temp.Child("disc2"));
    };
    // The first question, whether to restore to the selected drive "/", is answered No, so the
    // data goes back to usb. Every later dialog gets OK.
    answers = {XDialog::kNo}; // keep the drive the data came from
    TestFileManager& files = AddManager({"hasBurnButton"});
    ASSERT_TRUE(Show());
    At(temp.Child("elsewhere")).createDirectory();
    // "elsewhere" in the destination pane lies on "/", which differs from the stick the index
    // names, so the destination question is asked.
    files.GetDestPane()->SetFolder(Backslashed(temp.Path()), true);
    files.GetSourcePane()->SetFolder(XString("Root"), true);
    ViewTest::Pump();
    ClickRow(*files.GetDestPane(), "elsewhere");
    ClickRow(*files.GetSourcePane(), "disc");
    ASSERT_TRUE(Lit(files.GetRestoreButton()));
    ClickButton(files.GetRestoreButton());

    const std::vector<std::string> expected{
        "Select Restore Destination|The data was originally located on the drive:\r\n\t\t\t\tusb.\r\n\r\nYou "
        "have "
        "selected a different drive to restore to:\r\n\t\t\t\t/.\r\n\r\nWould you prefer to restore to /, "
        "rather "
        "than usb?",
        // The whole folder, not only its name: the index only suggests it.
        "About to Restore...|You have chosen to restore to " + seam.usb +
            "/.\r\n\r\nAre you sure you want to proceed with the Restore operation?",
        "Restore|Please insert disk 1 of the restore set...",
        "Restore|Please insert disk 1 of the restore set...",
        "Restore|Please insert disk 2 of the restore set..."};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(progressTitles, (std::vector<std::string>{"Restoring...", "Restoring..."}));
    EXPECT_EQ(progressResults, (std::vector<XDialogResult>{XDialog::kOK, XDialog::kOK}));
    EXPECT_EQ(Bytes(seam.usb + "/music/a.wav"), "first disc's sound");
    EXPECT_EQ(Bytes(seam.usb + "/music/deep/b.wav"), "second disc's sound");

    // With the second disc in the drive, the user gives up when asked for the first.
    At(seam.usb + "/music").deleteRecursively();
    seam.InsertDisc(temp.Child("disc2"));
    onShown = {};
    shown.clear();
    progressTitles.clear();
    // No to the destination question, OK to proceed, then Cancel at the first request for disc 1,
    // with disc 2 still in the drive. Nothing is restored.
    answers = {XDialog::kNo, XDialog::kOK, XDialog::kCancel};
    ClickRow(*files.GetSourcePane(), "disc");
    ClickButton(files.GetRestoreButton());
    EXPECT_EQ(shown, std::vector<std::string>(expected.begin(), expected.begin() + 3));
    EXPECT_TRUE(progressTitles.empty());
    EXPECT_FALSE(At(seam.usb + "/music").exists());
}

TEST_F(FileManagerTest, ARestoreThatWouldWriteOutsideItsFolderIsRefusedWithWhy)
{
    DriveSeam seam(temp);
    WriteBytes(temp.Child("victim/notes.txt"), "the user's notes");
    const std::string index = temp.Child("fixture/Concert_2010.dat");
    // Every refusal to read an index begins with this text and a blank line.
    const std::string readFailed =
        std::string("Error...|") + XFileManager::kRestoreReadFailedText + "\r\n\r\n";
    const struct
    {
        const char* name;
        std::string origBase;
        std::string relPath;
        std::string shown;
        /** Blank lines after the index: one too large for the message thread is read off it, under a
            progress dialog, and refused as any other. */
        size_t padding = 0;
    } cases[] = {
        {"traversal", seam.usb + "/", "../victim/notes.txt",
         readFailed + "The index " + seam.disc +
             "/Concert_2010.dat has an entry that leaves its folder: \"../victim/notes.txt\"."},
        {"traversal in a large index", seam.usb + "/", "../victim/notes.txt",
         readFailed + "The index " + seam.disc +
             "/Concert_2010.dat has an entry that leaves its folder: \"../victim/notes.txt\".",
         static_cast<size_t>(CheckedXmlReader::kQuickReadBytes)},
        {"inner traversal", seam.usb + "/", "a/../../victim/notes.txt",
         readFailed + "The index " + seam.disc +
             "/Concert_2010.dat has an entry that leaves its folder: \"a/../../victim/notes.txt\"."},
        {"absolute", seam.usb + "/", temp.Child("victim/notes.txt"),
         readFailed + "The index " + seam.disc + "/Concert_2010.dat has an entry with an absolute path: \"" +
             temp.Child("victim/notes.txt") + "\"."},
        {"a folder that is not there", temp.Child("gone") + "/", "notes.txt",
         "Error...|The folder to restore to does not exist:\r\n\t\t" + temp.Child("gone") + "/"},
        // Taken from wherever the program runs, it could name any folder.
        {"a path that is not whole", "victim/", "notes.txt",
         "Error...|The folder to restore to is not a full path:\r\n\t\tvictim/"},
    };
    TestFileManager& files = AddManager({"hasBurnButton"});
    ASSERT_TRUE(Show());
    for (const auto& c : cases)
    {
        WriteBytes(temp.Child("fixture/notes.txt"), "from the disc");
        // The index is rewritten for each case with one group, whose origBase is the folder to
        // restore to, and one file.
        WriteBytes(index, "<backup name=\"Concert 2010\" indexInSet=\"0\" numDisks=\"1\"><group origBase=\"" +
                              c.origBase + "\" imageBase=\"/\"><file relPath=\"" + c.relPath +
                              "\"/></group></backup>" + std::string(c.padding, '\n'));
        seam.InsertDisc(temp.Child("fixture"));
        shown.clear();
        progressTitles.clear();
        files.GetSourcePane()->SetFolder(XString("Root"), true);
        ViewTest::Pump();
        ClickRow(*files.GetSourcePane(), "disc");
        ClickButton(files.GetRestoreButton());
        EXPECT_EQ(shown, std::vector<std::string>{c.shown}) << c.name;
        EXPECT_EQ(progressTitles,
                  c.padding > 0 ? std::vector<std::string>{"Restore"} : std::vector<std::string>{})
            << c.name;
        // In every case the file outside the restore folder keeps its content.
        EXPECT_EQ(Bytes(temp.Child("victim/notes.txt")), "the user's notes") << c.name;
    }

    // A folder reached through a link is named where the files would go; the user says no.
    ASSERT_TRUE(At(temp.Child("victim")).createSymbolicLink(At(temp.Child("linked")), false));
    WriteBytes(index, "<backup name=\"Concert 2010\" indexInSet=\"0\" numDisks=\"1\"><group origBase=\"" +
                          temp.Child("linked") +
                          "/\" imageBase=\"/\"><file relPath=\"notes.txt\"/></group></backup>");
    seam.InsertDisc(temp.Child("fixture"));
    shown.clear();
    answers = {XDialog::kCancel};
    screenshotOf = {{"About to Restore...", "restore_question"}};
    ClickRow(*files.GetSourcePane(), "disc");
    ClickButton(files.GetRestoreButton());
    EXPECT_EQ(shown, std::vector<std::string>{"About to Restore...|You have chosen to restore to " +
                                              temp.Child("victim") +
                                              "/.\r\n\r\nAre you sure you want to proceed with the Restore "
                                              "operation?"});
    EXPECT_TRUE(progressTitles.empty());
    EXPECT_EQ(Bytes(temp.Child("victim/notes.txt")), "the user's notes");
}

TEST_F(FileManagerTest, ADiscReachedThroughALinkIsFollowedWhileALinkPutThereLaterIsRefused)
{
    // The drive is listed at cdrom, a link to its mount point media/disc (as a mount made through a
    // link is named): the disc is taken where the link led when the user chose it, and held there.
    const std::string usb = temp.Child("usb");
    const std::string media = temp.Child("media/disc");
    const std::string cdrom = temp.Child("cdrom");
    const std::string elsewhere = temp.Child("elsewhere");
    const std::string index =
        "<backup name=\"Concert 2010\" indexInSet=\"0\" numDisks=\"1\"><group origBase=\"" + usb +
        "/\" imageBase=\"/\"><file relPath=\"notes.txt\"/></group></backup>";
    WriteBytes(media + "/Concert_2010.dat", index);
    WriteBytes(media + "/notes.txt", "from the disc");
    WriteBytes(elsewhere + "/Concert_2010.dat", index);
    WriteBytes(elsewhere + "/notes.txt", "not from the disc");
    At(usb).createDirectory();
    ASSERT_EQ(::symlink(media.c_str(), cdrom.c_str()), 0);
    // The same disc device is listed twice: at the link cdrom and at its real mount point
    // media/disc.
    FS::ReplaceVolumes("/dev/sda1 / ext4 rw 0 0\n/dev/sdb1 " + usb + " vfat rw 0 0\n/dev/sr0 " + cdrom +
                           " iso9660 ro 0 0\n/dev/sr0 " + media + " iso9660 ro 0 0\n",
                       [](const FS::MountEntry& mount) -> FS::VolumeInfo
                       {
                           if (mount.device == "/dev/sr0")
                               return {FS::kDriveCdRom, "Concert 2010"};
                           return {mount.device == "/dev/sdb1" ? FS::kDriveExternalBus : FS::kDriveFixed, ""};
                       });
    struct SeamEnd
    {
        ~SeamEnd() { FS::RestoreVolumes(); }
    } seamEnd;
    const std::string asked = "About to Restore...|You have chosen to restore to " + usb +
                              "/.\r\n\r\nAre you sure you want to proceed with the Restore operation?";
    const struct
    {
        const char* name;
        bool swapAtTheQuestion; // media/disc becomes a link to elsewhere once the user was asked
        std::vector<std::string> shown;
        std::string restored; // the content of usb/notes.txt afterwards, "" for none
    } cases[] = {
        {"reached through a link", false, {asked}, "from the disc"},
        {"a link put in its place after the choice",
         true,
         {asked, "Error...|The disc is reached through a link:\r\n\t\t" + media},
         ""},
    };
    TestFileManager& files = AddManager({"hasBurnButton"});
    ASSERT_TRUE(Show());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        At(usb + "/notes.txt").deleteFile();
        shown.clear();
        progressTitles.clear();
        onShown = [&](const std::string& text)
        {
            // While the question is open, the real media folder is moved aside and a link to
            // elsewhere is put at its path.
            if (c.swapAtTheQuestion && text == asked)
            {
                ASSERT_EQ(std::rename(media.c_str(), (media + ".old").c_str()), 0);
                // ASSERT inside the lambda only leaves the lambda, but the failure is still
                // recorded.
                ASSERT_EQ(::symlink(elsewhere.c_str(), media.c_str()), 0);
            }
        };
        files.GetSourcePane()->SetFolder(XString("Root"), true);
        ViewTest::Pump();
        ClickRow(*files.GetSourcePane(), "cdrom");
        ASSERT_TRUE(Lit(files.GetRestoreButton()));
        ClickButton(files.GetRestoreButton());
        onShown = {};
        EXPECT_EQ(shown, c.shown);
        // Bytes gives "" when the file is absent, so the refused case restores nothing.
        EXPECT_EQ(Bytes(usb + "/notes.txt"), c.restored);
        EXPECT_EQ(Bytes(elsewhere + "/notes.txt"), "not from the disc");
        // The link is removed and the real folder is put back before the next case.
        if (c.swapAtTheQuestion)
        {
            ::unlink(media.c_str());
            std::rename((media + ".old").c_str(), media.c_str());
        }
    }
}

TEST_F(FileManagerTest, ALargeIndexsReadStopsOnEscapeTheCloseBoxOrAbortAndNothingFollows)
{
    DriveSeam seam(temp);
    // An index too large for the message thread: read under a dialog the user may stop.
    WriteBytes(temp.Child("fixture/notes.txt"), "from the disc");
    std::string index = "<backup name=\"Concert 2010\" indexInSet=\"0\" numDisks=\"1\"><group origBase=\"" +
                        seam.usb + "/\" imageBase=\"/\">";
    // File entries are added until the index is larger than kQuickReadBytes, so it must be read
    // under a dialog.
    while (index.size() <= static_cast<size_t>(CheckedXmlReader::kQuickReadBytes))
        index += "<file relPath=\"notes.txt\"/>\n";
    WriteBytes(temp.Child("fixture/Concert_2010.dat"), index + "</group></backup>");
    seam.InsertDisc(temp.Child("fixture"));
    const std::pair<const char*, std::function<void(XProgressDialog&)>> ways[] = {
        {"Escape",
         [](XProgressDialog& d) { d.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey)); }},
        {"the close box", [](XProgressDialog& d) { d.getPeer()->handleUserClosingWindow(); }},
        // What the Abort button sends (its click is ProgressDialogTest's).
        {"Abort",
         [](XProgressDialog& d)
         {
             XMessage abort(XOKDialog::kOKMessage);
             d.MessageReceived(abort);
         }},
    };
    TestFileManager& files = AddManager({"hasBurnButton"});
    ASSERT_TRUE(Show());
    for (const auto& [name, stop] : ways)
    {
        SCOPED_TRACE(name);
        shown.clear();
        progressTitles.clear();
        progressResults.clear();
        files.GetSourcePane()->SetFolder(XString("Root"), true);
        ViewTest::Pump();
        ClickRow(*files.GetSourcePane(), "disc");
        // The driver calls back for each modal component and returns true once it has stopped the
        // running read dialog. Returning false waits for the dialog to be showing.
        GuiTestSupport::ModalDialogDriver stopper(
            [stop = stop](juce::Component& modal)
            {
                auto* reading = dynamic_cast<XProgressDialog*>(&modal);
                if (reading == nullptr || reading->getPeer() == nullptr || !reading->isShowing())
                    return false;
                stop(*reading);
                return true;
            });
        ClickButton(files.GetRestoreButton());
        EXPECT_EQ(progressTitles, std::vector<std::string>{"Restore"});
        // Each way of stopping ends the read dialog with kCancel, and no question, error or
        // restored file follows.
        EXPECT_EQ(progressResults, std::vector<XDialogResult>{XDialog::kCancel});
        EXPECT_TRUE(shown.empty()) << "stopped: no error, no question";
        EXPECT_FALSE(At(seam.usb + "/notes.txt").exists());
    }
}

TEST_F(FileManagerTest, TheSizeGraphsShowHowMuchOfADiscEachSelectionFills)
{
    const std::string folder = temp.Child("big");
    // 2353500000 is half of 4707000000, the capacity the graph measures against, so this file
    // alone fills 500 per mille. The quarter file fills 250, and the file two folders down is not
    // counted.
    WriteSparse(folder + "/half.bin", 2353500000); // half a DVD
    WriteSparse(folder + "/inner/quarter.bin", 1176750000);
    WriteSparse(folder + "/inner/deeper/not counted.bin", 1000000000);
    TestFileManager& files = AddManager({"hasSelectedSizes", "hasBurnButton"});
    ASSERT_TRUE(Show());
    XMeterStick* source = files.GetSourceSizeGraph();
    XMeterStick* dest = files.GetDestSizeGraph();
    ASSERT_NE(source, nullptr);
    // Each graph sits under its pane: x 4 (or 504), y 520 − 30 + 10 = 500, width 400 − 8 = 392,
    // height 30 − 12 = 18.
    EXPECT_EQ(source->getBounds(), juce::Rectangle<int>(4, 520 - 30 + 10, 400 - 8, 30 - 12));
    EXPECT_EQ(dest->getBounds(), juce::Rectangle<int>(500 + 4, 520 - 30 + 10, 400 - 8, 30 - 12));
    files.GetSourcePane()->SetFolder(Backslashed(folder), true);
    files.GetDestPane()->SetFolder(Backslashed(folder), true);
    ViewTest::Pump();
    EXPECT_EQ(source->GetPot()->GetValue(), 0.0);
    // The graphs add the sizes up once the selection has settled: wait for the value.
    const auto shows = [](XMeterStick* graph, double perMille)
    { return ViewTest::PumpUntil([&] { return graph->GetPot()->GetValue() == perMille; }, kWaitMs); };

    ClickRow(*files.GetSourcePane(), "half.bin");
    EXPECT_TRUE(shows(source, 500.0)) << source->GetPot()->GetValue();
    EXPECT_EQ(dest->GetPot()->GetValue(), 0.0);
    ClickRow(*files.GetSourcePane(), "inner", "control");
    EXPECT_TRUE(shows(source, 750.0)) << "the files directly in a folder count";
    ClickRow(*files.GetDestPane(), "inner");
    EXPECT_TRUE(shows(dest, 250.0)) << dest->GetPot()->GetValue();
    EXPECT_EQ(source->GetPot()->GetValue(), 750.0) << "each graph follows its own pane";
    // The graphs take their values at the next refresh pass of the controls, which the GUI
    // application's pulse runs.
    ControlRefreshQueue::Get().RefreshQueuedControls();
    // 750 per mille is three quarters of the graph's pixel range, applied at the refresh pass run
    // here.
    EXPECT_EQ(source->GetPosition(), source->GetPixelRange() * 3 / 4);
    ViewTest::Pump();
    const juce::Image shot = GuiTestSupport::TakeScreenshot(window, "file_manager_size_graphs");
    // The bar is drawn in its dark grey from the left up to three quarters, light beyond.
    const int y = source->getY() + source->getHeight() / 2;
    EXPECT_EQ(shot.getPixelAt(source->getX() + source->getWidth() / 2, y).getRed(), 80);
    EXPECT_LT(shot.getPixelAt(source->getX() + source->getWidth() * 9 / 10, y).getRed(), 50);

    // A compact disc chosen in "Burn Options" rescales both graphs at once (the burn itself then
    // stops: the files are larger than the disc).
    const DriveSeam seam(temp);
    mediaChoice = XDiskImage::kMediaCD700;
    ClickButton(files.GetBackupButton());
    EXPECT_EQ(Titles(), std::vector<std::string>({"Burn Options", "Error..."}))
        << ::testing::PrintToString(shown);
    // On a 700 MB disc both selections are larger than the disc, so both graphs show their full
    // 1000.
    EXPECT_EQ(source->GetPot()->GetValue(), 1000.0);
    EXPECT_EQ(dest->GetPot()->GetValue(), 1000.0);
}

} // namespace FileManagerTests
