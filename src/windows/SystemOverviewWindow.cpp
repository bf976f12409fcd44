/*
 * Builds and maintains the system overview diagram. The constructor watches the configuration, the
 * output colours and each output's source. BuildContent makes every block panel from a column
 * table, then builds the title area's lights and texts, then applies colours. ParamChanged routes
 * each value change to one of two places: recolouring for kConfigKey, or rebinding an output's
 * summed response for keys 0..5. The block panels record their curves, sliders and output panels
 * in the shared tables. The window reads those tables and skips any slot that is still null.
 */
#include "windows/SystemOverviewWindow.h"

#include "core/ParamRegistry.h"
#include "core/XParam.h"
#include "device/ChannelLinking.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "device/ParamPaths.h"
#include "device/UnitShape.h"
#include "gui/GuiHelpers.h"
#include "gui/XButton.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XText.h"
#include "widgets/XEQView.h"
#include "widgets/XSlider.h"
#include "windows/EditorWindows.h"
#include "windows/SingleOutputRoutingPanel.h"
#include "windows/SysOvvChEqPanel.h"
#include "windows/SysOvvChanDelayPanel.h"
#include "windows/SysOvvInputDelayPanel.h"
#include "windows/SysOvvInputPanel.h"
#include "windows/SysOvvMstrGEQPanel.h"
#include "windows/SysOvvMstrPEQPanel.h"
#include "windows/SysOvvOutputLevelsPanel.h"
#include "windows/SysOvvOutputPanel.h"
#include "windows/SysOvvXoverPanel.h"
#include "windows/WindowPieces.h"

#include <memory>

namespace
{
using Kind = SysOvvBlockPanel::Kind;

constexpr const char* kCleanLight = "colorblocks\\green.png";
constexpr const char* kDirtyLight = "colorblocks\\red.png";

/** Rows from the top: outputs 6..1 (13 more pixels between the third and the fourth); inputs B, A. */
constexpr int32_t kOutputRowTop[UnitShape::kOutputCount] = {57, 131, 205, 292, 366, 440};
// Input A (index 0) takes the row top 440 and input B takes 57. These are the same rows as output
// 1 and output 6.
constexpr int32_t kInputRowTop[UnitShape::kInputCount] = {440, 57}; // by input index

// The knob images are indexed by colour index 0..5, in the same colour order as
// WindowPieces::kColourBlocks.
constexpr const char* kSpeakers[] = {
    "block\\blockDelaySpeakerred.png",   "block\\blockDelaySpeakeryellow.png",
    "block\\blockDelaySpeakerblue.png",  "block\\blockDelaySpeakermagenta.png",
    "block\\blockDelaySpeakergreen.png", "block\\blockDelaySpeakerpurple.png"};

/** A block class made at (x, y) for a channel. */
template <typename T> SysOvvBlockPanel* Make(int32_t x, int32_t y, int32_t channel, SysOvvShared& shared)
{
    // The panel is returned without an owner. BuildBlocks adds it as a child and also keeps its
    // pointer in blocks.
    return new T(XPoint(x, y), channel, shared);
}
using Maker = SysOvvBlockPanel* (*)(int32_t, int32_t, int32_t, SysOvvShared&);

/** The columns in the order they are built. */
struct PanelColumn
{
    int32_t x;
    bool input;
    Maker make;
};
// This order is the order in which panels become children and enter blocks: first the six output
// columns, then the four input columns. Each x is the column's left edge.
const PanelColumn kPanelColumns[] = {
    {319, false, &Make<SingleOutputRoutingPanel>},
    {395, false, &Make<SysOvvXoverPanel>},
    {470, false, &Make<SysOvvChEqPanel>},
    {548, false, &Make<SysOvvChanDelayPanel>},
    {628, false, &Make<SysOvvOutputLevelsPanel>},
    {703, false, &Make<SysOvvOutputPanel>},
    {86, true, &Make<SysOvvMstrPEQPanel>},
    {163, true, &Make<SysOvvMstrGEQPanel>},
    {9, true, &Make<SysOvvInputPanel>},
    {240, true, &Make<SysOvvInputDelayPanel>},
};
} // namespace

SystemOverviewWindow::SystemOverviewWindow()
    : SubWindow("SYSTEM OVERVIEW", "systemOverviewBg.png", GlobalParamTables::kWndOverviewId)
{
    // A missing configuration parameter is skipped. The configuration and colour watchers share
    // kConfigKey, so a change to either one leads to a recolour.
    if (XParam* config = FindParam("%s", ParamPaths::kCurrentConfig))
        config->AddWatcher(this, kConfigKey, true);
    // The colours change with the configuration, and on their own too.
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        if (XParam* colour = FindParam(ParamPaths::kOutputColourFormat, output + 1))
            colour->AddWatcher(this, kConfigKey, false);
    // Each source watcher's key is its output index 0..5. ParamChanged uses that key to pick the
    // output to rebind, so these keys must stay distinct from kConfigKey.
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        if (XParam* source = OutputParam(output, ChannelParamTables::kOutputSourceId))
            source->AddWatcher(this, output, true);
}

SystemOverviewWindow::~SystemOverviewWindow()
{
    // Drops the subscriptions made in the constructor, so no watched parameter keeps notifying a
    // destroyed window.
    XParam::ForgetWatcher(this);
}

int32_t SystemOverviewWindow::GetCurrentConfig()
{
    XParam* config = FindParam("%s", ParamPaths::kCurrentConfig);
    return config != nullptr ? TruncatedValue(config->GetValue()) : kDefaultConfig;
}

SysOvvBlockPanel* SystemOverviewWindow::GetBlock(SysOvvBlockPanel::Kind kind, int32_t channel) const
{
    // A linear search in which the first match wins. Before BuildContent has run, blocks is empty
    // and the result is null.
    for (SysOvvBlockPanel* block : blocks)
        if (block->GetKind() == kind && block->GetChannel() == channel)
            return block;
    return nullptr;
}

// Content ---------------------------------------------------------------------------------------------

void SystemOverviewWindow::BuildContent()
{
    ShowWaitCursor();
    BuildBlocks();
    BuildTitleArea();
    // Runs after BuildBlocks because it only recolours views and sliders already recorded in the
    // shared tables.
    ApplyChannelColours(GetCurrentConfig());
    HideWaitCursor();
}

void SystemOverviewWindow::BuildBlocks()
{
    for (const PanelColumn& column : kPanelColumns)
    {
        const int32_t count = column.input ? UnitShape::kInputCount : UnitShape::kOutputCount;
        // Channels are made from the last to the first. Output rows are flipped: output 0 takes
        // kOutputRowTop[5] = 440 and output 5 takes kOutputRowTop[0] = 57, which puts output 6 at
        // the top. Inputs index kInputRowTop directly.
        for (int32_t channel = count - 1; channel >= 0; --channel)
        {
            const int32_t y =
                column.input ? kInputRowTop[channel] : kOutputRowTop[UnitShape::kOutputCount - 1 - channel];
            SysOvvBlockPanel* block = column.make(column.x, y, channel, shared);
            AddChild(block);
            blocks.push_back(block);
        }
    }
}

void SystemOverviewWindow::BuildTitleArea()
{
    // The frame's right and bottom equal its left and top, so the button takes its size from its
    // images.
    documentIndicator = new XButton(XRect(544, 7, 544, 7), FindParam("%s", ParamPaths::kDocumentDirty),
                                    kCleanLight, kDirtyLight);
    documentIndicator->SetHilite(false);
    AddChild(documentIndicator);

    XParam* usbActive = FindParam("%s", ParamPaths::kUsbActive);
    unitIndicator = new XButton(XRect(672, 7, 672, 7), FindParam("%s", ParamPaths::kGlobalDirty), kCleanLight,
                                kDirtyLight);
    unitIndicator->SetHilite(false);
    // The unit light is shown only while usbActive holds 1. If that parameter is missing, the
    // light is left unbound and is never hidden by it.
    if (usbActive != nullptr)
        unitIndicator->SetShowParam(usbActive, 1);
    AddChild(unitIndicator);
    // Told once after the light is added, so that its visibility matches the current connection
    // state straight away.
    if (usbActive != nullptr)
        usbActive->Notify(ParamCode::kValueSet);

    XColorDictionary& colours = GetColorDictionary();
    XFont* font = XFont::GetNamedFont(XString("medium"), false);
    auto* programName = new XText(XRect(327, 6, 453, 23), FindParam("%s", ParamPaths::kProgramName),
                                  colours.GetColor("windowText"), font, kJustifyLeft);
    programName->SetTransparent(true);
    AddChild(programName);
    // The preset name is taken from the application's parameter groups by id, not by a path.
    auto* currentPreset =
        new XText(XRect(99, 6, 225, 23), GetAppParamGroups().GetParam(GlobalParamTables::kCurrentPresetId),
                  colours.GetColor("windowText"), font, kJustifyLeft);
    currentPreset->SetTransparent(true);
    AddChild(currentPreset);
}

// Reactions -------------------------------------------------------------------------------------------

void SystemOverviewWindow::ApplyChannelColours(int32_t /*config*/)
{
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
    {
        // The config argument is unused. Each output's colour index comes from its own colour
        // parameter, with the output index as the fallback: for example, output 2 without a colour
        // parameter uses colour 2.
        const int32_t colour = WindowPieces::OutputColourIndex(output, output);
        // OutputColourIndex already limits colour to 0..5, so it can index both this table and
        // kSpeakers.
        const XRGB rgb = GetColorDictionary().GetColor(WindowPieces::kOutputColourNames[colour]);
        const auto slot = static_cast<size_t>(output);
        for (XEQView* view :
             {shared.crossoverViews[slot], shared.summedViews[slot], shared.outputEqViews[slot]})
        {
            // Views not yet built are null and skipped. Invalidate makes each recoloured view
            // redraw with its new curve colour.
            if (view != nullptr)
            {
                view->SetCurveColor(rgb);
                view->Invalidate();
            }
        }
        if (XSlider* slider = shared.delaySliders[slot])
        {
            slider->SetKnobImage(kSpeakers[colour]);
            slider->Invalidate();
        }
    }
}

void SystemOverviewWindow::BindRoutedInputBands(int32_t output, int32_t source)
{
    // Keys outside 0..5 are ignored, as is an output whose panel has not yet registered in the
    // shared table.
    if (output < 0 || output >= UnitShape::kOutputCount)
        return;
    if (SysOvvOutputPanel* panel = shared.outputPanels[static_cast<size_t>(output)])
        panel->BindInputBands(source);
}

void SystemOverviewWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    // Only value changes with a parameter act here. Every notification still goes on to
    // SubWindow::ParamChanged afterwards.
    if (param != nullptr && XMsgCode::IsValueChange(code))
    {
        if (key == kConfigKey)
            ApplyChannelColours(GetCurrentConfig());
        else if (key >= 0 && key < UnitShape::kOutputCount)
            BindRoutedInputBands(key, TruncatedValue(param->GetValue()));
    }
    SubWindow::ParamChanged(code, param, key);
}
