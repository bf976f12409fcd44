/*
 * Builds and runs the input parametric equaliser window for inputs A and B. From construction on,
 * it watches every band's type and slope parameter and runs the shared EqBandRules on each change,
 * so the shared draw types and Q flags stay correct even before the window is shown. On the first
 * show, BuildContent creates the tabs, two stacked response graphs, the band panels, the link
 * indicators and the EQ buttons, then replays the current values so the new views take them. After
 * that, ParamChanged routes each watched parameter by its watcher key to the graph styling, band
 * focus, link state or linking window it affects. The local selectedInput drives which tab bar,
 * panels and EQ-on button are shown and which graph lies in front.
 */
#include "windows/InputPEQWindow.h"

#include "core/ParamRegistry.h"
#include "core/XParam.h"
#include "core/XParamDesc.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "device/InputChansLinked.h"
#include "device/ParamPaths.h"
#include "device/UnitShape.h"
#include "gui/GuiHelpers.h"
#include "gui/XButton.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XPict.h"
#include "gui/XText.h"
#include "widgets/QM7EQView.h"
#include "widgets/XEQViewBg.h"
#include "windows/CompareOverlay.h"
#include "windows/EditorWindows.h"
#include "windows/EqFlatQuestion.h"
#include "windows/InputParameterLinkWindow.h"
#include "windows/LocalParamDesc.h"
#include "windows/PEQFilterPanel.h"
#include "windows/SharedWindowState.h"
#include "windows/WindowPieces.h"

namespace
{
// Band k of an input uses each per-band parameter table's first id plus k, for k from 0 to
// kInputBands - 1.
constexpr int32_t kInputBands = UnitShape::kInputEqBandCount;

// Frames in the window's content.
const XRect kInputTabBarFrame(13, 38, 793, 51);
// All three link indicators share this one point; their show parameters leave at most one of them
// visible at a time.
const XPoint kLinkIndicatorAt(274, 16);
// A band panel's left edge is kBandPanelLeft + kBandPanelPitch * band; for example, band 2 starts
// at 11 + 156 = 167.
constexpr int32_t kBandPanelLeft = 11;
constexpr int32_t kBandPanelPitch = 78;
constexpr int32_t kBandPanelTop = 401;
constexpr int32_t kBandPanelBottom = 564;

const XRGB kActiveTabColor{42, 43, 45, 255};
const XRGB kInactiveTabColor{227, 227, 228, 255};

/** Whether the input's equaliser is on (PEQAllBypass 0); a missing parameter counts as on. */
bool IsEqOn(int32_t input)
{
    // The lookup can fail, and a missing bypass makes the input count as on.
    const XParam* bypass = InputParam(input, ChannelParamTables::kPeqAllBypassId);
    return bypass == nullptr || bypass->GetValue() == 0.0;
}

// Looked up anew on each call and may be null; BuildLinkIndicators watches it only when it is
// present.
XParam* LinkWindowParam()
{
    return GetAppParamGroups().GetParam(GlobalParamTables::kWndLinkInputPeqId);
}
} // namespace

InputPEQWindow::InputPEQWindow() : SubWindow(kTitle, kBackground, GlobalParamTables::kWndMasterEqId)
{
    SharedWindowState& state = SharedWindowState::Instance();
    const XParamDesc channel = LocalParamDesc("CurActiveChannel", XParamDesc::kTypeInteger, 0, 1, 0, 2);
    selectedInput.SetDesc(&channel);
    // Changes of the selected input reach ParamChanged under kChannelKey, which hands them to
    // SelectInput.
    selectedInput.AddWatcher(this, kChannelKey, true);

    // "QM7\inputChansLinked" follows the edit mode and the configuration from now on.
    InputChansLinked::Install();

    // The link state is written only by UpdateLinkState, and the link indicators show by its
    // value.
    const XParamDesc link = LocalParamDesc(nullptr, XParamDesc::kTypeInteger, 0, 2, 0, 3);
    linkState.SetDesc(&link);
    const XParamDesc range = LocalParamDesc(nullptr, XParamDesc::kTypeOnOff, 0, 1, 0, 2);
    dbRange.SetDesc(&range);
    dbRange.AddWatcher(this, kRangeKey, true);
    // userLinked is the flag handed to the linking window; it is watched only from
    // BuildLinkIndicators on, so its changes do not update linkState before the first show.
    userLinked.SetDesc(&range);

    // Focus changes select a band in the matching graph; until the graphs exist, ParamChanged
    // finds null views and does nothing.
    state.InputPeqFocusBand(0)->AddWatcher(this, kFocusAKey, true);
    state.InputPeqFocusBand(1)->AddWatcher(this, kFocusBKey, true);

    activeTabColor = kActiveTabColor;
    inactiveTabColor = kInactiveTabColor;

    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
    {
        eqViews[input] = nullptr;
        for (int32_t band = 0; band < kInputBands; ++band)
        {
            // A and B use the same key, kTypeKey + band, so ParamChanged recovers the band from
            // the key and the input from the parameter itself.
            if (XParam* type = InputParam(input, ChannelParamTables::kInputTypeFirstId + band))
                type->AddWatcher(this, kTypeKey + band, false);
            if (XParam* slope = InputParam(input, ChannelParamTables::kInputSlopeFirstId + band))
                slope->AddWatcher(this, kSlopeKey + band, false);
            // Each band's Q-shown flag starts at 0 before the type rule below runs for it.
            state.InputPeqQShown(input, band)->SetValue(0, true);
        }
    }
    // The lock mode is handled only on a refresh, which reapplies mouse editing to both graphs.
    if (XParam* lockMode = FindParam("%s", ParamPaths::kPresetLockMode))
        lockMode->AddWatcher(this, kLockModeKey, false);

    // The draw types are read by other windows before this one is shown: the type rule runs for every
    // band now.
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
        for (int32_t band = 0; band < kInputBands; ++band)
            if (XParam* type = InputParam(input, ChannelParamTables::kInputTypeFirstId + band))
                type->Notify(ParamCode::kValueSet);
}

InputPEQWindow::~InputPEQWindow()
{
    // Removes this window from the parameters it watches; the channel parameters and the shared
    // state are not owned and stay alive after it.
    XParam::ForgetWatcher(this);
}

const EqBandRules& InputPEQWindow::Rules()
{
    // Built on the first call and shared by every later caller.
    static const EqBandRules rules(EqBandRules::QPolicy::NarrowForPassesOnly);
    return rules;
}

void InputPEQWindow::BindBandShape(XEQView& view, int32_t input, int32_t band, int32_t slot)
{
    // Gain, frequency and Q come from the input's parameters, but the drawn type comes from the
    // shared draw type that the rules maintain, not from the raw type parameter.
    view.BindBandParam(XEQView::kBandGain, InputParam(input, ChannelParamTables::kInputGainFirstId + band),
                       slot);
    view.BindBandParam(XEQView::kBandFrequency,
                       InputParam(input, ChannelParamTables::kInputFreqFirstId + band), slot);
    view.BindBandParam(XEQView::kBandQ, InputParam(input, ChannelParamTables::kInputQFirstId + band), slot);
    view.BindBandParam(XEQView::kBandType, SharedWindowState::Instance().InputDrawType(input, band), slot);
}

EqBandRules::Band InputPEQWindow::BandOf(int32_t input, int32_t band)
{
    EqBandRules::Band params;
    // Out of range, every field keeps its default; in range, a field is null when the parameter
    // lookup fails.
    if (input < 0 || input >= UnitShape::kInputCount || band < 0 || band >= kInputBands)
        return params;
    params.type = InputParam(input, ChannelParamTables::kInputTypeFirstId + band);
    params.gain = InputParam(input, ChannelParamTables::kInputGainFirstId + band);
    params.q = InputParam(input, ChannelParamTables::kInputQFirstId + band);
    params.slope = InputParam(input, ChannelParamTables::kInputSlopeFirstId + band);
    params.drawType = SharedWindowState::Instance().InputDrawType(input, band);
    params.qShown = SharedWindowState::Instance().InputPeqQShown(input, band);
    return params;
}

XRGB InputPEQWindow::InputColor(int32_t input)
{
    // Every input other than 1 gets the "inputA" colour.
    return GetColorDictionary().GetColor(input == 1 ? "inputB" : "inputA");
}

// A linear search over the inputs, needed because the watcher key names only the band; returns -1
// for null or for a parameter that belongs to neither input.
int32_t InputPEQWindow::InputOfParam(const XParam* param, int32_t id)
{
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
        if (param != nullptr && InputParam(input, id) == param)
            return input;
    return -1;
}

QM7EQView* InputPEQWindow::GetEqView(int32_t input) const
{
    return input >= 0 && input < UnitShape::kInputCount ? eqViews[input] : nullptr;
}

XButton* InputPEQWindow::GetTab(int32_t input) const
{
    return input >= 0 && input < UnitShape::kInputCount ? tabs[input] : nullptr;
}

PEQFilterPanel* InputPEQWindow::GetPanel(int32_t input, int32_t band) const
{
    return input >= 0 && input < UnitShape::kInputCount && band >= 0 && band < kInputBands
               ? panels[input][band]
               : nullptr;
}

XButton* InputPEQWindow::GetEqOnButton(int32_t input) const
{
    return input >= 0 && input < UnitShape::kInputCount ? eqOnButtons[input] : nullptr;
}

XButton* InputPEQWindow::GetLinkIndicator(int32_t state) const
{
    // Stored in the order built: configuration, user, none.
    switch (state)
    {
    case kConfigLinked:
        return linkIndicators[0];
    case kUserLinked:
        return linkIndicators[1];
    case kNotLinked:
        return linkIndicators[2];
    default:
        return nullptr;
    }
}

void InputPEQWindow::SelectChannel(uint32_t input)
{
    // The argument is unsigned, so a negative input converted to it fails this test and is
    // ignored; an accepted change reaches SelectInput through the watcher.
    if (input < static_cast<uint32_t>(UnitShape::kInputCount))
        selectedInput.ChangeValue(static_cast<double>(input), true);
}

// Content -------------------------------------------------------------------------------------------

void InputPEQWindow::BuildContent()
{
    // The order of the steps matters: views added later lie above earlier ones, and the
    // notifications near the end need every view to exist.
    ShowWaitCursor();
    // The linking window gets the window-open parameter and the user link flag, which it sets.
    linkWindow = new InputParameterLinkWindow(InputParameterLinkWindow::kInputPeqRegion, LinkWindowParam(),
                                              &userLinked);
    AddChild(linkWindow);

    BuildTabs();
    AddChild(new XEQViewBg(WindowPieces::kPeqGraphFrame));
    BuildEqView(1);
    // B's graph is added first, so A's graph starts in front.
    BuildEqView(0); // A lies on top

    rangeButton = new XButton(WindowPieces::kPeqRangeButtonAt, &dbRange, "buttons\\btnEqRange24Large.png",
                              "buttons\\btnEqRange12Large.png");
    rangeButton->SetTooltipText("dB range toggle");
    XView::EnableTooltips(true);
    AddChild(rangeButton);

    BuildPanels();
    BuildLinkIndicators();
    BuildEqButtons();

    // Replays the current values: the selected input runs SelectInput now that tabs and graphs
    // exist, the focus bands select bands in the graphs, and the type rule reruns for every band.
    selectedInput.Notify(ParamCode::kValueSet);
    SharedWindowState::Instance().InputPeqFocusBand(0)->Notify(ParamCode::kValueSet);
    SharedWindowState::Instance().InputPeqFocusBand(1)->Notify(ParamCode::kValueSet);
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
        for (int32_t band = 0; band < kInputBands; ++band)
            if (XParam* type = InputParam(input, ChannelParamTables::kInputTypeFirstId + band))
                type->Notify(ParamCode::kValueSet);

    // Added after all other children, so the covers lie over them.
    BuildCompareCovers();
    // The refresh sets mouse editing on both graphs from the lock state.
    if (XParam* lockMode = FindParam("%s", ParamPaths::kPresetLockMode))
        lockMode->Notify(ParamCode::kRefresh);
    HideWaitCursor();
}

void InputPEQWindow::BuildTabs()
{
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
    {
        // One tab bar image per input, each shown only while selectedInput equals its input.
        auto* bar = new XPict(XRect(kInputTabBarFrame.left, kInputTabBarFrame.top, kInputTabBarFrame.left,
                                    kInputTabBarFrame.top),
                              nullptr, WindowPieces::kInputTabBarImages[input], true);
        bar->SetShowParam(&selectedInput, input);
        AddChild(bar);
    }
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
    {
        auto* tab = new XButton(WindowPieces::kInputTabFrames[input], &selectedInput,
                                WindowPieces::kInputTabImage, WindowPieces::kInputTabLitImages[input]);
        tab->SetLabel(XString(WindowPieces::kInputTabCaptions[input]), false);
        // Each tab carries its input as the value it matches in selectedInput.
        tab->SetMatchValue(static_cast<float>(input));
        AddChild(tab);
        tabs[input] = tab;
    }
}

void InputPEQWindow::BuildEqView(int32_t input)
{
    // Only input A's graph starts with balls and the active line width; SelectInput restyles both
    // graphs later.
    const bool front = input == 0;
    const XRGB colour = InputColor(input);
    auto* view = new QM7EQView(WindowPieces::kPeqGraphFrame);
    view->SetNumBands(kInputBands);
    view->BindEnableParam(InputParam(input, ChannelParamTables::kPeqAllBypassId));
    // The graph's enable state follows the input's PEQAllBypass.
    view->SetEnablePolarity(0); // enabled while the bypass is 0
    view->SetBallRadius(front ? WindowPieces::kPeqBallRadius : 0);
    view->SetBallColor(XRGB::Scaled(colour, kBallPercent));
    view->SetCurveColor(colour);
    view->SetDraggedCurveColor(XRGB::Scaled(colour, kDraggedPercent));
    view->SetDrawCurveWhileDragging(false);
    view->SetCenterLine(false);
    view->SetLineWidth(front ? activeLineWidth : inactiveLineWidth);
    view->SetTransparent(true);
    view->SetBandOnMode(1);
    view->SetSelectedBandParam(SharedWindowState::Instance().InputPeqFocusBand(input));
    view->SetFocusBallColor(WindowPieces::kPeqFocusBallColour);
    view->SetHighlightSelectedBand(true);
    view->SetShowBandNumbers(false);
    // dbRange on gives the 12.75 dB range and off gives the 25.5 dB range.
    view->SetDisplayRange(dbRange.GetValue() != 0.0 ? kNarrowRangeDb : kWideRangeDb);
    for (int32_t band = 0; band < kInputBands; ++band)
    {
        BindBandShape(*view, input, band, band);
        // A band is drawn according to its own bypass parameter.
        view->BindBandParam(XEQView::kBandOn,
                            InputParam(input, ChannelParamTables::kInputBypassFirstId + band), band);
    }
    AddChild(view);
    eqViews[input] = view;
}

void InputPEQWindow::BuildPanels()
{
    // Both inputs' panels occupy the same frames, and only those of the selected input show; the
    // last band panel (band 9) starts at 11 + 702 = 713.
    for (int32_t input = UnitShape::kInputCount - 1; input >= 0; --input)
    {
        for (int32_t band = 0; band < kInputBands; ++band)
        {
            auto* panel = new PEQFilterPanel(input, band);
            const int32_t left = kBandPanelLeft + kBandPanelPitch * band;
            panel->SetFrame(XRect(left, kBandPanelTop, left + PEQFilterPanel::kWidth, kBandPanelBottom));
            panel->SetShowParam(&selectedInput, input);
            AddChild(panel);
            panels[input][band] = panel;
        }
    }
}

void InputPEQWindow::BuildLinkIndicators()
{
    XParam* windowParam = LinkWindowParam();
    // When inputsLinked is missing, the configuration indicator gets no show parameter.
    XParam* inputsLinked = FindParam("%s", ParamPaths::kInputsLinked);
    const XRect at(kLinkIndicatorAt.x, kLinkIndicatorAt.y, kLinkIndicatorAt.x, kLinkIndicatorAt.y);

    // All three indicators are buttons on the window-open parameter, whose watcher shows or hides
    // linkWindow.
    auto* byConfig =
        new XButton(at, windowParam, "buttons\\inputsLinkedLit.png", "buttons\\inputsLinkedLit.png");
    byConfig->SetHilite(false);
    if (inputsLinked != nullptr)
        byConfig->SetShowParam(inputsLinked, 1);
    auto* byUser = new XButton(at, windowParam, "buttons\\InputPEQLink.png", "buttons\\InputPEQLinkDim.png");
    byUser->SetShowParam(&linkState, kUserLinked);
    auto* none =
        new XButton(at, windowParam, "buttons\\InputPEQUnlink.png", "buttons\\InputPEQUnlinkdim.png");
    none->SetShowParam(&linkState, kNotLinked);
    linkIndicators = {byConfig, byUser, none};
    for (XButton* indicator : linkIndicators)
        AddChild(indicator);

    // These notifications set the indicators' visibility from the current values; this window
    // starts watching the link parameters only afterwards.
    linkState.Notify(ParamCode::kValueSet);
    if (inputsLinked != nullptr)
    {
        inputsLinked->Notify(ParamCode::kValueSet);
        inputsLinked->AddWatcher(this, kInputsLinkedKey, true);
    }
    userLinked.AddWatcher(this, kUserLinkedKey, true);
    if (windowParam != nullptr)
        windowParam->AddWatcher(this, kLinkWindowKey, true);
}

void InputPEQWindow::BuildEqButtons()
{
    for (int32_t input = UnitShape::kInputCount - 1; input >= 0; --input)
    {
        // 'A' + input gives the letter in the path: 'A' for 0 and 'B' for 1.
        XParam* bypass = FindParam(ParamPaths::kInputPeqBypassFormat, 'A' + input);
        // An input without this bypass parameter gets no EQ-on button and stays null in
        // eqOnButtons.
        if (bypass == nullptr)
            continue;
        auto* button = new XButton(WindowPieces::kEqOnFrame, bypass, "InputParametricEq\\eqOnLit.png",
                                   "InputParametricEq\\EqOffDim.png");
        button->SetShowParam(&selectedInput, input);
        AddChild(button);
        eqOnButtons[input] = button;
    }
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
        if (XParam* bypass = FindParam(ParamPaths::kInputPeqBypassFormat, 'A' + input))
            bypass->AddWatcher(this, input == 0 ? kEqOnAKey : kEqOnBKey, true);

    eqFlatButton = new XButton(WindowPieces::kEqFlatFrame, nullptr, "InputParametricEq\\eqFlat.png",
                               "InputParametricEq\\eqFlat.png");
    // The flat button has no parameter; its click runs OnEqFlat.
    eqFlatButton->GetClickedSignal().Connect([this] { OnEqFlat(); });
    AddChild(eqFlatButton);
}

void InputPEQWindow::BuildCompareCovers()
{
    const XPoint extent = CompareOverlay::ContentExtent(*this);
    const int32_t right = extent.x;
    const int32_t bottom = extent.y;
    // One strip covers x from 550 and y from 10 to 35, and a second covers everything from y 420
    // down to the content's extent.
    CompareOverlay::Add(*this, {XRect(550, 10, right, 35), XRect(1, 420, right, bottom)});
}

// Changes -------------------------------------------------------------------------------------------

void InputPEQWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    // Only value changes with a parameter are dispatched here; the lock mode reacts only to
    // kRefresh, and every code then reaches the base class.
    if (XMsgCode::IsValueChange(code) && param != nullptr)
    {
        // The value is truncated to an integer; for example, 1.0 becomes 1.
        const auto value = static_cast<int32_t>(param->GetValue());
        // band is set inside the family tests below: the key's offset within a family, or negative
        // outside that family.
        int32_t band = -1;
        if (key == kInputsLinkedKey || key == kUserLinkedKey)
        {
            UpdateLinkState();
        }
        else if (key == kLinkWindowKey)
        {
            if (linkWindow != nullptr)
            {
                // Only the value 1 shows the linking window; any other value hides it.
                if (value == 1)
                    linkWindow->Show();
                else
                    linkWindow->Hide();
            }
        }
        else if ((band = WindowPieces::IndexInFamily(key, kTypeKey, kInputBands)) >= 0)
        {
            const int32_t input = InputOfParam(param, ChannelParamTables::kInputTypeFirstId + band);
            if (input >= 0)
                Rules().ApplyType(BandOf(input, band), value, code);
        }
        else if ((band = WindowPieces::IndexInFamily(key, kSlopeKey, kInputBands)) >= 0)
        {
            const int32_t input = InputOfParam(param, ChannelParamTables::kInputSlopeFirstId + band);
            if (input >= 0)
                Rules().ApplySlope(BandOf(input, band), value);
        }
        else if (key == kChannelKey)
        {
            SelectInput(value);
        }
        else if (key == kRangeKey)
        {
            for (QM7EQView* view : eqViews)
                if (view != nullptr)
                    view->SetDisplayRange(value != 0 ? kNarrowRangeDb : kWideRangeDb);
        }
        else if (key == kEqOnAKey || key == kEqOnBKey)
        {
            ApplyGraphLook(key == kEqOnAKey ? 0 : 1);
        }
        else if (key == kFocusAKey || key == kFocusBKey)
        {
            // kFocusAKey addresses graph 0 and kFocusBKey graph 1; before the first show, both are
            // null.
            if (QM7EQView* view = eqViews[key == kFocusAKey ? 0 : 1])
            {
                view->SetSelectedBand(value);
                view->InvalidateBand(value);
                view->Invalidate();
            }
        }
    }
    else if (code == ParamCode::kRefresh && key == kLockModeKey)
    {
        for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
            ApplyMouseEditing(input);
    }
    SubWindow::ParamChanged(code, param, key);
}

void InputPEQWindow::UpdateLinkState()
{
    // The configuration link wins over the user's: inputsLinked 1 gives 2 whatever userLinked is,
    // inputsLinked 0 with userLinked 1 gives 1, and a missing parameter reads as 0.
    int32_t state = kNotLinked;
    if (WindowPieces::IntegerOf(FindParam("%s", ParamPaths::kInputsLinked), 0) == 1)
        state = kConfigLinked;
    else if (WindowPieces::IntegerOf(&userLinked, 0) == 1)
        state = kUserLinked;
    linkState.ChangeValue(state, true);
}

void InputPEQWindow::SelectInput(int32_t input)
{
    if (input < 0 || input >= UnitShape::kInputCount)
        return;
    // other = 1 - input holds only because there are exactly two inputs.
    const int32_t other = 1 - input;
    if (tabs[input] != nullptr)
    {
        tabs[input]->SetLitTextColor(activeTabColor);
        tabs[input]->Invalidate();
    }
    if (tabs[other] != nullptr)
    {
        tabs[other]->SetLitTextColor(inactiveTabColor);
        tabs[other]->Invalidate();
    }
    QM7EQView* view = eqViews[input];
    QM7EQView* behind = eqViews[other];
    // Before the first show, only the tab colours change.
    if (view == nullptr || behind == nullptr)
        return;
    // Both graphs are restyled because the selection decides which one gets the front look.
    ApplyGraphLook(input);
    ApplyGraphLook(other);
    // The other graph goes right behind this one: the rest of the window keeps its order.
    behind->toBehind(view);
}

void InputPEQWindow::ApplyGraphLook(int32_t input)
{
    QM7EQView* view = GetEqView(input);
    if (view == nullptr)
        return;
    const bool on = IsEqOn(input);
    const XRGB colour = InputColor(input);
    // Compared with the current selectedInput, so the look follows a change of selection as well
    // as a change of the EQ's on state.
    if (input == WindowPieces::IntegerOf(&selectedInput, 0))
    {
        // The selected graph with its EQ on gets the active width, balls and full colour; with its
        // EQ off, it gets the thin line, no balls and 50% colour.
        view->SetLineWidth(on ? activeLineWidth : inactiveLineWidth);
        view->SetBallRadius(on ? WindowPieces::kPeqBallRadius : 0);
        view->SetCurveColor(on ? colour : XRGB::Scaled(colour, kSelectedOffPercent));
    }
    else
    {
        // Behind the selected input's graph: thin, dimmed and without balls, whatever its EQ does.
        view->SetLineWidth(inactiveLineWidth);
        view->SetBallRadius(0);
        // For example, the graph behind is drawn at 80% of its colour while its EQ is on and at
        // 20% while it is off.
        view->SetCurveColor(XRGB::Scaled(colour, on ? kBehindOnPercent : kOffPercent));
    }
    // Rerun because the EQ's on state also decides whether the graph takes drags.
    ApplyMouseEditing(input);
}

void InputPEQWindow::ApplyMouseEditing(int32_t input)
{
    if (QM7EQView* view = GetEqView(input))
        view->SetHilite(IsEqOn(input) && !IsPresetLockOn());
}

// EQ Flat -------------------------------------------------------------------------------------------

bool InputPEQWindow::IsActiveInputFlat() const
{
    const int32_t input = WindowPieces::IntegerOf(&selectedInput, 0);
    for (int32_t band = 0; band < kInputBands; ++band)
    {
        // A missing gain parameter counts as 0.
        const XParam* gain = InputParam(input, ChannelParamTables::kInputGainFirstId + band);
        if (gain != nullptr && gain->GetValue() != 0.0)
            return false;
    }
    return true;
}

void InputPEQWindow::OnEqFlat()
{
    const int32_t input = WindowPieces::IntegerOf(&selectedInput, 0);
    // A flat input gets no question and no changes.
    if (IsActiveInputFlat())
        return;
    // A No answer leaves every gain and the high-pass bypass as they are.
    if (!EqFlatQuestion::Ask(FindMainWindow()))
        return;
    // Missing gain parameters are skipped; band 0's bypass is the high-pass filter's and is set
    // after the gains.
    for (int32_t band = 0; band < kInputBands; ++band)
        if (XParam* gain = InputParam(input, ChannelParamTables::kInputGainFirstId + band))
            gain->ChangeValue(0, true);
    // Flattening an input also bypasses its high-pass filter.
    if (XParam* hpfBypass = InputParam(input, ChannelParamTables::kInputBypassFirstId))
        hpfBypass->ChangeValue(1, true);
}
