/*
 * Maps each XParam pointer to its last known entry under one mutex. NoteSent and NoteFromUnit both
 * overwrite through Note, so whichever came last wins. The queries compare the stored value and
 * the flags converted by WireFlagsFromParamFlags. ForUnit empties the map when the opening
 * changes, and ForgetQueued drops the entries still marked queued.
 */
#include "device/UnitValueBook.h"

#include "device/WireId.h"

#include <iterator>

void UnitValueBook::ForUnit(uint32_t opening)
{
    std::lock_guard<std::mutex> hold(lock);
    // A repeated greeting of the same opening keeps the entries; the first call always clears, as
    // unitOpening starts empty.
    if (unitOpening == opening)
        return;
    entries.clear();
    unitOpening = opening;
}

void UnitValueBook::NoteSent(const XParam* param, double value, int32_t paramFlags)
{
    Note(param, Entry{value, WireFlagsFromParamFlags(paramFlags), false, true});
}

void UnitValueBook::NoteFromUnit(const XParam* param, double value, int32_t paramFlags, bool ownChange)
{
    Note(param, Entry{value, WireFlagsFromParamFlags(paramFlags), ownChange, false});
}

void UnitValueBook::Note(const XParam* param, const Entry& entry)
{
    // A null parameter is ignored, so no entry is kept under a null key.
    if (param == nullptr)
        return;
    std::lock_guard<std::mutex> hold(lock);
    entries[param] = entry;
}

const UnitValueBook::Entry* UnitValueBook::Find(const XParam* param) const
{
    // Takes no lock; every caller holds it.
    const auto found = entries.find(param);
    return found != entries.end() ? &found->second : nullptr;
}

bool UnitValueBook::UnitHas(const XParam* param, double value, int32_t paramFlags) const
{
    std::lock_guard<std::mutex> hold(lock);
    const Entry* entry = Find(param);
    // Exact double equality, with the flags converted the same way as when noted: 0.5 noted
    // matches only 0.5.
    return entry != nullptr && entry->value == value &&
           entry->wireFlags == WireFlagsFromParamFlags(paramFlags);
}

bool UnitValueBook::UnitHasValue(const XParam* param, double value) const
{
    std::lock_guard<std::mutex> hold(lock);
    const Entry* entry = Find(param);
    return entry != nullptr && entry->value == value;
}

bool UnitValueBook::UnitHasOwnChange(const XParam* param, double value) const
{
    std::lock_guard<std::mutex> hold(lock);
    const Entry* entry = Find(param);
    return entry != nullptr && entry->value == value && entry->ownChange;
}

void UnitValueBook::ForgetQueued()
{
    std::lock_guard<std::mutex> hold(lock);
    for (auto entry = entries.begin(); entry != entries.end();)
        entry = entry->second.queued ? entries.erase(entry) : std::next(entry);
}

size_t UnitValueBook::GetCount() const
{
    std::lock_guard<std::mutex> hold(lock);
    return entries.size();
}
