#pragma once

#include "device/DeviceCommWatcher.h"
#include "device/WireId.h"

#include <cstddef>

/** How many values a send-all sends the unit: one per parameter of the watcher's live map whose wire
    id is ever sent. The map's contents are pinned by the watcher's own test and the ids never sent by
    the wire id test, so that a suite comparing a send-all against this count checks the values that
    travel, not a number written again beside it. */
inline size_t SendAllValueCount(const DeviceCommWatcher& watcher)
{
    size_t count = 0;
    for (int wireId = 0; wireId < WireIdSpace::kCount; ++wireId)
        if (watcher.GetLiveParam(wireId) != nullptr && IsWireIdSent(wireId))
            ++count;
    return count;
}
