// The book of what the unit holds, played as the sender's sends, the unit's reports and the
// greetings of units, without a watcher.

#include "device/UnitValueBook.h"

#include "core/FloatParam.h"
#include "core/XParamDesc.h"
#include "support/ParamTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>

namespace UnitValueBookTests
{
using ParamTest::Desc;

constexpr int32_t kDevice4 = XParamDesc::kFlagDevice4;

/** Plays the events of a case on a book of one parameter:
    's' the editor sent 1.0, 'S' it sent 1.0 with the device flag 4, 't' it sent 2.0;
    'u' the unit reported 1.0 of itself, 'a' it gave 1.0 in an answer, 'v' it reported 2.0;
    'g' the unit of opening 1 is greeted, 'G' the unit of opening 2 is greeted. */
void Play(UnitValueBook& book, const XParam* param, const std::string& events)
{
    for (char event : events)
        switch (event)
        {
        case 's':
            book.NoteSent(param, 1.0, 0);
            break;
        case 'S':
            book.NoteSent(param, 1.0, kDevice4);
            break;
        case 't':
            book.NoteSent(param, 2.0, 0);
            break;
        case 'u':
            book.NoteFromUnit(param, 1.0, 0, true);
            break;
        case 'a':
            book.NoteFromUnit(param, 1.0, 0, false);
            break;
        case 'v':
            book.NoteFromUnit(param, 2.0, 0, true);
            break;
        case 'g':
            book.ForUnit(1);
            break;
        case 'G':
            book.ForUnit(2);
            break;
        default:
            FAIL() << "no event " << event;
        }
}

// Whatever came last, a send or the unit's word, is what the unit holds; a change the unit reported
// of itself is told apart from a value of an answer and from the editor's own; a unit greeted anew
// is known by nothing, the unit greeted again by all it was.
TEST(UnitValueBook, HoldsWhatWasSentOrReportedLastForTheUnitGreeted)
{
    struct Case
    {
        const char* events;
        bool has;      // 1.0 without flags
        bool hasValue; // 1.0, whatever its flags
        bool hasOwn;   // 1.0, reported by the unit of itself
        size_t count;  // parameters the book holds
    };
    const Case cases[] = {
        {"", false, false, false, 0},     {"s", true, true, false, 1},
        {"S", false, true, false, 1}, // the value, with other flags
        {"u", true, true, true, 1},       {"a", true, true, false, 1},
        {"us", true, true, false, 1}, // the editor's word came last
        {"su", true, true, true, 1},      {"ut", false, false, false, 1},
        {"sv", false, false, false, 1},   {"gs", true, true, false, 1},
        {"gsg", true, true, false, 1},   // the same unit greeted again
        {"gsG", false, false, false, 0}, // another unit greeted
        {"gsGg", false, false, false, 0}, {"guGa", true, true, false, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("events \"") + c.events + "\"");
        FloatParam param(Desc(0, 0, 10, 0, 11));
        UnitValueBook book;
        Play(book, &param, c.events);
        EXPECT_EQ(book.UnitHas(&param, 1.0, 0), c.has);
        EXPECT_EQ(book.UnitHasValue(&param, 1.0), c.hasValue);
        EXPECT_EQ(book.UnitHasOwnChange(&param, 1.0), c.hasOwn);
        EXPECT_EQ(book.GetCount(), c.count);
    }
}

TEST(UnitValueBook, KnowsNothingOfAParameterItWasNotToldOf)
{
    FloatParam told(Desc(0, 0, 10, 0, 11));
    FloatParam other(Desc(0, 0, 10, 0, 11));
    UnitValueBook book;
    book.NoteFromUnit(&told, 1.0, 0, true);
    book.NoteSent(nullptr, 1.0, 0);
    EXPECT_FALSE(book.UnitHas(&other, 1.0, 0));
    EXPECT_FALSE(book.UnitHasValue(&other, 1.0));
    EXPECT_FALSE(book.UnitHasValue(nullptr, 1.0));
    EXPECT_EQ(book.GetCount(), 1u);
}

// The reader thread notes the unit's values, the sender its sends and the hand-shake greets a unit,
// while a reaction asks: under the thread sanitizer, no race.
TEST(UnitValueBook, IsNotedAndAskedOnManyThreadsAtOnce)
{
    constexpr int kRounds = 2000;
    FloatParam param(Desc(0, 0, 10, 0, 11));
    UnitValueBook book;
    std::atomic<bool> go{false};
    const auto waitForGo = [&]
    {
        while (!go.load())
            std::this_thread::yield();
    };
    std::thread reader(
        [&]
        {
            waitForGo();
            for (int round = 0; round < kRounds; ++round)
                book.NoteFromUnit(&param, round % 3, 0, true);
        });
    std::thread sender(
        [&]
        {
            waitForGo();
            for (int round = 0; round < kRounds; ++round)
                book.NoteSent(&param, round % 3, 0);
        });
    std::thread greeter(
        [&]
        {
            waitForGo();
            for (int round = 0; round < kRounds; ++round)
                book.ForUnit(static_cast<uint32_t>(round % 2));
        });
    go.store(true);
    int held = 0;
    for (int round = 0; round < kRounds; ++round)
        held += book.UnitHasValue(&param, 1.0) || book.UnitHasOwnChange(&param, 2.0) ? 1 : 0;
    reader.join();
    sender.join();
    greeter.join();
    EXPECT_LE(book.GetCount(), 1u);
    EXPECT_GE(held, 0);
}
} // namespace UnitValueBookTests
