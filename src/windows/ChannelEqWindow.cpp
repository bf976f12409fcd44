/*
 * Runs the output parametric EQ window, which shows one output at a time. The constructor watches
 * every band's type and slope and fires each type once, so EqBandRules keeps the shared draw types
 * and Q flags current even while the window has never been shown. BuildContent runs on the first
 * show and creates the tab bars, tabs, EQ-on buttons, "EQ Flat", band panels, graph, dB-range
 * button and compare covers. Most views are shown through SetShowParam against SharedWindowState's
 * current channel. ParamChanged dispatches on the watcher key; a change of the current channel
 * reaches SelectOutput, which recolours the graph and rebinds it to that output's bands.
 */
#include "windows/ChannelEqWindow.h"

#include "core/ParamRegistry.h"
#include "core/XParam.h"
#include "core/XParamDesc.h"
#include "device/ChannelLinking.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/GlobalParamTables.h"
#include "device/ParamPaths.h"
#include "device/UnitShape.h"
#include "gui/GuiHelpers.h"
#include "gui/XButton.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XPict.h"
#include "gui/XText.h"
#include "widgets/QM7EQView.h"
#include "widgets/TabButton.h"
#include "widgets/XEQViewBg.h"
#include "windows/ChannelPanel.h"
#include "windows/CompareOverlay.h"
#include "windows/EditorWindows.h"
#include "windows/EqFlatQuestion.h"
#include "windows/LocalParamDesc.h"
#include "windows/SharedWindowState.h"
#include "windows/WindowPieces.h"

namespace
{
// Bands per output; band b of a family uses the parameter id first + b and the watcher key family
// key + b.
constexpr int32_t kBands = UnitShape::kOutputEqBandCount;

// Indexed by colour index, not by output; the word fills the "%s" of the tab-bar and lit-tab image
// names.
constexpr const char* kColorWords[UnitShape::kOutputCount] = {"red",     "yellow", "blue",
                                                              "magenta", "green",  "purple"};
// For example, "blue" gives "ChannelEq\ChannelEqTabBarblue.png".
constexpr const char* kTabBarFormat = "ChannelEq\\ChannelEqTabBar%s.png";
constexpr const char* kLitTabFormat = "ChannelEq\\ChannelEqTab%s.png";
constexpr const char* kDimTab = "ChannelEq\\ChannelEqTabDim.png";

// Frames in the window's content.
const XRect kTabBarFrame(12, 39, 792, 52);
// Tab n spans kTabLeft + kTabPitch * n to that plus kTabWidth; output 5 gives 451..536, leaving a
// 2-pixel gap between tabs.
constexpr int32_t kTabLeft = 16;
constexpr int32_t kTabPitch = 87;
constexpr int32_t kTabWidth = 85;
constexpr int32_t kTabTop = 18;
constexpr int32_t kTabBottom = 43;
const XRect kTabLabelRect(0, 1, 85, 25);
const XRGB kTabLitLabelColor{20, 20, 20, 255};
// All six band panels share this frame; only the panel of the selected output is shown.
const XRect kPanelFrame(15, 398, 787, 557);

const XRGB kCenterLineColor{50, 55, 53, 255};
// Curve width while the selected output's EQ is on, and while it is bypassed.
constexpr uint32_t kLineWidthOn = 2;
constexpr uint32_t kLineWidthOff = 1;

XString Formatted(const char* format, const char* word)
{
    XString text;
    text.Format(format, word);
    return text;
}

} // namespace

// Registers its watchers at construction rather than on first show, so the band rules and focus
// tracking work before BuildContent.
ChannelEqWindow::ChannelEqWindow() : SubWindow(kTitle, kBackground, GlobalParamTables::kWndChanEqId)
{
    SharedWindowState& state = SharedWindowState::Instance();
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
    {
        for (int32_t band = 0; band < kBands; ++band)
        {
            if (XParam* type = OutputParam(output, ChannelParamTables::kOutputTypeFirstId + band))
                type->AddWatcher(this, kTypeKey + band, true);
            if (XParam* slope = OutputParam(output, ChannelParamTables::kOutputSlopeFirstId + band))
                slope->AddWatcher(this, kSlopeKey + band, true);
            // Each band's Q flag is reset to 0 before the type notifications below recompute it.
            state.ChannelEqQShown(output, band)->SetValue(0, true);
        }
    }

    // A tab click changes this shared parameter, and ParamChanged turns the change into
    // SelectOutput.
    state.CurActiveChannel().AddWatcher(this, kChannelKey, true);
    const XParamDesc range = LocalParamDesc(nullptr, XParamDesc::kTypeOnOff, 0, 1, 0, 2);
    dbRange.SetDesc(&range);
    dbRange.AddWatcher(this, kRangeKey, true);
    const XParamDesc colour = LocalParamDesc("CurActiveColor", XParamDesc::kTypeInteger, 0,
                                             UnitShape::kOutputCount - 1, 0, UnitShape::kOutputCount);
    curActiveColor.SetDesc(&colour);
    const XParamDesc enable = LocalParamDesc(nullptr, XParamDesc::kTypeOnOff, 0, 1, 1, 2);
    eqEnable.SetDesc(&enable);

    // Each output's focus-band parameter gets its own key, kFocusKey + output, so IndexInFamily
    // can tell the outputs apart.
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        state.ChannelEqFocusBand(output)->AddWatcher(this, kFocusKey + output, true);

    // The draw types exist now: the type rule runs for every band.
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        for (int32_t band = 0; band < kBands; ++band)
            if (XParam* type = OutputParam(output, ChannelParamTables::kOutputTypeFirstId + band))
                type->Notify(ParamCode::kValueSet);

    // This watcher is handled only for kRefresh notifications, which ParamChanged turns into
    // ApplyLockMode.
    if (XParam* lockMode = FindParam("%s", ParamPaths::kPresetLockMode))
        lockMode->AddWatcher(this, kLockModeKey, false);
}

ChannelEqWindow::~ChannelEqWindow()
{
    // Removes this window from the watcher lists of the channel and shared parameters before it
    // goes away.
    XParam::ForgetWatcher(this);
}

const EqBandRules& ChannelEqWindow::Rules()
{
    // A function-local static: it is built on the first call and shared by every later caller.
    static const EqBandRules rules(EqBandRules::QPolicy::WideForPeakingOnly);
    return rules;
}

// Gathers one band's unit parameters, plus its shared draw type and Q flag, into the form the
// rules take.
EqBandRules::Band ChannelEqWindow::BandOf(int32_t output, int32_t band)
{
    EqBandRules::Band params;
    // Outside output 0..5 or band 0..4, the result is a default-constructed Band.
    if (output < 0 || output >= UnitShape::kOutputCount || band < 0 || band >= kBands)
        return params;
    params.type = OutputParam(output, ChannelParamTables::kOutputTypeFirstId + band);
    params.gain = OutputParam(output, ChannelParamTables::kOutputGainFirstId + band);
    params.q = OutputParam(output, ChannelParamTables::kOutputQFirstId + band);
    params.slope = OutputParam(output, ChannelParamTables::kOutputSlopeFirstId + band);
    params.drawType = SharedWindowState::Instance().DrawType(output, band);
    params.qShown = SharedWindowState::Instance().ChannelEqQShown(output, band);
    return params;
}

int32_t ChannelEqWindow::ColorIndexOf(int32_t output)
{
    // The parameter path is numbered from 1, so output 0 reads the "1" colour. A missing value
    // reads as 0, and a value such as 7 is clamped back to 0.
    const int32_t index = WindowPieces::IntegerOf(FindParam(ParamPaths::kOutputColourFormat, output + 1), 0);
    return index >= 0 && index < UnitShape::kOutputCount ? index : 0;
}

XRGB ChannelEqWindow::OutputColor(int32_t index)
{
    XString name;
    // For example, index 2 gives "outputColor3".
    name.Format("outputColor%d", index + 1);
    return GetColorDictionary().GetColor(name.CStr());
}

const char* ChannelEqWindow::ColorWord(int32_t index)
{
    // For example, index 4 gives "green"; -1 or 6 fall back to "red".
    return index >= 0 && index < UnitShape::kOutputCount ? kColorWords[index] : kColorWords[0];
}

TabButton* ChannelEqWindow::GetTab(int32_t output) const
{
    // Null for an output outside 0..5, and null before BuildContent fills the array.
    return output >= 0 && output < UnitShape::kOutputCount ? tabs[output] : nullptr;
}

ChannelPanel* ChannelEqWindow::GetPanel(int32_t output) const
{
    return output >= 0 && output < UnitShape::kOutputCount ? panels[output] : nullptr;
}

XButton* ChannelEqWindow::GetEqOnButton(int32_t output) const
{
    return output >= 0 && output < UnitShape::kOutputCount ? eqOnButtons[output] : nullptr;
}

// Content -------------------------------------------------------------------------------------------

void ChannelEqWindow::BuildContent()
{
    ShowWaitCursor();
    SharedWindowState& state = SharedWindowState::Instance();
    for (int32_t index = 0; index < UnitShape::kOutputCount; ++index)
    {
        // There are six tab-bar pictures, one per colour word, at the same place. SetShowParam
        // ties each one to curActiveColor, so the bar of the selected output's colour is shown.
        auto* bar = new XPict(XRect(kTabBarFrame.left, kTabBarFrame.top, kTabBarFrame.left, kTabBarFrame.top),
                              nullptr, Formatted(kTabBarFormat, kColorWords[index]).CStr(), true);
        bar->SetShowParam(&curActiveColor, index);
        AddChild(bar);
    }
    // Applies the bars' visibility right away instead of waiting for the next colour change.
    curActiveColor.Notify(ParamCode::kValueSet);

    // The tabs are added after the bars so they stack above them.
    BuildTabs();
    // All labels share one key; ParamChanged finds the output from the parameter itself.
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        if (XParam* label = OutputParam(output, ChannelParamTables::kOutputLabelId))
            label->AddWatcher(this, kLabelKey, true);
    if (XParam* config = FindParam("%s", ParamPaths::kCurrentConfig))
        config->AddWatcher(this, kConfigKey, true);

    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
    {
        XParam* bypass = OutputParam(output, ChannelParamTables::kChannelEqBypassId);
        // An output without a bypass parameter gets no EQ-on button, and its slot stays null.
        if (bypass == nullptr)
            continue;
        bypass->AddWatcher(this, kEqBypassKey + output, true);
        auto* button = new XButton(WindowPieces::kEqOnFrame, bypass, "InputParametricEq\\eqOnLit.png",
                                   "InputParametricEq\\EqOffDim.png");
        button->SetShowParam(&state.CurActiveChannel(), output);
        AddChild(button);
        eqOnButtons[output] = button;
    }

    eqFlatButton = new XButton(WindowPieces::kEqFlatFrame, nullptr, "InputParametricEq\\eqFlat.png",
                               "InputParametricEq\\eqFlat.png");
    // "EQ Flat" has no parameter; its click goes straight to OnEqFlat.
    eqFlatButton->GetClickedSignal().Connect([this] { OnEqFlat(); });
    AddChild(eqFlatButton);

    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
    {
        auto* panel = new ChannelPanel(output);
        panel->SetFrame(kPanelFrame);
        panel->SetShowParam(&state.CurActiveChannel(), output);
        AddChild(panel);
        panels[output] = panel;
    }

    // The graph background is added before the graph so the graph draws over it.
    AddChild(new XEQViewBg(WindowPieces::kPeqGraphFrame));
    // The graph's enable parameter is fixed on; drags are governed by SetHilite instead.
    eqEnable.SetMin(0);
    eqEnable.SetMax(1);
    eqEnable.SetValue(1, false);
    BuildEqView();

    // The button toggles dbRange, which ParamChanged maps to 12.75 dB when nonzero and to 25.5 dB
    // when zero.
    rangeButton = new XButton(WindowPieces::kPeqRangeButtonAt, &dbRange, "buttons\\btnEqRange24Large.png",
                              "buttons\\btnEqRange12Large.png");
    rangeButton->SetTooltipText("dB range toggle");
    XView::EnableTooltips(true);
    AddChild(rangeButton);

    // Runs the type rules again now that the graph exists. The channel notification then makes
    // SelectOutput colour and bind the graph for the current output.
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        for (int32_t band = 0; band < kBands; ++band)
            if (XParam* type = OutputParam(output, ChannelParamTables::kOutputTypeFirstId + band))
                type->Notify(ParamCode::kValueSet);
    state.CurActiveChannel().Notify(ParamCode::kValueSet);
    state.ChannelEqFocusBand(0)->Notify(ParamCode::kValueSet);

    // The covers are added last so they lie above all the content. The lock-mode refresh then sets
    // whether the graph takes drags.
    BuildCompareCovers();
    if (XParam* lockMode = FindParam("%s", ParamPaths::kPresetLockMode))
        lockMode->Notify(ParamCode::kRefresh);
    HideWaitCursor();
}

void ChannelEqWindow::BuildTabs()
{
    XParam* channel = &SharedWindowState::Instance().CurActiveChannel();
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
    {
        // A tab is created only once. Later calls just restyle it, relabel it and reset its match
        // value.
        if (tabs[output] == nullptr)
        {
            const int32_t left = kTabLeft + kTabPitch * output;
            tabs[output] = new TabButton(XRect(left, kTabTop, left + kTabWidth, kTabBottom), channel, kDimTab,
                                         Formatted(kLitTabFormat, kColorWords[0]).CStr(), nullptr);
            AddChild(tabs[output]);
        }
        TabButton* tab = tabs[output];
        tab->SetLitTextColor(kTabLitLabelColor);
        tab->SetLabelRect(kTabLabelRect);
        if (XParam* label = OutputParam(output, ChannelParamTables::kOutputLabelId))
            tab->SetLabel(label->GetText(), false);
        // The tab lights while the current channel equals its output index.
        tab->SetMatchValue(static_cast<float>(output));
    }
}

void ChannelEqWindow::BuildEqView()
{
    SharedWindowState& state = SharedWindowState::Instance();
    // Starts with colour index 0; SelectOutput recolours the graph for the chosen output.
    const XRGB colour = OutputColor(0);
    eqView = new QM7EQView(WindowPieces::kPeqGraphFrame);
    eqView->SetNumBands(kBands);
    eqView->BindEnableParam(&eqEnable);
    eqView->SetBallRadius(WindowPieces::kPeqBallRadius);
    eqView->SetBallColor(XRGB::Scaled(colour, kBallPercent));
    eqView->SetCurveColor(colour);
    eqView->SetDraggedCurveColor(XRGB::Scaled(colour, kDraggedPercent));
    eqView->SetCenterLineColor(kCenterLineColor);
    eqView->SetBandOnMode(1);
    eqView->SetTransparent(true);
    eqView->SetLineWidth(kLineWidthOn);
    eqView->SetDisplayRange(dbRange.GetValue() != 0.0 ? kNarrowRangeDb : kWideRangeDb);
    eqView->SetSelectedBandParam(state.ChannelEqFocusBand(0));
    eqView->SetFocusBallColor(WindowPieces::kPeqFocusBallColour);
    eqView->SetHighlightSelectedBand(true);
    eqView->SetShowBandNumbers(false);
    BindBands(0);
    AddChild(eqView);
}

void ChannelEqWindow::BuildCompareCovers()
{
    const XPoint extent = CompareOverlay::ContentExtent(*this);
    const int32_t right = extent.x;
    const int32_t bottom = extent.y;
    // Three covers, each running to the content's right edge, and the last also to its bottom.
    CompareOverlay::Add(*this,
                        {XRect(550, 10, right, 35), XRect(1, 50, right, 400), XRect(1, 420, right, bottom)});
}

void ChannelEqWindow::BindBands(int32_t output)
{
    // Does nothing before the graph exists, so SelectOutput calls made before BuildContent bind
    // nothing.
    if (eqView == nullptr)
        return;
    for (int32_t band = 0; band < kBands; ++band)
    {
        eqView->BindBandParam(XEQView::kBandGain,
                              OutputParam(output, ChannelParamTables::kOutputGainFirstId + band), band);
        eqView->BindBandParam(XEQView::kBandFrequency,
                              OutputParam(output, ChannelParamTables::kOutputFreqFirstId + band), band);
        eqView->BindBandParam(XEQView::kBandQ,
                              OutputParam(output, ChannelParamTables::kOutputQFirstId + band), band);
        eqView->BindBandParam(XEQView::kBandType, SharedWindowState::Instance().DrawType(output, band), band);
        // The graph's band-on slot is bound to the band's bypass parameter.
        eqView->BindBandParam(XEQView::kBandOn,
                              OutputParam(output, ChannelParamTables::kOutputBypassFirstId + band), band);
    }
}

// Changes -------------------------------------------------------------------------------------------

void ChannelEqWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (XMsgCode::IsValueChange(code) && param != nullptr)
    {
        // The value is truncated to an integer for every branch: output index, band index, flag or
        // type.
        const int32_t value = static_cast<int32_t>(param->GetValue());
        int32_t index = -1;
        if (key == kLabelKey)
        {
            // Labels are numbered from 1, so an unknown parameter gives -1, and GetTab returns
            // null for it.
            const int32_t output = OutputNumberOfParam(param) - 1;
            if (TabButton* tab = GetTab(output))
            {
                tab->SetLabel(param->GetText(), false);
                tab->Invalidate();
            }
        }
        else if (key == kChannelKey)
        {
            SelectOutput(value);
        }
        else if (key == kRangeKey)
        {
            if (eqView != nullptr)
                eqView->SetDisplayRange(value != 0 ? kNarrowRangeDb : kWideRangeDb);
        }
        else if (key == kConfigKey)
        {
            ApplyTabColours();
        }
        else if ((index = WindowPieces::IndexInFamily(key, kTypeKey, kBands)) >= 0)
        {
            // IndexInFamily gives the band; the owning output comes from the parameter.
            const int32_t output = OutputNumberOfParam(param) - 1;
            if (output >= 0)
                Rules().ApplyType(BandOf(output, index), value, code);
        }
        else if ((index = WindowPieces::IndexInFamily(key, kSlopeKey, kBands)) >= 0)
        {
            const int32_t output = OutputNumberOfParam(param) - 1;
            if (output >= 0)
                Rules().ApplySlope(BandOf(output, index), value);
        }
        else if (WindowPieces::IndexInFamily(key, kFocusKey, UnitShape::kOutputCount) >= 0)
        {
            if (eqView != nullptr)
            {
                eqView->SetSelectedBand(value);
                eqView->InvalidateBand(value);
                eqView->Invalidate();
            }
        }
        else if ((index = WindowPieces::IndexInFamily(key, kEqBypassKey, UnitShape::kOutputCount)) >= 0)
        {
            // Only the selected output's bypass changes the graph; a value of 0 means the EQ is
            // on.
            if (index == WindowPieces::IntegerOf(&SharedWindowState::Instance().CurActiveChannel(), 0))
                ApplyGraphLook(index, value == 0);
        }
    }
    else if (code == ParamCode::kRefresh && key == kLockModeKey)
    {
        ApplyLockMode();
    }
    // Every code and key is passed on to the base class after this window's own reaction.
    SubWindow::ParamChanged(code, param, key);
}

// Moves the whole graph to another output. Out-of-range outputs, and calls before BuildContent,
// change nothing.
void ChannelEqWindow::SelectOutput(int32_t output)
{
    if (output < 0 || output >= UnitShape::kOutputCount || eqView == nullptr)
        return;
    const bool on = IsEqOn(output);
    const int32_t index = ColorIndexOf(output);
    // Changing curActiveColor switches which coloured tab bar is shown.
    curActiveColor.ChangeValue(index, true);
    const XRGB colour = OutputColor(index);
    eqView->SetBallColor(XRGB::Scaled(colour, kBallPercent));
    eqView->SetDraggedCurveColor(XRGB::Scaled(colour, kDraggedPercent));
    ApplyGraphLook(output, on);
    BindBands(output);
    // Each output keeps its own focus band. Notifying it makes ParamChanged select that band in
    // the graph.
    XParam* focus = SharedWindowState::Instance().ChannelEqFocusBand(output);
    eqView->SetSelectedBandParam(focus);
    focus->Notify(ParamCode::kValueSet);
    ApplyLockMode();
}

void ChannelEqWindow::ApplyGraphLook(int32_t output, bool on)
{
    if (output < 0 || output >= UnitShape::kOutputCount || eqView == nullptr)
        return;
    const XRGB colour = OutputColor(ColorIndexOf(output));
    eqView->SetLineWidth(on ? kLineWidthOn : kLineWidthOff);
    // When the EQ is off, the balls shrink to radius 0 and the curve dims to 60% of the output's
    // colour.
    eqView->SetBallRadius(on ? WindowPieces::kPeqBallRadius : 0);
    eqView->SetCurveColor(on ? colour : XRGB::Scaled(colour, kOffCurvePercent));
    // A locked preset's graph takes no drag, whatever turns its EQ on again.
    eqView->SetHilite(on && !IsPresetLockOn());
}

void ChannelEqWindow::ApplyTabColours()
{
    // A configuration change may alter the outputs' colours, so each tab's lit image is reloaded
    // from its output's current colour word.
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        if (tabs[output] != nullptr)
            tabs[output]->SetImage(kDimTab, Formatted(kLitTabFormat, ColorWord(ColorIndexOf(output))).CStr(),
                                   nullptr);
    // Reselects the current output so the graph and tab bar take the new colour too.
    SharedWindowState::Instance().CurActiveChannel().Notify(ParamCode::kValueSet);
}

void ChannelEqWindow::ApplyLockMode()
{
    // Repeats the rule ApplyGraphLook applies, for the current output, without touching colours.
    if (eqView == nullptr)
        return;
    eqView->SetHilite(IsEqOn(WindowPieces::IntegerOf(&SharedWindowState::Instance().CurActiveChannel(), 0)) &&
                      !IsPresetLockOn());
}

bool ChannelEqWindow::IsEqOn(int32_t output)
{
    const XParam* bypass = OutputParam(output, ChannelParamTables::kChannelEqBypassId);
    // An output with no bypass parameter counts as on.
    return bypass == nullptr || bypass->GetValue() == 0.0;
}

// EQ Flat -------------------------------------------------------------------------------------------

bool ChannelEqWindow::IsActiveChannelFlat() const
{
    const int32_t output = WindowPieces::IntegerOf(&SharedWindowState::Instance().CurActiveChannel(), 0);
    // With no valid current output, the channel counts as flat, so OnEqFlat does nothing.
    if (output < 0 || output >= UnitShape::kOutputCount)
        return true;
    for (int32_t band = 0; band < kBands; ++band)
    {
        const XParam* gain = OutputParam(output, ChannelParamTables::kOutputGainFirstId + band);
        // Missing gain parameters are skipped; any one nonzero gain is enough to make the channel
        // not flat.
        if (gain != nullptr && gain->GetValue() != 0.0)
            return false;
    }
    return true;
}

void ChannelEqWindow::OnEqFlat()
{
    const int32_t output = WindowPieces::IntegerOf(&SharedWindowState::Instance().CurActiveChannel(), 0);
    // The question is asked only when at least one gain is nonzero.
    if (output < 0 || output >= UnitShape::kOutputCount || IsActiveChannelFlat())
        return;
    if (!EqFlatQuestion::Ask(FindMainWindow()))
        return;
    for (int32_t band = 0; band < kBands; ++band)
        if (XParam* gain = OutputParam(output, ChannelParamTables::kOutputGainFirstId + band))
            gain->ChangeValue(0, true);
}
