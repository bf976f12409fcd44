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
    framesSinceRequest = 0;
    owedAtRequest = owedFrames;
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
        {
            ++framesSinceRequest;
            progress.Restart();
        }
        return false;
    }
    if (!running || applying)
        return false;
    ++framesTaken;
    ++framesSinceRequest;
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
    // The rest of an answer that had begun before the request comes whole; past it, the frames are
    // whole answers owed before, or this one's, in an order that keeps each answer's frames together.
    const uint32_t restOfBegun = owedAtRequest % framesPerAnswer;
    if (framesSinceRequest <= restOfBegun)
    {
        owedFrames += framesPerAnswer - std::min(framesTaken, framesPerAnswer);
        return;
    }
    const uint32_t intoAnswer = (framesSinceRequest - restOfBegun) % framesPerAnswer;
    owedFrames = intoAnswer == 0 ? 0 : framesPerAnswer - intoAnswer;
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
