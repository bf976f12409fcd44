/*
 * A collapsible panel: a title strip above a content view, opened and closed through a transient
 * on/off parameter that the panel watches. ApplyStyle runs the setup once: it takes the described
 * size as the open size, creates the content child and starts watching the parameter, whose
 * changes call Relayout to size the frame, show or hide the content and tell the container.
 * Children added after that go into the content view. Left presses toggle through the disclosure
 * box, run click areas, or on the title strip toggle on a double click and otherwise start a drag
 * that the XPanelContainerView carries out. In a horizontal container the panel opens sideways,
 * and its open height serves as a width.
 */
#include "widgets/XPanelView.h"

#include "core/XParamDesc.h"
#include "gui/XCanvas.h"
#include "gui/XStyle.h"
#include "widgets/XPanelContainerView.h"

#include <algorithm>

namespace
{
// Used as the SelectedColor property's default.
constexpr XRGB kDefaultSelectedColor{180, 180, 240, 255};
constexpr XRect kDefaultOpenClickRect{3, 3, 19, 19};
/** What a description's zero-sized disclosure box becomes. */
constexpr XRect kDescribedOpenClickRect{5, 2, 22, 19};
// The open parameter's two values; ToggleOpen flips between them.
constexpr double kOpenValue = 1.0;
constexpr double kClosedValue = 0.0;

// Validator for OpenHeight: rejects heights below 0, so 0 is still accepted.
bool NotNegative(const XVariant& proposed)
{
    return proposed.GetInt32() >= 0;
}

// Builds the open parameter: an on/off with two steps from closed to open, starting open, with id
// -1.
XParamDesc OpenParamDesc()
{
    XParamDesc desc;
    desc.id = -1;
    desc.SetName("open");
    desc.type = XParamDesc::kTypeOnOff;
    desc.min = kClosedValue;
    desc.max = kOpenValue;
    desc.def = kOpenValue;
    desc.count = 2;
    // Opening and closing a panel is no change of the document.
    desc.flags = XParamDesc::kFlagTransient;
    return desc;
}

/** The panel's content: it keeps the panel's open area whatever the panel's own size, so that
    closing the panel never squeezes the views inside it. */
class PanelContent final : public XView
{
public:
    explicit PanelContent(XPanelView& owner) : panel(owner) {}

    // Recomputed from the panel's open height rather than its present bounds, so the content of a
    // closed panel keeps its open size while hidden.
    void parentSizeChanged() override { SetFrame(panel.GetContentFrame()); }

private:
    XPanelView& panel;
};
} // namespace

// Properties ----------------------------------------------------------------------------------------

XClassPropertyTable* XPanelView::GetClassPropertyTable()
{
    // Created on the first call and kept for the program's life, with XView's table as its parent.
    static XClassPropertyTable* const table =
        new XClassPropertyTable("XPanelView", XView::GetClassPropertyTable());
    return table;
}

XPanelView::_prop_OpenHeight::_prop_OpenHeight(XPanelView* owner)
    : PropertyTyped<int32_t>(owner, kDefaultOpenHeight)
{
    // Calling GetInfo here registers the property in the class table when the first panel is
    // built, before any value is read.
    GetInfo();
}

const XPropertyInfo& XPanelView::_prop_OpenHeight::GetInfo() const
{
    // The function-local static registers the property once, however many panels are made.
    static const XPropertyInfo& info = GetClassPropertyTable()->AddProperty(
        "int32", "OpenHeight", XVariant(kDefaultOpenHeight), &NotNegative);
    return info;
}

XPanelView::_prop_HeaderTitle::_prop_HeaderTitle(XPanelView* owner) : PropertyTyped<XString>(owner, XString())
{
    GetInfo();
}

const XPropertyInfo& XPanelView::_prop_HeaderTitle::GetInfo() const
{
    static const XPropertyInfo& info =
        GetClassPropertyTable()->AddProperty("XString", "HeaderTitle", XVariant(XString()));
    return info;
}

XPanelView::_prop_SelectedColor::_prop_SelectedColor(XPanelView* owner)
    : PropertyTyped<XRGB>(owner, kDefaultSelectedColor)
{
    GetInfo();
}

const XPropertyInfo& XPanelView::_prop_SelectedColor::GetInfo() const
{
    static const XPropertyInfo& info =
        GetClassPropertyTable()->AddProperty("XRGB", "SelectedColor", XVariant(kDefaultSelectedColor));
    return info;
}

XPanelView::_prop_OpenClickRect::_prop_OpenClickRect(XPanelView* owner)
    : PropertyTyped<XRect>(owner, kDefaultOpenClickRect)
{
    GetInfo();
}

const XPropertyInfo& XPanelView::_prop_OpenClickRect::GetInfo() const
{
    static const XPropertyInfo& info =
        GetClassPropertyTable()->AddProperty("XRect", "OpenClickRect", XVariant(kDefaultOpenClickRect));
    return info;
}

// Panel -----------------------------------------------------------------------------------------------

XPanelView::XPanelView()
    : openHeight(this), headerTitle(this), selectedColor(this), openClickRect(this), open(OpenParamDesc())
{
}

XPanelView::~XPanelView()
{
    // The parameter member goes before the view's own clean-up: it must not call back into the panel.
    open.RemoveWatcher(this);
    // Tells the container the panel is going, so that it can drop its pointer to it.
    if (container != nullptr)
        container->ForgetPanel(this);
}

void XPanelView::ToggleOpen()
{
    // Only flips the parameter; the panel hears of it through ParamChanged, which calls Relayout.
    open.SetValue(IsOpen() ? kClosedValue : kOpenValue, true);
}

int32_t XPanelView::GetTitleHeight() const
{
    XStyle* style = GetStyle();
    // Without a style the built-in defaults apply; GetBorder works the same way.
    return style != nullptr ? style->GetPanelTitleHeight() : kDefaultTitleHeight;
}

int32_t XPanelView::GetBorder() const
{
    XStyle* style = GetStyle();
    return style != nullptr ? style->GetPanelBorder() : kDefaultBorder;
}

bool XPanelView::IsInHorizontalContainer() const
{
    return container != nullptr && container->IsHorizontal();
}

// Vertical example: border 2, title 20, bounds width 200, open height 100 gives (2, 20, 198, 118);
// the height comes from the open height, not the current bounds. Horizontally the roles swap: the
// width comes from the open height, the height from the bounds.
XRect XPanelView::GetContentFrame() const
{
    const XRect bounds = GetBounds();
    const int32_t border = GetBorder();
    const int32_t title = GetTitleHeight();
    if (IsInHorizontalContainer())
        return XRect(border, title, std::max(border, GetOpenHeight() - border),
                     std::max(title, bounds.bottom - border));
    return XRect(border, title, std::max(border, bounds.right - border),
                 title + std::max(0, GetOpenHeight() - border));
}

void XPanelView::Relayout()
{
    // Only the far edge moves; left and top stay where the container put them.
    XRect frame = GetFrame();
    const int32_t title = GetTitleHeight();
    const bool isOpen = IsOpen();
    if (IsInHorizontalContainer())
        // A closed panel keeps its title strip's width, so that it can be opened again.
        frame.right = frame.left + (isOpen ? GetOpenHeight() : title);
    else
        frame.bottom = frame.top + title + (isOpen ? GetOpenHeight() : 0);
    SetFrame(frame);
    if (content != nullptr)
    {
        content->SetFrame(GetContentFrame());
        // Hiding the content keeps its views from drawing or taking presses over the shrunken
        // frame.
        if (isOpen)
            content->Show();
        else
            content->Hide();
    }
    Invalidate();
    // The container is told last, once the new frame is set, so it can rearrange the panels after
    // this one.
    if (container != nullptr)
        container->PanelResized(this);
}

void XPanelView::AddClickArea(const XRect& rect, int32_t id)
{
    clickAreas.push_back(ClickArea{rect, id});
}

void XPanelView::AddOwnChild(XView* child)
{
    XView::AddChild(child);
}

void XPanelView::ApplyStyle()
{
    XView::ApplyStyle();
    // Setup runs only once; later style changes just pass through XView::ApplyStyle.
    if (content != nullptr)
        return;
    // The size given by the description becomes the open size, taken along the container's axis.
    SetOpenHeight(IsInHorizontalContainer() ? GetWidth() : GetHeight());
    if (GetOpenClickRect().Width() == 0 && GetOpenClickRect().Height() == 0)
        SetOpenClickRect(kDescribedOpenClickRect);
    auto* made = new PanelContent(*this);
    made->SetTransparent(true);
    made->SetResizeMask(kResizeAll);
    content = made;
    content->SetFrame(GetContentFrame());
    // AddOwnChild bypasses the AddChild override, which would otherwise try to put the content
    // inside itself.
    AddOwnChild(content);
    // Told at once: the panel takes its open size now.
    if (!open.IsWatchedBy(this, 0))
        open.AddWatcher(this, 0, true);
}

void XPanelView::Draw(XCanvas& canvas)
{
    XView::Draw(canvas);
    PrepareCanvas(canvas);
    // A transparent panel lets its parent's drawing show through; the style then draws title and
    // frame.
    if (!IsTransparent())
        canvas.EraseRect(GetBounds());
    if (XStyle* style = GetStyle())
        style->DrawPanel(this, canvas);
}

bool XPanelView::MouseDown(const XPoint& point, int32_t button)
{
    // Only the left button toggles, runs click areas or drags.
    if (button != kButtonLeft)
        return XView::MouseDown(point, button);
    // The disclosure box is checked before the click areas, so it wins where they overlap.
    if (GetOpenClickRect().Contains(point))
    {
        ToggleOpen();
        return true;
    }
    for (const ClickArea& area : clickAreas)
    {
        if (area.rect.Contains(point))
        {
            RunClickAction(area.id);
            return true;
        }
    }
    // Presses outside the title strip, for example on the content, go to the base view.
    if (point.y < 0 || point.y >= GetTitleHeight())
        return XView::MouseDown(point, button);
    if (IsDoubleClickInProgress())
    {
        ToggleOpen();
        return true;
    }
    if (container != nullptr)
    {
        // A press on the title strip grabs the panel for dragging.
        pressed = true;
        // The grab offset is the press's distance from the panel's start along the container's
        // axis, both points in container coordinates.
        const XPoint inContainer = container->FromPanelPoint(*this, point);
        const XPoint panelStart = container->FromPanelPoint(*this, XPoint(0, 0));
        container->BeginDrag(this, container->IsHorizontal() ? inContainer.x - panelStart.x
                                                             : inContainer.y - panelStart.y);
    }
    // A title press is taken even without a container, so it never reaches the base view.
    return true;
}

bool XPanelView::MouseMoved(const XPoint& point, int32_t button)
{
    if (pressed && container != nullptr)
        return container->MouseMoved(container->FromPanelPoint(*this, point), button);
    return XView::MouseMoved(point, button);
}

bool XPanelView::MouseUp(const XPoint& point, int32_t button)
{
    const bool wasPressed = pressed;
    // Cleared before the check, so any release ends the drag; only a left or no-button release
    // drops the panel.
    pressed = false;
    if (wasPressed && container != nullptr)
    {
        if (button == kButtonLeft || button == kButtonNone)
            container->DropPanel(this);
        return true;
    }
    return XView::MouseUp(point, button);
}

bool XPanelView::MouseWheel(const XPoint& point, int32_t steps)
{
    if (container == nullptr)
        return XView::MouseWheel(point, steps);
    // Steps only give the direction; a wheel turn of any size scrolls the container one step.
    if (steps != 0)
        container->ScrollStep(steps > 0, container->IsHorizontal());
    return true;
}

void XPanelView::RunClickAction(int32_t id)
{
    // Any other id is ignored.
    if (id == kToggleSelectedAction)
    {
        selected = !selected;
        Invalidate();
    }
}

void XPanelView::AddChild(XView* child)
{
    // Once the content exists, everything but the content itself is placed inside it.
    if (content != nullptr && child != content)
        content->AddChild(child);
    else
        XView::AddChild(child);
}

XView* XPanelView::RemoveChild(XView* child)
{
    // Only children that really live in the content are removed from it; others go to the base
    // view.
    if (content != nullptr && child != nullptr && child != content && child->GetParentView() == content)
        return content->RemoveChild(child);
    return XView::RemoveChild(child);
}

void XPanelView::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param != &open)
    {
        XView::ParamChanged(code, param, key);
        return;
    }
    // A destroyed parameter calls for no layout.
    if (code != static_cast<int32_t>(XMsgCode::kParamDestroyed))
        Relayout();
}

void XPanelView::PropertyChanged(XProperty* property)
{
    XView::PropertyChanged(property);
    if (property == &headerTitle)
        SetLabel(headerTitle.Get(), false);
    else if (property == &openHeight && content != nullptr && IsOpen())
    {
        Relayout();
        return;
    }
    Invalidate();
}
