/*
 * Runs a seeded random walk of user actions and unit behaviour against a WalkSession, checking
 * WalkRules after each step. The constructor builds the session, user, exchanges and checks around
 * one random source seeded with the walk's seed. Run draws each step's kind from those that
 * Possible allows for the current model, and performs it in Do. Do logs the step, resets the
 * step's model fields, dispatches to the user, the session or the unit's own doings, then settles
 * and checks. Exchanges call back into Meets for what happens during a send-all or take, and a
 * watchdog thread ends the process if one step hangs.
 */
#include "UnitSessionWalk.h"

#include "WalkValues.h"
#include "app/SpeakerConfigurations.h"
#include "device/SendAllParamsJob.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <juce_core/juce_core.h>
#include <thread>

using namespace WalkValues;

namespace
{
/** A step that runs this long has hung: the walk ends with its steps told (a real step takes well
    under a second; the waits with a real floor take ten). */
constexpr int kStepHangS = 120;
// Process exit status used when the watchdog ends the walk on a hung step, distinct from the
// failure count Run returns.
constexpr int kHungExit = 3;
/** A step that takes longer is told in a profile. */
constexpr double kSlowStepS = 0.5;
/** One unit in this many plugged in is a unit's bootloader. */
constexpr int kBootloaderOneIn = 6;
} // namespace

// The same random, seeded with walkSeed, feeds the session, the user and the exchanges, so a seed
// and a step count replay the same walk; exchanges ask Meets, through the lambda, what happens
// meanwhile.
UnitSessionWalk::UnitSessionWalk(uint32_t walkSeed, int steps, bool quietWalk, const std::string& leftOut)
    : tracing(std::getenv("KRX640_WALK_TRACE") != nullptr), seed(walkSeed), stepCount(steps),
      quiet(quietWalk), random(walkSeed), session(rules, random), user(session, rules, random),
      exchanges(session, random, [this](During during) { return Meets(during); }), checks(session, rules)
{
    // A non-empty leftOut is handed to rules.LeaveOut before the session starts with its unit.
    if (!leftOut.empty())
        rules.LeaveOut(leftOut);
    session.StartWithUnit();
    // The start with the unit is closed as a step of its own, so step 1 begins with fresh per-step
    // rule state.
    rules.EndStep();
}

int UnitSessionWalk::Run()
{
    const auto began = std::chrono::steady_clock::now();
    // A step that hangs (a deadlock, a wait that never ends) ends the walk with its steps told.
    std::atomic<int> stepNow{0};
    std::atomic<bool> done{false};
    // The watchdog polls once a second; each poll that sees the same step number as the last adds
    // one to still, so a step stuck for kStepHangS consecutive polls prints the log and exits,
    // e.g. step 7 still running after 120 polls exits with status 3.
    std::thread watchdog(
        [&]
        {
            int seen = -1;
            int still = 0;
            while (!done.load())
            {
                std::this_thread::sleep_for(std::chrono::seconds(1));
                const int now = stepNow.load();
                // Any change of step resets the count, so only time within one step counts towards
                // a hang.
                still = now == seen ? still + 1 : 0;
                seen = now;
                if (still >= kStepHangS)
                {
                    std::fprintf(stderr, "walk of seed %u: step %d ran %d s and did not end\n", seed, now,
                                 still);
                    PrintSteps();
                    std::fflush(stderr);
                    // The main thread is stuck, so join could never return; std::_Exit ends the
                    // process without unwinding or flushing streams, hence the fflush before it.
                    std::_Exit(kHungExit);
                }
            }
        });
    const bool profile = std::getenv("KRX640_WALK_PROFILE") != nullptr;
    int step = 1;
    // The walk stops after the first step that records a failure; step ends one past the last step
    // walked, e.g. 50 clean steps leave step at 51, a failure in step 12 leaves it at 13, so
    // walked is step - 1.
    for (; step <= stepCount && rules.GetFailures() == 0; ++step)
    {
        rules.SetStep(seed, step);
        stepNow.store(step);
        // Draw chooses only among kinds that Possible accepts for the model as it stands now.
        const Kind kind = WalkSteps::Draw(random, [this](Kind k) { return Possible(k); });
        // A served step is one that begins with a non-bootloader unit present and answered,
        // measured before the step runs.
        if (session.model.present && !session.model.bootloader && session.Unit().IsAnswered())
            ++servedSteps;
        const auto stepBegan = std::chrono::steady_clock::now();
        Do(step, kind);
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - stepBegan).count();
        // Time and count per kind are indexed by the kind's value; the profile prints their totals
        // and averages.
        kindTime[static_cast<size_t>(kind)] += took;
        ++kindCount[static_cast<size_t>(kind)];
        if (profile && took > kSlowStepS)
            std::fprintf(stderr, "%.2f s: %s\n", took, trace.back().c_str());
        rules.EndStep();
    }
    // The watchdog sees done within about one second of sleep, so join returns soon after the walk
    // ends.
    done.store(true);
    watchdog.join();
    const int walked = step - 1;
    // The steps are printed on any failure, or always when KRX640_WALK_LOG is set.
    if (rules.GetFailures() != 0 || std::getenv("KRX640_WALK_LOG") != nullptr)
        PrintSteps();
    if (profile)
        for (size_t at = 0; at < kindTime.size(); ++at)
            if (kindCount[at] > 0)
                std::fprintf(stderr, "%-60s %6d steps, %8.1f ms, %6.2f ms each\n",
                             WalkSteps::Name(static_cast<Kind>(at)), kindCount[at], kindTime[at] * 1000,
                             kindTime[at] * 1000 / kindCount[at]);
    // The summary is left out for a quiet walk, but never when a rule failed.
    if (!quiet || rules.GetFailures() != 0)
        std::fprintf(
            stderr,
            "walk of seed %u: %d steps in %.1f s, %d with a unit answered; send-alls confirmed %d, cut %d; "
            "steps in which each rule looked:\n%s",
            seed, walked, std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(),
            servedSteps, session.model.sendAllsConfirmed, session.model.sendAllsCut,
            rules.Counts(walked).c_str());
    // Zero failures means the walk passed.
    return rules.GetFailures();
}

UnitSessionWalk::Figures UnitSessionWalk::GetFigures() const
{
    return {servedSteps, session.model.sendAllsConfirmed, session.model.sendAllsCut};
}

// Drawing and steps ---------------------------------------------------------------------------------

bool UnitSessionWalk::Possible(Kind kind) const
{
    // Window controls and saving are possible at any time, even in Compare; in Compare nothing
    // else but leaving it; otherwise each kind depends on whether a unit is present, out of its
    // bootloader, greeted, answered and reading.
    const WalkSession::Model& model = session.model;
    const bool unitThere = model.present && !model.bootloader;
    const WalkUnit* unit = unitThere ? &session.Unit() : nullptr;
    const bool answered = unit != nullptr && unit->IsAnswered();
    // The user at the windows' controls, at any time (in Compare the covers take the edits), and saves.
    if (WalkSteps::AtWindowControls(kind) || kind == Kind::save)
        return true;
    // In Compare the user leaves it at the unit.
    if (model.inCompare)
        return kind == Kind::compareOff;
    switch (kind)
    {
    case Kind::openPreset:
    case Kind::newDocument:
    case Kind::quit:
    case Kind::pause:
        return true;
    case Kind::sendAll:
    case Kind::take:
    case Kind::unitsRecall:
    case Kind::store:
        return answered;
    case Kind::answerQuestion:
        return unit != nullptr && unit->IsGreeted() && !unit->IsAnswered();
    case Kind::unitsReport:
    case Kind::unitsSetup:
        // Not while a value the editor sent waits for the unit: the two would cross, and the unit
        // read the editor's older value after reporting its own, which no editor can tell.
        return answered && model.reading;
    case Kind::compareOn:
        // Compare also needs a unit that answers at once and an editor already in sync with it.
        return answered && model.reading && !unit->answersLate && model.synced;
    case Kind::compareOff:
        // compareOff reaches the switch only outside Compare, where there is nothing to leave.
        return false;
    case Kind::stopsReading:
        return unitThere && model.reading;
    case Kind::readsAgain:
        return model.present && !model.reading;
    case Kind::answersLate:
        return unit != nullptr && !unit->answersLate;
    case Kind::givesLateAnswer:
        return unit != nullptr && unit->answersLate;
    case Kind::leavesOneUnanswered:
        return answered && !unit->leavesNextUnanswered;
    case Kind::lose:
    case Kind::swapUnit:
        return model.present;
    case Kind::plugIn:
        return !model.present;
    // Kinds already accepted above never reach the switch; every other kind falls to the false
    // below.
    default: // the user's at the controls, and saves, as above
        break;
    }
    return false;
}

// Each step resets the dialogs to answer yes and clears the step's notes, choice, untold send-all
// and typing, so one step's state cannot leak into the next step's checks.
void UnitSessionWalk::Do(int step, Kind kind)
{
    WalkSession::Model& model = session.model;
    const std::string state = session.State();
    // The line is written before the step runs so that a hung step appears in what the watchdog
    // prints; it is replaced with the full line at the end.
    log.push_back(std::to_string(step) + ". " + WalkSteps::Name(kind) + state);
    if (tracing)
        std::fprintf(stderr, "%s\n", log.back().c_str());
    WalkDialogs& dialogs = session.Dialogs();
    dialogs.Take();
    dialogs.AnswerQuestionsWith(true);
    dialogs.AnswerOthersWith(true);
    model.notes.clear();
    model.userChoseChange = false;
    model.sendAllUntold = false;
    model.typed = {};
    checks.BeginStep();
    // Snapshots taken so that a change of configuration or edit mode by any step, not just the
    // user's choice, is caught afterwards.
    const double configBefore = ConfigParam()->GetValue();
    const double editModeBefore = EditModeParam()->GetValue();
    // Set for steps whose effects wait on timers; Settle is told to let those run.
    bool timersWait = false;
    std::string detail;
    switch (kind)
    {
    case Kind::edit:
        detail = user.Edit(WalkUser::Target::any);
        break;
    case Kind::amplifier:
        detail = user.Edit(WalkUser::Target::amplifier);
        break;
    case Kind::threshold:
        detail = user.Edit(WalkUser::Target::threshold);
        break;
    case Kind::delayInGroup:
        detail = user.Edit(WalkUser::Target::delayInGroup);
        break;
    case Kind::tickBox:
        detail = user.ClickDelayBox();
        break;
    case Kind::configuration:
        detail = user.ChooseConfiguration();
        timersWait = true;
        break;
    case Kind::editMode:
        detail = user.ChooseEditMode();
        timersWait = true;
        break;
    case Kind::typeNumber:
        detail = user.TypeNumber();
        break;
    case Kind::tabAndType:
        detail = user.TabAndType();
        break;
    case Kind::paste:
        detail = user.Paste();
        break;
    case Kind::openPreset:
    {
        // Whether a send-all should follow is judged before Open changes anything.
        const bool unitThere = model.present && !model.bootloader && session.Unit().IsAnswered();
        detail = user.Open();
        // Its send-all is asked for after the load's pause, a step of the message loop.
        if (unitThere)
            detail += exchanges.RunSendAll(
                [this]
                {
                    // The load's pause runs as steps of the message loop; the lambda then reports
                    // whether the send-all started.
                    session.LetStepsRun();
                    return session.SendAll().IsRunning();
                });
        else
            session.LetStepsRun();
        timersWait = true;
        break;
    }
    case Kind::sendAll:
        detail = user.EditBeforeTick();
        detail += exchanges.RunSendAll([this] { return session.SendAll().Start(); });
        break;
    case Kind::take:
        // Cleared so that ExpectInTake sees only an edit made by EditBeforeTick in this step.
        model.lastEdit = {};
        detail = user.EditBeforeTick();
        // A change no tick has seen goes before the request for every value: the answer holds it.
        session.ExpectInTake(model.lastEdit);
        detail += exchanges.RunTake();
        break;
    case Kind::store:
        detail = user.Store();
        break;
    case Kind::save:
        detail = user.Save();
        break;
    case Kind::newDocument:
        detail = user.New();
        break;
    case Kind::quit:
        detail = user.EditBeforeTick();
        detail += session.Quit();
        break;
    case Kind::answerQuestion:
        detail = AnswerQuestion();
        break;
    case Kind::unitsReport:
        detail = UnitsReport();
        break;
    case Kind::unitsSetup:
        detail = UnitsSetup();
        timersWait = true;
        break;
    case Kind::unitsRecall:
        detail = UnitsRecall();
        timersWait = true;
        break;
    case Kind::compareOn:
        session.CompareAtUnit(true);
        break;
    case Kind::compareOff:
        session.CompareAtUnit(false);
        break;
    case Kind::stopsReading:
        model.reading = false;
        break;
    case Kind::readsAgain:
        model.reading = true;
        break;
    case Kind::answersLate:
        session.Unit().answersLate = true;
        break;
    case Kind::givesLateAnswer:
        // Its oldest answer; with none due it answers at once again.
        if (!session.Unit().GiveOneAnswer())
        {
            session.Unit().answersLate = false;
            detail = ": none due; it answers at once again";
        }
        break;
    case Kind::leavesOneUnanswered:
        session.Unit().leavesNextUnanswered = true;
        break;
    case Kind::pause:
        // The user leaves the editor alone for longer than any wait for the unit lasts.
        session.PassTime();
        break;
    case Kind::lose:
        // A coin flip chooses the argument Lose is given.
        session.Lose(Pick(2) == 0);
        break;
    case Kind::plugIn:
        // One plug-in in kBootloaderOneIn (six) is a unit's bootloader rather than a unit.
        if (Pick(kBootloaderOneIn) == 0)
            detail = BootloaderVisit();
        else
            session.PlugIn(false);
        break;
    case Kind::swapUnit:
        session.Lose(false);
        session.PlugIn(false);
        break;
    // count is not an action; nothing is done.
    case Kind::count:
        break;
    }
    // A configuration or edit mode that changed is told to the unit, which is read again a while later:
    // a unit that comes in its place meanwhile is read as its own connect question says.
    if (ConfigParam()->GetValue() != configBefore || EditModeParam()->GetValue() != editModeBefore)
    {
        timersWait = true;
        // The other unit is swapped in only after the user's configuration choice or the unit's
        // own setup, with a real unit there.
        if ((kind == Kind::configuration || kind == Kind::unitsSetup) && model.present && !model.bootloader)
            detail += BeforeReread();
    }
    // The questions of the user's own action; those of what follows it are for no change of the user's.
    checks.CheckDialogs(model.userChoseChange);
    session.Settle(timersWait);
    checks.CheckStep(kind);
    // Sorted so the step's line does not depend on the order the notes were added.
    std::sort(model.notes.begin(), model.notes.end());
    std::string ends;
    for (const std::string& note : model.notes)
        ends += " " + note;
    const std::string line = std::to_string(step) + ". " + WalkSteps::Name(kind) + detail + state +
                             (ends.empty() ? "" : " ->" + ends) + " " + session.Fingerprint();
    log.back() = line;
    trace.push_back(line);
}

// Returns the text appended to the step's line for what happened meanwhile, empty when nothing
// did; a take or send-all meanwhile happens only with an answered, non-bootloader unit.
std::string UnitSessionWalk::Meets(During during)
{
    WalkSession::Model& model = session.model;
    const bool answered = model.present && !model.bootloader && session.Unit().IsAnswered();
    switch (during)
    {
    case During::nothing:
    case During::lateAnswer:
        return "";
    case During::edit:
        return "; meanwhile an edit" + user.Edit(WalkUser::Target::any);
    case During::box:
        return "; meanwhile the delay box" + user.ClickDelayBox();
    case During::lose:
        session.Lose(Pick(2) == 0);
        return "; meanwhile the unit lost";
    case During::swap:
        session.Lose(false);
        session.PlugIn(false);
        return "; meanwhile another unit plugged in";
    case During::quit:
        return "; meanwhile" + session.Quit();
    case During::stopsReading:
        model.reading = false;
        return "; meanwhile the unit stops reading";
    case During::take:
        if (!answered)
            return "";
        session.AwaitTake();
        session.Watcher().RequestAllParams();
        return "; meanwhile Take Unit's Data";
    case During::sendAll:
        if (!answered)
            return "";
        {
            // The queued-frame count before starting lets AwaitSendAllBegun wait for frames queued
            // beyond it.
            const uint32_t queuedBefore = session.Link().GetLink().GetFrameCounts().queued;
            if (session.SendAll().Start())
            {
                session.WatchSendAll();
                session.AwaitSendAllBegun(queuedBefore);
            }
            return "; meanwhile Send Editor's Data";
        }
    }
    return "";
}

// The unit's own doings -----------------------------------------------------------------------------

std::string UnitSessionWalk::AnswerQuestion()
{
    // The question is answered by a coin flip between taking the unit's data and sending the
    // editor's.
    const bool takes = Pick(2) == 0;
    session.Answered();
    if (takes)
        return ": Take Unit's Data" + exchanges.RunTake();
    return ": Send Editor's Data" + exchanges.RunSendAll([this] { return session.SendAll().Start(); });
}

std::string UnitSessionWalk::BootloaderVisit()
{
    // A unit left in its bootloader (an update cut short) is plugged in; the user opens a preset or
    // stores; then it is unplugged.
    session.PlugIn(true);
    session.Pump();
    std::string detail = ": a unit's bootloader;";
    if (Pick(2) == 0)
    {
        detail += " preset opened" + user.Open();
        session.LetStepsRun();
        // Look counts the rule as checked in this step; a send-all running after the open is a
        // failure, since a bootloader is no unit.
        rules.Look(WalkRules::bootloaderNoUnit);
        if (session.SendAll().IsRunning())
            rules.Fail(WalkRules::bootloaderNoUnit, "the open sent the editor's data to a unit's bootloader");
    }
    else
    {
        detail += " store" + user.Store();
    }
    session.Lose(Pick(2) == 0);
    return detail + "; it is unplugged";
}

std::string UnitSessionWalk::BeforeReread()
{
    session.RunPosted();
    // Three calls in four return with the unit kept; the fourth swaps in another unit before the
    // re-read.
    if (Pick(4) != 0)
        return "";
    session.Lose(false);
    session.PlugIn(false);
    return "; before its re-read another unit plugged in";
}

std::string UnitSessionWalk::UnitsReport()
{
    const std::vector<XParam*>& targets = session.Targets();
    // A uniformly drawn target; targets must not be empty.
    XParam* param = targets[static_cast<size_t>(Pick(static_cast<int>(targets.size())))];
    const int wireId = session.Watcher().FindLiveWireId(param);
    WalkUnit& unit = session.Unit();
    // The unit's value for that wire id is replaced by OtherValue of its current value, then
    // reported as the unit's own change.
    unit.Value(wireId) = OtherValue(random, param, unit.Value(wireId));
    unit.Report(wireId);
    return std::string(": ") + param->GetFullPath().CStr() + Text(" := %g", unit.Value(wireId));
}

std::string UnitSessionWalk::UnitsSetup()
{
    WalkUnit& unit = session.Unit();
    if (Pick(2) == 0)
    {
        const int wireId = ConfigWireId();
        // If Pick(n) draws from 0 to n-1, adding 1 to n-1 modulo kCount always yields a different
        // configuration, e.g. with four configurations and value 3, Pick giving 1 yields (3 + 2) %
        // 4 = 1.
        unit.Value(wireId) =
            static_cast<int>(unit.Value(wireId) + 1 + Pick(SpeakerConfigurations::kCount - 1)) %
            SpeakerConfigurations::kCount;
        unit.Report(wireId);
        return Text(": configuration %g", unit.Value(wireId));
    }
    const int wireId = MainWireId(GlobalParamTables::kGlobalEditModeId);
    // Toggles between standard and full edit; any other value becomes standard edit.
    unit.Value(wireId) = unit.Value(wireId) == kStandardEdit ? kFullEdit : kStandardEdit;
    unit.Report(wireId);
    return Text(": edit mode %g", unit.Value(wireId));
}

std::string UnitSessionWalk::UnitsRecall()
{
    WalkUnit& unit = session.Unit();
    // After perturbing, one recall in three also carries a drawn configuration; the take is
    // awaited before the recall is told so its re-read is expected.
    session.Perturb(unit);
    std::string detail;
    if (Pick(3) == 0)
    {
        unit.Value(ConfigWireId()) = Pick(SpeakerConfigurations::kCount);
        detail = Text(": a preset of configuration %g", unit.Value(ConfigWireId()));
    }
    session.AwaitTake();
    unit.TellRecall();
    return detail;
}

void UnitSessionWalk::PrintSteps() const
{
    // log holds one line per step done, including a hung one, so its size with the seed replays
    // the walk.
    std::fprintf(stderr, "the walk of seed %u (replay: KRX640_WALK_SEED=%u KRX640_WALK_STEPS=%zu):\n", seed,
                 seed, log.size());
    for (const std::string& line : log)
        std::fprintf(stderr, "  %s\n", line.c_str());
    // The editor's own log file from the scenario's folder is appended when KRX640_WALK_LOG is
    // set.
    if (std::getenv("KRX640_WALK_LOG") != nullptr)
        std::fprintf(stderr, "the editor's log:\n%s\n",
                     juce::File(session.Scenario().folder.Child("log.txt")).loadFileAsString().toRawUTF8());
}
