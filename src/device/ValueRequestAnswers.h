#pragma once

#include "device/UnitShape.h"

#include <array>
#include <cstdint>
#include <mutex>

/** The unit's answers to the editor's requests for a value (command 6), by wire id. The unit answers
    each request with the value (command 5), in the order of the requests, and reports a change made
    on it the same way; every value of a wire id that comes is counted. A request is given a ticket:
    the number of the value that answers it, one past the last value counted or already due to an
    earlier request. So the answer still due to a request given up on (a unit slow to answer) is
    taken for that request when it comes late, and confirms only it: a later request waits for the
    value after it.

    A unit may also never send an answer. When a wait runs out while fewer values came since the
    request went than were due with its own, those values were the answers due before it, or, had
    the unit left one of those out, its own: the wire tells them apart in no way. The wait ends
    unknown (neither answered nor failed), and what was due stays due: the next value may still be
    the late answer of a request before, so it never confirms a later request. When nothing came,
    the wait ends unanswered and everything due stays due too. So a request is confirmed only by its
    own answer; what stays due is never more than the requests the unit has not answered (or left
    out) on that opening. A new opening of the link lets go of the answers due (its unit never heard
    those requests). A change the unit reports of itself while an answer is due is taken for that
    answer.

    Once a wait of a wire id ended unknown, a later value of it may be an answer the editor counts
    as due and the unit never sends: a request of that wire id is confirmed only by a value past
    every answer due before it all the same, but its waiter may stop waiting at the first value that
    came since it went (MayEndWait), so that a unit that left one answer out costs no later request
    a whole wait. A wait that ends answered shows the count sure again (a value came for every
    answer due), and so does a new opening.

    Requests of one wire id are waited for one at a time. Any thread; its own lock is held only
    inside its calls. */
class ValueRequestAnswers final
{
public:
    /** The answer a request waits for: the number of the value of the wire id, on the link's opening
        the request went to. An empty ticket (answer 0) is never answered. */
    struct Ticket
    {
        int32_t wireId = -1;
        uint32_t opening = 0;
        uint32_t answer = 0;
        /** Values of the wire id counted when the request went. */
        uint32_t valuesBefore = 0;
    };

    /** How the wait for a ticket's answer ended (EndWait). */
    enum class WaitEnd
    {
        answered,   ///< its answer came
        unknown,    ///< values came since it went, which may have been its answer: still due
        unanswered, ///< nothing came since it went (or its unit went): its answer stays due
    };

    /** A request for the value of wireId goes to the unit of the link's opening: its ticket. An
        empty ticket for a wire id outside 0..571. */
    Ticket Ask(int wireId, uint32_t opening);
    /** The request of the ticket never reached the unit (the link refused it): its answer is not
        due, unless a later request's is. */
    void Withdraw(const Ticket& ticket);
    /** A value of the wire id came from the unit (count it once it is applied: whoever sees the
        answer finds the value in place). */
    void CountValue(int wireId);
    /** Values of the wire id that came so far; 0 for ids outside 0..571. */
    uint32_t CountValues(int wireId) const;
    /** Whether the value that answers the ticket has come, while the link's opening is still the
        ticket's (openingNow). */
    bool IsAnswered(const Ticket& ticket, uint32_t openingNow) const;
    /** The wait for the ticket's answer has run out, on the link's opening openingNow: how it ended
        (see the class comment). Called once per ticket, by its waiter. */
    WaitEnd EndWait(const Ticket& ticket, uint32_t openingNow);
    /** Whether the wait for the ticket's answer may end before it runs out (see the class comment):
        its answer came, or a wait of the wire id ended unknown and a value came since it went. */
    bool MayEndWait(const Ticket& ticket, uint32_t openingNow) const;

private:
    static bool IsWireId(int wireId) { return wireId >= 0 && wireId < UnitShape::kWireValueCount; }

    using Counts = std::array<uint32_t, UnitShape::kWireValueCount>;

    mutable std::mutex lock; // guards everything below
    Counts values{};
    /** The number of the last value due to a request, by wire id (not above values: none due). */
    Counts due{};
    /** A wait of the wire id ended unknown, and none ended answered since, on dueOpening. */
    std::array<bool, UnitShape::kWireValueCount> unsure{};
    /** The opening the answers due were asked of. */
    uint32_t dueOpening = 0;
};
