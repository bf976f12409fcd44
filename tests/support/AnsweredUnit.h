#pragma once

// The connect question of the unit on the watcher's link answered, as the hand-shake answers it: the
// watcher's maps built, and the unit session of the link's opening now begun.

#include "device/DeviceCommWatcher.h"
#include "device/TWRPCUSBConnection.h"

/** BuildWireIdMaps for the unit the link serves now, whose question the test has answered. */
inline void AnswerTheUnitThere(DeviceCommWatcher& watcher, bool noTimer)
{
    const TWRPCUSBConnection* connection = watcher.GetConnection();
    watcher.BuildWireIdMaps(noTimer, connection != nullptr ? connection->GetLinkOpenCount() : 0);
}
