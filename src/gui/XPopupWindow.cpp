/*
 * A top-level window on the desktop, drawn either by the window system (native style) or by the
 * style, with its own frame, title bar, boxes and a content view that holds the children. Attach
 * takes the window out of its owner view, puts it on the desktop, names its owner window to the
 * platform and restores its saved place. Moves and resizes update the normal bounds, which are
 * saved to the settings under the window's name on a timer. A place keeper holds the window's
 * place while the window manager frames it on show or on restore from minimised. OwnMove marks
 * moves the window makes itself, so that moved() can tell them from the user's. A file-wide
 * pointer marks the window whose title is drawn active.
 */
#include "gui/XPopupWindow.h"

#include "core/XApplication.h"
#include "core/XCommandManager.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "core/XRegistrySettings.h"
#include "core/XStringConversion.h"
#include "gui/GuiHelpers.h"
#include "gui/XCloseBox.h"
#include "gui/XGuiApp.h"
#include "gui/XMaximizeButton.h"
#include "gui/XMinimizeButton.h"
#include "gui/XStyle.h"
#include "gui/XWindowList.h"
#include "platform/PlatformPointerEventPlace.h"
#include "platform/PlatformWindowFocus.h"
#include "platform/PlatformWindowOwner.h"
#include "platform/PlatformWindowPlace.h"
#include "platform/PlatformWindowState.h"

#include <algorithm>
#include <climits>

namespace
{
// At most one window is active. The destructor clears this pointer so that it never names a
// destroyed window.
XPopupWindow* activeWindow = nullptr; // GUI thread

// XRect holds edges, and the toolkit holds a position and size. For example, XRect(10, 20, 110,
// 70) becomes {10, 20, 100, 50}, and ToX turns it back.
juce::Rectangle<int> ToJuce(const XRect& rect)
{
    return {rect.left, rect.top, rect.Width(), rect.Height()};
}

XRect ToX(const juce::Rectangle<int>& rect)
{
    return XRect(rect.getX(), rect.getY(), rect.getRight(), rect.getBottom());
}

/** The rectangle around every monitor's area. */
XRect VirtualScreen()
{
    // With no monitor reported, the fallback area stands in for the whole screen; otherwise the
    // result is the union of every monitor's area.
    const int32_t count = GetMonitorCount();
    if (count <= 0)
        return kFallbackMonitorArea;
    XRect all = GetMonitorArea(0);
    for (int32_t index = 1; index < count; ++index)
        all = all.Union(GetMonitorArea(index));
    return all;
}

// A rectangle that touches any monitor counts as on screen, even when most of it lies off every
// monitor.
bool OnSomeMonitor(const XRect& rect)
{
    const int32_t count = GetMonitorCount();
    if (count <= 0)
        return rect.Overlaps(kFallbackMonitorArea);
    for (int32_t index = 0; index < count; ++index)
    {
        if (rect.Overlaps(GetMonitorArea(index)))
            return true;
    }
    return false;
}

/** Whether the window system has told the window's frame yet: it does once the window manager has
    framed the window, after the window was first shown. */
bool AreFrameBordersKnown(const juce::Component& window)
{
    const juce::ComponentPeer* peer = window.getPeer();
    return peer != nullptr && static_cast<bool>(peer->getFrameSizeIfPresent());
}

/** The window system's frame around a window when it was saved. */
constexpr const char* kBorderLeftValue = "borderLeft";
constexpr const char* kBorderTopValue = "borderTop";
constexpr const char* kBorderRightValue = "borderRight";
constexpr const char* kBorderBottomValue = "borderBottom";

// The order here must match targets and values in ApplyStyleWord index by index: each word sets
// the field at its own index to the value at its own index.
constexpr const char* kStyleWords[] = {
    "noMDI",      "nozoom",         "toolbar",     "canmove",         "nohsize",  "novsize",
    "nosize",     "notitle",        "noframe",     "frontmost",       "backmost", "hideonclose",
    "fullscreen", "centeronparent", "dualmonitor", "nosavewindowpos", "modal",    "dragdrop"};
} // namespace

// Options ------------------------------------------------------------------------------------------

bool XWindowOptions::ApplyStyleWord(const char* word)
{
    // Words are trimmed and compared without case, so " NoZoom " sets zoomable to 0.
    const juce::String text = ToJuceString(word).trim();
    bool matched = false;
    // "noclose" is not in the word table. It sets closable to 0, and the loop still runs, so the
    // result is true even though no table word matches.
    if (text.equalsIgnoreCase("noclose"))
    {
        closable = 0;
        matched = true;
    }
    uint8_t* const targets[] = {&noMDI,
                                &zoomable,
                                &toolbar,
                                &movable,
                                &horizontallySizable,
                                &verticallySizable,
                                &sizable,
                                &titled,
                                &framed,
                                &frontmost,
                                &backmost,
                                &hideOnClose,
                                &fullScreen,
                                &centerOnParent,
                                &dualMonitor,
                                &saveWindowPos,
                                &modal,
                                &dragDrop};
    // Read index by index with the words: "nosize" sets sizable to 0, "frontmost" sets frontmost
    // to 1, and "nosavewindowpos" sets saveWindowPos to 0.
    const uint8_t values[] = {0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 1, 1};
    static_assert(std::size(targets) == std::size(kStyleWords), "one target per word");
    for (size_t index = 0; index < std::size(kStyleWords); ++index)
    {
        if (text.equalsIgnoreCase(kStyleWords[index]))
        {
            *targets[index] = values[index];
            // The first matching word ends the search. An unknown word changes nothing and returns
            // false.
            return true;
        }
    }
    return matched;
}

// Owner on the desktop ------------------------------------------------------------------------------

/** Listens to the view that owns a window on the desktop and deletes the window with it. The view is
    reached only through its component part, which is all that is left of it when it tells. */
class XPopupWindow::OwnerLink final : public juce::ComponentListener
{
public:
    // The link registers as a listener on the owner's component part at once; the destructor
    // unregisters unless the owner is already being deleted.
    OwnerLink(XPopupWindow& window, XView& owner) : window(window), owner(&owner), ownerComponent(&owner)
    {
        ownerComponent->addComponentListener(this);
    }

    ~OwnerLink() override
    {
        if (ownerComponent != nullptr)
            ownerComponent->removeComponentListener(this);
    }

    // Gives null from the moment the owner starts being deleted, so GetOwnerView never returns a
    // view in mid-destruction.
    XView* GetOwner() const { return ownerComponent != nullptr ? owner : nullptr; }

    // The listener is removed and the component pointer cleared before the window is deleted.
    // OwnerDeleted destroys this link too, so nothing after that call may touch a member.
    void componentBeingDeleted(juce::Component& component) override
    {
        component.removeComponentListener(this);
        ownerComponent = nullptr;
        window.OwnerDeleted(); // deletes the window, and this link with it
    }

private:
    XPopupWindow& window;
    XView* owner;
    juce::Component* ownerComponent; // null once the owner is being deleted
};

XView* XPopupWindow::GetOwnerView() const
{
    return ownerLink != nullptr ? ownerLink->GetOwner() : nullptr;
}

// The owner view's window is used when it is another window already on the desktop. Otherwise the
// main window is used, unless this window is the main window, which then has no owner window.
XView* XPopupWindow::GetOwnerWindow() const
{
    if (XView* owner = GetOwnerView())
    {
        XView* ownerWindow = owner->GetWindow();
        if (ownerWindow != this && ownerWindow->isOnDesktop())
            return ownerWindow;
    }
    XView* mainWindow = FindMainWindow();
    return mainWindow != this ? mainWindow : nullptr;
}

// The platform owner is set only when both windows have peers. A window not yet on the desktop, or
// an owner without a peer, leaves it unset; Show tries again.
void XPopupWindow::NameOwnerWindow()
{
    XView* ownerWindow = GetOwnerWindow();
    juce::ComponentPeer* peer = getPeer();
    juce::ComponentPeer* ownerPeer = ownerWindow != nullptr ? ownerWindow->getPeer() : nullptr;
    if (peer != nullptr && ownerPeer != nullptr)
        PlatformWindowOwner::SetOwner(peer->getNativeHandle(), ownerPeer->getNativeHandle());
}

void XPopupWindow::LeaveOwnerView(XView& owner)
{
    // Putting the window on the desktop takes it out of the owner's components; taking it out of
    // the owner's children too leaves the owner no stale child and the window no parent view.
    owner.RemoveChild(this);
    // From now on the owner is known only through this link, which deletes the window when the
    // owner goes.
    ownerLink = std::make_unique<OwnerLink>(*this, owner);
}

void XPopupWindow::OwnerDeleted()
{
    // The owner's handler part is gone already: nothing may pass on to it while the window goes.
    SetNextHandler(nullptr);
    // The window is gone after this call, so a caller must not touch it afterwards.
    delete this;
}

// Construction -------------------------------------------------------------------------------------

XPopupWindow::XPopupWindow()
{
    Initialise();
}

XPopupWindow::XPopupWindow(XView* parent) : parentWindowView(parent)
{
    Initialise();
}

XPopupWindow::XPopupWindow(const XRect& frame, const char* titleText, XView* parent)
    : XView(frame), parentWindowView(parent)
{
    // The title text is translated through the application's main-menu labels. It then serves as
    // the title, the view label and the handler name; the handler name also keys the saved
    // position.
    Initialise();
    XString translated(titleText != nullptr ? titleText : "");
    if (XApplication* application = GetApplication())
        translated = application->GetMenuLabel(kMainMenuSection, translated.CStr());
    title = translated;
    SetLabel(translated, false);
    XHandler::SetName(translated);
}

void XPopupWindow::Initialise()
{
    // The construction bounds serve as the normal bounds until the window is shown and moved.
    // Every constructor registers the window in the window list here.
    normalBounds = getBounds();
    XWindowList::Add(this);
}

XPopupWindow::~XPopupWindow()
{
    if (activeWindow == this)
        activeWindow = nullptr;
    // The border is taken out of the component tree before the window's own teardown, which
    // destroys the border through its owning pointer.
    if (resizableBorder != nullptr)
        removeChildComponent(resizableBorder.get());
    XWindowList::Remove(this);
}

XPopupWindow* XPopupWindow::GetActiveWindow()
{
    return activeWindow;
}

// Active window, closing --------------------------------------------------------------------------------

void XPopupWindow::RepaintTitleStrip()
{
    // With a style, only the strip as high as the style's title bar is repainted; without one, the
    // whole window is repainted.
    if (XStyle* style = GetStyle())
        repaint(0, 0, getWidth(), style->GetTitleBarHeight());
    else
        repaint();
}

// The pointer is always updated. Repainting happens only on a real change, and both the former and
// the new window redraw their title strips.
void XPopupWindow::SetActiveWindow(XPopupWindow* window)
{
    XPopupWindow* const former = activeWindow;
    activeWindow = window;
    if (former == window)
        return;
    if (former != nullptr)
        former->RepaintTitleStrip();
    if (window != nullptr)
        window->RepaintTitleStrip();
}

// The window is hidden before its place is saved, so the saved "visible" value is 0.
void XPopupWindow::Close()
{
    SetActiveWindow(nullptr);
    Hide();
    SaveWindowPos();
}

bool XPopupWindow::EscapePressed()
{
    Close();
    return true;
}

// Closing the main window posts a quit to the application instead of hiding it. Every other window
// just closes.
void XPopupWindow::RequestClose()
{
    if (juce::String(GetClassNameText()) == "XMainWindow")
    {
        if (XApplication* application = GetApplication())
            application->PostCode(XMsgCode::kQuitApplication);
        return;
    }
    Close();
}

void XPopupWindow::userTriedToCloseWindow()
{
    // While a dialog or chooser holds the program, no window under it closes, nor the program.
    if (isCurrentlyBlockedByAnotherModalComponent())
    {
        // The close request is dropped and the modal windows come to the front, so the user sees
        // what holds the program.
        juce::ModalComponentManager::getInstance()->bringModalComponentsToFront();
        return;
    }
    RequestClose();
}

// Both close codes go through RequestClose, so a close message sent to the main window quits the
// application.
void XPopupWindow::MessageReceived(XMessage& message)
{
    switch (message.GetWhat())
    {
    case XMsgCode::kCloseRequested:
    case XMsgCode::kCloseWindow:
        RequestClose();
        return;
    case XMsgCode::kShowWindow:
        Show();
        return;
    default:
        XView::MessageReceived(message);
    }
}

// Title and content ---------------------------------------------------------------------------------

void XPopupWindow::SetTitle(const XString& text)
{
    // The title is kept even without a peer; Attach passes it to the peer once one exists.
    title = text;
    // A self-drawn window draws its title itself; the window system still gets it, for the task bar
    // and the window lists a user switches windows with.
    if (juce::ComponentPeer* peer = getPeer())
        peer->setTitle(ToJuceString(title));
    repaint();
}

void XPopupWindow::parentHierarchyChanged()
{
    // The view names the component after its handler, which the peer takes as its title.
    XView::parentHierarchyChanged();
    // A self-drawn window's peer title is not reset here; it was set in Attach and SetTitle.
    if (IsNativeStyle())
    {
        if (juce::ComponentPeer* peer = getPeer())
            peer->setTitle(ToJuceString(title));
    }
}

// A native window is its own content view. A self-drawn window makes a transparent content view on
// first use. That view takes no clicks itself, only its children do, so presses on empty areas
// reach the window for moving.
XView* XPopupWindow::GetContentView()
{
    if (IsNativeStyle())
        return this;
    if (contentView == nullptr)
    {
        auto* content = new XView();
        content->SetTransparent(true);
        content->XHandler::SetName(XString(kContentViewName));
        content->setInterceptsMouseClicks(false, true);
        // contentView is set before AddChild, so AddChild puts the view on the window itself
        // instead of asking GetContentView again.
        contentView = content;
        AddChild(content);
        LayoutFrame();
    }
    return contentView;
}

// A native window keeps no separate content view, so this does nothing there. The old view is
// deleted only when asked; otherwise the caller owns it again. fit is recorded even when the view
// is unchanged, so later content resizes refit the window.
void XPopupWindow::SetContentView(XView* view, bool deleteOld, bool fit)
{
    if (IsNativeStyle())
        return;
    fitToContent = fit;
    if (view == contentView)
        return;
    if (XView* old = contentView)
    {
        contentView = nullptr;
        RemoveChild(old);
        if (deleteOld)
            delete old;
    }
    contentView = view;
    if (view != nullptr)
        AddChild(view);
    if (fit)
        FitToContent();
    else
        LayoutFrame();
}

// Each child except a nested window gets the window as a mouse listener. Presses on children then
// reach mouseDown, which activates the window and ends framing; they move nothing, because the
// event is not the window's own.
void XPopupWindow::AddChild(XView* child)
{
    if (child == nullptr)
        return;
    if (dynamic_cast<XPopupWindow*>(child) == nullptr)
        child->addMouseListener(this, true);
    if (IsNativeStyle() || child == contentView)
        XView::AddChild(child);
    else
        GetContentView()->AddChild(child);
}

// The window's own children (the content view, the title boxes, a native window's children) are
// removed directly, and any other child is removed from the content view. Without a content view
// such a child is not found, and the result is null.
XView* XPopupWindow::RemoveChild(XView* child)
{
    if (child == nullptr)
        return nullptr;
    child->removeMouseListener(this);
    if (IsNativeStyle() || child == contentView || child->GetParentView() == this)
        return XView::RemoveChild(child);
    if (contentView != nullptr)
        return contentView->RemoveChild(child);
    return nullptr;
}

// Geometry ----------------------------------------------------------------------------------------------

XRect XPopupWindow::GetContentRect() const
{
    return XRect(0, 0, getWidth(), getHeight());
}

XRect XPopupWindow::GetFrameInsets() const
{
    if (IsNativeStyle())
        return XRect(0, 0, 0, 0);
    // A full-screen window, or one without a resize border, uses the plain inset on every side.
    const int32_t inset = resizableBorder == nullptr || fullScreen ? kPlainInset : kBorderInset;
    return XRect(inset, inset, inset, inset);
}

XRect XPopupWindow::GetFrameInsetsWithTitle() const
{
    XRect insets = GetFrameInsets();
    if (!IsNativeStyle() && options.titled != 0)
    {
        XStyle* style = GetStyle();
        // With a title, the top inset becomes the full title bar height, not the frame inset.
        insets.top = style != nullptr ? style->GetTitleBarHeight() : kDefaultTitleBarHeight;
    }
    return insets;
}

bool XPopupWindow::IsSizable() const
{
    return options.sizable != 0;
}

void XPopupWindow::SetSizeLimits(int32_t newMinWidth, int32_t newMinHeight, int32_t newMaxWidth,
                                 int32_t newMaxHeight)
{
    // Example: SetSizeLimits(-5, 100, 50, 80) gives minimums 0 and 100 and maximums 50 and 100.
    // The current size is then clamped to the limits, and the window is resized only when that
    // changes it.
    minWidth = std::max(0, newMinWidth);
    minHeight = std::max(0, newMinHeight);
    maxWidth = std::max(minWidth, newMaxWidth);
    maxHeight = std::max(minHeight, newMaxHeight);
    constrainer.setSizeLimits(minWidth, minHeight, maxWidth, maxHeight);
    const int width = std::clamp(getWidth(), minWidth, maxWidth);
    const int height = std::clamp(getHeight(), minHeight, maxHeight);
    if (width != getWidth() || height != getHeight())
        setSize(width, height);
}

void XPopupWindow::GetSizeLimits(int32_t& outMinWidth, int32_t& outMinHeight, int32_t& outMaxWidth,
                                 int32_t& outMaxHeight) const
{
    outMinWidth = minWidth;
    outMinHeight = minHeight;
    outMaxWidth = maxWidth;
    outMaxHeight = maxHeight;
}

void XPopupWindow::SetResizable(bool on)
{
    if (on && resizableBorder == nullptr)
    {
        // The border shares the constrainer, so user resizes keep the size limits. Setting the
        // limits again here clamps the current size once the border exists.
        resizableBorder = std::make_unique<juce::ResizableBorderComponent>(this, &constrainer);
        addAndMakeVisible(resizableBorder.get());
        SetSizeLimits(minWidth, minHeight, maxWidth, maxHeight);
    }
    else if (!on && resizableBorder != nullptr)
    {
        removeChildComponent(resizableBorder.get());
        resizableBorder.reset();
    }
    LayoutFrame();
}

// The border covers the whole window, sits behind every other child and is hidden in full screen.
// The content view fills the window less the insets, with the title bar at the top, and is never
// given a negative size.
void XPopupWindow::LayoutFrame()
{
    if (resizableBorder != nullptr)
    {
        resizableBorder->setVisible(!fullScreen);
        const XRect insets = GetFrameInsets();
        resizableBorder->setBorderThickness(
            juce::BorderSize<int>(insets.top, insets.left, insets.bottom, insets.right));
        resizableBorder->setBounds(getLocalBounds());
        resizableBorder->toBack();
    }
    if (contentView != nullptr && !IsNativeStyle())
    {
        const XRect insets = GetFrameInsetsWithTitle();
        contentView->setBounds(insets.left, insets.top, std::max(0, getWidth() - insets.left - insets.right),
                               std::max(0, getHeight() - insets.top - insets.bottom));
    }
}

// Example: a 300 by 200 content view with insets of 4 on the sides, 24 at the top and 4 at the
// bottom gives a window of 308 by 228. Nothing happens unless SetContentView asked for fitting.
void XPopupWindow::FitToContent()
{
    if (!fitToContent || contentView == nullptr)
        return;
    const XRect insets = GetFrameInsetsWithTitle();
    const int width = contentView->getWidth() + insets.left + insets.right;
    const int height = contentView->getHeight() + insets.top + insets.bottom;
    if (width != getWidth() || height != getHeight())
        setSize(width, height);
}

void XPopupWindow::childBoundsChanged(juce::Component* child)
{
    XView::childBoundsChanged(child);
    // A content view that changes its own size refits the window, when fitting was asked for.
    if (child != nullptr && child == contentView)
        FitToContent();
}

void XPopupWindow::resized()
{
    XView::resized();
    // The frame is laid out before the normal bounds are noted, which also schedules a save.
    LayoutFrame();
    NoteNormalBounds();
}

// A move made by the window itself only updates the place keeper. While the keeper holds a visible
// window's place, it may put the window back, and then the move is not noted as normal bounds. Any
// other move of a showing, unminimised window counts as the user's.
void XPopupWindow::moved()
{
    XView::moved();
    if (placingItself)
    {
        placeKeeper.Placed(*this);
    }
    else if (placeKeeper.IsKeeping() && isVisible())
    {
        juce::Point<int> shown;
        const bool isShown = GetShownPlace(shown);
        if (placeKeeper.Reported(*this, isShown ? std::optional(shown) : std::nullopt, MoveItself()))
            return;
    }
    else if (isShowing() && !IsMinimised())
    {
        MovedByUser();
    }
    NoteNormalBounds();
}

void XPopupWindow::broughtToFront()
{
    XView::broughtToFront();
    if (isVisible())
        EndFramingWhenShown();
}

void XPopupWindow::BeginFraming(bool comingBack)
{
    // A window whose frame the system draws is placed by its frame's corner, which the toolkit
    // counts in only once it knows the frame: before that, keeping its place would move it by the
    // frame.
    if (!HasPeer() || (IsNativeStyle() && !AreFrameBordersKnown(*this)))
        return;
    // The keeper starts holding the window's place. comingBack tells it the window is returning
    // from minimised.
    placeKeeper.Begin(*this, comingBack);
}

// The place is given only when the platform can tell where the window shows; otherwise the keeper
// is handed no place.
void XPopupWindow::EndFramingWhenShown()
{
    if (!placeKeeper.IsKeeping())
        return;
    juce::Point<int> shown;
    const bool isShown = GetShownPlace(shown);
    placeKeeper.EndIfShown(*this, isShown ? std::optional(shown) : std::nullopt, MoveItself());
}

// The keeper moves the window through SetBoundsItself, so those moves run under OwnMove and
// moved() treats them as the window's own.
WindowPlaceKeeper::Mover XPopupWindow::MoveItself()
{
    return [this](const juce::Rectangle<int>& bounds) { SetBoundsItself(bounds); };
}

/** Marks the moves made in its scope as the window's own. */
class XPopupWindow::OwnMove final
{
public:
    // The previous flag is restored on leaving the scope, so nested own moves leave placingItself
    // set until the outermost one ends.
    explicit OwnMove(XPopupWindow& window) : window(window), wasPlacing(window.placingItself)
    {
        window.placingItself = true;
    }
    ~OwnMove() { window.placingItself = wasPlacing; }
    OwnMove(const OwnMove&) = delete;
    OwnMove& operator=(const OwnMove&) = delete;

private:
    XPopupWindow& window;
    const bool wasPlacing;
};

void XPopupWindow::SetBoundsItself(const juce::Rectangle<int>& bounds)
{
    const OwnMove own(*this);
    setBounds(bounds);
}

bool XPopupWindow::GetShownPlace(juce::Point<int>& place) const
{
    const juce::ComponentPeer* peer = getPeer();
    int x = 0;
    int y = 0;
    // False without a peer, or when the platform cannot tell the place; place is then left
    // unchanged.
    if (peer == nullptr || !PlatformWindowPlace::GetShownPlace(peer->getNativeHandle(), x, y))
        return false;
    place = {x, y};
    return true;
}

// The own-move scope ends before the title bar layout. Every frame change marks the application's
// preferences as needing a save.
void XPopupWindow::SetFrame(const XRect& frame)
{
    {
        const OwnMove own(*this);
        XView::SetFrame(frame);
    }
    LayoutTitleBar();
    if (XApplication* application = GetApplication())
        application->SetPrefsDirty(true);
}

// With fixedTitleHeight, the title bar keeps its previous height, or kFirstFixedTitleHeight while
// it is still empty; otherwise it covers the whole window. The style then places whichever of the
// three boxes exist.
void XPopupWindow::LayoutTitleBar()
{
    const XRect content = GetContentRect();
    const int32_t previousHeight = titleBarRect.IsEmpty() ? kFirstFixedTitleHeight : titleBarRect.Height();
    titleBarRect = XRect(content.left, content.top, content.right,
                         options.fixedTitleHeight != 0 ? content.top + previousHeight : content.bottom);
    XStyle* style = GetStyle();
    if (style == nullptr)
        return;
    XRect box;
    if (closeBox != nullptr)
    {
        style->GetCloseBoxRect(*this, box);
        closeBox->SetFrame(box);
    }
    if (maximizeButton != nullptr)
    {
        style->GetMaximizeBoxRect(*this, box);
        maximizeButton->SetFrame(box);
    }
    if (minimizeButton != nullptr)
    {
        style->GetMinimizeBoxRect(*this, box);
        minimizeButton->SetFrame(box);
    }
}

// Both rectangles are in screen coordinates, and the centred frame goes through SetFrame, so it
// counts as the window's own move.
void XPopupWindow::CentreOnParent()
{
    if (parentWindowView == nullptr)
        return;
    const XRect parent = ToX(parentWindowView->getScreenBounds());
    SetFrame(CenterRectIn(GetFrame(), parent));
}

// States ---------------------------------------------------------------------------------------------------

XRect XPopupWindow::GetNormalBounds() const
{
    return ToX(normalBounds);
}

// The bounds are taken only in the normal state, so entering full screen from maximised keeps the
// bounds from before maximising.
void XPopupWindow::SaveNormalBoundsNow()
{
    if (!fullScreen && !maximised && !IsMinimised())
        normalBounds = getBounds();
}

void XPopupWindow::NoteNormalBounds()
{
    // Maximised bounds are the monitor's, not the user's: they are kept as the normal bounds no
    // more than full screen ones are.
    if (!isVisible() || fullScreen || maximised || IsMinimised())
        return;
    normalBounds = getBounds();
    ScheduleSave();
}

// Without a looper to run a timer, the position is saved at once. Otherwise HandleTimer saves it
// after the delay.
void XPopupWindow::ScheduleSave()
{
    if (GetLooper() == nullptr)
    {
        SaveWindowPos();
        return;
    }
    StartTimer(kSavePositionTimerId, kSavePositionDelayMs, true);
}

// Nothing happens without a peer. Leaving full screen returns to the window area when the window
// is still maximised, and to the saved normal bounds otherwise.
void XPopupWindow::SetFullScreen(bool on)
{
    if (!HasPeer() || on == fullScreen)
        return;
    if (on)
    {
        SaveNormalBoundsNow();
        fullScreen = true;
        SetBoundsItself(ToJuce(GetWindowArea(this)));
    }
    else
    {
        fullScreen = false;
        SetBoundsItself(maximised ? ToJuce(GetWindowArea(this)) : normalBounds);
    }
    LayoutFrame();
    LayoutTitleBar();
}

// In full screen only the flag changes; the bounds follow when full screen ends.
void XPopupWindow::SetMaximised(bool on)
{
    if (!HasPeer() || on == maximised)
        return;
    if (on)
    {
        SaveNormalBoundsNow();
        maximised = true;
        if (!fullScreen)
            SetBoundsItself(ToJuce(GetWindowArea(this)));
    }
    else
    {
        maximised = false;
        if (!fullScreen)
            SetBoundsItself(normalBounds);
    }
    LayoutTitleBar();
}

bool XPopupWindow::IsMinimised() const
{
    return HasPeer() && IsPeerMinimised();
}

// The peer is changed only on a real change. Afterwards, minimising the active window leaves no
// window active, and in every other case this window becomes the active one.
void XPopupWindow::SetMinimised(bool on)
{
    if (on != IsMinimised() && HasPeer())
    {
        if (on)
            SaveNormalBoundsNow();
        SetPeerMinimised(on);
        LayoutTitleBar();
    }
    SetActiveWindow(on && IsActiveWindow() ? nullptr : this);
}

// On restore from minimised the title bar is laid out again and the whole window repainted.
void XPopupWindow::minimisationStateChanged(bool isNowMinimised)
{
    if (isNowMinimised)
    {
        // The window manager frames it anew when it brings it back.
        BeginFraming(true);
        return;
    }
    LayoutTitleBar();
    repaint();
}

// For each native handle whose state changed, the first owned window with that handle is told. A
// window without an owner window, such as the main window, is skipped.
void XPopupWindow::TellStateChanges()
{
    for (void* handle : PlatformWindowState::TakeChanged())
        for (int32_t index = 0; index < GetWindowCount(); ++index)
        {
            // The main window learns of its state as before, when the window manager frames it anew.
            auto* window = dynamic_cast<XPopupWindow*>(GetWindowAt(index));
            juce::ComponentPeer* peer = window != nullptr ? window->getPeer() : nullptr;
            if (peer == nullptr || peer->getNativeHandle() != handle || window->GetOwnerWindow() == nullptr)
                continue;
            // The toolkit compares the state with the one it knew and tells the window.
            peer->handleMovedOrResized();
            break;
        }
}

// Hiding a minimised window withdraws it from the window system. Each visible window whose owner
// view lies in this window is hidden along with it.
void XPopupWindow::visibilityChanged()
{
    XView::visibilityChanged();
    if (isVisible())
        return;
    if (IsPeerMinimised())
        if (juce::ComponentPeer* peer = getPeer())
            PlatformWindowState::Withdraw(peer->getNativeHandle());
    for (int32_t index = GetWindowCount() - 1; index >= 0; --index)
    {
        auto* owned = dynamic_cast<XPopupWindow*>(GetWindowAt(index));
        XView* owner = owned != nullptr ? owned->GetOwnerView() : nullptr;
        if (owner != nullptr && owned != this && owner->GetWindow() == this && owned->isVisible())
            owned->Hide();
    }
}

void XPopupWindow::SetPeerMinimised(bool on)
{
    if (juce::ComponentPeer* peer = getPeer())
        peer->setMinimised(on);
}

bool XPopupWindow::IsPeerMinimised() const
{
    const juce::ComponentPeer* peer = getPeer();
    return peer != nullptr && peer->isMinimised();
}

// Zero borders without a peer, and also before the window system has told the frame.
XRect XPopupWindow::GetNativeFrameBorders() const
{
    const juce::ComponentPeer* peer = getPeer();
    if (peer == nullptr)
        return XRect(0, 0, 0, 0);
    const juce::BorderSize<int> frame =
        peer->getFrameSizeIfPresent() ? *peer->getFrameSizeIfPresent() : juce::BorderSize<int>();
    return XRect(frame.getLeft(), frame.getTop(), frame.getRight(), frame.getBottom());
}

XView* XPopupWindow::FindMainWindow() const
{
    XGuiApp* application = XGuiApp::GetApp();
    return application != nullptr ? application->GetMainWindow() : nullptr;
}

// Positions ------------------------------------------------------------------------------------------------

void XPopupWindow::OpenSettings(XRegistrySettings& settings) const
{
    // Settings go under the windows key, then a key named after the window, so two windows with
    // the same name share one entry.
    settings.PushKey(kWindowsKey);
    settings.PushKey(GetName().CStr());
}

// A value already stored is not written again. An absent entry reads back as INT32_MIN, which
// never equals a real value, so it gets written; INT32_MIN itself is always written.
void XPopupWindow::WriteIfChanged(XRegistrySettings& settings, const char* name, int32_t value)
{
    constexpr int32_t kAbsent = INT32_MIN;
    if (value != kAbsent && settings.ReadInt(name, kAbsent) == value)
        return;
    settings.WriteInt(name, value);
}

// Nothing is saved without the option or a name, while minimised, or for an empty frame. In full
// screen the normal bounds are saved instead of the screen-sized frame.
void XPopupWindow::SaveWindowPos()
{
    if (options.saveWindowPos == 0 || GetName().IsEmpty())
        return;
    if (IsMinimised())
        return;
    XRect rect = fullScreen ? ToX(normalBounds) : GetFrame();
    if (rect.Width() == 0 || rect.Height() == 0)
        return;
    const bool sizable = IsSizable();
    const bool bordersKnown = AreFrameBordersKnown(*this);
    const XRect borders = bordersKnown ? GetNativeFrameBorders() : XRect(0, 0, 0, 0);
    // Example: a frame of 100,100,500,400 with borders of 1, 30, 1 and 1 stores right 502 and
    // bottom 431. Only a sizable window stores right and bottom.
    if (sizable)
    {
        rect.right += borders.left + borders.right;
        rect.bottom += borders.top + borders.bottom;
    }
    XRegistrySettings settings(nullptr, nullptr);
    OpenSettings(settings);
    WriteIfChanged(settings, "left", rect.left);
    WriteIfChanged(settings, "top", rect.top);
    if (sizable)
    {
        WriteIfChanged(settings, "right", rect.right);
        WriteIfChanged(settings, "bottom", rect.bottom);
    }
    // The frame the window had, for a restore made before the window system frames it again.
    if (bordersKnown)
    {
        WriteIfChanged(settings, kBorderLeftValue, borders.left);
        WriteIfChanged(settings, kBorderTopValue, borders.top);
        WriteIfChanged(settings, kBorderRightValue, borders.right);
        WriteIfChanged(settings, kBorderBottomValue, borders.bottom);
    }
    WriteIfChanged(settings, "visible", isVisible() ? 1 : 0);
    WriteIfChanged(settings, "fullscreen", fullScreen ? 1 : 0);
    const XView* mainWindow = FindMainWindow();
    // globalCoord is 1 only for a window that allows MDI and whose parent is the main window.
    const bool global = options.noMDI == 0 && mainWindow != nullptr && parentWindowView == mainWindow;
    WriteIfChanged(settings, "globalCoord", global ? 1 : 0);
}

// Returns false when nothing applied. A window never saved is told by its missing "left" entry and
// is left for Show to centre.
bool XPopupWindow::RestoreWindowPos()
{
    if (options.saveWindowPos == 0 || GetName().IsEmpty())
        return false;
    XRegistrySettings settings(nullptr, nullptr);
    OpenSettings(settings);
    // A window never saved has nothing to restore and may still be centred when shown.
    constexpr int32_t kNotSaved = INT32_MIN;
    if (settings.ReadInt("left", kNotSaved) == kNotSaved)
        return false;
    const XRect current = GetFrame();
    const bool sizable = IsSizable();
    XRect rect;
    rect.left = settings.ReadInt("left", current.left);
    rect.top = settings.ReadInt("top", current.top);
    // Before the window system has framed the window (a restore at start-up), the frame it had when
    // it was saved stands in for its frame: what was added at saving comes off again.
    const bool bordersKnown = AreFrameBordersKnown(*this);
    const XRect borders =
        bordersKnown ? GetNativeFrameBorders()
                     : XRect(settings.ReadInt(kBorderLeftValue, 0), settings.ReadInt(kBorderTopValue, 0),
                             settings.ReadInt(kBorderRightValue, 0), settings.ReadInt(kBorderBottomValue, 0));
    if (sizable)
    {
        rect.right = settings.ReadInt("right", rect.left + current.Width());
        rect.bottom = settings.ReadInt("bottom", rect.top + current.Height());
        // The inverse of the saving. A stored right of 502 and bottom of 431 with borders of 1,
        // 30, 1 and 1 gives back 500 and 400. A window that is not sizable keeps its current size
        // at the saved corner.
        rect.right -= borders.left + borders.right;
        rect.bottom -= borders.top + borders.bottom;
    }
    else
    {
        rect.right = rect.left + current.Width();
        rect.bottom = rect.top + current.Height();
    }
    settings.ReadInt("globalCoord", 0);

    // Onto the screen: no negative edge, nothing past the virtual screen's far edges.
    if (rect.left < 0)
        rect = XRect(0, rect.top, rect.right - rect.left, rect.bottom);
    if (rect.top < 0)
        rect = XRect(rect.left, 0, rect.right, rect.bottom - rect.top);
    const XRect screen = VirtualScreen();
    if (rect.right > screen.right)
        rect = XRect(rect.left - (rect.right - screen.right), rect.top, screen.right, rect.bottom);
    if (rect.bottom > screen.bottom)
        rect = XRect(rect.left, rect.top - (rect.bottom - screen.bottom), rect.right, screen.bottom);

    bool applied = false;
    // Only a non-empty rectangle that touches some monitor is applied; otherwise the window stays
    // where it was.
    if (rect.Width() > 0 && rect.Height() > 0 && OnSomeMonitor(rect))
    {
        // An unframed window's position is taken as its frame's by the window manager, which then
        // puts the window inside the frame: the position given is the frame's.
        if (!bordersKnown && IsNativeStyle())
            SetFrame(XRect(rect.left - borders.left, rect.top - borders.top, rect.right - borders.left,
                           rect.bottom - borders.top));
        else
            SetFrame(rect);
        applied = true;
    }
    // A window saved full screen opens full screen, over its saved normal bounds.
    if (settings.ReadInt("fullscreen", fullScreen ? 1 : 0) == 1)
    {
        SetFullScreen(true);
        if (rect.Width() > 0 && rect.Height() > 0)
            normalBounds = ToJuce(rect);
    }
    return applied;
}

// Desktop, showing ------------------------------------------------------------------------------------------

void XPopupWindow::Attach()
{
    // A window already on the desktop only gets the base attach. Otherwise it leaves its owner
    // view, gets its native style bits from the options and goes onto the desktop.
    XView::Attach();
    if (isOnDesktop())
        return;
    setWantsKeyboardFocus(true);
    if (XView* owner = GetParentView())
        LeaveOwnerView(*owner);
    if (IsNativeStyle())
    {
        if (options.closable != 0)
            windowStyle |= kStyleCloseButton;
        if (options.horizontallySizable != 0 || options.verticallySizable != 0 || options.sizable != 0)
            windowStyle |= kStyleResizable;
        if (options.hasMinimizeButton != 0)
            windowStyle |= kStyleMinimiseButton;
        if (options.hasMaximizeButton != 0)
            windowStyle |= kStyleMaximiseButton;
    }
    addToDesktop(windowStyle, nullptr);
    // The main window names no owner. Every other window gets its owner before its peer is watched
    // for state changes.
    if (juce::String(GetClassNameText()) != "XMainWindow")
        NameOwnerWindow();
    if (juce::ComponentPeer* peer = getPeer())
    {
        peer->setTitle(ToJuceString(title));
        PlatformWindowState::Watch(peer->getNativeHandle());
    }
    if (titleBarRect.IsEmpty())
        LayoutTitleBar();
    if (!IsNativeStyle())
        CreateTitleBoxes();
    // The saved place is restored last, once the peer exists and the title boxes are laid out. Its
    // result stops Show from centring over it.
    positionRestored = RestoreWindowPos();
}

// The boxes are made only for titled windows, and each at most once. The maximise box also needs a
// sizable window. They are added to the window itself, not to the content view, and get no mouse
// listener.
void XPopupWindow::CreateTitleBoxes()
{
    if (options.titled == 0)
        return;
    if (options.closable != 0 && closeBox == nullptr)
    {
        closeBox = new XCloseBox();
        XView::AddChild(closeBox);
        closeBox->ApplyStyle();
    }
    if (IsSizable() && options.hasMaximizeButton != 0 && maximizeButton == nullptr)
    {
        maximizeButton = new XMaximizeButton();
        XView::AddChild(maximizeButton);
        maximizeButton->GetClickedSignal().Connect([this] { SetMaximised(!maximised); });
    }
    if (options.hasMinimizeButton != 0 && minimizeButton == nullptr)
    {
        minimizeButton = new XMinimizeButton();
        XView::AddChild(minimizeButton);
        minimizeButton->GetClickedSignal().Connect([this] { MinimiseBoxClicked(); });
    }
    // The title bar shows round the boxes' pictures: see-through from the first paint on, so that a
    // box never shows as an unpainted square.
    for (XView* box : {static_cast<XView*>(closeBox), static_cast<XView*>(maximizeButton),
                       static_cast<XView*>(minimizeButton)})
        if (box != nullptr)
            box->SetTransparent(true);
    LayoutTitleBar();
}

void XPopupWindow::MinimiseBoxClicked()
{
    // The window manager minimises a window kept above another together with that one (some take
    // the other along too): an owned window goes alone, hidden as its close box hides it.
    if (GetOwnerWindow() != nullptr)
        Close();
    else
        SetMinimised(!IsMinimised());
}

// Centring happens once at most, and never over a restored position. The place keeper starts
// before the window shows, whether it is appearing or coming back from minimised.
void XPopupWindow::Show()
{
    if (options.centerOnParent != 0 && parentWindowView != nullptr && !positionRestored && !centredOnce)
    {
        centredOnce = true;
        CentreOnParent();
    }
    if (!isVisible() || IsMinimised())
        BeginFraming(IsMinimised());
    if (IsMinimised())
        SetMinimised(false);
    // Once more before the window shows: a window put on the desktop while its opener was not yet
    // there (built with the opener's content) got the main window as its owner.
    if (!isVisible() && juce::String(GetClassNameText()) != "XMainWindow")
        NameOwnerWindow();
    if (!isVisible())
    {
        // The window the user was in: the keyboard goes back there when this one hides.
        juce::Component* focused = juce::Component::getCurrentlyFocusedComponent();
        juce::Component* focusedWindow = focused != nullptr ? focused->getTopLevelComponent() : nullptr;
        // The opener is recorded only when the window goes from hidden to shown; reopening an
        // already shown window keeps the first opener.
        openedFrom = focusedWindow != this ? focusedWindow : nullptr;
    }
    XView::Show();
    SetActiveWindow(this);
    LayoutTitleBar();
    toFront(true);
    // The window takes the keyboard after it comes to the front. An attached object is told that
    // focus arrived.
    keyboardClaim.Begin();
    if (attachedObject != nullptr)
        attachedObject->FocusChanged(true);
}

// The next window is chosen while this one is still visible. The native focus moves to it only
// when this window holds that focus.
void XPopupWindow::Hide()
{
    const juce::ComponentPeer* peer = getPeer();
    juce::Component* next = isVisible() ? WindowTakingTheKeyboard() : nullptr;
    const juce::ComponentPeer* nextPeer = next != nullptr ? next->getPeer() : nullptr;
    if (peer != nullptr && nextPeer != nullptr && PlatformWindowFocus::Has(peer->getNativeHandle()))
        PlatformWindowFocus::Give(nextPeer->getNativeHandle());
    // The window taking the keyboard is the active one now, its title drawn so, without waiting for
    // the toolkit to tell it the focus came back to a control of its own.
    if (activeWindow == this && next != nullptr)
        SetActiveWindow(dynamic_cast<XPopupWindow*>(next));
    keyboardClaim.Stop();
    XView::Hide();
}

// The window to go back to is, in order, the first showing modal top-level window other than this
// one, then the window this one was opened from, then the owner window. Any of them counts only
// while it shows.
juce::Component* XPopupWindow::WindowTakingTheKeyboard() const
{
    // A modal window under this one holds the program (a chooser a question was asked over): its
    // keys are its own.
    juce::ModalComponentManager* modals = juce::ModalComponentManager::getInstance();
    for (int index = 0; index < modals->getNumModalComponents(); ++index)
        if (juce::Component* modal = modals->getModalComponent(index))
        {
            juce::Component* window = modal->getTopLevelComponent();
            if (window != this && window->isShowing())
                return window;
        }
    if (openedFrom != nullptr && openedFrom->isShowing())
        return openedFrom.getComponent();
    XView* owner = GetOwnerWindow();
    return owner != nullptr && owner->isShowing() ? owner : nullptr;
}

// Gaining focus also tells the place keeper the window is on screen.
void XPopupWindow::focusGained(FocusChangeType)
{
    EndFramingWhenShown();
    if (isShowing())
        SetActiveWindow(this);
}

void XPopupWindow::focusOfChildComponentChanged(FocusChangeType)
{
    if (isShowing() && hasKeyboardFocus(true))
        SetActiveWindow(this);
}

// Each indexed "style" string is split at commas into words. A "saveWindowPos" entry, when
// present, overrides the words' saving option. Centring on the parent is applied right away when
// both the option and a parent exist.
void XPopupWindow::ReadAttributes(XMessage& block)
{
    XView::ReadAttributes(block);
    const char* text = nullptr;
    if (block.FindString("label", text) == 0)
        SetTitle(XString(text));
    for (int32_t index = 0; block.FindString("style", text, index) == 0; ++index)
    {
        juce::StringArray words;
        words.addTokens(ToJuceString(text), ",", "");
        for (const juce::String& word : words)
            options.ApplyStyleWord(word.toRawUTF8());
    }
    bool save = false;
    if (block.FindBool("saveWindowPos", save) == 0)
        options.saveWindowPos = save ? 1 : 0;
    if (options.centerOnParent != 0 && parentWindowView != nullptr)
        CentreOnParent();
}

// Timers this window does not know go to the base view.
void XPopupWindow::HandleTimer(int32_t timerId)
{
    if (timerId == kAdjustTimerId)
    {
        LayoutTitleBar();
        return;
    }
    if (timerId == kSavePositionTimerId)
    {
        SaveWindowPos();
        return;
    }
    XView::HandleTimer(timerId);
}

// Drawing --------------------------------------------------------------------------------------------------

void XPopupWindow::Draw(XCanvas& canvas)
{
    // A self-drawn window draws its frame and title in paint, so its Draw adds nothing.
    if (IsNativeStyle())
        XView::Draw(canvas);
}

void XPopupWindow::paint(juce::Graphics& g)
{
    if (IsNativeStyle())
    {
        XView::paint(g);
        return;
    }
    // A self-drawn window without a frame paints nothing at all.
    if (options.framed == 0)
        return;
    if (XStyle* style = GetStyle())
        style->DrawWindow(g, *this, title);
}

// Keys and mouse
// ---------------------------------------------------------------------------------------------

bool XPopupWindow::HandleKeyPress(int32_t keyCode, XKeyInfo& modifiers)
{
    if (keyCode == kKeyEscape)
        return EscapePressed();
    if (keyCode == kKeyReturn)
        return ReturnPressed();
    // The full-screen toggle does not consume the key: it still goes on to the command manager,
    // whose answer is returned.
    if (keyCode == kKeyFullScreen && (modifiers & kCtrlBits) != 0 && IsSizable())
        SetFullScreen(!fullScreen);
    XCommandManager* commands = XCommandManager::GetProcessWide();
    return commands != nullptr && commands->HandleKeyPress(keyCode, modifiers);
}

// Any press in the window or its children makes the window active. A self-drawn window that closes
// on click closes here on its own presses.
void XPopupWindow::mouseDown(const juce::MouseEvent& event)
{
    // A window the user presses is on the screen.
    EndFramingWhenShown();
    SetActiveWindow(this);
    if (event.eventComponent != this)
        return;
    if (options.closeOnClick != 0)
    {
        Close();
        return;
    }
    // A press passed on by a view that ignores the mouse moves a self-drawn window (its pictures and
    // texts are its background), never a window whose frame the system draws: that one moves by
    // its frame alone.
    const bool onOwnBackground = event.originalComponent == this || !IsNativeStyle();
    if (!fullScreen && options.movable != 0 && onOwnBackground)
    {
        dragger.startDraggingComponent(this, event);
        // The press point inside the window is kept for mouseDrag. Only a left press marks a drag
        // as pending, which mouseUp checks before saving.
        pressInWindow = event.getMouseDownPosition();
        if (event.mods.isLeftButtonDown())
        {
            mouseDownScreen = event.getScreenPosition();
            dragPending = true;
        }
    }
    XView::mouseDown(event);
}

void XPopupWindow::mouseDrag(const juce::MouseEvent& event)
{
    if (event.eventComponent != this)
        return;
    if (options.movable != 0 && !fullScreen && (event.originalComponent == this || !IsNativeStyle()))
    {
        // More than one pixel from the press counts as a move, and that stops a close-on-click
        // window from closing on release.
        if (event.getDistanceFromDragStart() > 1)
            movedSincePress = true;
        const juce::Point<int> before = getPosition();
        {
            const OwnMove own(*this);
            // The window follows the place the window system gave this drag step: the pointer's
            // place asked now (JUCE's dragger) is that of a later event on a busy machine, where
            // the pointer may have gone on after the release to click elsewhere.
            const juce::Point<int> inWindow = event.getPosition();
            int screenX = 0;
            int screenY = 0;
            // Example: a press at 10,5 inside the window with the pointer at screen 400,300 puts
            // the window's corner at 390,295, within the constrainer.
            if (isOnDesktop() &&
                PlatformPointerEventPlace::ScreenPlaceOf(inWindow.x, inWindow.y, screenX, screenY))
                constrainer.setBoundsForComponent(
                    this, getBounds().withPosition(juce::Point<int>(screenX, screenY) - pressInWindow), false,
                    false, false, false);
            else
                dragger.dragComponent(this, event, &constrainer);
        }
        // Only a drag that really moved the window counts as the user's move.
        if (getPosition() != before)
            MovedByUser();
    }
    XView::mouseDrag(event);
}

void XPopupWindow::mouseUp(const juce::MouseEvent& event)
{
    if (event.eventComponent != this)
        return;
    const juce::Point<int> local = event.getPosition();
    // Only a left press marks a drag as pending.
    if (dragPending && options.movable != 0)
    {
        // The place is saved at once only when the release lies in the title bar and the pointer
        // moved on screen since the press.
        const bool inTitle = local.x >= titleBarRect.left && local.x < titleBarRect.right &&
                             local.y >= titleBarRect.top && local.y < titleBarRect.bottom;
        if (inTitle && event.getScreenPosition() != mouseDownScreen)
            SaveWindowPos();
    }
    dragPending = false;
    // A close-on-click window closes on a release inside it, unless the press turned into a drag.
    if (options.closeOnClick != 0 && getLocalBounds().contains(local) && !movedSincePress)
        Close();
    movedSincePress = false;
    XView::mouseUp(event);
}

bool XPopupWindow::MouseUp(const XPoint& point, int32_t button)
{
    return XView::MouseUp(point, button);
}

// On a titled, sizable window, a double click toggles maximised when there is a maximise box and
// the window is not minimised; otherwise it toggles minimised when there is a minimise box. Other
// double clicks go to the base view.
void XPopupWindow::mouseDoubleClick(const juce::MouseEvent& event)
{
    if (event.eventComponent != this)
        return;
    if (options.titled != 0 && IsSizable())
    {
        if (options.hasMaximizeButton != 0 && !IsMinimised())
        {
            SetActiveWindow(this);
            SetMaximised(!maximised);
        }
        else if (options.hasMinimizeButton != 0)
        {
            SetMinimised(!IsMinimised());
        }
        return;
    }
    XView::mouseDoubleClick(event);
}
