/*
 * Edits the delay of both inputs. Each input gets a slider over a shared delay graph, distance
 * fields in several units, and a bypass button, and the window also holds a link indicator that
 * opens the input-linking window. DistanceMirrors keeps local distance parameters in step with
 * each input's delay in both directions. A typed distance is converted to milliseconds and applied
 * through ApplyDistanceEntry and SetInputDelayFromDistance, while delay changes from anywhere come
 * back through ParamChanged and refresh the mirrors. Temperature, delay-unit, link and link-window
 * parameters are watched as well. Two function-local static parameters, the delay link flag and
 * the link state, are shared by every instance. They combine whole-input linking and delay-only
 * linking into one of three states, which picks the visible link button.
 */
#include "windows/InputDelayWindow.h"

#include "core/FloatParam.h"
#include "core/ParamRegistry.h"
#include "core/UserEdit.h"
#include "core/XParam.h"
#include "core/XParamDesc.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/DelayUnits.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "device/InputChansLinked.h"
#include "device/ParamPaths.h"
#include "device/UnitShape.h"
#include "gui/GuiHelpers.h"
#include "gui/XButton.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XPopupMenu.h"
#include "gui/XText.h"
#include "widgets/QM7DelayGraph.h"
#include "widgets/XComboBox.h"
#include "widgets/XSlider.h"
#include "windows/CompareOverlay.h"
#include "windows/DelaySliderStyle.h"
#include "windows/DelayUnitControls.h"
#include "windows/DistanceMirrors.h"
#include "windows/EditorWindows.h"
#include "windows/InputParameterLinkWindow.h"
#include "windows/LocalParamDesc.h"
#include "windows/WindowPieces.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace
{
/** Input B's name, field and bypass stand this far right of input A's; its slider this far lower. */
constexpr int32_t kInputBShift = 390;
// Input A's slider top is 140 and input B's is 140 + 169 = 309.
constexpr int32_t kSliderPitch = 169;

/** Local first ids by distance unit. */
constexpr DistanceMirrors::FirstIds kFirstIds = {InputDelayWindow::kCmId, InputDelayWindow::kMtrId,
                                                 InputDelayWindow::kInchId, InputDelayWindow::kFtId,
                                                 InputDelayWindow::kMicroSecId};

// Four distance rows and one microsecond row, whose range of -200000 to 700000 spans the slider's
// -200 ms to 700 ms. The list ends with a descriptor reset by Init, because AddParams receives
// only the data pointer.
std::vector<XParamDesc> InputDelayRows()
{
    constexpr int32_t kPlain = 0;
    XParamDesc microseconds = LocalParamDesc("delayMicroSecIn[2]", kPlain, -200000, 700000, 0, 45001,
                                             InputDelayWindow::kMicroSecId);
    microseconds.ext = DistanceMirrors::Ext(DistanceMirrors::kMicroseconds);
    std::vector<XParamDesc> rows{
        DistanceMirrors::DistanceRow(DistanceMirrors::kCentimetres, "delayCmIn[2]", InputDelayWindow::kCmId),
        DistanceMirrors::DistanceRow(DistanceMirrors::kMetres, "delayMtrIn[2]", InputDelayWindow::kMtrId),
        DistanceMirrors::DistanceRow(DistanceMirrors::kInches, "delayInchIn[2]", InputDelayWindow::kInchId),
        DistanceMirrors::DistanceRow(DistanceMirrors::kFeet, "delayFtIn[2]", InputDelayWindow::kFtId),
        microseconds,
    };
    XParamDesc end;
    end.Init();
    rows.push_back(end);
    return rows;
}

using WindowPieces::Colour;
using WindowPieces::Font;
} // namespace

// Shared parameters -----------------------------------------------------------------------------------

int32_t InputDelayWindow::LinkStateFor(bool inputsLinked, bool delayLinked)
{
    // Linked inputs take precedence, whatever the delay-only flag says.
    if (inputsLinked)
        return kLinkStateInputsLinked;
    return delayLinked ? kLinkStateDelayLinked : kLinkStateUnlinked;
}

FloatParam& InputDelayWindow::GetDelayLinkFlag()
{
    // A function-local static, created on the first call and shared by every window and by the
    // linking window that receives its address.
    static FloatParam flag(LocalParamDesc(nullptr, XParamDesc::kTypeOnOff, 0, 1, 0, 2));
    return flag;
}

FloatParam& InputDelayWindow::GetLinkState()
{
    static FloatParam state(LocalParamDesc(nullptr, XParamDesc::kTypeInteger, 0, 2, 0, 3));
    return state;
}

// Construction ----------------------------------------------------------------------------------------

InputDelayWindow::InputDelayWindow() : InputDelayWindow({GetInputChannel(0), GetInputChannel(1)}) {}

// An input group may be null; GetInputParam then yields null, and that input's controls and
// watchers stay unbound.
InputDelayWindow::InputDelayWindow(const std::array<XParamGroup*, UnitShape::kInputCount>& inputGroups)
    : SubWindow("Input Delay", "InputDelay\\InputDelayBG.png", GlobalParamTables::kWndInputDelayId),
      inputs(inputGroups),
      mirrors(
          localGroup, kFirstIds, UnitShape::kInputCount,
          [this](int32_t input) { return GetInputParam(input, ChannelParamTables::kInputDelayId); },
          [this](XParam* mirror, double* value, int32_t unit, int32_t input)
          { return ApplyDistanceEntry(mirror, value, unit, input); })
{
    const std::vector<XParamDesc> rows = InputDelayRows();
    localGroup.AddParams(rows.data(), "InputDelay");
    // Must follow AddParams so that the mirror parameters already exist.
    mirrors.HoldWithDelays();

    // Each delay is watched under kDelayKey + input, so ParamChanged recovers the input by
    // subtraction.
    for (int32_t a = 0; a < UnitShape::kInputCount; ++a)
        if (XParam* delay = GetInputParam(a, ChannelParamTables::kInputDelayId))
            delay->AddWatcher(this, kDelayKey + a, true);
    if (XParam* temperature = ParamRegistry::Find(ParamPaths::kTemperature))
        temperature->AddWatcher(this, kTemperatureKey, true);
    if (XParam* units = ParamRegistry::Find(ParamPaths::kInDelayUnits))
        units->AddWatcher(this, kUnitsKey, true);
    if (XParam* config = ParamRegistry::Find(ParamPaths::kCurrentConfig))
        config->AddWatcher(this, kConfigKey, true);
    // Creates both shared parameters now, before BuildLinkControls attaches watchers and buttons
    // to them.
    GetDelayLinkFlag();
    GetLinkState();
}

InputDelayWindow::~InputDelayWindow()
{
    XParam::ForgetWatcher(this);
}

XParam* InputDelayWindow::GetInputParam(int32_t input, int32_t id) const
{
    // Out-of-range inputs and missing groups give null rather than indexing the array.
    if (input < 0 || input >= UnitShape::kInputCount || inputs[static_cast<size_t>(input)] == nullptr)
        return nullptr;
    return inputs[static_cast<size_t>(input)]->GetParam(id);
}

XParam* InputDelayWindow::GetLocalParam(int32_t id) const
{
    return id >= 0 && id < kLocalCount ? localGroup.GetParam(id) : nullptr;
}

XSlider* InputDelayWindow::GetSlider(int32_t input) const
{
    return input >= 0 && input < UnitShape::kInputCount ? sliders[static_cast<size_t>(input)] : nullptr;
}

XComboBox* InputDelayWindow::GetDelayBox(int32_t input, int32_t unit) const
{
    if (input < 0 || input >= UnitShape::kInputCount || unit < 0 || unit >= kUnitCount)
        return nullptr;
    return delayBoxes[static_cast<size_t>(input)][static_cast<size_t>(unit)];
}

XButton* InputDelayWindow::GetBypassButton(int32_t input) const
{
    return input >= 0 && input < UnitShape::kInputCount ? bypassButtons[static_cast<size_t>(input)] : nullptr;
}

XButton* InputDelayWindow::GetLinkButton(int32_t state) const
{
    return state >= 0 && state < static_cast<int32_t>(linkButtons.size())
               ? linkButtons[static_cast<size_t>(state)]
               : nullptr;
}

// Content ---------------------------------------------------------------------------------------------

void InputDelayWindow::BuildContent()
{
    // Held in a unique_ptr by the window, while the sliders receive only its raw pointer.
    sliderStyle = std::make_unique<DelaySliderStyle>();
    BuildLinkControls();

    // The scale lies under the knobs' centres: a 46-pixel knob on the 643-pixel track travels 597
    // pixels, centre from column 23 (-200 ms) to 620 (700 ms); at 597 pixels per 900 ms delay 0
    // falls on column 156, with no further offset.
    graph = new QM7DelayGraph(XRect(145, 53, 788, 418), 156, ParamRegistry::Find(ParamPaths::kInDelayUnits));
    graph->SetScale(597, 900.0);
    AddChild(graph);
    for (int32_t a = 0; a < UnitShape::kInputCount; ++a)
        BuildInputControls(a);
    // Notifying the unit parameters once makes the freshly built unit controls and fields show the
    // current choices.
    for (const char* path : {ParamPaths::kInDelayUnits, ParamPaths::kTempUnits})
        if (XParam* param = ParamRegistry::Find(path))
            param->Notify(ParamCode::kValueSet);

    // Kept so the cover can be reached through the window later.
    compareCover = CompareOverlay::Add(*this);
}

void InputDelayWindow::BuildLinkControls()
{
    XParam* linkWindowParam = GetAppParamGroups().GetParam(GlobalParamTables::kWndLinkInputDelayId);
    // The linking window is shown or hidden by ParamChanged when its window parameter changes.
    linkWindow = new InputParameterLinkWindow(InputParameterLinkWindow::kInputDelayRegion, linkWindowParam,
                                              &GetDelayLinkFlag());
    AddChild(linkWindow);

    AddDelayUnitControls(*this, ParamRegistry::Find(ParamPaths::kInDelayUnits),
                         ParamRegistry::Find(ParamPaths::kTempUnits), 562);

    // One of three buttons at one place, each opening the linking window.
    XParam* inputsLinked = ParamRegistry::Find(ParamPaths::kInputsLinked);
    struct LinkButton
    {
        int32_t state;
        const char* off;
        const char* on;
    };
    // All three buttons share one frame and the window parameter, and each appears only while its
    // show parameter equals its value. The inputs-linked button follows the global inputs-linked
    // parameter at 1, and the other two follow the local link state. The inputs-linked button uses
    // the same image for off and on.
    static constexpr LinkButton kButtons[] = {
        {kLinkStateInputsLinked, "buttons\\inputsLinkedLit.png", "buttons\\inputsLinkedLit.png"},
        {kLinkStateDelayLinked, "buttons\\InputDelayLink.png", "buttons\\InputDelayLinkDim.png"},
        {kLinkStateUnlinked, "buttons\\InputDelayUnlink.png", "buttons\\InputDelayUnlinkdim.png"},
    };
    for (const LinkButton& spec : kButtons)
    {
        auto* button = new XButton(XRect(240, 17, 240, 17), linkWindowParam, spec.off, spec.on);
        if (spec.state == kLinkStateInputsLinked)
        {
            if (inputsLinked != nullptr)
                button->SetShowParam(inputsLinked, 1);
        }
        else
        {
            button->SetShowParam(&GetLinkState(), spec.state);
        }
        AddChild(button);
        // The array is indexed by state, which relies on the three kLinkState values lying in
        // 0..2, the range of GetLinkState.
        linkButtons[static_cast<size_t>(spec.state)] = button;
    }
    // The initial notifications set each button's visibility before any change arrives; the
    // watchers are attached after them.
    GetLinkState().Notify(ParamCode::kValueSet);
    if (inputsLinked != nullptr)
    {
        inputsLinked->Notify(ParamCode::kValueSet);
        inputsLinked->AddWatcher(this, kInputsLinkedKey, true);
    }
    GetDelayLinkFlag().AddWatcher(this, kLinkFlagKey, true);
    if (linkWindowParam != nullptr)
        linkWindowParam->AddWatcher(this, kLinkWindowKey, true);
}

void InputDelayWindow::BuildInputControls(int32_t a)
{
    static constexpr const char* kKnobs[UnitShape::kInputCount] = {"InputDelay\\SpeakerOrange.png",
                                                                   "InputDelay\\SpeakerCyan.png"};
    static constexpr const char* kNames[UnitShape::kInputCount] = {"Input A", "Input B"};
    // Input 0 sits at top 140 with no shift, and input 1 at top 309 with its labels 390 pixels
    // further right.
    const int32_t top = 140 + a * kSliderPitch;
    const int32_t shift = a * kInputBShift;

    auto* slider = new XSlider(XRect(145, top, 788, top + 54), nullptr, true,
                               "InputDelay\\SliderTrackSingle.png", kKnobs[a]);
    slider->SetPot(GetInputParam(a, ChannelParamTables::kInputDelayId));
    slider->SetStyle(sliderStyle.get());
    AddChild(slider);
    sliders[static_cast<size_t>(a)] = slider;

    AddChild(new XText(XRect(167 + shift, 424, 269 + shift, 447), kNames[a], Colour("windowText"),
                       Font("dialogLabel"), kJustifyLeft));

    // The returned boxes, one per distance unit, are stored so that GetDelayBox can reach them.
    delayBoxes[static_cast<size_t>(a)] =
        AddDelayFields(*this, XRect(153 + shift, 478, 269 + shift, 503), mirrors, a,
                       ParamRegistry::Find(ParamPaths::kInDelayUnits));

    auto* bypass = new XButton(XRect(279 + shift, 482, 279 + shift, 482),
                               GetInputParam(a, ChannelParamTables::kInputDelayBypassId),
                               "buttons\\bypassDim.png", "buttons\\bypassLit.png");
    AddChild(bypass);
    bypassButtons[static_cast<size_t>(a)] = bypass;
}

// Reactions -------------------------------------------------------------------------------------------

void InputDelayWindow::UpdateDistanceParams(XParam* source, int32_t input, double ms)
{
    // mirrorInEntry is passed so that the mirror being typed into keeps its text while the others
    // are recomputed.
    mirrors.Show(input, ms, source, mirrorInEntry);
}

bool InputDelayWindow::SetInputDelayFromDistance(XParam* source, int32_t input, double ms)
{
    XParam* delay = GetInputParam(input, ChannelParamTables::kInputDelayId);
    // A missing delay or a non-finite conversion, such as from an out-of-range distance, refuses
    // the entry.
    if (delay == nullptr || !std::isfinite(ms))
        return false;
    // A delay that would stay as it is (also after clamping) refuses the entry.
    const double before = delay->GetValue();
    // For example, with the delay already at its 700 ms maximum, an entry of 800 ms clamps to 700
    // and is refused.
    if (std::clamp(ms, delay->GetMin(), delay->GetMax()) == before)
        return false;
    // The entry's own mirror keeps what was typed: the delay's notifications leave it alone.
    mirrorInEntry = source;
    // The change is judged by the value afterwards, so an edit the parameter does not take is
    // reported as unchanged.
    delay->ChangeValue(ms, true);
    const bool changed = delay->GetValue() != before;
    if (changed)
    {
        // Notifying reaches this window under its delay key as well; mirrorInEntry is still set
        // then, so the entry's own field is left untouched.
        delay->Notify(ParamCode::kValueSet);
        UpdateDistanceParams(source, input, delay->GetValue());
    }
    // Cleared before returning, so later notifications from elsewhere update every mirror.
    mirrorInEntry = nullptr;
    return changed;
}

bool InputDelayWindow::ApplyDistanceEntry(XParam* mirror, double* value, int32_t unit, int32_t input)
{
    const double ms = DistanceMirrors::ToMs(unit, *value);
    if (!SetInputDelayFromDistance(mirror, input, ms))
        return false;
    // The delay's range clamped the entry: the field shows the distance of the delay that was set.
    const XParam* delay = GetInputParam(input, ChannelParamTables::kInputDelayId);
    // For example, an entry converting to 900 ms against a 700 ms maximum sets the delay to 700
    // ms, and the field is rewritten to the distance of 700 ms in its own unit.
    if (ms < delay->GetMin() || ms > delay->GetMax())
        *value = DistanceMirrors::FromMs(unit, delay->GetValue());
    return true;
}

void InputDelayWindow::UpdateLinkState()
{
    const XParam* inputsLinked = ParamRegistry::Find(ParamPaths::kInputsLinked);
    // Linked counts only at exactly 1; a missing inputs-linked parameter counts as unlinked.
    const bool whole = inputsLinked != nullptr && inputsLinked->GetValue() == 1.0;
    const bool delay = GetDelayLinkFlag().GetValue() == 1.0;
    GetLinkState().ChangeValue(LinkStateFor(whole, delay), true);
}

void InputDelayWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param != nullptr && XMsgCode::IsValueChange(code))
    {
        if (key == kInputsLinkedKey || key == kLinkFlagKey)
        {
            UpdateLinkState();
        }
        else if (key == kLinkWindowKey)
        {
            // A value of 1 shows the linking window and any other value hides it.
            if (linkWindow != nullptr && param->GetValue() == 1.0)
                linkWindow->Show();
            else if (linkWindow != nullptr)
                linkWindow->Hide();
        }
        else if (key == kTemperatureKey && UserEdit::IsSingleEdit(code))
        {
            // Only the user's temperature moves the delays (the distances stay).
            mirrors.SetDelaysFromMetres();
        }
        else if (key == kTemperatureKey)
        {
            // A temperature from the unit keeps the delays the unit sent with it: the distances follow.
            mirrors.ShowDelays();
        }
        else if (key == kUnitsKey)
        {
            // Each re-notified delay returns here under its delay key and redraws its mirrors in
            // the new unit.
            for (int32_t a = 0; a < UnitShape::kInputCount; ++a)
                if (XParam* delay = GetInputParam(a, ChannelParamTables::kInputDelayId))
                    delay->Notify(ParamCode::kValueSet);
        }
        else if (const int32_t a = key - kDelayKey; a >= 0 && a < UnitShape::kInputCount)
        {
            // A null source means no field is being typed into, so every mirror of that input is
            // refreshed.
            UpdateDistanceParams(nullptr, a, param->GetValue());
        }
    }
    else if (param != nullptr &&
             (code == static_cast<int32_t>(XMsgCode::kParamFlagsChanged) || code == ParamCode::kRefresh))
    {
        // A flag change or a refresh on a delay copies its flags to that input's mirrors through
        // TakeFlags.
        if (const int32_t a = key - kDelayKey; a >= 0 && a < UnitShape::kInputCount)
            mirrors.TakeFlags(a);
    }
    // The base class gets every notification, including those handled above.
    SubWindow::ParamChanged(code, param, key);
}
