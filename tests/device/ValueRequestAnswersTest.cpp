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

// A unit may leave a request unanswered for good. The request after it then gets the value the
// editor waits for as the late answer of the one before: once its own wait runs out with that value
// come, the two cannot be told apart, and both are let go (neither answered nor failed). The request
// after those gets the next value. A wait that runs out with nothing come since its request keeps
// everything due, so a late answer still never answers a later request.
TEST(ValueRequestAnswers, WhatARequestGivenUpOnLeavesDueIsLetGoAtTheNextRequestsWait)
{
    struct Case
    {
        const char* name;
        const char* events;
        const char* waitEnds;
        const char* answered;
    };
    const Case cases[] = {
        {"late: the next request waits for its own answer", "aAbv", "n", "a"},
        {"late: the next request answered", "aAbvv", "n", "ab"},
        {"late: the one after answered", "aAbvvcv", "n", "abc"},
        {"never: the next request's wait ends unknown", "aAbvB", "n?", ""},
        {"never: the one after answered", "aAbvBcv", "n?", "c"},
        {"an answer coming at the last look", "aAbvvB", "ny", "ab"},
        {"nothing came: the late answers are the requests' own", "aAbBvv", "nn", "ab"},
        {"then the one after waits for the value after them", "aAbBvcv", "nn", "ab"},
        {"two never answered: the one after them is let go", "aAbBcvC", "nn?", ""},
        {"and the request after that answered", "aAbBcvCdv", "nn?", "d"},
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
