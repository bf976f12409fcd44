// The system overview: where its blocks sit and what they carry (commands, menus), the copy and paste
// of blocks through the menus, the summed responses that follow routing and bypass, the output
// colours, the limiter light, the input meter, the lights of the title area, and the messages that a
// click on each block posts to open its window.

#include "windows/SystemOverviewWindow.h"

#include "../gui/ControlTestSupport.h"
#include "WindowTestSupport.h"
#include "core/XCommand.h"
#include "core/XCommandManager.h"
#include "core/XMessageCodes.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "gui/XButton.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XMenu.h"
#include "gui/XMenuItem.h"
#include "gui/XPict.h"
#include "gui/XResourceManager.h"
#include "gui/XText.h"
#include "widgets/BlockClipboard.h"
#include "widgets/XEQView.h"
#include "widgets/XLEDMeter.h"
#include "widgets/XQM7FrontPanelLEDMeter.h"
#include "widgets/XSlider.h"
#include "windows/CrossOverWindow.h"
#include "windows/EditorWindows.h"
#include "windows/MasterGraphicEqWindow.h"
#include "windows/SharedWindowState.h"
#include "windows/SysOvvInputDelayPanel.h"
#include "windows/SysOvvInputPanel.h"
#include "windows/SysOvvMstrGEQPanel.h"
#include "windows/SysOvvMstrPEQPanel.h"
#include "windows/SysOvvOutputLevelsPanel.h"
#include "windows/SysOvvOutputPanel.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace SystemOverviewWindowTests
{
using Kind = SysOvvBlockPanel::Kind;
using WindowTest::Param;

// Returns the parameter with that id on input channel `input`, counted from 0: index 0 is input A
// and index 1 is input B, as the tests below use it.
XParam* In(int32_t input, int32_t id)
{
    return GetInputChannel(input)->GetParam(id);
}

// Each test starts with an empty block clipboard, a crossover window and an overview already
// shown. A command manager exists too, either one owned by the fixture or the process-wide one
// found in place.
class SystemOverviewWindowTest : public WindowTest::WindowTestBase
{
protected:
    // The base's SetUp comes first, and a skipped test stops there. The crossover window is made
    // before OpenWindow because the overview builds its blocks when shown, and the crossover
    // blocks read its curve types.
    void SetUp() override
    {
        WindowTest::WindowTestBase::SetUp();
        if (IsSkipped())
            return;
        // The fixture owns a manager only when none exists process-wide, so `commands` stays null
        // otherwise and TearDown's reset then frees nothing.
        if (XCommandManager::GetProcessWide() == nullptr)
            commands = std::make_unique<XCommandManager>();
        BlockClipboard::Reset();                         // nothing copied yet
        crossover = std::make_unique<CrossOverWindow>(); // its curve types feed the crossover blocks
        OpenWindow();
    }
    /** A new overview, shown (its blocks are built then). */
    void OpenWindow()
    {
        // The old overview is destroyed before the new one is constructed, so two overviews are
        // never alive at once.
        window.reset();
        window = std::make_unique<SystemOverviewWindow>();
        // An ASSERT in a void helper returns from the helper only, so a test that calls OpenWindow
        // goes on after a failed show.
        ASSERT_TRUE(WindowTest::ShowOnScreen(*window));
    }
    // Teardown runs in the reverse order of SetUp: the overview goes before the crossover window
    // and the command manager it was built against, and the base's TearDown runs last.
    void TearDown() override
    {
        window.reset();
        crossover.reset();
        commands.reset();
        WindowTest::WindowTestBase::TearDown();
    }

    // Output indices count from 0: index 0 is the block of output 1.
    SysOvvOutputPanel* OutputBlock(int32_t output)
    {
        return window->GetBlock<SysOvvOutputPanel>(Kind::OutputChannel, output);
    }
    /** Runs a block's menu item as a choice in the menu does (the run request through the
        application); item 0 copies, 1 pastes. */
    void Choose(Kind kind, int32_t channel, int32_t item)
    {
        // The pump after Execute lets anything the run request queued be handled before the caller
        // checks values or enabled states.
        window->GetBlock(kind, channel)->GetBlockMenu()->GetItemAt(item)->Execute(nullptr);
        ViewTest::Pump();
    }
    // Item 1 is the paste item. Its enabled state is read without running it.
    bool PasteEnabled(Kind kind, int32_t channel)
    {
        return window->GetBlock(kind, channel)->GetBlockMenu()->GetItemAt(1)->IsEnabled(nullptr);
    }

    // Null when a process-wide manager already existed at SetUp.
    std::unique_ptr<XCommandManager> commands;
    std::unique_ptr<CrossOverWindow> crossover;
    std::unique_ptr<SystemOverviewWindow> window;
};

TEST_F(SystemOverviewWindowTest, EveryBlockSitsInItsRowAndColumnWithItsCommandsAndMenu)
{
    EXPECT_EQ(WindowTest::ImageMisses(), "");
    // `x` is the column's left edge. `copyName` is a printf-style pattern that takes the channel
    // index. A null `copyName` marks a block with no menu.
    struct Column
    {
        Kind kind;
        int32_t x;
        const char* copyName;
        const char* copyLabel;
        const char* pasteLabel;
    };
    const Column outputs[] = {
        {Kind::Routing, 319, "CopyRouting%d", "Copy Routing block", "Paste Routing block"},
        {Kind::Crossover, 395, "CopyXOver%d", "Copy Crossover block", "Paste Crossover block"},
        {Kind::OutputEq, 470, "CopyChanEQ%d", "Copy Output EQ block", "Paste Output EQ block"},
        {Kind::OutputDelay, 548, "CopyOutputDelay%d", "Copy Delay block", "Paste Delay block"},
        {Kind::Limiter, 628, "CopyLimiter%d", "Copy Limiter block", "Paste Limiter block"},
        {Kind::OutputChannel, 703, "CopyChannel%d", "Copy Output channel", "Paste Output channel"},
    };
    const Column inputs[] = {
        {Kind::InputMeter, 9, nullptr, nullptr, nullptr},
        {Kind::InputPeq, 86, "CopyPEQ%d", "Copy Input PEQ block", "Paste Input PEQ block"},
        {Kind::InputGeq, 163, "CopyGEQ%d", "Copy Input GEQ block", "Paste Input GEQ block"},
        {Kind::InputDelay, 240, "CopyInputDelay%d", "Copy Input Delay block", "Paste Input Delay block"},
    };
    // Top edges by output index. For example, Routing of output index 2 must sit at XRect(319,
    // 292, 391, 364), since every block is 72 square.
    const int32_t outputRows[6] = {440, 366, 292, 205, 131, 57}; // output 1 at the bottom
    const int32_t inputRows[2] = {440, 57};                      // input A at the bottom
    // An ASSERT inside this lambda ends only the current call, so the loops go on to the next
    // column and channel.
    auto check = [&](const Column& column, int32_t channel, int32_t y)
    {
        SCOPED_TRACE(testing::Message() << static_cast<int>(column.kind) << " channel " << channel);
        SysOvvBlockPanel* block = window->GetBlock(column.kind, channel);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->GetFrame(), XRect(column.x, y, column.x + 72, y + 72));
        if (column.copyName == nullptr)
        {
            EXPECT_EQ(block->GetBlockMenu(), nullptr);
            return;
        }
        // The name is formatted with the 0-based index, so the routing commands run from
        // "CopyRouting0" to "CopyRouting5".
        XString copyName;
        copyName.Format(column.copyName, channel);
        XCommand* copy = FindCommandByName(copyName.CStr());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetContext(), XString("CopyPaste"));
        XMenu* menu = block->GetBlockMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->GetItemCount(), 2);
        EXPECT_EQ(std::string(menu->GetItemAt(0)->GetLabel().CStr()), column.copyLabel);
        EXPECT_EQ(std::string(menu->GetItemAt(1)->GetLabel().CStr()), column.pasteLabel);
    };
    for (const Column& column : outputs)
        for (int32_t output = 0; output < 6; ++output)
            check(column, output, outputRows[output]);
    for (const Column& column : inputs)
        for (int32_t input = 0; input < 2; ++input)
            check(column, input, inputRows[input]);

    // 84 is twice the 42 blocks that have a menu: six output kinds over six outputs (36) plus
    // three input kinds over two inputs (6).
    int copyPasteCommands = 0;
    XCommandManager* manager = XCommandManager::GetProcessWide();
    for (int index = 0; index < manager->GetCommandCount(); ++index)
        copyPasteCommands += manager->GetCommandAt(index)->GetContext() == XString("CopyPaste") ? 1 : 0;
    EXPECT_EQ(copyPasteCommands, 84);
    GuiTestSupport::TakeScreenshot(*window, "system_overview");

    // Showing and hiding are told through the window-open parameter.
    XParam* open = GetAppParamGroups().GetParam(GlobalParamTables::kWndOverviewId);
    EXPECT_EQ(open->GetValue(), 1.0);
    window->Hide();
    EXPECT_EQ(open->GetValue(), 0.0);
}

// Copying a block offers its paste on every channel of the same kind, and only there. A paste
// writes the copied block's own parameters and leaves the rest as they were.
TEST_F(SystemOverviewWindowTest, APasteIsOfferedOnlyForTheCopiedBlockAndCopiesThatBlocksParameters)
{
    constexpr int32_t kDelayTime = ChannelParamTables::kOutputDelayId;
    constexpr int32_t kEqBand1Gain = ChannelParamTables::kOutputGainFirstId;
    // Nothing copied: no paste anywhere.
    for (Kind kind : {Kind::Routing, Kind::Crossover, Kind::OutputEq, Kind::OutputDelay, Kind::Limiter,
                      Kind::OutputChannel})
        for (int32_t output = 0; output < 6; ++output)
            EXPECT_FALSE(PasteEnabled(kind, output));
    // Both inputs are checked for each input kind that has a menu. The input meter has none.
    for (Kind kind : {Kind::InputPeq, Kind::InputGeq, Kind::InputDelay})
        EXPECT_FALSE(PasteEnabled(kind, 0) || PasteEnabled(kind, 1));

    // The limiter of output 2 onto output 5: its limiter and level parameters, nothing else.
    OutputParam(1, ChannelParamTables::kLimitThresholdId)->SetValue(-7, true);
    // Output index 1 gets a threshold, a gain and an EQ band gain. Only the first two belong to
    // the limiter block and must follow the paste.
    OutputParam(1, ChannelParamTables::kOutputGainId)->SetValue(-12, true);
    OutputParam(1, kEqBand1Gain)->SetValue(4, true);
    Choose(Kind::Limiter, 1, 0);
    // The limiter's slot holds 2 after copying output index 1, one more than the index. The delay
    // copy below gives 1 for index 0 in the same way.
    EXPECT_EQ(BlockClipboard::Get(4), 2);
    for (int32_t output = 0; output < 6; ++output)
    {
        EXPECT_TRUE(PasteEnabled(Kind::Limiter, output));
        EXPECT_FALSE(PasteEnabled(Kind::Crossover, output) || PasteEnabled(Kind::OutputDelay, output) ||
                     PasteEnabled(Kind::OutputChannel, output));
    }
    // Pastes onto output index 4. The EQ band gain there must stay 0 because the EQ is not part of
    // the limiter block.
    Choose(Kind::Limiter, 4, 1);
    EXPECT_EQ(OutputParam(4, ChannelParamTables::kLimitThresholdId)->GetValue(), -7);
    EXPECT_EQ(OutputParam(4, ChannelParamTables::kOutputGainId)->GetValue(), -12);
    EXPECT_EQ(OutputParam(4, kEqBand1Gain)->GetValue(), 0);

    // The output delay has its own slot: after its copy the crossover's paste is not offered, and a
    // pasted delay leaves the gain; the crossover's paste still carries the gain.
    OutputParam(0, kDelayTime)->SetValue(12.5, true);
    // Output index 0 gets a delay, a gain and a high-pass frequency. The delay and crossover
    // copies below each take a different subset of these.
    OutputParam(0, ChannelParamTables::kOutputGainId)->SetValue(-20, true);
    OutputParam(0, ChannelParamTables::kHipassFreqId)->SetValue(180, true);
    Choose(Kind::OutputDelay, 0, 0);
    EXPECT_EQ(BlockClipboard::Get(3), 1);
    // Copying the delay leaves the slot read with 1 empty.
    EXPECT_EQ(BlockClipboard::Get(1), BlockClipboard::kEmptySlot);
    EXPECT_TRUE(PasteEnabled(Kind::OutputDelay, 3));
    EXPECT_FALSE(PasteEnabled(Kind::Crossover, 3));
    // The limiter's paste, offered before, is gone: after a new copy only the last copied kind
    // offers a paste.
    EXPECT_FALSE(PasteEnabled(Kind::Limiter, 3));
    Choose(Kind::OutputDelay, 3, 1);
    EXPECT_EQ(OutputParam(3, kDelayTime)->GetValue(), 12.5);
    // The target's gain keeps its own value, so the delay block does not carry the gain.
    EXPECT_NE(OutputParam(3, ChannelParamTables::kOutputGainId)->GetValue(), -20);
    Choose(Kind::Crossover, 0, 0);
    // The crossover copy in turn withdraws the delay's paste.
    EXPECT_FALSE(PasteEnabled(Kind::OutputDelay, 2));
    Choose(Kind::Crossover, 2, 1);
    EXPECT_EQ(OutputParam(2, ChannelParamTables::kHipassFreqId)->GetValue(), 180);
    EXPECT_EQ(OutputParam(2, ChannelParamTables::kOutputGainId)->GetValue(), -20);
    // The crossover paste leaves the target's delay time as it was.
    EXPECT_NE(OutputParam(2, kDelayTime)->GetValue(), 12.5);

    // An input block between the inputs.
    In(1, ChannelParamTables::kGeqGainFirstId)->SetValue(6, true); // input B
    // Copies input B's graphic EQ and pastes it onto input A. The output limiter's paste is no
    // longer offered after this input copy.
    Choose(Kind::InputGeq, 1, 0);
    EXPECT_TRUE(PasteEnabled(Kind::InputGeq, 0));
    EXPECT_FALSE(PasteEnabled(Kind::Limiter, 0));
    Choose(Kind::InputGeq, 0, 1);
    EXPECT_EQ(In(0, ChannelParamTables::kGeqGainFirstId)->GetValue(), 6);
}

TEST_F(SystemOverviewWindowTest, TheSummedResponseDrawsOnlyTheInputsThatFeedTheOutputAndNoBypassedBlock)
{
    // Each "First" id starts a run of per-band ids, so band n is the id plus n.
    constexpr int32_t kSource = ChannelParamTables::kOutputSourceId;
    constexpr int32_t kPeqAllBypass = ChannelParamTables::kPeqAllBypassId;
    constexpr int32_t kHpfBypass = ChannelParamTables::kInputBypassFirstId;
    constexpr int32_t kEqBypass = ChannelParamTables::kChannelEqBypassId;
    constexpr int32_t kOutputBand1Bypass = ChannelParamTables::kOutputBypassFirstId;
    // Every input band active, and the first output band.
    for (int32_t input = 0; input < 2; ++input)
    {
        // Ten per-band bypasses per input from kInputBypassFirstId, and 31 graphic bands. A value
        // of 0 turns a band on.
        for (int32_t band = 0; band < 10; ++band)
            In(input, kHpfBypass + band)->SetValue(0, true);
        for (int32_t band = 0; band < 31; ++band)
            In(input, ChannelParamTables::kGeqBypassFirstId + band)->SetValue(0, true);
    }
    // Only the first band of output index 2's own EQ is turned on.
    OutputParam(2, kOutputBand1Bypass)->SetValue(0, true);
    // Output 3 fed by both inputs when the blocks are built (and output 4 by input B, for the picture).
    OutputParam(2, kSource)->ChangeValue(2, true);
    OutputParam(3, kSource)->ChangeValue(1, true);
    // Reopens the overview so its blocks are built with these sources already set.
    OpenWindow();
    XEQView* view = OutputBlock(2)->GetSummedView();
    ASSERT_NE(view, nullptr);
    // Counts the summed view's bands that are on in the range [first, first + count).
    auto bandsOn = [&](int32_t first, int32_t count)
    {
        int on = 0;
        for (int32_t band = first; band < first + count; ++band)
            on += view->IsBandOn(band) ? 1 : 0;
        return on;
    };
    // The routing block shows the picture of the source, and only that one.
    auto routingShown = [&]
    {
        // Names are joined with spaces in the order A, B, AB. A routing block that showed two
        // pictures would give a string such as "A AB", which fails the single-name expectations.
        std::string shown;
        SysOvvBlockPanel* routing = window->GetBlock(Kind::Routing, 2);
        for (const char* name : {"A", "B", "AB"})
        {
            const std::string image = std::string("block\\blockBlockRoute") + name + ".png";
            for (int index = 0; index < routing->getNumChildComponents(); ++index)
            {
                // Children that are not XPict are skipped. A picture counts only while visible and
                // when its first image is the same object the resource manager returns for that
                // name.
                auto* picture = dynamic_cast<XPict*>(routing->getChildComponent(index));
                if (picture != nullptr && picture->isVisible() &&
                    picture->GetImageAt(0) == GetResourceManager().GetImage(XString(image.c_str())))
                    shown += shown.empty() ? name : std::string(" ") + name;
            }
        }
        return shown;
    };
    // With source 2 all 82 input bands are on: 10 + 10 PEQ bands plus 31 + 31 graphic bands, at
    // indices 0 to 81.
    EXPECT_EQ(bandsOn(0, 82), 82);
    EXPECT_EQ(routingShown(), "AB");
    GuiTestSupport::TakeScreenshot(*window, "system_overview_routing");
    // Output index 3 goes back to input A once the screenshot has been taken.
    OutputParam(3, kSource)->ChangeValue(0, true);

    // The four counts are the on-bands expected in each of the four input ranges of the summed
    // view.
    struct Case
    {
        int32_t source;
        int aPeq, bPeq, aGeq, bGeq;
        const char* routing;
    };
    // Input A's bands are 0..9 and 20..50, input B's 10..19 and 51..81.
    const Case cases[] = {{1, 0, 10, 0, 31, "B"}, {2, 10, 10, 31, 31, "AB"}, {0, 10, 0, 31, 0, "A"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.source);
        // The source changes on the live overview. The view and the routing pictures follow
        // without a reopen once the pump has run.
        OutputParam(2, kSource)->ChangeValue(c.source, true);
        ViewTest::Pump();
        EXPECT_EQ(routingShown(), c.routing);
        EXPECT_EQ(bandsOn(0, 10), c.aPeq);
        EXPECT_EQ(bandsOn(10, 10), c.bPeq);
        EXPECT_EQ(bandsOn(20, 31), c.aGeq);
        EXPECT_EQ(bandsOn(51, 31), c.bGeq);
        // Bands 82 and 83 stay on whatever the source. Band 84 is the output band turned on above.
        EXPECT_TRUE(view->IsBandOn(82) && view->IsBandOn(83) && view->IsBandOn(84));
    }
    // After the last case the source is A, so band 10, the first of input B's PEQ range, is bound
    // to the shared Bypassed parameter rather than to a parameter of input B.
    EXPECT_EQ(view->GetBandParam(XEQView::kBandOn, 10), &window->GetShared().Bypassed());

    // A bypassed input PEQ drops out of every output it feeds, also after a routing change; a
    // bypassed output EQ drops the output's bands only.
    OutputParam(2, kSource)->ChangeValue(2, true);
    // Input A's all-bypass turns off its PEQ range (0 to 9), while input B's range (10 to 19)
    // stays on.
    In(0, kPeqAllBypass)->ChangeValue(1, true);
    EXPECT_EQ(bandsOn(0, 10), 0);
    EXPECT_EQ(bandsOn(10, 10), 10);
    // The check runs through each of the six output blocks, not only the one whose summed view is
    // counted.
    for (int32_t output = 0; output < 6; ++output)
        EXPECT_EQ(OutputBlock(output)->PeqBandOn(0, 3)->GetValue(), 1.0) << output;
    In(0, kPeqAllBypass)->ChangeValue(0, true);
    EXPECT_EQ(bandsOn(0, 10), 10);
    // Bypassing output index 2's EQ turns off its five bands (84 to 88). The 82 input bands and
    // bands 82 and 83 stay on.
    OutputParam(2, kEqBypass)->ChangeValue(1, true);
    EXPECT_EQ(bandsOn(84, 5), 0);
    EXPECT_EQ(bandsOn(0, 82), 82);
    EXPECT_TRUE(view->IsBandOn(82) && view->IsBandOn(83));
    for (int32_t band = 0; band < 5; ++band)
        EXPECT_EQ(OutputBlock(2)->OutputBandOn(band)->GetValue(), 1.0);
    // Output index 1's first band is turned on. Its 0.0 shows that output index 2's EQ bypass does
    // not reach other outputs.
    OutputParam(1, kOutputBand1Bypass)->ChangeValue(0, true);
    EXPECT_EQ(OutputBlock(1)->OutputBandOn(0)->GetValue(), 0.0); // another output's EQ is not bypassed

    // A graphic band's flag reaches input A's graphic block and the outputs' own parameters.
    In(0, ChannelParamTables::kGeqBypassFirstId + 4)->ChangeValue(1, true);
    // Band 4 of input A's graphic EQ appears in the summed view at index 24, because A's graphic
    // range starts at 20.
    XEQView* geq = window->GetBlock<SysOvvMstrGEQPanel>(Kind::InputGeq, 0)->GetCurve();
    EXPECT_FALSE(geq->IsBandOn(4));
    EXPECT_TRUE(geq->IsBandOn(5));
    EXPECT_FALSE(view->IsBandOn(20 + 4));
    EXPECT_TRUE(view->IsBandOn(20 + 5));

    // The output bands are drawn with the output EQ window's draw types, the graphic bands at the
    // input graphic EQ window's frequencies.
    EXPECT_EQ(view->GetBandParam(XEQView::kBandType, 84), SharedWindowState::Instance().DrawType(2, 0));
    // Band 13 lies in input B's PEQ range (10 to 19), so it is B's band 3 and takes input 1's draw
    // type for band 3.
    EXPECT_EQ(view->GetBandParam(XEQView::kBandType, 13), SharedWindowState::Instance().InputDrawType(1, 3));
    // Index 58 is 51 + 7, which is input B's graphic band 7.
    EXPECT_EQ(view->GetBandParam(XEQView::kBandFrequency, 51 + 7), MasterGraphicEqWindow::BandFrequency(7));
    // Band 30 is the last of input A's 31 graphic bands.
    EXPECT_EQ(geq->GetBandParam(XEQView::kBandFrequency, 30), MasterGraphicEqWindow::BandFrequency(30));
}

TEST_F(SystemOverviewWindowTest, AnOutputsColourGoesToItsCurvesAndItsDelaySpeaker)
{
    // Both arrays are indexed by the colour value 0 to 5 that is written to the colour parameter.
    const char* names[] = {"outputColor1", "outputColor2", "outputColor3",
                           "outputColor4", "outputColor5", "outputColor6"};
    const char* speakers[] = {"red", "yellow", "blue", "magenta", "green", "purple"};
    // The shared per-output arrays are indexed by output; setting ColorChan3 changes the entries
    // at index 2.
    SysOvvShared& shared = window->GetShared();
    for (int32_t colour = 0; colour < 6; ++colour)
    {
        SCOPED_TRACE(colour);
        // No pump follows the change, so the curves and the speaker picture must take the colour
        // at once.
        Param("preset\\ColorChan3")->ChangeValue(colour, true);
        const XRGB rgb = GetColorDictionary().GetColor(names[colour]);
        EXPECT_EQ(shared.crossoverViews[2]->GetCurveColor(), rgb);
        EXPECT_EQ(shared.summedViews[2]->GetCurveColor(), rgb);
        EXPECT_EQ(shared.outputEqViews[2]->GetCurveColor(), rgb);
        const std::string speaker = std::string("block\\blockDelaySpeaker") + speakers[colour] + ".png";
        EXPECT_EQ(shared.delaySliders[2]->GetKnobImage(),
                  GetResourceManager().GetImage(XString(speaker.c_str())));
    }
    // The inputs keep their own colours: A orange, B cyan.
    const struct
    {
        const char* colour;
        const char* speaker;
    } inputs[] = {{"inputA", "block\\blockDelaySpeakerOrange.png"},
                  {"inputB", "block\\blockDelaySpeakerCyan.png"}};
    // The inputs' colours come from their own dictionary entries and stay the same whatever output
    // colour is set.
    for (int32_t input = 0; input < 2; ++input)
    {
        SCOPED_TRACE(input);
        const XRGB rgb = GetColorDictionary().GetColor(inputs[input].colour);
        EXPECT_EQ(window->GetBlock<SysOvvMstrPEQPanel>(Kind::InputPeq, input)->GetCurve()->GetCurveColor(),
                  rgb);
        EXPECT_EQ(window->GetBlock<SysOvvMstrGEQPanel>(Kind::InputGeq, input)->GetCurve()->GetCurveColor(),
                  rgb);
        EXPECT_EQ(
            window->GetBlock<SysOvvInputDelayPanel>(Kind::InputDelay, input)->GetSlider()->GetKnobImage(),
            GetResourceManager().GetImage(XString(inputs[input].speaker)));
    }
    EXPECT_EQ(WindowTest::ImageMisses(), "");
}

TEST_F(SystemOverviewWindowTest, TheLimiterLightsWhileTheGainIsReducedAndTheInputMeterCountsItsSegments)
{
    OutputParam(1, ChannelParamTables::kLimitBypassId)
        ->SetValue(0, true); // a bypassed limiter reads no reduction
    // The limiter column's blocks are SysOvvOutputLevelsPanel.
    auto* levels = window->GetBlock<SysOvvOutputLevelsPanel>(Kind::Limiter, 1);
    ASSERT_NE(levels, nullptr);
    const struct
    {
        double reduction;
        double lit;
    } limiterCases[] = {{-0.1, 1}, {0, 0}, {-12, 1}, {0.5, 0}};
    for (const auto& c : limiterCases)
    {
        OutputParam(1, ChannelParamTables::kGainReductionId)->SetValue(c.reduction, true);
        ViewTest::Pump();
        EXPECT_EQ(levels->GetLimiterParam().GetValue(), c.lit) << c.reduction;
    }
    // The gain's value text fits its narrow field whole.
    OutputParam(1, ChannelParamTables::kOutputGainId)->SetValue(-14, true);
    ViewTest::Pump();
    // The search looks for the child that shows "-14.0"; the gain is shown with one decimal place.
    XText* gain = nullptr;
    for (int index = 0; index < levels->getNumChildComponents() && gain == nullptr; ++index)
        if (auto* text = dynamic_cast<XText*>(levels->getChildComponent(index)))
            gain = text->GetDisplayText() == XString("-14.0") ? text : nullptr;
    ASSERT_NE(gain, nullptr);
    // The string's width in the text's own font must not exceed the field's width.
    EXPECT_LE(gain->GetFont()->GetStringWidth(gain->GetDisplayText()), gain->getWidth());

    // The output's level meter, -15..0 dB, with its clip light on the top segment from 0 dB.
    XQM7FrontPanelLEDMeter* level = levels->GetMeter();
    ASSERT_NE(level, nullptr);
    const struct
    {
        float level;
        int32_t lit;
    } levelCases[] = {{-16, 0}, {-15, 1}, {-3.5f, 4}, {-1, 6}, {0, 8}};
    // Nothing is lit below -15 and one segment at -15. Then -3.5 lights four, -1 lights six, and 0
    // lights all eight.
    for (const auto& c : levelCases)
        EXPECT_EQ(level->CountLitSegments(c.level), c.lit) << c.level;
    // The top segment is index 7. Its light follows only a peak of 0 or more: 0.0 lights it and
    // -0.5 does not.
    for (double peak : {0.0, -0.5})
    {
        OutputParam(1, ChannelParamTables::kOutputMeterId)->SetValue(peak, true);
        ViewTest::Pump();
        EXPECT_EQ(level->GetHighIndicator().segment, 7);
        EXPECT_EQ(level->GetHighIndicator().lit, peak >= 0.0) << peak;
    }

    // The mute light is the block's one child that takes a click: it mutes and unmutes the output.
    GuiTestSupport::PeerMouse mouse(*window);
    XParam* mute = OutputParam(1, ChannelParamTables::kOutputMuteId);
    // Mute starts at 0, so the first click must set it to 1 and the second must set it back to 0.
    mute->SetValue(0, true);
    for (double muted : {1.0, 0.0})
    {
        // (45, 23) is in the block's own coordinates. A press is followed by a release, and the
        // change is waited for with a pump because the events arrive through the peer.
        mouse.Send(*levels, {45, 23}, juce::ModifierKeys::leftButtonModifier);
        mouse.Send(*levels, {45, 23}, juce::ModifierKeys());
        ASSERT_TRUE(ViewTest::PumpUntil([&] { return mute->GetValue() == muted; }, WindowTest::kWaitMs));
    }

    // The input meter of input A.
    XLEDMeter* meter = window->GetBlock<SysOvvInputPanel>(Kind::InputMeter, 0)->GetMeter();
    ASSERT_NE(meter, nullptr);
    const struct
    {
        float level;
        int32_t lit;
    } meterCases[] = {{-69, 0}, {-52, 1}, {-42.5f, 1}, {-28, 4}, {-16, 7}, {-1.5f, 7}, {-1, 8}, {0, 8}};
    // -69 lights nothing and -52 lights one, as does -42.5. Then -28 lights four, -16 and -1.5
    // light seven, and -1 and 0 light eight.
    for (const auto& c : meterCases)
        EXPECT_EQ(meter->CountLitSegments(c.level), c.lit) << c.level;
    // Segment 6 shows the yellow light and segment 7 the red one.
    EXPECT_EQ(meter->GetLitImage(6),
              GetResourceManager().GetImage(XString("block\\blockMeterLedYellow.png")));
    EXPECT_EQ(meter->GetLitImage(7), GetResourceManager().GetImage(XString("block\\blockMeterLedRed.png")));
}

TEST_F(SystemOverviewWindowTest, TheUnitsLightShowsOnlyWhileAUnitIsConnected)
{
    XButton* unit = window->GetUnitIndicator();
    // Each dirty value is tried so that visibility is shown to follow only usbActive. The light's
    // position follows the global dirty value, 0 or 1.
    for (double dirty : {0.0, 1.0})
    {
        Param("global\\GlobalDirty")->SetValue(dirty, true);
        Param("QM7\\usbActive")->ChangeValue(0, true);
        ViewTest::Pump();
        EXPECT_FALSE(unit->isVisible());
        Param("QM7\\usbActive")->ChangeValue(1, true);
        ViewTest::Pump();
        EXPECT_TRUE(unit->isVisible());
        EXPECT_EQ(unit->GetPosition(), static_cast<int32_t>(dirty));
    }
    // The document light's position follows the document's dirty parameter.
    Param("QM7\\documentDirty")->ChangeValue(1, true);
    ViewTest::Pump();
    EXPECT_EQ(window->GetDocumentIndicator()->GetPosition(), 1);
}

TEST_F(SystemOverviewWindowTest, AClickOnABlockAsksForItsWindowAndTheRightChannel)
{
    // Codes 71 to 79 are recorded, one message code per kind of block window.
    ControlTest::Recorder recorder("overview clicks");
    for (uint32_t code = 71; code <= 79; ++code)
        recorder.Bind(code);
    // The active channel starts at 0 so that its final value of 4 can only come from the clicks.
    SharedWindowState::Instance().CurActiveChannel().SetValue(0, true);
    GuiTestSupport::PeerMouse mouse(*window);
    struct Case
    {
        Kind kind;
        int32_t channel;
        uint32_t code;
        int32_t channelItem; // -1: none
    };
    // Routing and the input meter share code 71. Only the input PEQ and GEQ send a channel item,
    // and the input PEQ is tried on both inputs.
    const Case cases[] = {
        {Kind::Routing, 3, 71, -1},    {Kind::InputMeter, 1, 71, -1},    {Kind::Crossover, 2, 72, -1},
        {Kind::InputPeq, 1, 73, 1},    {Kind::InputPeq, 0, 73, 0},       {Kind::InputGeq, 1, 74, 1},
        {Kind::InputDelay, 0, 75, -1}, {Kind::OutputEq, 4, 76, -1},      {Kind::OutputDelay, 5, 77, -1},
        {Kind::Limiter, 1, 78, -1},    {Kind::OutputChannel, 0, 79, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.code << " channel " << c.channel);
        recorder.messages.clear();
        SysOvvBlockPanel* block = window->GetBlock(c.kind, c.channel);
        // Near the middle, over the block's live picture.
        const juce::Point<int> point(36, 30);
        mouse.Send(*block, point, juce::ModifierKeys::leftButtonModifier);
        mouse.Send(*block, point, juce::ModifierKeys());
        // The click's message is posted rather than sent at once, so the test waits and then pumps
        // until it arrives.
        mouse.Wait(500);
        ASSERT_TRUE(ViewTest::PumpUntil([&] { return !recorder.messages.empty(); }, WindowTest::kWaitMs));
        // Each click must post exactly one message.
        ASSERT_EQ(recorder.messages.size(), 1u);
        EXPECT_EQ(recorder.messages[0].GetWhat(), c.code);
        // -1 is the value the cases expect when no channel item is sent.
        int32_t channel = -1;
        recorder.messages[0].FindInt32(SysOvvBlockPanel::kChannelItem, channel);
        EXPECT_EQ(channel, c.channelItem);
    }
    // Only the output EQ case uses channel 4, so the later delay, limiter and channel clicks (on
    // 5, 1 and 0) leave the active channel as that click set it.
    EXPECT_EQ(SharedWindowState::Instance().CurActiveChannel().GetValue(), 4);
}

} // namespace SystemOverviewWindowTests
