// A seeded random walk of the unit session: the application with its device watcher over the
// recording connection, a stand-in unit that reads (or stops reading) what the link carries and
// answers (at once, or late), and each step drawn from what a user and a unit do: an edit (a plain
// value, a linked output in standard edit, a delay in the ticked group of outputs 5-6, an amplifier
// or a limiter threshold), a preset file opened, a send-all, a take, Compare on and off, a store, the
// unit's recall, the unit slow to read or to answer, a pause longer than any wait for the unit, the
// unit's own report of a value, the unit lost, a new unit plugged in and its connect question
// answered either way, a save, New, a quit.
//
// After every step the session's rules are checked: no set-value frame reaches an opening before its
// greeting and the user's answer; once the link is idle and connected, every value the editor shows
// is the unit's; an answer confirms only the request it answers; a quit ends with the user's last
// edit, then the bulk load closed if a send-all ran, then the goodbye; the document's changed mark is
// set exactly when a user's edit entered since the last open, save, New or take; a value that came
// from the unit, a take, a load or Compare's swap is sent nowhere; while the unit's values come in,
// the unit's controls take no edit.
//
// A failing walk prints its seed and its numbered steps. By hand: KRX640_WALK_SEED=S
// KRX640_WALK_STEPS=N with the filter UnitSessionWalk.ByHand.

#include "AppScenario.h"
#include "StandInUnit.h"
#include "UnitHandshake.h"
#include "app/UnitGoodbye.h"
#include "core/XParam.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommand.h"
#include "device/GlobalParamTables.h"
#include "device/SendAllParamsJob.h"
#include "device/UnitAnswerWait.h"
#include "device/UnitShape.h"
#include "device/UsbLinkManager.h"
#include "device/WireId.h"
#include "device/XParamDoc.h"
#include "gui/IControlEditHold.h"
#include "gui/XDialog.h"
#include "platform/PlatformClock.h"
#include "support/AnsweredUnit.h"
#include "support/FrameBytes.h"
#include "windows/ChannelDelayWindow.h"
#include "windows/EditorWindows.h"
#include "windows/SubWindowRegistry.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace UnitSessionWalkTests
{
using AppScenario::PostedWork;
using AppScenario::Scenario;
using Queued = WatcherRig::RecordingConnection::Queued;

/** The clock runs this much faster: a send-all's spacing, its waits and the goodbye's second take
    milliseconds. */
constexpr double kWalkTimeScale = 10.0;
/** The clock during a long pause: a minute of it in a few dozen real milliseconds. */
constexpr double kPauseTimeScale = 2000.0;
constexpr double kThreeWayStereo = 1.0;
constexpr double kStandardEdit = 0.0;
/** The box of the output delay window that links outputs 5 and 6. */
constexpr int32_t kBoxFiveSix = 4;
/** At most this many of the values that differ are told. */
constexpr int kDifferencesTold = 5;

int MainWireId(int32_t id)
{
    return EncodeWireId(WireIdSpace::kMain, 0, id);
}

/** Whether two values are the same as the wire carries them. */
bool SameOnWire(const XParam* param, double a, double b)
{
    if (IsFloatParam(param))
        return static_cast<float>(a) == static_cast<float>(b);
    return static_cast<int32_t>(a) == static_cast<int32_t>(b);
}

/** What a step is. */
enum class Kind
{
    edit,
    delayInGroup,
    amplifier,
    threshold,
    unitsReport,
    openPreset,
    sendAll,
    take,
    compare,
    store,
    unitsRecall,
    slowReader,
    readsAgain,
    slowAnswers,
    answersLate,
    pause,
    lose,
    plugIn,
    swapUnit,
    answerQuestion,
    tickBox,
    save,
    newDocument,
    quit
};

struct StepKind
{
    Kind kind;
    int weight;
    const char* name;
};

constexpr StepKind kSteps[] = {
    {Kind::edit, 14, "edit"},
    {Kind::delayInGroup, 4, "delay in the ticked group"},
    {Kind::amplifier, 4, "amplifier"},
    {Kind::threshold, 4, "threshold"},
    {Kind::unitsReport, 8, "the unit's report"},
    {Kind::openPreset, 3, "preset opened"},
    {Kind::sendAll, 3, "send-all"},
    {Kind::take, 3, "take"},
    {Kind::compare, 3, "Compare on and off"},
    {Kind::store, 2, "store"},
    {Kind::unitsRecall, 2, "the unit's recall"},
    {Kind::slowReader, 3, "the unit stops reading"},
    {Kind::readsAgain, 5, "the unit reads again"},
    {Kind::slowAnswers, 3, "the unit slow to answer"},
    {Kind::answersLate, 4, "the unit gives one answer late"},
    {Kind::pause, 2, "a long pause: every wait for the unit's answer runs out"},
    {Kind::lose, 3, "the unit lost"},
    {Kind::plugIn, 6, "a unit plugged in"},
    {Kind::swapUnit, 3, "the unit unplugged and another plugged in between two ticks"},
    {Kind::answerQuestion, 8, "the connect question answered"},
    {Kind::tickBox, 2, "the delay box 5-6 ticked or not"},
    {Kind::save, 2, "save"},
    {Kind::newDocument, 1, "New"},
    {Kind::quit, 2, "quit"},
};

/** The walk: the application, its watcher on the recording connection, the unit of the link's
    opening, and the model of what each should hold. Message thread. */
class Walk
{
public:
    Walk(uint32_t seed, int steps, bool quiet)
        : seed(seed), stepCount(steps), quiet(quiet), random(seed), watcher(&scenario.AttachMappedWatcher()),
          posted(*scenario.app), connection(scenario.connection.get())
    {
        PlatformClock::SetTimeScale(kWalkTimeScale);
        // The user reads each notice (a cut send-all or take, a unit lost) and clicks its OK.
        XDialog::SetAnswerHook([](XDialog&) { return XDialog::kOK; });
        app().GetWindows().Get(EditorWindows::kConfiguration);
        delayWindow = app().GetWindows().Get<ChannelDelayWindow>(EditorWindows::kOutputDelay);
        delayWindow->Show();
        AppScenario::LinkOutputsInPairs();
        BuildEditTargets();
        // The first unit: 3-Way Stereo in standard edit, greeted and its data taken.
        NewUnit();
        opening = {connection->GetLinkOpenCount(), true, true};
        watcher->OnTimer(DeviceCommWatcher::kIdleTimerId);
        Take();
        Settle();
        app().SetChannelLinking(true);
    }

    ~Walk() { XDialog::SetAnswerHook({}); }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    /** Runs the walk; the number of broken rules (the walk stops at the first step that broke one). */
    int Run()
    {
        const auto began = std::chrono::steady_clock::now();
        for (int step = 1; step <= stepCount && failures == 0; ++step)
        {
            const StepKind& kind = Draw();
            Do(step, kind);
        }
        if (failures != 0)
            PrintSteps();
        else if (!quiet)
            std::fprintf(stderr, "walk of seed %u: %d steps in %.1f s\n", seed, stepCount,
                         std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
        return failures;
    }

private:
    /** What the walk knows of the link's opening it serves. */
    struct Opening
    {
        uint32_t number = 0;
        bool greeted = false;
        /** The user has answered its connect question. */
        bool answered = false;
    };

    QM7App& app() { return *scenario.app; }

    // Drawing ------------------------------------------------------------------------------------

    const StepKind& Draw()
    {
        for (;;)
        {
            int total = 0;
            for (const StepKind& kind : kSteps)
                total += kind.weight;
            int pick = static_cast<int>(random() % static_cast<uint32_t>(total));
            for (const StepKind& kind : kSteps)
            {
                pick -= kind.weight;
                if (pick < 0)
                {
                    if (Possible(kind.kind))
                        return kind;
                    break;
                }
            }
        }
    }

    /** Whether the step can be taken as a user or a unit would take it now. */
    bool Possible(Kind kind)
    {
        const bool taking = watcher->IsReceivingAll();
        switch (kind)
        {
        case Kind::edit:
        case Kind::delayInGroup:
        case Kind::amplifier:
        case Kind::threshold:
            // Also while the unit's values come in: the user tries, and the control takes no edit.
            return true;
        case Kind::unitsReport:
            // Not while a value the editor wrote waits for the unit: the two would cross, and the unit
            // read the editor's older value after reporting its own, which no editor can tell.
            return present && opening.answered && reading && !sendAllWatched;
        case Kind::unitsRecall:
        case Kind::slowReader:
        case Kind::slowAnswers:
        case Kind::store:
            return present && opening.answered;
        case Kind::readsAgain:
            return present && !reading;
        case Kind::answersLate:
            return present && !dueAnswers.empty();
        case Kind::pause:
            return true;
        case Kind::take:
        case Kind::sendAll:
            return present && opening.answered && !taking;
        case Kind::compare:
            return Idle();
        case Kind::lose:
        case Kind::swapUnit:
            return present;
        case Kind::plugIn:
            return !present;
        case Kind::answerQuestion:
            return present && opening.greeted && !opening.answered;
        case Kind::quit:
        case Kind::save:
            return true;
        case Kind::openPreset:
        case Kind::tickBox:
        case Kind::newDocument:
            return !taking;
        }
        return false;
    }

    int Pick(int count) { return static_cast<int>(random() % static_cast<uint32_t>(count)); }

    /** A value of the parameter's range other than its own (its own when it has one value only). */
    double OtherValue(const XParam* param, double now)
    {
        const uint32_t count = param->GetCount();
        if (count < 2)
            return now;
        for (int attempt = 0; attempt < 8; ++attempt)
        {
            const double value = param->IndexToValue(static_cast<int32_t>(random() % count));
            if (!SameOnWire(param, value, now))
                return value;
        }
        return now;
    }

    // Steps --------------------------------------------------------------------------------------

    /** The step's line: what it was, and how the unit stood when it began. */
    std::string Line(int step, const std::string& text) const
    {
        return std::to_string(step) + ". " + text + (present ? "" : " [no unit]") +
               (reading ? "" : " [not reading]") + (answersLate ? " [answers late]" : "");
    }

    void Do(int step, const StepKind& kind)
    {
        std::string text = kind.name;
        char detail[160] = "";
        log.push_back(Line(step, text));
        if (trace)
            std::fprintf(stderr, "%s (session %d, opening %u, walk's opening %u)\n", log.back().c_str(),
                         (watcher->GetUnitSession() >= 0) ? 1 : 0, connection->GetLinkOpenCount(), opening.number);
        const std::string state = Line(step, "");
        const bool wasIdle = Idle();
        if (wasIdle)
            Settle();
        bool quietStep = false; // a step that comes from the unit, a take, a load or Compare
        switch (kind.kind)
        {
        case Kind::edit:
        case Kind::amplifier:
        case Kind::threshold:
        case Kind::delayInGroup:
        {
            XParam* param = EditTarget(kind.kind);
            const std::vector<double> targetsBefore = EditTargetValues();
            const double before = param->GetValue();
            const double value = OtherValue(param, before);
            std::snprintf(detail, sizeof detail, ": %s := %g", param->GetFullPath().CStr(), value);
            // The user edits through the control, which takes no edit while the edit hold holds it.
            if (IsControlEditHeld(*param))
            {
                text += " (held)";
                break;
            }
            if (watcher->IsReceivingAll())
                Fail(std::string("the control of ") + param->GetFullPath().CStr() +
                     " took an edit while the unit's values came in: it would show, reach no unit and "
                     "vanish under them");
            param->ChangeValue(value, true);
            if (!SameOnWire(param, param->GetValue(), before) || param->GetValue() != before)
                expectedMark = true;
            EditedNow(targetsBefore);
            break;
        }
        case Kind::unitsReport:
        {
            XParam* param = editTargets[static_cast<size_t>(Pick(static_cast<int>(editTargets.size())))];
            const int wireId = watcher->FindLiveWireId(param);
            Pump();
            unit->Value(wireId) = OtherValue(param, unit->Value(wireId));
            std::snprintf(detail, sizeof detail, ": %s (%d) := %g", param->GetFullPath().CStr(), wireId,
                          unit->Value(wireId));
            unit->Report(wireId);
            quietStep = true;
            break;
        }
        case Kind::openPreset:
        {
            static const char* const files[] = {"Edited.qm7", "Defaults.qm7", "OddNames.qm7"};
            const char* file = files[Pick(3)];
            std::snprintf(detail, sizeof detail, ": %s", file);
            const std::string path = std::string(KRX_SOURCE_DIR) + "/tests/device/data/presets/" + file;
            const bool sends = app().IsUnitConnected();

            if (app().GetParamDoc()->Open(path.c_str()) == 0)
                expectedMark = false;
            // Its send-all is asked for after the load's pause, a step of the message loop: the one
            // that may run now is not it.
            Check(posted.RunThrough(0), "the open's reactions ran");
            const uint32_t opened = PlatformClock::GetTickCount();
            Check(Scenario::RunUntil(
                      [&]
                      {
                          return PlatformClock::TicksSince(opened, PlatformClock::GetTickCount()) >
                                 2 * XParamDoc::kSendAllPauseMs;
                      }),
                  "the load's pause passed");
            synced = false;
            if (sends)
                WatchSendAll();
            break;
        }
        case Kind::sendAll:
            StartSendAll();
            break;
        case Kind::take:
            Take();
            quietStep = true;
            break;
        case Kind::compare:
            CompareOnAndOff();
            quietStep = true;
            break;
        case Kind::store:
        {
            const int location = 1 + Pick(30);
            std::snprintf(detail, sizeof detail, ": location %d", location);
            watcher->StorePreset(location);
            quietStep = true;
            break;
        }
        case Kind::unitsRecall:
            Perturb(*unit);
            editsSinceSync.clear(); // the unit plays the recalled preset: it read again
            unit->Command(kCmdRecallPreset, {});
            quietStep = true;
            break;
        case Kind::slowReader:
            connection->StopReading();
            reading = false;
            break;
        case Kind::readsAgain:
            connection->ResumeReading();
            reading = true;
            break;
        case Kind::slowAnswers:
            answersLate = true;
            break;
        case Kind::answersLate:
            GiveOneAnswer();
            break;
        case Kind::pause:
            Pause();
            break;
        case Kind::lose:
            Lose(Pick(2) == 0);
            break;
        case Kind::plugIn:
            PlugIn();
            break;
        case Kind::swapUnit:
            Lose(false);
            PlugIn();
            break;
        case Kind::answerQuestion:
        {
            const bool takes = Pick(2) == 0;
            text += takes ? ": Take Unit's Data" : ": Send Editor's Data";
            AnswerQuestion(takes);
            break;
        }
        case Kind::tickBox:
        {
            const double ticked = delayWindow->GetCheckParam(kBoxFiveSix)->GetValue() == 0.0 ? 1.0 : 0.0;
            std::snprintf(detail, sizeof detail, ": %s", ticked == 1.0 ? "ticked" : "not ticked");
            // The group takes output 6's delay, and the link pairs follow: a user's edit where a delay
            // changes.
            const std::vector<double> targetsBefore = EditTargetValues();
            delayWindow->GetCheckParam(kBoxFiveSix)->ChangeValue(ticked, true);
            if (EditTargetValues() != targetsBefore)
                expectedMark = true;
            EditedNow(targetsBefore);
            break;
        }
        case Kind::save:
            Check(app().GetParamDoc()->SaveAs(scenario.folder.Child("saved.qm7").c_str()) == 0, "saved");
            expectedMark = false;
            break;
        case Kind::newDocument:
            Check(app().GetParamDoc()->New(scenario.folder.Child("new.qm7").c_str()) == 0, "New");
            expectedMark = false;
            break;
        case Kind::quit:
            Quit();
            break;
        }
        log.back() =
            std::to_string(step) + ". " + text + detail + state.substr(std::to_string(step).size() + 2);

        const size_t sentBefore = setValuesSent;
        Check(posted.RunThrough(0), "the application's reactions ran");
        Pump();
        // The sender's 100 ms timer: none, one or two ticks pass during the step.
        for (int tick = Pick(3); tick > 0; --tick)
        {
            PlatformClock::Sleep(2); // past the last change's stamp
            watcher->OnTimer(DeviceCommWatcher::kIdleTimerId);
            Pump();
        }
        CheckMark();
        if (quietStep && wasIdle && Idle())
        {
            // A value from the unit, a take or Compare's swap is shown as it comes: nothing follows it.
            Settle();
            if (setValuesSent != sentBefore)
                Fail("a value that came from the unit, a take or Compare was sent back, or a rule "
                     "derived another from it");
        }
        if (Idle())
        {
            Settle();
            CheckUnitsValues();
        }
    }

    // The unit -----------------------------------------------------------------------------------

    /** A unit with values of its own in every parameter the user edits. */
    void NewUnit()
    {
        unit = std::make_unique<StandInUnit>(*watcher);
        unit->Value(EncodeWireId(WireIdSpace::kPreset, 0, GlobalParamTables::kCurrentConfigId)) =
            kThreeWayStereo;
        unit->Value(MainWireId(GlobalParamTables::kGlobalEditModeId)) = kStandardEdit;
        unit->Value(MainWireId(GlobalParamTables::kListenModeId)) = GlobalParamTables::kListenModeEdit;
        Perturb(*unit);
    }

    void Perturb(StandInUnit& target)
    {
        for (XParam* param : editTargets)
            if (Pick(3) == 0)
            {
                const int wireId = watcher->FindLiveWireId(param);
                target.Value(wireId) = OtherValue(param, target.Value(wireId));
            }
    }

    /** Takes what the link carried since the last look: to the unit of the opening it went to, read
        at once or when the unit reads again; frames for a unit gone are lost. The unit answers. */
    void Pump()
    {
        for (const Queued& queued : connection->TakeQueued())
        {
            if (queued.opening != opening.number || !present)
                continue; // a unit that went
            waiting.push_back(queued.frame);
        }
        while (reading && !waiting.empty())
        {
            const FrameBytes::Sent frame = waiting.front();
            waiting.pop_front();
            Deliver(frame);
        }
        LookAtSendAll();
        LookAtTake();
    }

    void Deliver(const FrameBytes::Sent& frame)
    {
        if (trace && frame.command != kCmdSetParamValue)
            std::fprintf(stderr, "  unit hears %d (%zu bytes, %d)\n", frame.command, frame.payload.size(),
                         frame.payload.empty() ? -1 : frame.payload[0]);
        switch (frame.command)
        {
        case kCmdSetParamValue:
            ++setValuesSent;
            if (!opening.greeted || !opening.answered)
                Fail("a set-value frame reached opening " + std::to_string(opening.number) +
                     " before its greeting and the user's answer (wire id " +
                     std::to_string(FrameBytes::U16At(frame.payload, 0)) + ")");
            unit->Take({frame});
            if (quitting)
                sinceQuit.push_back(frame);
            break;
        case kCmdCommand3:
            opening.greeted = true;
            if (quitting)
            {
                sinceQuit.push_back(frame);
                inLoadAtGoodbye = inBulkLoad; // the goodbye is the last command 3 (a recall's comes before)
            }
            break;
        case kCmdBulkBracket:
            inBulkLoad = frame.payload == FrameBytes::Bytes{1};
            break;
        case kCmdParamId:
            ++requestsHeard;
            dueAnswers.push_back({frame.command, static_cast<int>(FrameBytes::U16At(frame.payload, 0))});
            break;
        case kCmdRequestAllParams:
            ++allRequestsHeard;
            dueAnswers.push_back({frame.command, 0});
            break;
        default:
            break;
        }
        if (!answersLate)
            while (!dueAnswers.empty())
                GiveOneAnswer();
    }

    struct DueAnswer
    {
        int command;
        int wireId;
    };

    /** The unit answers its oldest request (it answers in order). */
    void GiveOneAnswer()
    {
        if (dueAnswers.empty() || !present)
            return;
        const DueAnswer due = dueAnswers.front();
        if (trace)
            std::fprintf(stderr, "  unit answers %d (%d); receiving %d\n", due.command, due.wireId,
                         watcher->IsReceivingAll() ? 1 : 0);
        dueAnswers.pop_front();
        if (due.command == kCmdParamId)
        {
            ++answersGiven;
            unit->Report(due.wireId);
        }
        else
        {
            ++allAnswersGiven;
            unit->AnswerEveryValue();
        }
    }

    // Send-all, take and Compare -----------------------------------------------------------------

    SendAllParamsJob& SendAll() { return *app().GetSendAllJob(); }

    void StartSendAll()
    {
        if (SendAll().Start())
            WatchSendAll();
    }

    void WatchSendAll()
    {
        sendAllWatched = true;
        sendAllForAnswered = opening.answered;
        synced = false;
        // Edits made before it go with its values, which a quit may cut.
        editsSinceSync.clear();
    }

    /** A send-all that has ended: one confirmed had the answer to its own closing request. */
    void LookAtSendAll()
    {
        if (SendAll().IsRunning())
        {
            // Also a run that follows one asked for before, or one the application started.
            sendAllWatched = true;
            return;
        }
        if (!sendAllWatched)
            return;
        sendAllWatched = false;
        if (SendAll().HasFinished() && !SendAll().WasCut())
        {
            if (answersGiven != requestsHeard)
                Fail("a send-all was confirmed while the unit had answered " + std::to_string(answersGiven) +
                     " of " + std::to_string(requestsHeard) +
                     " value requests: an answer confirmed a "
                     "request it does not answer");
            synced = sendAllForAnswered && opening.answered && present;
        }
    }

    void Take()
    {
        if (!present || !opening.answered)
            return;
        // The unit's values replace the edits made before it, whether its answer comes or is cut.
        editsSinceSync.clear();
        takeRequest = allRequestsHeard + 1;
        watcher->RequestAllParams();
        takeAwaited = true;
        synced = false;
    }

    /** A take whose answer is in: the values do not mark the document; the take then clears it as
        the connect question's take does. */
    void LookAtTake()
    {
        if (!takeAwaited || watcher->IsReceivingAll())
            return;
        takeAwaited = false;
        Check(posted.RunThrough(0), "the take's reactions ran");
        if (MarkOf() != expectedMark)
            Fail("the take's values changed the document's mark");
        // Answered whole, or cut (the unit went, or its answer came too late).
        const bool whole = present && allRequestsHeard >= takeRequest && allAnswersGiven == allRequestsHeard;
        if (whole)
        {
            for (XParam* param : editTargets)
                if (!SameOnWire(param, param->GetValue(), unit->Value(watcher->FindLiveWireId(param))))
                    Fail(std::string("after the take the editor shows ") + param->GetFullPath().CStr() +
                         " at " + std::to_string(param->GetValue()) + ", not the unit's " +
                         std::to_string(unit->Value(watcher->FindLiveWireId(param))));
            app().GetParamDoc()->MarkClean();
            expectedMark = false;
            synced = true;
            editsSinceSync.clear();
        }
    }

    /** The user leaves the editor alone for longer than any wait for the unit lasts (a send-all's
        confirmation and its stalled queue, a take's answer): the clock runs fast meanwhile, without
        the real floor of those waits, which guards against a loaded machine that this unit, played
        on the walk's own turns, does not meet. The unit reads and answers meanwhile as it does. */
    void Pause()
    {
        constexpr uint32_t kLongestWaitMs =
            std::max({SendAllParamsJob::kConfirmWaitMs, SendAllParamsJob::kQueueStallMs,
                      DeviceCommWatcher::kAllAnswerStallMs}) +
            1000;
        // An answer with every value awaited now (the unit does not read, or answers late) runs
        // out: the editor keeps its own values, the unit's no more once the unit played a recall.
        if (watcher->IsReceivingAll())
            synced = false;
        UnitAnswerWait::SetRealFloorMs(0);
        PlatformClock::SetTimeScale(kPauseTimeScale);
        const uint32_t start = PlatformClock::GetTickCount();
        while (PlatformClock::TicksSince(start, PlatformClock::GetTickCount()) < kLongestWaitMs)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            watcher->OnTimer(DeviceCommWatcher::kIdleTimerId);
            Pump();
        }
        PlatformClock::SetTimeScale(kWalkTimeScale);
        UnitAnswerWait::SetRealFloorMs(UnitAnswerWait::kRealFloorMs);
    }

    void CompareOnAndOff()
    {
        const int listenMode = MainWireId(GlobalParamTables::kListenModeId);
        const int dirty = MainWireId(GlobalParamTables::kGlobalDirtyId);
        app().GetParam(GlobalParamTables::kConfirmChangeListenModeId)->SetValue(1.0, true);
        unit->Value(dirty) = 1;
        unit->Report(dirty);
        for (const double mode : {GlobalParamTables::kListenModeCompare, GlobalParamTables::kListenModeEdit})
        {
            unit->Value(listenMode) = mode;
            unit->Report(listenMode);
            Check(posted.RunThrough(0), "Compare's swap ran");
            CheckMark();
        }
    }

    // Openings -----------------------------------------------------------------------------------

    void Lose(bool cleanedUpAtOnce)
    {
        connection->Lose();
        present = false;
        reading = true;
        inBulkLoad = false;
        waiting.clear();
        dueAnswers.clear();
        answersLate = false;
        synced = false;
        takeAwaited = false;
        editsSinceSync.clear();
        cleanedUp = false;
        if (cleanedUpAtOnce)
            CleanUp();
    }

    /** What the connection does once it sees the unit gone. */
    void CleanUp()
    {
        if (cleanedUp)
            return;
        watcher->StopWatching();
        cleanedUp = true;
    }

    /** A new unit; the connection's clean-up after the one lost may come before its opening, after
        it, or (its pulse late) not before the next steps. */
    void PlugIn()
    {
        const int cleanUp = Pick(3);
        if (cleanUp == 0)
            CleanUp();
        NewUnit();
        connection->OpenAnew();
        if (cleanUp == 1)
            CleanUp();
        present = true;
        reading = true;
        opening = {connection->GetLinkOpenCount(), false, false};
        requestsHeard = answersGiven = allRequestsHeard = allAnswersGiven = 0;
        // The hand-shake's greeting; its connect question opens once it is heard.
        watcher->SendCommand3();
    }

    void AnswerQuestion(bool takes)
    {
        CleanUp(); // the connection's pulse ran long before the user answered
        AnswerTheUnitThere(*watcher, true);
        opening.answered = true;
        editsSinceSync.clear();
        if (takes)
            Take();
        else
            StartSendAll();
    }

    void Quit()
    {
        quitting = true;
        inLoadAtGoodbye = false;
        sinceQuit.clear();
        if (present && !reading)
        {
            // The unit reads, slowly: what waits reaches it.
            connection->ResumeReading();
            reading = true;
        }
        UnitGoodbye goodbye(app(), unusedLink);
        bool said = false;
        goodbye.Ask([&] { said = true; });
        goodbye.Say({watcher, connection, &SendAll(), false});
        Check(Scenario::RunUntil(
                  [&]
                  {
                      Pump();
                      return said;
                  }),
              "the goodbye was said");
        Pump();
        quitting = false;
        if (present && opening.answered)
            CheckQuit();
        // The editor ends; the next session is a new start: a new watcher, link and jobs, a new document,
        // and a unit to be plugged in.
        Lose(true);
        app().SetDeviceWatcher(nullptr);
        watcher = &scenario.AttachMappedWatcher();
        connection = scenario.connection.get();
        watcher->StopWatching();
        connection->Lose();
        Check(app().GetParamDoc()->New(scenario.folder.Child("restart.qm7").c_str()) == 0, "restarted");
        expectedMark = false;
        opening = {};
    }

    /** The frames since the quit: the user's last edits, then the bulk load closed when a send-all
        ran, then the goodbye. */
    void CheckQuit()
    {
        size_t goodbye = sinceQuit.size();
        for (size_t at = 0; at < sinceQuit.size(); ++at)
            if (sinceQuit[at].command == kCmdCommand3)
                goodbye = at;
        if (goodbye == sinceQuit.size())
        {
            Fail("the unit heard no goodbye");
            return;
        }
        if (inLoadAtGoodbye)
            Fail("the quit left the unit in its bulk load: no (21, 0) before the goodbye");
        for (size_t at = goodbye + 1; at < sinceQuit.size(); ++at)
            if (sinceQuit[at].command == kCmdSetParamValue)
                Fail("a value went after the goodbye");
        // No value went after the goodbye: the unit holds now what it held when it heard it.
        for (const auto& [wireId, param] : editsSinceSync)
        {
            const double value = param->GetValue();
            if (!SameOnWire(param, value, unit->Value(wireId)))
                Fail(std::string("the user's last edit of ") + param->GetFullPath().CStr() + " (" +
                     std::to_string(value) + ") did not reach the unit before the goodbye");
        }
    }

    // The rules ----------------------------------------------------------------------------------

    /** The link idle and connected, with the unit the editor synchronised with. */
    bool Idle()
    {
        return present && reading && opening.answered && synced && dueAnswers.empty() && !answersLate &&
               !takeAwaited && !sendAllWatched && !SendAll().IsRunning() && !watcher->IsReceivingAll();
    }

    /** The sender's ticks run and what they sent reaches the unit. */
    void Settle()
    {
        for (int tick = 0; tick < 2; ++tick)
        {
            PlatformClock::Sleep(2); // past the last change's stamp
            watcher->OnTimer(DeviceCommWatcher::kIdleTimerId);
            Pump();
        }
        Check(posted.RunThrough(0), "the application's reactions ran");
        Pump();
    }

    void CheckUnitsValues()
    {
        int told = 0;
        for (int wireId = 0; wireId < DeviceCommWatcher::kBulkValueCount; ++wireId)
        {
            const XParam* param = watcher->GetLiveParam(wireId);
            if (param == nullptr || !DeviceCommWatcher::ShouldSendParam(param, wireId))
                continue;
            if (!SameOnWire(param, param->GetValue(), unit->Value(wireId)))
            {
                if (told++ < kDifferencesTold)
                    Fail(std::string("the editor shows ") + param->GetFullPath().CStr() + " (" +
                         std::to_string(wireId) + ") at " + std::to_string(param->GetValue()) +
                         ", the unit holds " + std::to_string(unit->Value(wireId)));
            }
        }
    }

    bool MarkOf() { return app().GetParamDoc()->IsModified(); }

    void CheckMark()
    {
        const bool dirty = app().GetParam(GlobalParamTables::kDocumentDirtyId)->GetValue() != 0.0;
        if (MarkOf() != expectedMark || dirty != expectedMark)
            Fail(std::string("the document's mark is ") + (MarkOf() ? "set" : "clear") + " (documentDirty " +
                 (dirty ? "1" : "0") + "), " +
                 (expectedMark ? "a user's edit entered since" : "no user's edit") +
                 " since the last open, save, New or take");
    }

    void Check(bool condition, const char* what)
    {
        if (!condition)
            Fail(std::string("did not happen: ") + what);
    }

    void Fail(const std::string& what)
    {
        std::fprintf(stderr, "walk of seed %u, at step %zu: %s\n", seed, log.size(), what.c_str());
        ++failures;
    }

    void PrintSteps() const
    {
        std::fprintf(stderr, "the walk of seed %u (replay: KRX640_WALK_SEED=%u KRX640_WALK_STEPS=%zu):\n",
                     seed, seed, log.size());
        for (const std::string& line : log)
            std::fprintf(stderr, "  %s\n", line.c_str());
        if (std::getenv("KRX640_WALK_LOG") != nullptr)
            std::fprintf(stderr, "the editor's log:\n%s\n",
                         juce::File(scenario.folder.Child("log.txt")).loadFileAsString().toRawUTF8());
    }

    // Edits --------------------------------------------------------------------------------------

    void BuildEditTargets()
    {
        for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
            for (int32_t id : {ChannelParamTables::kOutputGainId, ChannelParamTables::kOutputMuteId,
                               ChannelParamTables::kOutputDelayId, ChannelParamTables::kLimitThresholdId,
                               ChannelParamTables::kAmplifierIndexId})
                editTargets.push_back(GetOutputChannel(output)->GetParam(id));
        for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
            editTargets.push_back(
                GetInputChannel(input)->GetParam(ChannelParamTables::kInputGainFirstId + 1));
    }

    XParam* EditTarget(Kind kind)
    {
        const int32_t output = Pick(UnitShape::kOutputCount);
        switch (kind)
        {
        case Kind::amplifier:
            return GetOutputChannel(output)->GetParam(ChannelParamTables::kAmplifierIndexId);
        case Kind::threshold:
            return GetOutputChannel(output)->GetParam(ChannelParamTables::kLimitThresholdId);
        case Kind::delayInGroup:
            return GetOutputChannel(4 + Pick(2))->GetParam(ChannelParamTables::kOutputDelayId);
        default:
            return editTargets[static_cast<size_t>(Pick(static_cast<int>(editTargets.size())))];
        }
    }

    std::vector<double> EditTargetValues() const
    {
        std::vector<double> values;
        for (const XParam* param : editTargets)
            values.push_back(param->GetValue());
        return values;
    }

    /** The user's edit, and what its rules derived from it (the values that changed since before),
        are what the unit must hear before a goodbye. */
    void EditedNow(const std::vector<double>& before)
    {
        if (!present || !opening.answered)
            return;
        for (size_t at = 0; at < editTargets.size(); ++at)
            if (editTargets[at]->GetValue() != before[at])
                editsSinceSync[watcher->FindLiveWireId(editTargets[at])] = editTargets[at];
    }

    const bool trace = std::getenv("KRX640_WALK_TRACE") != nullptr;
    const uint32_t seed;
    const int stepCount;
    const bool quiet;
    std::mt19937 random;
    Scenario scenario;
    DeviceCommWatcher* watcher; // the application's, on connection; new at each start after a quit
    PostedWork posted;
    WatcherRig::RecordingConnection* connection;
    UsbLinkManager unusedLink; // the goodbye's link: never opened, so never closed
    ChannelDelayWindow* delayWindow = nullptr;
    std::vector<XParam*> editTargets;
    std::vector<std::string> log;
    int failures = 0;

    std::unique_ptr<StandInUnit> unit;
    Opening opening;
    bool present = true;
    bool reading = true;
    bool cleanedUp = true; // the connection has cleaned up after the unit lost last
    bool answersLate = false;
    std::deque<FrameBytes::Sent> waiting;
    std::deque<DueAnswer> dueAnswers;
    int requestsHeard = 0;
    int answersGiven = 0;
    int allRequestsHeard = 0; // requests for every value the unit of the opening read
    int allAnswersGiven = 0;
    int takeRequest = 0; // which of them is the take's
    size_t setValuesSent = 0;

    /** The editor took or sent every value of the unit there, and nothing cut it since. */
    bool synced = false;
    bool takeAwaited = false;
    bool sendAllWatched = false;
    bool sendAllForAnswered = false;
    bool expectedMark = false;
    bool quitting = false;
    bool inBulkLoad = false;      // the unit of the opening heard (21, 1) and not yet (21, 0)
    bool inLoadAtGoodbye = false; // it was still in its load when it heard the goodbye
    std::vector<FrameBytes::Sent> sinceQuit;
    std::map<int, XParam*> editsSinceSync;
};

int RunWalk(uint32_t seed, int steps, bool quiet)
{
    Walk walk(seed, steps, quiet);
    return walk.Run();
}

/** The walks that run in the suite. 2 found a send-all's values crossing the unit's answer to a recall
    (3 finds it too), 9 a send-all begun after the goodbye (3, 4 and 7 too); 3, 4, 7 and 9 find a unit
    swapped between two ticks given what was meant for the one before, and all of them a quit without
    the user's kept changes or with the bulk load left open; 37 a take's answer taken from the late
    answer of a take given up on, at its step 478. */
struct FixedWalk
{
    uint32_t seed;
    int steps;
};
constexpr FixedWalk kFixedWalks[] = {{2, 300}, {3, 300}, {4, 300}, {7, 300}, {9, 300}, {37, 500}};

TEST(UnitSessionWalk, FixedSeeds)
{
    for (const FixedWalk& walk : kFixedWalks)
    {
        SCOPED_TRACE("seed " + std::to_string(walk.seed));
        ChildScenario::ExpectPasses([walk] { return RunWalk(walk.seed, walk.steps, true); });
    }
}

/** A walk by hand: KRX640_WALK_SEED and KRX640_WALK_STEPS (skipped without them). */
TEST(UnitSessionWalk, ByHand)
{
    const char* seedText = std::getenv("KRX640_WALK_SEED");
    const char* stepsText = std::getenv("KRX640_WALK_STEPS");
    if (seedText == nullptr || stepsText == nullptr)
        GTEST_SKIP() << "set KRX640_WALK_SEED and KRX640_WALK_STEPS";
    const auto seed = static_cast<uint32_t>(std::strtoul(seedText, nullptr, 10));
    const int steps = std::atoi(stepsText);
    ChildScenario::ExpectPasses([seed, steps] { return RunWalk(seed, steps, false); });
}
} // namespace UnitSessionWalkTests
