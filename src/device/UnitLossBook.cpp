/*
 * Keeps, under one lock per call, the state of the opening served, a count of lost openings per
 * path and the list of devices held back, matching paths and places by exact Compare. BeginOpening
 * resets the served flags, and NoteExchange may mark the exchange whole and clear that device's
 * count. CountLostOpening then ends the opening and either clears, skips or raises its count,
 * moving the device from counts into held and newlyHeld at the limit. Scans prune counts with
 * ForgetDevicesNotAttached and release held devices with LetGoOfLeft.
 */
#include "device/UnitLossBook.h"

#include "core/XSmartLock.h"

#include <algorithm>
#include <utility>

namespace
{
// A match is a Compare of 0, as in every path lookup of the book.
bool IsAmong(const XString& path, const std::vector<XString>& paths)
{
    return std::any_of(paths.begin(), paths.end(),
                       [&](const XString& other) { return other.Compare(path.CStr()) == 0; });
}
} // namespace

void UnitLossBook::HoldBackAfter(int32_t lostOpenings)
{
    XSmartLock hold(lock);
    holdBackAfter = lostOpenings;
}

void UnitLossBook::BeginOpening(uint32_t opening, const XString& path, const XString& place)
{
    XSmartLock hold(lock);
    served = {opening, path, place};
    servedEnded = false;
    servedExchangeWhole = false;
}

void UnitLossBook::EndOpening()
{
    XSmartLock hold(lock);
    servedEnded = true;
}

void UnitLossBook::NoteExchange(uint32_t opening, bool whole)
{
    XSmartLock hold(lock);
    // A late note for an opening that BeginOpening has since replaced, or that has ended, must not
    // mark the new opening whole or clear its count.
    if (opening != served.opening || servedEnded)
        return;
    servedExchangeWhole = whole;
    if (whole)
        ForgetCountLocked(served.path);
}

bool UnitLossBook::CountLostOpening(bool stillAttached, bool mayBeHeld)
{
    XSmartLock hold(lock);
    // Read before servedEnded is set: a second call for the same opening finds it ended and counts
    // nothing.
    const bool countsAsLoss = !servedEnded && !servedExchangeWhole;
    servedEnded = true;
    // Gone from the bus, it comes back as a new device.
    if (!stillAttached || !mayBeHeld)
    {
        ForgetCountLocked(served.path);
        return false;
    }
    // A limit of 0 or below keeps no count at all.
    if (!countsAsLoss || holdBackAfter <= 0)
        return false;
    auto count =
        std::find_if(counts.begin(), counts.end(),
                     [&](const LostOpenings& entry) { return entry.path.Compare(served.path.CStr()) == 0; });
    if (count == counts.end())
        count = counts.insert(counts.end(), {served.path, 0});
    // Example: with holdBackAfter 3, a count going from 2 to 3 holds the device, while 1 to 2 only
    // counts. A path already held keeps its count rather than getting a second held entry.
    if (++count->count < holdBackAfter || IsHeldLocked(served.path))
        return false;
    // The count goes with the holding, so a device let go of later starts from 0.
    counts.erase(count);
    held.push_back({served.path, served.place});
    // A copy, so that TakeNewlyHeldBack empties newlyHeld without touching held.
    newlyHeld.push_back(held.back());
    return true;
}

void UnitLossBook::ForgetDevicesNotAttached(const std::vector<XString>& attached)
{
    XSmartLock hold(lock);
    // Erase-remove keeps the remaining counts in their order.
    counts.erase(std::remove_if(counts.begin(), counts.end(),
                                [&](const LostOpenings& entry) { return !IsAmong(entry.path, attached); }),
                 counts.end());
}

std::vector<XString> UnitLossBook::LetGoOfLeft(const std::vector<XString>& paths,
                                               const std::vector<XString>& attached)
{
    XSmartLock hold(lock);
    std::vector<XString> letGo;
    for (auto entry = held.begin(); entry != held.end();)
    {
        // A held path absent from paths, such as one held after the scan began, stays held even
        // when it is not attached.
        if (IsAmong(entry->path, paths) && !IsAmong(entry->path, attached))
        {
            letGo.push_back(entry->path);
            entry = held.erase(entry);
        }
        else
        {
            ++entry;
        }
    }
    return letGo;
}

std::vector<UnitLossBook::HeldDevice> UnitLossBook::TakeNewlyHeldBack()
{
    XSmartLock hold(lock);
    // The list is handed over and emptied in one locked step, so each device held is reported
    // once.
    return std::exchange(newlyHeld, {});
}

bool UnitLossBook::IsHoldingBack() const
{
    XSmartLock hold(lock);
    return !held.empty();
}

bool UnitLossBook::IsHeld(const XString& path) const
{
    XSmartLock hold(lock);
    return IsHeldLocked(path);
}

bool UnitLossBook::IsHeldAt(const XString& place) const
{
    XSmartLock hold(lock);
    // An empty place never matches, even a held entry whose place is empty.
    return !place.IsEmpty() &&
           std::any_of(held.begin(), held.end(),
                       [&](const HeldDevice& entry) { return entry.place.Compare(place.CStr()) == 0; });
}

std::vector<XString> UnitLossBook::GetHeldPaths() const
{
    XSmartLock hold(lock);
    std::vector<XString> paths;
    for (const HeldDevice& entry : held)
        paths.push_back(entry.path);
    return paths;
}

std::vector<XString> UnitLossBook::GetHeldPlaces() const
{
    XSmartLock hold(lock);
    std::vector<XString> places;
    for (const HeldDevice& entry : held)
        places.push_back(entry.place);
    return places;
}

UnitLossBook::ServedDevice UnitLossBook::GetServed() const
{
    XSmartLock hold(lock);
    return served;
}

// Called with lock already held by the caller, so it takes none itself.
bool UnitLossBook::IsHeldLocked(const XString& path) const
{
    return std::any_of(held.begin(), held.end(),
                       [&](const HeldDevice& entry) { return entry.path.Compare(path.CStr()) == 0; });
}

void UnitLossBook::ForgetCountLocked(const XString& path)
{
    counts.erase(std::remove_if(counts.begin(), counts.end(),
                                [&](const LostOpenings& entry)
                                { return entry.path.Compare(path.CStr()) == 0; }),
                 counts.end());
}
