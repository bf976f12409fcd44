#pragma once

#include "StandInUnit.h"
#include "WalkRules.h"
#include "device/IPlayedUnit.h"
#include "support/FrameBytes.h"

#include <cstdint>
#include <deque>
#include <set>
#include <vector>

class DeviceCommWatcher;

/** The unit the session walk plays beneath the link, one for each opening: it holds a value for every
    wire id (StandInUnit), takes the frames the link writes to it in order, and answers the requests
    among them in order, at once or when the walk lets it (it answers late, leaves an answer out, or
    gives only the first frames of its answer with every value). It tells the walk's rules of a value
    that reaches it before its greeting and the user's answer, and keeps what the walk's rules look
    at: its bulk load, its requests heard and answered, and the frames it took since a quit began.
    Test thread; its answers reach the watcher on a reader thread of their own. */
class WalkUnit final : public IPlayedUnit
{
public:
    WalkUnit(DeviceCommWatcher& watcher, WalkRules& rules);

    double& Value(int wireId) { return values.Value(wireId); }
    double Value(int wireId) const { return values.Value(wireId); }
    StandInUnit& Values() { return values; }

    /** Takes one frame and, unless it answers late, answers what it asks. */
    void TakeFrame(const uint8_t* bytes, int32_t count) override;

    /** Answers its oldest request (the rest of an answer with every value begun); whether one was due. */
    bool GiveOneAnswer();
    /** Answers every request due, unless it answers late. */
    void AnswerDue();
    bool HasAnswersDue() const { return !due.empty(); }

    /** The unit reports one of its values (a change made on the unit). */
    void Report(int wireId);
    /** The unit recalls a preset on its own front panel (command 9 to the editor). */
    void TellRecall();
    /** When it heard a store since the last call: stores its edit buffer, tells the editor it stored it
        and recalled it (commands 10 and 9), and true. */
    bool Store();

    /** The user answered its connect question. */
    void SetAnswered() { answered = true; }
    bool IsGreeted() const { return greeted; }
    bool IsAnswered() const { return answered; }
    bool IsInBulkLoad() const { return inBulkLoad; }

    /** Answers come only when the walk gives them (GiveOneAnswer). */
    bool answersLate = false;
    /** The next request heard is never answered. */
    bool leavesNextUnanswered = false;
    /** The next answer with every value stops after this many frames (0: whole), until given again. */
    uint32_t allAnswerStopsAfter = 0;

    /** Requests for one value heard and answered; requests for every value heard and answered whole. */
    int requestsHeard = 0;
    int answersGiven = 0;
    int allRequestsHeard = 0;
    int allAnswersGiven = 0;
    /** The number of the request for every value answered whole last (0: none). */
    int lastAllAnswered = 0;
    /** Frames of an answer with every value sent so far, of all answers. */
    uint32_t allFramesSent = 0;
    int setValuesTaken = 0;
    /** The first request for one value heard after the end of a bulk load: a send-all's closing request
        (-1: none yet), and whether its answer was given. */
    int closingRequest = -1;
    bool closingAnswered = false;
    /** The unit left a request of the kind unanswered since it last answered one when it heard the
        closing request, or the last request for every value: the editor cannot tell which request
        the answer that came is for, and may lose the next one. */
    bool closingAfterLeftOut = false;
    bool lastAllAfterLeftOut = false;
    /** Whether it left a request for the value of the wire id of its last closing request unanswered
        before: the editor cannot tell which of that wire id's later answers answers which request,
        and confirms none of them but by a count it can be sure of. */
    bool LeftOutOfClosingsWireId() const { return leftOutWireIds.count(closingWireId) > 0; }

    /** The frames taken since StartQuit, and whether it was in its bulk load when it heard the last
        command 3. */
    void StartQuit();
    const std::vector<FrameBytes::Sent>& SinceQuit() const { return sinceQuit; }
    bool InLoadAtGoodbye() const { return inLoadAtGoodbye; }

private:
    struct Due
    {
        int command;
        int wireId;
        int number;          // of its kind, from 1
        bool unanswered;     // never answered
        uint32_t framesSent; // of an answer with every value
    };
    void Hear(const FrameBytes::Sent& frame);

    DeviceCommWatcher& watcher;
    WalkRules& rules;
    StandInUnit values;
    std::deque<Due> due;
    bool greeted = false;
    bool answered = false;
    bool inBulkLoad = false;
    bool quitting = false;
    bool inLoadAtGoodbye = false;
    int storedAt = 0;             // the location of a store heard and not yet done
    bool awaitingClosing = false; // a bulk load ended, and no request for one value came since
    bool leftOutSinceAnswer = false;
    bool allLeftOutSinceAnswer = false;
    int closingWireId = -1;
    std::set<int> leftOutWireIds; // of the requests for one value it left unanswered
    std::vector<FrameBytes::Sent> sinceQuit;
};
