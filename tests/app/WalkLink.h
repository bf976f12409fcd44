#pragma once

#include "device/TWRPCUSBConnection.h"
#include "device/UsbLinkManager.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

class IPlayedUnit;

/** The link the session walk runs the editor over: the program's USB link with a unit the walk plays
    in place of a device (UsbLinkManager::ServePlayedUnit), so that every frame goes through the
    link's own queue and its checks of the opening it is meant for, and the connection the editor's
    watcher sends through. It can hold the thread of a send-all as it comes to queue a given frame of
    its run (the link's queue seam), so that a step of the walk happens at a chosen point of the run.
    Test thread, but for the seam. */
class WalkLink final
{
public:
    WalkLink();
    ~WalkLink();
    WalkLink(const WalkLink&) = delete;
    WalkLink& operator=(const WalkLink&) = delete;

    TWRPCUSBConnection& GetConnection() { return connection; }
    UsbLinkManager& GetLink() { return link; }
    const UsbLinkManager& GetLink() const { return link; }

    /** A unit (or its bootloader) served as a new opening; its number. */
    uint32_t Serve(IPlayedUnit& unit, bool bootloader);
    /** The unit goes; the frames still queued for it are lost. */
    void Lose() { link.LosePlayedUnit(); }
    /** The unit reads what waits for it. */
    void Write() { link.WriteToPlayedUnit(); }

    /** From now on the thread of a send-all waits as it comes to queue its frame-th frame (from 1)
        until Release. */
    void HoldSendAllAt(int frame);
    /** Waits (a bounded real time) until the send-all is held, or until ended says its run ended
        first, running meanwhile (the unit reading what comes) as it waits; whether it is held. */
    template <typename Ended, typename Meanwhile> bool AwaitHeld(Ended ended, Meanwhile meanwhile)
    {
        for (int waited = 0; waited < kHoldWaitMs; ++waited)
        {
            {
                std::lock_guard<std::mutex> hold(lock);
                if (held)
                    return true;
            }
            if (ended())
                return false;
            meanwhile();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    /** Lets the send-all go on, and holds it no more. */
    void Release();

private:
    static constexpr int kHoldWaitMs = 30000;
    /** The queue seam: on a send-all's thread (neither the walk's nor a reader's), counts the frame and
        waits while it is the one to hold. */
    void AtQueue();

    UsbLinkManager link;
    TWRPCUSBConnection connection{link};
    const std::thread::id walkThread = std::this_thread::get_id();
    std::mutex lock; // guards the four below
    std::condition_variable released;
    int holdAt = 0; // 0: no hold
    int framesCounted = 0;
    bool held = false;
};
