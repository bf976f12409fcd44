/*
 * Exercises the looper: routing of messages by handler token, the preferred handler, thread rules
 * for adding and removing handlers, reply routing, how a turn ends on leave or quit, blocks that
 * do not rebuild, and the global list of loopers found by name, port and path. Most tests drive a
 * looper by hand with StartupInit and LoopOnce on the test's thread and record deliveries in a
 * Journal as "name:msg:code" entries. The later tests start the looper's own thread with Run and
 * wait with long timeouts for effects that arrive from it. Loopers that may delete themselves are
 * allocated with new and watched through an atomic flag.
 */
#include "core/XLooper.h"

#include "LooperTestSupport.h"
#include "core/XMemory.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "core/XMsgPort.h"
#include "platform/PlatformClock.h"
#include "support/TestSupport.h"

#include <atomic>
#include <cstring>
#include <future>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace XLooperTests
{
using namespace LooperTest;

// Twenty seconds: long enough that a slow machine does not fail a wait that should succeed
// quickly, short enough that a hang still ends the test.
constexpr int kWaitMs = 20000;
// Distinct message codes; their decimal values appear in journal entries such as "l:msg:5001".
constexpr uint32_t kCodeA = 5001;
constexpr uint32_t kCodeB = 5002;
constexpr uint32_t kCodeC = 5003;

/** A looper that records what reaches itself. */
class RecordingLooper : public XLooper
{
public:
    RecordingLooper(const char* name, Journal& journalIn) : XLooper(name), journal(journalIn) {}
    // Records the delivery, then passes the message on to XLooper so the looper's own handling of
    // it still happens.
    void MessageReceived(XMessage& message) override
    {
        journal.Add(GetName().CStr() + std::string(":msg:") + std::to_string(message.GetWhat()));
        XLooper::MessageReceived(message);
    }

private:
    Journal& journal;
};

/** Reads one reply block from a port and returns its code, 0 when none comes. */
uint32_t ReadReplyCode(int32_t port)
{
    XMemory block;
    XMessage reply;
    // A failed read or a block that does not unflatten both yield 0, which the tests read as no
    // reply waiting.
    if (ReadPort(port, nullptr, &block, 0) != 0 || reply.Unflatten(block.GetData(), block.GetLength()) != 0)
        return 0;
    return reply.GetWhat();
}

TEST(XLooperTest, DispatchesByTokenAndSendsUnknownTargetsToThePreferredHandler)
{
    Journal journal;
    RecordingLooper looper("l", journal);
    // Makes the calling thread the looper's, so LoopOnce can drive it by hand here.
    looper.StartupInit();
    RecordingHandler target("target", journal), preferred("preferred", journal), gone("gone", journal);
    looper.AddHandler(&target);
    looper.AddHandler(&gone);
    const int32_t goneToken = gone.GetToken();
    // Removed before anything is sent, so goneToken names no attached handler when the message
    // arrives.
    looper.RemoveHandler(&gone);

    XMessage a(kCodeA, 0), b(kCodeB, 0), c(kCodeC, 0);
    target.PostMessage(&a);
    looper.PostMessage(&b);                            // no target
    c.SendToPort(looper.GetPort(), goneToken, -1, -1); // a handler that left
    // One turn dispatches all three: the targeted message to its handler, and the untargeted and
    // unknown-token messages to the looper itself while no preferred handler is set.
    looper.LoopOnce(false);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"target:msg:5001", "l:msg:5002", "l:msg:5003"}));

    // Once a preferred handler is set, both the untargeted message and the one for the departed
    // token go to it instead of the looper.
    looper.SetPreferredHandler(&preferred);
    looper.PostMessage(&b);
    c.SendToPort(looper.GetPort(), goneToken, -1, -1);
    looper.LoopOnce(false);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"preferred:msg:5002", "preferred:msg:5003"}));

    looper.RemoveHandler(&preferred); // not attached: nothing, and it stays preferred
    looper.AddHandler(&preferred);
    // Removing the preferred handler once it is attached clears the preferred setting.
    looper.RemoveHandler(&preferred);
    EXPECT_EQ(looper.GetPreferredHandler(), nullptr);
}

// A dispatch holds the looper's lock and may take a parameter lock, while a window built from a
// parameter notification holds that lock and adds its views to the looper. So handlers join, are
// found and leave on the looper's own thread without waiting for the looper's lock; one that leaves
// from another thread waits until a dispatch that runs meanwhile has ended.
TEST(XLooperTest, HandlersJoinAndLeaveWithoutTheLoopersLockButWaitOutADispatchFromAnotherThread)
{
    Journal journal;
    XLooper looper("l");
    RecordingHandler a("a", journal), b("b", journal);
    std::promise<void> locked, release;
    std::thread dispatching(
        [&]
        {
            // The other thread holds the looper's lock through the whole first block, like a
            // dispatch that does not end.
            looper.Lock();
            locked.set_value();
            release.get_future().wait();
            looper.Unlock();
        });
    locked.get_future().wait();
    // RunWithin fails the test if these calls do not finish within kWaitMs, which is what would
    // happen if any of them waited for the held lock.
    TestSupport::RunWithin(
        [&]
        {
            looper.StartupInit(); // this thread becomes the looper's
            EXPECT_TRUE(looper.AddHandler(&a));
            EXPECT_EQ(looper.FindHandler(a.GetToken()), &a);
            EXPECT_EQ(looper.FindHandlerByName("a"), &a);
            looper.SetPreferredHandler(&a);
            EXPECT_EQ(looper.GetPreferredHandler(), &a);
            EXPECT_TRUE(looper.RemoveHandler(&a));
            EXPECT_EQ(looper.GetPreferredHandler(), nullptr);
            EXPECT_TRUE(looper.AddHandler(&b));
        },
        kWaitMs);
    release.set_value();
    dispatching.join();

    looper.StartupInit(); // the test's thread becomes the looper's
    // Holding the lock on the looper's thread acts as a dispatch running there.
    looper.Lock();        // a dispatch on it
    std::atomic<bool> left{false};
    std::thread other([&] { left.store(looper.RemoveHandler(&b)); });
    // The pause gives the other thread time to reach RemoveHandler; the check can catch a removal
    // that did not wait, but cannot prove that it waited.
    XSleep(20);
    EXPECT_FALSE(left.load()) << "left while a dispatch ran";
    looper.Unlock();
    other.join();
    // After the lock is released the removal completes and reports success.
    EXPECT_TRUE(left.load());
    EXPECT_EQ(looper.FindHandler(b.GetToken()), nullptr);
}

TEST(XLooperTest, PostToHandlerCarriesTheRepliersPortAndToken)
{
    XLooper looper("l"), other("other");
    XHandler target("target"), replier("replier"), unattached("unattached");
    looper.AddHandler(&target);
    other.AddHandler(&replier);
    struct Route
    {
        int32_t port = 0;
        int32_t token = 0;
    } route;
    // The delegate's context pointer is route, and it stores the reply port and token the message
    // arrived with.
    target.AddDelegate(
        kCodeA,
        [](void* r, XMessage& m) {
            *static_cast<Route*>(r) = {m.GetReplyPort(), m.GetReplyToken()};
        },
        &route);
    XMessage a(kCodeA, 0);

    // The replier belongs to the other looper, so the reply port is that looper's port, not the
    // port of the looper that dispatches.
    looper.PostToHandler(&a, &target, &replier);
    looper.LoopOnce(false);
    EXPECT_EQ(route.port, other.GetPort());
    EXPECT_EQ(route.token, replier.GetToken());

    // A replier with no looper gives -1 for both port and token.
    looper.PostToHandler(&a, &target, &unattached);
    looper.LoopOnce(false);
    EXPECT_EQ(route.port, -1);
    EXPECT_EQ(route.token, -1);
}

TEST(XLooperTest, LeaveLoopEndsTheTurnAfterTheMessagesBeforeIt)
{
    Journal journal;
    RecordingLooper looper("l", journal);
    looper.StartupInit();
    XMessage a(kCodeA, 0), leave(XMsgCode::kLeaveLoop, 0), b(kCodeB, 0);
    looper.PostMessage(&a);
    looper.PostMessage(&leave);
    looper.PostMessage(&b);

    // LoopOnce returns false when the turn ends on kLeaveLoop; the message before it was
    // dispatched, and the leave message itself never reaches MessageReceived.
    EXPECT_FALSE(looper.LoopOnce(false));
    EXPECT_EQ(journal.Take(), std::vector<std::string>{"l:msg:5001"});
    EXPECT_TRUE(looper.LoopOnce(false)); // the later message stayed queued
    EXPECT_EQ(journal.Take(), std::vector<std::string>{"l:msg:5002"});
}

TEST(XLooperTest, QuitRequestAsksTheLooperAndQuitDeletesItAtTheEndOfTheTurn)
{
    Journal journal;
    std::atomic<bool> destroyed{false};
    // Allocated with new because a granted quit deletes the looper itself; the test must not
    // delete it again.
    auto* looper = new ObservedLooper("quitting", destroyed);
    looper->StartupInit();
    RecordingHandler handler("h", journal);
    looper->AddHandler(&handler);
    XMessage quit(XMsgCode::kQuitRequested, 0), a(kCodeA, 0);

    looper->allowQuit.store(false);
    looper->PostMessage(&quit);
    handler.PostMessage(&a);
    EXPECT_TRUE(looper->LoopOnce(false)); // refused: the turn ends, the later message waits
    EXPECT_EQ(journal.Count(), 0u);
    EXPECT_TRUE(looper->LoopOnce(false));
    EXPECT_EQ(journal.Take(), std::vector<std::string>{"h:msg:5001"});

    looper->allowQuit.store(true);
    looper->PostMessage(&quit);
    // A granted quit makes LoopOnce return false and deletes the looper before it returns.
    EXPECT_FALSE(looper->LoopOnce(false));
    EXPECT_TRUE(destroyed.load());
    EXPECT_EQ(handler.GetLooper(), nullptr); // the handler outlives its looper safely
}

TEST(XLooperTest, QuitFromInsideADispatchStopsTheTurnAndDeletesTheLooperAfterIt)
{
    Journal journal;
    std::atomic<bool> destroyed{false};
    auto* looper = new ObservedLooper("self quit", destroyed);
    looper->StartupInit();
    RecordingHandler handler("h", journal);
    looper->AddHandler(&handler);
    // The delegate calls Quit on the looper from inside the dispatch of a.
    handler.AddDelegate(
        kCodeA, [](void* l, XMessage&) { static_cast<XLooper*>(l)->Quit(); }, looper);
    XMessage a(kCodeA, 0), b(kCodeB, 0);
    handler.PostMessage(&a);
    handler.PostMessage(&b);

    // The turn stops at the quit, and the looper is already deleted when LoopOnce returns false.
    EXPECT_FALSE(looper->LoopOnce(false));
    EXPECT_TRUE(destroyed.load());
    EXPECT_EQ(journal.Count(), 0u); // the message behind the quit was not dispatched
}

TEST(XLooperTest, BlockThatDoesNotRebuildIsDroppedAndItsOwedReplyIsSent)
{
    Journal journal;
    RecordingLooper looper("l", journal);
    looper.StartupInit();
    // A separate port receives the reply the malformed block owes, so the test can read it after
    // the turn.
    const int32_t replyPort = CreatePort("reply", 8);

    // A current header that owes a reply, with a total size beyond the block.
    int32_t header[7] = {64,       static_cast<int32_t>(kCodeA), 0x8 | 0x4 | 0x1, 0, looper.GetToken(), 77,
                         replyPort};
    // All seven values are written, 28 bytes.
    ASSERT_EQ(WritePort(looper.GetPort(), kCodeA, header, sizeof header), 0);
    // Too short for any header: nothing to answer.
    ASSERT_EQ(WritePort(looper.GetPort(), kCodeB, header, 6), 0);

    // A turn that drops both blocks still returns true: bad input does not stop the loop, and
    // nothing reaches MessageReceived.
    EXPECT_TRUE(looper.LoopOnce(false));
    EXPECT_EQ(journal.Count(), 0u);
    // Exactly one kNoReply arrives, for the first block; the second read finds nothing, since the
    // 6-byte block, too short for a header, is answered with nothing.
    EXPECT_EQ(ReadReplyCode(replyPort), XMsgCode::kNoReply);
    EXPECT_EQ(ReadReplyCode(replyPort), 0u);
    DeletePort(replyPort);
}

TEST(XLooperTest, DestructionAnswersMessagesThatStillOweAReply)
{
    const int32_t replyPort = CreatePort("reply", 8);
    {
        Journal journal;
        RecordingLooper looper("l", journal);
        XMessage request(kCodeA, 0);
        // The looper is never started, so the request stays queued until the destructor at the end
        // of the scope answers it.
        request.SendToPort(looper.GetPort(), -1, replyPort, -1);
    }
    EXPECT_EQ(ReadReplyCode(replyPort), XMsgCode::kNoReply);
    DeletePort(replyPort);
}

TEST(XLooperTest, FindsLoopersAndHandlersByNameAndPath)
{
    Journal journal;
    XLooper first("Alpha"), second("Beta");
    RecordingHandler handler("Worker", journal);
    second.AddHandler(&handler);

    // Looper names match case-sensitively, while handler names below match regardless of case.
    EXPECT_EQ(FindLooperByName("Alpha"), &first);
    EXPECT_EQ(FindLooperByName("alpha"), nullptr); // case counts
    EXPECT_EQ(FindLooperByPort(second.GetPort()), &second);
    EXPECT_EQ(second.FindHandlerByName("worker"), &handler);
    EXPECT_EQ(second.FindHandlerByName(""), nullptr);
    EXPECT_EQ(second.FindHandler(handler.GetToken()), &handler);

    struct Case
    {
        const char* path;
        XHandler* handler;
        XLooper* looper;
    };
    // A path is a looper name, a backslash and a handler name; with no handler part, or an empty
    // one, the looper itself is returned as the handler, and an unknown looper gives null for
    // both.
    const Case cases[] = {
        {"Beta\\WORKER", &handler, &second}, {"Beta", &second, &second},
        {"Beta\\", &second, &second},        {"Beta\\nobody", nullptr, &second},
        {"Gamma\\Worker", nullptr, nullptr},
    };
    for (const Case& c : cases)
    {
        // Starts as a non-null dummy so each case shows that FindHandlerByPath writes the looper
        // out, null included.
        XLooper* found = reinterpret_cast<XLooper*>(1);
        EXPECT_EQ(FindHandlerByPath(c.path, &found), c.handler) << c.path;
        EXPECT_EQ(found, c.looper) << c.path;
    }

    UnlinkLooper(&first);
    EXPECT_EQ(FindLooperByName("Alpha"), nullptr);
    UnlinkLooper(&first); // not in the list: nothing
}

TEST(XLooperTest, LooperThreadDispatchesOnItsOwnThreadAndQuitRequestEndsIt)
{
    Journal journal;
    std::atomic<bool> destroyed{false};
    auto* looper = new ObservedLooper("worker", destroyed);
    RecordingHandler handler("h", journal);
    looper->AddHandler(&handler);
    // Run starts the looper's thread and returns its id, non-zero on success; calling it again
    // returns the same id rather than starting a second thread.
    const int32_t threadId = looper->Run();
    ASSERT_NE(threadId, 0);
    EXPECT_EQ(looper->Run(), threadId); // already running

    XMessage a(kCodeA, 0);
    handler.PostMessage(&a);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return journal.Count() == 1; }, kWaitMs));
    // The handler saw the message on the looper's thread, not the test's.
    EXPECT_EQ(handler.lastThread.load(), threadId);

    // Posting the quit request from outside ends the thread and deletes the looper there, which
    // the flag shows.
    looper->PostCode(XMsgCode::kQuitRequested);
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return destroyed.load(); }, kWaitMs));
}

TEST(XLooperTest, DestroyingARunningLooperFromAnotherThreadEndsItsThread)
{
    Journal journal;
    std::atomic<bool> destroyed{false};
    auto* looper = new ObservedLooper("idle", destroyed);
    RecordingHandler handler("h", journal);
    looper->AddHandler(&handler);
    ASSERT_NE(looper->Run(), 0);
    XMessage a(kCodeA, 0);
    handler.PostMessage(&a);
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return journal.Count() == 1; }, kWaitMs));

    delete looper; // the thread waits for a message or 500 s: it must wake and leave
    EXPECT_TRUE(destroyed.load());
    // The destruction detaches the handler, so its looper pointer is null afterwards.
    EXPECT_EQ(handler.GetLooper(), nullptr);
}

TEST(XLooperTest, ALooperDestroyedAtOnceEndsItsThreadAlsoWithTheClockAtAStandstill)
{
    // The thread's start-up pause counts in the clock's time: slowed this far it would last for days.
    struct Destruction
    {
        std::unique_ptr<XLooper> looper = std::make_unique<XLooper>("paused");
        std::atomic<bool> done{false};
    };
    // The scale is restored right after the wait and before any expectation, so later tests never
    // run with the clock nearly stopped.
    const double savedScale = PlatformClock::GetTimeScale();
    PlatformClock::SetTimeScale(1e-9);
    // Captured by value in the destroyer thread, so the looper and flag stay alive if that thread
    // is detached and outlives this test.
    auto destruction = std::make_shared<Destruction>();
    ASSERT_NE(destruction->looper->Run(), 0);
    std::thread destroyer(
        [destruction]
        {
            destruction->looper.reset();
            destruction->done.store(true);
        });
    const bool ended = TestSupport::WaitUntil([&] { return destruction->done.load(); }, kWaitMs);
    PlatformClock::SetTimeScale(savedScale);
    EXPECT_TRUE(ended) << "the destruction waited for the start-up pause";
    if (ended)
        destroyer.join();
    else
        destroyer.detach(); // left to the process's end rather than hanging the test
}

TEST(XLooperTest, QuitFromAnotherThreadEndsTheLoopAndQuitAllLoopersEmptiesTheList)
{
    std::atomic<bool> destroyedA{false}, destroyedB{false};
    auto* a = new ObservedLooper("A", destroyedA);
    auto* b = new ObservedLooper("B", destroyedB);
    ASSERT_NE(a->Run(), 0);
    ASSERT_NE(b->Run(), 0);

    // Every looper but b is ended, and both leave the global list at once.
    QuitAllLoopers(b);
    EXPECT_EQ(FindLooperByName("A"), nullptr);
    EXPECT_EQ(FindLooperByName("B"), nullptr);
    EXPECT_FALSE(destroyedA.load()); // ended, not deleted: its owner still deletes it
    delete a;
    delete b; // the excepted looper still runs: its destruction stops it
    EXPECT_TRUE(destroyedA.load());
    EXPECT_TRUE(destroyedB.load());
}

} // namespace XLooperTests
