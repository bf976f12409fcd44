/*
 * A rotary knob control, drawn by the style or as one frame of an image strip, that turns a
 * parameter or, without one, its own pixel position. ReadAttributes fills the strip, sizes the
 * frame and reads centre, radius, flags and knob type; drawing picks the strip frame from the
 * parameter's step share or from the position. A left drag hides the pointer, turns the larger
 * axis of each move into parameter steps while carrying fractions between moves, and on release
 * shows the pointer again at the press point. With the simButton style word the pot acts as a push
 * button instead, sending its message with isDown on a press and plain on a release inside.
 */
#include "widgets/XPot.h"

#include "core/XApplication.h"
#include "core/XKeyPress.h"
#include "core/XMessage.h"
#include "core/XParam.h"
#include "core/XParamDesc.h"
#include "core/XStringConversion.h"
#include "gui/DescriptionItems.h"
#include "gui/GuiHelpers.h"
#include "gui/XCanvas.h"
#include "gui/XImage.h"
#include "gui/XResourceManager.h"
#include "gui/XStyle.h"
#include "platform/PlatformClock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
/** The pointer position of the previous drag event, shared by all pots. */
XPoint sharedLastPoint;

/** The radius of a description that names none: this much inside the centre's height. */
constexpr int32_t kRadiusMargin = 5;
/** The value shown without a parameter of at least two steps. */
constexpr double kMiddleValue = 0.5;
/** The most frames a strip loads: a description's count is outside input and bounds the search. */
constexpr int32_t kMaxStripFrames = 512;

/** The key's step: truncated, but a key always moves at least one step its way. */
int32_t KeySteps(float steps)
{
    // Example: scale 2.7 gives 2; scale 0.5 truncates to 0 and becomes 1; -0.5 becomes -1.
    const auto whole = static_cast<int32_t>(steps);
    if (whole != 0)
        return whole;
    return steps < 0.0f ? -1 : 1;
}
} // namespace

XPot::XPot() : XControl() {}

XPot::~XPot()
{
    if (pointerHidden)
        ShowMousePointer();
}

// Queries ----------------------------------------------------------------------------------------

bool XPot::IsStripReversed() const
{
    return false;
}

int32_t XPot::GetRadius() const
{
    return radius;
}

bool XPot::IsSimButton() const
{
    return simButton;
}

bool XPot::IsTracking() const
{
    return tracking;
}

bool XPot::ShowsValueText() const
{
    return valueText;
}

bool XPot::DrawsLine() const
{
    return line;
}

XPoint XPot::GetCenter() const
{
    return center;
}

int32_t XPot::GetPotType() const
{
    return potType;
}

void XPot::SetPotType(int32_t type)
{
    potType = type;
}

int32_t XPot::GetFirstStripFrame() const
{
    return 0;
}

// Position ---------------------------------------------------------------------------------------

int32_t XPot::GetPixelRange() const
{
    return 2 * GetHeight();
}

double XPot::StepShare() const
{
    // Returns -1 to say there is no step share; callers then fall back to a middle value or frame
    // 0.
    XParam* param = GetPot();
    if (param == nullptr || param->GetCount() < 2)
        return -1.0;
    // Example: step index 3 of a count of 5 gives 3 / 4 = 0.75.
    const double share =
        static_cast<double>(param->GetStepIndex()) / static_cast<double>(param->GetCount() - 1);
    return std::clamp(share, 0.0, 1.0);
}

int32_t XPot::ValueToPosition(XParam* param) const
{
    if (param == nullptr)
        return 0;
    // An on/off parameter (count 1) has two positions; a parameter without steps sits at the start.
    const uint32_t count = param->GetCount();
    if (count == 0)
        return static_cast<int32_t>(kStartDegrees);
    // Count 1 divides by 1, so indices 0 and 1 map to the start and the end of the sweep.
    const double divisor = count > 1 ? static_cast<double>(count - 1) : 1.0;
    const double share = std::clamp(static_cast<double>(param->GetStepIndex()) / divisor, 0.0, 1.0);
    // Example: count 11, step index 5 gives share 0.5, halfway through the sweep.
    return static_cast<int32_t>(kStartDegrees + kSweepDegrees * share);
}

void XPot::MoveBy(int32_t steps)
{
    const int32_t before = GetPosition();
    XControl::MoveBy(steps);
    const int32_t after = GetPosition();
    // Moves that hit a limit change nothing, so no signal is sent for them.
    if (after == before)
        return;
    lastChange = after - before;
    valueSignal.Emit(lastChange);
}

// Attributes -------------------------------------------------------------------------------------

void XPot::ReadAttributes(XMessage& block)
{
    XControl::ReadAttributes(block);
    XResourceManager& resources = GetResourceManager();

    const char* text = nullptr;
    // A single named image or image description wins over an image sequence.
    const bool named = (block.FindString("imagename", text) == 0 && text[0] != '\0') ||
                       block.FindItem("imageDesc") != nullptr;
    int32_t count = 0;
    if (named)
    {
        if (XImage* image = resources.GetImageFromAttributes(block, 0))
            strip.Add(image);
    }
    else if (block.FindString("imageArrayBase", text) == 0 && text[0] != '\0' &&
             block.FindInt32("imageCount", count) == 0 && count > 0)
    {
        // The description's count is capped so it cannot make the load run unbounded.
        resources.LoadImageSequence(XString(text), std::min(count, kMaxStripFrames), strip);
    }

    const XRect frame = GetFrame();
    // The first strip frame sets the pot's size; without a strip the frame is squared to its
    // shorter side, so 40x30 becomes 30x30.
    if (XImage* first = strip.At(0))
    {
        SetFrame(
            XRect(frame.left, frame.top, frame.left + first->GetWidth(), frame.top + first->GetHeight()));
    }
    else if (frame.Width() != frame.Height())
    {
        const int32_t side = std::min(frame.Width(), frame.Height());
        SetFrame(XRect(frame.left, frame.top, frame.left + side, frame.top + side));
    }

    if (block.FindPoint("center", center) != 0)
        center = XPoint(GetWidth() / 2, GetHeight() / 2);
    int32_t radiusValue = 0;
    // Kept in 16 bits; worked out wide, since the centre is the description's to choose.
    const int64_t wideRadius =
        block.FindInt32("radius", radiusValue) == 0 ? radiusValue : int64_t{center.y} - kRadiusMargin;
    radius = static_cast<int16_t>(wideRadius);
    // Sets valueText only when the description carries the flag, keeping the default otherwise.
    DescriptionItems::FindFlag(block, "valuetext", valueText);
    if (DescriptionItems::HasStyleWord(block, "noline"))
        line = false;
    if (DescriptionItems::HasStyleWord(block, "simButton"))
    {
        simButton = true;
        // The pot keeps a copy of its own: skin images belong to the resource manager.
        if (block.FindString("simButtonImage", text) == 0)
        {
            // Images from the resource manager are looked up by name; the copy keeps the pot from
            // depending on the manager's image.
            if (XImage* image = resources.GetImage(text))
            {
                if (const juce::Image* picture = image->GetJuceImage())
                    simButtonImage = std::make_unique<XImage>(*picture);
            }
        }
    }

    if (block.FindString("type", text) == 0)
    {
        const juce::String type = ToJuceString(text).trim();
        // Trimmed and compared without regard to case; any other word makes a normal pot, and a
        // missing type keeps the current one.
        potType = type.equalsIgnoreCase("pan")   ? kTypePan
                  : type.equalsIgnoreCase("fan") ? kTypeFan
                                                 : kTypeNormal;
    }
}

// Drawing ----------------------------------------------------------------------------------------

int32_t XPot::GetStripFrame() const
{
    const int count = strip.GetCount();
    if (count == 0)
        return -1;
    if (GetPot() != nullptr)
    {
        const double share = StepShare();
        if (share < 0.0)
            return 0;
        // Rounds to the nearest frame: a share of 0.66 with 11 frames gives 6.6 + 0.5, so frame 7.
        const auto frame = static_cast<int32_t>(share * (count - 1) + 0.5);
        return IsStripReversed() ? count - 1 - frame : frame;
    }
    // Without a parameter the position is read against twice the height: a height of 30 gives a
    // range of 60, so position 45 with 9 frames gives 0.75 * 8 = frame 6, truncated.
    const int32_t range = GetPixelRange();
    const double share =
        range > 0 ? std::clamp(static_cast<double>(GetPosition()) / static_cast<double>(range), 0.0, 1.0)
                  : 0.0;
    return static_cast<int32_t>(share * (count - 1));
}

void XPot::Draw(XCanvas& canvas)
{
    if (!isVisible())
        return;
    PrepareCanvas(canvas);
    XRect rect = GetBounds();
    // A pressed button without its own pressed image is drawn shifted by kPressedOffset to look
    // pushed.
    if (simButton && tracking && simButtonImage == nullptr)
        rect = XRect(rect.left + kPressedOffset, rect.top + kPressedOffset, rect.right + kPressedOffset,
                     rect.bottom + kPressedOffset);
    const uint32_t rop = IsTransparent() ? XCanvas::kRopTransparent : XCanvas::kRopCopy;
    if (strip.IsEmpty())
    {
        const double share = StepShare();
        if (XStyle* style = GetStyle())
            style->DrawPot(this, share >= 0.0 ? share : kMiddleValue, rect, canvas);
    }
    else
    {
        const int32_t frame = GetStripFrame();
        // Frames outside the strip are skipped rather than drawn.
        if (frame >= 0 && frame < strip.GetCount())
        {
            if (XImage* image = strip.At(frame))
                canvas.DrawImageInRect(image, rect, rop);
        }
    }
    if (simButton && tracking && simButtonImage != nullptr)
        canvas.DrawImageInRect(simButtonImage.get(), simButtonImage->GetBounds(), rop);
}

// Keys and clicks --------------------------------------------------------------------------------

bool XPot::HandleKeyPress(int32_t keyCode, XKeyInfo& modifiers)
{
    XParam* param = GetPot();
    // Buttons, disabled pots and pots without a parameter leave keys to XControl.
    if (simButton || !IsEnabled() || param == nullptr)
        return XControl::HandleKeyPress(keyCode, modifiers);
    const float scale = GetDragScale();
    int32_t steps = 0;
    switch (keyCode)
    {
    case XKeyCode::kPageUp:
        // Page keys move kPageSteps times the drag scale, arrow keys the scale itself; KeySteps
        // makes each press move at least one step.
        steps = KeySteps(XControl::kPageSteps * scale);
        break;
    case XKeyCode::kPageDown:
        steps = KeySteps(-XControl::kPageSteps * scale);
        break;
    case XKeyCode::kUp:
        steps = KeySteps(scale);
        break;
    case XKeyCode::kDown:
        steps = KeySteps(-scale);
        break;
    default:
        return XControl::HandleKeyPress(keyCode, modifiers);
    }
    param->StepBy(steps, true);
    return true;
}

bool XPot::Click(const XPoint& point)
{
    XParam* param = GetPot();
    // A click is reported only on touch input and otherwise goes to XControl.
    if (simButton || param == nullptr || !IsEnabled() || !HasTouch())
        return XControl::Click(point);
    if (XApplication* application = GetApplication())
    {
        XMessage message(kPotClickedMessage);
        message.AddPointer("param", param);
        message.AddPointer("pView", GetWindow());
        // The message is posted, so the application handles it later, with the parameter and
        // window it names.
        application->PostMessage(&message);
    }
    return true;
}

// Mouse ------------------------------------------------------------------------------------------

bool XPot::MouseDown(const XPoint& point, int32_t button)
{
    if (simButton)
        return ButtonMouseDown(point, button);
    // XControl sees every press first; the pot still takes the press even when it does not turn.
    XControl::MouseDown(point, button);
    // Only the left button turns the knob; the reset modifier's press has done its work.
    if (button != kButtonLeft || !IsEnabled() || IsInputDisabled() || IsResetKeyDown())
        return true;
    if (IsFineDragKeyDown())
        capture.Take();
    pointerHidden = true;
    pressPoint = point;
    HideMousePointer();
    tracking = true;
    // All pots share this point, so the first move measures from the press.
    sharedLastPoint = point;
    // Each drag starts without a leftover fraction from an earlier one.
    carriedSteps = 0.0f;
    FocusChanged(true);
    return true;
}

bool XPot::MouseMoved(const XPoint& point, int32_t button)
{
    if (simButton || !IsEnabled())
        return XControl::MouseMoved(point, button);
    if (!tracking || button != kButtonLeft)
        return true;
    // A move that takes the capture is swallowed and not turned into steps.
    if (capture.MoveTakesCapture(IsFineDragKeyDown()))
        return true;

    const int32_t dx = point.x - sharedLastPoint.x;
    const int32_t dy = point.y - sharedLastPoint.y;
    // The larger axis wins; vertical moves are negated, so dragging up turns the knob up.
    const int32_t delta = std::abs(dx) > std::abs(dy) ? dx : -dy;
    if (XParam* param = GetPot())
    {
        // Whole steps go to the parameter; the fraction is kept for the next move, so that slow
        // fine drags move too.
        const float factor = IsFineWheelKeyDown() ? kFineDragFactor : kDragFactor;
        // Example: if one move is worth 0.4 steps, three moves carry 0.4 and 0.8, then send 1 step
        // and keep 0.2.
        const float steps = factor * GetParamDelta() * static_cast<float>(delta) + carriedSteps;
        const float whole = std::trunc(steps);
        carriedSteps = steps - whole;
        if (whole != 0.0f)
        {
            XParamEvent event{XParamEvent::kMoveSteps, whole, PlatformClock::GetTickCount(), 0};
            param->ApplyEvent(&event);
        }
    }
    else
    {
        // Without a parameter the pixel delta moves the position directly.
        MoveBy(delta);
    }
    sharedLastPoint = point;
    // The control's message is sent after every counted move, even one that only adds to the
    // carried fraction.
    Invoke();
    return true;
}

bool XPot::MouseUp(const XPoint& point, int32_t button)
{
    if (simButton)
        return ButtonMouseUp(point, button);
    if (tracking)
    {
        tracking = false;
        if (pointerHidden)
        {
            // The pointer comes back where the press began, not where the hidden drag ended.
            capture.ShowPointerAt(pressPoint);
            pointerHidden = false;
        }
        // One more message goes out when the drag ends.
        Invoke();
    }
    // Released on every release, whether or not a drag was tracked.
    capture.Release();
    return XControl::MouseUp(point, button);
}

bool XPot::ButtonMouseDown(const XPoint& point, int32_t button)
{
    // A second press while held, another button, a disabled button or one without a message goes
    // to XControl.
    if (tracking || button != kButtonLeft || !IsEnabled() || GetMessage() == nullptr)
        return XControl::MouseDown(point, button);
    // Tracking starts only for a press inside the bounds.
    tracking = DragCapture::Contains(GetBounds(), point);
    if (tracking)
    {
        // A copy of the message gets isDown, so the stored message stays without it.
        XMessage pressed(*GetMessage());
        pressed.AddBool("isDown", true);
        Invoke(&pressed);
        Invalidate();
    }
    return true;
}

bool XPot::ButtonMouseUp(const XPoint& point, int32_t button)
{
    if (tracking)
    {
        tracking = false;
        // Releasing outside the bounds cancels: the button is redrawn, but no message is sent.
        if (GetMessage() != nullptr && DragCapture::Contains(GetBounds(), point))
            Invoke();
        Invalidate();
    }
    return XControl::MouseUp(point, button);
}
