// The editor tells the truth about its state, with the unit's log as the judge: a store leaves the
// editor and the unit in edit mode; a peek at the stored preset (Compare on, then off) changes no
// global setting in either edit mode; a Cancel in the recall's store question ends the recall; a
// send cut by the unit's loss is told and Return on the next question sends the editor's data
// again; the connect question of a unit that leaves goes with it; a preset file opened and left
// untouched is a clean document once the unit has every value of it: Ctrl+O opens the chooser; and an
// edit stays marked through an editor window's first show: Ctrl+O, and then Ctrl+Q, ask to save it
// first.

#include "e2e/E2ECase.h"
#include "e2e/E2EDialogTitles.h"
#include "e2e/E2EDialogs.h"
#include "e2e/E2EMainWindow.h"
#include "e2e/E2EMenus.h"
#include "e2e/E2EScreenshot.h"
#include "e2e/E2EUnitLog.h"

#include <algorithm>
#include <filesystem>

using namespace E2EDialogTitles;

namespace
{
constexpr int kTimeScale = 4;
constexpr const char* kConfigTitle = "Configuration";
constexpr const char* kCrossoverTitle = "Crossover";
/** A kept preset file, opened from the user's home. */
constexpr const char* kPresetName = "Defaults.qm7";

/** The unit's commands and wire ids the cases judge by. */
constexpr int kGetValueCommand = 6;
constexpr int kStoreCommand = 10;
constexpr int kRecallCommand = 9;
constexpr int kPresetInfoCommand = 13;
constexpr int kBulkBracketCommand = 21;
constexpr int kListenModeWireId = 6;
constexpr int kEditModeWireId = 8;
constexpr int kConfigurationWireId = 60;
/** The unit's value of the current preset answers a send-all's closing request; GlobalDirty is the
    unit's report of unsaved changes in its own preset. */
constexpr int kCurrentPresetWireId = 14;
constexpr int kGlobalDirtyWireId = 49;
constexpr int kFirstMuteWireId = E2EUnitLog::kFirstMuteWireId;
constexpr int32_t kListenCompare = 0;

/** The configuration window's drop-down of the configuration (its left and bottom edge, in the
    window) and its menu of seven configurations; the 3-Way Stereo and the free configuration. */
constexpr int kConfigDropDownLeft = 188;
constexpr int kConfigDropDownBottom = 116;
constexpr int kConfigDropDownMiddleY = 103;
constexpr int kConfigurationCount = 7;
constexpr int kThreeWayStereo = 1;
constexpr int kFreeConfiguration = 4;
/** The simulated unit starts in the free configuration (in full edit). */
constexpr int kUnitsFirstConfiguration = kFreeConfiguration;
/** A menu is asked for this far into the drop-down, where it opens below. */
constexpr int kMenuAskInset = 30;

/** A click's edit goes out with the editor's next send; while the unit's data comes it is not sent,
    so a user clicks again. */
constexpr int kEditAttempts = 10;
constexpr int kEditReachesMs = 2000;

/** The int32 value of a set-parameter frame. */
int32_t IntegerValue(const E2EUnitLog::Frame& frame)
{
    if (frame.payload.size() < 7)
        return -1;
    return static_cast<int32_t>(frame.payload[3] | (frame.payload[4] << 8) | (frame.payload[5] << 16) |
                                (static_cast<uint32_t>(frame.payload[6]) << 24));
}

class EditorStateE2ETest;

/** One row of the table: what the user does and how the unit's log judges it. */
struct Truth
{
    const char* name;
    void (EditorStateE2ETest::*run)();
};

void PrintTo(const Truth& truth, std::ostream* out)
{
    *out << truth.name;
}

class EditorStateE2ETest : public E2ECase, public ::testing::WithParamInterface<Truth>
{
public:
    void StoreTwiceThenEdit();
    void CompareInStandardEdit() { CompareOnAndOff(kFreeConfiguration, kThreeWayStereo); }
    void CompareInFullEdit() { CompareOnAndOff(kThreeWayStereo, kFreeConfiguration); }
    void CancelInTheRecallsStoreQuestion();
    void SendCutThenReturn();
    void UnitLeavesWhileItsQuestionIsOpen();
    void OpenedPresetLeftUntouched();
    void EditKeptThroughAWindowsFirstShow();

protected:
    /** The frames the editor sent from number mark on. */
    std::vector<E2EUnitLog::Frame> ReceivedSince(size_t mark)
    {
        std::vector<E2EUnitLog::Frame> frames = World().UnitLog().Received();
        frames.erase(frames.begin(), frames.begin() + static_cast<long>(std::min(mark, frames.size())));
        return frames;
    }
    size_t Mark() { return World().UnitLog().Received().size(); }
    int CountSince(size_t mark, int command)
    {
        const std::vector<E2EUnitLog::Frame> frames = ReceivedSince(mark);
        return static_cast<int>(std::count_if(
            frames.begin(), frames.end(), [&](const E2EUnitLog::Frame& f) { return f.command == command; }));
    }
    /** How many values of the wire id the unit has sent. */
    int CountSentByTheUnit(int wireId)
    {
        const std::vector<E2EUnitLog::Frame> frames = World().UnitLog().Frames();
        return static_cast<int>(std::count_if(frames.begin(), frames.end(),
                                              [&](const E2EUnitLog::Frame& f)
                                              { return !f.received && f.WireId() == wireId; }));
    }
    int CountWireSince(size_t mark, int wireId)
    {
        const std::vector<E2EUnitLog::Frame> frames = ReceivedSince(mark);
        return static_cast<int>(std::count_if(
            frames.begin(), frames.end(), [&](const E2EUnitLog::Frame& f) { return f.WireId() == wireId; }));
    }

    /** Clicks the first MUTE until the unit got its edit; whether one reached it. */
    bool MuteReachesTheUnit(E2EMainWindow& window)
    {
        for (int attempt = 0; attempt < kEditAttempts; ++attempt)
        {
            const size_t mark = Mark();
            window.ClickOutputMute(0);
            if (E2EPoll::Until([&] { return CountWireSince(mark, kFirstMuteWireId) > 0; }, kEditReachesMs))
                return true;
        }
        return false;
    }

    /** Ctrl+T, Yes (Return) in the store dialog and, for a preset stored before, in the overwrite
        question; waits until the unit has stored and been read again. */
    bool Store(const E2EWindows::Window& main, bool overwrite)
    {
        const size_t mark = Mark();
        if (!KeyTo(main, "ctrl+t") || !AnswerDialog(kStoreTitle, "Return", kActMs))
            return false;
        if (overwrite && !AnswerDialog(kOverwriteTitle, "Return", kActMs))
            return false;
        return E2EPoll::Until(
            [&] {
                return CountSince(mark, kStoreCommand) == 1 &&
                       CountSince(mark, E2EUnitLog::kRequestAllCommand) >= 1;
            },
            kActMs);
    }

    /** The configuration window's drop-down: chooses the configuration and answers its question. */
    bool ChooseConfiguration(const E2EWindows::Window& config, int configuration)
    {
        const size_t mark = Mark();
        World().Input().Click(config.x + kConfigDropDownLeft + kMenuAskInset,
                              config.y + kConfigDropDownMiddleY);
        const auto menu = E2EMenus::WaitForMenuAt(World(), config.x + kConfigDropDownLeft + kMenuAskInset,
                                                  config.y + kConfigDropDownBottom);
        if (!menu)
            return false;
        E2EMenus::ChooseItem(World(), *menu, configuration, kConfigurationCount);
        if (!AnswerDialog(kConfigChangeTitle, "Return", kActMs))
            return false;
        // The unit is told at once and read again a moment later.
        return E2EPoll::Until(
            [&]
            {
                const std::vector<E2EUnitLog::Frame> frames = ReceivedSince(mark);
                return std::any_of(frames.begin(), frames.end(),
                                   [&](const E2EUnitLog::Frame& f) {
                                       return f.WireId() == kConfigurationWireId &&
                                              IntegerValue(f) == configuration;
                                   }) &&
                       CountSince(mark, E2EUnitLog::kRequestAllCommand) >= 1;
            },
            kActMs);
    }

    /** The live configuration and its edit mode, with the stored preset in another one: Compare on,
        then off. Between the two the unit hears only the listen mode (and its query). */
    void CompareOnAndOff(int storedConfiguration, int liveConfiguration);
};

void EditorStateE2ETest::StoreTwiceThenEdit()
{
    const auto main = StartConnected(kTakeUnitsData);
    ASSERT_TRUE(main);
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
    E2EMainWindow window(World(), *main);
    const auto compareButton = [&] { return window.GrabCompareButton(); };
    const juce::Image editMode = WaitUntilSteady(compareButton);
    ASSERT_TRUE(editMode.isValid());

    ASSERT_TRUE(Store(*main, false)) << "the first store";
    ASSERT_TRUE(Store(*main, true)) << "the second store";
    // Edit mode throughout: the unit never heard compare, and the compare button is dim.
    for (const E2EUnitLog::Frame& frame : World().UnitLog().Received())
        EXPECT_FALSE(frame.WireId() == kListenModeWireId && IntegerValue(frame) == kListenCompare);
    EXPECT_TRUE(E2EPoll::Until([&] { return E2EScreenshot::Alike(WaitUntilSteady(compareButton), editMode); },
                               kActMs))
        << "the compare button is lit after the stores";
    Shot("stored-twice");
    EXPECT_TRUE(MuteReachesTheUnit(window)) << "an edit after the stores did not reach the unit";
}

void EditorStateE2ETest::CompareOnAndOff(int storedConfiguration, int liveConfiguration)
{
    const auto main = StartConnected(kTakeUnitsData);
    ASSERT_TRUE(main);
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
    E2EMainWindow window(World(), *main);
    ASSERT_TRUE(KeyTo(*main, "F2"));
    auto config = WaitForWindow(kConfigTitle, kActMs);
    ASSERT_TRUE(config);
    if (storedConfiguration != kUnitsFirstConfiguration)
    {
        ASSERT_TRUE(ChooseConfiguration(*config, storedConfiguration));
    }
    ASSERT_TRUE(Store(*main, false));
    config = WaitForWindow(kConfigTitle, kActMs);
    ASSERT_TRUE(config);
    ASSERT_TRUE(ChooseConfiguration(*config, liveConfiguration));
    ClickEditorWindowCloseBox(*config);
    ASSERT_TRUE(WaitForNoWindow(kConfigTitle));
    // Unsaved changes, so that live and compare values trade places.
    ASSERT_TRUE(MuteReachesTheUnit(window));
    const auto compareButton = [&] { return window.GrabCompareButton(); };
    const juce::Image editMode = WaitUntilSteady(compareButton);
    ASSERT_TRUE(editMode.isValid());

    const size_t mark = Mark();
    window.ClickCompareButton();
    ASSERT_TRUE(E2EPoll::Until([&] { return CountSince(mark, kGetValueCommand) == 1; }, kActMs));
    ASSERT_TRUE(E2EPoll::Until(
        [&] { return !E2EScreenshot::Alike(WaitUntilSteady(compareButton), editMode); }, kActMs))
        << "the compare button is not lit in compare mode";
    Shot("comparing");
    window.ClickCompareButton();
    ASSERT_TRUE(E2EPoll::Until([&] { return CountSince(mark, kGetValueCommand) == 2; }, kActMs));
    EXPECT_TRUE(E2EPoll::Until([&] { return E2EScreenshot::Alike(WaitUntilSteady(compareButton), editMode); },
                               kActMs))
        << "the compare button stays lit";
    // An edit after the peek goes out after anything the peek sent: the peek is what came before it.
    ASSERT_TRUE(MuteReachesTheUnit(window));
    std::vector<E2EUnitLog::Frame> peek = ReceivedSince(mark);
    peek.erase(std::find_if(peek.begin(), peek.end(),
                            [](const E2EUnitLog::Frame& f) { return f.WireId() == kFirstMuteWireId; }),
               peek.end());
    std::vector<int32_t> listenModes;
    for (const E2EUnitLog::Frame& frame : peek)
    {
        if (frame.command == kGetValueCommand)
            continue;
        EXPECT_EQ(frame.WireId(), kListenModeWireId)
            << "the peek sent command " << frame.command << ", wire id " << frame.WireId() << " = "
            << IntegerValue(frame);
        if (frame.WireId() == kListenModeWireId)
            listenModes.push_back(IntegerValue(frame));
    }
    EXPECT_EQ(listenModes, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(CountWireSince(mark, kEditModeWireId), 0) << "the peek changed the unit's edit mode";
}

void EditorStateE2ETest::CancelInTheRecallsStoreQuestion()
{
    const auto main = StartConnected(kTakeUnitsData);
    ASSERT_TRUE(main);
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
    E2EMainWindow window(World(), *main);
    // Unsaved changes: the recall offers to store them first.
    ASSERT_TRUE(MuteReachesTheUnit(window));
    const size_t mark = Mark();
    ASSERT_TRUE(KeyTo(*main, "ctrl+r"));
    const auto storeFirst = WaitForWindow(kStoreTitle, kActMs);
    ASSERT_TRUE(storeFirst) << "no \"Store changes to preset ... first?\"";
    ASSERT_TRUE(KeyTo(*storeFirst, "Return")); // Yes
    // The store's own question, in a window of its own with the same title: Cancel (Escape).
    std::optional<E2EWindows::Window> storeDialog;
    ASSERT_TRUE(E2EPoll::Until(
        [&]
        {
            storeDialog = World().Windows().Find(kStoreTitle);
            return storeDialog && storeDialog->id != storeFirst->id && IsDrawn(*storeDialog);
        },
        kActMs));
    ASSERT_TRUE(KeyTo(*storeDialog, "Escape"));
    ASSERT_TRUE(WaitForNoWindow(kStoreTitle));
    // The recall has ended: an edit made now reaches the unit, and nothing of the recall came first.
    ASSERT_TRUE(MuteReachesTheUnit(window));
    Shot("recall-cancelled");
    EXPECT_FALSE(World().Windows().Find(kRecallTitle).has_value()) << "the recall went on";
    EXPECT_EQ(CountSince(mark, kStoreCommand), 0);
    EXPECT_EQ(CountSince(mark, kPresetInfoCommand), 0);
    EXPECT_EQ(CountSince(mark, kRecallCommand), 0);
}

void EditorStateE2ETest::SendCutThenReturn()
{
    ASSERT_TRUE(StartUnit({"--unplug-after", "received:5:400"}));
    ASSERT_NE(StartEditor(), nullptr);
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, kSendEditorsData));
    ASSERT_TRUE(WaitForWindow(kSendCutTitle)) << "the cut send was not told";
    Shot("send-cut");
    ASSERT_TRUE(E2EPoll::Until([&] { return !World().IsUnitRunning(); }, kActMs));

    // The unit comes back (its log starts anew): Return in its question sends the editor's data.
    ASSERT_TRUE(StartUnit());
    const auto question = WaitForWindow(kConnectTitle);
    ASSERT_TRUE(question);
    EXPECT_FALSE(World().Windows().Find(kSendCutTitle).has_value()) << "the cut's report stays";
    ASSERT_TRUE(KeyTo(*question, "Return"));
    ASSERT_TRUE(WaitForUnitFrames(kBulkBracketCommand, 2)) << "the editor's data was not sent again";
    EXPECT_GE(World().UnitLog().CountReceived(E2EUnitLog::kSetParameterCommand),
              E2EUnitLog::kSendAllMinFrames);
    EXPECT_EQ(World().UnitLog().CountReceived(E2EUnitLog::kRequestAllCommand), 0)
        << "Return took the unit's half-written values";
}

void EditorStateE2ETest::UnitLeavesWhileItsQuestionIsOpen()
{
    ASSERT_TRUE(StartUnit());
    ASSERT_NE(StartEditor(), nullptr);
    ASSERT_TRUE(WaitForWindow(kConnectTitle));
    World().KillUnit();
    EXPECT_TRUE(WaitForNoWindow(kConnectTitle)) << "the question of the unit that left stays";
    Shot("unit-left");
    // The start-up says it has no unit; the unit back on the bus is greeted, which withdraws that.
    ASSERT_TRUE(WaitForWindow(kNoHardwareTitle));
    ASSERT_TRUE(StartUnit());
    ASSERT_TRUE(WaitForWindow(kConnectTitle)) << "the unit back was not greeted";
    EXPECT_FALSE(World().Windows().Find(kNoHardwareTitle).has_value()) << "\"hardware was not found\" stays";
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, kTakeUnitsData));
    EXPECT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
}

void EditorStateE2ETest::OpenedPresetLeftUntouched()
{
    std::filesystem::copy_file(std::string(KRX_SOURCE_DIR) + "/tests/device/data/presets/" + kPresetName,
                               World().Folder() + "/home/" + kPresetName);
    // The unit's data is taken: its own preset holds no unsaved change until the open's send-all.
    const auto main = StartConnected(kTakeUnitsData);
    ASSERT_TRUE(main);
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
    E2EMainWindow window(World(), *main);
    ASSERT_TRUE(WaitUntilSteady([&] { return window.GrabCompareButton(); }).isValid());
    const int dirtyReports = CountSentByTheUnit(kGlobalDirtyWireId);
    const int closingAnswers = CountSentByTheUnit(kCurrentPresetWireId);

    // The preset is opened by its name in the chooser (which starts in the home) and not touched.
    ASSERT_TRUE(TypeKey("ctrl+o"));
    const auto chooser = WaitForWindow(kOpenTitle, kActMs);
    ASSERT_TRUE(chooser);
    ASSERT_TRUE(E2EPoll::Until([&] { return World().Windows().Active() == chooser->id; }, kActMs))
        << "the chooser did not take the keyboard";
    World().Input().Type(kPresetName);
    World().Input().Key("Return");
    ASSERT_TRUE(WaitForNoWindow(kOpenTitle));
    ASSERT_TRUE(WaitWhileRunning(
        [&]
        {
            const auto now = World().Windows().Refresh(main->id);
            return now && now->title == std::string(kMainTitle) + " - " + kPresetName;
        },
        kActMs))
        << "the preset was not opened";
    // The send-all that follows: the unit says its preset now holds unsaved changes, then answers the
    // closing request; the editor's status line comes to rest once it has the answer.
    ASSERT_TRUE(WaitWhileRunning([&] { return CountSentByTheUnit(kCurrentPresetWireId) > closingAnswers; },
                                 kStartupMs))
        << "the unit did not confirm the send-all";
    EXPECT_GT(CountSentByTheUnit(kGlobalDirtyWireId), dirtyReports);
    ASSERT_TRUE(WaitUntilSteady([&] { return window.GrabStatusLine(); }).isValid());

    ASSERT_TRUE(TypeKey("ctrl+o"));
    ASSERT_TRUE(E2EPoll::Until(
        [&]
        {
            return World().Windows().Find(kOpenTitle).has_value() ||
                   World().Windows().Find(kSaveChangesTitle).has_value();
        },
        kActMs));
    Shot("opened-then-ctrl-o");
    EXPECT_FALSE(World().Windows().Find(kSaveChangesTitle).has_value())
        << "the untouched preset asks to be saved";
    ASSERT_TRUE(WaitForWindow(kOpenTitle, kActMs)) << "Ctrl+O did not open the chooser";
    ASSERT_TRUE(TypeKey("Escape"));
    EXPECT_TRUE(WaitForNoWindow(kOpenTitle));
}

void EditorStateE2ETest::EditKeptThroughAWindowsFirstShow()
{
    const auto main = StartWithoutUnit();
    ASSERT_TRUE(main);
    E2EMainWindow window(World(), *main);
    const juce::Image untouched = WaitUntilSteady([&] { return window.GrabOutputFader(0); });
    ASSERT_TRUE(untouched.isValid());

    // Output 1's fader moved, then the Crossover opened for the first time and closed again.
    window.DragOutputFader(0);
    ASSERT_TRUE(
        WaitWhileRunning([&] { return !E2EScreenshot::Alike(window.GrabOutputFader(0), untouched); }, kActMs))
        << "the fader did not move";
    ASSERT_TRUE(TypeKey("F7"));
    ASSERT_TRUE(WaitForWindow(kCrossoverTitle, kActMs));
    ASSERT_TRUE(TypeKey("alt+F4"));
    ASSERT_TRUE(WaitForNoWindow(kCrossoverTitle));

    ASSERT_TRUE(TypeKey("ctrl+o"));
    ASSERT_TRUE(E2EPoll::Until(
        [&]
        {
            return World().Windows().Find(kOpenTitle).has_value() ||
                   World().Windows().Find(kSaveChangesTitle).has_value();
        },
        kActMs));
    EXPECT_FALSE(World().Windows().Find(kOpenTitle).has_value()) << "the chooser came without the question";
    ASSERT_TRUE(WaitForWindow(kSaveChangesTitle, kActMs)) << "the edit is not offered to be saved";
    Shot("edited-then-ctrl-o");
    ASSERT_TRUE(TypeKey("Escape"));
    ASSERT_TRUE(WaitForNoWindow(kSaveChangesTitle));

    // Ctrl+Q offers to save the edit too, in place of the quit question; No quits without saving.
    ASSERT_TRUE(TypeKey("ctrl+q"));
    const auto saveQuestion = WaitForWindow(kSaveChangesTitle, kActMs);
    ASSERT_TRUE(saveQuestion) << "the quit does not offer to save the edit";
    EXPECT_FALSE(World().Windows().Find(kQuitTitle).has_value());
    Shot("edited-then-ctrl-q");
    E2EDialogs::ClickButton(World(), *saveQuestion, E2EDialogs::kYesNoCancelNo);
    EXPECT_TRUE(World().Editor().WaitForExit(kActMs)) << "the editor still runs after No";
    EXPECT_EQ(World().Editor().ExitCode(), 0);
}

const Truth kTruths[] = {
    {"StoreTwiceThenEdit", &EditorStateE2ETest::StoreTwiceThenEdit},
    {"CompareInStandardEdit", &EditorStateE2ETest::CompareInStandardEdit},
    {"CompareInFullEdit", &EditorStateE2ETest::CompareInFullEdit},
    {"CancelInTheRecallsStoreQuestion", &EditorStateE2ETest::CancelInTheRecallsStoreQuestion},
    {"SendCutThenReturn", &EditorStateE2ETest::SendCutThenReturn},
    {"UnitLeavesWhileItsQuestionIsOpen", &EditorStateE2ETest::UnitLeavesWhileItsQuestionIsOpen},
    {"OpenedPresetLeftUntouched", &EditorStateE2ETest::OpenedPresetLeftUntouched},
    {"EditKeptThroughAWindowsFirstShow", &EditorStateE2ETest::EditKeptThroughAWindowsFirstShow},
};
} // namespace

TEST_P(EditorStateE2ETest, TheEditorAndTheUnitAgree)
{
    World().SetTimeScale(kTimeScale);
    (this->*GetParam().run)();
}

INSTANTIATE_TEST_SUITE_P(Truths, EditorStateE2ETest, ::testing::ValuesIn(kTruths),
                         [](const ::testing::TestParamInfo<Truth>& info)
                         { return std::string(info.param.name); });
