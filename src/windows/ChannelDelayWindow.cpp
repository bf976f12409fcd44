/*
 * Builds and runs the output delay window: one slider row per output over a delay graph, a check
 * box between neighbouring rows, link groups that move ticked neighbours together, read-only total
 * fields and a panel of distance mirrors per output. The constructor creates the window's own
 * parameters (checks, group links, and the distance and total rows in localGroup) and watches them
 * and the registry's delay, bypass, crossover, unit, temperature and configuration parameters,
 * each under its own key. BuildContent makes the views later. ParamChanged routes each notice by
 * its key to ValueChanged or FlagsChanged, which rebuild groups, refresh distances and re-notify
 * totals.
 */
#include "windows/ChannelDelayWindow.h"

#include "core/ParamRegistry.h"
#include "core/UserEdit.h"
#include "core/XParam.h"
#include "core/XParamDesc.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/DelayUnits.h"
#include "device/GlobalParamTables.h"
#include "device/ParamPaths.h"
#include "device/UnitShape.h"
#include "gui/GuiHelpers.h"
#include "gui/IControlEditHold.h"
#include "gui/XButton.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XPict.h"
#include "gui/XPopupMenu.h"
#include "gui/XText.h"
#include "widgets/QM7DelayGraph.h"
#include "widgets/XComboBox.h"
#include "widgets/XSlider.h"
#include "windows/CompareOverlay.h"
#include "windows/DelayPanel.h"
#include "windows/DelaySliderStyle.h"
#include "windows/DelayTotals.h"
#include "windows/DelayUnitControls.h"
#include "windows/DistanceMirrors.h"
#include "windows/EditorWindows.h"
#include "windows/LocalParamDesc.h"
#include "windows/WindowPieces.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{
// Vertical distance between output rows; labels, sliders, total fields and check boxes all step by
// it.
constexpr int32_t kRowPitch = 56;

/** The first local id of each distance unit's row. */
constexpr DistanceMirrors::FirstIds kDistanceFirstIds = {ChannelDelayWindow::kCmId, ChannelDelayWindow::kMtId,
                                                         ChannelDelayWindow::kInId, ChannelDelayWindow::kFtId,
                                                         ChannelDelayWindow::kMicrosecId};

// Value map of a total row: the stored value is ignored and the output's whole delay is read
// instead; output is the extra argument the constructor registers, the row's output index.
double TotalDelayValueMap(XParam*, double, int32_t output)
{
    return GetTotalOutputDelay(output);
}

// Text of a total row with two decimals, e.g. 3.5 becomes "3.50 ms".
XString TotalDelayText(XParam*, double value, int32_t)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f ms", value);
    return XString(text);
}

// Descriptions of the window's local rows: four distance units, microseconds and the per-output
// total.
std::vector<XParamDesc> ChannelDelayRows()
{
    // Builds a local description with default 0 and attaches the unit extension used by the
    // distance mirrors.
    auto row = [](const char* name, int32_t type, double min, double max, uint32_t steps, int32_t id,
                  const XParamDescExt* ext)
    {
        XParamDesc desc = LocalParamDesc(name, type, min, max, 0, steps, id);
        desc.ext = ext;
        return desc;
    };
    constexpr int32_t kPlain = 0;
    // Microseconds span -200000 to 680000 in 44000 steps, 20 µs each, the same range as the -200
    // to 680 ms delays; totals span 0 to 900 ms in 150000 steps of 0.006 ms.
    std::vector<XParamDesc> rows{
        DistanceMirrors::DistanceRow(DistanceMirrors::kCentimetres, "delayCmCh[6]",
                                     ChannelDelayWindow::kCmId),
        DistanceMirrors::DistanceRow(DistanceMirrors::kMetres, "delayMtCh[6]", ChannelDelayWindow::kMtId),
        DistanceMirrors::DistanceRow(DistanceMirrors::kInches, "delayInCh[6]", ChannelDelayWindow::kInId),
        DistanceMirrors::DistanceRow(DistanceMirrors::kFeet, "delayFtCh[6]", ChannelDelayWindow::kFtId),
        row("delayMicrosecCh[6]", kPlain, -200000, 680000, 44001, ChannelDelayWindow::kMicrosecId,
            DistanceMirrors::Ext(DistanceMirrors::kMicroseconds)),
        row("kTotalDelayOutput[6]", XParamDesc::kTypeMilliseconds, 0, 900, 150001,
            ChannelDelayWindow::kTotalId, nullptr),
    };
    // An entry set up by Init closes the list that AddParams receives as a bare pointer.
    XParamDesc end;
    end.Init();
    rows.push_back(end);
    return rows;
}

using WindowPieces::Colour;
using WindowPieces::Font;
} // namespace

// Turns a distance entry, already converted to milliseconds, into an edit of the output's delay;
// it returns false whether or not the output has a delay parameter.
bool SetOutputDelayFromDistance(XParam*, int32_t output, double ms)
{
    XParam* delay = GetOutputDelayParam(output);
    if (delay == nullptr)
        return false;
    // The user's edit of the delay, as one typed in milliseconds: its callbacks copy it to the
    // linked output, and its watchers are told it is the user's.
    delay->ChangeValue(ms, true);
    return false;
}

// Whether check box check is shown for the configuration value config; anything outside the 7 by
// kCheckCount table, e.g. config 7 or check -1, is hidden.
bool ChannelDelayWindow::IsCheckShown(int32_t config, int32_t check)
{
    static constexpr bool kShown[7][kCheckCount] = {
        {false, false, false, false, false}, {false, true, false, false, true},
        {true, true, true, false, true},     {true, true, true, true, false},
        {true, true, true, true, true},      {true, true, false, false, true},
        {true, false, true, false, true},
    };
    // Bounds first so the table is never read outside its rows or columns.
    if (config < 0 || config >= 7 || check < 0 || check >= kCheckCount)
        return false;
    return kShown[config][check];
}

// The mirrors get the local group, the first id of each unit's rows and the delay lookup; their
// entry callback applies a typed distance and returns false.
ChannelDelayWindow::ChannelDelayWindow()
    : SubWindow("Output Delay", "OutputDelay\\OutputDelayBg.png", GlobalParamTables::kWndChanDelayId),
      mirrors(localGroup, kDistanceFirstIds, UnitShape::kOutputCount, &GetOutputDelayParam,
              [this](XParam* mirror, double* value, int32_t unit, int32_t output)
              {
                  ApplyDistanceEntry(mirror, *value, unit, output);
                  return false;
              })
{
    // Group links are millisecond values over the delays' range, -200 to 680 in 44000 steps of
    // 0.02 ms.
    for (auto& param : linkParams)
        param = std::make_unique<FloatParam>(
            LocalParamDesc(nullptr, XParamDesc::kTypeMilliseconds, -200, 680, 0, 44001));
    // Each check is an on/off value, 0 or 1.
    for (auto& param : checkParams)
        param = std::make_unique<FloatParam>(LocalParamDesc(nullptr, XParamDesc::kTypeOnOff, 0, 1, 0, 2));
    // The rows stay alive only for this call; the mirrors are held with the delays after the rows
    // exist in localGroup.
    const std::vector<XParamDesc> rows = ChannelDelayRows();
    localGroup.AddParams(rows.data(), "OutputDelay");
    mirrors.HoldWithDelays();

    // All checks share one key, since a change to any of them rebuilds every group.
    for (auto& check : checkParams)
        check->AddWatcher(this, kCheckKey, false);
    // A box ticked moves its group's delays (those of the outputs beside it): held with them.
    for (int32_t k = 0; k < kCheckCount; ++k)
        if (XParam* delay = GetOutputDelayParam(k))
            TieControlEditHold(*checkParams[static_cast<size_t>(k)], *delay);
    // Each link gets its own key, kLinkKey plus the group index, and becomes its group's link
    // parameter.
    for (int32_t g = 0; g < kGroupCount; ++g)
    {
        linkParams[static_cast<size_t>(g)]->AddWatcher(this, kLinkKey + g, false);
        groups[static_cast<size_t>(g)].SetLinkParam(linkParams[static_cast<size_t>(g)].get());
    }
    // A total row gets its output index as the value map's argument, so each row shows its own
    // output.
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
        if (XParam* total = GetLocalParam(kTotalId + i))
        {
            total->SetValueMapCallback(&TotalDelayValueMap, i);
            total->SetTextCallback(&TotalDelayText, 0);
        }

    // Registry parameters that are not found are skipped; the window then gets no notice for them.
    if (XParam* temperature = ParamRegistry::Find(ParamPaths::kTemperature))
        temperature->AddWatcher(this, kTemperatureKey, true);
    if (XParam* tempUnits = ParamRegistry::Find(ParamPaths::kTempUnits))
        tempUnits->AddWatcher(this, kTempUnitsKey, true);
    if (XParam* units = ParamRegistry::Find(ParamPaths::kOutDelayUnits))
        units->AddWatcher(this, kUnitsKey, true);
    if (XParam* config = ParamRegistry::Find(ParamPaths::kCurrentConfig))
        config->AddWatcher(this, kConfigKey, false);
    // Both crossover parameters of an output share the key kAlignKey + i, so either one
    // re-notifies that output's total.
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
        for (int32_t id :
             {ChannelParamTables::kCrossoverDelayId, ChannelParamTables::kCrossoverDelayBypassId})
            if (XParam* param = OutputParam(i, id))
                param->AddWatcher(this, kAlignKey + i, false);
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
    {
        if (XParam* delay = GetOutputDelayParam(i))
            delay->AddWatcher(this, kDelayKey + i, false);
        if (XParam* bypass = OutputParam(i, ChannelParamTables::kOutputDelayBypassId))
            bypass->AddWatcher(this, kBypassKey + i, false);
    }
}

// Stops watching first, so no notice reaches a window that is being torn down, then unties the
// edit holds of the window's own checks and links.
ChannelDelayWindow::~ChannelDelayWindow()
{
    XParam::ForgetWatcher(this);
    for (const auto& check : checkParams)
        UntieControlEditHold(*check);
    for (const auto& link : linkParams)
        UntieControlEditHold(*link);
}

// Only ids from kCmId through the last total row are local; anything else gives null.
XParam* ChannelDelayWindow::GetLocalParam(int32_t id) const
{
    return id >= kCmId && id < kTotalId + UnitShape::kOutputCount ? localGroup.GetParam(id) : nullptr;
}

// The getters below check the index and return null outside their array.
FloatParam* ChannelDelayWindow::GetCheckParam(int32_t check) const
{
    return check >= 0 && check < kCheckCount ? checkParams[static_cast<size_t>(check)].get() : nullptr;
}

FloatParam* ChannelDelayWindow::GetLinkParam(int32_t group) const
{
    return group >= 0 && group < kGroupCount ? linkParams[static_cast<size_t>(group)].get() : nullptr;
}

XSlider* ChannelDelayWindow::GetOutputSlider(int32_t output) const
{
    return output >= 0 && output < UnitShape::kOutputCount ? sliders[static_cast<size_t>(output)] : nullptr;
}

XButton* ChannelDelayWindow::GetCheckBox(int32_t check) const
{
    return check >= 0 && check < kCheckCount ? checkBoxes[static_cast<size_t>(check)] : nullptr;
}

XPict* ChannelDelayWindow::GetCheckLine(int32_t check) const
{
    return check >= 0 && check < kCheckCount ? checkLines[static_cast<size_t>(check)] : nullptr;
}

DelayPanel* ChannelDelayWindow::GetPanel(int32_t output) const
{
    return output >= 0 && output < UnitShape::kOutputCount ? panels[static_cast<size_t>(output)] : nullptr;
}

// Content ---------------------------------------------------------------------------------------------

void ChannelDelayWindow::BuildContent()
{
    // The wait cursor stays up until every view is made and the first refresh has run.
    ShowWaitCursor();
    // The shared slider style must exist before the output and link sliders take it.
    sliderStyle = std::make_unique<DelaySliderStyle>();

    XParam* units = ParamRegistry::Find(ParamPaths::kOutDelayUnits);
    // The unit controls are placed at 542, below the delay panels.
    AddDelayUnitControls(*this, units, ParamRegistry::Find(ParamPaths::kTempUnits), 542);
    AddOutputLabels();
    AddCheckBoxes();

    // The scale lies under the knobs' centres: a 46-pixel knob on the 515-pixel track travels 469
    // pixels, centre from column 23 (-200 ms) to 492 (680 ms); at 469 pixels per 880 ms delay 0
    // falls on column 130, with no further offset.
    graph = new QM7DelayGraph(XRect(145, 53, 660, 418), 130, units);
    graph->SetScale(469, 880.0);
    // Added before the sliders, so the sliders lie over the graph.
    AddChild(graph);

    AddOutputSliders();
    AddLinkGroupViews();
    AddTotalFields();
    AddDelayPanels();
    compareCover = CompareOverlay::Add(*this);

    // First layout of the groups, not as a user's edit.
    for (auto& group : groups)
        group.UpdateLayout(false);
    UpdateCheckVisibility();
    UpdateSpeakerColours();
    // Both unit parameters are re-notified as value sets: the units handler re-notifies every
    // delay, and the temperature-units handler re-notifies the temperature, which refreshes the
    // distances from the delays.
    for (const char* path : {ParamPaths::kOutDelayUnits, ParamPaths::kTempUnits})
        if (XParam* param = ParamRegistry::Find(path))
            param->Notify(ParamCode::kValueSet);
    HideWaitCursor();
}

void ChannelDelayWindow::AddOutputLabels()
{
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
    {
        // The last output has the top row at 99; each lower index sits 56 pixels further down, so
        // output 0 is the bottom row.
        const int32_t top = 99 + (UnitShape::kOutputCount - 1 - i) * kRowPitch;
        AddChild(new XText(XRect(16, top, 140, top + 16), OutputParam(i, ChannelParamTables::kOutputLabelId),
                           Colour("windowText"), Font("smallbold"), kJustifyLeft));
    }
}

void ChannelDelayWindow::AddCheckBoxes()
{
    // All connecting lines first, so that no line covers a box.
    for (int32_t k = kCheckCount - 1; k >= 0; --k)
    {
        // Same top for a check's line and box: the last check at 128, each lower one 56 pixels
        // down; the line sits 15 pixels above its box.
        const int32_t top = 128 + (kCheckCount - 1 - k) * kRowPitch;
        auto* line =
            new XPict(XRect(75, top - 15, 75, top - 15), nullptr, "OutputDelay\\checkConnectLines.png", true);
        AddChild(line);
        checkLines[static_cast<size_t>(k)] = line;
    }
    for (int32_t k = kCheckCount - 1; k >= 0; --k)
    {
        const int32_t top = 128 + (kCheckCount - 1 - k) * kRowPitch;
        // The box edits the check's on/off value directly; its two images show the unticked and
        // ticked state.
        auto* box = new XButton(XRect(71, top, 71, top), checkParams[static_cast<size_t>(k)].get(),
                                "widget\\CheckboxUnchecked.png", "widget\\CheckboxChecked.png");
        AddChild(box);
        checkBoxes[static_cast<size_t>(k)] = box;
    }
}

void ChannelDelayWindow::AddOutputSliders()
{
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
    {
        // Rows span 145 to 660 like the graph; each slider edits its output's delay parameter.
        const int32_t top = 84 + (UnitShape::kOutputCount - 1 - i) * kRowPitch;
        auto* slider = new XSlider(XRect(145, top, 660, top + 52), nullptr, true,
                                   "OutputDelay\\sliderTrackSingle.png", "OutputDelay\\SpeakerRed.png");
        slider->SetPot(GetOutputDelayParam(i));
        slider->SetStyle(sliderStyle.get());
        AddChild(slider);
        sliders[static_cast<size_t>(i)] = slider;
    }
}

void ChannelDelayWindow::AddLinkGroupViews()
{
    for (int32_t g = 0; g < kGroupCount; ++g)
    {
        // Link sliders and panels are made hidden at their group's base place; the group's layout
        // decides where and whether they appear.
        auto* slider =
            new XSlider(DelayLinkGroup::kSliderBase, nullptr, true, nullptr, DelayLinkGroup::KnobImage(2));
        slider->SetPot(linkParams[static_cast<size_t>(g)].get());
        slider->SetStyle(sliderStyle.get());
        AddChild(slider);
        slider->Hide();
        auto* panel = new XPict(DelayLinkGroup::kPanelBase, nullptr, DelayLinkGroup::KnobImage(2), false);
        AddChild(panel);
        panel->Hide();
        groups[static_cast<size_t>(g)].SetViews(slider, panel);
    }
}

void ChannelDelayWindow::AddTotalFields()
{
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
    {
        // The field image comes first, with the transparent total text added over it.
        const int32_t top = 94 + (UnitShape::kOutputCount - 1 - i) * kRowPitch;
        AddChild(
            new XPict(XRect(683, top, 772, top + 22), nullptr, "widget\\TextFieldMediumDisabled.png", false));
        auto* text = new XText(XRect(683, top, 772, top + 22), GetLocalParam(kTotalId + i),
                               Colour("widgetText"), Font("small"), kJustifyCentred);
        text->SetTransparent(true);
        AddChild(text);
    }
}

void ChannelDelayWindow::AddDelayPanels()
{
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
    {
        // Panels sit side by side at 129-pixel steps, 127 pixels wide: output 0 from 14 to 141,
        // output 1 from 143 to 270.
        const int32_t left = 14 + i * 129;
        auto* panel = new DelayPanel(i, mirrors);
        panel->SetFrame(XRect(left, 419, left + 127, 554));
        AddChild(panel);
        panels[static_cast<size_t>(i)] = panel;
    }
}

// Reactions -------------------------------------------------------------------------------------------

void ChannelDelayWindow::ResetCheckParams()
{
    // Before the views exist there is nothing to reset.
    if (!IsContentBuilt())
        return;
    for (int32_t k = kCheckCount - 1; k >= 0; --k)
    {
        FloatParam& check = *checkParams[static_cast<size_t>(k)];
        // Sets each check to its default without the user flag, then sends a value set explicitly
        // so watchers see the reset.
        check.SetValue(check.GetDefault(), false);
        check.Notify(ParamCode::kValueSet);
    }
}

// Shows ms in every distance unit of the output; source is passed to Show, which returns a bit per
// unit whose value changed.
void ChannelDelayWindow::UpdateDistanceParams(XParam* source, int32_t output, double ms)
{
    // The centimetres, when they changed, are told once more.
    if ((mirrors.Show(output, ms, source) & (1u << DistanceMirrors::kCentimetres)) != 0)
        mirrors.Get(DistanceMirrors::kCentimetres, output)->Notify(ParamCode::kValueSet);
    // The total depends on the delay, so its row is re-notified as well.
    if (XParam* total = GetLocalParam(kTotalId + output))
        total->Notify(ParamCode::kValueSet);
}

// Applies a distance typed in unit for output: converted to milliseconds, then set as the user's
// delay edit.
void ChannelDelayWindow::ApplyDistanceEntry(XParam* mirror, double value, int32_t unit, int32_t output)
{
    XParam* delay = mirrors.Delay(output);
    if (delay == nullptr)
        return;
    const double before = delay->GetValue();
    SetOutputDelayFromDistance(mirror, output, DistanceMirrors::ToMs(unit, value));
    // A delay that stays (an entry clamped to the limit already set) sends no notification: the
    // field still shows the distance of the delay, not what was typed.
    if (delay->GetValue() == before)
        mirror->Notify(ParamCode::kValueSet);
}

// Rebuilds the link groups from the ticked checks; check k joins outputs k and k+1.
void ChannelDelayWindow::RebuildLinkGroups(bool usersEdit)
{
    // Clearing a check below notifies this window, which calls back here; the flag makes that call
    // return at once.
    if (rebuilding)
        return;
    rebuilding = true;
    // A check beside a locked delay is cleared first; its notification does not come back here.
    for (int32_t k = kCheckCount - 1; k >= 0; --k)
    {
        FloatParam& check = *checkParams[static_cast<size_t>(k)];
        if (check.GetValue() <= 0.0)
            continue;
        XParam* lower = GetOutputDelayParam(k);
        XParam* upper = GetOutputDelayParam(k + 1);
        if ((lower != nullptr && (lower->GetFlags() & kLockFlag) != 0) ||
            (upper != nullptr && (upper->GetFlags() & kLockFlag) != 0))
            check.SetValue(0.0, true);
    }
    for (auto& group : groups)
        group.Clear();
    // Runs of ticked checks from the top fill groups 0, 1, 2.
    int32_t g = 0;
    // Example: checks 4 and 3 ticked, 2 clear, 1 ticked; 4 and 3 put outputs 5, 4 and 3 in group
    // 0, the clear 2 ends the run, and 1 puts outputs 2 and 1 in group 1.
    bool inRun = false;
    for (int32_t k = kCheckCount - 1; k >= 0; --k)
    {
        const bool on = checkParams[static_cast<size_t>(k)]->GetValue() > 0.0;
        // Once g reaches kGroupCount, further runs add to no group.
        if (on && g < kGroupCount)
        {
            groups[static_cast<size_t>(g)].Add(k);
            groups[static_cast<size_t>(g)].Add(k + 1);
        }
        if (!inRun && on)
            inRun = true;
        else if (inRun && !on)
        {
            inRun = false;
            ++g;
        }
    }
    // Cleared before the layouts, which run with the user-edit flag of the change that caused the
    // rebuild.
    rebuilding = false;
    for (auto& group : groups)
        group.UpdateLayout(usersEdit);
}

void ChannelDelayWindow::UpdateSpeakerColours()
{
    static constexpr const char* kSpeakers[] = {
        "OutputDelay\\Speakerred.png",   "OutputDelay\\Speakeryellow.png",
        "OutputDelay\\Speakerblue.png",  "OutputDelay\\Speakermagenta.png",
        "OutputDelay\\Speakergreen.png", "OutputDelay\\Speakerpurple.png"};
    // Returns early only when the content is not built and the first slider is missing.
    if (!IsContentBuilt() && sliders[0] == nullptr)
        return;
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
    {
        XSlider* slider = sliders[static_cast<size_t>(i)];
        if (slider == nullptr)
            continue;
        int32_t colour = 0;
        // A missing colour parameter leaves colour 0; the value is clamped so the image lookup
        // stays in the list.
        if (XParam* index = FindParam(ParamPaths::kOutputColourFormat, i + 1))
            colour = static_cast<int32_t>(index->GetValue());
        slider->SetKnobImage(kSpeakers[std::clamp(colour, 0, UnitShape::kOutputCount - 1)]);
        slider->Invalidate();
    }
}

void ChannelDelayWindow::UpdateCheckVisibility()
{
    XParam* config = ParamRegistry::Find(ParamPaths::kCurrentConfig);
    // With no configuration parameter, configuration 0 is used.
    const int32_t value = config != nullptr ? static_cast<int32_t>(config->GetValue()) : 0;
    for (int32_t k = 0; k < kCheckCount; ++k)
    {
        const bool shown = IsCheckShown(value, k);
        // A check's box and its connecting line are shown or hidden together.
        for (XView* view : {static_cast<XView*>(checkBoxes[static_cast<size_t>(k)]),
                            static_cast<XView*>(checkLines[static_cast<size_t>(k)])})
        {
            if (view == nullptr)
                continue;
            if (shown)
                view->Show();
            else
                view->Hide();
        }
    }
}

// Clears, as the user's edit, the checks above and below output; GetCheckParam skips one outside
// the list, so output 0 clears only check 0.
void ChannelDelayWindow::ClearChecksBeside(int32_t output)
{
    for (int32_t k : {output - 1, output})
        if (FloatParam* check = GetCheckParam(k))
            check->SetValue(0.0, true);
}

void ChannelDelayWindow::NotifyTotals()
{
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
        if (XParam* total = GetLocalParam(kTotalId + i))
            total->Notify(ParamCode::kValueSet);
}

// Value changes go to ValueChanged, flag changes and refreshes to FlagsChanged; every notice is
// then passed on to the sub-window.
void ChannelDelayWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param != nullptr && XMsgCode::IsValueChange(code))
        ValueChanged(code, param, key);
    else if (param != nullptr &&
             (code == static_cast<int32_t>(XMsgCode::kParamFlagsChanged) || code == ParamCode::kRefresh))
        FlagsChanged(param, key);
    SubWindow::ParamChanged(code, param, key);
}

void ChannelDelayWindow::ValueChanged(int32_t code, XParam* param, int32_t key)
{
    // A crossover delay or its bypass changed: only that output's total moves.
    if (const int32_t i = WindowPieces::IndexInFamily(key, kAlignKey, UnitShape::kOutputCount); i >= 0)
    {
        if (XParam* total = GetLocalParam(kTotalId + i))
            total->Notify(ParamCode::kValueSet);
    }
    else if (key == kCheckKey)
    {
        // Groups are rebuilt on any check change; the single-edit test decides whether the layout
        // treats it as the user's.
        RebuildLinkGroups(UserEdit::IsSingleEdit(code));
    }
    else if (key == kConfigKey)
    {
        UpdateSpeakerColours();
        UpdateCheckVisibility();
    }
    else if (const int32_t b = WindowPieces::IndexInFamily(key, kBypassKey, UnitShape::kOutputCount); b >= 0)
    {
        // Only the user's bypass change is carried to the groups; any bypass change re-notifies
        // every total.
        if (UserEdit::IsSingleEdit(code))
            for (auto& group : groups)
                group.SyncBypass(b);
        NotifyTotals();
    }
    else if (const int32_t d = WindowPieces::IndexInFamily(key, kDelayKey, UnitShape::kOutputCount); d >= 0)
    {
        const double ms = param->GetValue();
        // A group follows the user's edit of a member's delay alone: the values of a take, a
        // recall's re-read, Compare's swap or a load, and a whole set a command writes, show as they
        // come. A member's delay moves its link, whose notice moves the other members, whose notices
        // come back here: the round ends because the link, already at ms, does not notify again
        // (DelayLinkGroup::FollowMemberDelay).
        const bool usersEdit = UserEdit::IsSingleEdit(code);
        for (auto& group : groups)
        {
            if (usersEdit)
                group.FollowMemberDelay(d, ms);
            else
                group.ShowMemberDelay(d);
        }
        // After the groups, the output's distances are refreshed with no source and every total is
        // re-notified.
        UpdateDistanceParams(nullptr, d, ms);
        NotifyTotals();
    }
    else if (key == kUnitsKey)
    {
        // A new distance unit re-notifies each delay, so every view of a delay redraws in the new
        // unit.
        for (int32_t o = 0; o < UnitShape::kOutputCount; ++o)
            if (XParam* delay = GetOutputDelayParam(o))
                delay->Notify(ParamCode::kValueSet);
    }
    else if (const int32_t g = WindowPieces::IndexInFamily(key, kLinkKey, kGroupCount); g >= 0)
    {
        // The user's drag of the link moves the members; a link that only shows a delay moves none.
        if (UserEdit::IsSingleEdit(code))
            groups[static_cast<size_t>(g)].ApplyLinkDelay();
    }
    else if (key == kTemperatureKey)
    {
        // Only the user's temperature moves the delays (the distances stay); one that arrives from
        // the unit keeps the delays the unit sent with it, and the distances follow them instead.
        if (UserEdit::IsSingleEdit(code))
            mirrors.SetDelaysFromMetres();
        else
            SetDistancesFromDelays();
    }
    else if (key == kTempUnitsKey)
    {
        // Always as a value set: a user change (1000001) of the temperature would move the delays.
        if (XParam* temperature = ParamRegistry::Find(ParamPaths::kTemperature))
            temperature->Notify(ParamCode::kValueSet);
    }
}

// Shows each output's current delay in all its distance units, leaving the delays as they are.
void ChannelDelayWindow::SetDistancesFromDelays()
{
    for (int32_t o = 0; o < UnitShape::kOutputCount; ++o)
        if (XParam* delay = GetOutputDelayParam(o))
            UpdateDistanceParams(nullptr, o, delay->GetValue());
}

// Only a delay parameter that now carries the lock flag is handled; flag changes of other keys, or
// an unlock, do nothing.
void ChannelDelayWindow::FlagsChanged(XParam* param, int32_t key)
{
    const int32_t d = WindowPieces::IndexInFamily(key, kDelayKey, UnitShape::kOutputCount);
    if (d < 0 || (param->GetFlags() & kLockFlag) == 0)
        return;
    // A locked delay leaves its link groups, and its distances take its flags (so its lock).
    ClearChecksBeside(d);
    // The distance rows of output d copy the delay's flags after the checks beside it are cleared.
    mirrors.TakeFlags(d);
}
