// The unit's answers to the requests for a value, played as events without a unit: which answer
// confirms which request.

#include "device/ValueRequestAnswers.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace ValueRequestAnswersTests
{
constexpr int kWireId = 14;
constexpr int kOtherWireId = 6;

/** Plays a case's events on one book:
    'a'..'d'  a request for kWireId's value, named by the letter;
    'o'       a request for kOtherWireId's value (named 'o');
    'v', 'w'  the unit sends a value of kWireId, of kOtherWireId;
    'x'       request 'a' is withdrawn (the link refused it);
    'n'       the link opens anew;
    'A'..'D'  the wait for request 'a'..'d' runs out (EndWait). */
class AnswerPlayer
{
public:
    void Play(const char* events)
    {
        for (const char* event = events; *event != '\0'; ++event)
        {
            switch (*event)
            {
            case 'v':
                book.CountValue(kWireId);
                break;
            case 'w':
                book.CountValue(kOtherWireId);
                break;
            case 'x':
                // The request's sender gets an empty ticket instead.
                book.Withdraw(tickets['a']);
                tickets['a'] = {};
                break;
            case 'n':
                ++opening;
                break;
            case 'A':
            case 'B':
            case 'C':
            case 'D':
                waitEnds +=
                    WaitEndLetter(book.EndWait(tickets[static_cast<char>(*event - 'A' + 'a')], opening));
                break;
            default:
                tickets[*event] = book.Ask(*event == 'o' ? kOtherWireId : kWireId, opening);
                break;
            }
        }
    }
    /** The requests answered now, by their letters in order. */
    std::string Answered() const
    {
        std::string answered;
        for (const auto& [name, ticket] : tickets)
            if (book.IsAnswered(ticket, opening))
                answered += name;
        return answered;
    }

    /** Whether the wait for the named request may end now (MayEndWait). */
    bool MayEnd(char name) { return book.MayEndWait(tickets[name], opening); }

    /** How the waits that ran out ended, in order: 'y' answered, '?' unknown, 'n' unanswered. */
    const std::string& WaitEnds() const { return waitEnds; }

private:
    static char WaitEndLetter(ValueRequestAnswers::WaitEnd end)
    {
        switch (end)
        {
        case ValueRequestAnswers::WaitEnd::answered:
            return 'y';
        case ValueRequestAnswers::WaitEnd::unknown:
            return '?';
        case ValueRequestAnswers::WaitEnd::unanswered:
            break;
        }
        return 'n';
    }

    std::string waitEnds;
    ValueRequestAnswers book;
    std::map<char, ValueRequestAnswers::Ticket> tickets;
    uint32_t opening = 1;
};

// The unit answers the requests in order: each value answers the oldest request still due, given up
// on or not, so a late answer confirms only the request it answers. A value that came before a
// request answers nothing of it; a new opening's unit owes nothing of the requests made before.
TEST(ValueRequestAnswers, AnAnswerConfirmsOnlyTheRequestItAnswers)
{
    struct Case
    {
        const char* name;
        const char* events;
        const char* answered;
    };
    const Case cases[] = {
        {"answered in order", "av", "a"},
        {"not yet answered", "a", ""},
        {"a request given up on, then another: the late answer is the first's", "abv", "a"},
        {"then the second's own answer", "abvv", "ab"},
        {"three due, two answers", "abcvv", "ab"},
        {"a value before the request answers nothing of it", "vva", ""},
        {"a value of another wire id answers nothing", "aw", ""},
        {"each wire id its own answers", "aovw", "ao"},
        {"a request withdrawn is not due", "axbv", "b"},
        {"a new opening owes nothing asked before", "anbv", "b"},
        {"an answer due on the opening before confirms nothing now", "avn", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnswerPlayer player;
        player.Play(c.events);
        EXPECT_EQ(player.Answered(), c.answered);
    }
}

// A request given up on (its wait ran out with nothing come), then two more. The answer given up on
// comes in the next request's wait, after it, or never; the next request's own answer comes at once
// or late, in the wait of the one after. A wait that saw a value it cannot place ends unknown, and a
// value is never taken for a later request's answer while an earlier request's may still be due:
// the unit leaving one answer out and the unit answering late give the same values on the wire.
TEST(ValueRequestAnswers, ARequestIsConfirmedOnlyByAValueThatCanBeNoEarlierRequestsAnswer)
{
    struct Case
    {
        const char* name;
        const char* events;
        const char* waitEnds;
        const char* answered;
    };
    const Case cases[] = {
        {"in the next wait, the next at once", "aAbvvBcvC", "nyy", "abc"},
        {"in the next wait, the next late", "aAbvBcvC", "n??", "ab"},
        {"in the next wait, the next late: then the one after's own", "aAbvBcvvC", "n?y", "abc"},
        {"after the next wait, the next at once", "aAbBvvcvC", "nny", "abc"},
        {"after the next wait, the next late", "aAbBvcvC", "nn?", "ab"},
        {"never, the next at once: as the next late", "aAbvBcvC", "n??", "ab"},
        {"never, the next late", "aAbBcvC", "nn?", "a"},
        {"a wait with nothing come keeps what is due", "aAbvBcCv", "n?n", "ab"},
        {"a new opening owes nothing asked before", "aAbvBncvC", "n?y", "c"},
        {"a wait on the opening before ends unanswered", "aAbvnB", "nn", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnswerPlayer player;
        player.Play(c.events);
        EXPECT_EQ(player.WaitEnds(), c.waitEnds);
        EXPECT_EQ(player.Answered(), c.answered);
    }
}

// Once a wait ended on a value it could not place, the count of answers due may hold one the unit
// left out: a later request's waiter may stop at the first value since it went (neither answered
// nor failed) rather than wait out its whole wait for a value that may never come. A wait that ends
// answered, or a new opening, makes the count sure again.
TEST(ValueRequestAnswers, AfterAnUnsureEndAWaitMayEndAtTheFirstValueSinceItsRequest)
{
    struct Case
    {
        const char* name;
        const char* events;
        char request;
        bool mayEnd;
        bool answered;
    };
    const Case cases[] = {
        {"a sure count: a value due to the one before ends nothing", "aAbBcv", 'c', false, false},
        {"unsure: nothing came since the request", "aAbvBc", 'c', false, false},
        {"unsure: a value since the request", "aAbvBcv", 'c', true, false},
        {"unsure: its own answer past the one due", "aAbvBcvv", 'c', true, true},
        {"sure again after an answered end", "aAbvBcvvCdDev", 'e', false, false},
        {"sure again at a new opening", "aAbvBndDev", 'e', false, false},
        {"unsure: a value of another wire id since the request", "aAbvBcw", 'c', false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnswerPlayer player;
        player.Play(c.events);
        EXPECT_EQ(player.MayEnd(c.request), c.mayEnd);
        EXPECT_EQ(player.Answered().find(c.request) != std::string::npos, c.answered);
    }
}

TEST(ValueRequestAnswers, WireIdsOutsideTheUnitsGetTicketsThatAreNeverAnswered)
{
    ValueRequestAnswers book;
    for (int wireId : {-1, 572})
    {
        const ValueRequestAnswers::Ticket ticket = book.Ask(wireId, 1);
        EXPECT_EQ(ticket.answer, 0u);
        book.CountValue(wireId);
        EXPECT_FALSE(book.IsAnswered(ticket, 1));
        EXPECT_EQ(book.CountValues(wireId), 0u);
    }
    EXPECT_FALSE(book.IsAnswered(ValueRequestAnswers::Ticket{}, 0)) << "an empty ticket";
}

} // namespace ValueRequestAnswersTests
