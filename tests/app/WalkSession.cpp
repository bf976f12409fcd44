#include "WalkSession.h"

#include "WalkValues.h"
#include "app/ConfigurationReactions.h"
#include "app/SpeakerConfigurations.h"
#include "app/UnitGoodbye.h"
#include "device/ChannelInput.h"
#include "device/DeviceCommand.h"
#include "device/SendAllParamsJob.h"
#include "device/UnitAnswerWait.h"
#include "device/UnitShape.h"
#include "device/XParamDoc.h"
#include "platform/PlatformClock.h"
#include "support/AnsweredUnit.h"
#include "support/gui/GuiTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include <utility>

using namespace WalkValues;

namespace
{
/** The clock runs this much faster: a send-all's spacing and the goodbye's wait take milliseconds. */
constexpr double kWalkTimeScale = 10.0;
/** The clock while time passes (PassTime), while the message loop's steps run out (LetStepsRun), and
    while a send-all goes through its values (its waits for the unit keep their real floor). */
constexpr double kPauseTimeScale = 2000.0;
constexpr double kStepsTimeScale = 200.0;
constexpr double kSendAllTimeScale = 200.0;
/** A send-all that runs longer than this, with a unit that reads and answers, has hung. */
constexpr int kSendAllRealLimitMs = 60000;
/** Rounds of Settle before a session that never comes to rest breaks the walk. */
constexpr int kSettleRounds = 40;
/** The clock's milliseconds between a change and the sender's tick that looks at it, and the real step
    in which the walk waits for them. */
constexpr uint32_t kTickGapMs = 2;
constexpr int kTickPollUs = 50;
} // namespace

WalkSession::WalkSession(WalkRules& walkRules, std::mt19937& walkRandom)
    : rules(walkRules), random(walkRandom), posted(*scenario.app)
{
    PlatformClock::SetTimeScale(kWalkTimeScale);
    AttachWatcher();
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        for (int32_t id : {ChannelParamTables::kOutputGainId, ChannelParamTables::kOutputMuteId,
                           ChannelParamTables::kOutputDelayId, ChannelParamTables::kLimitThresholdId,
                           ChannelParamTables::kAmplifierIndexId})
            targets.push_back(GetOutputChannel(output)->GetParam(id));
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
        targets.push_back(GetInputChannel(input)->GetParam(ChannelParamTables::kInputGainFirstId + 1));
}

WalkSession::~WalkSession()
{
    link.Release();
    link.Lose();
}

void WalkSession::AttachWatcher()
{
    App().SetDeviceWatcher(std::make_unique<DeviceCommWatcher>(&link.GetConnection()));
    watcher = App().GetDeviceWatcher();
    AnswerTheUnitThere(*watcher, true);
}

QM7App& WalkSession::App()
{
    return *scenario.app;
}

SendAllParamsJob& WalkSession::SendAll()
{
    return *App().GetSendAllJob();
}

std::vector<double> WalkSession::TargetValues() const
{
    std::vector<double> values;
    for (const XParam* param : targets)
        values.push_back(param->GetValue());
    return values;
}

std::string WalkSession::State() const
{
    std::string state;
    if (!model.present)
        state += " [no unit]";
    else if (model.bootloader)
        state += " [bootloader]";
    if (model.present && !model.reading)
        state += " [not reading]";
    if (model.present && unit->answersLate)
        state += " [answers late]";
    if (model.inCompare)
        state += " [Compare]";
    return state;
}

std::string WalkSession::Fingerprint() const
{
    // FNV-1a over the values as the wire carries them.
    uint32_t hash = 2166136261U;
    const auto add = [&hash](double value)
    {
        const auto bits = static_cast<int64_t>(static_cast<float>(value) * 1000.0F);
        for (int shift = 0; shift < 64; shift += 8)
            hash = (hash ^ static_cast<uint8_t>(bits >> shift)) * 16777619U;
    };
    if (model.present && !model.bootloader)
        for (int wireId = 0; wireId < DeviceCommWatcher::kBulkValueCount; ++wireId)
            add(static_cast<const WalkUnit&>(*unit).Value(wireId));
    for (const double value : TargetValues())
        add(value);
    add(link.GetLink().GetFrameCounts().queued);
    char text[16];
    std::snprintf(text, sizeof text, "#%08x", hash);
    return text;
}

// The unit and the cable ----------------------------------------------------------------------------

void WalkSession::NewUnit(bool isBootloader)
{
    unit = std::make_unique<WalkUnit>(*watcher, rules);
    model.bootloader = isBootloader;
    // 3-Way Stereo in standard edit, or (one in four) another configuration or edit mode.
    const bool other = random() % 4 == 0;
    unit->Value(ConfigWireId()) = other ? random() % SpeakerConfigurations::kCount : kThreeWayStereo;
    unit->Value(MainWireId(GlobalParamTables::kGlobalEditModeId)) =
        unit->Value(ConfigWireId()) == SpeakerConfigurations::kFreeConfiguration ? kFullEdit
        : other                                                                  ? random() % 2
                                                                                 : kStandardEdit;
    unit->Value(MainWireId(GlobalParamTables::kListenModeId)) = GlobalParamTables::kListenModeEdit;
    Perturb(*unit);
}

void WalkSession::StartWithUnit()
{
    PlugIn(false);
    Pump();
    Answered();
    AwaitTake();
    watcher->RequestAllParams();
    Settle(false);
    App().SetChannelLinking(true);
    Settle(false);
}

void WalkSession::Perturb(WalkUnit& target)
{
    for (XParam* param : targets)
        if (random() % 3 == 0)
        {
            const int wireId = watcher->FindLiveWireId(param);
            target.Value(wireId) = OtherValue(random, param, target.Value(wireId));
        }
}

void WalkSession::Lose(bool cleanedUpAtOnce)
{
    link.Lose();
    model.present = false;
    model.reading = true;
    model.synced = false;
    model.editsSinceSync.clear();
    model.cleanedUp = false;
    if (cleanedUpAtOnce)
        CleanUp();
}

void WalkSession::CleanUp()
{
    // What the connection does once it sees the unit gone.
    if (model.cleanedUp)
        return;
    watcher->StopWatching();
    App().GetParam(GlobalParamTables::kUsbActiveId)->SetValue(0.0, true);
    model.cleanedUp = true;
}

void WalkSession::PlugIn(bool isBootloader)
{
    // The connection's clean-up after the unit lost may come before the new opening, after it, or
    // (its pulse late) not before the next steps.
    const auto cleanUp = random() % 3;
    if (cleanUp == 0)
        CleanUp();
    NewUnit(isBootloader);
    link.Serve(*unit, isBootloader);
    if (cleanUp == 1)
        CleanUp();
    model.present = true;
    model.reading = true;
    // The hand-shake greets a unit; a bootloader it greets not.
    if (!isBootloader)
        watcher->GreetUnit(link.GetConnection().GetLinkOpenCount());
}

void WalkSession::Answered()
{
    CleanUp(); // the connection's pulse ran long before the user answered
    AnswerTheUnitThere(*watcher, true);
    unit->SetAnswered();
    // The hand-shake's end: the editor serves the unit.
    App().GetParam(GlobalParamTables::kUsbActiveId)->SetValue(1.0, true);
    model.editsSinceSync.clear();
}

std::string WalkSession::Quit()
{
    quitting = true;
    if (model.present && !model.bootloader)
    {
        unit->StartQuit();
        // The unit reads, slowly: what waits reaches it.
        model.reading = true;
    }
    UnitGoodbye goodbye(App(), unusedLink);
    bool said = false;
    goodbye.Ask([&] { said = true; });
    goodbye.Say({watcher, &link.GetConnection(), &SendAll(), false});
    // A send-all held at a frame goes on now: it ends for the quit, taking the values the link has not
    // written off its queue before the unit reads on (what it read by then is what the walk let it).
    link.Release();
    rules.Check(AppScenario::Scenario::RunUntil(
                    [&]
                    {
                        if (!SendAll().IsRunning())
                            Pump();
                        return said;
                    }),
                "the goodbye was said");
    Pump();
    if (model.present && !model.bootloader && unit->IsAnswered())
        CheckQuit();
    quitting = false;
    // The editor ends; the next session is a new start: a new watcher and jobs, a new document, and a
    // unit to be plugged in.
    sendAllWatched = false;
    takeAwaited = false;
    Lose(true);
    App().SetDeviceWatcher(nullptr);
    // The program ends here, and with it what its watcher awaited: the re-read of a recall the unit
    // told of is one the next start knows nothing of (it would keep Compare from trading the values).
    App().GetParam(GlobalParamTables::kGetAllFromRecallId)->SetValue(0.0, true);
    AttachWatcher();
    watcher->StopWatching();
    rules.Check(App().GetParamDoc()->New(scenario.folder.Child("restart.qm7").c_str()) == 0, "restarted");
    model.expectedMark = false;
    model.inCompare = false;
    return " quit";
}

void WalkSession::CompareAtUnit(bool on)
{
    const int listenMode = MainWireId(GlobalParamTables::kListenModeId);
    const int dirty = MainWireId(GlobalParamTables::kGlobalDirtyId);
    App().GetParam(GlobalParamTables::kConfirmChangeListenModeId)->SetValue(1.0, true);
    unit->Value(dirty) = 1;
    unit->Report(dirty);
    unit->Value(listenMode) = on ? GlobalParamTables::kListenModeCompare : GlobalParamTables::kListenModeEdit;
    unit->Report(listenMode);
    model.inCompare = on;
}

void WalkSession::CheckQuit()
{
    rules.Look(WalkRules::goodbyeLast);
    const std::vector<FrameBytes::Sent>& sinceQuit = unit->SinceQuit();
    size_t goodbye = sinceQuit.size();
    for (size_t at = 0; at < sinceQuit.size(); ++at)
        if (sinceQuit[at].command == kCmdCommand3)
            goodbye = at;
    if (goodbye == sinceQuit.size())
    {
        rules.Fail(WalkRules::goodbyeLast, "the unit heard no goodbye");
        return;
    }
    if (unit->InLoadAtGoodbye())
        rules.Fail(WalkRules::goodbyeLast,
                   "the quit left the unit in its bulk load: no (21, 0) before the goodbye");
    for (size_t at = goodbye + 1; at < sinceQuit.size(); ++at)
        if (sinceQuit[at].command == kCmdSetParamValue)
            rules.Fail(WalkRules::goodbyeLast, "a value went after the goodbye");
    // No value went after the goodbye: the unit holds now what it held when it heard it.
    for (const auto& [wireId, param] : model.editsSinceSync)
        if (!SameOnWire(param, param->GetValue(), unit->Value(wireId)))
            rules.Fail(WalkRules::goodbyeLast,
                       std::string("the user's last edit of ") + param->GetFullPath().CStr() +
                           Text(" (%g) did not reach the unit before the goodbye", param->GetValue()));
}

// The exchanges -------------------------------------------------------------------------------------

void WalkSession::WatchSendAll()
{
    sendAllWatched = true;
    sendAllOpening = link.GetLink().GetOpenCount();
    sendAllForAnswered = model.present && !model.bootloader && unit->IsAnswered();
    sendAllRequestsBefore = model.present && !model.bootloader ? unit->requestsHeard : 0;
    model.synced = false;
    // Edits made before it go with its values, which a quit may cut.
    model.editsSinceSync.clear();
}

void WalkSession::AwaitSendAllBegun(uint32_t queuedBefore)
{
    for (int waited = 0; waited < kSendAllRealLimitMs && SendAll().IsRunning() &&
                         link.GetLink().GetFrameCounts().queued == queuedBefore;
         ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void WalkSession::LookAtSendAll()
{
    if (SendAll().IsRunning())
    {
        // Also a run that follows one asked for before, or one the application started.
        if (!sendAllWatched)
            WatchSendAll();
        return;
    }
    if (!sendAllWatched)
        return;
    sendAllWatched = false;
    const bool confirmed = SendAll().HasFinished() && !SendAll().WasCut();
    model.notes.emplace_back(confirmed ? "send-all confirmed" : "send-all cut");
    ++(confirmed ? model.sendAllsConfirmed : model.sendAllsCut);
    // Its unit went: another may be there, which heard none of it.
    if (!model.present || model.bootloader || link.GetLink().GetOpenCount() != sendAllOpening)
        return;
    // Its own closing request is the first request for one value the unit heard after its load ended.
    const bool ownRequestHeard = unit->closingRequest > sendAllRequestsBefore;
    const bool ownAnswered = ownRequestHeard && unit->closingAnswered;
    rules.Look(WalkRules::confirmedByOwnAnswer);
    if (confirmed && !ownAnswered)
        rules.Fail(WalkRules::confirmedByOwnAnswer,
                   "a send-all was confirmed while the unit had not answered its closing request (" +
                       std::to_string(unit->answersGiven) + " of " + std::to_string(unit->requestsHeard) +
                       " value requests answered)");
    if (ownAnswered && !quitting)
    {
        rules.Look(WalkRules::confirmedWhenAnswered);
        // After a request the unit never answered, the editor cannot tell its answer from this one's,
        // nor, for that wire id, a late answer from a later request's own: the run may end
        // unconfirmed, but is not told as cut.
        if (!confirmed && (unit->closingAfterLeftOut || unit->LeftOutOfClosingsWireId()))
            model.sendAllUntold = true;
        else if (!confirmed)
            rules.Fail(WalkRules::confirmedWhenAnswered,
                       "a send-all whose unit read it and answered its closing request ended unconfirmed");
    }
    if (confirmed)
        model.synced = sendAllForAnswered && unit->IsAnswered();
}

void WalkSession::AwaitTake()
{
    // The unit's values replace the edits made before its request, whether its answer comes or is cut.
    model.editsSinceSync.clear();
    model.synced = false;
    takeRequest = unit->allRequestsHeard + 1;
    takeOpening = link.GetLink().GetOpenCount();
    takeAwaited = true;
}

void WalkSession::ExpectInTake(const Model::Edit& edit)
{
    editBeforeTake = edit;
    editBeforeTakeOpening = link.GetLink().GetOpenCount();
}

void WalkSession::LookAtTake()
{
    if (!takeAwaited || watcher->IsReceivingAll() || watcher->IsAllRequestWaiting())
        return;
    takeAwaited = false;
    RunPosted();
    // Answered whole, or cut (the unit went, or its answer came too late).
    const bool whole = model.present && !model.bootloader && link.GetLink().GetOpenCount() == takeOpening &&
                       unit->allRequestsHeard >= takeRequest &&
                       unit->lastAllAnswered == unit->allRequestsHeard;
    model.notes.emplace_back(whole ? "take whole" : "take cut");
    const Model::Edit before = std::exchange(editBeforeTake, {});
    const uint32_t opening = link.GetLink().GetOpenCount();
    if (!whole)
    {
        // Given up on while its unit stays: the answer that unit gives to it, or to another it never
        // answers, cannot be told from the next request's (the editor may lose that one).
        if (model.present && opening == takeOpening)
            takeGivenUpOn = opening;
        return;
    }
    if (before.param != nullptr && editBeforeTakeOpening == opening)
    {
        rules.Look(WalkRules::goodbyeLast);
        const int wireId = watcher->FindLiveWireId(before.param);
        if (!SameOnWire(before.param, before.value, unit->Value(wireId)))
            rules.Fail(WalkRules::goodbyeLast,
                       std::string("the user's edit of ") + before.param->GetFullPath().CStr() +
                           Text(" (%g) just before the take did not reach the unit ahead of its "
                                "request",
                                before.value));
    }
    // After a request given up on, or one the unit never answered, the editor cannot tell the answer
    // that came from this one's, and keeps its own values: any of them, not only those the walk
    // follows, tells it did (the unit's configuration, say, where the user's edits since brought the
    // followed values level).
    if ((unit->lastAllAfterLeftOut || takeGivenUpOn == opening) && !ValuesApart().empty())
    {
        model.notes.back() += " (lost)";
        return;
    }
    rules.Look(WalkRules::unitHoldsShown);
    for (XParam* param : targets)
    {
        const int wireId = watcher->FindLiveWireId(param);
        if (SameOnWire(param, param->GetValue(), unit->Value(wireId)))
            continue;
        rules.Fail(WalkRules::unitHoldsShown,
                   std::string("after the take the editor shows ") + param->GetFullPath().CStr() +
                       Text(" at %g", param->GetValue()) + Text(", not the unit's %g", unit->Value(wireId)));
        break;
    }
    // The editor took this answer: the answers are in step again.
    takeGivenUpOn = 0;
    CheckTakenLinks();
    model.synced = true;
    model.editsSinceSync.clear();
}

void WalkSession::CheckTakenLinks()
{
    rules.Look(WalkRules::takenLinks);
    const auto config = static_cast<int32_t>(unit->Value(ConfigWireId()));
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
    {
        const SpeakerConfigurations::Output* setup = SpeakerConfigurations::Find(config, output + 1);
        if (setup != nullptr && LinkParam(output)->GetValue() != setup->linkedChannel)
        {
            rules.Fail(WalkRules::takenLinks, "after the take of a unit in configuration " +
                                                  std::to_string(config) + ", output " +
                                                  std::to_string(output + 1) +
                                                  Text(" is linked to %g", LinkParam(output)->GetValue()) +
                                                  ", not to " + std::to_string(setup->linkedChannel));
            return;
        }
    }
}

// Rest ----------------------------------------------------------------------------------------------

void WalkSession::Pump()
{
    if (model.present && model.reading)
        link.Write();
    if (model.present && !model.bootloader)
    {
        unit->AnswerDue();
        if (unit->Store())
        {
            // The store's recall: the editor reads the unit again.
            model.notes.emplace_back("stored");
            AwaitTake();
        }
    }
    LookAtSendAll();
    LookAtTake();
}

void WalkSession::Tick()
{
    // Past the last change's stamp, as the sender's 100 ms timer is; a wait of the walk's own, which the
    // watch over the message thread's blocks has no part in.
    const uint32_t from = PlatformClock::GetTickCount();
    while (PlatformClock::TicksSince(from, PlatformClock::GetTickCount()) < kTickGapMs)
        std::this_thread::sleep_for(std::chrono::microseconds(kTickPollUs));
    watcher->OnTimer(DeviceCommWatcher::kIdleTimerId);
    Pump();
}

void WalkSession::RunPosted()
{
    rules.Check(posted.RunThrough(0), "the application's reactions ran");
}

bool WalkSession::UnitCanAnswer() const
{
    return model.present && !model.bootloader && model.reading && !unit->answersLate;
}

bool WalkSession::AnythingRuns()
{
    return SendAll().IsRunning() || watcher->IsReceivingAll() || watcher->IsAllRequestWaiting() ||
           watcher->IsCompareAnswerAwaited();
}

bool WalkSession::AtRest()
{
    return model.present && !model.bootloader && model.reading && unit->IsAnswered() && model.synced &&
           !unit->HasAnswersDue() && !unit->answersLate && !AnythingRuns();
}

std::vector<WalkSession::Apart> WalkSession::ValuesApart()
{
    std::vector<Apart> apart;
    for (int wireId = 0; wireId < DeviceCommWatcher::kBulkValueCount; ++wireId)
    {
        const XParam* live = watcher->GetLiveParam(wireId);
        if (live == nullptr || !DeviceCommWatcher::ShouldSendParam(live, wireId))
            continue;
        // The unit's own Compare changes these two.
        if (wireId == MainWireId(GlobalParamTables::kListenModeId) ||
            wireId == MainWireId(GlobalParamTables::kGlobalDirtyId))
            continue;
        // In Compare the editor's own values are the copies Compare put them in.
        const XParam* compare = model.inCompare ? watcher->GetCompareParam(wireId) : nullptr;
        const XParam* param = compare != nullptr ? compare : live;
        if (!SameOnWire(param, param->GetValue(), unit->Value(wireId)))
            apart.push_back({wireId, param});
    }
    return apart;
}

void WalkSession::LetStepsRun()
{
    constexpr uint32_t kLongestStepMs =
        std::max<uint32_t>(ConfigurationReactions::kRereadDelayMs, XParamDoc::kSendAllPauseMs) + 500;
    PlatformClock::SetTimeScale(kStepsTimeScale);
    const uint32_t start = PlatformClock::GetTickCount();
    rules.Check(
        AppScenario::Scenario::RunUntil(
            [&] { return PlatformClock::TicksSince(start, PlatformClock::GetTickCount()) > kLongestStepMs; }),
        "the message loop's steps ran");
    PlatformClock::SetTimeScale(kWalkTimeScale);
    RunPosted();
}

void WalkSession::PassTime()
{
    constexpr uint32_t kLongestWaitMs =
        std::max({SendAllParamsJob::kConfirmWaitMs, SendAllParamsJob::kQueueStallMs,
                  DeviceCommWatcher::kAllAnswerStallMs, ConfigurationReactions::kRereadDelayMs}) +
        1000;
    // A unit that answers at once has answered before the time passes: a send-all waits for no answer
    // it has been given.
    UnitAnswerWait::SetRealFloorMs(0);
    PlatformClock::SetTimeScale(kPauseTimeScale);
    const uint32_t start = PlatformClock::GetTickCount();
    while (PlatformClock::TicksSince(start, PlatformClock::GetTickCount()) < kLongestWaitMs || AnythingRuns())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        watcher->OnTimer(DeviceCommWatcher::kIdleTimerId);
        Pump();
        GuiTestSupport::RunLoopUntil([] { return true; }, 1, 0);
    }
    PlatformClock::SetTimeScale(kWalkTimeScale);
    UnitAnswerWait::SetRealFloorMs(UnitAnswerWait::kRealFloorMs);
    RunPosted();
}

void WalkSession::Settle(bool timersWait)
{
    RunPosted();
    for (int round = 0; round < kSettleRounds; ++round)
    {
        Tick();
        Tick();
        RunPosted();
        Pump();
        if (timersWait)
        {
            // A configuration's re-read, a load's send-all: the message loop's steps run out.
            LetStepsRun();
            timersWait = false;
            continue;
        }
        if (SendAll().IsRunning())
        {
            // It ends by itself while the unit reads and answers, until it waits for an answer the
            // unit does not give; otherwise only time ends it. Its spacing runs on a faster clock: the
            // waits for the unit keep their real floor. Once the unit has heard the closing request, or
            // the values wait for an answer with every value, and it answered what it will, the run
            // waits for nothing more (an answer it was given it sees before its wait runs out).
            const auto waitsOnTime = [this]
            {
                return (unit->closingRequest > sendAllRequestsBefore || watcher->IsReceivingAll()) &&
                       !unit->HasAnswersDue() && link.GetLink().GetFrameCounts().Pending() == 0;
            };
            PlatformClock::SetTimeScale(kSendAllTimeScale);
            for (int waited = 0;
                 waited < kSendAllRealLimitMs && SendAll().IsRunning() && UnitCanAnswer() && !waitsOnTime();
                 ++waited)
            {
                Pump();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            PlatformClock::SetTimeScale(kWalkTimeScale);
            if (SendAll().IsRunning())
                PassTime();
            continue;
        }
        if (AnythingRuns())
        {
            // Once the unit has read all and answered what it will, only time ends what runs.
            if (!UnitCanAnswer() ||
                (!unit->HasAnswersDue() && link.GetLink().GetFrameCounts().Pending() == 0))
                PassTime();
            continue;
        }
        if (model.present && model.reading && link.GetLink().GetFrameCounts().Pending() > 0)
            continue;
        return;
    }
    std::fprintf(
        stderr,
        "not at rest: a send-all %d, an answer with every value %d (one waits %d), a compare answer %d, "
        "frames pending %d\n",
        SendAll().IsRunning() ? 1 : 0, watcher->IsReceivingAll() ? 1 : 0,
        watcher->IsAllRequestWaiting() ? 1 : 0, watcher->IsCompareAnswerAwaited() ? 1 : 0,
        link.GetLink().GetFrameCounts().Pending());
    rules.Check(false, "the session came to rest");
}
