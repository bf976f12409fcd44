/*
 * Builds one output's strip of the frequency response window and keeps its response view in step
 * with the unit. Construction creates the strip's own draw parameters, one per output band, per
 * input graphic band and per input parametric band. These act as band-on switches for the view, so
 * the draw parameters must exist before the bypass watchers fire. On the first style pass, Build
 * adds the controls and configures the view. The fixed bands are bound once, while the input bands
 * are rebound whenever the output's source changes. ParamChanged uses the watcher key to find the
 * family and index of each bypass. It mirrors a band bypass into its draw parameter and re-renders
 * views when a whole block is bypassed.
 */
#include "windows/FreqPanel.h"

#include "core/ParamRegistry.h"
#include "core/XParam.h"
#include "core/XParamDesc.h"
#include "core/XProperty.h"
#include "core/XString.h"
#include "core/XVariant.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/UnitShape.h"
#include "gui/XButton.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XPict.h"
#include "gui/XText.h"
#include "widgets/LevelMeterScales.h"
#include "widgets/XEQView.h"
#include "widgets/XEQViewBg.h"
#include "widgets/XQM7FrontPanelLEDMeter.h"
#include "widgets/XSlider.h"
#include "widgets/XTextEditView.h"
#include "windows/CrossOverWindow.h"
#include "windows/FreqResponseWindow.h"
#include "windows/LocalParamDesc.h"
#include "windows/MasterGraphicEqWindow.h"
#include "windows/SharedWindowState.h"
#include "windows/SummedBands.h"
#include "windows/WindowPieces.h"

namespace
{
// Output parameters by id.

constexpr XRect kGraphRect{49, 3, 651, 70};
/** The gain entry under the fader: 37 pixels wide, so that "-94.5" fits in the "small" font; centred
    where a 25-pixel field (659..684) would be, clear of the graph and of the mute above. */
constexpr XRect kGainFieldRect{653, 70, 690, 89};

// A missing block bypass counts as not bypassed.
bool IsBypassed(const XParam* blockBypass)
{
    return blockBypass != nullptr && blockBypass->GetValue() == 1.0;
}

// The draw parameters read 1 (not drawn) while their block is bypassed.
double OutputBandDrawValue(XParam*, double stored, int32_t output)
{
    // Called each time the draw parameter is read, so the block bypass is checked live and no
    // stored value needs to change when the block toggles.
    return IsBypassed(OutputParam(output, ChannelParamTables::kChannelEqBypassId)) ? 1.0 : stored;
}

double GraphicBandDrawValue(XParam*, double stored, int32_t input)
{
    return IsBypassed(InputParam(input, ChannelParamTables::kGeqAllBypassId)) ? 1.0 : stored;
}

double ParametricBandDrawValue(XParam*, double stored, int32_t input)
{
    return IsBypassed(InputParam(input, ChannelParamTables::kPeqAllBypassId)) ? 1.0 : stored;
}

// Each draw parameter is an integer 0..1 with 2 steps that starts at 0 (drawn). The mapping
// callback and user value pick the block bypass that overrides the stored value.
void DescribeDraw(FloatParam& param, const char* name, ParamValueMapCallback map, int32_t user)
{
    const XParamDesc desc = LocalParamDesc(name, XParamDesc::kTypeInteger, 0, 1, 0, 2);
    param.SetDesc(&desc);
    param.SetValue(0, false);
    param.SetValueMapCallback(map, user);
}

using WindowPieces::Colour;
using WindowPieces::Font;

} // namespace

FreqPanel::FreqPanel(FreqResponseWindow& windowIn, int32_t outputIn) : window(windowIn), output(outputIn)
{
    // Must come before WatchBypasses: the watchers are told at once, and ParamChanged writes into
    // these draw parameters.
    BuildDrawParams();
    WatchBypasses();
    SetTransparent(true);
}

FreqPanel::~FreqPanel()
{
    // Drops every watcher entry this strip registered, including those on the window's range
    // toggle.
    XParam::ForgetWatcher(this);
}

FloatParam* FreqPanel::OutputBandDraw(int32_t band)
{
    // Out of range gives null. Callers with a computed index rely on the key decoding staying
    // inside the family.
    return band >= 0 && band < UnitShape::kOutputEqBandCount ? &outputDraw[static_cast<size_t>(band)]
                                                             : nullptr;
}

FloatParam* FreqPanel::GraphicBandDraw(int32_t input, int32_t band)
{
    if (input < 0 || input >= UnitShape::kInputCount || band < 0 || band >= UnitShape::kGraphicBandCount)
        return nullptr;
    return &graphicDraw[static_cast<size_t>(input)][static_cast<size_t>(band)];
}

FloatParam* FreqPanel::ParametricBandDraw(int32_t input, int32_t band)
{
    if (input < 0 || input >= UnitShape::kInputCount || band < 0 || band >= kPeqDrawCount)
        return nullptr;
    return &parametricDraw[static_cast<size_t>(input)][static_cast<size_t>(band)];
}

void FreqPanel::BuildDrawParams()
{
    // The output bands get no name, and their callback's user value is this strip's output. The
    // input bands' user value is the input index, because their block bypass belongs to the input.
    for (int32_t m = 0; m < UnitShape::kOutputEqBandCount; ++m)
        DescribeDraw(*OutputBandDraw(m), nullptr, &OutputBandDrawValue, output);
    XString name;
    for (int32_t n = 0; n < UnitShape::kInputCount; ++n)
    {
        for (int32_t k = 0; k < UnitShape::kGraphicBandCount; ++k)
        {
            // Output 2, input 1, graphic band 5 gives "outCh2_inCh1_GEQband5", so each strip's
            // names stay distinct.
            name.Format("outCh%d_inCh%d_GEQband%d", output, n, k);
            DescribeDraw(*GraphicBandDraw(n, k), name.CStr(), &GraphicBandDrawValue, n);
        }
        for (int32_t k = 0; k < kPeqDrawCount; ++k)
        {
            name.Format("outCh%d_inCh%d_PEQband%d", output, n, k);
            DescribeDraw(*ParametricBandDraw(n, k), name.CStr(), &ParametricBandDrawValue, n);
        }
    }
}

void FreqPanel::WatchBypasses()
{
    // Absent parameters are skipped, so that draw parameter just keeps its stored value.
    auto watch = [this](XParam* param, int32_t key)
    {
        if (param != nullptr)
            param->AddWatcher(this, key, true);
    };
    watch(OutputParam(output, ChannelParamTables::kChannelEqBypassId), kChannelEqBypassKey);
    for (int32_t m = 0; m < UnitShape::kOutputEqBandCount; ++m)
        watch(OutputParam(output, ChannelParamTables::kOutputBypassFirstId + m), kBandBypassKey + m);
    for (int32_t n = 0; n < UnitShape::kInputCount; ++n)
    {
        watch(InputParam(n, ChannelParamTables::kGeqAllBypassId), kGeqAllBypassKey + n);
        for (int32_t k = 0; k < UnitShape::kGraphicBandCount; ++k)
            watch(InputParam(n, ChannelParamTables::kGeqBypassFirstId + k),
                  kGeqBandBypassKey + UnitShape::kGraphicBandCount * n + k);
    }
    for (int32_t n = 0; n < UnitShape::kInputCount; ++n)
    {
        watch(InputParam(n, ChannelParamTables::kPeqAllBypassId), kPeqAllBypassKey + n);
        for (int32_t k = 0; k < UnitShape::kInputEqBandCount; ++k)
            watch(InputParam(n, ChannelParamTables::kInputBypassFirstId + k),
                  kPeqBandBypassKey + kPeqDrawCount * n + k);
    }
    // Not told at once: each strip's notification would give the views built so far the toggle's
    // range while the later ones keep the range they are built with.
    window.RangeToggle().AddWatcher(this, kRangeKey, false);
}

void FreqPanel::ApplyStyle()
{
    XView::ApplyStyle();
    // Builds only on the first pass. Later passes just reapply the base style.
    if (!built)
    {
        built = true;
        Build();
    }
}

void FreqPanel::Build()
{
    AddChild(new XPict(XRect(0, 0, 0, 0), nullptr, "FreqResp\\outputPanelBg.png", true));
    XString number;
    // Outputs are numbered from 1 in the images, so output 0 shows label1.png.
    number.Format("text\\label%d.png", output + 1);
    AddChild(new XPict(XRect(5, 33, 5, 33), nullptr, number.CStr(), true));

    // The fader and the text entry share the output gain, so dragging one updates the other
    // through the parameter.
    XParam* gain = OutputParam(output, ChannelParamTables::kOutputGainId);
    gainFader = new XSlider(XRect(660, 6, 660, 6), nullptr, true, "freqResp\\FaderTrack.png",
                            "freqResp\\faderSlider.png");
    gainFader->SetFocusKnobImage("freqResp\\faderSlider_focus.png");
    gainFader->SetPot(gain);
    AddChild(gainFader);

    gainField = new XTextEditView(kGainFieldRect);
    gainField->SetTextColor(Colour("windowText"));
    gainField->SetBackColor(XRGB(0, 0, 0, 0));
    gainField->SetJustification(kJustifyCentred);
    gainField->SetFont(Font("small"));
    gainField->SetPot(gain);
    // A click only focuses the entry, so editing needs a further action.
    gainField->SetClickOnlyFocuses(true);
    AddChild(gainField);

    levelMeter = new XQM7FrontPanelLEDMeter(XRect(753, 9, 785, 91), LevelMeterScales::kSegments,
                                            "block\\blockLedDim.png", "block\\blockLedGreen.png",
                                            OutputParam(output, ChannelParamTables::kGuiMeterId), true);
    levelMeter->SetLevels(LevelMeterScales::kOutputLevels, LevelMeterScales::kSegments);
    levelMeter->SetSegmentImage("block\\blockLedYellow.png", LevelMeterScales::kYellowSegment);
    levelMeter->SetSegmentImage("block\\blockLedRed.png", LevelMeterScales::kRedSegment);
    levelMeter->SetSegmentLabels("-15,-12,-9,-6,-3,-1,0,OL");
    levelMeter->SetLabelColour(LevelMeterScales::kLabelGrey, LevelMeterScales::kLabelGrey,
                               LevelMeterScales::kLabelGrey);
    levelMeter->SetSegmentSpacing(3);
    // The red segment is additionally driven by the output meter parameter, separate from the
    // level meter parameter above.
    levelMeter->SetIndicator(LevelMeterScales::kRedSegment,
                             OutputParam(output, ChannelParamTables::kOutputMeterId), 0.0);
    AddChild(levelMeter);

    muteButton = new XButton(XRect(686, 37, 686, 37), OutputParam(output, ChannelParamTables::kOutputMuteId),
                             "buttons\\buttonMute.png", "buttons\\buttonMuteLit.png");
    AddChild(muteButton);

    label = new XText(XRect(680, 12, 758, 31), OutputParam(output, ChannelParamTables::kOutputLabelId),
                      Colour("windowText"), Font("dialogLabel"), kJustifyCentred);
    AddChild(label);

    auto* background = new XEQViewBg(kGraphRect);
    background->OffsetLabelBand(-4);
    AddChild(background);

    // Configured before it is added and handed to the window, so the window's range and
    // invalidation calls only ever see a bound view.
    view = new XEQView(kGraphRect);
    ConfigureView();
    AddChild(view);
    window.SetView(output, view);

    // Bound to the window's single toggle, so every strip's button shows the same state.
    rangeButton = new XButton(XRect(25, 3, 25, 3), &window.RangeToggle(), "buttons\\btnEqRange24Small.png",
                              "buttons\\btnEqRange12Small.png");
    rangeButton->SetTooltipText(XString("dB range toggle"));
    AddChild(rangeButton);
}

void FreqPanel::ConfigureView()
{
    const XParam* sourceParam = OutputParam(output, ChannelParamTables::kOutputSourceId);
    // With no source parameter the strip behaves as if source 0 feeds it.
    const int32_t source = sourceParam != nullptr ? static_cast<int32_t>(sourceParam->GetValue()) : 0;
    view->SetNumBands(SummedBands::kCount);
    WindowPieces::SetProperty(*view, "LineWidth", XVariant(static_cast<uint32_t>(2)));
    view->SetHilite(false);
    view->SetBandOnMode(1);
    WindowPieces::SetProperty(*view, "BallRadius", XVariant(static_cast<uint32_t>(0)));
    // Starts at the window's initial range. The toggle is watched without an initial call, so
    // ApplyRange runs only when the toggle changes.
    view->SetDisplayRange(FreqResponseWindow::kInitialRange);
    view->SetTransparent(true);
    // The output gain shifts the whole curve, and mute drives the view's enable, with polarity 0.
    view->BindOffsetParam(OutputParam(output, ChannelParamTables::kOutputGainId));
    view->BindEnableParam(OutputParam(output, ChannelParamTables::kOutputMuteId));
    view->SetEnablePolarity(0);
    BindFixedBands();
    // Fixed bands first, then the band-on switches that depend on routing.
    BindInputBands(source);
}

void FreqPanel::BindFixedBands()
{
    for (int32_t n = 0; n < UnitShape::kInputCount; ++n)
    {
        for (int32_t k = 0; k < UnitShape::kInputEqBandCount; ++k)
        {
            // Input n's parametric band k is view band kInputEqBandCount * n + k, the same
            // numbering BindInputBands walks.
            const int32_t band = UnitShape::kInputEqBandCount * n + k;
            view->BindBandParam(XEQView::kBandGain, InputParam(n, ChannelParamTables::kInputGainFirstId + k),
                                band);
            view->BindBandParam(XEQView::kBandFrequency,
                                InputParam(n, ChannelParamTables::kInputFreqFirstId + k), band);
            view->BindBandParam(XEQView::kBandQ, InputParam(n, ChannelParamTables::kInputQFirstId + k), band);
            // Drawn with the shape the input's window draws (slopes and shelves), not the unit's type.
            view->BindBandParam(XEQView::kBandType, SharedWindowState::Instance().InputDrawType(n, k), band);
        }
        for (int32_t k = 0; k < UnitShape::kGraphicBandCount; ++k)
        {
            const int32_t band = SummedBands::kFirstGraphicBand + UnitShape::kGraphicBandCount * n + k;
            view->BindBandParam(XEQView::kBandGain, InputParam(n, ChannelParamTables::kGeqGainFirstId + k),
                                band);
            // Graphic bands share fixed centre frequencies and the window's constant Q and type.
            view->BindBandParam(XEQView::kBandFrequency, MasterGraphicEqWindow::BandFrequency(k), band);
            view->BindBandParam(XEQView::kBandQ, &window.GraphicQ(), band);
            view->BindBandParam(XEQView::kBandType, &window.GraphicType(), band);
        }
    }

    // The crossover's high-pass and low-pass sides are drawn through the window's constant zero
    // gain and band-on parameters.
    CrossOverWindow::BindCurveSide(*view, SummedBands::kHighPassBand, output, true, &window.ZeroGain(),
                                   &window.BandOn());
    CrossOverWindow::BindCurveSide(*view, SummedBands::kLowPassBand, output, false, &window.ZeroGain(),
                                   &window.BandOn());

    for (int32_t m = 0; m < UnitShape::kOutputEqBandCount; ++m)
    {
        const int32_t band = SummedBands::kFirstOutputBand + m;
        view->BindBandParam(XEQView::kBandGain,
                            OutputParam(output, ChannelParamTables::kOutputGainFirstId + m), band);
        view->BindBandParam(XEQView::kBandFrequency,
                            OutputParam(output, ChannelParamTables::kOutputFreqFirstId + m), band);
        view->BindBandParam(XEQView::kBandQ, OutputParam(output, ChannelParamTables::kOutputQFirstId + m),
                            band);
        // The output EQ window's draw type: 6 and 12 dB/oct slopes and shelves drawn as they are.
        view->BindBandParam(XEQView::kBandType, SharedWindowState::Instance().DrawType(output, m), band);
        // The band-on switch is this strip's draw parameter, so a band bypass or a channel EQ
        // bypass hides the band.
        view->BindBandParam(XEQView::kBandOn, OutputBandDraw(m), band);
    }
}

void FreqPanel::BindInputBands(int32_t source)
{
    // Public and callable from the window before Build has run, so there is no view to bind yet.
    if (view == nullptr)
        return;
    // A single counter runs through every input's parametric bands and then on into the graphic
    // bands.
    int32_t band = 0;
    for (int32_t j = 0; j < UnitShape::kInputCount; ++j)
    {
        const bool fed = SummedBands::Feeds(source, j);
        for (int32_t k = 0; k < UnitShape::kInputEqBandCount; ++k)
            view->BindBandParam(XEQView::kBandOn, fed ? ParametricBandDraw(j, k) : &window.BandOff(), band++);
    }
    for (int32_t j = 0; j < UnitShape::kInputCount; ++j)
    {
        const bool fed = SummedBands::Feeds(source, j);
        for (int32_t k = 0; k < UnitShape::kGraphicBandCount; ++k)
            view->BindBandParam(XEQView::kBandOn, fed ? GraphicBandDraw(j, k) : &window.BandOff(), band++);
    }
}

void FreqPanel::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    // The base handles the notification first. Only value sets and user changes go on to the
    // mirroring below.
    XView::ParamChanged(code, param, key);
    const auto what = static_cast<uint32_t>(code);
    if (param == nullptr || (what != XMsgCode::kParamValueSet && what != XMsgCode::kParamChangedByUser))
        return;
    const double value = param->GetValue();
    if (key == kChannelEqBypassKey)
    {
        // The channel EQ bypass is read live by the draw callbacks, so only a redraw of this
        // strip's view is needed.
        if (view != nullptr)
            view->InvalidateAllBands();
    }
    else if (const int32_t m =
                 WindowPieces::IndexInFamily(key, kBandBypassKey, UnitShape::kOutputEqBandCount);
             m >= 0)
    {
        // The draw parameter holds the band's own bypass value. The view reads it as band-on, so 1
        // hides the band.
        OutputBandDraw(m)->ChangeValue(value, true);
    }
    else if (WindowPieces::IndexInFamily(key, kGeqAllBypassKey, UnitShape::kInputCount) >= 0 ||
             WindowPieces::IndexInFamily(key, kPeqAllBypassKey, UnitShape::kInputCount) >= 0)
    {
        // An input's block bypass is read by every strip's draw callbacks, so the window redraws
        // all views.
        window.InvalidateAllViews();
    }
    else if (const int32_t g = WindowPieces::IndexInFamily(
                 key, kGeqBandBypassKey, UnitShape::kInputCount * UnitShape::kGraphicBandCount);
             g >= 0)
    {
        // For example, with kGraphicBandCount 31, g = 40 gives input 1 and band 9.
        GraphicBandDraw(g / UnitShape::kGraphicBandCount, g % UnitShape::kGraphicBandCount)
            ->ChangeValue(value, true);
    }
    else if (const int32_t p =
                 WindowPieces::IndexInFamily(key, kPeqBandBypassKey, UnitShape::kInputCount * kPeqDrawCount);
             p >= 0)
    {
        ParametricBandDraw(p / kPeqDrawCount, p % kPeqDrawCount)->ChangeValue(value, true);
    }
    else if (key == kRangeKey)
    {
        // The window reads the toggle and sets the range on every view, not just this one.
        window.ApplyRange();
    }
}
