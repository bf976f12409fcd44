/*
 * A clickable control that either invokes its message on release or drives a bound parameter
 * through begin-edit, edit and end-edit events. MouseDown lights the button and, when a parameter
 * is bound and no message is set, opens an edit that FinishParamPress closes on release, on
 * disabling or in the destructor. MouseUp invokes the message only when the release lands inside
 * the button. The drawn state follows the position: in match mode the button is lit only when the
 * position equals the truncated match value, otherwise when the position is nonzero, and a
 * parameter value of 2 or more makes it blink with the shared blinker. Colours and the font come
 * from the skin at construction, and description attributes or style words may override them.
 */
#include "gui/XButton.h"

#include "core/ModifierKeyState.h"
#include "core/XApplication.h"
#include "core/XClassPropertyTable.h"
#include "core/XKeyPress.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "core/XParamDesc.h"
#include "core/XStringConversion.h"
#include "gui/DescriptionItems.h"
#include "gui/DescriptionValues.h"
#include "gui/XCanvas.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XImage.h"
#include "gui/XResourceManager.h"
#include "gui/XStyle.h"
#include "gui/XSynchBlinker.h"
#include "platform/PlatformClock.h"

#include <cmath>

namespace
{
constexpr const char* kButtonLitColourName = "buttonLit";
constexpr const char* kButtonDimColourName = "buttonDim";
constexpr const char* kGenButtonTextLitColourName = "genButtonTextLitColor";
constexpr const char* kButtonTextLitColourName = "buttonTextLit";
constexpr const char* kGenButtonTextColourName = "genButtonTextColor";
constexpr const char* kButtonTextColourName = "buttonText";
constexpr const char* kButtonFontName = "button";
constexpr const char* kFallbackFontName = "small";
/** GetPreferredSize: the label's width plus this, the font's height plus kPreferredExtraHeight. */
constexpr int32_t kPreferredExtraWidth = 16;
constexpr int32_t kPreferredExtraHeight = 8;
/** A parameter value at or above this makes a bound button blink. */
constexpr double kBlinkValue = 2.0;
/** Modifier bits that keep a key from a button: Shift, Ctrl, Alt and the toolkit's command key. */
constexpr XKeyInfo kKeyBlockingModifiers = 0x3F | 0x100;

/** Buttons share one font, found once ("button", else "small"); not owned. */
XFont* SharedButtonFont()
{
    // Cached after the first successful lookup; while both names are missing, every call looks
    // them up again.
    static XFont* font = nullptr;
    if (font == nullptr)
        font = XFont::GetNamedFont(kButtonFontName, false);
    if (font == nullptr)
        font = XFont::GetNamedFont(kFallbackFontName, false);
    return font;
}

XParamEvent MakeEvent(int32_t type, float value)
{
    // Stamps each event with the current tick count; the type chooses begin, edit or end.
    return XParamEvent{type, value, PlatformClock::GetTickCount(), 1};
}
} // namespace

// Properties ---------------------------------------------------------------------------------------

XClassPropertyTable* XButton::GetClassPropertyTable()
{
    // Built once on first use and kept for the program's life, with XView's table given as its
    // base.
    static XClassPropertyTable* const table =
        new XClassPropertyTable("XButton", XView::GetClassPropertyTable());
    return table;
}

XButton::_prop_CaresAboutModifiers::_prop_CaresAboutModifiers(XButton* owner)
    : PropertyTyped<bool>(owner, false)
{
    // Calling GetInfo here registers the property in the class table the first time any button is
    // built.
    GetInfo();
}

const XPropertyInfo& XButton::_prop_CaresAboutModifiers::GetInfo() const
{
    // The static reference makes AddProperty run only once, however many buttons are built.
    static const XPropertyInfo& info =
        GetClassPropertyTable()->AddProperty("bool", "CaresAboutModifiers", XVariant(false));
    return info;
}

XButton::_prop_ShouldMoveWhenPressed::_prop_ShouldMoveWhenPressed(XButton* owner)
    : PropertyTyped<bool>(owner, true)
{
    GetInfo();
}

const XPropertyInfo& XButton::_prop_ShouldMoveWhenPressed::GetInfo() const
{
    static const XPropertyInfo& info =
        GetClassPropertyTable()->AddProperty("bool", "ShouldMoveWhenPressed", XVariant(true));
    return info;
}

// Construction ---------------------------------------------------------------------------------------

XButton::XButton() : caresAboutModifiers(this), shouldMoveWhenPressed(this)
{
    Initialise();
}

XButton::XButton(const XRect& frame, const char* name)
    : XControl(frame, name, nullptr), caresAboutModifiers(this), shouldMoveWhenPressed(this)
{
    Initialise();
}

XButton::XButton(const char* mainImageName, const char* secondImageName, const XRect& frame)
    : XControl(frame, "", nullptr), caresAboutModifiers(this), shouldMoveWhenPressed(this)
{
    Initialise();
    // SetImage runs after Initialise: a main image sizes the frame to itself, replacing the size
    // passed in.
    SetImage(mainImageName, secondImageName, nullptr);
}

XButton::XButton(const XRect& frame, const char* label, const char* mainImageName,
                 const char* secondImageName, const char* thirdImageName)
    : XControl(frame, label, nullptr), caresAboutModifiers(this), shouldMoveWhenPressed(this)
{
    Initialise();
    SetImage(mainImageName, secondImageName, thirdImageName);
}

XButton::XButton(const XRect& frame, const char* name, const char* commandName, const char* mainImageName,
                 const char* secondImageName, const char* thirdImageName)
    : XControl(frame, name, nullptr), caresAboutModifiers(this), shouldMoveWhenPressed(this)
{
    Initialise();
    // A null or empty command name leaves the command unset.
    if (commandName != nullptr && commandName[0] != '\0')
        SetCommand(commandName);
    SetImage(mainImageName, secondImageName, thirdImageName);
}

XButton::XButton(const XRect& frame, XParam* param, const char* mainImageName, const char* litImageName,
                 const char* pressedImageName, const char* style)
    : XControl(frame, "", param), caresAboutModifiers(this), shouldMoveWhenPressed(this)
{
    Initialise();
    SetImage(mainImageName, litImageName, pressedImageName);
    // Style words are comma-separated; for example "momentary, noFocus" sets both flags, and
    // unknown words are ignored.
    if (style != nullptr)
        ApplyStyleWords(XString(style));
}

XButton::~XButton()
{
    StopTimer(kRepeatTimerId);
    if (XSynchBlinker::Exists())
        XSynchBlinker::Get().Remove(this);
    blinking = false;
    // Closes any edit still open so the parameter receives its end-edit, and a momentary one is
    // set back to 0.
    FinishParamPress();
    // Clears the window's current control only when it still points here, so the window keeps no
    // pointer to this button.
    if (XView* window = GetWindow(); window != this && window->GetCurrentControl() == this)
        window->SetCurrentControl(nullptr);
}

void XButton::Initialise()
{
    // Obtains the shared blinker here, so it exists before any button adds itself to it.
    XSynchBlinker::Get();
    XColorDictionary& dictionary = GetColorDictionary();
    dictionary.FindColor(kButtonLitColourName, litColor);
    dictionary.FindColor(kButtonDimColourName, dimColor);
    // The generic button text colours are tried first; the plain button names are the fallback
    // when those are missing.
    if (dictionary.FindColor(kGenButtonTextLitColourName, litTextColor) != XColorDictionary::kResultOk)
        dictionary.FindColor(kButtonTextLitColourName, litTextColor);
    if (dictionary.FindColor(kGenButtonTextColourName, textColorNormal) != XColorDictionary::kResultOk)
        dictionary.FindColor(kButtonTextColourName, textColorNormal);
    if (XFont* font = SharedButtonFont())
        SetFont(font);
    SetSwipeable(true);
}

void XButton::SetImage(const char* mainImageName, const char* secondImageName, const char* thirdImageName)
{
    XResourceManager& resources = GetResourceManager();
    // A null or empty name leaves that slot's image as it was, so a later call can replace one
    // image alone.
    if (mainImageName != nullptr && mainImageName[0] != '\0')
        mainImage = resources.GetImage(XString(mainImageName));
    if (secondImageName != nullptr && secondImageName[0] != '\0')
        secondImage = resources.GetImage(XString(secondImageName));
    if (thirdImageName != nullptr && thirdImageName[0] != '\0')
        thirdImage = resources.GetImage(XString(thirdImageName));
    if (mainImage != nullptr)
        SizeFrameToImage();
    Invalidate();
}

void XButton::SizeFrameToImage()
{
    if (mainImage == nullptr)
        return;
    // A frame at (10,20) with a 32x16 image becomes (10,20)-(42,36): the top-left stays and the
    // size follows the image.
    const XRect frame = GetFrame();
    SetFrame(
        XRect(frame.left, frame.top, frame.left + mainImage->GetWidth(), frame.top + mainImage->GetHeight()));
}

void XButton::ApplyStyleWords(const XString& words)
{
    juce::StringArray list;
    // Splits on commas only; each word is trimmed and compared without regard to case, and a word
    // only ever sets a flag, never clears one.
    list.addTokens(ToJuceString(words), ",", "");
    for (const juce::String& raw : list)
    {
        const juce::String word = raw.trim();
        if (word.equalsIgnoreCase("momentary"))
            momentary = true;
        else if (word.equalsIgnoreCase("noFocus"))
            noFocus = true;
        else if (word.equalsIgnoreCase("repeatClick"))
            repeatClick = true;
    }
}

// Attributes -----------------------------------------------------------------------------------------

void XButton::ReadAttributes(XMessage& block)
{
    int32_t match = 0;
    // Only an int matchvalue is read; when found, match mode is switched on with that value.
    if (block.FindInt32("matchvalue", match) == 0)
        SetMatchMode(true, static_cast<float>(match));

    XControl::ReadAttributes(block);

    // Each colour keeps its skin default unless the block names it; either of two names may set
    // one colour.
    DescriptionItems::FindColour(block, "color1", dimColor);
    DescriptionItems::FindEitherColour(block, "hiliteforecolor", "color2", litColor);
    DescriptionItems::FindEitherColour(block, "textcolor", "color3", textColorNormal);
    DescriptionItems::FindEitherColour(block, "textlitcolor", "color4", litTextColor);

    // Flags found in the block are only set here, so flags already set by a constructor's style
    // string stay set.
    if (DescriptionItems::HasStyleWord(block, "momentary"))
        momentary = true;
    if (DescriptionItems::HasStyleWord(block, "noFocus"))
        noFocus = true;
    if (DescriptionItems::HasStyleWord(block, "repeatClick"))
        repeatClick = true;
    DescriptionItems::FindFlag(block, "doesntLightUp", doesntLightUp);
    DescriptionItems::FindFlag(block, "drawLabel", drawLabel);

    const char* text = nullptr;

    if (block.FindString("litLabel", text) == 0)
        SetLitLabel(XString(text));
    XRect frame;
    if (block.FindRect("labelFrame", frame) == 0)
        SetLabelRect(frame);

    int32_t arrayIndex = -1;
    // A missing currentArrayIndex counts as -1, which turns off the %d substitution below.
    if (block.FindInt32("currentArrayIndex", arrayIndex) != 0)
        arrayIndex = -1;
    XResourceManager& resources = GetResourceManager();
    XImage** const slots[] = {&mainImage, &secondImage, &thirdImage};
    // Up to three image names, by index, fill the main, second and third slots; a name such as
    // "key%d" with array index 3 is formatted through FormatWithIndex, and a missing index leaves
    // that slot unchanged.
    for (int32_t index = 0; index < 3; ++index)
    {
        if (block.FindString("imagename", text, index) != 0)
            continue;
        XString name(text);
        int conversion = -1;
        if (arrayIndex >= 0 && name.Find("%d", conversion))
            name = DescriptionValues::FormatWithIndex(name, arrayIndex);
        *slots[index] = resources.GetImage(name);
    }
    if (mainImage != nullptr)
        SizeFrameToImage();
}

void XButton::ApplyStyle()
{
    // Takes the parent's back colour before the base style is applied.
    if (XView* parent = GetParentView())
        SetBackColor(parent->GetBackColor());
    XControl::ApplyStyle();
    if (mainImage != nullptr)
    {
        SizeFrameToImage();
        // An image with alpha makes the button non-opaque, so the parent shows through its
        // transparent parts.
        if (mainImage->HasAlpha())
            setOpaque(false);
    }
}

// Queries ------------------------------------------------------------------------------------------

void XButton::GetPreferredSize(int32_t& width, int32_t& height)
{
    XFont* font = GetFont();
    if (font == nullptr)
    {
        // Without a font the preferred size is 0 by 0.
        width = 0;
        height = 0;
        return;
    }
    // A label 60 pixels wide in a 12-pixel font gives 76 by 20.
    width = font->GetStringWidth(GetLabel()) + kPreferredExtraWidth;
    height = font->GetHeight() + kPreferredExtraHeight;
}

bool XButton::IsLit(int32_t position) const
{
    // While blinking, the blinker's phase alone decides, whatever the position.
    if (blinking)
        return !XSynchBlinker::Get().IsPhaseOff();
    // Without match mode any nonzero position is lit.
    if (!matchMode)
        return position != 0;
    // In match mode with a match value of 2.7, only position 2 is lit.
    return position == static_cast<int32_t>(std::trunc(matchValue));
}

void XButton::SetMatchMode(bool on, float value)
{
    // Switching off only records the value; switching on syncs the position to the parameter and
    // stops blinking, because SetPosition returns before its blink check in match mode.
    matchValue = value;
    matchMode = on;
    if (!on)
        return;
    if (XParam* param = GetPot())
        SetPosition(static_cast<int32_t>(std::trunc(param->GetValue())));
    if (blinking)
        StopBlinking();
}

void XButton::SetLitLabel(const XString& text)
{
    XApplication* application = GetApplication();
    // Translated through the application's menu labels when there is an application, otherwise
    // kept as given.
    litLabel = application != nullptr ? application->GetMenuLabel(GetTranslationSection().CStr(), text.CStr())
                                      : text;
}

XString XButton::GetLabelFor(bool lit) const
{
    // With drawLabel off no text is drawn, lit or not.
    if (!drawLabel)
        return XString();
    if (lit && !litLabel.IsEmpty())
        return litLabel;
    return GetLabel();
}

XRect XButton::GetDrawFrame() const
{
    return GetBounds();
}

XRect XButton::GetLabelRect() const
{
    // A label rect with zero width or zero height counts as unset, and the draw frame is used
    // instead.
    if (labelRect.Width() != 0 && labelRect.Height() != 0)
        return labelRect;
    return GetDrawFrame();
}

int32_t XButton::GetPixelRange() const
{
    XParam* param = GetPot();
    // The parameter's count when one is bound, otherwise 1.
    return param != nullptr ? static_cast<int32_t>(param->GetCount()) : 1;
}

bool XButton::IsInside(const XPoint& point) const
{
    // Edges included: a press on the last row or column still counts.
    return point.x >= 0 && point.y >= 0 && point.x <= GetWidth() && point.y <= GetHeight();
}

// Blinking -------------------------------------------------------------------------------------------

void XButton::StartBlinking()
{
    blinking = true;
    XSynchBlinker::Get().Add(this);
}

void XButton::StopBlinking()
{
    blinking = false;
    XSynchBlinker::Get().Remove(this);
}

// Position -------------------------------------------------------------------------------------------

void XButton::SetPosition(int32_t position)
{
    // The base sets the position first. Blinking then follows the parameter's value: it starts at
    // 2.0 or above and stops below that, and each change repaints once.
    XControl::SetPosition(position);
    XParam* param = GetPot();
    if (matchMode || param == nullptr)
        return;
    const bool shouldBlink = param->GetValue() >= kBlinkValue;
    if (shouldBlink && !blinking)
    {
        StartBlinking();
        Invalidate();
    }
    else if (!shouldBlink && blinking)
    {
        StopBlinking();
        Invalidate();
    }
}

void XButton::SetControlEnabled(bool isEnabled)
{
    // A press that began while enabled still ends its edit: the parameter must not stay at 1.
    if (!isEnabled && pressed)
    {
        pressed = false;
        StopTimer(kRepeatTimerId);
        FinishParamPress();
        // Follows MouseUp's rule: a parameter button without a message takes its look from the
        // parameter, so only the others are reset to 0.
        if (!doesntLightUp && (GetPot() == nullptr || GetMessage() != nullptr))
            SetPosition(0);
    }
    XControl::SetControlEnabled(isEnabled);
}

void XButton::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    const uint32_t what = static_cast<uint32_t>(code);
    // Only value changes of the button's own parameter are handled here; in match mode the
    // position follows the truncated value (3.9 gives 3) and the base class is skipped.
    const bool valueChange = what == XMsgCode::kParamValueSet || what == XMsgCode::kParamChangedByUser;
    if (valueChange && param != nullptr && param == GetPot())
    {
        // With output disabled, such a value change is dropped entirely.
        if (IsOutputDisabled())
            return;
        if (matchMode)
        {
            SetPosition(static_cast<int32_t>(std::trunc(param->GetValue())));
            return;
        }
    }
    XControl::ParamChanged(code, param, key);
}

void XButton::FinishParamPress()
{
    // Runs at most once per press, because paramEditOpen is set only in MouseDown.
    if (!paramEditOpen)
        return;
    paramEditOpen = false;
    XParam* param = GetPot();
    if (param == nullptr)
        return;
    // A momentary parameter goes back to 0 before the end-edit, so the edit spans the whole hold.
    if (momentary)
        param->ChangeValue(0.0, true);
    XParamEvent end = MakeEvent(XParamEvent::kEndEdit, 0.0f);
    param->ApplyEvent(&end);
}

// Mouse ------------------------------------------------------------------------------------------------

bool XButton::MouseDown(const XPoint& point, int32_t button)
{
    // A second press during a press, or any press while disabled, is swallowed.
    if (pressed || !IsEnabled())
        return true;
    if (button != kButtonLeft)
        return XControl::MouseDown(point, button);
    if (!noFocus)
        FocusChanged(true);
    pressStartedSignal.Emit();
    // Records whether the press landed inside; a press exactly on the edge counts as inside.
    pressed = IsInside(point);
    pressButton = button;

    // A double click emits its signal and ends there, without lighting or editing.
    if (IsDoubleClickInProgress())
    {
        doubleClickedSignal.Emit();
        return true;
    }
    if (GetCaresAboutModifiers())
    {
        const bool alt = IsAltKeyDown();
        const bool ctrl = IsControlKeyDown();
        const bool shift = IsShiftKeyDown();
        if (alt || ctrl || shift)
        {
            if (alt)
                altClickedSignal.Emit();
            if (ctrl)
                ctrlClickedSignal.Emit();
            if (shift)
                shiftClickedSignal.Emit();
            // The modifier signal is the whole click: the release must not send the message too.
            pressed = false;
            return true;
        }
    }

    XParam* param = GetPot();
    // A parameter with no message is edited: the window's current control is set, and a begin-edit
    // is opened for FinishParamPress to close.
    if (GetMessage() == nullptr && param != nullptr)
    {
        XView* window = GetWindow();
        if (window != this)
            window->SetCurrentControl(this);
        XParamEvent begin = MakeEvent(XParamEvent::kBeginEdit, 0.0f);
        param->ApplyEvent(&begin);
        paramEditOpen = true;
        // A latching button edits at once, setting the match value in match mode and otherwise
        // moving by the parameter delta, then returns before the lighting below.
        if (!momentary)
        {
            XParamEvent edit = matchMode ? MakeEvent(XParamEvent::kSetValue, matchValue)
                                         : MakeEvent(XParamEvent::kMoveSteps, GetParamDelta());
            param->ApplyEvent(&edit);
            Invalidate();
            return true;
        }
        // A momentary button holds the parameter at 1 until the release sets it back to 0.
        param->ChangeValue(1.0, true);
    }

    // Repeating applies only to buttons without a parameter that were pressed inside.
    if (pressed && param == nullptr && repeatClick)
        StartTimer(kRepeatTimerId, kRepeatPeriodMs, false);
    if (!doesntLightUp)
        SetPosition(1);
    return true;
}

bool XButton::MouseMoved(const XPoint& point, int32_t button)
{
    // An enabled button swallows moves; a disabled one passes them to the base.
    if (IsEnabled())
        return true;
    return XControl::MouseMoved(point, button);
}

bool XButton::MouseWheel(const XPoint&, int32_t)
{
    return true;
}

bool XButton::MouseUp(const XPoint& point, int32_t button)
{
    // The release of a press reports no button (0): it counts as the pressing button's release.
    if (button != pressButton && button != kButtonNone)
        return true;
    // A release with no press of this button's, because the press fell outside or a modifier took
    // it, goes to the base.
    if (!pressed)
        return XControl::MouseUp(point, button);
    pressed = false;
    StopTimer(kRepeatTimerId);
    const bool inside = IsInside(point);

    // Releases of other buttons, and releases while disabled, go to the base after the press state
    // is cleared.
    if (pressButton != kButtonLeft || !IsEnabled())
        return XControl::MouseUp(point, button);

    XView* window = GetWindow();
    if (window != this && window->GetCurrentControl() == this)
        window->SetCurrentControl(nullptr);
    // The release of a double click only clears the press and emits the signals below.
    if (!IsDoubleClickInProgress())
    {
        XParam* param = GetPot();
        // A message button invokes only when released inside; dragging out and releasing cancels
        // the click, with a repaint to drop the pressed look.
        if (param == nullptr || GetMessage() != nullptr)
        {
            if (!doesntLightUp)
                SetPosition(0);
            if (inside)
            {
                if (!doesntLightUp)
                    Invalidate();
                Invoke();
            }
            else
            {
                Invalidate();
            }
        }
        else
        {
            FinishParamPress();
            Invalidate();
        }
    }
    // Released is emitted for every handled release, clicked only when the release is inside.
    releasedSignal.Emit();
    if (inside)
        clickedSignal.Emit();
    return true;
}

void XButton::HandleTimer(int32_t timerId)
{
    if (timerId != kRepeatTimerId)
    {
        XControl::HandleTimer(timerId);
        return;
    }
    // Each tick first checks that the press is still live and the button visible; it repeats only
    // while the pointer is over a button without a parameter.
    if (!pressed || !repeatClick || !isVisible())
        return;
    XPoint point;
    int32_t buttons = 0;
    GetMouseState(point, buttons);
    if (buttons != 0 && buttons != 1)
        return;
    if (!IsEnabled() || GetPot() != nullptr)
        return;
    if (IsInside(point))
        Invoke();
}

// Keys -------------------------------------------------------------------------------------------------

bool XButton::HandleKeyPress(int32_t keyCode, XKeyInfo& modifiers)
{
    // Any of the blocking modifiers leaves the key to others by returning false.
    if ((modifiers & kKeyBlockingModifiers) != 0)
        return false;
    if (!IsEnabled() || GetPot() != nullptr)
        return XControl::HandleKeyPress(keyCode, modifiers);
    // With a message set, Return flashes the button: it is lit, invoked, then unlit.
    if (keyCode == kKeyReturn)
    {
        SetPosition(1);
        if (GetMessage() != nullptr)
        {
            Invalidate();
            Invoke();
            SetPosition(0);
        }
        return true;
    }
    // Any other key unlights the button and goes to the base.
    SetPosition(0);
    return XControl::HandleKeyPress(keyCode, modifiers);
}

// Drawing ----------------------------------------------------------------------------------------------

void XButton::ComputeDrawState(XRect& rect, bool& lit, bool& pressedLook) const
{
    const int32_t position = GetPosition();
    // A match-mode button's position is its parameter's value: only the matching one looks on.
    const bool on = matchMode ? IsLit(position) : position != 0;
    // A parameter button also looks pressed while it is held, even if its value has not lit it.
    pressedLook = on || (GetPot() != nullptr && pressed);
    rect = GetDrawFrame();
    // The pressed look shifts the face one pixel right and down: (0,0,40,20) becomes (1,1,41,21).
    if (pressedLook && GetShouldMoveWhenPressed())
        rect = XRect(rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1);
    lit = IsLit(position);
}

void XButton::DrawFace(XCanvas& canvas, const XRect& rect, bool lit, bool pressedLook)
{
    // Without a style, no face is drawn.
    if (XStyle* style = GetStyle())
        style->DrawButton(this, rect, canvas, lit, pressedLook);
}

void XButton::Draw(XCanvas& canvas)
{
    if (!isVisible())
        return;
    XView::Draw(canvas);
    PrepareCanvas(canvas);
    XRect rect;
    bool lit = false;
    bool pressedLook = false;
    ComputeDrawState(rect, lit, pressedLook);
    DrawFace(canvas, rect, lit, pressedLook);
    // The default mark is drawn over the face, in the same shifted rect.
    if (drawnAsDefault)
        if (XStyle* style = GetStyle())
            style->DrawDefaultMark(this, rect, canvas);
}

void XButton::SetDrawnAsDefault(bool drawn)
{
    // Repaints only when the value actually changes.
    if (drawn == drawnAsDefault)
        return;
    drawnAsDefault = drawn;
    Invalidate();
}
