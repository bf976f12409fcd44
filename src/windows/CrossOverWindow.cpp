/*
 * Builds the crossover window: six output strips, a graph with one two-band curve per output, a dB
 * range toggle, a delay-units menu and compare covers. The constructor fills a local crossover
 * group with per-output filter type and Q parameters and with delay mirrors in five units. It also
 * watches the current configuration, the output gains, filter types and frequencies, the crossover
 * delays, the delay units, the temperature and the edit/compare lock. The unit's filter codes pass
 * through CurveFilterFor into the local type and Q parameters that the curves are bound to. A
 * single user edit of a filter type or frequency is copied to the linked output. A mirror entry
 * goes through ApplyMirrorEntry into the output's delay, and every delay change is shown back on
 * the mirrors.
 */
#include "windows/CrossOverWindow.h"

#include "core/ParamRegistry.h"
#include "core/UserEdit.h"
#include "core/XParam.h"
#include "core/XParamDesc.h"
#include "core/XProperty.h"
#include "core/XVariant.h"
#include "device/ChannelLinking.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/GlobalParamTables.h"
#include "device/ParamPaths.h"
#include "device/UnitShape.h"
#include "gui/GuiHelpers.h"
#include "gui/XButton.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XPopupMenu.h"
#include "gui/XText.h"
#include "widgets/XEQView.h"
#include "widgets/XEQViewBg.h"
#include "windows/CompareOverlay.h"
#include "windows/DistanceMirrors.h"
#include "windows/EditorWindows.h"
#include "windows/LocalParamDesc.h"
#include "windows/WindowPieces.h"
#include "windows/XOverPanel.h"

#include <cmath>
#include <vector>

namespace
{
// The upper compare cover runs from the top to y 562, and the lower one from y 600 to the bottom;
// the band between them is left uncovered.
constexpr int32_t kUpperCoverBottom = 562;
constexpr int32_t kLowerCoverTop = 600;

/** The strips: left of the first, their spacing, and their size. */
constexpr int32_t kPanelLeft = 13;
// The step is two pixels more than the width, which leaves a 2-pixel gap; the third strip (i = 2)
// starts at 13 + 262 = 275.
constexpr int32_t kPanelStep = 131;
constexpr int32_t kPanelTop = 229;
constexpr int32_t kPanelWidth = 129;
constexpr int32_t kPanelBottom = 595;

/** The mirrors' first ids by unit. */
constexpr DistanceMirrors::FirstIds kMirrorFirstIds = {
    CrossOverWindow::kDelayCmId, CrossOverWindow::kDelayMtId, CrossOverWindow::kDelayInId,
    CrossOverWindow::kDelayFtId, CrossOverWindow::kDelayMicrosecId};

/** The crossover group's rows, each expanding to outputs 1..6, ended by an empty record. */
std::vector<XParamDesc> CrossOverRows()
{
    // Type 0 is the plain number type used for the Q and delay rows.
    constexpr int32_t kNumber = 0;
    auto row = [](const char* name, int32_t type, double min, double max, double def, uint32_t steps,
                  int32_t id, const XParamDescExt* ext)
    {
        XParamDesc desc = LocalParamDesc(name, type, min, max, def, steps, id);
        desc.ext = ext;
        return desc;
    };
    std::vector<XParamDesc> rows{
        row("HPFTypeCh[6]", XParamDesc::kTypeInteger, 0, 28, 3, 29, CrossOverWindow::kHpfTypeId, nullptr),
        row("HPFQCh[6]", kNumber, 0.4, 20, 1, 197, CrossOverWindow::kHpfQId, nullptr),
        row("LPFTypeCh[6]", XParamDesc::kTypeInteger, 0, 28, 3, 29, CrossOverWindow::kLpfTypeId, nullptr),
        row("LPFQCh[6]", kNumber, 0.4, 20, 1, 197, CrossOverWindow::kLpfQId, nullptr),
        // Steps of 1 us, 0.1 cm, 0.01 m, 0.1 in and 0.01 ft for the spinners.
        row("delayMicrosecCh[6]", kNumber, -200000, 680000, 0, 880001, CrossOverWindow::kDelayMicrosecId,
            DistanceMirrors::Ext(DistanceMirrors::kMicroseconds)),
        row("delayCmCh[6]", kNumber, -800, 3000, 0, 38001, CrossOverWindow::kDelayCmId,
            DistanceMirrors::Ext(DistanceMirrors::kCentimetres)),
        row("delayMtCh[6]", kNumber, -80, 300, 0, 38001, CrossOverWindow::kDelayMtId,
            DistanceMirrors::Ext(DistanceMirrors::kMetres)),
        row("delayInCh[6]", kNumber, -3600, 14000, 0, 176001, CrossOverWindow::kDelayInId,
            DistanceMirrors::Ext(DistanceMirrors::kInches)),
        row("delayFtCh[6]", kNumber, -300, 1200, 0, 150001, CrossOverWindow::kDelayFtId,
            DistanceMirrors::Ext(DistanceMirrors::kFeet)),
    };
    // Init gives the blank record that ends the list for AddParams.
    XParamDesc end;
    end.Init();
    rows.push_back(end);
    return rows;
}

bool IsFlagsOrRefresh(int32_t code)
{
    // The code is compared as unsigned because the XMsgCode constants are four-character codes.
    const auto what = static_cast<uint32_t>(code);
    return what == XMsgCode::kParamFlagsChanged || what == XMsgCode::kRefresh;
}

} // namespace

// Filter types ----------------------------------------------------------------------------------------

CrossOverWindow::CurveFilter CrossOverWindow::CurveFilterFor(int32_t unitCode, bool highPass)
{
    // Second-order sections with the Q that the 12 dB types carry, for codes 2..9.
    static constexpr double kSecondOrderQ[] = {0.5, 0.6, 0.7, 0.8, 1.0, 1.2, 1.5, 2.0};
    // High-pass view types of the named filters, codes 10..17; each low pass is one less.
    static constexpr int32_t kNamedHighPass[] = {16, 14, 18, 20, 22, 24, 26, 28};
    // Example: code 5 for the high pass gives view type 4 with Q kSecondOrderQ[3] = 0.8, and for
    // the low pass type 3 with the same Q. Code 12 for the low pass gives 18 - 1 = 17. Code 0 is
    // the low shelf on both sides, and any code outside 0..17 falls back to a second-order section
    // with Q 1.
    constexpr int32_t kLowShelf = 0;
    constexpr int32_t kFirstOrderHighPass = 8;
    constexpr int32_t kSecondOrderHighPass = 4;
    const int32_t lowPassShift = highPass ? 0 : 1;

    if (unitCode == 0)
        return {kLowShelf, 1.0};
    if (unitCode == 1)
        return {kFirstOrderHighPass - lowPassShift, 1.0};
    if (unitCode >= 2 && unitCode <= 9)
        return {kSecondOrderHighPass - lowPassShift, kSecondOrderQ[unitCode - 2]};
    if (unitCode >= 10 && unitCode <= 17)
        return {kNamedHighPass[unitCode - 10] - lowPassShift, 1.0};
    return {kSecondOrderHighPass - lowPassShift, 1.0};
}

// Construction ----------------------------------------------------------------------------------------

CrossOverWindow::CrossOverWindow()
    : SubWindow("Crossover", "xover\\CrossoverBg.png", GlobalParamTables::kWndCrossoverId),
      rangeToggleParam(LocalParamDesc(nullptr, XParamDesc::kTypeOnOff, 0, 1, 0, 2)),
      constantOn(LocalParamDesc(nullptr, XParamDesc::kTypeOnOff, 0, 1, 1, 2)),
      zeroGain(LocalParamDesc(nullptr, XParamDesc::kTypeGain, -15, 15, 0, 31)),
      mirrors(
          crossoverGroup, kMirrorFirstIds, UnitShape::kOutputCount,
          [](int32_t output) { return OutputParam(output, ChannelParamTables::kCrossoverDelayId); },
          [this](XParam* mirror, double* value, int32_t unit, int32_t output)
          { return ApplyMirrorEntry(mirror, value, unit, output); })
{
    // The mirrors are held with the delays only after the group holds the mirror parameters.
    const std::vector<XParamDesc> rows = CrossOverRows();
    crossoverGroup.AddParams(rows.data(), "crossover");
    mirrors.HoldWithDelays();

    if (XParam* config = FindParam("%s", ParamPaths::kCurrentConfig))
        config->AddWatcher(this, kConfigKey, true);
    // The watches added with true take the current values at once, so curve colours and filter
    // types start from the unit's state. The watches added with false wait for the next change.
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
        if (XParam* gain = OutputParam(i, ChannelParamTables::kOutputGainId))
            gain->AddWatcher(this, kGainKey + i, true);
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
        if (XParam* type = OutputParam(i, ChannelParamTables::kHipassTypeId))
            type->AddWatcher(this, kHpfTypeKey + i, true);
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
        if (XParam* type = OutputParam(i, ChannelParamTables::kLopassTypeId))
            type->AddWatcher(this, kLpfTypeKey + i, true);
    // Both frequencies of every output share one key, because their only reaction, the copy to the
    // linked output, needs no index.
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
        for (int32_t id : {ChannelParamTables::kHipassFreqId, ChannelParamTables::kLopassFreqId})
            if (XParam* frequency = OutputParam(i, id))
                frequency->AddWatcher(this, kFreqKey, true);
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
        if (XParam* delay = OutputParam(i, ChannelParamTables::kCrossoverDelayId))
            delay->AddWatcher(this, kDelayKey + i, false);
    if (XParam* units = FindParam("%s", ParamPaths::kXOverDelayUnits))
        units->AddWatcher(this, kDelayUnitsKey, false);

    // The constant band parameters are set without notifying anyone: the band on stays 1 and the
    // band gain stays 0 dB.
    constantOn.SetValue(1.0, false);
    zeroGain.SetValue(0.0, false);

    if (XParam* temperature = FindParam("%s", ParamPaths::kTemperature))
        temperature->AddWatcher(this, kTemperatureKey, true);

    // The lock follows the connection and the listen mode: either one re-notifies its watchers
    // (the compare covers of every window). Watching once, whatever windows came before.
    if (XParam* lock = FindParam("%s", ParamPaths::kEditCompareLock))
    {
        for (const char* path : {ParamPaths::kListenMode, ParamPaths::kUsbActive})
        {
            if (XParam* source = FindParam("%s", path))
            {
                source->RemoveWatcher(lock);
                source->AddWatcher(lock, 0, true);
            }
        }
        lock->AddWatcher(this, kLockKey, true);
    }
}

CrossOverWindow::~CrossOverWindow()
{
    XParam::ForgetWatcher(this);
}

XParam* CrossOverWindow::GetLocalParam(int32_t id) const
{
    // Only ids from kHpfTypeId to kLastLocalId belong to the local group; other ids give null.
    return id >= kHpfTypeId && id <= kLastLocalId ? crossoverGroup.GetParam(id) : nullptr;
}

XEQView* CrossOverWindow::GetCurve(int32_t output) const
{
    return output >= 0 && output < UnitShape::kOutputCount ? curves[static_cast<size_t>(output)] : nullptr;
}

XOverPanel* CrossOverWindow::GetPanel(int32_t output) const
{
    return output >= 0 && output < UnitShape::kOutputCount ? panels[static_cast<size_t>(output)] : nullptr;
}

XText* CrossOverWindow::GetCompareCover(int32_t index) const
{
    return index >= 0 && index < static_cast<int32_t>(compareCovers.size())
               ? compareCovers[static_cast<size_t>(index)]
               : nullptr;
}

// Content ---------------------------------------------------------------------------------------------

void CrossOverWindow::BuildContent()
{
    // The wait cursor stays up while the strips, curves and menus are built.
    ShowWaitCursor();
    AddOutputPanels();

    auto* background = new XEQViewBg(kGraphRect);
    background->OffsetLabelBand(-2);
    AddChild(background);
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
    {
        XEQView* curve = MakeCurve(i);
        AddChild(curve);
        curves[static_cast<size_t>(i)] = curve;
    }

    rangeToggle = new XButton(XRect(11, 7, 11, 7), &rangeToggleParam, "buttons\\btnEqRange24Medium.png",
                              "buttons\\btnEqRange12Medium.png");
    rangeToggle->SetTooltipText(XString("dB range toggle"));
    rangeToggle->GetClickedSignal().Connect([this] { ToggleDbRange(); });
    AddChild(rangeToggle);

    AddDelayUnitsMenu();
    UpdateCurveColours();
    AddCompareCovers();
    HideWaitCursor();
}

void CrossOverWindow::AddOutputPanels()
{
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
    {
        // Panels are numbered from 1 and share the mirrors, so typing in a strip goes through
        // ApplyMirrorEntry.
        auto* panel = new XOverPanel(i + 1, mirrors);
        const int32_t left = kPanelLeft + kPanelStep * i;
        panel->SetFrame(XRect(left, kPanelTop, left + kPanelWidth, kPanelBottom));
        AddChild(panel);
        panels[static_cast<size_t>(i)] = panel;
    }
}

XEQView* CrossOverWindow::MakeCurve(int32_t output)
{
    auto* curve = new XEQView(kGraphRect);
    curve->SetNumBands(2);
    curve->SetTransparent(true);
    WindowPieces::SetProperty(*curve, "BallRadius", XVariant(static_cast<uint32_t>(0)));
    WindowPieces::SetProperty(*curve, "LineWidth", XVariant(static_cast<uint32_t>(2)));
    curve->BindEnableParam(&constantOn);
    curve->SetHighlightSelectedBand(true);
    curve->BindOffsetParam(OutputParam(output, ChannelParamTables::kOutputGainId));
    curve->BindEnableParam(OutputParam(output, ChannelParamTables::kOutputMuteId));
    curve->SetEnablePolarity(0);
    curve->SetDisplayRange(kInitialRange);
    // Slot 0 is the high pass and slot 1 the low pass. Both bands use the constant 0 dB gain and
    // the constant on, so each curve's level comes only from the output gain bound as its offset.
    BindCurveSide(*curve, 0, output, true, &zeroGain, &constantOn, GetLocalParam(kHpfQId + output),
                  GetLocalParam(kHpfTypeId + output));
    BindCurveSide(*curve, 1, output, false, &zeroGain, &constantOn, GetLocalParam(kLpfQId + output),
                  GetLocalParam(kLpfTypeId + output));
    return curve;
}

void CrossOverWindow::BindCurveSide(XEQView& view, int32_t slot, int32_t output, bool highPass, XParam* gain,
                                    XParam* on, XParam* q, XParam* type)
{
    const int32_t number = output + 1;
    // When the local group lacks the Q or the type, the parameter is looked up by its path with
    // the 1-based output number.
    if (q == nullptr)
        q = FindParam(highPass ? kHpfQPathFormat : kLpfQPathFormat, number);
    if (type == nullptr)
        type = FindParam(highPass ? kHpfTypePathFormat : kLpfTypePathFormat, number);
    view.BindBandParam(XEQView::kBandGain, gain, slot);
    view.BindBandParam(
        XEQView::kBandFrequency,
        OutputParam(output, highPass ? ChannelParamTables::kHipassFreqId : ChannelParamTables::kLopassFreqId),
        slot);
    view.BindBandParam(XEQView::kBandQ, q, slot);
    view.BindBandParam(XEQView::kBandType, type, slot);
    view.BindBandParam(XEQView::kBandOn, on, slot);
}

void CrossOverWindow::AddDelayUnitsMenu()
{
    XParam* units = FindParam("%s", ParamPaths::kXOverDelayUnits);
    auto* delayUnitsMenu = new XPopupMenu(XRect(660, 610, 789, 637), nullptr, nullptr);
    delayUnitsMenu->SetPot(units);
    delayUnitsMenu->SetLabelRect(XRect(1, 2, 102, 25));
    delayUnitsMenu->SetJustification(kJustifyLeft);
    const XRGB label = GetColorDictionary().GetColor("windowLabel");
    delayUnitsMenu->SetTextColors(label, label);
    delayUnitsMenu->SetArrowImage("widget\\DropDown.png", nullptr);
    delayUnitsMenu->SetTransparent(true);
    AddChild(delayUnitsMenu);
    // A single notification makes the menu show the current units without waiting for a change.
    if (units != nullptr)
        units->Notify(ParamCode::kValueSet);
}

void CrossOverWindow::AddCompareCovers()
{
    // The bottom row's cover is set in the font of the units menu below it.
    compareCovers[0] = CompareOverlay::AddCover(*this, XRect(1, 1, getWidth(), kUpperCoverBottom));
    compareCovers[1] = CompareOverlay::AddCover(*this, XRect(1, kLowerCoverTop, getWidth(), getHeight()),
                                                {"medium", kJustifyLeft});
    CompareOverlay::ShowLockState();
}

// Reactions -------------------------------------------------------------------------------------------

void CrossOverWindow::SetCurveFilter(int32_t output, int32_t unitCode, bool highPass)
{
    // The unit's code is turned into the view's type and Q and written to the local parameters the
    // curve reads, never to the unit's own parameters.
    const CurveFilter filter = CurveFilterFor(unitCode, highPass);
    if (XParam* type = GetLocalParam((highPass ? kHpfTypeId : kLpfTypeId) + output))
        type->ChangeValue(filter.viewType, true);
    if (XParam* q = GetLocalParam((highPass ? kHpfQId : kLpfQId) + output))
        q->ChangeValue(filter.q, true);
}

void CrossOverWindow::UpdateDelayMirrors(XParam* source, int32_t output, double ms)
{
    mirrors.Show(output, ms, source, mirrorInEntry);
}

void CrossOverWindow::CopyToLinkedOutput(int32_t code, XParam* param)
{
    // Only a single user edit is copied, so the unit's reports and bulk changes never spread to
    // the linked output.
    if (!UserEdit::IsSingleEdit(code))
        return;
    if (XParam* linked = LinkedOutputParam(param))
        linked->ChangeValue(param->GetValue(), true);
}

void CrossOverWindow::UpdateCurveColours()
{
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
    {
        XEQView* curve = GetCurve(i);
        if (curve == nullptr)
            continue;
        const char* colourName = WindowPieces::kOutputColourNames[WindowPieces::OutputColourIndex(i, 0)];
        WindowPieces::SetProperty(*curve, "EQCurveColor",
                                  XVariant(GetColorDictionary().GetColor(colourName)));
        curve->Invalidate();
    }
}

void CrossOverWindow::ToggleDbRange()
{
    rangeFlag = !rangeFlag;
    for (XEQView* curve : curves)
        if (curve != nullptr)
            curve->SetDisplayRange(rangeFlag ? kWideRange : kNarrowRange);
}

bool CrossOverWindow::ApplyMirrorEntry(XParam* mirror, double* value, int32_t unit, int32_t output)
{
    // Without a delay for this output the entry is refused.
    XParam* delay = mirrors.Delay(output);
    if (delay == nullptr)
        return false;
    // An entry that converts to the current delay (within rounding) changes nothing and is refused.
    const double ms = DistanceMirrors::ToMs(unit, *value);
    const double before = delay->GetValue();
    constexpr double kSameMs = 1e-9;
    // Example: with a delay of 5 ms, an entry that converts to 5 ms is refused, while one that
    // converts to 6 ms goes on.
    if (std::abs(ms - before) <= kSameMs)
        return false;
    // The entry is the user's edit of the delay, as one typed in milliseconds: its callbacks copy it
    // to the linked output. Its own change of the delay leaves the edited mirror to the entry.
    mirrorInEntry = mirror;
    delay->ChangeValue(ms, true);
    mirrorInEntry = nullptr;
    const double set = delay->GetValue();
    // A delay left where it was, after the change, refuses the entry as well.
    if (set == before)
        return false;
    // The delay's range clamped the entry: the field shows what was set, not what was typed.
    if (std::abs(set - ms) > kSameMs)
        *value = DistanceMirrors::FromMs(unit, set);
    // With mirrorInEntry now cleared, the mirrors are shown from the delay actually set, with this
    // mirror passed as the source.
    UpdateDelayMirrors(mirror, output, set);
    return true;
}

void CrossOverWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param != nullptr && XMsgCode::IsValueChange(code))
    {
        // The key tells which watched parameter changed: a filter-type key family yields the
        // output index, and the other keys are matched one by one.
        if (const int32_t i = WindowPieces::IndexInFamily(key, kHpfTypeKey, UnitShape::kOutputCount); i >= 0)
        {
            // The unit's filter code is truncated to an integer before CurveFilterFor maps it.
            SetCurveFilter(i, TruncatedValue(param->GetValue()), true);
            CopyToLinkedOutput(code, param);
        }
        else if (const int32_t j = WindowPieces::IndexInFamily(key, kLpfTypeKey, UnitShape::kOutputCount);
                 j >= 0)
        {
            SetCurveFilter(j, TruncatedValue(param->GetValue()), false);
            CopyToLinkedOutput(code, param);
        }
        else if (key == kFreqKey)
        {
            CopyToLinkedOutput(code, param);
        }
        else if (key == kConfigKey)
        {
            UpdateCurveColours();
        }
        else if (const int32_t k = WindowPieces::IndexInFamily(key, kDelayKey, UnitShape::kOutputCount);
                 k >= 0)
        {
            // A delay change, including one that ApplyMirrorEntry made, is shown on the mirrors;
            // while an entry is in progress the edited mirror is passed on so the mirrors can
            // leave it alone.
            UpdateDelayMirrors(param, k, param->GetValue());
        }
        else if (key == kDelayUnitsKey)
        {
            // A change of units re-notifies each output's crossover delay so that its watchers
            // show it again in the new units.
            for (int32_t o = 0; o < UnitShape::kOutputCount; ++o)
                if (XParam* delay = OutputParam(o, ChannelParamTables::kCrossoverDelayId))
                    delay->NotifyWatchers(ParamCode::kValueSet, this);
        }
        else if (key == kTemperatureKey)
        {
            // The mirrors are shown again from the current delays.
            mirrors.ShowDelays();
        }
    }
    else if (param != nullptr && IsFlagsOrRefresh(code))
    {
        // A flags or refresh message for a delay hands that output's flags to its mirrors.
        if (const int32_t k = WindowPieces::IndexInFamily(key, kDelayKey, UnitShape::kOutputCount); k >= 0)
            mirrors.TakeFlags(k);
    }
    // Every code still reaches the base class, whatever this window did with it.
    SubWindow::ParamChanged(code, param, key);
}
