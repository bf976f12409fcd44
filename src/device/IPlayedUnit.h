#pragma once

#include <cstdint>

/** A unit that a test plays beneath the USB link in place of a device's pipes and of the pump that
    writes to them (UsbLinkManager::ServePlayedUnit): the test moves the frames queued for the unit
    on its own steps, so that a run replays exactly, while the link's queue, its checks of the opening
    a frame is meant for, its refusal of frames for a bootloader and its frame counts run as they do
    for a device. Called on the thread that asks the link to write to the unit. */
class IPlayedUnit
{
public:
    virtual ~IPlayedUnit() = default;

    /** A frame the link wrote to the unit: whole, in the order the frames were queued. */
    virtual void TakeFrame(const uint8_t* bytes, int32_t count) = 0;
};
