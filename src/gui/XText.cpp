/*
 * A non-touchable, transparent control that draws either its label or its parameter's display
 * text, with an optional one-pixel shadow, dimmed when its parameter disables it. Draw stores the
 * text it drew in displayTextCache, and ParamChanged repaints only when the text now differs from
 * it. In multi-line mode a label change only marks a rewrap, which Show performs. The "autoshow"
 * style hides the text in ApplyStyle, shows it on a user change of its parameter and hides it
 * again with a one-shot timer. With "trackmouse" the text takes left-button drags and turns
 * vertical motion into parameter steps.
 */
#include "gui/XText.h"

#include "core/XApplication.h"
#include "core/XMessage.h"
#include "core/XParam.h"
#include "core/XStringConversion.h"
#include "gui/DescriptionItems.h"
#include "gui/XCanvas.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XStyle.h"
#include "gui/XViewCursors.h"

#include <algorithm>
#include <string>

namespace
{
constexpr const char* kTextFontName = "medium";
constexpr const char* kTextColourName = "label";
constexpr double kShadowPercent = 40.0;
/** A dimmed colour this dark (red) is lightened instead. */
constexpr int kDarkestDimRed = 30;
constexpr int kLightenBy = 100;
constexpr int kLightenLimit = 155;
constexpr int kFullChannel = 255;

/** The text's font, looked up once found; until then again at each construction. GUI thread. */
XFont* TextFont()
{
    // Only a found font is cached; a failed lookup is tried again on the next call.
    static XFont* font = nullptr;
    if (font == nullptr)
        font = XFont::FindNamedFont(kTextFontName, false);
    return font;
}

/** The colour of a text disabled by its parameter: half as bright, or, when that is too dark, the
    colour itself lightened. */
XRGB DisabledTextColour(const XRGB& colour)
{
    // Only the red channel of the dimmed colour decides whether it is bright enough.
    XRGB dim = colour;
    dim.ScaleBrightness(XStyle::kDisabledDimPercent);
    if (dim.r > kDarkestDimRed)
        return dim;
    // The lift uses the undimmed colour and keeps every channel within 255. For example,
    // (40,40,40) has brightest 40, gets a lift of 100 and becomes (140,140,140). (200,90,90) has
    // brightest 200 above 155, gets a lift of 55 and becomes (255,145,145). Alpha is kept.
    const int brightest = std::max({colour.r, colour.g, colour.b});
    const int lift = brightest > kLightenLimit ? kFullChannel - brightest : kLightenBy;
    return XRGB(static_cast<uint8_t>(colour.r + lift), static_cast<uint8_t>(colour.g + lift),
                static_cast<uint8_t>(colour.b + lift), colour.a);
}

} // namespace

// Construction -----------------------------------------------------------------------------------

XText::XText()
{
    InitialiseText();
}

XText::XText(const XRect& frame, const char* name) : XControl(frame, name, nullptr)
{
    InitialiseText();
}

XText::XText(const XRect& frame, const char* name, const XRGB& colour, int32_t justify)
    : XControl(frame, name, nullptr)
{
    InitialiseText();
    SetForeColor(colour);
    // The justification is narrowed to a byte.
    SetJustification(static_cast<uint8_t>(justify));
}

XText::XText(const XRect& frame, const char* name, const XRGB& colour, XFont* font, int32_t justify)
    : XText(frame, name, colour, justify)
{
    // Replaces the "medium" font that InitialiseText set during the delegated construction.
    SetFont(font);
}

// A parameter text has an empty name.
XText::XText(const XRect& frame, XParam* param, const XRGB& colour, int32_t justify)
    : XControl(frame, "", param)
{
    InitialiseText();
    SetForeColor(colour);
    SetJustification(static_cast<uint8_t>(justify));
}

XText::XText(const XRect& frame, XParam* param, const XRGB& colour, XFont* font, int32_t justify)
    : XText(frame, param, colour, justify)
{
    SetFont(font);
}

XText::~XText()
{
    // Before the text's part goes: no parameter may call into it while it is torn down.
    XParam::ForgetWatcher(this);
}

void XText::InitialiseText()
{
    // Not touchable and transparent by default; when the "medium" font cannot be found, the
    // control keeps whatever font it had.
    SetTouch(false);
    SetTransparent(true);
    if (XFont* font = TextFont())
        SetFont(font);
    // The default colour comes from the colour dictionary entry "label"; the colour constructors
    // overwrite it afterwards.
    SetForeColor(GetColorDictionary().GetColor(kTextColourName));
}

// Text -------------------------------------------------------------------------------------------

XString XText::GetDisplayText() const
{
    // Without a parameter the label is shown. With an application, the text is the menu label for
    // the parameter's current value. Otherwise it is the parameter's own display text.
    XParam* param = GetPot();
    if (param == nullptr)
        return GetLabel();
    if (XApplication* application = GetApplication())
        return application->GetParamMenuLabel(param, param->GetValue());
    return param->GetDisplayText();
}

// Wraps by measuring with MeasureText against the view's width. When the whole text fits it is set
// unchanged; otherwise lines are cut off the front of the remaining text one at a time.
void XText::SetWrappedLabel(const XString& text)
{
    const int32_t width = GetWidth();
    if (MeasureText(text.CStr()) <= width)
    {
        SetLabel(text, false);
        return;
    }
    // True when the piece measures wider than the view.
    auto wider = [this, width](const std::string& piece) { return MeasureText(piece.c_str()) > width; };
    std::string rest = text.CStr();
    std::string wrapped;
    // Each turn ends one line (and consumes at least one character) or appends the rest and stops.
    for (;;)
    {
        // The rest fits (strictly narrower), so it is appended unchanged after the loop.
        if (MeasureText(rest.c_str()) < width)
            break;
        size_t lastSpace = std::string::npos;
        size_t lineEnd = std::string::npos; // one past the line's last character
        size_t consumed = 0;
        // Scans blank by blank and remembers the last blank whose prefix still fits. For example,
        // take "aaa bbb ccc" where "aaa bbb" fits and the whole text does not. The blanks at 3 and
        // 7 both fit. The end of the text overflows, so lineEnd is 7 and consumed is 8, and the
        // result is "aaa bbb", a line break, then "ccc".
        for (size_t from = 0;;)
        {
            const size_t space = rest.find(' ', from);
            const size_t lineBreak = rest.find(XControl::kLineBreak, from);
            // A line break before the next blank ends the line as it is, if the text through it
            // fits. kLineBreak is treated as two characters.
            if (lineBreak != std::string::npos && (space == std::string::npos || lineBreak < space))
            {
                const size_t end = lineBreak + 2;
                if (!wider(rest.substr(0, end)))
                {
                    lineEnd = end;
                    consumed = end;
                    break;
                }
            }
            // The text up to the next break point (or the end) overflows: break after the last blank.
            const size_t next = std::min(space, lineBreak);
            // When no blank fitted before the overflow, lineEnd stays unset.
            if (wider(rest.substr(0, next)))
            {
                if (lastSpace != std::string::npos)
                {
                    lineEnd = lastSpace;
                    consumed = lastSpace + 1;
                }
                break;
            }
            // Reaching the end of the text, or a line break that could not end the line, leaves
            // lineEnd unset so the outer loop stops.
            if (next == std::string::npos || next != space)
                break;
            lastSpace = space;
            from = space + 1;
        }
        // No usable break point: a single word wider than the view stays on one overflowing line
        // with the rest appended.
        if (lineEnd == std::string::npos)
            break;
        std::string line = rest.substr(0, lineEnd);
        // A line that already ends in kLineBreak is kept as it is.
        if (line.size() < 2 || line.compare(line.size() - 2, 2, XControl::kLineBreak) != 0)
        {
            // Trailing blanks go; blanks alone make no line.
            const size_t last = line.find_last_not_of(' ');
            line =
                last == std::string::npos ? std::string() : line.substr(0, last + 1) + XControl::kLineBreak;
        }
        wrapped += line;
        // consumed is one past the blank, so the next line starts after the blank it broke at.
        rest.erase(0, consumed);
    }
    wrapped += rest;
    SetLabel(XString(wrapped.c_str()), false);
}

// XView and XControl -----------------------------------------------------------------------------

void XText::ApplyStyle()
{
    // The base style runs first, so the auto-show Hide wins over anything the style shows.
    XControl::ApplyStyle();
    // An auto-show text appears only when its parameter is changed.
    if (autoShow)
        Hide();
}

void XText::ReadAttributes(XMessage& block)
{
    XControl::ReadAttributes(block);
    bool flag = false;
    // "trackmouse" is only taken from the block when present; otherwise the current setting stays.
    if (DescriptionItems::FindFlag(block, "trackmouse", flag))
        trackMouse = flag;
    // "nonTransparent" is the view's own style word.
    const char* styleText = nullptr;
    // Every indexed "style" entry is read, and each may hold several comma-separated words.
    for (int32_t index = 0; block.FindString("style", styleText, index) == 0; ++index)
    {
        juce::StringArray words;
        words.addTokens(ToJuceString(styleText), ",", "");
        words.trim();
        for (const juce::String& word : words)
        {
            // "autoshow" takes effect only when the text already has a parameter, and once on it
            // stays on.
            if (word.equalsIgnoreCase("autoshow"))
                autoShow = autoShow || GetPot() != nullptr;
            else if (word.equalsIgnoreCase("multiline"))
                multiLine = true;
        }
    }
    if (DescriptionItems::FindFlag(block, "drawShadow", flag))
        drawShadow = flag;
}

void XText::Show()
{
    // The wrap is deferred until the text is shown and is done once per label change.
    if (multiLine && rewrapPending)
    {
        SetWrappedLabel(GetLabel());
        rewrapPending = false;
    }
    XControl::Show();
}

bool XText::WantsMouse() const
{
    // A tracking text takes the mouse only while it is highlighted; otherwise events go to the
    // parent component.
    return trackMouse && IsHilited();
}

void XText::Draw(XCanvas& canvas)
{
    if (!isVisible())
        return;
    // Stores the text drawn, so ParamChanged can tell whether a repaint is needed.
    displayTextCache = GetDisplayText();
    PrepareCanvas(canvas);
    // This must follow PrepareCanvas, which sets the canvas colour to the view's own fore colour.
    if (IsDisabledByParam())
        canvas.SetForeColor(DisabledTextColour(GetForeColor()));
    const XRect bounds = GetBounds();
    if (!IsTransparent())
        canvas.EraseRect(bounds);
    const int32_t flags = GetJustification() + (multiLine ? kMultiLineFlags : kSingleLineFlags);
    // The shadow is drawn one pixel right and down in the view's fore colour at 40% brightness.
    // The canvas colour, which may be the disabled colour, is then restored for the main text.
    if (drawShadow)
    {
        const XRGB textColour = canvas.GetForeColor();
        XRGB shadow = GetForeColor();
        shadow.ScaleBrightness(kShadowPercent);
        canvas.SetForeColor(shadow);
        canvas.DrawText(bounds.Offset(1, 1), displayTextCache, flags);
        canvas.SetForeColor(textColour);
    }
    canvas.DrawText(bounds, displayTextCache, flags);
}

void XText::LabelChanged()
{
    XControl::LabelChanged();
    // The base handling runs first; a multi-line text rewraps at its next Show.
    rewrapPending = true;
}

int32_t XText::GetCursorTool(const XPoint& point)
{
    // A tracking text shows the up-down resize cursor. Any other text shows its parent's cursor
    // for the same point in parent coordinates, and a text without a parent shows the normal
    // cursor.
    if (trackMouse)
        return XViewCursors::kToolUpDownResize;
    if (XView* parent = GetParentView())
        return parent->GetCursorTool(ToParentPoint(point));
    return XViewCursors::kToolNormal;
}

bool XText::MouseDown(const XPoint& point, int32_t button)
{
    // A left press on an enabled tracking text starts a drag and takes the focus; the base
    // handling is skipped.
    if (trackMouse && button == kButtonLeft && IsEnabled())
    {
        lastMousePoint = point;
        dragging = true;
        FocusChanged(true);
        return true;
    }
    return XControl::MouseDown(point, button);
}

bool XText::MouseMoved(const XPoint& point, int32_t button)
{
    if (!dragging || !trackMouse)
        return XControl::MouseMoved(point, button);
    // Deltas are measured from the previous move, since lastMousePoint is updated each time.
    const int32_t dx = point.x - lastMousePoint.x;
    const int32_t dy = point.y - lastMousePoint.y;
    const float scale = GetDragScale();
    XParam* param = GetPot();
    if (param != nullptr)
        param->StepBy(static_cast<int32_t>(-static_cast<float>(dy) * scale), true);
    // A text taller than wide also applies horizontal motion, but only on moves that have vertical
    // motion too: to the parameter when there is one, otherwise to MoveBy.
    if (GetHeight() > GetWidth() && dy != 0)
    {
        if (param != nullptr)
            param->StepBy(static_cast<int32_t>(-static_cast<float>(dx) * scale), true);
        else
            MoveBy(dx);
    }
    lastMousePoint = point;
    return true;
}

bool XText::MouseUp(const XPoint& point, int32_t button)
{
    // Any button release ends a drag before the base handling.
    dragging = false;
    return XControl::MouseUp(point, button);
}

bool XText::MouseWheel(const XPoint& point, int32_t steps)
{
    // The wheel acts as a control only when tracking and enabled; otherwise XView::MouseWheel
    // hands it to the parent view.
    if (trackMouse && IsEnabled())
        return XControl::MouseWheel(point, steps);
    return XView::MouseWheel(point, steps);
}

bool XText::Click(const XPoint&)
{
    // A text without a parameter does not take the click.
    XParam* param = GetPot();
    if (param == nullptr)
        return false;
    if (XApplication* application = GetApplication())
    {
        // Posts a kTextClickedMessage to the application carrying the window and the parameter.
        // The click counts as taken even without an application.
        XMessage message(kTextClickedMessage);
        message.AddPointer("pView", GetWindow());
        message.AddPointer("param", param);
        application->PostMessage(&message);
    }
    return true;
}

// Handler part -----------------------------------------------------------------------------------

void XText::HandleTimer(int32_t timerId)
{
    // Any other timer id goes to the base handling.
    if (timerId != kAutoShowTimerId)
    {
        XControl::HandleTimer(timerId);
        return;
    }
    // The one-shot auto-show timer hides the text again.
    if (isVisible())
        Hide();
}

void XText::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    // Other parameters and codes that are not value changes go to the base handling.
    if (param == nullptr || param != GetPot() || !IsValueChangeCode(code))
    {
        XControl::ParamChanged(code, param, key);
        return;
    }
    // While output is disabled, the text neither auto-shows nor repaints.
    if (IsOutputDisabled())
        return;
    // Only user changes show an auto-show text. Each change restarts the one-shot timer, so the
    // text hides kAutoShowMs after the last change.
    if (autoShow && static_cast<uint32_t>(code) == XMsgCode::kParamChangedByUser)
    {
        if (!isVisible())
            Show();
        StartTimer(kAutoShowTimerId, kAutoShowMs, true);
    }
    // Repaints only when the text has changed since the last Draw. The frame is repainted through
    // the parent so that the transparent text's backdrop is redrawn too.
    if (isVisible() && GetDisplayText() != displayTextCache)
    {
        if (XView* parent = GetParentView())
            parent->RepaintRect(GetFrame());
        else
            Invalidate();
    }
    // The same parameter may also show and hide the text.
    if (param == GetShowParam())
        XView::ParamChanged(code, param, key);
}
