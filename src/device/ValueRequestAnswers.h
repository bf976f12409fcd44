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
    value after it. A new opening of the link lets go of the answers due (its unit never heard those
    requests). A change the unit reports of itself while an answer is due is taken for that answer:
    the wire tells them apart in no way.

    Any thread; its own lock is held only inside its calls. */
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

private:
    static bool IsWireId(int wireId) { return wireId >= 0 && wireId < UnitShape::kWireValueCount; }

    mutable std::mutex lock; // guards everything below
    std::array<uint32_t, UnitShape::kWireValueCount> values{};
    /** The number of the last value due to a request, by wire id (not above values: none due). */
    std::array<uint32_t, UnitShape::kWireValueCount> due{};
    /** The opening the answers due were asked of. */
    uint32_t dueOpening = 0;
};
