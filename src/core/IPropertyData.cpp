/*
 * Keeps a process-wide map from lower-cased names to property objects and, for each object, a list
 * of watchers, all guarded by one lock that is made on first use and never destroyed. Register
 * enters an object under its name, FindPropertyData looks it up in any case, and the destructor
 * takes out the object's own entry. NotifyWatchers calls each watcher that is still listed, while
 * holding the lock. GetPropertyText builds text from the derived class's reads, chosen by the kind
 * it reports.
 */
#include "core/IPropertyData.h"

#include "core/FormatGroupedNumber.h"
#include "core/StringToPtrMap.h"
#include "core/XMutex.h"
#include "core/XSmartLock.h"

#include <vector>

namespace
{
/** Registered objects by lower-cased name, not owned; guarded by the property lock. Never
    destroyed, so objects that outlive static destruction can still leave it. */
StringToPtrMap<IPropertyData>& NameMap()
{
    static auto* map = new StringToPtrMap<IPropertyData>();
    return *map;
}
} // namespace

XMutex& GetPropertyLock()
{
    // Never destroyed, like the map, so objects destroyed during static destruction can still take
    // it.
    static auto* lock = new XMutex();
    return *lock;
}

IPropertyData::~IPropertyData()
{
    XSmartLock hold(GetPropertyLock());
    // An object that was never registered, or whose entry failed, has nothing to remove.
    if (name.IsEmpty())
        return;
    const XString key = name.ToLower();
    // Only removes an entry that points to this object, so another object's entry under the same
    // key is left alone.
    if (NameMap().Find(key.CStr()) == this)
        NameMap().Remove(key.CStr());
}

XString IPropertyData::GetPropertyName(int32_t id) const
{
    return XString();
}

XString IPropertyData::GetPropertyText(int32_t id) const
{
    XString text;
    switch (GetPropertyKind(id))
    {
    case kKindInvalid:
        text = "invalid";
        break;
    case kKindBool:
        // Any non-zero value reads as "On".
        text = GetIntegerProperty(id) != 0 ? "On" : "Off";
        break;
    case kKindInteger:
        text.Format("%d", GetIntegerProperty(id));
        break;
    case kKindReal3:
        // Kinds 3 and 4 differ only in which read supplies the number; both show kTextDecimals
        // decimals.
        FormatGroupedNumber(text, GetReal3Property(id), kTextDecimals, false);
        break;
    case kKindReal:
        FormatGroupedNumber(text, GetRealProperty(id), kTextDecimals, false);
        break;
    default:
        break;
    }
    return text;
}

void IPropertyData::Register(const char* nameIn)
{
    const XString given(nameIn);
    const XString key = given.ToLower();
    XSmartLock hold(GetPropertyLock());
    // A taken key, whether taken by this object or by another, leaves both the map and the current
    // name unchanged.
    if (NameMap().Find(key.CStr()) != nullptr)
        return;
    // An object has one entry: a new name replaces the old one.
    if (!name.IsEmpty() && NameMap().Find(name.ToLower().CStr()) == this)
        NameMap().Remove(name.ToLower().CStr());
    name = given;
    // Clearing the name after a failed Add keeps GetName and the destructor in step with the map.
    if (!NameMap().Add(key.CStr(), this))
        name = XString();
}

XString IPropertyData::GetName() const
{
    XSmartLock hold(GetPropertyLock());
    return name;
}

void IPropertyData::AddWatcher(IPropertyWatcher* watcher)
{
    if (watcher == nullptr)
        return;
    XSmartLock hold(GetPropertyLock());
    watchers.Add(watcher, true);
}

void IPropertyData::RemoveWatcher(IPropertyWatcher* watcher)
{
    XSmartLock hold(GetPropertyLock());
    watchers.Remove(watcher);
}

void IPropertyData::NotifyWatchers(int32_t propertyId)
{
    XSmartLock hold(GetPropertyLock());
    // A snapshot, so that a watcher may add or remove watchers while it is told.
    std::vector<IPropertyWatcher*> snapshot;
    for (int i = 0; i < watchers.GetCount(); ++i)
        snapshot.push_back(watchers.At(i));
    // Contains skips a watcher that an earlier watcher removed during this round.
    for (IPropertyWatcher* watcher : snapshot)
        if (watchers.Contains(watcher))
            watcher->PropertyDataChanged(this, propertyId);
}

IPropertyData* FindPropertyData(const char* name)
{
    // Returns before taking the lock, so a null or empty name never touches the map.
    if (name == nullptr || name[0] == 0)
        return nullptr;
    const XString key = XString(name).ToLower();
    XSmartLock hold(GetPropertyLock());
    return NameMap().Find(key.CStr());
}
