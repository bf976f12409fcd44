/*
 * A JUCE component that is also a message handler. JUCE mouse, key, paint and resize callbacks
 * become its own overridable Mouse*, HandleKeyPress, Draw and SizeChanged calls, and unhandled
 * mouse and key events climb the parentView chain. Description blocks set its frame, names,
 * colours, font, style words and a show parameter. Colours, font and justification carry over to
 * the next view through the process-wide attributeDefaults. AddChild attaches a child, applies its
 * show value and style, and makes the parent its next handler; timers started before attaching
 * wait in pendingTimers. Children, focus, overlays, swipe gestures and a registry of live views
 * are kept here too.
 */
#include "gui/XView.h"

#include "core/ModifierKeyState.h"
#include "core/ParamRegistry.h"
#include "core/ProcessState.h"
#include "core/ThreadServices.h"
#include "core/XApplication.h"
#include "core/XMessage.h"
#include "core/XParam.h"
#include "core/XStringConversion.h"
#include "gui/DescriptionItems.h"
#include "gui/DescriptionValues.h"
#include "gui/IContextMenu.h"
#include "gui/IHotKeyTarget.h"
#include "gui/IViewServices.h"
#include "gui/JUCECanvas.h"
#include "gui/JUCEKeyTranslation.h"
#include "gui/XFont.h"
#include "gui/XStyle.h"
#include "gui/XViewCursors.h"
#include "gui/XViewLayout.h"
#include "platform/PlatformClock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace
{
/** The swipe band's stand-in for "every coordinate". */
constexpr int32_t kBandAll = 10000;
/** The value of "keyboard\caps" that inverts Shift on letters. */
constexpr double kCapsOn = 1.0;
/** More show indices than this are not expanded (a parameter with a huge range). */
constexpr int32_t kMaxShowIndex = 1 << 20;
constexpr const char* kMediumFontName = "medium";
/** The colour properties' declared defaults, before the carried description colours replace them. */
constexpr XRGB kDefaultForeColor(40, 40, 40);
constexpr XRGB kDefaultBackColor(240, 240, 240);
constexpr XRGB kDefaultTextColor(40, 40, 40);

/** Every live view; guarded by its own lock, since views may be made on any thread. */
struct LiveViews
{
    // Held for every add, remove and count of the live list.
    std::mutex lock;
    XList<XView> views;
};

LiveViews& GetLiveViews()
{
    // Made on the heap and never freed, so views destroyed late in process shutdown still find the
    // list.
    static LiveViews* const live = new LiveViews();
    return *live;
}

// Mouse, key and tooltip state of the process: the GUI thread's only.
bool doubleClickInProgress = false;
// The button of the last mouse down, used by mouseUp when the release reports none.
int32_t lastMouseDownButton = XView::kButtonNone;
// The double-click timeout is set once per process, on the first Attach.
bool doubleClickTimeoutSet = false;
// Written by EnableTooltips and read by getTooltip.
std::atomic<bool> tooltipsEnabled{false};
// The last key pressed, compared by ConvertKeyPress to mark repeats.
bool hasLastKey = false;
int32_t lastKeyCode = 0;
int32_t lastKeyModifiers = 0;
uint32_t lastKeyTick = 0;

/** The defaults that a description block hands to the next view; the GUI thread's only. */
struct AttributeDefaults
{
    // These values start a new process and are restored by ResetAttributeDefaults.
    uint8_t justification = XView::kJustifyLeft;
    XFont* font = nullptr;
    XRGB foreColor{0, 0, 0, 255};
    XRGB backColor{0, 0, 0, 255};
    XRGB textColor{0, 0, 0, 255};
};
AttributeDefaults attributeDefaults;

std::map<std::string, XView::ViewCreator>& GetViewClasses()
{
    // Keys are lower-case type names; the map is made once and never freed.
    static auto* const classes = new std::map<std::string, XView::ViewCreator>();
    return *classes;
}

bool Overlap(const XRect& a, const XRect& b)
{
    // Edges are exclusive: (0,0,10,10) and (10,0,20,10) only touch, because max left 10 is not
    // less than min right 10.
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

XRect ToXRect(const juce::Rectangle<int>& r)
{
    // XRect holds right and bottom edges, while JUCE holds x, y, width and height.
    return XRect(r.getX(), r.getY(), r.getRight(), r.getBottom());
}

juce::Rectangle<int> ToJuceRect(const XRect& r)
{
    // The smaller coordinates are taken as the corner, so a rect given with right before left
    // still maps to a valid JUCE rectangle.
    return {std::min(r.left, r.right), std::min(r.top, r.bottom), r.Width(), r.Height()};
}

/** The part of a component that its ancestors do not clip, in its own coordinates. */
juce::Rectangle<int> UnclippedArea(const juce::Component& component)
{
    juce::Rectangle<int> area = component.getLocalBounds();
    if (const juce::Component* parent = component.getParentComponent())
        area = area.getIntersection(component.getLocalArea(parent, UnclippedArea(*parent)));
    return area;
}

/** Moves rect (size kept) so that it is centred in outer, its left and top held at 0 or more. */
XRect CentredIn(const XRect& rect, const XRect& outer)
{
    const int32_t width = rect.Width();
    const int32_t height = rect.Height();
    // For example, a 100x50 rect in (0,0,400,300) gets left 200 - 50 = 150 and top 150 - 25 = 125.
    // A rect larger than outer is held at 0.
    const int32_t left = std::max(0, outer.left + outer.Width() / 2 - width / 2);
    const int32_t top = std::max(0, outer.top + outer.Height() / 2 - height / 2);
    return XRect(left, top, left + width, top + height);
}

bool IsLetter(int32_t keyCode)
{
    return (keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= 'a' && keyCode <= 'z');
}

/** The index that a parameter's value stands for in a show set; -1 when it cannot be one. */
int32_t ShowIndexOf(double value)
{
    // The negated test also rejects NaN; fractions truncate, so 2.7 gives index 2.
    if (!(value >= 0.0) || value > static_cast<double>(kMaxShowIndex))
        return -1;
    return static_cast<int32_t>(value);
}

/** The resize mask of a description's comma-separated words (unknown words add nothing). */
uint32_t ParseResizeMask(const char* text)
{
    static const struct
    {
        const char* word;
        uint32_t bits;
    } kWords[] = {{"left", XView::kResizeLeft},
                  {"right", XView::kResizeRight},
                  {"special", XView::kResizeSpecial},
                  {"top", XView::kResizeTop},
                  {"bottom", XView::kResizeBottom},
                  {"all", XView::kResizeAll},
                  {"middle", XView::kResizeHorizontalMiddle}};
    // Words are matched without case and their bits OR together, so "left, top" gives kResizeLeft
    // | kResizeTop.
    uint32_t mask = 0;
    for (const juce::String& word : DescriptionItems::Words(text))
    {
        for (const auto& entry : kWords)
        {
            if (word.equalsIgnoreCase(entry.word))
                mask |= entry.bits;
        }
    }
    return mask;
}

/** The one-word XML form of a resize mask. */
const struct MaskWord
{
    uint32_t mask;
    const char* word;
} kMaskWords[] = {{XView::kResizeLeft, "left"},
                  {XView::kResizeRight, "right"},
                  {XView::kResizeTop, "top"},
                  {XView::kResizeBottom, "bottom"},
                  {XView::kResizeAll, "all"},
                  {XView::kResizeHorizontalMiddle, "hMiddle"},
                  {XView::kResizeVerticalMiddle, "vMiddle"},
                  {XView::kResizeSpecial, "special"}};

/** Adds the comma-separated integers of text to set, up to the first item that is not one. */
void AddIndexList(const char* text, BitArray& set)
{
    for (const juce::String& item : DescriptionItems::Words(text))
    {
        // Stops at the first non-integer, so "1,2,x,4" adds only 1 and 2. Integers outside 0 ..
        // kMaxShowIndex are skipped without stopping.
        if (!ToXString(item).IsInteger())
            return;
        const int32_t index = item.getIntValue();
        if (index >= 0 && index <= kMaxShowIndex)
            set.Set(index, true);
    }
}

/** Adds a through b of the text "a-b". */
void AddIndexRange(const char* text, BitArray& set)
{
    const XString range(text);
    // "2-5" adds 2, 3, 4 and 5. Text without a dash adds nothing, the bounds are clamped to 0 ..
    // kMaxShowIndex, and last below first adds nothing.
    const int dash = range.FindChar('-');
    if (dash < 0)
        return;
    const int32_t first = std::max(0, range.Left(dash).ToInt());
    const int32_t last = std::min(kMaxShowIndex, range.From(dash + 1).ToInt());
    for (int32_t index = first; index <= last; ++index)
        set.Set(index, true);
}

/** The set turned over on 0 .. maxIndex (both included): what was listed is left out. */
void Complement(BitArray& set, int32_t maxIndex)
{
    // The listed indices are copied first because set is cleared before it is refilled. For
    // example, {1,3} with maxIndex 4 becomes {0,2,4}.
    BitArray listed;
    for (int index = set.FindFirstSet(); index >= 0 && index < set.GetBitCount(); ++index)
    {
        if (set.IsSet(index))
            listed.Set(index, true);
    }
    set.RemoveAll();
    for (int32_t index = 0; index <= std::min(maxIndex, kMaxShowIndex); ++index)
    {
        if (!listed.IsSet(index))
            set.Set(index, true);
    }
}

} // namespace

// Colour properties ------------------------------------------------------------------------------

XClassPropertyTable* XView::GetClassPropertyTable()
{
    // The table is made once and never freed; each colour property adds itself to it on its first
    // GetInfo.
    static XClassPropertyTable* const table = new XClassPropertyTable("XView", nullptr);
    return table;
}

XView::_prop_ForeColor::_prop_ForeColor(XView* owner) : PropertyTyped<XRGB>(owner, kDefaultForeColor)
{
    // GetInfo is called here so the property is registered in the class table as soon as the first
    // view is made.
    GetInfo();
}

const XPropertyInfo& XView::_prop_ForeColor::GetInfo() const
{
    // Being a function-local static, AddProperty runs once per property and later calls return the
    // same entry.
    static const XPropertyInfo& info =
        GetClassPropertyTable()->AddProperty("XRGB", "ForeColor", XVariant(kDefaultForeColor));
    return info;
}

XView::_prop_BackColor::_prop_BackColor(XView* owner) : PropertyTyped<XRGB>(owner, kDefaultBackColor)
{
    GetInfo();
}

const XPropertyInfo& XView::_prop_BackColor::GetInfo() const
{
    static const XPropertyInfo& info =
        GetClassPropertyTable()->AddProperty("XRGB", "BackColor", XVariant(kDefaultBackColor));
    return info;
}

XView::_prop_TextColor::_prop_TextColor(XView* owner) : PropertyTyped<XRGB>(owner, kDefaultTextColor)
{
    GetInfo();
}

const XPropertyInfo& XView::_prop_TextColor::GetInfo() const
{
    static const XPropertyInfo& info =
        GetClassPropertyTable()->AddProperty("XRGB", "TextColor", XVariant(kDefaultTextColor));
    return info;
}

// Construction -----------------------------------------------------------------------------------

XView::XView() : XMetaObject(""), foreColor(this), backColor(this), textColor(this)
{
    Initialise();
}

XView::XView(const XRect& frame) : XView()
{
    // The frame is set after Initialise, once the view is registered and its colours are set.
    SetFrame(frame);
}

void XView::Initialise()
{
    // Made on the message thread and used there: until Attach gives it its looper, a change of a
    // parameter it watches made on another thread waits for the attach.
    KeepToCallingThread();
    {
        LiveViews& live = GetLiveViews();
        std::lock_guard<std::mutex> hold(live.lock);
        // Registered under the lock, so CountLiveViews sees the list in a consistent state.
        live.views.Add(this);
    }
    // Opaque by default; SetTransparent and the style words change this.
    setOpaque(true);
    // A new view takes the colours left by the last ReadAttributes, or black after
    // ResetAttributeDefaults.
    foreColor.Set(attributeDefaults.foreColor);
    backColor.Set(attributeDefaults.backColor);
    textColor.Set(attributeDefaults.textColor);
    // Queued ParamChanged callbacks hold this token, and the destructor clears it so a callback
    // arriving after destruction does nothing.
    selfToken = std::make_shared<XView*>(this);
}

XView::~XView()
{
    // No notification may reach the view from here on, and its looper must no longer call it.
    XParam::ForgetWatcher(this);
    // The view is removed from its looper, so no timer or message reaches it afterwards.
    if (XLooper* looper = GetLooper())
        looper->RemoveHandler(this);
    *selfToken = nullptr;
    {
        LiveViews& live = GetLiveViews();
        std::lock_guard<std::mutex> hold(live.lock);
        live.views.Remove(this);
    }
    // The parent drops any focus, current control, capture or swipe pointer into this view or its
    // descendants.
    if (parentView != nullptr)
        parentView->ForgetSubtree(this);
    overlayView = nullptr;
    // The overlay pointer is only dropped here; the overlay view itself is a child and is deleted
    // by the loop below.
    overlayCompanion.reset();
    // Runs backwards so a removal does not shift unvisited indices. Only XView children whose
    // parentView is this are deleted; plain JUCE components are left alone.
    for (int i = getNumChildComponents(); --i >= 0;)
    {
        auto* child = dynamic_cast<XView*>(getChildComponent(i));
        if (child == nullptr || child->parentView != this)
            continue;
        removeChildComponent(i);
        // parentView is cleared first, so the child's destructor does not call ForgetSubtree on
        // this half-destroyed parent.
        child->parentView = nullptr;
        delete child;
    }
}

// JUCE callbacks ---------------------------------------------------------------------------------

int32_t XView::ButtonOf(const juce::ModifierKeys& mods, int32_t noneValue)
{
    // When several buttons are down, left wins over right and right over middle.
    if (mods.isLeftButtonDown())
        return kButtonLeft;
    if (mods.isRightButtonDown())
        return kButtonRight;
    if (mods.isMiddleButtonDown())
        return kButtonMiddle;
    return noneValue;
}

XPoint XView::PointOf(const juce::MouseEvent& event)
{
    return XPoint(event.x, event.y);
}

void XView::mouseMove(const juce::MouseEvent& event)
{
    // A view that does not want the mouse passes the event to its JUCE parent in the parent's
    // coordinates, up to the first view that wants it.
    if (WantsMouse())
        MouseMoved(PointOf(event), ButtonOf(event.mods, kNoButton));
    else if (juce::Component* parent = getParentComponent())
        parent->mouseMove(event.getEventRelativeTo(parent));
}

void XView::mouseDown(const juce::MouseEvent& event)
{
    IViewServices& services = IViewServices::Get();
    // While the wait cursor is on, presses are dropped, not passed on.
    if (services.IsWaitCursorOn())
        return;
    // The inspector is told about the press before any view handles it.
    services.InspectorSelectView(this);
    if (WantsMouse())
    {
        const int32_t button = ButtonOf(event.mods, kButtonNone);
        // Remembered for mouseUp, which may see no button.
        lastMouseDownButton = button;
        MouseDown(PointOf(event), button);
    }
    else if (juce::Component* parent = getParentComponent())
    {
        parent->mouseDown(event.getEventRelativeTo(parent));
    }
}

void XView::mouseDrag(const juce::MouseEvent& event)
{
    if (!WantsMouse())
    {
        if (juce::Component* parent = getParentComponent())
            parent->mouseDrag(event.getEventRelativeTo(parent));
        return;
    }
    MouseMoved(PointOf(event), ButtonOf(event.mods, kNoButton));
    // While the window has a swipe anchor, the drag point is converted to window coordinates for
    // SwipeTo.
    XView* window = GetWindow();
    if (window->GetSwipeAnchor() != nullptr)
    {
        const juce::Point<int> inWindow = window->getLocalPoint(this, event.getPosition());
        window->SwipeTo(XPoint(inWindow.x, inWindow.y));
    }
}

void XView::mouseUp(const juce::MouseEvent& event)
{
    if (!WantsMouse())
    {
        if (juce::Component* parent = getParentComponent())
            parent->mouseUp(event.getEventRelativeTo(parent));
        return;
    }
    // When the release reports no button, a release inside the window counts as kButtonNone and
    // one outside as the last pressed button.
    int32_t button = ButtonOf(event.mods, -1);
    if (button < 0)
    {
        XView* window = GetWindow();
        const bool inside =
            window->getLocalBounds().contains(window->getLocalPoint(this, event.getPosition()));
        button = inside ? kButtonNone : lastMouseDownButton;
    }
    MouseUp(PointOf(event), button);
    // Reset after each release.
    lastMouseDownButton = kButtonNone;
}

void XView::mouseDoubleClick(const juce::MouseEvent& event)
{
    // A double click is replayed as a press and a release. The flag stays set for both, so
    // handlers can check IsDoubleClickInProgress.
    doubleClickInProgress = true;
    mouseDown(event);
    mouseUp(event);
    doubleClickInProgress = false;
}

void XView::mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    const float increment = wheel.deltaY;
    // Rounded away from zero: deltaY 0.1 gives 1, -0.1 gives -1, 1.3 gives 2 and 0 gives 0.
    int32_t steps = static_cast<int32_t>(std::ceil(std::fabs(increment)));
    if (increment < 0.0f)
        steps = -steps;
    MouseWheel(PointOf(event), steps);
}

void XView::setVisible(bool shouldBeVisible)
{
    // JUCE visibility changes go through the overridable Show and Hide, so subclasses see them.
    if (shouldBeVisible)
        Show();
    else
        Hide();
}

void XView::parentHierarchyChanged()
{
    juce::Component::parentHierarchyChanged();
    // The JUCE component name follows the view name whenever the view moves in the hierarchy.
    setName(ToJuceString(GetName()));
    const juce::Component* parent = getParentComponent();
    // Both frames are cached, so parentSizeChanged and resized can later compute size deltas
    // against them.
    parentFrameCache = parent != nullptr ? ToXRect(UnclippedArea(*parent)) : XRect();
    ownFrameCache = GetFrame();
}

void XView::childrenChanged()
{
    // The anchor is no longer a descendant, so the next swipe captures its value afresh.
    if (swipeAnchor != nullptr && !isParentOf(swipeAnchor))
    {
        swipeAnchor = nullptr;
        swipeCapturePending = true;
    }
}

juce::MouseCursor XView::getMouseCursor()
{
    IViewServices& services = IViewServices::Get();
    // A hidden cursor wins over the wait cursor, which wins over the view's own tool.
    if (!services.IsCursorShown())
        return juce::MouseCursor(juce::MouseCursor::NoCursor);
    if (services.IsWaitCursorOn())
        return juce::MouseCursor(juce::MouseCursor::WaitCursor);
    const juce::Point<int> mouse = getMouseXYRelative();
    return XViewCursors::CursorForTool(GetCursorTool(XPoint(mouse.x, mouse.y)));
}

void XView::paint(juce::Graphics& g)
{
    // The canvas covers the whole component.
    JUCECanvas canvas(g, getWidth(), getHeight());
    Draw(canvas);
}

bool XView::keyPressed(const juce::KeyPress& key)
{
    // During shutdown, keys are not taken and JUCE may pass them on.
    if (IsShuttingDown())
        return false;
    int32_t keyCode = 0;
    XKeyInfo modifiers = 0;
    ConvertKeyPress(key, keyCode, modifiers);
    DispatchKey(keyCode, modifiers);
    // Every other key counts as taken, even when no view or hot key target handled it.
    return true;
}

void XView::resized()
{
    juce::Component::resized();
    const XRect frame = GetFrame();
    // For example, a cached 100x50 frame that is now 120x50 calls SizeChanged(20, 0).
    const int32_t dw = frame.Width() - ownFrameCache.Width();
    const int32_t dh = frame.Height() - ownFrameCache.Height();
    ownFrameCache = frame;
    if (dw != 0 || dh != 0)
        SizeChanged(dw, dh);
}

void XView::parentSizeChanged()
{
    const juce::Component* parent = getParentComponent();
    if (parent == nullptr)
        return;
    const XRect parentFrame = ToXRect(UnclippedArea(*parent));
    const XRect before = parentFrameCache;
    const int32_t dw = parentFrame.Width() - before.Width();
    const int32_t dh = parentFrame.Height() - before.Height();
    parentFrameCache = parentFrame;
    // The first size seen (an empty cache) or an unchanged size leaves the frame alone; otherwise
    // XViewLayout::Apply moves or resizes it by resizeMask.
    if ((before.Width() == 0 && before.Height() == 0) || (dw == 0 && dh == 0))
        return;
    SetFrame(XViewLayout::Apply(GetFrame(), resizeMask, dw, dh, parentFrame.Width(), parentFrame.Height()));
}

juce::String XView::getTooltip()
{
    // With tooltips off, every view returns an empty tooltip.
    return tooltipsEnabled.load() ? ToJuceString(GetTooltipText()) : juce::String();
}

// The view's operations --------------------------------------------------------------------------

void XView::Attach()
{
    // Attach runs once per view.
    if (attached)
        return;
    if (XApplication* application = GetApplication())
    {
        // The view joins the application's looper only when it has none yet.
        if (GetLooper() == nullptr)
            application->AddHandler(this);
        SetNextHandler(nullptr);
        // The handler chain is cleared first, then set to end at the application.
        SetNextHandler(application);
    }
    if (!doubleClickTimeoutSet)
    {
        doubleClickTimeoutSet = true;
        // Done once per process, on the first Attach of any view.
        juce::MouseEvent::setDoubleClickTimeout(kDoubleClickTimeoutMs);
    }
    // The show parameter is watched, and timers requested before the view had a looper start now.
    WatchShowParam();
    attached = true;
    StartPendingTimers();
}

void XView::ApplyStyle()
{
    if (XStyle* style = GetStyle())
        style->AdjustView(this);
}

void XView::SizeChanged(int32_t, int32_t) {}

void XView::FocusViewChanged(bool) {}

void XView::LoadDescription(const char* name)
{
    IViewServices::Get().BuildDescription(name, this);
}

void XView::Show()
{
    juce::Component::setVisible(true);
}

void XView::Hide()
{
    juce::Component::setVisible(false);
}

void XView::SetFrameXYWH(int32_t x, int32_t y, int32_t width, int32_t height)
{
    SetFrame(XRect(x, y, x + width, y + height));
}

void XView::SetFrame(const XRect& frame)
{
    setBounds(ToJuceRect(frame));
}

void XView::MoveTo(const XPoint& point)
{
    MoveFrameTo(point);
}

XRect XView::GetBounds() const
{
    // Bounds are in local coordinates, so the origin is always 0,0.
    return XRect(0, 0, getWidth(), getHeight());
}

void XView::ListProperties(XPropertyList* list)
{
    IViewServices& services = IViewServices::Get();
    services.InspectorAddProperty(list, "frame", "x", "X-Pos");
    services.InspectorAddProperty(list, "frame", "y", "Y-Pos");
    services.InspectorAddProperty(list, "frame", "w", "Width");
    services.InspectorAddProperty(list, "frame", "h", "Height");
}

XString XView::GetTooltipText() const
{
    return tooltipText;
}

int32_t XView::GetWindowStyle() const
{
    return 0;
}

bool XView::ShouldCenterOnParent() const
{
    return false;
}

bool XView::WantsMouse() const
{
    return false;
}

void XView::Draw(XCanvas& canvas)
{
    // A transparent view draws nothing of its own.
    if (transparent)
        return;
    PrepareCanvas(canvas);
    // An opaque view erases only the part its ancestors do not clip.
    canvas.EraseRect(GetVisibleFrame());
}

void XView::PrepareCanvas(XCanvas& canvas)
{
    canvas.SetFont(GetFont());
    canvas.SetForeColor(foreColor.Get());
    canvas.SetBackColor(backColor.Get());
    canvas.SetJustification(justification);
    // Opacity is clamped to 0..1 and rounded to a byte: 0.5 gives 128 and 1.0 gives 255.
    canvas.SetOpacity(static_cast<uint8_t>(juce::jlimit(0.0f, 1.0f, opacity) * 255.0f + 0.5f));
}

XParam* XView::GetPot() const
{
    return nullptr;
}

XString XView::GetTranslationSection() const
{
    return "MainMenu";
}

void XView::LabelChanged() {}

uint8_t XView::GetCustomFlag() const
{
    return customFlag;
}

void XView::SetCustomFlag(uint8_t flag)
{
    customFlag = flag;
}

int32_t XView::GetCursorTool(const XPoint&)
{
    return XViewCursors::kToolNormal;
}

bool XView::HandleKeyPress(int32_t, XKeyInfo&)
{
    return false;
}

bool XView::MouseDown(const XPoint& point, int32_t button)
{
    // A right press opens a context menu; other presses climb the parent chain in parent
    // coordinates.
    if (button == kButtonRight)
        return ContextClick(point);
    return parentView != nullptr && parentView->MouseDown(ToParentPoint(point), button);
}

bool XView::MouseMoved(const XPoint& point, int32_t button)
{
    return parentView != nullptr && parentView->MouseMoved(ToParentPoint(point), button);
}

bool XView::MouseUp(const XPoint& point, int32_t button)
{
    return parentView != nullptr && parentView->MouseUp(ToParentPoint(point), button);
}

bool XView::MouseWheel(const XPoint& point, int32_t steps)
{
    // Zero steps are never passed up.
    return steps != 0 && parentView != nullptr && parentView->MouseWheel(ToParentPoint(point), steps);
}

bool XView::Click(const XPoint& point)
{
    if (!isVisible())
        return false;
    // Only a left press is simulated; no MouseUp follows.
    MouseDown(point, kButtonLeft);
    return true;
}

bool XView::ContextClick(const XPoint& point)
{
    if (contextMenu != nullptr)
    {
        // The menu shows at screen coordinates: the point goes from this view to the screen.
        const juce::Point<int> onScreen = localPointToGlobal(juce::Point<int>(point.x, point.y));
        // The menu of this view, or of the nearest ancestor that has one, pops up at the screen
        // point.
        contextMenu->Popup(XPoint(onScreen.x, onScreen.y), this);
        return true;
    }
    return parentView != nullptr && parentView->ContextClick(ToParentPoint(point));
}

void XView::SetContextMenu(IContextMenu* menu)
{
    contextMenu = menu;
}

void XView::FocusChanged(bool focused)
{
    // Gaining focus also grabs the JUCE keyboard focus.
    if (focused)
        grabKeyboardFocus();
    XView* window = GetWindow();
    if (focused)
    {
        XView* current = window->GetFocusView();
        // The window's previous focus view loses focus before this one is recorded.
        if (current != nullptr && current != this)
            current->FocusChanged(false);
        window->SetFocusView(this);
    }
    else if (window->GetFocusView() == this)
    {
        window->SetFocusView(nullptr);
    }
    // Listeners are told in both directions.
    focusSignal.Emit(this, focused);
}

void XView::SetEnabled(bool enabled)
{
    setEnabled(enabled);
}

bool XView::HasKeyFocus()
{
    // The view counts as focused if it is the window's focus view or if it or a descendant has the
    // JUCE keyboard focus.
    return GetWindow()->GetFocusView() == this || hasKeyboardFocus(true);
}

void XView::FontChanged() {}

void XView::InvalidateRect(const XRect& rect)
{
    // Called off the GUI thread, this does nothing.
    if (IsOnGuiThread())
        RepaintRect(rect);
}

void XView::RepaintRect(const XRect& rect)
{
    // Skipped off the GUI thread, for hidden views and for empty rects.
    if (!IsOnGuiThread() || !isVisible() || rect.IsEmpty())
        return;
    repaint(ToJuceRect(rect));
}

void XView::Invalidate()
{
    RepaintRect(GetBounds());
}

void XView::InspectorRefresh()
{
    if (juce::ComponentPeer* peer = getPeer())
        peer->performAnyPendingRepaintsNow();
}

void XView::AddComponent(juce::Component* component)
{
    // Plain components are added visible; views go through AddChild instead.
    if (component != nullptr && component != this)
        addAndMakeVisible(component);
}

void XView::AddChild(XView* child)
{
    // Adding a view that is already a child does nothing.
    if (child == nullptr || child == this || child->parentView == this)
        return;
    // A view moving from another parent leaves that parent's slots first.
    if (child->parentView != nullptr)
        child->parentView->RemoveChild(child);
    // The child is added without changing its visibility, which is decided below.
    addChildComponent(child);
    child->parentView = this;
    // A child bound to a show parameter is shown or hidden by the parameter alone.
    if (child->showParam == nullptr)
    {
        if (child->addVisible && !child->isVisible())
            child->Show();
        else if (!child->addVisible && child->isVisible())
            child->Hide();
    }
    // Attach gives the child a looper, its show watch and its pending timers. Then the show value
    // may override addVisible, and the style is applied.
    child->Attach();
    child->ApplyShowValue();
    child->ApplyStyle();
    child->SetNextHandler(nullptr);
    // Unhandled messages of the child go to this parent.
    child->SetNextHandler(this);
}

void XView::AddChild(XView* child, bool hidden)
{
    if (child == nullptr || !hidden)
    {
        AddChild(child);
        return;
    }
    // addVisible is forced off only for this add and restored afterwards.
    const bool addVisibleBefore = child->addVisible;
    child->addVisible = false;
    AddChild(child);
    child->addVisible = addVisibleBefore;
}

void XView::RemoveComponent(juce::Component* component)
{
    if (component != nullptr)
        removeChildComponent(component);
}

XView* XView::RemoveChild(XView* child)
{
    // Both paths return the focus view; a view that is not a child is left alone.
    if (child == nullptr || child->parentView != this)
        return focusView;
    // This must run before the child is detached, because ForgetSubtree uses isParentOf on the
    // intact hierarchy.
    ForgetSubtree(child);
    removeChildComponent(child);
    child->parentView = nullptr;
    child->SetNextHandler(nullptr);
    // A removed child's messages go to the application again.
    if (XApplication* application = GetApplication())
        child->SetNextHandler(application);
    return focusView;
}

void XView::ForgetSubtree(XView* root)
{
    // Matches root itself and its descendants; every container from this view up to the top is
    // cleared.
    auto inSubtree = [root](XView* view)
    { return view != nullptr && (view == root || root->isParentOf(view)); };
    for (XView* container = this; container != nullptr; container = container->parentView)
    {
        if (inSubtree(container->focusView))
            container->SetFocusView(nullptr);
        if (inSubtree(container->currentControl))
            container->currentControl = nullptr;
        if (inSubtree(container->captureView))
            container->captureView = nullptr;
        if (inSubtree(container->swipeAnchor))
        {
            container->swipeAnchor = nullptr;
            // The next swipe captures the anchor's value afresh.
            container->swipeCapturePending = true;
        }
    }
}

// Handler part -----------------------------------------------------------------------------------

void XView::OnTimer(int32_t timerId)
{
    HandleTimer(timerId);
}

void XView::HandleTimer(int32_t timerId)
{
    // Any other timer, or an overlay timer without an overlay, goes to the base handler.
    if (timerId != kOverlayTimerId || overlayView == nullptr)
    {
        XHandler::OnTimer(timerId);
        return;
    }
    // Each tick moves the overlay by slideStep. Once nothing of it is left visible (zero width or
    // height), it is deleted and the timer stopped.
    overlayView->OffsetFrame(slideStep.x, slideStep.y);
    Invalidate();
    const XRect visible = overlayView->GetVisibleFrame();
    if (visible.Width() != 0 && visible.Height() != 0)
        return;
    DeleteOverlay();
    StopTimer(kOverlayTimerId);
}

void XView::MessageReceived(XMessage& message)
{
    switch (message.GetWhat())
    {
    case XMsgCode::kCloseRequested:
        Hide();
        break;
    case kInvalidateMessage:
        // The whole view is repainted, subject to the checks in RepaintRect.
        RepaintRect(GetBounds());
        break;
    default:
        XHandler::MessageReceived(message);
        break;
    }
}

void XView::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param == nullptr || param != showParam)
    {
        XHandler::ParamChanged(code, param, key);
        return;
    }
    // A destroyed parameter is only forgotten; it is not unwatched.
    if (code == static_cast<int32_t>(XMsgCode::kParamDestroyed))
    {
        showParam = nullptr;
        return;
    }
    if (!IsValueChangeCode(code))
        return;
    // On the GUI thread the show value is applied at once; on other threads it is queued.
    if (IsOnGuiThread())
    {
        ApplyShowValue();
        return;
    }
    // An unattached view is told on the changing thread: the component is touched on the GUI thread.
    juce::MessageManager::callAsync(
        [token = selfToken]
        {
            if (*token != nullptr)
                (*token)->ApplyShowValue();
        });
}

void XView::ApplyShowValue()
{
    if (showParam == nullptr)
        return;
    // For example, value 2.0 with show values {1,2} shows the view, while a negative or NaN value
    // hides it. Show and Hide run only when the state changes.
    const int32_t index = ShowIndexOf(showParam->GetValue());
    if (index >= 0 && showValues.IsSet(index))
    {
        if (!isVisible())
            Show();
    }
    else if (isVisible())
    {
        Hide();
    }
}

void XView::WatchShowParam()
{
    // Avoids watching the same parameter twice.
    if (showParam != nullptr && !showParam->IsWatchedBy(this, 0))
        showParam->AddWatcher(this, 0, true);
}

// Container interface ----------------------------------------------------------------------------

bool XView::SetCurrentControl(XView*)
{
    return false;
}

XView* XView::GetCurrentControl()
{
    return nullptr;
}

void XView::ForgetView(XView* view)
{
    if (view == nullptr)
        return;
    // Only exact matches are cleared here, unlike ForgetSubtree, which also clears descendants.
    if (currentControl == view)
        currentControl = nullptr;
    if (captureView == view)
        captureView = nullptr;
    if (focusView == view)
        SetFocusView(nullptr);
}

XRect XView::RectToParent(const XRect& rect)
{
    // Offsets by the view's position in its parent.
    return XRect(rect.left + getX(), rect.top + getY(), rect.right + getX(), rect.bottom + getY());
}

XPoint XView::PointToParent(const XPoint& point)
{
    return ToParentPoint(point);
}

XPoint XView::PointFromParent(const XPoint& point)
{
    return FromParentPoint(point);
}

XRect XView::RectFromParent(const XRect& rect)
{
    return XRect(rect.left - getX(), rect.top - getY(), rect.right - getX(), rect.bottom - getY());
}

void XView::SetFocusView(XView* view)
{
    // Setting the same view again sends no callbacks. Otherwise the old view is told first, then
    // the new one.
    if (view == focusView)
        return;
    XView* old = focusView;
    focusView = view;
    if (old != nullptr)
        old->FocusViewChanged(false);
    if (view != nullptr)
        view->FocusViewChanged(true);
}

XView* XView::GetFocusView()
{
    return focusView;
}

void XView::SetSwipeAnchor(XView* view)
{
    // Only swipeable views become anchors; any other view clears the anchor. Every call starts a
    // new gesture.
    swipeAnchor = view != nullptr && view->swipeable ? view : nullptr;
    swipeCapturePending = true;
    swipedViews.RemoveAll();
}

XView* XView::GetSwipeAnchor()
{
    return swipeAnchor;
}

void XView::SetCaptureView(XView*) {}

XView* XView::GetCaptureView()
{
    return nullptr;
}

bool XView::GetContainerFlag()
{
    return containerFlag;
}

XView* XView::GetParentView()
{
    return parentView;
}

// Frame, look, label -----------------------------------------------------------------------------

XRect XView::GetFrame(const XView* view)
{
    // The frame is in the parent's coordinates; a null view gives an empty rect.
    return view != nullptr ? ToXRect(view->getBounds()) : XRect();
}

XRect XView::GetVisibleFrame() const
{
    return ToXRect(UnclippedArea(*this));
}

void XView::OffsetFrame(int32_t dx, int32_t dy)
{
    setTopLeftPosition(getX() + dx, getY() + dy);
}

void XView::GrowBy(int32_t dw, int32_t dh)
{
    const XRect frame = GetFrame();
    // The top-left stays put; only the right and bottom edges move.
    SetFrame(XRect(frame.left, frame.top, frame.right + dw, frame.bottom + dh));
}

void XView::MoveFrameTo(const XPoint& point)
{
    setTopLeftPosition(point.x, point.y);
}

XPoint XView::ToParentPoint(const XPoint& point) const
{
    return XPoint(point.x + getX(), point.y + getY());
}

XPoint XView::FromParentPoint(const XPoint& point) const
{
    return XPoint(point.x - getX(), point.y - getY());
}

XFont* XView::GetFont() const
{
    // The own font comes first. Then the "medium" font, when a style is current and it exists, and
    // finally the default font.
    if (font != nullptr)
        return font;
    if (XStyle::GetCurrentStyle() != nullptr)
    {
        if (XFont* medium = XFont::GetNamedFont(kMediumFontName, true))
            return medium;
    }
    return XFont::GetDefaultFont();
}

void XView::SetFont(XFont* newFont)
{
    // FontChanged runs only on an actual change.
    if (newFont == font)
        return;
    font = newFont;
    FontChanged();
}

XStyle* XView::GetStyle() const
{
    return ownStyle != nullptr ? ownStyle : XStyle::GetCurrentStyle();
}

void XView::SetTransparent(bool isTransparent)
{
    transparent = isTransparent;
    // JUCE's opaque flag mirrors the transparent flag.
    setOpaque(!isTransparent);
    Invalidate();
}

void XView::SetTransparentWithColor(bool isTransparent, const XRGB& fill)
{
    fillColor = fill;
    SetTransparent(isTransparent);
}

void XView::SetLabel(const XString& text, int32_t number)
{
    XString translated = text;
    // The text is translated in the section given by GetTranslationSection, when there is an
    // application.
    if (XApplication* application = GetApplication())
        translated = application->GetMenuLabel(GetTranslationSection().CStr(), text.CStr());
    int placeholder = 0;
    int position = 0;
    // When the translated text has a placeholder, number replaces it.
    if (translated.FindLowestArg(placeholder, position))
        translated = translated.ArgInt(number);
    label = translated;
    LabelChanged();
}

void XView::SetLabel(const XString& text, bool translate)
{
    if (translate)
    {
        SetLabel(text);
        return;
    }
    // Stored as it is, without translation.
    label = text;
    LabelChanged();
}

// Visibility bound to a parameter ----------------------------------------------------------------

void XView::SetShowParam(XParam* param, int32_t index)
{
    // The old parameter is unwatched and the show values cleared. With a negative index no value
    // is listed, so no value shows the view.
    if (showParam != nullptr)
        showParam->RemoveWatcher(this);
    showParam = param;
    showValues.RemoveAll();
    if (param == nullptr)
        return;
    if (index >= 0)
        showValues.Set(index, true);
    param->AddWatcher(this, 0, true);
}

void XView::SetShowValues(const BitArray& values)
{
    showValues.RemoveAll();
    for (int index = values.FindFirstSet(); index >= 0 && index < values.GetBitCount(); ++index)
    {
        if (values.IsSet(index))
            showValues.Set(index, true);
    }
}

// Timers, children, window, overlay --------------------------------------------------------------

void XView::StartTimer(int32_t timerId, int32_t periodMs, bool oneShot)
{
    // With a looper the timer starts at once; otherwise the request waits for Attach.
    if (XLooper* looper = GetLooper())
    {
        looper->SetTimer(this, timerId, periodMs, oneShot);
        return;
    }
    // Kept until Attach hooks the view to a looper; a second request for the id replaces the first.
    ForgetPendingTimer(timerId);
    pendingTimers.push_back(PendingTimer{timerId, periodMs, oneShot});
}

void XView::StartPendingTimers()
{
    XLooper* looper = GetLooper();
    if (looper == nullptr)
        return;
    std::vector<PendingTimer> pending;
    // The list is swapped out first, so it is empty even if SetTimer calls back into StartTimer.
    pending.swap(pendingTimers);
    for (const PendingTimer& timer : pending)
        looper->SetTimer(this, timer.timerId, timer.periodMs, timer.oneShot);
}

void XView::ForgetPendingTimer(int32_t timerId)
{
    pendingTimers.erase(std::remove_if(pendingTimers.begin(), pendingTimers.end(),
                                       [timerId](const PendingTimer& timer)
                                       { return timer.timerId == timerId; }),
                        pendingTimers.end());
}

void XView::StopTimer(int32_t timerId)
{
    ForgetPendingTimer(timerId);
    // At once, also from inside the timer's own tick: a posted removal would reach a one-shot timer
    // started again with the same id after this one had fired.
    if (XLooper* looper = GetLooper())
        looper->CancelTimer(this, timerId);
}

XView* XView::FindChild(const XString& name, bool deep) const
{
    const juce::String componentName = ToJuceString(name);
    for (int i = 0; i < getNumChildComponents(); ++i)
    {
        auto* child = dynamic_cast<XView*>(getChildComponent(i));
        if (child != nullptr && (child->getName() == componentName || child->GetName() == name))
            return child;
    }
    if (!deep)
        return nullptr;
    for (int i = 0; i < getNumChildComponents(); ++i)
    {
        if (auto* child = dynamic_cast<XView*>(getChildComponent(i)))
        {
            if (XView* found = child->FindChild(name, true))
                return found;
        }
    }
    return nullptr;
}

XView* XView::GetWindow()
{
    // The topmost XView ancestor; components that are not views are skipped, and a view with no
    // view ancestor is its own window.
    XView* window = this;
    for (juce::Component* component = getParentComponent(); component != nullptr;
         component = component->getParentComponent())
    {
        if (auto* view = dynamic_cast<XView*>(component))
            window = view;
    }
    return window;
}

void XView::GetMouseState(XPoint& point, int32_t& buttons)
{
    const juce::Point<int> mouse = getMouseXYRelative();
    point = XPoint(mouse.x, mouse.y);
    buttons = GetMouseButtonState();
}

void XView::SetOverlay(XView* overlay, std::unique_ptr<XOverlayCompanion> companion, const XPoint& step)
{
    // Any current overlay is deleted first; a null overlay only removes it.
    DeleteOverlay();
    if (overlay == nullptr)
        return;
    overlayView = overlay;
    overlayCompanion = std::move(companion);
    slideStep = step;
    AddChild(overlay);
}

void XView::DeleteOverlay()
{
    if (overlayView != nullptr)
    {
        XView* overlay = overlayView;
        // The pointer is cleared before removal and deletion.
        overlayView = nullptr;
        RemoveChild(overlay);
        delete overlay;
    }
    overlayCompanion.reset();
}

// Keys -------------------------------------------------------------------------------------------

void XView::ConvertKeyPress(const juce::KeyPress& key, int32_t& keyCode, XKeyInfo& modifiers)
{
    const XKeyPress press = JUCEKeyTranslation::ToKeyPress(key);
    keyCode = press.keyCode;
    modifiers = press.modifiers;
    // Looked up on every press: the parameter may be made or destroyed at any time.
    if (IsLetter(keyCode))
    {
        // The caps parameter is looked up through FindParam with kCapsParamPath.
        XParam* caps = FindParam("%s", XView::kCapsParamPath);
        // Caps on flips Shift for letters only.
        if (caps != nullptr && caps->GetValue() == kCapsOn)
            modifiers ^= XKeyMod::kShift;
    }
    const uint32_t now = PlatformClock::GetTickCount();
    // A repeat is the same key and modifiers (after the caps flip) within kKeyRepeatWindowMs. The
    // unsigned subtraction keeps working when the tick count wraps.
    const bool repeated = hasLastKey && keyCode == lastKeyCode && modifiers == lastKeyModifiers &&
                          now - lastKeyTick < kKeyRepeatWindowMs;
    hasLastKey = true;
    lastKeyCode = keyCode;
    lastKeyModifiers = modifiers;
    lastKeyTick = now;
    if (repeated)
        modifiers |= XKeyMod::kRepeat;
}

void XView::DispatchKey(int32_t keyCode, XKeyInfo modifiers)
{
    // The key goes to the window's focus view, or to this view when there is none, then up its
    // parents. The application's hot keys come last.
    XView* target = GetWindow()->GetFocusView();
    if (target == nullptr)
        target = this;
    for (XView* view = target; view != nullptr; view = view->parentView)
    {
        if (view->HandleKeyPress(keyCode, modifiers))
            return;
    }
    if (auto* hotKeys = dynamic_cast<IHotKeyTarget*>(GetApplication()))
        hotKeys->HandleHotKey(keyCode, modifiers);
}

// Swipe ------------------------------------------------------------------------------------------

XRect XView::FrameInThis(const XView* view) const
{
    // The view's bounds mapped into this view's coordinates.
    return ToXRect(getLocalArea(view, view->getLocalBounds()));
}

void XView::CollectSwipeCandidates(XView* anchor, const XString& anchorName, XParam* anchorParam,
                                   juce::Array<XView*>& candidates)
{
    for (int i = 0; i < getNumChildComponents(); ++i)
    {
        auto* child = dynamic_cast<XView*>(getChildComponent(i));
        if (child == nullptr || !child->isVisible())
            continue;
        XParam* param = child->GetPot();
        // Visible children without swipe or a parameter are searched through. Swipeable children
        // with a parameter are not, and they qualify only with the anchor's name and a parameter
        // of the same range.
        if (!child->swipeable || param == nullptr)
        {
            child->CollectSwipeCandidates(anchor, anchorName, anchorParam, candidates);
            continue;
        }
        if (ParamsHaveSameRange(param, anchorParam) && child->GetName() == anchorName)
            candidates.add(child);
    }
}

void XView::SwipeTo(const XPoint& point)
{
    XView* anchor = swipeAnchor;
    if (anchor == nullptr)
        return;
    // The name falls back to the label; an anchor with neither, or without a parameter, cannot
    // swipe.
    XString anchorName = anchor->GetName();
    if (anchorName.IsEmpty())
        anchorName = anchor->GetLabel();
    if (anchorName.IsEmpty())
        return;
    XParam* anchorParam = anchor->GetPot();
    if (anchorParam == nullptr)
        return;
    // The anchor's value is captured once per gesture and copied to every view swiped over.
    if (swipeCapturePending)
    {
        capturedValue = static_cast<float>(anchorParam->GetValue());
        swipeCapturePending = false;
        swipedViews.RemoveAll();
    }
    const juce::Rectangle<int> anchorVisible = getLocalArea(anchor, ToJuceRect(anchor->GetVisibleFrame()));
    // While the pointer is inside the anchor's visible area, nothing happens.
    if (point.x >= anchorVisible.getX() && point.x <= anchorVisible.getRight() &&
        point.y >= anchorVisible.getY() && point.y <= anchorVisible.getBottom())
        return;

    juce::Array<XView*> candidates;
    CollectSwipeCandidates(anchor, anchorName, anchorParam, candidates);
    const XRect anchorFrame = FrameInThis(anchor);
    bool vertical = false;
    // The direction comes from the first other candidate: vertical when its horizontal offset from
    // the anchor is smaller than its vertical offset.
    for (XView* candidate : candidates)
    {
        if (candidate != anchor)
        {
            const XRect frame = FrameInThis(candidate);
            vertical = std::abs(frame.left - anchorFrame.left) < std::abs(frame.top - anchorFrame.top);
            break;
        }
    }
    // The band runs from the anchor's edge to the pointer, across all coordinates. For example,
    // anchor (100,50,140,70), a candidate at (150,50,190,70) and pointer x 160 give the horizontal
    // band (141,0,161,10000), which takes in the candidate.
    XRect band;
    if (vertical)
        band = point.y < anchorFrame.top ? XRect(0, point.y, kBandAll, anchorFrame.top)
                                         : XRect(0, anchorFrame.top, kBandAll, point.y + 1);
    else
        band = point.x < anchorFrame.left ? XRect(point.x, 0, anchorFrame.left + 1, kBandAll)
                                          : XRect(anchorFrame.right + 1, 0, point.x + 1, kBandAll);

    for (XView* candidate : candidates)
    {
        if (swipedViews.Contains(candidate))
            continue;
        const XRect frame = FrameInThis(candidate);
        if (!Overlap(frame, band))
            continue;
        // Only candidates sharing the anchor's column edges (vertical) or row edges (horizontal)
        // are set.
        const bool aligned = vertical ? frame.left == anchorFrame.left && frame.right == anchorFrame.right
                                      : frame.top == anchorFrame.top && frame.bottom == anchorFrame.bottom;
        if (!aligned)
            continue;
        XParam* param = candidate->GetPot();
        const bool changed = static_cast<float>(param->GetValue()) != capturedValue;
        if (changed)
            param->ChangeValue(capturedValue, true);
        // Vertical swipes mark every view they reach; horizontal swipes mark only the views they
        // changed.
        if (vertical || changed)
            swipedViews.Add(candidate);
    }
}

// Process-wide -----------------------------------------------------------------------------------

bool XView::IsOnGuiThread() const
{
    XApplication* application = GetApplication();
    // The application's own thread id is preferred; without one, the JUCE message thread counts.
    if (application != nullptr && application->GetThreadId() != 0)
        return IsCurrentThread(application->GetThreadId());
    return juce::MessageManager::existsAndIsCurrentThread();
}

bool XView::IsDoubleClickInProgress()
{
    return doubleClickInProgress;
}

void XView::EnableTooltips(bool enable)
{
    tooltipsEnabled.store(enable);
}

int32_t XView::CountLiveViews()
{
    LiveViews& live = GetLiveViews();
    std::lock_guard<std::mutex> hold(live.lock);
    return live.views.GetCount();
}

// Attributes, XML, class factory -----------------------------------------------------------------

void XView::ReadAttributes(XMessage& block)
{
    ReadTextAttributes(block);
    ReadFrameAndNames(block);
    ReadColours(block);
    ReadStyleWords(block);
    ReadShowParam(block);
    const char* text = nullptr;
    if (block.FindString("guiStyle", text) == 0)
    {
        if (XStyle* style = XStyle::FindStyle(text))
            ownStyle = style;
    }

    // Whatever colours the view ends with become the defaults for the next view read.
    attributeDefaults.foreColor = foreColor.Get();
    attributeDefaults.backColor = backColor.Get();
    attributeDefaults.textColor = textColor.Get();
}

void XView::ReadTextAttributes(XMessage& block)
{
    const char* text = nullptr;
    // Without "textjustify" the previous view's justification is used, and the result becomes the
    // next default.
    if (block.FindString("textjustify", text) == 0)
    {
        const XString word(text);
        if (word == "left")
            justification = kJustifyLeft;
        else if (word == "center")
            justification = kJustifyCentred;
        else if (word == "right")
            justification = kJustifyRight;
    }
    else
    {
        justification = attributeDefaults.justification;
    }
    attributeDefaults.justification = justification;

    void* pointer = nullptr;
    // A font named in text also becomes the next default. A font given by pointer is used but not
    // carried on. With no "font" item at all, the carried default font is used.
    if (block.FindString("font", text) == 0)
    {
        SetFont(XFont::FromDescription(text));
        attributeDefaults.font = font;
    }
    else if (block.FindPointer("font", pointer) == 0)
    {
        SetFont(static_cast<XFont*>(pointer));
    }
    else if (block.FindItem("font") == nullptr && attributeDefaults.font != nullptr)
    {
        SetFont(attributeDefaults.font);
    }
}

void XView::ReadFrameAndNames(XMessage& block)
{
    const char* text = nullptr;
    XRect frame;
    if (block.FindRect("frame", frame) == 0)
    {
        // Centring happens only for views that ask for it and already have a parent when read.
        if (ShouldCenterOnParent() && parentView != nullptr)
            frame = CentredIn(frame, parentView->GetFrame());
        SetFrame(frame);
    }

    if (block.FindString("resizemask", text) == 0)
        resizeMask = ParseResizeMask(text);
    if (block.FindString("name", text) == 0)
        SetName(text);
    if (block.FindString("label", text) == 0)
    {
        XString labelText(text);
        // A "%d" in the label is filled with the block's currentArrayIndex.
        if (labelText.Contains("%d"))
            labelText = DescriptionValues::FormatWithIndex(labelText, block.GetInt32("currentArrayIndex"));
        SetLabel(labelText);
    }
}

void XView::ReadColours(XMessage& block)
{
    XRGB colour;
    // The fore colour also sets the text colour; a "textcolor" entry after it overrides that.
    if (block.FindColor("forecolor", colour) == 0)
    {
        SetForeColor(colour);
        SetTextColor(colour);
    }
    if (block.FindColor("backcolor", colour) == 0)
        SetBackColor(colour);
    if (block.FindColor("textcolor", colour) == 0)
        SetTextColor(colour);
}

void XView::ReadStyleWords(XMessage& block)
{
    const char* text = nullptr;
    // Every "style" entry is read; of "transparent" and "nonTransparent", the last one seen wins.
    for (int32_t index = 0; block.FindString("style", text, index) == 0; ++index)
    {
        for (const juce::String& word : DescriptionItems::Words(text))
        {
            if (word.equalsIgnoreCase("nonTransparent"))
            {
                transparent = false;
                setOpaque(true);
            }
            else if (word.equalsIgnoreCase("transparent"))
            {
                transparent = true;
                setOpaque(false);
            }
            else if (word.equalsIgnoreCase("swipeable"))
            {
                swipeable = true;
            }
        }
    }
}

void XView::ReadShowParam(XMessage& block)
{
    const char* text = nullptr;
    void* pointer = nullptr;
    const bool hasShowParam = block.FindItem("showparam") != nullptr;
    XParam* const previousShowParam = showParam;
    // A pointer is preferred over a parameter path.
    if (block.FindPointer("showparam", pointer) == 0)
        showParam = static_cast<XParam*>(pointer);
    else if (block.FindString("showparam", text) == 0)
        showParam = FindParam("%s", text);
    // The old parameter is unwatched when it was replaced or cleared.
    if (previousShowParam != nullptr && previousShowParam != showParam)
        previousShowParam->RemoveWatcher(this);
    // The show values are rebuilt only when the block names a show parameter or one of the show or
    // hide entries.
    if (showParam != nullptr &&
        (hasShowParam || block.FindItem("showvalue") != nullptr || block.FindItem("hidevalue") != nullptr ||
         block.FindItem("showvaluerange") != nullptr))
    {
        showValues.RemoveAll();
        const char* shown = nullptr;
        const char* hidden = nullptr;
        const char* range = nullptr;
        // An empty "showvalue" string counts as absent.
        const bool hasShown = block.FindString("showvalue", shown) == 0 && shown[0] != '\0';
        const bool hasHidden = block.FindString("hidevalue", hidden) == 0;
        const bool hasRange = block.FindString("showvaluerange", range) == 0;
        if (hasShown)
        {
            AddIndexList(shown, showValues);
        }
        else if (hasHidden)
        {
            AddIndexList(hidden, showValues);
            // "hidevalue" lists what hides the view. For example, "0" with a maximum of 3 gives
            // show values {1,2,3}.
            Complement(showValues, static_cast<int32_t>(showParam->GetMax()));
        }
        else if (hasRange)
        {
            AddIndexRange(range, showValues);
        }
        else
        {
            // A "showvalue" that is not a non-empty string is read as one number.
            const int32_t index = block.GetInt32("showvalue");
            if (index >= 0 && index <= kMaxShowIndex)
                showValues.Set(index, true);
        }
        // A view that already runs (a description read into it) follows the parameter at once.
        if (attached)
            WatchShowParam();
    }
}

void XView::SaveToXml(juce::XmlElement& element)
{
    element.setAttribute("name", ToJuceString(GetName()));
    element.setAttribute("label", ToJuceString(label));
    if (transparent)
        element.setAttribute("transparent", 1);
    if (swipeable)
        element.setAttribute("swipeable", 1);
    // The mask is written only when it equals a single word's mask; other combinations write no
    // "resizeMask".
    for (const MaskWord& entry : kMaskWords)
    {
        if (entry.mask == resizeMask)
            element.setAttribute("resizeMask", entry.word);
    }
    const XRect frame = GetFrame();
    juce::XmlElement* frameElement = element.createNewChildElement("frame");
    frameElement->setAttribute("x", frame.left);
    frameElement->setAttribute("y", frame.top);
    frameElement->setAttribute("w", frame.Width());
    frameElement->setAttribute("h", frame.Height());
    // Channels are written as a, r, g and b; the text colour is not saved.
    auto writeColour = [&element](const char* name, const XRGB& colour)
    {
        juce::XmlElement* colourElement = element.createNewChildElement(name);
        colourElement->setAttribute("a", colour.a);
        colourElement->setAttribute("r", colour.r);
        colourElement->setAttribute("g", colour.g);
        colourElement->setAttribute("b", colour.b);
    };
    writeColour("forecolor", foreColor.Get());
    writeColour("backcolor", backColor.Get());
    for (int i = 0; i < getNumChildComponents(); ++i)
    {
        // Plain JUCE children have no "View" form.
        if (auto* child = dynamic_cast<XView*>(getChildComponent(i)))
            child->SaveToXml(*element.createNewChildElement("View"));
    }
}

void XView::LoadFromXml(juce::XmlElement& element)
{
    const XString name = ToXString(element.getStringAttribute("name"));
    // The element applies only when its name matches this view's name or label, ignoring case; a
    // mismatch loads nothing, not even children.
    if (!name.EqualsNoCase(GetName()) && !name.EqualsNoCase(label))
        return;
    const XString newLabel = ToXString(element.getStringAttribute("label"));
    if (!newLabel.IsEmpty())
        SetLabel(newLabel);
    if (const juce::XmlElement* frame = element.getChildByName("frame"))
        SetFrameXYWH(frame->getIntAttribute("x"), frame->getIntAttribute("y"), frame->getIntAttribute("w"),
                     frame->getIntAttribute("h"));
    auto readColour = [](const juce::XmlElement& colour)
    {
        auto byte = [&colour](const char* key, int fallback)
        { return static_cast<uint8_t>(colour.getIntAttribute(key, fallback)); };
        // Missing channels read as 0, and missing alpha as 255.
        return XRGB(byte("r", 0), byte("g", 0), byte("b", 0), byte("a", 255));
    };
    if (const juce::XmlElement* colour = element.getChildByName("forecolor"))
        SetForeColor(readColour(*colour));
    if (const juce::XmlElement* colour = element.getChildByName("backcolor"))
        SetBackColor(readColour(*colour));
    // Absent attributes keep the current values, and the opaque flag is kept in step.
    transparent = element.getBoolAttribute("transparent", transparent);
    setOpaque(!transparent);
    swipeable = element.getBoolAttribute("swipeable", swipeable);
    // The mask resets to the default, so a missing or unknown word leaves the default.
    resizeMask = kDefaultResizeMask;
    const juce::String maskWord = element.getStringAttribute("resizeMask");
    for (const MaskWord& entry : kMaskWords)
    {
        if (maskWord.isNotEmpty() && maskWord.equalsIgnoreCase(entry.word))
            resizeMask = entry.mask;
    }
    // Child elements match direct children by name only; unnamed elements are skipped.
    for (auto* child : element.getChildWithTagNameIterator("View"))
    {
        const XString childName = ToXString(child->getStringAttribute("name"));
        if (childName.IsEmpty())
            continue;
        if (XView* view = FindChild(childName, false))
            view->LoadFromXml(*child);
    }
}

void XView::RegisterViewClass(const char* typeName, ViewCreator creator)
{
    if (typeName == nullptr)
        return;
    // Keys are lower-cased, so lookups ignore case; a null creator removes the entry.
    const std::string key = XString(typeName).ToLower().CStr();
    if (creator == nullptr)
        GetViewClasses().erase(key);
    else
        GetViewClasses()[key] = creator;
}

XView* XView::CreateViewByName(const char* typeName)
{
    if (typeName != nullptr)
    {
        const auto& classes = GetViewClasses();
        const auto entry = classes.find(XString(typeName).ToLower().CStr());
        if (entry != classes.end())
        {
            // An unknown type, or a creator that returns null, gives a plain XView.
            if (XView* view = entry->second())
                return view;
        }
    }
    return new XView();
}

void XView::ResetClassFactory()
{
    GetViewClasses().clear();
}

void XView::ResetAttributeDefaults()
{
    attributeDefaults = AttributeDefaults();
}
