// The front-panel access window: its header, its page, the region and parameter flags with their
// link partners and their way to the unit, and the preset's own lock and hidden flags.

#include "windows/FrontPanelWindow.h"

#include "FlagTableTestSupport.h"
#include "WindowTestSupport.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommand.h"
#include "device/InputChansLinked.h"
#include "device/WireId.h"
#include "support/ParamTestSupport.h"
#include "windows/ListBoxButtonComponent.h"

#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace FrontPanelWindowTests
{
using FlagTableTest::RegionParams;
using WindowTest::Param;

constexpr int32_t kHidden = FPModel::kFlagHidden;
constexpr int32_t kLocked = FPModel::kFlagLocked;
/** Where a value's wire flags sit in a set-parameter payload: id (2), kind (1), value (4). */
constexpr size_t kWireFlagsAt = 7;

// Fixture that sends every parameter change through the base fixture's watcher, so the tests can
// read the frames the unit would receive and the sender's pause and resume calls.
class FrontPanelWindowTest : public WindowTest::WindowTestBase
{
protected:
    void SetUp() override
    {
        // The base may skip the test. In that case no sender is built, and TearDown's reset has
        // nothing to release.
        WindowTest::WindowTestBase::SetUp();
        if (IsSkipped())
            return;
        sending = std::make_unique<FlagTableTest::SendingThroughWatcher>(rig->groups->services, *watcher);
    }
    void TearDown() override
    {
        // Released before the base fixture's teardown, reversing the order SetUp used, because it
        // was built from the base's services and watcher.
        sending.reset();
        WindowTest::WindowTestBase::TearDown();
    }

    /** The wire ids of the parameters that the unit hears of, as the watcher maps them. */
    std::set<int> SentWireIds(const std::vector<XParam*>& params)
    {
        // A set, so parameters that map to the same wire id count once when compared with the ids
        // taken from frames.
        std::set<int> ids;
        for (XParam* param : params)
            if (const int id = watcher->FindLiveWireId(param); id >= 0 && IsWireIdSent(id))
                ids.insert(id);
        return ids;
    }

    // Builds a preset-flags report as the window receives it. Passing another message code lets a
    // test check that only kMsgPresetFlags is acted on.
    static XMessage PresetFlags(int32_t number, int32_t flags,
                                uint32_t what = FrontPanelWindow::kMsgPresetFlags)
    {
        XMessage message(what);
        message.AddInt32("presetNum", number);
        message.AddInt32("presetFlags", flags);
        return message;
    }

    std::unique_ptr<FlagTableTest::SendingThroughWatcher> sending;
};

TEST_F(FrontPanelWindowTest, TheHeaderShowsThePresetLabelTheProgramNameAndTheConfiguration)
{
    Param("preset\\programName")->SetText("Hall: main", true);
    Param("preset\\CurrentConfig")->SetValue(3, true);
    // Read after the config is set to 3, so the header must show the config's display text as it
    // is then.
    const XString config = Param("preset\\CurrentConfig")->GetDisplayText();
    FrontPanelWindow window;
    struct Case
    {
        int preset;
        const char* label;
    };
    // Presets 1 to 20 are labelled U with their own number, and later ones P counted from 21. For
    // example, preset 21 gives P01 and preset 80 gives P60.
    for (const Case& c : {Case{1, "[U01] "}, Case{20, "[U20] "}, Case{21, "[P01] "}, Case{80, "[P60] "}})
    {
        SCOPED_TRACE(c.preset);
        Param("QM7_KOVA\\CurrentPreset")->SetValue(c.preset, true);
        EXPECT_EQ(window.GetPresetNumber(), c.preset);
        EXPECT_EQ(window.GetHeaderParam().GetDisplayText(), XString(c.label) + "Hall: main  -  " + config);
    }
}

TEST_F(FrontPanelWindowTest, ThePageHoldsTheTwoTablesWithTheirColumnsAndEveryImageItNames)
{
    FrontPanelWindow window;
    ASSERT_TRUE(WindowTest::ShowOnScreen(window));
    juce::TableListBox* regions = window.GetRegionsTable();
    juce::TableListBox* parameters = window.GetParametersTable();
    ASSERT_NE(regions, nullptr);
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(regions->getBounds(), juce::Rectangle<int>(25, 82, 373, 347));
    EXPECT_EQ(parameters->getBounds(), juce::Rectangle<int>(407, 82, 373, 347));
    struct Column
    {
        juce::TableListBox* table;
        int index, id, width;
    };
    // The display order differs from the column ids. In both tables the first shown column has id
    // 1 and the second id 0.
    const Column columns[] = {{regions, 0, 1, 27},     {regions, 1, 0, 27},    {regions, 2, 3, 315},
                              {parameters, 0, 1, 27},  {parameters, 1, 0, 27}, {parameters, 2, 2, 70},
                              {parameters, 3, 3, 120}, {parameters, 4, 4, 100}};
    for (const Column& c : columns)
    {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(c.table->getHeader().getColumnIdOfIndex(c.index, false), c.id);
        EXPECT_EQ(c.table->getHeader().getColumnWidth(c.id), c.width);
    }
    for (juce::TableListBox* table : {regions, parameters})
    {
        EXPECT_EQ(table->getRowHeight(), 25);
        // A header height of 0 means neither table draws a header row.
        EXPECT_EQ(table->getHeaderHeight(), 0);
        EXPECT_EQ(table->getName(), "RegionsTable");
    }
    EXPECT_EQ(regions->getNumRows(), 8);
    // The parameters table stays empty until a region row is selected. It then holds exactly the
    // parameters of that region's group.
    EXPECT_EQ(parameters->getNumRows(), 0) << "no region selected";
    regions->selectRow(2);
    EXPECT_EQ(parameters->getNumRows(), RegionsManager::Instance().GetRegion(2)->GetGroup()->CountParams());
    // Pumping lets both tables paint. Only then are their images looked up, so ImageMisses can
    // report any that were not found.
    ViewTest::Pump();
    EXPECT_EQ(WindowTest::ImageMisses(), "");
}

TEST_F(FrontPanelWindowTest, ARegionFlagReachesEveryParameterAndTheUnitAtOnceWithSendingRestored)
{
    FrontPanelWindow window;
    ASSERT_TRUE(WindowTest::ShowOnScreen(window));
    RegionsModel& model = window.GetRegionsModel();
    const RegionsManager::Region* peq = RegionsManager::Instance().GetRegion(0);
    const std::vector<XParam*> params = RegionParams(0);
    ASSERT_FALSE(params.empty());
    // Sends what is pending and drops the frames, so each case below sees only the frames its own
    // flag change causes.
    SendChanges();
    TakeFrames();

    struct Case
    {
        const char* what;
        int column;
        bool on;
        int32_t flag;
        bool flagged;
        uint8_t wireFlags;
    };
    // The cases run in order, and each undoes the previous one. Turning the visible column off
    // sets the hidden flag, which goes out as wire byte 8. Locked goes out as 4, and a cleared
    // flag as 0.
    const Case cases[] = {
        {"hidden", FPModel::kColumnVisible, false, kHidden, true, 8},
        {"shown again", FPModel::kColumnVisible, true, kHidden, false, 0},
        {"locked", FPModel::kColumnLocked, true, kLocked, true, 4},
        {"unlocked", FPModel::kColumnLocked, false, kLocked, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears the call log, so the comparison below sees only this change's calls.
        rig->groups->services.TakeCalls();
        model.SetCellFlag(0, c.column, c.on);
        for (XParam* param : params)
            EXPECT_EQ((param->GetFlags() & c.flag) != 0, c.flagged) << param->GetFullPath().CStr();
        XParam* switchParam =
            c.column == FPModel::kColumnVisible ? peq->GetVisibleParam() : peq->GetLockParam();
        EXPECT_EQ(switchParam->GetValue(), c.on ? 1.0 : 0.0);
        // For the locked flag, AllFlagged reports whether every parameter is locked. For the
        // hidden flag it is true only when none is hidden. So after hiding it is false, and after
        // showing again it is true.
        EXPECT_EQ(RegionsModel::AllFlagged(peq, c.flag), c.flag == kLocked ? c.flagged : !c.flagged);
        // The model pauses sending around its changes and resumes right after, so they go out at
        // once rather than later.
        EXPECT_EQ(rig->groups->services.TakeCalls(), (std::vector<std::string>{"sending off", "sending on"}));

        // Each changed parameter goes out at once, with its front-panel bits on the wire.
        std::set<int> sent;
        for (const FrameBytes::Sent& frame : TakeFrames(kCmdSetParamValue))
        {
            // The first two payload bytes of a set-parameter frame are the wire id.
            sent.insert(FrameBytes::U16At(frame.payload, 0));
            EXPECT_EQ(frame.payload.at(kWireFlagsAt), c.wireFlags);
        }
        EXPECT_EQ(sent, SentWireIds(params));
    }

    // With sending off before, it stays off and nothing goes out: the model ends its own pause only.
    watcher->GetSender().PauseSending(this);
    // Drops the test's own pause from the log.
    rig->groups->services.TakeCalls();
    model.SetCellFlag(0, FPModel::kColumnLocked, true);
    // The model still logs its own off and on pair even though sending was already off.
    EXPECT_EQ(rig->groups->services.TakeCalls(), (std::vector<std::string>{"sending off", "sending on"}));
    // The pause is held per owner, so the test's pause keeps sending disabled after the model
    // resumes its own.
    EXPECT_FALSE(watcher->GetSender().IsSendingEnabled());
    EXPECT_TRUE(TakeFrames(kCmdSetParamValue).empty());
    // Ends the test's pause, so sending is enabled again when the fixture tears down.
    watcher->GetSender().ResumeSending(this);
}

TEST_F(FrontPanelWindowTest, ARegionIsLockedOnlyWhenAllItsParametersAreAndVisibleOnlyWhenNoneIsHidden)
{
    const RegionsManager::Region* delay = RegionsManager::Instance().GetRegion(2);
    const std::vector<XParam*> params = RegionParams(2);
    ASSERT_GE(params.size(), 2u);
    // On a fresh region, not every parameter is locked and none is hidden. With kHidden,
    // AllFlagged reports that none is hidden.
    EXPECT_FALSE(RegionsModel::AllFlagged(delay, kLocked));
    EXPECT_TRUE(RegionsModel::AllFlagged(delay, kHidden));
    // Marking one parameter both locked and hidden is enough to make the hidden check fail. The
    // locked check still fails because the others stay unlocked.
    params[0]->SetFlags(params[0]->GetFlags() | kLocked | kHidden);
    EXPECT_FALSE(RegionsModel::AllFlagged(delay, kLocked));
    EXPECT_FALSE(RegionsModel::AllFlagged(delay, kHidden));
    EXPECT_EQ(RegionsModel::CountFlagged(delay, kLocked), 1);
    for (XParam* param : params)
        param->SetFlags(param->GetFlags() | kLocked);
    EXPECT_TRUE(RegionsModel::AllFlagged(delay, kLocked));
    // A null region is never reported as all flagged.
    EXPECT_FALSE(RegionsModel::AllFlagged(nullptr, kLocked));
}

TEST_F(FrontPanelWindowTest, AParameterFlagGoesToItsLinkPartnerOnlyWhileTheyAreLinked)
{
    XParam* hpfA = GetInputChannel(0)->GetParam(ChannelParamTables::kInputFreqFirstId);
    XParam* hpfB = GetInputChannel(1)->GetParam(ChannelParamTables::kInputFreqFirstId);
    XParam* gain1 = GetOutputChannel(0)->GetParam(ChannelParamTables::kOutputGainFirstId);
    XParam* gain2 = GetOutputChannel(1)->GetParam(ChannelParamTables::kOutputGainFirstId);
    XParam* link1 = GetOutputChannel(0)->GetParam(ChannelParamTables::kLinkedChannelId);
    XParam* link2 = GetOutputChannel(1)->GetParam(ChannelParamTables::kLinkedChannelId);
    XParam* editMode = Param("QM7_KOVA\\globalEditMode");
    XParam* config = Param("preset\\CurrentConfig");
    XParam* linking = Param("QM7\\enableChannelLinking");
    InputChansLinked::Install();

    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        XParam* param;
        XParam* partner;
        bool copied;
    };
    // Each arrange builds on the state the previous cases left. "inputs apart" keeps edit mode 0
    // and only moves the config to 3. The next case keeps that config and marks hpfB linked by
    // hand, then copies from hpfB instead of hpfA.
    const Case cases[] = {
        {"inputs paired",
         [&]
         {
             editMode->SetValue(0, true);
             config->SetValue(0, true);
         },
         hpfA, hpfB, true},
        {"inputs apart", [&] { config->SetValue(3, true); }, hpfA, hpfB, false},
        {"inputs apart, B linked by hand", [&] { hpfB->SetFlags(hpfB->GetFlags() | FPModel::kFlagLinked); },
         hpfB, hpfA, true},
        {"output 1 linked to 2",
         [&]
         {
             // Channel linking is enabled and output 1 is linked to output 2, so a flag on gain1
             // reaches gain2.
             linking->SetValue(1, true);
             link1->SetValue(2, true);
         },
         gain1, gain2, true},
        {"output 2 linked to none", [&] { link2->SetValue(0, true); }, gain2, gain1, false},
        {"linking off", [&] { linking->SetValue(0, true); }, gain1, gain2, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.arrange();
        // Partner unlocked and source locked, so the two flag sets differ before the copy.
        // "copied" then means they are equal afterwards.
        c.partner->SetFlags(c.partner->GetFlags() & ~kLocked);
        c.param->SetFlags(c.param->GetFlags() | kLocked);
        ParametersModel::CopyFlagsToLinkedParam(c.param);
        EXPECT_EQ(c.partner->GetFlags() == c.param->GetFlags(), c.copied);
        // Clears the lock so the next case starts unlocked. A linked flag set by hand on hpfB
        // stays.
        c.param->SetFlags(c.param->GetFlags() & ~kLocked);
    }
}

TEST_F(FrontPanelWindowTest, AParameterRowSetsItsFlagsTellsItsWatchersAndLeavesTheRegionRowInStep)
{
    FrontPanelWindow window;
    ASSERT_TRUE(WindowTest::ShowOnScreen(window));
    // Selecting region 2 fills the parameters table, so row 0 exists.
    window.GetRegionsTable()->selectRow(2);
    ParametersModel& model = window.GetParametersModel();
    XParam* first = model.ParamAtRow(0);
    ASSERT_NE(first, nullptr);
    ParamTest::Recorder watcher;
    first->AddWatcher(&watcher, 0, false);

    model.SetCellFlag(0, FPModel::kColumnVisible, false);
    model.SetCellFlag(0, FPModel::kColumnLocked, true);
    EXPECT_EQ(first->GetFlags() & (kHidden | kLocked), kHidden | kLocked);
    const int32_t flags = static_cast<int32_t>(XMsgCode::kParamFlagsChanged);
    const int32_t set = static_cast<int32_t>(XMsgCode::kParamValueSet);
    // Each flag change reports the flags change first and then a value set.
    EXPECT_EQ(watcher.Codes(), (std::vector<int32_t>{flags, set, flags, set}));
    // Turning the visible cell back on clears only the hidden flag and leaves the lock.
    model.SetCellFlag(0, FPModel::kColumnVisible, true);
    EXPECT_EQ(first->GetFlags() & (kHidden | kLocked), kLocked);
    // Removed before the local recorder is destroyed at the end of the test.
    first->RemoveWatcher(&watcher);

    // The cells show the flags: the region's visible cell on (nothing hidden), its locked cell off.
    ViewTest::Pump();
    auto* visible = dynamic_cast<ListBoxButtonComponent*>(
        window.GetRegionsTable()->getCellComponent(FPModel::kColumnVisible, 2));
    auto* locked = dynamic_cast<ListBoxButtonComponent*>(
        window.GetRegionsTable()->getCellComponent(FPModel::kColumnLocked, 2));
    auto* rowLocked = dynamic_cast<ListBoxButtonComponent*>(
        window.GetParametersTable()->getCellComponent(FPModel::kColumnLocked, 0));
    ASSERT_NE(visible, nullptr);
    ASSERT_NE(locked, nullptr);
    ASSERT_NE(rowLocked, nullptr);
    // Region 2 shows visible because its first parameter is no longer hidden. It is not shown
    // locked, since only that one of its parameters is locked.
    EXPECT_TRUE(visible->IsOn());
    EXPECT_FALSE(locked->IsOn());
    EXPECT_TRUE(rowLocked->IsOn());
    // The name column holds no button component.
    EXPECT_EQ(dynamic_cast<ListBoxButtonComponent*>(
                  window.GetParametersTable()->getCellComponent(FPModel::kColumnName, 0)),
              nullptr);
}

TEST_F(FrontPanelWindowTest, ThePresetsFlagsReportSetsTheButtonsAndAnEditSendsThemAsksBackAndAppliesTheLock)
{
    Param("QM7_KOVA\\CurrentPreset")->SetValue(5, true);
    // The entry index is the preset number minus one, so entry 4 holds preset 5's flags. These
    // flags are shown as soon as the window exists.
    PresetsManager::Instance().SetEntryFlags(4, FrontPanelWindow::kPresetLocked |
                                                    FrontPanelWindow::kPresetHidden);
    TakeFrames();
    FrontPanelWindow window;
    // What the presets list knows is shown at once, and the unit is asked.
    EXPECT_EQ(window.GetPresetLockParam().GetValue(), 1.0);
    EXPECT_EQ(window.GetPresetHiddenParam().GetValue(), 1.0);
    // Creating the window asks the unit for the current preset's flags once. The payload is just
    // the preset number.
    std::vector<FrameBytes::Sent> asked = TakeFrames(kCmdPresetFlags);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].payload, (FrameBytes::Bytes{5}));

    struct Case
    {
        const char* what;
        XMessage message;
        double lock, hidden;
    };
    // Here the value 12 sets both buttons and 8 sets hidden only. A report for another preset or
    // with another code leaves the buttons as the previous case set them.
    const Case cases[] = {
        {"none", PresetFlags(5, 0), 0, 0},
        {"both", PresetFlags(5, 12), 1, 1},
        {"another preset", PresetFlags(6, 0), 1, 1},
        {"another message", PresetFlags(5, 0, FourCharCode("pInf")), 1, 1},
        {"hidden only", PresetFlags(5, 8), 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        XMessage message = c.message;
        window.HandlePresetFlags(message);
        EXPECT_EQ(window.GetPresetLockParam().GetValue(), c.lock);
        EXPECT_EQ(window.GetPresetHiddenParam().GetValue(), c.hidden);
    }
    EXPECT_TRUE(TakeFrames().empty()) << "a report sends nothing";

    // The end of an edit of the lock sends the flags (15), asks for them (14) and applies the lock
    // mode of the preset list's flags to every region parameter.
    const std::vector<XParam*> params = RegionParams(5);
    ASSERT_FALSE(params.empty());
    // Precondition: no region parameter starts locked by preset, so the check after the edit shows
    // the edit's effect.
    ASSERT_EQ(params[0]->GetFlags() & XParamDesc::kFlagLockedByPreset, 0);
    FloatParam& lock = window.GetPresetLockParam();
    lock.BeginEdit();
    lock.ChangeValue(1, true);
    // Changes during the edit send nothing. Only EndEdit does.
    EXPECT_TRUE(TakeFrames().empty()) << "nothing before the edit ends";
    lock.EndEdit();
    const std::vector<FrameBytes::Sent> frames = TakeFrames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].command, kCmdSetPresetFlags);
    // The payload is the preset number, then the flags, here 12, followed by three zero bytes.
    EXPECT_EQ(frames[0].payload, (FrameBytes::Bytes{5, 12, 0, 0, 0}));
    EXPECT_EQ(frames[1].command, kCmdPresetFlags);
    // Every parameter of region 5 now carries the locked-by-preset flag.
    for (XParam* param : params)
        EXPECT_NE(param->GetFlags() & XParamDesc::kFlagLockedByPreset, 0);

    // Another current preset is asked for and edited from then on.
    Param("QM7_KOVA\\CurrentPreset")->SetValue(7, true);
    // After the current preset changes, the window follows it and asks the unit for the new
    // preset's flags.
    EXPECT_EQ(window.GetPresetNumber(), 7);
    asked = TakeFrames(kCmdPresetFlags);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].payload, (FrameBytes::Bytes{7}));
}

} // namespace FrontPanelWindowTests
