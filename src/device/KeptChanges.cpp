#include "device/KeptChanges.h"

#include "core/Log.h"
#include "core/XParam.h"
#include "device/UnitValueBook.h"

#include <utility>

void KeptChanges::Keep(XParam* param, int wireId, uint32_t stamp)
{
    kept[wireId] = KeptChange{param, stamp};
}

void KeptChanges::ForgetChangedAgain(int wireId, uint32_t stamp)
{
    // A stamp at the tick itself is collected again: the change kept then is not one made since.
    const auto found = kept.find(wireId);
    if (found != kept.end() && found->second.stamp != stamp)
        kept.erase(found);
}

void KeptChanges::DropAll(std::set<int>& droppedWireIds)
{
    for (const auto& change : kept)
        droppedWireIds.insert(change.first);
    kept.clear();
}

ParamReading KeptChanges::ReadNow(const XParam* param)
{
    // Three loads, not one snapshot: the reader thread may set the unit's value or flags between them.
    // Each load is atomic and the reader's writes leave the stamp alone (tracking is off), so a mixed
    // reading at worst sends the unit a value it holds already, or once more at the next pass, whose
    // reading then differs from this one.
    return ParamReading{param, param->GetLastChangeTick(), param->GetValue(), param->GetFlags()};
}

void KeptChanges::SendKept(const UnitValueBook& book, const Outlet& outlet,
                           std::vector<ParamReading>& handled)
{
    const std::map<int, KeptChange> changes = std::exchange(kept, {});
    int refused = 0;
    int firstRefused = -1;
    for (const auto& [wireId, change] : changes)
    {
        if (outlet.liveParam(wireId) != change.param)
            continue;
        const ParamReading now = ReadNow(change.param);
        if (!book.UnitHas(change.param, now.value, now.flags) && !outlet.send(now, wireId) && refused++ == 0)
            firstRefused = wireId;
        handled.push_back(now);
    }
    if (refused > 0)
        LogFormatted(
            nullptr,
            "KeptChanges: the link refused %d changes kept while a send-all ran (the first of wire id "
            "%d); they were dropped",
            refused, firstRefused);
}
