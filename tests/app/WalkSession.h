#pragma once

#include "AppScenario.h"
#include "WalkDialogs.h"
#include "WalkLink.h"
#include "WalkRules.h"
#include "WalkUnit.h"

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

class DeviceCommWatcher;
class QM7App;
class SendAllParamsJob;
class XParam;

/** The unit session the walk drives: the application (its document, windows and jobs) with its device
    watcher over the walk's link, the unit the walk plays beneath the link, and the walk's own model
    of how they stand (Model). It plugs units in and loses them, brings the session to rest after a
    step (Settle: the posted reactions and the message loop's steps run, a send-all ends, an answer
    comes or is given up, time passing where only time ends a wait), watches each send-all and take
    to its end with the rules that judge it, and quits and starts the editor again. Message thread. */
class WalkSession final
{
public:
    /** What the walk knows of the session, which its steps keep. */
    struct Model
    {
        bool present = false;
        bool bootloader = false; // the device served is a unit's bootloader
        bool reading = true;
        bool cleanedUp = true; // the connection has cleaned up after the unit lost last
        bool inCompare = false;
        /** The editor took or sent every value of the unit there, and nothing cut it since. */
        bool synced = false;
        bool expectedMark = false;
        std::string markReason; // the first value the user changed since the mark was due clear
        /** The user's edits (and what their rules derived) since the last whole exchange, by wire id:
            what the unit must hear before a goodbye. */
        std::map<int, XParam*> editsSinceSync;
        /** The step's user chose another configuration or edit mode. */
        bool userChoseChange = false;
        /** A send-all of the step ended unconfirmed, and is not to be told cut. */
        bool sendAllUntold = false;
        /** What ended during the step, for the trace (sorted there: two threads may end in either
            order). */
        std::vector<std::string> notes;
        /** The user's last edit that changed its value, and the value. */
        struct Edit
        {
            XParam* param = nullptr;
            double value = 0.0;
        };
        Edit lastEdit;
        /** The value of the step's number typed, where it changed a value the unit holds. */
        Edit typed;
        /** Send-alls that ended confirmed and cut, all told. */
        int sendAllsConfirmed = 0;
        int sendAllsCut = 0;
    };

    WalkSession(WalkRules& rules, std::mt19937& random);
    ~WalkSession();
    WalkSession(const WalkSession&) = delete;
    WalkSession& operator=(const WalkSession&) = delete;

    QM7App& App();
    AppScenario::Scenario& Scenario() { return scenario; }
    const AppScenario::Scenario& Scenario() const { return scenario; }
    DeviceCommWatcher& Watcher() { return *watcher; }
    SendAllParamsJob& SendAll();
    WalkLink& Link() { return link; }
    WalkUnit& Unit() { return *unit; }
    const WalkUnit& Unit() const { return *unit; }
    WalkDialogs& Dialogs() { return dialogs; }
    /** The values the walk follows: each output's gain, mute, delay, threshold and amplifier, and each
        input's first band gain. */
    const std::vector<XParam*>& Targets() const { return targets; }
    std::vector<double> TargetValues() const;
    /** How the unit stands, for the trace. */
    std::string State() const;
    /** What the unit there holds and the values the walk follows in the editor, with the frames the link
        was given, as a short text: the same at the same step of the same seed. */
    std::string Fingerprint() const;

    Model model;

    // The unit and the cable ----------------------------------------------------------------------
    /** The editor's first unit plugged in, greeted, and its data taken, with channel linking on. */
    void StartWithUnit();
    /** A unit (or its bootloader) served as a new opening, and greeted as the hand-shake greets it. */
    void PlugIn(bool bootloader);
    /** The unit goes; the connection cleans up after it at once, or later (CleanUp). */
    void Lose(bool cleanedUpAtOnce);
    void CleanUp();
    /** The user answered the unit's connect question: its session begins. */
    void Answered();
    /** The unit holds other values in a third of the values the walk follows. */
    void Perturb(WalkUnit& target);
    /** The editor quits (its goodbye), then starts again without a unit, as a new start of the program
        would: nothing of the old run's exchanges awaited; the trace's words. */
    std::string Quit();
    /** The unit's own Compare: it reports its edit buffer changed and its listen mode. */
    void CompareAtUnit(bool on);

    // The exchanges -------------------------------------------------------------------------------
    /** A request for every value goes to the unit now: its end is looked at. */
    void AwaitTake();
    /** The edit (when any) goes ahead of the next take's request: the unit's answer holds it. */
    void ExpectInTake(const Model::Edit& edit);
    /** A send-all runs: its end is looked at. */
    void WatchSendAll();
    /** Waits (a bounded real time) until the send-all started has queued a frame since the link's count
        was queuedBefore, or ended: it holds the sender as it begins, and the walk's sender ticks come
        after that, as the sender's timer's would once it runs. */
    void AwaitSendAllBegun(uint32_t queuedBefore);

    // Rest ----------------------------------------------------------------------------------------
    /** The unit reads what waits for it and answers, and what ended is looked at. */
    void Pump();
    /** The sender's tick, as its 100 ms timer runs. */
    void Tick();
    void RunPosted();
    /** Brings the session to rest (see the class comment); timersWait: a step of the message loop
        may wait (a configuration's re-read, a load's send-all). */
    void Settle(bool timersWait);
    /** The clock runs fast, without the real floor of the waits for the unit, until every such wait
        has run out: a long pause of the user's, or what a unit that does not read or answer costs. */
    void PassTime();
    /** Runs the message loop for the longest wait of its steps, on a fast clock. */
    void LetStepsRun();
    bool AnythingRuns();
    bool UnitCanAnswer() const;
    /** The unit there reads and answers, and the editor holds its values with nothing under way. */
    bool AtRest();
    /** The values the editor holds for the unit there (in Compare, those Compare put aside) that the
        unit holds otherwise, by wire id; the two the unit's own Compare changes aside. */
    struct Apart
    {
        int wireId;
        const XParam* param;
    };
    std::vector<Apart> ValuesApart();

private:
    void NewUnit(bool bootloader);
    void LookAtSendAll();
    void LookAtTake();
    void CheckTakenLinks();
    void CheckQuit();
    /** A new device watcher over the walk's link, its maps built. */
    void AttachWatcher();

    WalkRules& rules;
    std::mt19937& random;
    // The link outlives the application, whose watcher sends through its connection.
    WalkLink link;
    AppScenario::Scenario scenario;
    DeviceCommWatcher* watcher = nullptr; // the application's; new at each start after a quit
    AppScenario::PostedWork posted;
    WalkDialogs dialogs;
    UsbLinkManager unusedLink; // the goodbye's link: never opened, so never closed
    std::unique_ptr<WalkUnit> unit;
    std::vector<XParam*> targets;

    bool quitting = false;
    bool sendAllWatched = false;
    bool sendAllForAnswered = false;
    int sendAllRequestsBefore = 0; // the unit's requests heard before the watched send-all began
    uint32_t sendAllOpening = 0;   // the link's opening it began for
    bool takeAwaited = false;
    int takeRequest = 0; // which of the unit's requests for every value is the take's
    uint32_t takeOpening = 0;
    Model::Edit editBeforeTake;
    uint32_t editBeforeTakeOpening = 0; // the link's opening it was made for
    uint32_t takeGivenUpOn = 0;         // the opening of a take given up on since the editor last took one
};
