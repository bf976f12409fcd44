/*
 * Keeps a menu's items and turns them into a JUCE pop-up menu at each showing. Items come in
 * through the Add methods, which set the rebuild flag. Prepare then expands a dynamic menu's
 * parameter placeholders into generated items and sub-menus (Expand, ExpandParamItem). Fill then
 * copies labels, ticks and enabled states into the native menu, recording each selectable item in
 * an id table shared by the whole sub-menu tree. ShowNextTo runs the native menu modally, maps the
 * returned id back through FindItemById, executes that item and emits the chosen and closed
 * signals. The showing flag links ShowNextTo, Dismiss and the destructor.
 */
#include "gui/XMenu.h"

#include "core/MessageThreadCheck.h"
#include "core/ParamRegistry.h"
#include "core/XApplication.h"
#include "core/XMessage.h"
#include "core/XParam.h"
#include "core/XParamDesc.h"
#include "core/XStringConversion.h"
#include "gui/DescriptionItems.h"
#include "gui/XMenuItem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
/** truncate(max - min + 1), 0 when negative or not finite. */
uint32_t ValueCount(const XParam* param)
{
    // Example: min 0 and max 3 give trunc(4) = 4 values, and min 0 and max 2.5 give trunc(3.5) =
    // 3. A NaN span fails the negated test below, since NaN compares false, and a span past the
    // uint32 range is clamped to UINT32_MAX.
    const double span = std::trunc(param->GetMax() - param->GetMin() + 1.0);
    if (!(span > 0.0))
        return 0;
    return span > static_cast<double>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(span);
}

// A count of 0 (an empty or invalid range) or one above kMaxListedValues is not listed value by
// value, and callers then add no value items for that parameter.
bool IsListable(uint32_t count)
{
    return count >= 1 && count <= XMenu::kMaxListedValues;
}

bool IsOnOff(const XParam* param)
{
    return param->GetType() == XParamDesc::kTypeOnOff;
}

/** Splits text at its first ':'; tail is empty without one. */
void SplitAtColon(const XString& text, XString& head, XString& tail)
{
    const char* whole = text.CStr();
    const char* colon = std::strchr(whole, ':');
    if (colon == nullptr)
    {
        head = text;
        tail = XString();
        return;
    }
    // Example: "Drums:Kick" gives head "Drums" and tail "Kick". "Drums:" gives an empty tail,
    // which the expansion treats like text without a colon.
    head = XString(whole, static_cast<int32_t>(colon - whole));
    tail = XString(colon + 1);
}

XString TranslateHead(const XString& head)
{
    XApplication* application = GetApplication();
    // Without an application object the head is returned untranslated.
    return application != nullptr ? application->GetMenuLabel(XMenu::kMenuSection, head.CStr()) : head;
}
} // namespace

XMenu::XMenu(const char* name, bool isDynamic) : dynamic(isDynamic)
{
    // A null name becomes empty; the same text names both the JUCE component and the framework
    // view.
    const XString menuName(name != nullptr ? name : "");
    setName(ToJuceString(menuName));
    SetName(menuName.CStr());
}

XMenu::~XMenu()
{
    // While a showing is in progress, all open JUCE pop-up menus are dismissed before the native
    // menu is cleared.
    if (showing)
        juce::PopupMenu::dismissAllActiveMenus();
    nativeMenu.clear();
}

// Adding and removing ---------------------------------------------------------------------------------

void XMenu::AddItem(std::unique_ptr<XMenuItem> item)
{
    // Every addition sets rebuild, so the next preparation runs the expansion again when it
    // applies.
    items.push_back(std::move(item));
    rebuild = true;
}

void XMenu::AddSpacer()
{
    AddItem(std::make_unique<XSpacerItem>());
}

void XMenu::AddCommandItem(const char* commandName)
{
    AddItem(std::make_unique<XCommandItem>(commandName));
}

void XMenu::AddParamItemsByPath(const char* path, bool isDynamic, bool noCheck, const char* label)
{
    if (path == nullptr)
        return;
    // A path that finds no parameter still adds one item (or one dynamic placeholder) holding a
    // null parameter.
    AddParamItemsFor(FindParam("%s", path), path, isDynamic, noCheck, label);
}

void XMenu::AddParamItems(XParam* param, bool isDynamic, bool noCheck, const char* label)
{
    AddParamItemsFor(param, nullptr, isDynamic, noCheck, label);
}

void XMenu::AddParamItemsFor(XParam* param, const char* path, bool isDynamic, bool noCheck, const char* label)
{
    if (isDynamic)
    {
        // Adding a dynamic placeholder makes the whole menu dynamic. The placeholder carries the
        // parameter, the label and, through its check style, the noCheck choice that
        // ExpandParamItem reads back.
        dynamic = true;
        auto placeholder = std::make_unique<XParamItem>(param, 1.0, label);
        placeholder->SetValueItem(true);
        placeholder->SetNoCheck(noCheck);
        AddItem(std::move(placeholder));
        return;
    }
    if (param != nullptr && !IsOnOff(param))
    {
        const uint32_t count = ValueCount(param);
        if (!IsListable(count))
            return;
        // The value is held as a float and counted up by 1.0.
        float value = static_cast<float>(param->GetMin());
        // Example: min 2 and max 4 add three items, for 2, 3 and 4, each with an empty label and
        // the given path.
        for (uint32_t index = 0; index < count; ++index, value += 1.0f)
        {
            auto item = std::make_unique<XParamItem>(param, value, "", path);
            item->SetNoCheck(noCheck);
            AddItem(std::move(item));
        }
        return;
    }
    // A missing or on/off parameter gets one item with value 1.0 and the caller's label.
    auto item = std::make_unique<XParamItem>(param, 1.0, label, path);
    item->SetNoCheck(noCheck);
    AddItem(std::move(item));
}

void XMenu::AddTextItem(const char* text, bool ticked)
{
    AddItem(std::make_unique<XTextItem>(text, ticked));
}

void XMenu::AddMessageItem(const char* label, XMessage* message, XHandler* target)
{
    AddItem(std::make_unique<XMessageItem>(label, message, target));
}

void XMenu::AddSubMenu(const char* label, XMenu* subMenu)
{
    AddItem(std::make_unique<XSubMenuItem>(label, subMenu));
}

void XMenu::RemoveAllItems()
{
    // The expansion and id lists point at items, so they are emptied before items destroys its
    // entries; a FindItemById before the next preparation then finds nothing.
    shownItems.clear();
    nativeIds.clear();
    items.clear();
    rebuild = true;
}

void XMenu::RemoveCommandItem(const char* commandName)
{
    if (commandName == nullptr)
        return;
    for (auto it = items.begin(); it != items.end(); ++it)
    {
        auto* command = dynamic_cast<XCommandItem*>(it->get());
        if (command != nullptr && command->GetCommandName().EqualsNoCase(commandName))
        {
            // The next showing refreshes the native menu; the lists must not keep the item meanwhile.
            shownItems.erase(std::remove(shownItems.begin(), shownItems.end(), it->get()), shownItems.end());
            // The id entry is set to null rather than erased, so the ids of later entries still
            // map to their own items.
            std::replace(nativeIds.begin(), nativeIds.end(), static_cast<XMenuItem*>(it->get()),
                         static_cast<XMenuItem*>(nullptr));
            // Only the first matching command item is removed; erasing invalidates the iterator,
            // so the loop returns at once.
            items.erase(it);
            return;
        }
    }
}

XMenuItem* XMenu::GetSelectedItem() const
{
    // Only the items as added are scanned, not the expansion, so ticks on generated value items
    // are not seen here.
    for (const auto& item : items)
        if (item->IsChecked())
            return item.get();
    return nullptr;
}

XMenuItem* XMenu::GetItemAt(int32_t index) const
{
    return index >= 0 && index < GetItemCount() ? items[static_cast<size_t>(index)].get() : nullptr;
}

void XMenu::SetValueTree(bool on)
{
    valueTree = on;
    rebuild = true;
}

// Dynamic expansion ---------------------------------------------------------------------------------

bool XMenu::UsesExpansion() const
{
    // Only the first item decides: it must be a parameter item whose parameter exists and has a
    // maximum of at least 1. A dynamic menu whose first item is a command is shown as added,
    // placeholders included.
    if (!dynamic || items.empty() || !items.front()->IsParamItem())
        return false;
    const XParam* param = static_cast<XParamItem*>(items.front().get())->GetParam();
    return param != nullptr && param->GetMax() >= 1.0;
}

void XMenu::Expand()
{
    // The id table is cleared before the previous expansion's items and sub-menus are destroyed,
    // so no entry is left pointing at them.
    shownItems.clear();
    nativeIds.clear();
    generatedItems.clear();
    generatedMenus.clear();
    for (const auto& item : items)
    {
        if (!item->IsParamItem())
        {
            // Items other than parameter items keep their place among the generated ones and are
            // shown as they are.
            shownItems.push_back(item.get());
            continue;
        }
        XParam* param = static_cast<XParamItem*>(item.get())->GetParam();
        if (param == nullptr || IsOnOff(param))
        {
            // A null or on/off parameter becomes one generated item of value 1.0 with an empty
            // label, shown in place of the placeholder.
            generatedItems.push_back(std::make_unique<XParamItem>(param, 1.0, ""));
            shownItems.push_back(generatedItems.back().get());
            continue;
        }
        // A parameter of more than kMaxListedValues values is left out; the items after it stay.
        const uint32_t count = ValueCount(param);
        if (IsListable(count))
            ExpandParamItem(item.get(), param, count);
    }
}

void XMenu::ExpandParamItem(XMenuItem* placeholder, XParam* param, uint32_t count)
{
    // The placeholder's check style carries the noCheck choice given at adding time into each
    // generated value item.
    const bool noCheck = placeholder->GetCheckStyle() == XMenuItem::kCheckNone;
    // Values run from the minimum in steps of 1.0, so min 1 and max 3 expand to 1, 2 and 3.
    double value = param->GetMin();
    for (uint32_t index = 0; index < count; ++index, value += 1.0)
    {
        if (!valueTree)
        {
            auto item = std::make_unique<XParamItem>(param, value, "");
            item->SetValueItem(true);
            item->SetNoCheck(noCheck);
            shownItems.push_back(item.get());
            generatedItems.push_back(std::move(item));
            continue;
        }
        XString head;
        XString tail;
        // In value-tree mode each value's text decides its place. Text without a tail becomes a
        // top-level item labelled with the text; text of the form head:tail goes into the sub-menu
        // for head, labelled with the tail.
        SplitAtColon(param->ValueToText(value), head, tail);
        if (tail.IsEmpty())
        {
            generatedItems.push_back(std::make_unique<XParamItem>(param, value, head.CStr(), nullptr, true));
            generatedItems.back()->SetValueItem(true);
            shownItems.push_back(generatedItems.back().get());
            continue;
        }
        const XString translated = TranslateHead(head);
        XMenu* subMenu = nullptr;
        // The shown list is searched backwards for a sub-menu item with the same translated label,
        // so values sharing a head gather in one sub-menu even when other values come between.
        // Example: "Drums:Kick", "Bass", "Drums:Snare" give sub-menu Drums holding Kick and Snare,
        // followed by item Bass.
        for (auto it = shownItems.rbegin(); it != shownItems.rend() && subMenu == nullptr; ++it)
            if ((*it)->IsSubMenu() && (*it)->GetLabel() == translated)
                subMenu = (*it)->GetSubMenu();
        if (subMenu == nullptr)
        {
            // The new sub-menu is named with the raw head but shown under the translated label. It
            // is not dynamic, takes this menu's column limit and lives in generatedMenus until the
            // next expansion.
            generatedMenus.push_back(std::make_unique<XMenu>(head.CStr(), false));
            subMenu = generatedMenus.back().get();
            subMenu->itemsPerColumn = itemsPerColumn;
            generatedItems.push_back(std::make_unique<XSubMenuItem>(translated.CStr(), subMenu));
            shownItems.push_back(generatedItems.back().get());
        }
        auto valueItem = std::make_unique<XParamItem>(param, value, tail.CStr(), nullptr, true);
        valueItem->SetValueItem(true);
        valueItem->SetNoCheck(noCheck);
        // A non-dynamic sub-menu never expands, so it shows this value item as added.
        subMenu->AddItem(std::move(valueItem));
    }
}

// Native menu ---------------------------------------------------------------------------------------

void XMenu::PrepareNativeMenu()
{
    // Only the top menu clears the table; sub-menus append to it through Prepare, so ids stay
    // unique across the whole tree.
    nativeIds.clear();
    Prepare(nativeIds);
}

void XMenu::Prepare(std::vector<XMenuItem*>& idTable)
{
    // A dynamic menu is expanded again at every preparation, picking up the parameter's current
    // range and texts; any other menu is expanded only after a change.
    if (rebuild || dynamic)
    {
        if (UsesExpansion())
            Expand();
        rebuild = false;
    }
    Fill(idTable);
}

void XMenu::Fill(std::vector<XMenuItem*>& idTable)
{
    std::vector<XMenuItem*> source;
    // When the expansion applies, the expanded list is used; otherwise the items as added.
    if (UsesExpansion())
        source = shownItems;
    else
        for (const auto& item : items)
            source.push_back(item.get());

    // The native menu is rebuilt from scratch each time, so labels, shortcuts, enabled states and
    // ticks are read anew from the items.
    nativeMenu.clear();
    for (XMenuItem* item : source)
    {
        const XString label = item->GetLabel();
        const XString shortcut = item->GetShortcutText();
        switch (item->GetKind())
        {
        case XMenuItem::kKindSeparator:
            nativeMenu.addSeparator();
            break;
        case XMenuItem::kKindSubMenu:
        {
            XMenu* subMenu = item->GetSubMenu();
            juce::PopupMenu subNative;
            // A sub-menu entry pointing at this menu gets an empty native sub-menu, so the
            // recursion does not re-enter this menu. The sub-menu's items take ids from the same
            // table as this menu's.
            if (subMenu != nullptr && subMenu != this)
            {
                subMenu->Prepare(idTable);
                // The prepared native menu is copied, so later changes to the sub-menu appear only
                // after the next preparation.
                subNative = subMenu->nativeMenu;
            }
            nativeMenu.addSubMenu(ToJuceString(label), subNative, item->IsEnabled(nullptr));
            break;
        }
        default:
        {
            idTable.push_back(item);
            juce::PopupMenu::Item entry(ToJuceString(label));
            // Ids are 1-based positions in the shared table, so the first selectable item gets id
            // 1; JUCE uses 0 for a menu closed without a choice.
            entry.itemID = static_cast<int>(idTable.size());
            // JUCE draws the shortcut text right-aligned, as the "<end>" part of the label asks.
            entry.shortcutKeyDescription = ToJuceString(shortcut);
            entry.isEnabled = item->IsEnabled(nullptr);
            entry.isTicked = item->IsChecked();
            nativeMenu.addItem(std::move(entry));
            break;
        }
        }
    }
}

XMenuItem* XMenu::FindItemById(int itemId) const
{
    // Id 0 and any id outside the last preparation give null, as does an entry nulled by
    // RemoveCommandItem. Example: id 3 maps to nativeIds[2].
    if (itemId < 1 || static_cast<size_t>(itemId) > nativeIds.size())
        return nullptr;
    return nativeIds[static_cast<size_t>(itemId - 1)];
}

// Showing -------------------------------------------------------------------------------------------

int XMenu::RunNativeMenu(const XRect& target, bool asDropDown)
{
    KRX_ASSERT_MESSAGE_THREAD;
#if JUCE_MODAL_LOOPS_PERMITTED
    // Width and height are raised to at least 1, so a degenerate target still gives JUCE a
    // non-empty area.
    auto options = juce::PopupMenu::Options().withTargetScreenArea(juce::Rectangle<int>(
        target.left, target.top, std::max(1, target.Width()), std::max(1, target.Height())));
    // A long list would otherwise spread over columns far wider than the control it belongs to.
    if (asDropDown)
        options = options.withMinimumWidth(target.Width()).withMaximumNumColumns(1);
    return nativeMenu.showMenu(options);
#else
    // Without modal loops nothing is shown, and 0 reads as no choice.
    return 0;
#endif
}

void XMenu::PopupAt(const XPoint& screenPoint, XMessage* message)
{
    ShowNextTo(XRect(screenPoint.x, screenPoint.y, screenPoint.x + 1, screenPoint.y + 1), false, message);
}

void XMenu::DropDownFrom(const XRect& controlOnScreen, XMessage* message)
{
    ShowNextTo(controlOnScreen, true, message);
}

void XMenu::ShowNextTo(const XRect& target, bool asDropDown, XMessage* message)
{
    // A second showing started while one is running is ignored, because the native menu and the id
    // table are in use.
    if (showing)
        return;
    PrepareNativeMenu();
    // The showing flag stays true for the whole modal run, so a Dismiss called meanwhile closes
    // the native menu instead of emitting the closed signal itself.
    showing = true;
    const int chosenId = RunNativeMenu(target, asDropDown);
    showing = false;
    // A menu dismissed or closed without a choice returns id 0, which gives null, and the chosen
    // signal then carries null.
    XMenuItem* chosen = FindItemById(chosenId);
    if (chosen != nullptr)
        chosen->Execute(message);
    itemChosenSignal.Emit(chosen);
    // The showing flag is already false here, so this emits the closed signal after the chosen
    // one.
    Dismiss(true);
}

void XMenu::Popup(const XPoint& screenPoint)
{
    PopupAt(screenPoint, nullptr);
}

void XMenu::Popup(const XPoint& screenPoint, IViewContainer* owner)
{
    // The owner is not used.
    PopupAt(screenPoint, nullptr);
}

void XMenu::Dismiss(bool notify)
{
    if (showing)
    {
        // Ending the running native menu makes RunNativeMenu return, and ShowNextTo then emits
        // both signals itself.
        juce::PopupMenu::dismissAllActiveMenus();
        return;
    }
    menuClosedSignal.Emit();
}

// Attributes ----------------------------------------------------------------------------------------

void XMenu::ReadAttributes(XMessage& block)
{
    XView::ReadAttributes(block);
    DescriptionItems::FindFlag(block, "valuetree", valueTree);
    // The style word is checked only when FindFlag reports no "dynamic" flag, so an explicit flag
    // wins over the style.
    if (!DescriptionItems::FindFlag(block, "dynamic", dynamic) &&
        DescriptionItems::HasStyleWord(block, "dynamic"))
        dynamic = true;
    int32_t perColumn = 0;
    // FindInt32 returning 0 is taken as found; otherwise itemsPerColumn keeps its value, -1 by
    // default.
    if (block.FindInt32("maxItemsPerColumn", perColumn) == 0)
        itemsPerColumn = perColumn;
    if (dynamic)
        rebuild = true;
}
