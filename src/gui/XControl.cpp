/*
 * Implements the control that ties a view to one parameter, showing the parameter's value as a
 * pixel position and turning mouse presses and the wheel into parameter edits. A value change
 * reaches the control either through ParamChanged on the GUI thread, which converts it with
 * ValueToPosition and calls SetPosition, or through NotifyParamChanged on any thread, which only
 * queues the control in ControlRefreshQueue. SetPosition compares the shown position with the
 * drawn one, and paint copies the shown position into the drawn one after drawing. The atomics
 * boundParam, outputDisabled and visibleMirror are the state shared with other threads. A second
 * parameter can disable the control, and lock feedback is applied on flag and refresh
 * notifications.
 */
#include "gui/XControl.h"

#include "core/ModifierKeyState.h"
#include "core/ParamRegistry.h"
#include "core/ProcessState.h"
#include "core/XApplication.h"
#include "core/XLooper.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "core/XResult.h"
#include "core/XStringConversion.h"
#include "gui/ControlRefreshQueue.h"
#include "gui/DescriptionItems.h"
#include "gui/IControlEditHold.h"
#include "gui/XFont.h"
#include "gui/XStyle.h"
#include "gui/XViewBuilder.h"

#include <algorithm>
#include <memory>

namespace
{
/** The application's lock-mode path (XControl::SetLockModeParamPath); GUI thread. */
const char* lockModeParamPath = nullptr;
// The length of XControl::kLineBreak ("\r\n"); MeasureText skips this many characters after each
// break it finds.
constexpr int kLineBreakLength = 2;

/** The three modifier roles of a control. */
enum class KeyRole
{
    Reset,
    FineWheel,
    FineDrag
};

/** Whether the modifier that mode chooses for role is held (mode 3 is each role's special case). */
bool IsKeyHeld(int mode, KeyRole role)
{
    // Mode kKeyModeSpecial means something different for each role: reset is held only when no
    // modifier is down, fine wheel whenever Alt is up, and fine drag never. Unknown modes count as
    // not held.
    switch (mode)
    {
    case XStyle::kKeyModeCtrl:
        return IsControlKeyDown();
    case XStyle::kKeyModeAlt:
        return IsAltKeyDown();
    case XStyle::kKeyModeShift:
        return IsShiftKeyDown();
    case XStyle::kKeyModeSpecial:
        if (role == KeyRole::Reset)
            return !IsControlKeyDown() && !IsAltKeyDown() && !IsShiftKeyDown();
        if (role == KeyRole::FineWheel)
            return !IsAltKeyDown();
        return false;
    default:
        return false;
    }
}

/** The style's mode for role; the base style's modes while no style is installed. */
int KeyModeOf(XStyle* style, KeyRole role)
{
    // Without a style, the defaults are Ctrl for reset, Alt for fine wheel and Shift for fine
    // drag.
    switch (role)
    {
    case KeyRole::Reset:
        return style != nullptr ? style->GetResetKeyMode() : XStyle::kKeyModeCtrl;
    case KeyRole::FineWheel:
        return style != nullptr ? style->GetFineWheelKeyMode() : XStyle::kKeyModeAlt;
    case KeyRole::FineDrag:
    default:
        return style != nullptr ? style->GetFineDragKeyMode() : XStyle::kKeyModeShift;
    }
}

} // namespace

// Construction -----------------------------------------------------------------------------------

XControl::XControl() : XView(), XInvoker(GetApplication()) {}

// The label is set before binding. Binding a null parameter returns at once, because boundParam
// starts null.
XControl::XControl(const XRect& frame, const char* name, XParam* param) : XView(frame), XInvoker(nullptr)
{
    SetLabel(XString(name));
    SetPot(param);
    SetName(XString(name));
}

XControl::~XControl()
{
    // First, while the control is whole: no parameter may tell it anything from here on, and no
    // refresh pass may reach it.
    XParam::ForgetWatcher(this);
    ControlRefreshQueue::Get().Remove(this);
}

// Binding ----------------------------------------------------------------------------------------

void XControl::SetPot(XParam* param)
{
    XParam* const old = boundParam.load();
    // Rebinding the same parameter returns before PotChanged, so subclasses are not told twice.
    if (param == old)
        return;
    // The show parameter is watched by the view already; its entry is not the control's to drop.
    if (old != nullptr && old != GetShowParam())
        old->RemoveWatcher(this);
    boundParam.store(param);
    if (param != nullptr)
    {
        if (param != GetShowParam())
            param->AddWatcher(this, 0, true);
    }
    else
    {
        // Unbinding shows position 0. Binding a parameter leaves the position to the parameter's
        // notification.
        SetPosition(0);
    }
    // Called with the new parameter, which may be null.
    PotChanged(param);
}

// Position ---------------------------------------------------------------------------------------

void XControl::SetControlEnabled(bool isEnabled)
{
    // The early return avoids a repaint when the flag does not change.
    if (isEnabled == enabled)
        return;
    enabled = isEnabled;
    Invalidate();
}

void XControl::SetPosition(int32_t position)
{
    if (IsShuttingDown() || position == shownPosition)
        return;
    shownPosition = position;
    // A visible control repaints, and paint then brings drawnPosition up to date. A hidden control
    // will not be painted, so drawnPosition is updated here to keep the two equal.
    if (position != drawnPosition)
    {
        if (isVisible())
            Invalidate();
        else
            drawnPosition = position;
    }
    // The signal fires only for a real change, visible or not. Changes skipped while shutting down
    // are not emitted.
    positionSignal.Emit(static_cast<uint32_t>(position));
}

void XControl::MoveBy(int32_t steps)
{
    if (steps == 0)
        return;
    // 64-bit values keep range - current and the negation of INT32_MIN from overflowing.
    const int64_t current = GetPosition();
    const int64_t range = GetPixelRange();
    // Ranges below 2 wrap around at the ends; larger ones stop there.
    const bool wraps = range < 2;
    int64_t next = 0;
    if (steps < 0)
    {
        const int64_t distance = -static_cast<int64_t>(steps);
        // Example with range 100: current 3 and steps -10 give 0. With range 1: current 0 and
        // steps -1 wrap to 1.
        next = distance > current ? (wraps ? range : 0) : current - distance;
    }
    else
    {
        // Example with range 100: current 95 and steps 10 give 100, not 105. With range 1: current
        // 1 and steps 1 wrap to 0.
        next = range - current < steps ? (wraps ? 0 : range) : current + steps;
    }
    SetPosition(static_cast<int32_t>(next));
}

int32_t XControl::GetPosition() const
{
    return shownPosition;
}

int32_t XControl::GetPixelRange() const
{
    return std::max(GetWidth(), GetHeight());
}

int32_t XControl::ValueToPosition(XParam* param) const
{
    if (param == nullptr)
        return 0;
    // Index, count and range are read unsigned, as the steps of a full 32-bit mask need.
    const uint32_t index = static_cast<uint32_t>(param->ValueToIndex(param->GetValue()));
    const uint32_t count = param->GetCount();
    // Counts above 3 divide by count - 1, so the last index reaches the full range; counts 1 to 3
    // divide by the count itself. Example with range 100: count 11 and index 5 give 50; count 2
    // and index 1 give 50.
    const uint32_t steps = count > 3 ? count - 1 : count;
    if (steps == 0)
        return 0;
    const double range = static_cast<double>(static_cast<uint32_t>(GetPixelRange()));
    const double position = range * static_cast<double>(index) / static_cast<double>(steps);
    // An index beyond the last step (a negative one read unsigned) shows the end, not an overflow.
    return static_cast<int32_t>(std::min(position, range));
}

// Disabling --------------------------------------------------------------------------------------

void XControl::SetDisableParam(XParam* param, double value)
{
    // The same parameter returns here, so the value passed is not applied either.
    if (param == disableParam)
        return;
    if (disableParam != nullptr)
        disableParam->RemoveWatcher(this);
    disableParam = param;
    if (param != nullptr)
        param->AddWatcher(this, 0, true);
    // The value is truncated toward zero, so 1.9 disables at 1.
    SetDisableValue(static_cast<int32_t>(value));
}

XParam* XControl::GetDisableParam() const
{
    return disableParam;
}

void XControl::AddDisableValue(int32_t value)
{
    // The list is created lazily; until then IsDisabledByParam is false.
    if (!disableValues)
        disableValues = std::make_unique<LongArray>();
    disableValues->Add(value);
}

void XControl::SetDisableValue(int32_t value)
{
    // Replaces any earlier values with just this one.
    ClearDisableValues();
    AddDisableValue(value);
}

void XControl::ClearDisableValues()
{
    // Clearing also creates the list; an empty list never matches, so the control stays enabled.
    if (!disableValues)
        disableValues = std::make_unique<LongArray>();
    disableValues->SetLength(0);
}

bool XControl::IsDisabledByParam() const
{
    if (disableParam == nullptr || !disableValues)
        return false;
    const double value = disableParam->GetValue();
    for (int index = 0; index < disableValues->GetCount(); ++index)
    {
        // Exact comparison: a parameter value of 1.5 never matches a disabling value.
        if (value == static_cast<double>(disableValues->GetAt(index)))
            return true;
    }
    return false;
}

bool XControl::IsEnabled() const
{
    // All three conditions must pass; SetControlEnabled(true) alone does not enable a control held
    // by its parameter or by the disable parameter.
    return !IsDisabledByParam() && enabled && !IsEditHeld();
}

bool XControl::IsEditHeld() const
{
    const XParam* bound = GetPot();
    return bound != nullptr && IsControlEditHeld(*bound);
}

void XControl::SetHilite(bool hilite)
{
    if (hilite == hilited)
        return;
    hilited = hilite;
    Invalidate();
}

// Modifiers and scales ---------------------------------------------------------------------------

bool XControl::IsResetKeyDown() const
{
    return IsKeyHeld(KeyModeOf(GetStyle(), KeyRole::Reset), KeyRole::Reset);
}

bool XControl::IsFineWheelKeyDown() const
{
    return IsKeyHeld(KeyModeOf(GetStyle(), KeyRole::FineWheel), KeyRole::FineWheel);
}

bool XControl::IsFineDragKeyDown() const
{
    return IsKeyHeld(KeyModeOf(GetStyle(), KeyRole::FineDrag), KeyRole::FineDrag);
}

float XControl::GetDragScale() const
{
    XParam* param = GetPot();
    // With the fine-drag key held, the scale is 1.0, so one pixel of drag is one step.
    if (param == nullptr || IsFineDragKeyDown())
        return 1.0f;
    const uint32_t count = param->GetCount();
    const int32_t range = GetPixelRange();
    // A control without size has no pixels to divide by.
    if (count == 0 || range <= 0 || count == static_cast<uint32_t>(range))
        return 1.0f;
    // Example: count 11 over range 100 gives 0.11 steps per pixel. Count 1 is treated as 2 steps.
    const float steps = count == 1 ? 2.0f : static_cast<float>(count);
    const float scale = steps / static_cast<float>(range);
    return scale == 0.0f ? 1.0f : scale;
}

float XControl::GetNormalisedPosition() const
{
    if (XParam* param = GetPot())
        return static_cast<float>(param->GetNormalised());
    const int32_t range = GetPixelRange();
    // A zero range would divide by zero, so it returns 0.
    if (range == 0)
        return 0.0f;
    return std::clamp(static_cast<float>(shownPosition) / static_cast<float>(range), 0.0f, 1.0f);
}

void XControl::SetCommand(const char* name)
{
    auto message = std::make_unique<XMessage>(XMsgCode::kRunCommand);
    // A null name becomes an empty command name.
    message->AddString("commandname", name != nullptr ? name : "");
    // release() leaves the message to SetMessage; the unique_ptr no longer deletes it.
    SetMessage(message.release());
}

int32_t XControl::MeasureText(const char* text) const
{
    XFont* font = GetFont();
    if (font == nullptr || text == nullptr || text[0] == '\0')
        return -1;
    const XString whole(text);
    // Single-line text is measured in one call.
    if (!whole.Contains(kLineBreak))
        return font->GetStringWidth(whole);
    int32_t widest = 0;
    int start = 0;
    // Each pass measures the text from start up to the next "\r\n", or to the end when none is
    // left, and keeps the widest width. It then resumes after the two break characters.
    for (;;)
    {
        int end = start;
        const bool found = whole.FindFrom(kLineBreak, end);
        const XString line = found ? whole.Sub(start, end) : whole.From(start);
        widest = std::max(widest, static_cast<int32_t>(font->GetStringWidth(line)));
        if (!found)
            return widest;
        start = end + kLineBreakLength;
    }
}

// Invoker part -----------------------------------------------------------------------------------

void XControl::AddInvokeItems(XMessage&) {}

void XControl::PotChanged(XParam*) {}

int32_t XControl::Invoke(XMessage* message)
{
    // An explicit message takes precedence over the stored one. Without either, the result is
    // kFailed.
    const XMessage* source = message != nullptr ? message : GetMessage();
    if (source == nullptr)
        return XResult::kFailed;
    // The copy keeps the stored message free of the items added for each invocation.
    XMessage copy(*source);
    // Receivers read the first "source": the control's handler part (the base invoker adds itself
    // as a second one).
    copy.AddPointer(kSourceItem, static_cast<XHandler*>(this));
    // "value" is the shown pixel position, not the parameter's value.
    copy.AddInt32("value", shownPosition);
    copy.AddFloat("normalizedValue", GetNormalisedPosition());
    copy.AddPointer("pView", GetWindow());
    AddInvokeItems(copy);
    return XInvoker::Invoke(&copy);
}

// XView ------------------------------------------------------------------------------------------

void XControl::ApplyStyle()
{
    XView::ApplyStyle();
    XMessenger target;
    GetMessenger(target);
    // A control without a valid target sends to its window.
    if (!target.IsValid())
        SetTarget(GetWindow(), nullptr);
    if (XParam* param = GetPot())
    {
        // Both positions are set directly, bypassing SetPosition, so this neither repaints nor
        // emits the signal.
        shownPosition = ValueToPosition(param);
        drawnPosition = shownPosition;
    }
}

void XControl::SizeChanged(int32_t dw, int32_t dh)
{
    // A new size changes the pixel range, so the position is recomputed from the parameter.
    XView::SizeChanged(dw, dh);
    if (XParam* param = GetPot())
        SetPosition(ValueToPosition(param));
}

void XControl::ReadAttributes(XMessage& block)
{
    XView::ReadAttributes(block);

    // Looked up first, but bound at the end, after the disable, message and delta attributes have
    // been read.
    XParam* const param = DescriptionItems::FindParamItem(block, "param");

    if (block.FindItem("disableparam") != nullptr)
    {
        if (XParam* disabling = DescriptionItems::FindParamItem(block, "disableparam"))
        {
            // The 1.0 is dropped by the clear that follows. The disabling values come from
            // "disableVals", or are 0 when that item is absent.
            SetDisableParam(disabling, 1.0);
            ClearDisableValues();
            const char* text = nullptr;
            int32_t single = 0;
            // A text list takes precedence over a single integer. The Find calls return 0 when
            // they find the item.
            if (block.FindString("disableVals", text) == 0)
            {
                // Integers up to the first item that is not one.
                for (const juce::String& word : DescriptionItems::Words(text))
                {
                    const XString item(word.toRawUTF8());
                    if (!item.IsInteger())
                        break;
                    AddDisableValue(item.ToInt());
                }
            }
            else if (block.FindInt32("disableVals", single) == 0)
            {
                AddDisableValue(single);
            }
            else
            {
                AddDisableValue(0);
            }
        }
    }

    if (DescriptionItems::HasStyleWord(block, "disabled"))
        SetControlEnabled(false);
    if (DescriptionItems::HasStyleWord(block, "notouch"))
        touch = false;
    if (DescriptionItems::HasStyleWord(block, "softfocus"))
        softFocus = true;
    if (DescriptionItems::HasStyleWord(block, "inputDisabled"))
        inputDisabled = true;
    if (DescriptionItems::HasStyleWord(block, "outputDisabled"))
        outputDisabled = true;

    ReadMessageAttributes(block);

    float delta = 0.0f;
    int32_t wholeDelta = 0;
    // A float item takes precedence; an integer item is converted.
    if (block.FindFloat("paramDelta", delta) == 0)
        paramDelta = delta;
    else if (block.FindInt32("paramDelta", wholeDelta) == 0)
        paramDelta = static_cast<float>(wholeDelta);

    if (param != nullptr)
        SetPot(param);
}

void XControl::ReadMessageAttributes(XMessage& block)
{
    int32_t code = 0;
    if (block.FindInt32("message", code) == 0)
    {
        auto message = std::make_unique<XMessage>(static_cast<uint32_t>(code));
        const char* text = nullptr;
        XHandler* target = nullptr;
        XLooper* looper = nullptr;
        if (block.FindString("target", text) == 0)
            target = FindHandlerByPath(text, &looper);
        // A target path that does not resolve falls back to the application.
        if (target != nullptr)
            SetTarget(target, looper);
        else
            SetTarget(GetApplication(), nullptr);
        if (block.FindString("messageArgs", text) == 0)
            XViewBuilder::ParseArgs(XString(text), message.get());
        SetMessage(message.release());
    }

    const char* command = nullptr;
    // "cmd" is checked before "command". The command message replaces any "message" built above,
    // because SetCommand calls SetMessage.
    if (block.FindString("cmd", command) == 0 || block.FindString("command", command) == 0)
        SetCommand(command);
}

bool XControl::WantsMouse() const
{
    return hilited && IsEnabled();
}

bool XControl::MouseDown(const XPoint& point, int32_t button)
{
    // Presses on a disabled or input-disabled control are handled by XView.
    if (!IsEnabled() || inputDisabled)
        return XView::MouseDown(point, button);
    if (button == kButtonLeft)
    {
        XParam* param = GetPot();
        // A left press is consumed even without the reset key; with the key held, it sets the
        // parameter to its default.
        if (param != nullptr && IsResetKeyDown())
            param->ChangeValue(param->GetDefault(), true);
        return true;
    }
    if (button == kButtonRight)
        return ContextClick(point);
    // Other buttons are consumed without effect.
    return true;
}

bool XControl::MouseWheel(const XPoint&, int32_t steps)
{
    XParam* param = GetPot();
    // Returning false leaves the event unhandled.
    if (!IsEnabled() || param == nullptr || steps == 0)
        return false;
    // The notch count is not used: one event moves one stride.
    const int32_t stride = IsFineWheelKeyDown() ? kFineWheelSteps : kWheelSteps;
    param->StepBy(steps > 0 ? stride : -stride, true);
    return true;
}

void XControl::FocusChanged(bool focused)
{
    XView::FocusChanged(focused);
    // Only soft-focus controls report focus, and they post on both gain and loss. "pParam" is null
    // when the control is unbound.
    if (!softFocus)
        return;
    if (XApplication* application = GetApplication())
    {
        XMessage message(kFocusParamMessage);
        message.AddPointer("pParam", GetPot());
        application->PostMessage(&message);
    }
}

void XControl::visibilityChanged()
{
    XView::visibilityChanged();
    // Mirrored so that NotifyParamChanged, on any thread, never asks the component itself.
    visibleMirror.store(isVisible());
}

void XControl::paint(juce::Graphics& g)
{
    XView::paint(g);
    // Records what was drawn, so a SetPosition to the same value needs no repaint.
    drawnPosition = shownPosition;
}

// Handler part -----------------------------------------------------------------------------------

void XControl::MessageReceived(XMessage& message)
{
    if (message.GetWhat() != kSetLabelMessage)
    {
        XView::MessageReceived(message);
        return;
    }
    const char* text = nullptr;
    // The control repaints even when the message carries no "label" item.
    if (message.FindString("label", text) == 0)
        SetLabel(XString(text));
    Invalidate();
}

void XControl::SetLockModeParamPath(const char* path)
{
    lockModeParamPath = path;
}

const char* XControl::GetLockModeParamPath()
{
    return lockModeParamPath;
}

XParam* XControl::FindLockModeParam()
{
    return lockModeParamPath != nullptr ? FindParam("%s", lockModeParamPath) : nullptr;
}

void XControl::LockFeedback()
{
    XParam* lockMode = FindLockModeParam();
    if (lockMode == nullptr)
        return;
    XParam* bound = GetPot();
    // The preset lock takes precedence over the parameter's own locked flag.
    if (lockMode->GetValue() != 0.0)
    {
        SetControlEnabled(false);
        SetTooltipText(kPresetLockedText);
    }
    else if (bound != nullptr && (bound->GetFlags() & kParamLockedFlag) != 0)
    {
        SetControlEnabled(false);
        SetTooltipText(kParamLockedText);
    }
    else
    {
        const XString tooltip = GetTooltipText();
        // The control is re-enabled only when a lock set the tooltip. A control disabled for
        // another reason, or with a tooltip of its own, is left alone.
        if (tooltip == kPresetLockedText || tooltip == kParamLockedText)
        {
            SetControlEnabled(true);
            SetTooltipText(XString());
        }
    }
}

void XControl::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param == nullptr)
        return;
    XParam* const bound = GetPot();
    const uint32_t what = static_cast<uint32_t>(code);

    // The notifying parameter becomes the bound one.
    if (what == XMsgCode::kBindParam)
    {
        SetPot(param);
        return;
    }
    if (what == XMsgCode::kParamDestroyed)
    {
        if (param == bound)
        {
            // The show parameter is not unwatched here, because the view watches it.
            if (param != GetShowParam())
                param->RemoveWatcher(this);
            boundParam.store(nullptr);
            SetPosition(0);
            PotChanged(nullptr);
        }
        if (param == disableParam)
        {
            param->RemoveWatcher(this);
            disableParam = nullptr;
        }
        // A destroyed show parameter must still reach XView.
        if (param == GetShowParam())
            XView::ParamChanged(code, param, key);
        return;
    }
    if (what == XMsgCode::kParamFlagsChanged || what == XMsgCode::kRefresh)
    {
        // Flag changes and refreshes matter only for the bound parameter's lock state.
        if (param == bound)
            LockFeedback();
        return;
    }
    if (IsValueChangeCode(code))
    {
        if (param == bound)
        {
            // With output disabled, value changes leave the position where it is.
            if (!outputDisabled)
                SetPosition(ValueToPosition(bound));
            if (param == GetShowParam())
                XView::ParamChanged(code, param, key);
            return;
        }
        if (param == disableParam && disableValues && isVisible())
        {
            XView* parent = GetParentView();
            // A transparent control has the parent repaint its frame, so what shows through the
            // control is redrawn as well.
            if (IsTransparent() && parent != nullptr)
                parent->RepaintRect(GetFrame());
            else
                Invalidate();
            // The same parameter may also show and hide the control.
            if (param == GetShowParam())
                XView::ParamChanged(code, param, key);
            return;
        }
    }
    // Every other code and parameter goes to XView.
    XView::ParamChanged(code, param, key);
}

int32_t XControl::NotifyParamChanged(int32_t code, XParam* param, int32_t key)
{
    // Only value changes of the bound parameter are queued. Everything else goes to XView's
    // handling.
    if (param != nullptr && param == boundParam.load() && IsValueChangeCode(code))
    {
        // Any thread: the component is not touched here; the next refresh pass shows the value.
        if (!outputDisabled.load() && visibleMirror.load())
            ControlRefreshQueue::Get().Enqueue(this);
        return 0;
    }
    return XView::NotifyParamChanged(code, param, key);
}
