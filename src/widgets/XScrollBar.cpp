/*
 * A scroll bar control with an arrow square at each end, a track between them and a thumb whose
 * place maps linearly onto the range from minimum to maximum. Presses on the arrows or the track
 * step the position and start a repeat timer that steps again with a shrinking delay; dragging the
 * thumb maps its start back to a position. Each position change goes through SyncFrom, which sends
 * the control's message with a final flag and scrolls every attached view port except the one that
 * caused the change; MouseUp sends one more final message when the press changed anything. Parts
 * are drawn from skin images when the thumb image loads, otherwise as shapes drawn in colours
 * derived from the back colour.
 */
#include "widgets/XScrollBar.h"

#include "core/XMessage.h"
#include "core/XParam.h"
#include "gui/DescriptionItems.h"
#include "gui/XCanvas.h"
#include "gui/XImage.h"
#include "gui/XResourceManager.h"
#include "gui/XViewPort.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr const char* kThumbImageHorizontal = "winframe\\scrollthumbh.bmp";
constexpr const char* kThumbImageVertical = "winframe\\scrollthumb.bmp";

/** Arrow images: [horizontal][increase][pressed]. */
constexpr const char* kArrowImages[2][2][2] = {
    {{"winframe\\scrollup.bmp", "winframe\\scrollupL.bmp"},
     {"winframe\\scrolldown.bmp", "winframe\\scrolldownL.bmp"}},
    {{"winframe\\scrollleft.bmp", "winframe\\scrollleftL.bmp"},
     {"winframe\\scrollright.bmp", "winframe\\scrollrightL.bmp"}},
};

/** DrawTriangle's directions. */
constexpr int32_t kPointUp = 0;
constexpr int32_t kPointDown = 1;
constexpr int32_t kPointRight = 2;
constexpr int32_t kPointLeft = 3;

// Bounds for LightOf and DarkOf, in channel units from 0 to 255.
constexpr int kLightShift = 100;
constexpr int kLightLimit = 156;
constexpr int kDarkShift = 50;

/** The thumb's light colour: each channel + 100 when the largest is below 156, else + (255 - largest). */
XRGB LightOf(const XRGB& back)
{
    // Example: back (100, 120, 140) has largest 140 below 156, giving (200, 220, 240); (200, 180,
    // 160) shifts by 55 to (255, 235, 215), so no channel passes 255.
    const int largest = std::max({back.r, back.g, back.b});
    const int shift = largest < kLightLimit ? kLightShift : 255 - largest;
    return XRGB(static_cast<uint8_t>(back.r + shift), static_cast<uint8_t>(back.g + shift),
                static_cast<uint8_t>(back.b + shift), back.a);
}

/** The thumb's dark colour: each channel - 50 when the smallest is at least 50, else - smallest. */
XRGB DarkOf(const XRGB& back)
{
    // Example: (100, 120, 140) gives (50, 70, 90); (30, 80, 90) shifts by 30 to (0, 50, 60), so no
    // channel drops below 0.
    const int smallest = std::min({back.r, back.g, back.b});
    const int shift = smallest >= kDarkShift ? kDarkShift : smallest;
    return XRGB(static_cast<uint8_t>(back.r - shift), static_cast<uint8_t>(back.g - shift),
                static_cast<uint8_t>(back.b - shift), back.a);
}

void Line(XCanvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    canvas.DrawLine(x1, y1, x2, y2, 1, 1);
}
} // namespace

XScrollBar::XScrollBar()
{
    // A new bar starts vertical, with the defaults SetOrientation sets.
    SetOrientation(false);
}

XScrollBar::~XScrollBar()
{
    // Stops the repeat timer, so it cannot tick on a bar that is gone.
    StopTimer(kRepeatTimerId);
}

void XScrollBar::SetOrientation(bool isHorizontal)
{
    horizontal = isHorizontal;
    minimum = kDefaultMin;
    maximum = kDefaultMax;
    smallStep = kDefaultSmallStep;
    bigStep = kDefaultBigStep;
    thumbFraction = kDefaultThumbFraction;
    repeatMultiplier = 1;
    draggingThumb = increasePressed = decreasePressed = sentDuringPress = false;
    thumbImage = GetResourceManager().GetImage(horizontal ? kThumbImageHorizontal : kThumbImageVertical);
    noThumbImage = thumbImage == nullptr;
    // Without a thumb image the frame keeps its size and everything is drawn.
    if (thumbImage == nullptr)
        return;
    const XRect frame = GetFrame();
    // The bar's thickness follows the thumb image: its height for a horizontal bar, its width for
    // a vertical one.
    if (horizontal)
        SetFrame(XRect(frame.left, frame.top, frame.right, frame.top + thumbImage->GetHeight()));
    else
        SetFrame(XRect(frame.left, frame.top, frame.left + thumbImage->GetWidth(), frame.bottom));
}

void XScrollBar::AttachViewPort(XViewPort* viewPort)
{
    // Null and already attached view ports are ignored, so each is scrolled once.
    if (viewPort != nullptr && !viewPorts.Contains(viewPort))
        viewPorts.Add(viewPort);
}

void XScrollBar::DetachViewPort(XViewPort* viewPort)
{
    viewPorts.Remove(viewPort);
}

// Stores the bounds as given; the position is clamped to them at the next SetPosition.
void XScrollBar::SetRange(int32_t min, int32_t max)
{
    minimum = min;
    maximum = max;
    Invalidate();
}

// Position ------------------------------------------------------------------------------------------

void XScrollBar::SetPosition(int32_t position)
{
    // Clamps into the range, so a step beyond either end stops at the end.
    position = std::max(minimum, std::min(position, maximum));
    if (position == GetPosition())
        return;
    // A null source means every attached view port is scrolled.
    SyncFrom(position, nullptr);
}

void XScrollBar::SyncFrom(int32_t position, XViewPort* source)
{
    if (position == GetPosition())
        return;
    XControl::SetPosition(position);
    // Marks the press as having changed something, so MouseUp sends a final message.
    sentDuringPress = true;
    // During a press the message says final is false; a change made with no press is final at
    // once.
    SendFinal(!IsPressInProgress());
    // View ports scroll to the negated position along the bar's axis and keep their other offset;
    // the source is skipped, so it is not scrolled back while it scrolls the bar.
    ScrollViewPorts(position, source);
}

void XScrollBar::SendFinal(bool final)
{
    const XMessage* stored = GetMessage();
    if (stored == nullptr)
        return;
    // A copy carries the flag, so the stored message stays without it.
    XMessage message(*stored);
    message.AddBool("final", final);
    Invoke(&message);
}

void XScrollBar::ScrollViewPorts(int32_t position, XViewPort* except)
{
    for (int32_t index = 0; index < viewPorts.GetCount(); ++index)
    {
        XViewPort* viewPort = viewPorts.GetAt(static_cast<unsigned>(index));
        if (viewPort == except)
            continue;
        const XPoint offset = viewPort->GetScrollPosition();
        if (horizontal)
            viewPort->ScrollTo(-position, offset.y);
        else
            viewPort->ScrollTo(offset.x, -position);
    }
}

// Geometry ---------------------------------------------------------------------------------------------

XRect XScrollBar::GetDecreaseArrowRect() const
{
    // Both arrows are squares of the bar's thickness at the ends, inset across by kAcrossInset.
    const int32_t side = Thickness();
    return horizontal ? XRect(0, kAcrossInset, side, GetHeight() - kAcrossInset)
                      : XRect(kAcrossInset, 0, GetWidth() - kAcrossInset, side);
}

XRect XScrollBar::GetIncreaseArrowRect() const
{
    const int32_t side = Thickness();
    return horizontal ? XRect(GetWidth() - side, kAcrossInset, GetWidth(), GetHeight() - kAcrossInset)
                      : XRect(kAcrossInset, GetHeight() - side, GetWidth() - kAcrossInset, GetHeight());
}

XRect XScrollBar::GetTrackRect() const
{
    const XRect decrease = GetDecreaseArrowRect();
    const XRect increase = GetIncreaseArrowRect();
    // The track runs from the decrease arrow's far edge to the increase arrow's near edge.
    return horizontal ? XRect(decrease.right, decrease.top, increase.left, decrease.bottom)
                      : XRect(decrease.left, decrease.bottom, decrease.right, increase.top);
}

int32_t XScrollBar::ThumbLength() const
{
    if (thumbImage != nullptr)
        return horizontal ? thumbImage->GetWidth() : thumbImage->GetHeight();
    const XRect track = GetTrackRect();
    const int32_t length = static_cast<int32_t>(
        std::floor(thumbFraction * static_cast<float>(horizontal ? track.Width() : track.Height())));
    // Thumbs of kShortThumbLimit or less become kMinThumbLength long, so a small fraction still
    // leaves a thumb that can be grabbed.
    return length <= kShortThumbLimit ? kMinThumbLength : length;
}

XRect XScrollBar::GetThumbRect() const
{
    const XRect track = GetTrackRect();
    const int32_t trackStart = horizontal ? track.left : track.top;
    const int32_t trackLength = horizontal ? track.Width() : track.Height();
    const int32_t length = ThumbLength();
    int32_t start = trackStart;
    // With an empty or inverted range the thumb stays at the track's start.
    if (maximum > minimum)
        start += static_cast<int32_t>(static_cast<int64_t>(trackLength - length + 1) *
                                      (int64_t{GetPosition()} - minimum) / (int64_t{maximum} - minimum));
    return horizontal ? XRect(start, track.top, start + length, track.bottom)
                      : XRect(track.left, start, track.right, start + length);
}

int32_t XScrollBar::PositionForThumbStart(int32_t thumbStart) const
{
    const XRect track = GetTrackRect();
    const int32_t travel = (horizontal ? track.Width() : track.Height()) - ThumbLength() + 1;
    if (travel <= 0 || maximum <= minimum)
        return minimum;
    const int64_t moved = thumbStart - (horizontal ? track.left : track.top);
    // The inverse of GetThumbRect: start 56 on that track gives 40 * 160 / 81 = 79, as division
    // truncates, so a round trip can land one below.
    const int64_t position = minimum + moved * (int64_t{maximum} - minimum) / travel;
    // Clamped so a thumb dragged past either end gives the nearest bound.
    return static_cast<int32_t>(std::max<int64_t>(minimum, std::min<int64_t>(position, maximum)));
}

// Description ------------------------------------------------------------------------------------------

void XScrollBar::ReadAttributes(XMessage& block)
{
    XControl::ReadAttributes(block);
    bool flag = false;
    if (DescriptionItems::FindFlag(block, "horizontal", flag))
        SetOrientation(flag);
    int32_t number = 0;
    // A missing min or max keeps the value SetOrientation set.
    if (block.FindInt32("min", number) == 0)
        minimum = number;
    if (block.FindInt32("max", number) == 0)
        maximum = number;
    number = 0;
    block.FindInt32("smallstep", number);
    // Zero or missing steps fall back to the defaults.
    smallStep = number != 0 ? number : kDefaultSmallStep;
    number = 0;
    block.FindInt32("bigstep", number);
    bigStep = number != 0 ? number : kDefaultBigStep;
    // An attached parameter sets the maximum to its step count, overriding any described max.
    if (XParam* param = GetPot())
        maximum = static_cast<int32_t>(param->GetCount());
}

// Mouse ------------------------------------------------------------------------------------------------

bool XScrollBar::MouseDown(const XPoint& point, int32_t button)
{
    if (!IsEnabled())
        return XControl::MouseDown(point, button);
    // Every press starts unsent, so a click that changes the position ends with a final message.
    sentDuringPress = false;
    const XRect thumb = GetThumbRect();
    if (thumb.Contains(point))
    {
        // Keeps where the thumb was grabbed, so dragging moves the thumb without jumping its
        // corner to the pointer.
        grabOffset = XPoint(point.x - thumb.left, point.y - thumb.top);
        draggingThumb = true;
        return true;
    }
    if (GetIncreaseArrowRect().Contains(point))
    {
        increasePressed = true;
        SetPosition(GetPosition() + smallStep);
    }
    else if (GetDecreaseArrowRect().Contains(point))
    {
        decreasePressed = true;
        if (GetPosition() != 0)
            SetPosition(GetPosition() - smallStep);
    }
    else if (GetTrackRect().Contains(point))
    {
        // Track presses page by smallStep times kTrackMultiplier; MouseUp sets the multiplier back
        // to 1.
        repeatMultiplier = kTrackMultiplier;
        // Compared against the thumb's far edge, so a press on the track past the thumb pages
        // forward and one before it pages back.
        if (Along(point) >= Along(XPoint(thumb.right, thumb.bottom)))
        {
            increasePressed = true;
            SetPosition(GetPosition() + smallStep * repeatMultiplier);
        }
        else
        {
            decreasePressed = true;
            SetPosition(GetPosition() - smallStep * repeatMultiplier);
        }
    }
    else
        return true;
    repeatAcceleration = 0;
    // The first repeat waits the full kRepeatDelayMs.
    StartTimer(kRepeatTimerId, kRepeatDelayMs, true);
    Invalidate();
    return true;
}

bool XScrollBar::MouseMoved(const XPoint& point, int32_t button)
{
    if (!draggingThumb)
        return XControl::MouseMoved(point, button);
    const XPoint corner(point.x - grabOffset.x, point.y - grabOffset.y);
    // Along picks the coordinate on the bar's axis from the thumb's wanted corner.
    SetPosition(PositionForThumbStart(Along(corner)));
    return true;
}

bool XScrollBar::MouseUp(const XPoint& point, int32_t button)
{
    // Read before the flags are cleared, since it depends on them.
    const bool wasPressed = IsPressInProgress();
    repeatMultiplier = 1;
    draggingThumb = increasePressed = decreasePressed = false;
    StopTimer(kRepeatTimerId);
    // Only a press that moved the position ends with a final message.
    if (sentDuringPress)
        SendFinal(true);
    sentDuringPress = false;
    // A release with no press of the bar's own goes to XControl.
    if (!wasPressed)
        return XControl::MouseUp(point, button);
    Invalidate();
    return true;
}

bool XScrollBar::StepPressedPart()
{
    if (increasePressed)
    {
        SetPosition(GetPosition() + smallStep * repeatMultiplier);
        return true;
    }
    if (decreasePressed && GetPosition() != 0)
    {
        SetPosition(GetPosition() - smallStep * repeatMultiplier);
        return true;
    }
    // False for a thumb drag or when nothing is pressed, so the timer is not started again.
    return false;
}

void XScrollBar::HandleTimer(int32_t timerId)
{
    if (timerId != kRepeatTimerId)
    {
        XControl::HandleTimer(timerId);
        return;
    }
    if (!StepPressedPart())
        return;
    // Each repeat shortens the next delay by kAccelerationStepMs, up to kMaxAccelerationMs: after
    // n repeats the delay is kRepeatDelayMs minus the smaller of n * kAccelerationStepMs and
    // kMaxAccelerationMs.
    repeatAcceleration = std::min(repeatAcceleration + kAccelerationStepMs, kMaxAccelerationMs);
    StartTimer(kRepeatTimerId, kRepeatDelayMs - repeatAcceleration, true);
}

// Drawing ----------------------------------------------------------------------------------------------

void XScrollBar::Draw(XCanvas& canvas)
{
    PrepareCanvas(canvas);
    canvas.FillRectColour(GetBounds(), GetBackColor());
    DrawArrow(canvas, true);
    DrawArrow(canvas, false);
    const XRect thumb = GetThumbRect();
    if (thumbImage != nullptr)
    {
        canvas.DrawImageInRect(thumbImage, thumb, XCanvas::kRopCopy);
        return;
    }
    const XRGB back = GetBackColor();
    canvas.EraseRect(thumb);
    // A light line along the top and left inside the thumb and a dark frame around it make it look
    // raised.
    canvas.SetForeColor(LightOf(back));
    Line(canvas, thumb.left + 1, thumb.top + 1, thumb.right - 2, thumb.top + 1);
    Line(canvas, thumb.left + 1, thumb.top + 1, thumb.left + 1, thumb.bottom - 2);
    canvas.SetForeColor(DarkOf(back));
    canvas.FrameRect(thumb);
    // Restores the fore colour for later drawing.
    canvas.SetForeColor(GetForeColor());
}

void XScrollBar::DrawArrow(XCanvas& canvas, bool increase)
{
    const XRect square = increase ? GetIncreaseArrowRect() : GetDecreaseArrowRect();
    const bool pressed = increase ? increasePressed : decreasePressed;
    // Arrow images are used only when the thumb image loaded, so a bar uses images for all its
    // parts or for none.
    if (thumbImage != nullptr)
    {
        if (XImage* image = GetResourceManager().GetImage(kArrowImages[horizontal][increase][pressed]))
            canvas.DrawImageInRect(image, square, XCanvas::kRopCopy);
        return;
    }
    PrepareCanvas(canvas);
    canvas.EraseRect(square);
    const XRGB back = GetBackColor();
    // An unpressed arrow gets a dark frame with a second dark line on its right and bottom and a
    // light inner top-left line; a pressed arrow is drawn flat.
    if (!pressed)
    {
        canvas.SetForeColor(DarkOf(back));
        canvas.FrameRect(square);
        Line(canvas, square.right - 1, square.top, square.right - 1, square.bottom);
        Line(canvas, square.left, square.bottom - 1, square.right, square.bottom - 1);
        canvas.SetForeColor(LightOf(back));
        Line(canvas, square.left + 1, square.top + 1, square.right - 2, square.top + 1);
        Line(canvas, square.left + 1, square.top + 1, square.left + 1, square.bottom - 2);
    }
    canvas.SetForeColor(GetForeColor());
    const int32_t direction =
        horizontal ? (increase ? kPointRight : kPointLeft) : (increase ? kPointDown : kPointUp);
    // The triangle is centred, a third of the shorter side in size: a 15 by 15 square gives 5.
    canvas.DrawTriangle(square.left + square.Width() / 2, square.top + square.Height() / 2,
                        std::min(square.Width(), square.Height()) / 3, direction);
}
