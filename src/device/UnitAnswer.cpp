#include "device/UnitAnswer.h"

#include "platform/PlatformClock.h"

#include <algorithm>
#include <utility>

uint32_t UnitAnswer::Begin(uint32_t openCount)
{
    std::lock_guard<std::mutex> hold(lock);
    GiveUpLocked(true, openCount);
    if (owedOpening != openCount)
        owedFrames = 0; // a new opening's unit owes nothing
    running = true;
    applying = false;
    requestWaiting = false;
    started = false;
    framesTaken = 0;
    linkOpenCount = openCount;
    progress.Restart();
    return ++generation;
}

bool UnitAnswer::BeginUnlessRunning(uint32_t openCount, bool linkUp)
{
    {
        std::lock_guard<std::mutex> hold(lock);
        if (running && (applying || !IsLostLocked(linkUp, openCount)))
        {
            requestWaiting = true;
            return false;
        }
    }
    Begin(openCount);
    return true;
}

bool UnitAnswer::TakeFrame(uint32_t& frameGeneration, bool& first)
{
    std::lock_guard<std::mutex> hold(lock);
    if (owedFrames > 0)
    {
        // The unit is still answering an earlier request, in order: the answer asked waits behind it.
        --owedFrames;
        if (running)
            progress.Restart();
        return false;
    }
    if (!running || applying)
        return false;
    ++framesTaken;
    const uint32_t now = PlatformClock::GetTickCount();
    first = !started;
    if (first)
        firstFrameTick = now;
    started = true;
    progress.Restart();
    frameGeneration = generation;
    return true;
}

bool UnitAnswer::Claim(uint32_t claimedGeneration)
{
    std::lock_guard<std::mutex> hold(lock);
    if (!running || applying || claimedGeneration != generation)
        return false;
    applying = true;
    return true;
}

bool UnitAnswer::TakeWaitingRequest()
{
    std::lock_guard<std::mutex> hold(lock);
    return std::exchange(requestWaiting, false);
}

bool UnitAnswer::End()
{
    std::lock_guard<std::mutex> hold(lock);
    running = false;
    applying = false;
    return std::exchange(requestWaiting, false);
}

UnitAnswer::Cutting UnitAnswer::CutIfLost(bool linkUp, uint32_t openCount)
{
    std::lock_guard<std::mutex> hold(lock);
    Cutting cutting;
    if (!running || applying || !IsLostLocked(linkUp, openCount))
        return cutting;
    GiveUpLocked(linkUp, openCount);
    running = false;
    ++generation; // frames still under way belong to no answer
    cutting.cut = true;
    cutting.started = started;
    cutting.firstFrameTick = firstFrameTick;
    cutting.requestWaited = std::exchange(requestWaiting, false);
    return cutting;
}

bool UnitAnswer::IsLostLocked(bool linkUp, uint32_t openCount) const
{
    return !linkUp || openCount != linkOpenCount || progress.HasPassed();
}

void UnitAnswer::GiveUpLocked(bool linkUp, uint32_t openCount)
{
    if (!running)
        return;
    if (!linkUp || openCount != linkOpenCount)
    {
        owedFrames = 0; // its unit went: nothing more of it comes
        return;
    }
    if (owedOpening != linkOpenCount)
        owedFrames = 0;
    owedOpening = linkOpenCount;
    owedFrames += framesPerAnswer - std::min(framesTaken, framesPerAnswer);
}

uint32_t UnitAnswer::CountOwedFrames() const
{
    std::lock_guard<std::mutex> hold(lock);
    return owedFrames;
}

bool UnitAnswer::IsRunning() const
{
    std::lock_guard<std::mutex> hold(lock);
    return running;
}

bool UnitAnswer::IsRequestWaiting() const
{
    std::lock_guard<std::mutex> hold(lock);
    return requestWaiting;
}
