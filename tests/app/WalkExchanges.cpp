#include "WalkExchanges.h"

#include "WalkSession.h"
#include "device/DeviceCommWatcher.h"
#include "device/SendAllParamsJob.h"
#include "device/WireId.h"

#include <chrono>
#include <iterator>
#include <thread>
#include <utility>

namespace
{
/** How long the walk waits, with a unit that reads, for a send-all to queue its closing request. */
constexpr int kClosingRequestWaitMs = 60000;
} // namespace

WalkExchanges::WalkExchanges(WalkSession& walkSession, std::mt19937& walkRandom, Meets doesWhatMeets)
    : session(walkSession), random(walkRandom), meets(std::move(doesWhatMeets))
{
}

int WalkExchanges::Pick(int count)
{
    return static_cast<int>(random() % static_cast<uint32_t>(count));
}

std::string WalkExchanges::RunSendAll(const std::function<bool()>& start)
{
    static constexpr During kMeets[] = {
        During::nothing, During::nothing,      During::nothing, During::nothing,   During::nothing,
        During::edit,    During::edit,         During::box,     During::lose,      During::swap,
        During::quit,    During::stopsReading, During::take,    During::lateAnswer};
    During during = kMeets[Pick(static_cast<int>(std::size(kMeets)))];
    // A unit slow to answer, with an answer due from before: half the time that answer comes as the
    // send-all waits for its own.
    if (session.model.present && !session.model.bootloader && session.Unit().answersLate &&
        session.Unit().HasAnswersDue() && Pick(2) == 0)
        during = During::lateAnswer;
    int values = 0;
    for (int wireId = 0; wireId < WireIdSpace::kCount; ++wireId)
        if (DeviceCommWatcher::ShouldSendParam(session.Watcher().GetLiveParam(wireId), wireId))
            ++values;
    // Its frames: the bracket (1), the values, the end of the load and the closing request.
    int frame = 1 + Pick(values + 3);
    // A unit that does not read holds the send-all in its wait for the link after its values.
    const bool reading = session.model.reading;
    if (!reading && frame > values + 1)
        frame = 1 + Pick(values + 1);
    // A send-all holds the order of its values and the request for every value while it queues a
    // value: the take meets it before them or after.
    if (during == During::take && frame > 1 && frame <= values + 1)
        frame = reading ? values + 2 : 1;
    const bool holds = during != During::nothing && during != During::lateAnswer;
    WalkLink& link = session.Link();
    if (holds)
        link.HoldSendAllAt(frame);
    const bool unitThere = session.model.present && !session.model.bootloader;
    const int requestsBefore = unitThere ? session.Unit().requestsHeard : 0;
    const uint32_t queuedBefore = link.GetLink().GetFrameCounts().queued;
    if (!start())
    {
        link.Release();
        return " (not started)";
    }
    session.WatchSendAll();
    if (!holds)
        session.AwaitSendAllBegun(queuedBefore);
    SendAllParamsJob& sendAll = session.SendAll();
    std::string detail;
    if (holds)
    {
        // The unit reads the frames before the one held, all of them once it is held.
        const bool held =
            link.AwaitHeld([&sendAll] { return !sendAll.IsRunning(); }, [this] { session.Pump(); });
        session.Pump();
        detail = held ? " (at its frame " + std::to_string(frame) + ")" : " (ended before its frame)";
        detail += meets(during);
        link.Release();
    }
    else if (during == During::lateAnswer && unitThere && reading && session.Unit().answersLate &&
             session.Unit().HasAnswersDue())
    {
        // An answer due from before comes while the send-all waits for its own.
        WalkUnit& unit = session.Unit();
        for (int waited = 0;
             waited < kClosingRequestWaitMs && sendAll.IsRunning() && unit.requestsHeard == requestsBefore;
             ++waited)
        {
            session.Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (sendAll.IsRunning() && unit.requestsHeard > requestsBefore)
        {
            unit.GiveOneAnswer();
            detail = " (an answer due from before came as it waited)";
        }
    }
    return detail;
}

std::string WalkExchanges::RunTake()
{
    static constexpr During kMeets[] = {During::nothing, During::nothing, During::nothing, During::edit,
                                        During::edit,    During::edit,    During::edit,    During::edit,
                                        During::box,     During::lose,    During::swap,    During::quit,
                                        During::take,    During::sendAll};
    const During during = kMeets[Pick(static_cast<int>(std::size(kMeets)))];
    // The unit's answer stops after this many of its frames (0: before its first), for what meets the
    // take.
    const auto stopsAfter = static_cast<uint32_t>(Pick(static_cast<int>(DeviceCommWatcher::kBulkFrameCount)));
    WalkUnit& unit = session.Unit();
    const bool wasLate = unit.answersLate;
    const uint32_t asked = session.Link().GetLink().GetOpenCount();
    if (during != During::nothing)
    {
        if (stopsAfter == 0)
            unit.answersLate = true;
        else
            unit.allAnswerStopsAfter = stopsAfter;
    }
    session.AwaitTake();
    session.Watcher().RequestAllParams();
    if (during == During::nothing)
        return "";
    session.Pump();
    const std::string detail =
        " (after " + std::to_string(stopsAfter) + " frames of its answer)" + meets(during);
    // The unit it asked answers on as before, when it is still there.
    if (session.model.present && session.Link().GetLink().GetOpenCount() == asked)
    {
        session.Unit().allAnswerStopsAfter = 0;
        session.Unit().answersLate = wasLate;
    }
    return detail;
}
