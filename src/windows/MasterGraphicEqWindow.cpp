/*
 * Shows the graphic equaliser of both inputs. Each input has a strip of fader panels and one
 * XEQView curve; its first slots draw the parametric bands and the later slots draw the graphic
 * bands, all over one shared background. Parameters that outlive the window live in a
 * function-local static: band frequencies, per-band Qs derived from gains, the show-PEQ switch and
 * the link flags. The constructor registers watchers on device parameters, with keys that encode a
 * family, an input and a band. ParamChanged decodes these keys to update Qs, draw flags, curve
 * looks and link state. "EQ Flat" zeroes the active input's gains one band at a time on timers
 * while holding the device sender.
 */
#include "windows/MasterGraphicEqWindow.h"

#include "core/ParamRegistry.h"
#include "core/XParam.h"
#include "core/XParamDesc.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamCallbacks.h"
#include "device/ChannelParamTables.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "device/IDeviceRequests.h"
#include "device/ParamPaths.h"
#include "device/UnitShape.h"
#include "gui/GuiHelpers.h"
#include "gui/XButton.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XPict.h"
#include "gui/XText.h"
#include "widgets/XEQView.h"
#include "widgets/XEQViewBg.h"
#include "windows/CompareOverlay.h"
#include "windows/DelaySliderStyle.h"
#include "windows/EditorWindows.h"
#include "windows/EqFlatQuestion.h"
#include "windows/GEQFilterPanel.h"
#include "windows/InputPEQWindow.h"
#include "windows/InputParameterLinkWindow.h"
#include "windows/LocalParamDesc.h"
#include "windows/SharedWindowState.h"
#include "windows/WindowPieces.h"

#include <cmath>

namespace
{
// Number of parametric bands. They take view slots 0 to kPeqBands-1, and graphic band b takes slot
// kPeqBands+b.
constexpr int32_t kPeqBands = UnitShape::kInputEqBandCount;
// LinkState values: 2 when the configuration links the inputs, 1 when the user linked the GEQ, and
// 0 otherwise. UpdateLinkState gives the configuration precedence when both apply.
constexpr int32_t kLinkedByConfig = 2;
constexpr int32_t kLinkedByUser = 1;

// Frames in the window's content (left, top, right, bottom; a point alone: the picture's size).
const XRect kGeqGraphFrame(38, 54, 778, 366);
// Offsets below the graph's bottom edge for the axis label band: 366+9=375 to 366+25=391.
constexpr int32_t kLabelBandTop = 9;
constexpr int32_t kLabelBandBottom = 25;
constexpr int32_t kStripLeft = 39;
// Each band strip starts 24 pixels to the right of the previous one, so band 10 starts at
// 39+24*10=279.
constexpr int32_t kStripPitch = 24;
// The faders right below the graph's axis labels: the window then fits between the main window's
// bars and its status line.
constexpr int32_t kStripTop = 406;
constexpr int32_t kStripBottom = 632;
// All three link buttons in BuildLinkControls share this spot. Their show parameters decide which
// one is visible.
const XRect kLinkButtonAt(274, 14, 274, 14);
const XRect kTabBarAt(13, 38, 13, 38);
const XRect kGeqRangeButtonAt(13, 51, 13, 51);
const XRect kShowPeqFrame(444, 9, 560, 37);

constexpr const char* kInputsLinkedImage = "buttons\\inputsLinkedLit.png";
constexpr const char* kLinkImage = "buttons\\InputGEQLink.png";
constexpr const char* kLinkLitImage = "buttons\\InputGEQLinkDim.png";
constexpr const char* kUnlinkImage = "buttons\\InputGEQUnlink.png";
constexpr const char* kUnlinkLitImage = "buttons\\InputGEQUnlinkdim.png";
const XRect kInputTabLabelRect(0, 1, 115, 25);
// Only two names exist. InputColour maps any input other than 0 to the second name, so the index
// stays inside this array.
constexpr const char* kInputColourNames[UnitShape::kInputCount] = {"inputA", "inputB"};

// Brightness of the views' colours, in percent.
constexpr double kBallPercent = 80.0;
constexpr double kDraggedPercent = 150.0;
constexpr double kOffPercent = 50.0;
constexpr double kOtherOnPercent = 80.0;
constexpr double kOtherOffPercent = 20.0;

/** The channel frequencies' text: "20 Hz", "1.25 kHz". */
const XParamDescExt kFrequencyExt = []
{
    XParamDescExt ext;
    ext.textCallback = FrequencyText;
    return ext;
}();

bool IsOn(const XParam* bypass)
{
    // A missing bypass counts as on. Otherwise the input is on only while its bypass reads exactly
    // 0.
    return bypass == nullptr || bypass->GetValue() == 0.0;
}

XRGB InputColour(int32_t input)
{
    // Input 0 takes the first colour name, and every other value takes the second.
    return GetColorDictionary().GetColor(kInputColourNames[input == 0 ? 0 : 1]);
}

/** The program's parameters of the window, made on first use and kept for the run. */
struct SharedParams
{
    SharedParams()
    {
        const XParamDesc frequency = []
        {
            // Frequency parameter covering 20 to 20000 Hz, with 20 as its default.
            XParamDesc desc = LocalParamDesc(nullptr, XParamDesc::kTypeFrequency, 20, 20000, 20, 256);
            desc.ext = &kFrequencyExt;
            return desc;
        }();
        for (int32_t band = 0; band < UnitShape::kGraphicBandCount; ++band)
        {
            frequencies[band].SetDesc(&frequency);
            // Each band starts at its entry in IsoFrequencies: band 0 at 20 Hz, band 18 at 1250
            // Hz.
            frequencies[band].SetValue(MasterGraphicEqWindow::IsoFrequencies()[band], false);
        }
        // Q runs from kFlatQ to kMaxQ and defaults to kFlatQ. SetBandQ then moves it with the
        // band's gain.
        const XParamDesc q = LocalParamDesc(nullptr, 0, MasterGraphicEqWindow::kFlatQ,
                                            MasterGraphicEqWindow::kMaxQ, MasterGraphicEqWindow::kFlatQ, 1);
        for (auto& input : qs)
            for (FloatParam& band : input)
                band.SetDesc(&q);
        const XParamDesc onOff = LocalParamDesc(nullptr, XParamDesc::kTypeOnOff, 0, 1, 0, 2);
        showPeq.SetDesc(&onOff);
        geqLinked.SetDesc(&onOff);
        // Integer range 0 to 2, matching the three LinkState values above.
        const XParamDesc state = LocalParamDesc(nullptr, XParamDesc::kTypeInteger, 0, 2, 0, 3);
        linkState.SetDesc(&state);
    }

    std::array<FloatParam, UnitShape::kGraphicBandCount> frequencies;
    std::array<std::array<FloatParam, UnitShape::kGraphicBandCount>, UnitShape::kInputCount> qs;
    FloatParam showPeq;
    FloatParam geqLinked;
    FloatParam linkState;
};

SharedParams& Shared()
{
    // Constructed once, on the first call, and then shared by every window instance until the
    // program exits.
    static SharedParams shared;
    return shared;
}
/** A gain set to 0 that the periodic sender never sends: "EQ Flat" sends it itself, paced. */
void ZeroUnsent(XParam* gain)
{
    // Change tracking is switched off only around the write and then restored to its earlier
    // state, so a parameter that was already untracked stays untracked.
    const bool tracking = gain->IsChangeTracking();
    gain->SetChangeTracking(false);
    gain->SetValue(0, true);
    gain->SetChangeTracking(tracking);
}
} // namespace

const XRGB MasterGraphicEqWindow::kActiveColor{42, 43, 45, 255};
const XRGB MasterGraphicEqWindow::kInactiveColor{227, 227, 228, 255};

const std::array<double, UnitShape::kGraphicBandCount>& MasterGraphicEqWindow::IsoFrequencies()
{
    // One centre frequency per graphic band, from lowest to highest, used both as the band's start
    // value and for its Hz text.
    static const std::array<double, UnitShape::kGraphicBandCount> frequencies = {
        20,  25,   31.5, 40,   50,   63,   80,   100,  125,  160,  200,  250,   315,   400,   500,  630,
        800, 1000, 1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
    return frequencies;
}

FloatParam* MasterGraphicEqWindow::BandFrequency(int32_t band)
{
    // A band out of range gives null, and BuildEqView passes that result straight to
    // BindBandParam.
    return band >= 0 && band < UnitShape::kGraphicBandCount ? &Shared().frequencies[band] : nullptr;
}

FloatParam* MasterGraphicEqWindow::BandQ(int32_t input, int32_t band)
{
    // Both indices are checked before the nested array is indexed. Any input or band out of range
    // gives null.
    if (input < 0 || input >= UnitShape::kInputCount || band < 0 || band >= UnitShape::kGraphicBandCount)
        return nullptr;
    return &Shared().qs[input][band];
}

FloatParam& MasterGraphicEqWindow::ShowPeq()
{
    return Shared().showPeq;
}

FloatParam& MasterGraphicEqWindow::GeqLinked()
{
    return Shared().geqLinked;
}

FloatParam& MasterGraphicEqWindow::LinkState()
{
    return Shared().linkState;
}

// Value map for the PEQ draw flags. Each flag stores a copy of its band's bypass, and IsOn treats
// 1 as bypassed. The map returns 1, the bypassed look, when the PEQ is hidden or when the input's
// whole PEQ is bypassed; otherwise the mirrored value passes through.
double MasterGraphicEqWindow::PeqDrawFlagValueMap(XParam* /*param*/, double stored, int32_t input)
{
    if (ShowPeq().GetValue() == 0.0)
        return 1.0;
    const XParam* allBypass = InputParam(input, ChannelParamTables::kPeqAllBypassId);
    if (allBypass != nullptr && allBypass->GetValue() > 0.0)
        return 1.0;
    return stored;
}

// Construction -----------------------------------------------------------------------------------

MasterGraphicEqWindow::MasterGraphicEqWindow()
    : SubWindow(kTitle, kBackground, GlobalParamTables::kWndGraphicEqId)
{
    // One shared type parameter, defaulting to kPeakingType, serves every graphic slot of both
    // views.
    const XParamDesc type = LocalParamDesc(nullptr, XParamDesc::kTypeInteger, 0, 2, kPeakingType, 3);
    bandType.SetDesc(&type);
    const XParamDesc range = LocalParamDesc(nullptr, XParamDesc::kTypeOnOff, 0, 1, 0, 2);
    dbRange.SetDesc(&range);
    // Forces the shared statics into existence before BuildEqView binds pointers to them.
    Shared(); // the band frequencies and Qs exist from here on

    if (XParam* config = FindParam("%s", ParamPaths::kCurrentConfig))
        config->AddWatcher(this, kConfigKey, true);
    const XParamDesc channel = LocalParamDesc("CurActiveChannel", XParamDesc::kTypeInteger, 0, 1, 0, 2);
    curActiveChannel.SetDesc(&channel);
    // curActiveChannel, 0 or 1, selects whose tab, faders and on button show. Its watcher leads to
    // ShowActiveChannel.
    curActiveChannel.AddWatcher(this, kChannelKey, true);

    // The draw flags take their range and value map before the bypasses they mirror tell them.
    const XParamDesc flag = LocalParamDesc(nullptr, XParamDesc::kTypeInteger, 0, 1, 0, 2);
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
        for (FloatParam& drawFlag : drawFlags[input])
        {
            drawFlag.SetDesc(&flag);
            // The callback gets the input index, so each flag checks its own input's PEQ
            // all-bypass.
            drawFlag.SetValueMapCallback(&PeqDrawFlagValueMap, input);
        }
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
    {
        if (XParam* allBypass = InputParam(input, ChannelParamTables::kPeqAllBypassId))
            allBypass->AddWatcher(this, kPeqAllBypassKey + input, true);
        for (int32_t band = 0; band < kPeqBands; ++band)
            if (XParam* bypass = InputParam(input, ChannelParamTables::kInputBypassFirstId + band))
                bypass->AddWatcher(this, kPeqBypassKey + kPeqBands * input + band, true);
        for (int32_t band = 0; band < UnitShape::kGraphicBandCount; ++band)
            if (XParam* gain = InputParam(input, ChannelParamTables::kGeqGainFirstId + band))
                gain->AddWatcher(this, kGainKey + UnitShape::kGraphicBandCount * input + band, true);
    }

    ShowPeq().AddWatcher(this, kShowPeqKey, true);
    dbRange.AddWatcher(this, kRangeKey, true);
}

MasterGraphicEqWindow::~MasterGraphicEqWindow()
{
    // An "EQ Flat" cut short lets go of its hold: what was kept goes.
    EndFlat();
    // Also drops the registrations on the shared statics, which outlive this window.
    XParam::ForgetWatcher(this);
}

FloatParam* MasterGraphicEqWindow::GetDrawFlag(int32_t input, int32_t band)
{
    if (input < 0 || input >= UnitShape::kInputCount || band < 0 || band >= kDrawFlagCount)
        return nullptr;
    return &drawFlags[input][band];
}

XEQView* MasterGraphicEqWindow::GetEqView(int32_t input) const
{
    return input >= 0 && input < UnitShape::kInputCount ? views[input] : nullptr;
}

GEQFilterPanel* MasterGraphicEqWindow::GetPanel(int32_t input, int32_t band) const
{
    if (input < 0 || input >= UnitShape::kInputCount || band < 0 || band >= UnitShape::kGraphicBandCount)
        return nullptr;
    return panels[input][band];
}

XButton* MasterGraphicEqWindow::GetTab(int32_t input) const
{
    return input >= 0 && input < UnitShape::kInputCount ? tabs[input] : nullptr;
}

XButton* MasterGraphicEqWindow::GetEqOnButton(int32_t input) const
{
    return input >= 0 && input < UnitShape::kInputCount ? eqOnButtons[input] : nullptr;
}

void MasterGraphicEqWindow::SelectChannel(unsigned channel)
{
    // Since the channel is unsigned, a negative int passed in arrives as a large value and is
    // rejected as well.
    if (channel < static_cast<unsigned>(UnitShape::kInputCount))
        curActiveChannel.ChangeValue(static_cast<double>(channel), true);
}

// Content ----------------------------------------------------------------------------------------

void MasterGraphicEqWindow::BuildContent()
{
    // The wait cursor covers the whole build, including one panel per band for each input.
    ShowWaitCursor();
    BuildLinkControls();
    BuildTabs();

    // One style object is shared by every fader. The window owns it, and the faders only point at
    // it.
    faderStyle = std::make_unique<DelaySliderStyle>();
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
        for (int32_t band = 0; band < UnitShape::kGraphicBandCount; ++band)
        {
            auto* panel = new GEQFilterPanel(input, band);
            const int32_t left = kStripLeft + kStripPitch * band;
            panel->SetFrame(XRect(left, kStripTop, left + GEQFilterPanel::kWidth, kStripBottom));
            // Both inputs' panels use the same frames. Their show parameter is tied to
            // curActiveChannel with the input index, as with the tab bars and on buttons, so the
            // active channel tells them apart.
            panel->SetShowParam(&curActiveChannel, input);
            AddChild(panel);
            if (GEQFader* fader = panel->GetFader())
                fader->SetStyle(faderStyle.get());
            panels[input][band] = panel;
        }

    auto* background = new XEQViewBg(kGeqGraphFrame);
    background->SetLabelBand(kGeqGraphFrame.bottom + kLabelBandTop, kGeqGraphFrame.bottom + kLabelBandBottom);
    AddChild(background);
    // The views are added after the background. ShowActiveChannel later sets their order relative
    // to each other.
    for (int32_t input = UnitShape::kInputCount - 1; input >= 0; --input)
        BuildEqView(input);

    BuildButtons();
    BuildCompareCovers();
    // Comes after everything is built, so the notifications it sends find every view, panel and
    // button in place.
    WatchAfterBuild();
    HideWaitCursor();
}

void MasterGraphicEqWindow::BuildLinkControls()
{
    XParam* linkWindowParam = GetAppParamGroups().GetParam(GlobalParamTables::kWndLinkInputGeqId);
    // The link window edits the GEQ region. Its visibility is mirrored into kWndLinkInputGeqId,
    // and GeqLinked is passed to it as its link parameter.
    linkWindow = new InputParameterLinkWindow(InputParameterLinkWindow::kInputGeqRegion, linkWindowParam,
                                              &GeqLinked());
    AddChild(linkWindow);

    // Each of the three stacked buttons toggles the link window's parameter. The inputs-linked one
    // shows while kInputsLinked is 1, "link" shows while LinkState is 1 and "unlink" while it is
    // 0. At state 2, neither of the last two shows.
    auto* linked = new XButton(kLinkButtonAt, linkWindowParam, kInputsLinkedImage, kInputsLinkedImage);
    if (XParam* inputsLinked = FindParam("%s", ParamPaths::kInputsLinked))
        linked->SetShowParam(inputsLinked, 1);
    AddChild(linked);
    auto* link = new XButton(kLinkButtonAt, linkWindowParam, kLinkImage, kLinkLitImage);
    link->SetShowParam(&LinkState(), kLinkedByUser);
    AddChild(link);
    auto* unlink = new XButton(kLinkButtonAt, linkWindowParam, kUnlinkImage, kUnlinkLitImage);
    unlink->SetShowParam(&LinkState(), 0);
    AddChild(unlink);
}

void MasterGraphicEqWindow::BuildTabs()
{
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
    {
        auto* bar = new XPict(kTabBarAt, nullptr, WindowPieces::kInputTabBarImages[input], true);
        bar->SetShowParam(&curActiveChannel, input);
        AddChild(bar);
    }
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
    {
        auto* tab = new XButton(WindowPieces::kInputTabFrames[input], &curActiveChannel,
                                WindowPieces::kInputTabImage, WindowPieces::kInputTabLitImages[input]);
        tab->SetLabel(XString(WindowPieces::kInputTabCaptions[input]), false);
        tab->SetLabelRect(kInputTabLabelRect);
        tab->SetFont(XFont::GetNamedFont("smallbold", false));
        tab->SetNormalTextColor(kInactiveColor);
        tab->SetLitTextColor(kActiveColor);
        // Each tab is lit while curActiveChannel equals its input index.
        tab->SetMatchValue(static_cast<float>(input));
        AddChild(tab);
        tabs[input] = tab;
    }
}

void MasterGraphicEqWindow::BuildEqView(int32_t input)
{
    // Both views start in input 0's colour. ShowInputEnabled later gives each curve its own
    // input's colour and brightness.
    const XRGB colour = InputColour(0);
    auto* view = new XEQView(kGeqGraphFrame);
    view->SetNumBands(kViewBandCount);
    view->BindEnableParam(InputParam(input, ChannelParamTables::kGeqAllBypassId));
    view->SetEnablePolarity(0); // on while the bypass is 0
    view->SetBallColor(XRGB::Scaled(colour, kBallPercent));
    view->SetCurveColor(colour);
    view->SetDraggedCurveColor(XRGB::Scaled(colour, kDraggedPercent));
    view->SetBallRadius(0);
    view->SetLineWidth(activeLineWidth);
    view->SetBandOnMode(1);
    view->SetDisplayRange(dbRange.GetValue() != 0.0 ? kNarrowRangeDb : kWideRangeDb);
    view->SetTransparent(true);

    for (int32_t band = 0; band < kPeqBands; ++band)
    {
        InputPEQWindow::BindBandShape(*view, input, band, band);
        // PEQ slots get only their shape, from InputPEQWindow, and the mapped draw flag as their
        // on parameter.
        view->BindBandParam(XEQView::kBandOn, &drawFlags[input][band], band);
    }
    for (int32_t band = 0; band < UnitShape::kGraphicBandCount; ++band)
    {
        // Graphic bands follow the PEQ bands in the same view, so graphic band 0 sits at slot
        // kPeqBands.
        const int32_t slot = kPeqBands + band;
        view->BindBandParam(XEQView::kBandGain, InputParam(input, ChannelParamTables::kGeqGainFirstId + band),
                            slot);
        view->BindBandParam(XEQView::kBandFrequency, BandFrequency(band), slot);
        // The Q comes from the shared statics and is derived from the gain, not from the device.
        view->BindBandParam(XEQView::kBandQ, BandQ(input, band), slot);
        view->BindBandParam(XEQView::kBandType, &bandType, slot);
        view->BindBandParam(XEQView::kBandOn, InputParam(input, ChannelParamTables::kGeqBypassFirstId + band),
                            slot);
    }
    AddChild(view);
    views[input] = view;
}

void MasterGraphicEqWindow::BuildButtons()
{
    rangeButton = new XButton(kGeqRangeButtonAt, &dbRange, "buttons\\btnEqRange24Large.png",
                              "buttons\\btnEqRange12Large.png");
    rangeButton->SetTooltipText("dB range toggle");
    XView::EnableTooltips(true);
    AddChild(rangeButton);

    for (int32_t input = UnitShape::kInputCount - 1; input >= 0; --input)
    {
        auto* button =
            new XButton(WindowPieces::kEqOnFrame, InputParam(input, ChannelParamTables::kGeqAllBypassId),
                        "InputParametricEq\\eqOnLit.png", "InputParametricEq\\EqOffDim.png");
        button->SetShowParam(&curActiveChannel, input);
        AddChild(button);
        eqOnButtons[input] = button;
    }

    eqFlatButton = new XButton(WindowPieces::kEqFlatFrame, nullptr, "InputParametricEq\\eqFlat.png",
                               "InputParametricEq\\eqFlat.png");
    // The flat button has no parameter. A click only runs OnEqFlat.
    eqFlatButton->GetClickedSignal().Connect([this] { OnEqFlat(); });
    AddChild(eqFlatButton);

    showPeqButton = new XButton(kShowPeqFrame, &ShowPeq(), "InputParametricEq\\showPEQUp.png",
                                "InputParametricEq\\showPEQDown.png");
    AddChild(showPeqButton);
}

void MasterGraphicEqWindow::BuildCompareCovers()
{
    const XPoint extent = CompareOverlay::ContentExtent(*this);
    const int32_t right = extent.x;
    const int32_t bottom = extent.y;
    // Together they cover the window: the buttons and tabs, the graph, the faders.
    CompareOverlay::Add(*this,
                        {XRect(1, 1, right, kGeqGraphFrame.top),
                         XRect(1, kGeqGraphFrame.top, right, kStripTop), XRect(1, kStripTop, right, bottom)});
}

void MasterGraphicEqWindow::WatchAfterBuild()
{
    XParam* inputsLinked = FindParam("%s", ParamPaths::kInputsLinked);
    // The notifications go out before this window starts watching these sources, so the buttons
    // show the current link and PEQ state.
    LinkState().Notify(ParamCode::kValueSet);
    if (inputsLinked != nullptr)
        inputsLinked->Notify(ParamCode::kValueSet);
    ShowPeq().Notify(ParamCode::kValueSet);

    if (inputsLinked != nullptr)
        inputsLinked->AddWatcher(this, kInputsLinkedKey, true);
    GeqLinked().AddWatcher(this, kLinkFlagKey, true);
    GetAppParamGroups()
        .GetParam(GlobalParamTables::kWndLinkInputGeqId)
        ->AddWatcher(this, kLinkWindowKey, true);
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
        if (XParam* allBypass = InputParam(input, ChannelParamTables::kGeqAllBypassId))
            allBypass->AddWatcher(this, input == 0 ? kEnableAKey : kEnableBKey, true);
    // Sent last: through the kChannelKey watcher added in the constructor, this runs
    // ShowActiveChannel now that both views exist.
    curActiveChannel.Notify(ParamCode::kValueSet);
}

// Changes ----------------------------------------------------------------------------------------

void MasterGraphicEqWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (XMsgCode::IsValueChange(code))
    {
        int32_t index = -1;
        if (key == kInputsLinkedKey || key == kLinkFlagKey)
        {
            UpdateLinkState();
        }
        else if (key == kLinkWindowKey)
        {
            if (linkWindow != nullptr)
            {
                // Only exactly 1 shows the link window. Any other value, or a null parameter,
                // hides it.
                if (param != nullptr && param->GetValue() == 1.0)
                    linkWindow->Show();
                else
                    linkWindow->Hide();
            }
        }
        else if (param == nullptr)
        {
            // Every other key needs its parameter.
        }
        else if (key == kChannelKey)
        {
            ShowActiveChannel(static_cast<int32_t>(param->GetValue()));
        }
        else if (key == kRangeKey)
        {
            ApplyDisplayRange();
        }
        else if ((index = WindowPieces::IndexInFamily(
                      key, kGainKey, UnitShape::kInputCount * UnitShape::kGraphicBandCount)) >= 0)
        {
            // The gain family's index splits into input and band. For example, index
            // kGraphicBandCount+4 gives input 1, band 4.
            SetBandQ(index / UnitShape::kGraphicBandCount, index % UnitShape::kGraphicBandCount, param);
        }
        else if (key == kEnableAKey || key == kEnableBKey)
        {
            ShowInputEnabled(key == kEnableAKey ? 0 : 1);
        }
        else if ((index = WindowPieces::IndexInFamily(key, kPeqBypassKey,
                                                      UnitShape::kInputCount * kPeqBands)) >= 0)
        {
            // The draw flag copies the bypass, and PeqDrawFlagValueMap decides what the view reads
            // from it.
            drawFlags[index / kPeqBands][index % kPeqBands].ChangeValue(param->GetValue(), true);
        }
        else if ((index = WindowPieces::IndexInFamily(key, kPeqAllBypassKey, UnitShape::kInputCount)) >= 0)
        {
            // The stored flags did not change, but their mapped value depends on the all-bypass.
            // Re-notifying them makes the views read that value again.
            for (FloatParam& flag : drawFlags[index])
                flag.Notify(ParamCode::kValueSet);
        }
        else if (key == kShowPeqKey)
        {
            // Toggling show-PEQ changes every mapped flag. The views are invalidated, and the
            // bypasses are re-notified so the handlers above copy them into the flags again.
            for (XEQView* view : views)
                if (view != nullptr)
                    view->InvalidateAllBands();
            for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
            {
                if (XParam* allBypass = InputParam(input, ChannelParamTables::kPeqAllBypassId))
                    allBypass->Notify(ParamCode::kValueSet);
                for (int32_t band = 0; band < kPeqBands; ++band)
                    if (XParam* bypass = InputParam(input, ChannelParamTables::kInputBypassFirstId + band))
                        bypass->Notify(ParamCode::kValueSet);
            }
        }
    }
    SubWindow::ParamChanged(code, param, key);
}

void MasterGraphicEqWindow::UpdateLinkState()
{
    const XParam* inputsLinked = FindParam("%s", ParamPaths::kInputsLinked);
    int32_t state = 0;
    // The configuration's link wins: with both the configuration link and the user link on, the
    // state is 2.
    if (inputsLinked != nullptr && inputsLinked->GetValue() == 1.0)
        state = kLinkedByConfig;
    else if (GeqLinked().GetValue() == 1.0)
        state = kLinkedByUser;
    LinkState().ChangeValue(state, true);
}

void MasterGraphicEqWindow::ApplyDisplayRange()
{
    const double range = dbRange.GetValue() != 0.0 ? kNarrowRangeDb : kWideRangeDb;
    for (XEQView* view : views)
        if (view != nullptr)
            view->SetDisplayRange(range);
}

void MasterGraphicEqWindow::SetBandQ(int32_t input, int32_t band, const XParam* gain)
{
    if (FloatParam* q = BandQ(input, band))
        q->SetValue(std::fabs(gain->GetValue()) * kQPerDb + kFlatQ, true);
}

void MasterGraphicEqWindow::ShowInputEnabled(int32_t input)
{
    XEQView* view = GetEqView(input);
    if (view == nullptr)
        return;
    const bool on = IsOn(InputParam(input, ChannelParamTables::kGeqAllBypassId));
    const XRGB colour = InputColour(input);
    // The active channel is stored as a double. It is compared after truncation to int.
    if (input == static_cast<int32_t>(curActiveChannel.GetValue()))
    {
        view->SetLineWidth(on ? activeLineWidth : inactiveLineWidth);
        view->SetCurveColor(on ? colour : XRGB::Scaled(colour, kOffPercent));
        // In front: its 0 dB line would cover the other input's curve.
        view->SetCenterLine(false);
    }
    else
    {
        // Behind the active input's view: thin and dimmed whatever its equaliser does, and the one that
        // draws the 0 dB line, under both curves.
        view->SetLineWidth(inactiveLineWidth);
        view->SetCurveColor(XRGB::Scaled(colour, on ? kOtherOnPercent : kOtherOffPercent));
        view->SetCenterLine(true);
    }
    view->SetHilite(on);
}

void MasterGraphicEqWindow::ShowActiveChannel(int32_t active)
{
    if (active < 0 || active >= UnitShape::kInputCount)
        return;
    // This assumes exactly two inputs: the other one is 1 - active.
    const int32_t other = 1 - active;
    XEQView* activeView = views[active];
    XEQView* otherView = views[other];
    if (activeView != nullptr)
        activeView->SetMarkingColor(activeColor);
    if (otherView != nullptr)
        otherView->SetMarkingColor(inactiveColor);
    // Line and colour settings need both views. Marking colours are still applied to whichever
    // view exists.
    if (activeView == nullptr || otherView == nullptr)
        return;
    ShowInputEnabled(active);
    ShowInputEnabled(other);
    // In front of the other view, yet still under the compare covers built after both.
    otherView->toBehind(activeView);
}

// EQ Flat ----------------------------------------------------------------------------------------

void MasterGraphicEqWindow::OnEqFlat()
{
    // While an earlier flat step is pending, the click is replayed once the step queue is idle.
    if (flatSteps.IsWaiting())
    {
        flatSteps.RunWhenIdle([this] { OnEqFlat(); });
        return;
    }
    const auto input = static_cast<int32_t>(curActiveChannel.GetValue());
    if (input < 0 || input >= UnitShape::kInputCount)
        return;
    bool flat = true;
    // Stops at the first non-zero gain. Missing gains count as flat, and an input that is already
    // flat asks nothing.
    for (int32_t band = 0; band < UnitShape::kGraphicBandCount && flat; ++band)
    {
        const XParam* gain = InputParam(input, ChannelParamTables::kGeqGainFirstId + band);
        flat = gain == nullptr || gain->GetValue() == 0.0;
    }
    if (flat)
        return;

    UpdateLinkState();
    // The state is refreshed first. Any non-zero link state, set by the user or by the
    // configuration, flattens both inputs.
    const bool linked = LinkState().GetValue() != 0.0;
    if (!EqFlatQuestion::Ask(FindMainWindow()))
        return;
    // The flat's own hold: the sender neither sends the bands unpaced nor forgets what the user
    // changes meanwhile, and whatever another act has done to the sender stays its own.
    IDeviceRequests& requests = GetDeviceRequests();
    // The session is remembered so that IsFlatUnitGone can tell whether the unit changed during
    // the paced steps.
    flatSession = requests.GetUnitSession();
    // The exact requests object is recorded, so that EndFlat releases the hold only where it was
    // taken.
    flatHeldOn = &requests;
    requests.HoldSending(this);
    // Starts the chain: FlattenBand, then SendFlatBand for each target, then FlattenNextBand,
    // repeating until EndFlat runs after the last band.
    FlattenBand(input, 0, linked);
}

bool MasterGraphicEqWindow::IsFlatUnitGone() const
{
    return GetDeviceRequests().GetUnitSession() != flatSession;
}

void MasterGraphicEqWindow::FlattenRestWithoutUnit(int32_t input, int32_t band, bool toBothInputs)
{
    // Zeroes the remaining bands locally without sending anything. This covers the active input,
    // and the other input too when the flat is linked or the band carries kFlagCopiedToOtherInput.
    for (int32_t rest = band; rest < UnitShape::kGraphicBandCount; ++rest)
    {
        const XParam* gain = InputParam(input, ChannelParamTables::kGeqGainFirstId + rest);
        const bool toBoth = toBothInputs || (gain != nullptr &&
                                             (gain->GetFlags() & XParamDesc::kFlagCopiedToOtherInput) != 0);
        for (int32_t target = 0; target < UnitShape::kInputCount; ++target)
        {
            XParam* zeroed = InputParam(target, ChannelParamTables::kGeqGainFirstId + rest);
            if ((target == input || toBoth) && zeroed != nullptr && zeroed->GetValue() != 0.0)
                ZeroUnsent(zeroed);
        }
    }
    EndFlat();
}

void MasterGraphicEqWindow::EndFlat()
{
    // Requests registered anew since the Yes belong to another watcher, which the flat never held.
    if (flatHeldOn != nullptr && flatHeldOn == &GetDeviceRequests())
        flatHeldOn->ReleaseSending(this);
    // Cleared in every case, so a second EndFlat, such as the destructor's after a finished flat,
    // does nothing.
    flatHeldOn = nullptr;
}

void MasterGraphicEqWindow::FlattenBand(int32_t input, int32_t band, bool toBothInputs)
{
    // The unit's session changed, so the remaining bands are zeroed locally and the hold is
    // released.
    if (IsFlatUnitGone())
        return FlattenRestWithoutUnit(input, band, toBothInputs);
    XParam* gain = InputParam(input, ChannelParamTables::kGeqGainFirstId + band);
    // A band with no gain parameter is skipped, and the chain moves on.
    if (gain == nullptr)
        return FlattenNextBand(input, band, toBothInputs);
    // Untracked, so that the periodic sender never sends it: it goes below, paced.
    const bool tracking = gain->IsChangeTracking();
    gain->SetChangeTracking(false);
    gain->ChangeValue(0, true);
    gain->SetChangeTracking(tracking);
    // After the change wait, the band is sent, starting with input 0 as the target.
    flatSteps.RunAfter(kFlatChangeWaitMs,
                       [this, input, band, toBothInputs] { SendFlatBand(input, band, toBothInputs, 0); });
}

void MasterGraphicEqWindow::SendFlatBand(int32_t input, int32_t band, bool toBothInputs, int32_t target)
{
    if (IsFlatUnitGone())
        return FlattenRestWithoutUnit(input, band, toBothInputs);
    XParam* gain = InputParam(input, ChannelParamTables::kGeqGainFirstId + band);
    if (gain == nullptr)
        return FlattenNextBand(input, band, toBothInputs);
    // A band goes to one input only when it is neither linked nor flagged as copied. Otherwise
    // each input in turn, from 0 up, gets its own send.
    const bool toOneInput = (gain->GetFlags() & XParamDesc::kFlagCopiedToOtherInput) == 0 && !toBothInputs;
    XParam* sent = toOneInput ? gain : InputParam(target, ChannelParamTables::kGeqGainFirstId + band);
    if (sent != nullptr && sent->GetValue() != 0.0)
    {
        // The linking callback did not copy the change (Shift held), or the unit's answer with every
        // value brought the unit's own back: the unit gets 0, so the editor shows 0 too, untracked as
        // the band itself.
        ZeroUnsent(sent);
    }
    IDeviceRequests& requests = GetDeviceRequests();
    // -1 when there is no sent parameter or no live wire id. In that case nothing is refused and
    // the chain moves on without sending.
    const int32_t wireId = sent != nullptr ? requests.FindLiveWireId(sent) : -1;
    // Sent while the unit's answer with every value is awaited, the 0 would reach the unit after
    // the answer it replaces in the editor: the band waits for the answer to be in, or cut.
    const bool refused = wireId >= 0 && !requests.SendParamValueUnlessReceiving(sent, wireId);
    // Unlinked sends wait kFlatSendWaitMs, and linked ones wait kFlatLinkedSendWaitMs, before the
    // next step.
    const uint32_t waitMs = toOneInput ? kFlatSendWaitMs : kFlatLinkedSendWaitMs;
    if (refused)
    {
        // A refused send is retried for the same band and target after the same wait.
        flatSteps.RunAfter(waitMs, [this, input, band, toBothInputs, target]
                           { SendFlatBand(input, band, toBothInputs, target); });
        return;
    }
    if (toOneInput)
    {
        flatSteps.RunAfter(waitMs,
                           [this, input, band, toBothInputs] { FlattenNextBand(input, band, toBothInputs); });
        return;
    }
    flatSteps.RunAfter(waitMs,
                       [this, input, band, toBothInputs, target]
                       {
                           // With two inputs, target 0 is sent, then after a wait target 1, then
                           // after another wait the next band.
                           if (target + 1 < UnitShape::kInputCount)
                               SendFlatBand(input, band, toBothInputs, target + 1);
                           else
                               FlattenNextBand(input, band, toBothInputs);
                       });
}

void MasterGraphicEqWindow::FlattenNextBand(int32_t input, int32_t band, bool toBothInputs)
{
    // The band after the last one ends the flat and releases the sender.
    if (band + 1 < UnitShape::kGraphicBandCount)
        FlattenBand(input, band + 1, toBothInputs);
    else
        EndFlat();
}
