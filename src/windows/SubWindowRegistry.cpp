/*
 * Keeps the editor windows' rows in registration order and creates each row's window lazily, once,
 * through its factory. Get and Find look rows up by case-insensitive name or by window-open
 * parameter id, and each row's SafePointer turns a window deleted elsewhere into null.
 */
#include "windows/SubWindowRegistry.h"

#include "windows/SubWindow.h"

#include <algorithm>

// Deletes the windows still alive, newest first; a window deleted elsewhere already reads as null
// through its SafePointer and is skipped.
SubWindowRegistry::~SubWindowRegistry()
{
    std::vector<Entry*> made;
    for (Entry& entry : rows)
        if (entry.window != nullptr)
            made.push_back(&entry);
    std::sort(made.begin(), made.end(),
              [](const Entry* a, const Entry* b) { return a->madeOrder > b->madeOrder; });
    for (Entry* entry : made)
        delete entry->window.getComponent();
}

void SubWindowRegistry::Register(Row row)
{
    // Replacing keeps the entry's made flag, window and order, so the window made from the old row
    // is still the one handed out.
    if (Entry* existing = Lookup(row.name.CStr()))
    {
        existing->row = std::move(row);
        return;
    }
    rows.push_back(Entry{std::move(row), false, {}, 0});
}

const SubWindowRegistry::Row* SubWindowRegistry::GetRow(int32_t index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return &rows[static_cast<size_t>(index)].row;
}

std::vector<const SubWindowRegistry::Row*> SubWindowRegistry::RowsInMenuOrder() const
{
    std::vector<const Row*> ordered;
    for (const Entry& entry : rows)
        ordered.push_back(&entry.row);
    // stable_sort keeps registration order among equal places: rows registered with places 5,
    // kLastMenuPlace, 5 are listed as the first, the third, then the second.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Row* a, const Row* b) { return a->command.menuPlace < b->command.menuPlace; });
    return ordered;
}

SubWindowRegistry::Entry* SubWindowRegistry::Lookup(const char* name)
{
    return const_cast<Entry*>(static_cast<const SubWindowRegistry*>(this)->Lookup(name));
}

SubWindowRegistry::Entry* SubWindowRegistry::Lookup(int32_t windowParamId)
{
    return const_cast<Entry*>(static_cast<const SubWindowRegistry*>(this)->Lookup(windowParamId));
}

const SubWindowRegistry::Entry* SubWindowRegistry::Lookup(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    for (const Entry& entry : rows)
        if (entry.row.name.EqualsNoCase(name))
            return &entry;
    return nullptr;
}

const SubWindowRegistry::Entry* SubWindowRegistry::Lookup(int32_t windowParamId) const
{
    // Rows without a parameter are never matched by id, however many rows share kNoWindowParam.
    if (windowParamId == kNoWindowParam)
        return nullptr;
    for (const Entry& entry : rows)
        if (entry.row.windowParamId == windowParamId)
            return &entry;
    return nullptr;
}

SubWindow* SubWindowRegistry::WindowOf(const Entry* entry)
{
    return entry != nullptr ? dynamic_cast<SubWindow*>(entry->window.getComponent()) : nullptr;
}

SubWindow* SubWindowRegistry::Make(Entry* entry)
{
    if (entry == nullptr)
        return nullptr;
    // made is set before create runs, so a factory that returns null is not called again either.
    if (!entry->made && entry->row.create)
    {
        // Made once: a window that something else has deleted is not made again.
        entry->made = true;
        // 1 for the first window made, 2 for the next, and so on; the destructor deletes in
        // descending order.
        entry->madeOrder = ++windowsMade;
        entry->window = entry->row.create().release();
    }
    return WindowOf(entry);
}

SubWindow* SubWindowRegistry::Get(const char* name)
{
    return Make(Lookup(name));
}

SubWindow* SubWindowRegistry::Get(int32_t windowParamId)
{
    return Make(Lookup(windowParamId));
}

SubWindow* SubWindowRegistry::Find(const char* name) const
{
    return WindowOf(Lookup(name));
}

SubWindow* SubWindowRegistry::Find(int32_t windowParamId) const
{
    return WindowOf(Lookup(windowParamId));
}
