/*
 * Implements the linear slider: a class property table holding OnlyHandleKnobInput, image lookup,
 * the geometry that maps between points, pixel positions and normalised values, a narrowed
 * repaint, attribute reading, style drawing, key steps and the mouse drag. Geometry hangs on
 * IsVertical, which compares the frame's sides, so ApplyStyle resizing the frame to the track
 * image also decides the orientation. A drag runs MouseDown, MouseMoved, MouseUp: the press begins
 * the parameter's edit, emits the begin signal and hides the pointer, and the release undoes each
 * of these. The dragging flag carries that state between calls and into the destructor.
 */
#include "widgets/XSlider.h"

#include "core/XClassPropertyTable.h"
#include "core/XKeyPress.h"
#include "core/XMessage.h"
#include "core/XParam.h"
#include "core/XParamDesc.h"
#include "gui/DescriptionItems.h"
#include "gui/GuiHelpers.h"
#include "gui/XColorDictionary.h"
#include "gui/XImage.h"
#include "gui/XResourceManager.h"
#include "gui/XStyle.h"
#include "platform/PlatformClock.h"

#include <algorithm>

namespace
{
constexpr const char* kButtonDimColourName = "buttonDim";
constexpr XRGB kDefaultForeColour(223, 224, 225, 255);
constexpr XRGB kDefaultBackColour(80, 80, 80, 255);
/** A relative release applies half the drag scale. */
constexpr float kReleaseScale = 0.5f;
/** The description's image entries: track, knob, pressed knob. */
constexpr int32_t kTrackImageEntry = 0;
constexpr int32_t kKnobImageEntry = 1;
constexpr int32_t kPressedKnobImageEntry = 2;
} // namespace

// Property ---------------------------------------------------------------------------------------

XClassPropertyTable* XSlider::GetClassPropertyTable()
{
    // Built on the first call and never deleted; its parent is XView's table.
    static XClassPropertyTable* const table =
        new XClassPropertyTable("XSlider", XView::GetClassPropertyTable());
    return table;
}

XSlider::_prop_OnlyHandleKnobInput::_prop_OnlyHandleKnobInput(XSlider* owner)
    : PropertyTyped<bool>(owner, false)
{
    // Calling GetInfo here makes the first slider built register the property in the class table.
    GetInfo();
}

const XPropertyInfo& XSlider::_prop_OnlyHandleKnobInput::GetInfo() const
{
    // AddProperty runs only on the first call; later calls return the same info.
    static const XPropertyInfo& info =
        GetClassPropertyTable()->AddProperty("bool", "OnlyHandleKnobInput", XVariant(false));
    return info;
}

// Construction -----------------------------------------------------------------------------------

XSlider::XSlider() : XControl(), onlyHandleKnobInput(this)
{
    Initialise();
}

XSlider::XSlider(const XRect& frame, const char* label, bool transparent, const char* trackImageName,
                 const char* knobImageName)
    : XControl(frame, label, nullptr), onlyHandleKnobInput(this)
{
    Initialise();
    SetTransparent(transparent);
    SetTrackImage(trackImageName);
    // Recorded as the normal knob so FocusChanged can switch back; while it is null, FocusChanged
    // never swaps images.
    normalKnobImage = SetKnobImage(knobImageName);
}

XSlider::~XSlider()
{
    // Only a drag has a hidden pointer and a begun edit to undo.
    if (!dragging)
        return;
    ShowMousePointer();
    if (XParam* param = GetPot())
        param->EndEdit();
}

void XSlider::Initialise()
{
    SetForeColor(kDefaultForeColour);
    SetBackColor(kDefaultBackColour);
    XRGB dim;
    if (GetColorDictionary().FindColor(kButtonDimColourName, dim) == XColorDictionary::kResultOk)
        SetForeColor(dim);
}

XImage* XSlider::SetTrackImage(const char* name)
{
    // A null name clears the stored image.
    trackImage = name != nullptr ? GetResourceManager().GetImage(name) : nullptr;
    return trackImage;
}

XImage* XSlider::SetKnobImage(const char* name)
{
    knobImage = name != nullptr ? GetResourceManager().GetImage(name) : nullptr;
    return knobImage;
}

XImage* XSlider::SetFocusKnobImage(const char* name)
{
    focusKnobImage = name != nullptr ? GetResourceManager().GetImage(name) : nullptr;
    return focusKnobImage;
}

// Geometry ---------------------------------------------------------------------------------------

bool XSlider::IsVertical() const
{
    // A square frame counts as horizontal.
    return GetHeight() > GetWidth();
}

int32_t XSlider::GetTrackLength() const
{
    return IsVertical() ? GetHeight() : GetWidth();
}

XRect XSlider::GetKnobRect(int32_t position) const
{
    const XRect bounds = GetBounds();
    XRect knob;
    if (!IsVertical())
    {
        // The horizontal knob spans the full height with its left edge at the position; one that
        // runs past the right edge is pushed back. Example: bounds 0..100, width 15, position 95
        // gives right 110, so the knob becomes 85..100.
        const int32_t width = knobImage != nullptr ? knobImage->GetWidth() : kDefaultKnobWidth;
        knob = XRect(bounds.left + position, bounds.top, bounds.left + position + width, bounds.bottom);
        if (knob.right > bounds.right)
        {
            knob.right = bounds.right;
            knob.left = knob.right - width;
        }
        return knob;
    }
    // A thumb height of 0 (or a nonsensical negative one) stands for a quarter of the height.
    if (thumbHeight <= 0)
        thumbHeight = bounds.Height() / kThumbHeightDivisor;
    int32_t height = thumbHeight;
    int32_t width = bounds.Width();
    // A knob image sets both sides, overriding thumbHeight and the full width.
    if (knobImage != nullptr)
    {
        height = knobImage->GetHeight();
        width = knobImage->GetWidth();
    }
    // A nonzero knobOffset is the left inset; otherwise the knob is centred, e.g. width 20 and a
    // 12-wide image give 4.
    const auto offset = static_cast<int16_t>(knobOffset != 0 ? knobOffset : (bounds.Width() - width) / 2);
    knob.left = bounds.left + offset;
    knob.right = knob.left + width;
    // Vertical positions count up from the bottom. Example: bounds 0..100, position 30, height 20
    // give 50..70; a top above the bounds is pinned there.
    knob.bottom = bounds.bottom - position;
    knob.top = knob.bottom - height;
    if (knob.top < bounds.top)
    {
        knob.top = bounds.top;
        knob.bottom = knob.top + height;
    }
    return knob;
}

int32_t XSlider::GetKnobLength() const
{
    // Measured at position 0, where neither edge clamp moves a knob shorter than the track.
    const XRect knob = GetKnobRect(0);
    return IsVertical() ? knob.Height() : knob.Width();
}

int32_t XSlider::GetPixelRange() const
{
    // A knob as long as the track (or longer) leaves no range, never a negative one.
    return std::max(0, GetTrackLength() - GetKnobLength());
}

float XSlider::PointToNormalised(const XPoint& point)
{
    // A track no longer than its knob has no range: its one point stands for the middle.
    constexpr float kMiddle = 0.5f;
    const int32_t length = GetTrackLength();
    const int32_t range = GetPixelRange();
    // When there is a range, length minus range is the knob length, so half is half a knob: points
    // that close to an end saturate. Example horizontal: length 100, knob 20, range 80, half 10, x
    // 50 gives (50-10)/80 = 0.5; vertical y 30 gives (100-30-10)/80 = 0.75.
    const auto half = static_cast<int32_t>((length - range) * 0.5);
    float value = 0.0f;
    if (IsVertical())
    {
        if (point.y < half)
            value = 1.0f;
        else if (point.y > length - half)
            value = 0.0f;
        else
            value =
                range > 0 ? static_cast<float>(length - point.y - half) / static_cast<float>(range) : kMiddle;
    }
    else
    {
        if (point.x < half)
            value = 0.0f;
        else if (point.x > length - half)
            value = 1.0f;
        else
            value = range > 0 ? static_cast<float>(point.x - half) / static_cast<float>(range) : kMiddle;
    }
    return std::clamp(value, 0.0f, 1.0f);
}

int32_t XSlider::PointToPosition(const XPoint& point)
{
    const XRect bounds = GetBounds();
    // Returns 0 when the slider is hidden, unbound or the point is outside its bounds.
    if (!isVisible() || GetPot() == nullptr || !DragCapture::Contains(bounds, point))
        return 0;
    const XRect knob = GetKnobRect(GetPosition());
    int32_t position = 0;
    if (IsVertical())
    {
        // A point on the knob keeps the current position; otherwise the knob is centred on the
        // point. Example: bottom 100, knob 20 high, y 40 gives 100-10-40 = 50, then limited to
        // 0..track length.
        if (point.y >= knob.top && point.y < knob.bottom)
            return GetPosition();
        position = bounds.bottom - knob.Height() / 2 - point.y;
    }
    else
    {
        if (point.x >= knob.left && point.x < knob.right)
            return GetPosition();
        position = point.x - knob.Width() / 2;
    }
    return std::clamp(position, 0, GetTrackLength());
}

// Position and repaint ---------------------------------------------------------------------------

void XSlider::SetPosition(int32_t position)
{
    // Both the shown and the drawn position are read before the base call; the flag makes
    // RepaintRect drop the base's whole-view repaint, and only the two knob rectangles are
    // repainted afterwards when the position really changed and differs from what is drawn.
    const int32_t shownBefore = GetPosition();
    const int32_t drawn = GetDrawnPosition();
    narrowingRepaint = true;
    XControl::SetPosition(position);
    narrowingRepaint = false;
    const int32_t shown = GetPosition();
    if (shown != shownBefore && shown != drawn && isVisible())
        RepaintPositionChange(drawn, shown);
}

void XSlider::RepaintRect(const XRect& rect)
{
    // Only a repaint of exactly the whole bounds is dropped; smaller rectangles pass even while
    // narrowing.
    if (narrowingRepaint && rect == GetBounds())
        return;
    XControl::RepaintRect(rect);
}

void XSlider::RepaintPositionChange(int32_t oldPosition, int32_t newPosition)
{
    // The union covers the old knob to erase and the new one to draw.
    RepaintRect(GetKnobRect(oldPosition).Union(GetKnobRect(newPosition)));
}

// Attributes and style ---------------------------------------------------------------------------

void XSlider::ApplyStyle()
{
    // The frame keeps its top-left corner and takes the track image's size, which also fixes
    // IsVertical.
    if (trackImage != nullptr)
    {
        const XRect frame = GetFrame();
        SetFrame(XRect(frame.left, frame.top, frame.left + trackImage->GetWidth(),
                       frame.top + trackImage->GetHeight()));
    }
    else
    {
        SetTransparentWithColor(true, kOpaqueBlack);
    }
    XControl::ApplyStyle();
}

void XSlider::ReadAttributes(XMessage& block)
{
    XControl::ReadAttributes(block);
    XResourceManager& resources = GetResourceManager();
    // Each entry replaces its image only when present, so images set by the constructor survive a
    // block without them.
    if (XImage* image = resources.GetImageFromAttributes(block, kTrackImageEntry))
        trackImage = image;
    if (XImage* image = resources.GetImageFromAttributes(block, kKnobImageEntry))
        knobImage = image;
    if (XImage* image = resources.GetImageFromAttributes(block, kPressedKnobImageEntry))
        pressedKnobImage = image;
    block.FindInt32("knoboffset", knobOffset);
    block.FindInt32("thumbheight", thumbHeight);
    // Style words only turn these flags on; textrect is read only for a slider that draws text.
    if (DescriptionItems::HasStyleWord(block, "drawtext"))
        drawText = true;
    if (DescriptionItems::HasStyleWord(block, "simplerender"))
        simpleRender = true;
    if (drawText)
        block.FindRect("textrect", textRect);
}

// Drawing ----------------------------------------------------------------------------------------

void XSlider::Draw(XCanvas& canvas)
{
    if (!isVisible())
        return;
    PrepareCanvas(canvas);
    if (XStyle* style = GetStyle())
        style->DrawSlider(this, GetBounds(), GetKnobRect(GetPosition()), canvas, !IsVertical(), false,
                          dragging);
}

void XSlider::FocusChanged(bool focused)
{
    XControl::FocusChanged(focused);
    // Swapping needs both images; only the knob's rectangle is repainted.
    if (focusKnobImage == nullptr || normalKnobImage == nullptr)
        return;
    knobImage = focused ? focusKnobImage : normalKnobImage;
    RepaintRect(GetKnobRect(GetPosition()));
}

// Keys -------------------------------------------------------------------------------------------

bool XSlider::HandleKeyPress(int32_t keyCode, XKeyInfo& modifiers)
{
    XParam* param = GetPot();
    // Only the four step keys are handled here; others, a disabled slider or an unbound one go to
    // XControl.
    const bool known = keyCode == XKeyCode::kUp || keyCode == XKeyCode::kDown ||
                       keyCode == XKeyCode::kPageUp || keyCode == XKeyCode::kPageDown;
    if (!IsEnabled() || param == nullptr || !known)
        return XControl::HandleKeyPress(keyCode, modifiers);
    // The signals bracket each key step as one edit.
    beginEditSignal.Emit();
    switch (keyCode)
    {
    case XKeyCode::kUp:
        param->StepBy(1, true);
        break;
    case XKeyCode::kDown:
        param->StepBy(-1, true);
        break;
    case XKeyCode::kPageUp:
        // When StepBy reports false, the parameter is set to its top (1.0) instead.
        if (!param->StepBy(XControl::kPageSteps, true))
            param->ChangeNormalised(1.0, true);
        break;
    // Reached only for kPageDown, since the other keys were filtered out above.
    default:
        if (!param->StepBy(-XControl::kPageSteps, true))
            param->ChangeNormalised(0.0, true);
        break;
    }
    endEditSignal.Emit();
    return true;
}

// Mouse ------------------------------------------------------------------------------------------

void XSlider::MoveRelative(int32_t delta, float factor)
{
    XParam* param = GetPot();
    if (param == nullptr)
    {
        // Unbound, the raw pixel delta moves the position and factor is not applied.
        MoveBy(delta);
        return;
    }
    // The step amount is GetParamDelta times pixels times factor; 4 pixels with factor 0.5 give
    // twice GetParamDelta.
    XParamEvent event{XParamEvent::kMoveSteps, GetParamDelta() * static_cast<float>(delta) * factor,
                      PlatformClock::GetTickCount(), 0};
    param->ApplyEvent(&event);
}

bool XSlider::MouseDown(const XPoint& point, int32_t button)
{
    // The base handler always sees the press; this method returns true in every case.
    XControl::MouseDown(point, button);
    // Only the left button drags; the reset modifier's press has done its work.
    if (!IsEnabled() || IsInputDisabled() || button != kButtonLeft || IsResetKeyDown())
        return true;
    lastPoint = point;
    moved = false;
    const bool onKnob = DragCapture::Contains(GetKnobRect(GetPosition()), point);
    if (!onKnob && GetOnlyHandleKnobInput())
    {
        dragging = false;
        return true;
    }
    // The fine-drag modifier at the press takes the capture; MouseUp skips its release value while
    // the capture is held.
    if (IsFineDragKeyDown())
        capture.Take();
    beginEditSignal.Emit();
    XParam* param = GetPot();
    if (param != nullptr)
    {
        param->BeginEdit();
        // A press off the knob jumps the parameter to the point; a press on it leaves the value,
        // so grabbing the knob does not move it.
        if (!onKnob)
            param->ChangeNormalised(PointToNormalised(point), true);
    }
    pressPoint = point;
    HideMousePointer();
    dragging = true;
    // Switches to the focus knob image when one is set.
    FocusChanged(true);
    return true;
}

bool XSlider::MouseMoved(const XPoint& point, int32_t button)
{
    if (!IsEnabled() || !dragging)
        return XControl::MouseMoved(point, button);
    if (button != kButtonLeft)
        return true;
    // MouseUp applies a release value only after some move away from the press point, so a plain
    // click keeps what the press set.
    if (!moved && point != pressPoint)
        moved = true;
    // When the capture takes this move nothing else happens, and lastPoint stays where it was.
    if (capture.MoveTakesCapture(IsFineDragKeyDown()))
        return true;

    if (!IsFineWheelKeyDown())
    {
        const float value = PointToNormalised(point);
        if (XParam* param = GetPot())
            param->ChangeNormalised(value, true);
        else
            SetPosition(static_cast<int32_t>(value * static_cast<float>(GetTrackLength())));
    }
    else
    {
        // Up and right are positive, so the vertical delta subtracts the new y from the old.
        MoveRelative(IsVertical() ? lastPoint.y - point.y : point.x - lastPoint.x, 1.0f);
    }
    lastPoint = point;
    Invoke();
    return true;
}

bool XSlider::MouseUp(const XPoint& point, int32_t button)
{
    const bool wasDragging = dragging;
    XParam* param = GetPot();
    // The release point is applied once more, unless the capture is held or the pointer never
    // moved.
    if (dragging && !capture.IsHeld() && moved)
    {
        if (param != nullptr)
        {
            if (!IsFineWheelKeyDown())
                param->ChangeNormalised(PointToNormalised(point), true);
            else
                MoveRelative(IsVertical() ? lastPoint.y - point.y : point.x - lastPoint.x,
                             GetDragScale() * kReleaseScale);
        }
        Invoke();
    }
    if (wasDragging)
    {
        // Only a press that started a drag has an edit to end and a hidden pointer to bring back,
        // over the knob's centre.
        if (param != nullptr)
            param->EndEdit();
        // The knob is placed at the parameter's value rather than the shown position, so the
        // pointer lands where the knob will end up.
        const XRect knob = GetKnobRect(param != nullptr ? ValueToPosition(param) : GetPosition());
        capture.ShowPointerAt(XPoint(knob.left + knob.Width() / 2, knob.top + knob.Height() / 2));
    }
    dragging = false;
    capture.Release();
    // The flag is already cleared, so the knob is redrawn out of its pressed look; this is needed
    // only when a pressed image exists.
    if (pressedKnobImage != nullptr && wasDragging)
        RepaintRect(GetKnobRect(GetDrawnPosition()));
    // The end signal pairs with the begin signal MouseDown emitted when it started the drag.
    if (wasDragging)
        endEditSignal.Emit();
    return XControl::MouseUp(point, button);
}
