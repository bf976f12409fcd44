/*
 * Draws a row of menu titles and opens each title's menu below it. A click or pointer move only
 * records a pending entry. On the next kTimerId tick, HandleTimer turns it into a posted open
 * message carrying the entry's index, and MessageReceived then calls OpenEntry, which runs the
 * menu's modal Popup. While that menu is up, the PointerWatch timer checks whether the pointer
 * rests on another title; if so, it queues that title and dismisses the open menu, so the
 * following tick opens the new one. openEntry, pendingEntry and each entry's open flag are the
 * state that drawing and these steps share.
 */
#include "gui/XMenuBar.h"

#include "core/XMessage.h"
#include "core/XStringConversion.h"
#include "gui/XCanvas.h"
#include "gui/XFont.h"
#include "gui/XMenu.h"
#include "gui/XStyle.h"

namespace
{
constexpr const char* kFontFamily = "arial";
constexpr const char* kPadText = "   ";
constexpr const char* kEntryItem = "entry";
constexpr int32_t kTitleInset = 2;
/** Centred both ways. */
constexpr int32_t kTitleJustification = 36;

XRGB ToXRGB(juce::Colour colour)
{
    // Channels are copied one by one, alpha included.
    return XRGB(colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha());
}
} // namespace

XMenuBar::PointerWatch::PointerWatch(XMenuBar& barIn) : bar(barIn) {}

void XMenuBar::PointerWatch::timerCallback()
{
    // Fires while the open menu's modal loop runs and hands over to SwitchToPointer.
    bar.SwitchToPointer();
}

XMenuBar::XMenuBar(const char* name) : barName(name != nullptr ? name : ""), pointerWatch(*this)
{
    // A null name has already become empty; the same text serves as label, view name and JUCE
    // component name.
    SetFont(XFont::GetFont(kFontFamily, kFontSize, false, false, false));
    SetLabel(barName, false);
    SetName(barName);
    setName(ToJuceString(barName));
}

XMenuBar::~XMenuBar()
{
    // A menu still open when the bar goes is dismissed without notification.
    if (openEntry != nullptr && openEntry->menu != nullptr)
        openEntry->menu->Dismiss(false);
}

void XMenuBar::AddMenu(const char* title, XMenu* menu)
{
    // The entry keeps the menu pointer as given; its rectangle is set by Layout.
    auto entry = std::make_unique<MenuInfo>();
    entry->title = title != nullptr ? title : "";
    entry->menu = menu;
    menus.push_back(std::move(entry));
}

const XMenuBar::MenuInfo* XMenuBar::GetMenuInfo(int32_t index) const
{
    return index >= 0 && index < GetMenuCount() ? menus[static_cast<size_t>(index)].get() : nullptr;
}

// Returns -1 for an entry not in the bar.
int32_t XMenuBar::IndexOf(const MenuInfo* entry) const
{
    for (size_t index = 0; index < menus.size(); ++index)
        if (menus[index].get() == entry)
            return static_cast<int32_t>(index);
    return -1;
}

int32_t XMenuBar::FindEntryAt(const XPoint& point) const
{
    for (size_t index = 0; index < menus.size(); ++index)
    {
        const XRect& r = menus[index]->rect;
        // Edges are inclusive on both sides, so a point on the border between two titles matches
        // the earlier one. Example: titles spanning 0..40 and 40..90 give index 0 for x = 40.
        if (point.x >= r.left && point.x <= r.right && point.y >= r.top && point.y <= r.bottom)
            return static_cast<int32_t>(index);
    }
    return -1;
}

// Layout and drawing ----------------------------------------------------------------------------------

void XMenuBar::Attach()
{
    XView::Attach();
    // Starts the timer that opens pending entries, then places the titles within the current
    // bounds.
    StartTimer(kTimerId, kTimerPeriodMs, false);
    Layout();
}

void XMenuBar::Layout()
{
    XFont* font = GetFont();
    const int32_t pad = font != nullptr ? font->GetStringWidth(kPadText) : 0;
    const XRect bounds = GetBounds();
    int32_t x = bounds.left;
    for (auto& entry : menus)
    {
        const int32_t width = font != nullptr ? font->GetStringWidth(entry->title) : 0;
        // Each title gets its text width plus a pad of three spaces' width on each side, and the
        // next title starts at this one's right edge. Example: a pad of 9 and a title 30 wide,
        // starting at x = 0, give 0..48, and the next title starts at 48. Without a font every
        // width is 0.
        entry->rect = XRect(x, bounds.top, x + width + 2 * pad, bounds.bottom);
        x = entry->rect.right;
    }
}

void XMenuBar::Draw(XCanvas& canvas)
{
    XView::Draw(canvas);
    PrepareCanvas(canvas);
    // The bar's style supplies the highlight colours, or JUCE's default look and feel when the bar
    // has no style.
    juce::LookAndFeel& look =
        GetStyle() != nullptr ? *GetStyle() : juce::LookAndFeel::getDefaultLookAndFeel();
    const XRGB highlightBack = ToXRGB(look.findColour(kHighlightBackgroundColourId));
    const XRGB highlightText = ToXRGB(look.findColour(kHighlightTextColourId));
    for (const auto& entry : menus)
    {
        // The highlight and text sit 2 pixels inside the title's rectangle, and the text box is
        // moved down 1 pixel.
        const XRect inset(entry->rect.left + kTitleInset, entry->rect.top + kTitleInset,
                          entry->rect.right - kTitleInset, entry->rect.bottom - kTitleInset);
        if (entry->open)
            canvas.FillRectColour(inset, highlightBack);
        const XRect textRect(inset.left, inset.top + 1, inset.right, inset.bottom + 1);
        // Only the open title is filled and drawn in the highlight text colour.
        canvas.SetForeColor(entry->open ? highlightText : GetTextColor());
        canvas.DrawText(textRect, entry->title, kTitleJustification);
    }
}

// Mouse and timer -------------------------------------------------------------------------------------

bool XMenuBar::MouseDown(const XPoint& point, int32_t button)
{
    grabKeyboardFocus();
    // Any open title loses its highlight before the click decides what to open.
    if (openEntry != nullptr)
        openEntry->open = false;
    const int32_t index = FindEntryAt(point);
    MenuInfo* found = index >= 0 ? menus[static_cast<size_t>(index)].get() : nullptr;
    // Otherwise the title under the point is highlighted and becomes pending, to be opened by the
    // next timer tick; a click outside every title leaves nothing pending.
    if (found != nullptr && found == openEntry)
        found = nullptr; // a click on the open title closes its menu
    else if (found != nullptr)
        found->open = true;
    Invalidate();
    pendingEntry = found;
    return true;
}

bool XMenuBar::MouseMoved(const XPoint& point, int32_t button)
{
    // The pointer only matters while a menu is open; then a different title under it becomes
    // pending.
    if (openEntry == nullptr)
        return true;
    const int32_t index = FindEntryAt(point);
    if (index >= 0 && menus[static_cast<size_t>(index)].get() != openEntry)
        pendingEntry = menus[static_cast<size_t>(index)].get();
    return true;
}

void XMenuBar::HandleTimer(int32_t timerId)
{
    if (timerId != kTimerId)
    {
        XView::HandleTimer(timerId);
        return;
    }
    // With nothing pending, the tick does nothing.
    if (pendingEntry == nullptr)
        return;
    // The menu runs a modal loop: from a posted message, never inside this timer's callback.
    XMessage open(kOpenMessage);
    // The index goes into the message rather than the pointer, and pending is cleared before
    // posting, so one request posts one message.
    open.AddInt32(kEntryItem, IndexOf(pendingEntry));
    pendingEntry = nullptr;
    PostMessage(&open);
}

void XMenuBar::MessageReceived(XMessage& message)
{
    if (message.GetWhat() != kOpenMessage)
    {
        XView::MessageReceived(message);
        return;
    }
    int32_t index = -1;
    // A message without the entry field leaves the index at -1, and any index outside the current
    // titles is ignored.
    message.FindInt32(kEntryItem, index);
    if (index >= 0 && index < GetMenuCount())
        OpenEntry(menus[static_cast<size_t>(index)].get());
}

void XMenuBar::OpenEntry(MenuInfo* entry)
{
    // A different open entry is closed first, without notification.
    if (openEntry != nullptr && openEntry != entry)
    {
        openEntry->open = false;
        if (openEntry->menu != nullptr)
            openEntry->menu->Dismiss(false);
        openEntry = nullptr;
    }
    openEntry = entry;
    entry->open = true;
    Invalidate();
    if (entry->menu != nullptr)
    {
        // The menu's top-left corner is the title's left edge at the bar's bottom, converted to
        // screen coordinates.
        const juce::Point<int> screen =
            localPointToGlobal(juce::Point<int>(entry->rect.left, GetBounds().bottom));
        juce::Component::SafePointer<XMenuBar> alive(this);
        // The pointer watch starts before Popup because Popup blocks until the menu closes.
        pointerWatch.startTimer(kPointerWatchMs);
        entry->menu->Popup(XPoint(screen.x, screen.y));
        // The bar may have gone while its menu ran.
        if (alive == nullptr)
            return;
        // Reached only while the bar still exists.
        pointerWatch.stopTimer();
    }
    // Once the menu has closed, the title loses its highlight; a title queued meanwhile by
    // SwitchToPointer is opened by the next timer tick.
    entry->open = false;
    openEntry = nullptr;
    Invalidate();
}

void XMenuBar::MenuClosed(XMenu* menu)
{
    // Every entry using that menu loses its highlight, and no entry stays open.
    for (auto& entry : menus)
        if (entry->menu == menu)
            entry->open = false;
    openEntry = nullptr;
    Invalidate();
}

// Following the pointer while a menu is open -----------------------------------------------------------

bool XMenuBar::EntryUnderPointer(MenuInfo*& entry)
{
    entry = nullptr;
    // JUCE reports the component under the main mouse source, so a pointer over the menu window or
    // any other component gives false.
    juce::Component* under = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    if (under != this)
        return false;
    const juce::Point<int> local = getMouseXYRelative();
    const int32_t index = FindEntryAt(XPoint(local.x, local.y));
    // True with a null entry means the pointer is on the bar but over no title.
    if (index >= 0)
        entry = menus[static_cast<size_t>(index)].get();
    return true;
}

void XMenuBar::TrackPointer()
{
    MenuInfo* entry = nullptr;
    if (!EntryUnderPointer(entry))
        return;
    // A different title under the pointer becomes pending; the bar is repainted either way.
    if (entry != nullptr && entry != openEntry)
        pendingEntry = entry;
    Invalidate();
}

void XMenuBar::SwitchToPointer()
{
    MenuInfo* entry = nullptr;
    if (!EntryUnderPointer(entry))
        return;
    // Nothing changes when the pointer is over no title or over the open one.
    if (entry == nullptr || entry == openEntry)
        return;
    pendingEntry = entry;
    // Dismissing the open menu ends its modal Popup inside OpenEntry, which then clears the open
    // state, and the pending title opens on the next timer tick.
    if (openEntry != nullptr && openEntry->menu != nullptr)
        openEntry->menu->Dismiss(true);
    Invalidate();
}
