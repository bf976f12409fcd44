/*
 * Tests the bounded undo history and the pieces it is built on: element kinds, the doubly linked
 * element list, undoable commands that record clones of themselves, and the framework undo, redo,
 * clear and quit commands. LoggedOperation writes "undo", "redo" and "delete" entries with its
 * name into a vector owned by the test, so each expectation compares the exact order in which the
 * history undid, redid or destroyed its operations. A watched parameter and client handlers
 * observe each change to the history. Tests that install a process-wide history or history
 * parameter set it back to null before returning, so later tests start without one.
 */
#include "core/UndoHistory.h"

#include "CommandTestSupport.h"
#include "LooperTestSupport.h"
#include "support/ParamTestSupport.h"
#include "core/FloatParam.h"
#include "core/FrameworkCommands.h"
#include "core/UndoableCommand.h"
#include "core/XApplication.h"
#include "core/XAtom.h"
#include "core/XCommandManager.h"
#include "core/XElementList.h"
#include "core/XLooper.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "core/XOperation.h"
#include "platform/PlatformClock.h"
#include "support/TestSupport.h"

#include <ctime>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace UndoHistoryTests
{
using CommandTest::ChildChecks;
using LooperTest::Journal;
using LooperTest::RecordingHandler;

// Upper bound in milliseconds for TestSupport::WaitUntil while waiting on the looper thread.
constexpr int kWaitMs = 20000;
// Notification code for an operation that was done or redone; journal entries read "msg:5001" for
// it.
constexpr uint32_t kDoneCode = 5001;
// Notification code for an operation that was undone; journal entries read "msg:5002" for it.
constexpr uint32_t kUndoneCode = 5002;
// Passed to PlatformClock::SetTimeScale before the command scenario runs.
constexpr double kScenarioTimeScale = 20.0;

/** An operation that writes what happens to it into a shared log and tells clients about it. */
class LoggedOperation final : public XOperation
{
public:
    // The log is held by reference, so it must outlive the operation, and every operation in one
    // test writes to the same vector.
    LoggedOperation(const char* name, std::vector<std::string>& logIn, bool undoable = true) : log(logIn)
    {
        SetOperationName(name);
        // The flag decides whether Push keeps the operation; with undoable false the history
        // deletes it at once, as the "fleeting" case shows.
        SetFlag(undoable ? 1 : 0);
    }
    // Logging on destruction lets a test see when the history destroys an entry: when it trims to
    // its depth, empties the redo list, or clears.
    ~LoggedOperation() override { log.push_back("delete " + std::string(GetOperationName().CStr())); }
    // Returns null because the history in these tests never needs a copy of an operation.
    std::unique_ptr<XElement> Clone() const override { return nullptr; }
    // Clients of the history receive this message, so its code alone tells them whether the entry
    // was undone or done.
    XMessage* GetNotification(bool undoing) override
    {
        return new XMessage(undoing ? kUndoneCode : kDoneCode, 0);
    }
    void Undo() override { log.push_back("undo " + std::string(GetOperationName().CStr())); }
    void Redo() override { log.push_back("redo " + std::string(GetOperationName().CStr())); }

private:
    // A reference to the test's vector, which keeps entries from several operations in one order.
    std::vector<std::string>& log;
};

/** The simplest concrete element. */
class PlainAtom final : public XAtom
{
public:
    // Its only behaviour is to be a concrete, clonable element for the list tests.
    std::unique_ptr<XElement> Clone() const override { return std::make_unique<PlainAtom>(); }
};

// Builds an owned operation ready to be moved into Push.
std::unique_ptr<XOperation> Op(const char* name, std::vector<std::string>& log, bool undoable = true)
{
    return std::make_unique<LoggedOperation>(name, log, undoable);
}

TEST(XElementTest, AtomsAndOperationsNameTheirKinds)
{
    PlainAtom atom;
    std::vector<std::string> log;
    LoggedOperation operation("op", log);
    // std::time gives whole seconds, so now is a multiple of 1000 ms; the creation time is checked
    // to be whole seconds too and within 2000 ms, which allows for a second boundary falling
    // between the two reads.
    const int64_t now = static_cast<int64_t>(std::time(nullptr)) * 1000;

    EXPECT_STREQ(atom.GetClassName(), "ATOM");
    EXPECT_STREQ(operation.GetClassName(), "XOperation");
    // IsKindOf is true for an element's own type code and for those of its bases, as the atom,
    // operation and undoable command checks below show.
    EXPECT_TRUE(atom.IsKindOf(7));
    EXPECT_FALSE(atom.IsKindOf(31));
    EXPECT_TRUE(operation.IsKindOf(7));
    EXPECT_TRUE(operation.IsKindOf(31));
    EXPECT_FALSE(operation.IsKindOf(30));
    EXPECT_EQ(operation.GetTypeCode(), 31);
    EXPECT_EQ(operation.GetCreationTime() % 1000, 0);
    EXPECT_LE(std::llabs(operation.GetCreationTime() - now), 2000);

    TopUndoCommand top;
    EXPECT_STREQ(top.GetClassName(), "UndoableCommand");
    EXPECT_EQ(top.GetTypeCode(), 30);
    // The undoable command answers to its own code and to the codes of the operation and atom it
    // derives from.
    EXPECT_TRUE(top.IsKindOf(30) && top.IsKindOf(31) && top.IsKindOf(7));
}

TEST(XElementTest, ListsLinkTakeAndUnlinkTheirElements)
{
    XElementList list;
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.TakeHead(), nullptr);
    EXPECT_EQ(list.TakeTail(), nullptr);

    // Inserting at the head of an empty list also sets the tail, so the list holds one element at
    // both ends.
    list.InsertHead(std::make_unique<PlainAtom>()); // head and tail of an empty list
    EXPECT_EQ(list.GetHead(), list.GetTail());
    std::unique_ptr<XElement> only = list.TakeHead();
    ASSERT_NE(only, nullptr);
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetTail(), nullptr);

    auto first = std::make_unique<PlainAtom>();
    auto middle = std::make_unique<PlainAtom>();
    auto last = std::make_unique<PlainAtom>();
    XElement* a = first.get();
    XElement* b = middle.get();
    XElement* c = last.get();
    // Appending middle and last and then inserting first at the head gives the order a, b, c.
    list.Append(std::move(middle));
    list.Append(std::move(last));
    list.InsertHead(std::move(first));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetHead(), a);
    EXPECT_EQ(list.GetTail(), c);

    // Unlink returns ownership of b and joins a directly to c, in both directions.
    std::unique_ptr<XElement> unlinked = list.Unlink(b);
    EXPECT_EQ(unlinked.get(), b);
    EXPECT_EQ(a->GetNext(), c);
    EXPECT_EQ(c->GetPrevious(), a);
    // TakeTail hands back c and leaves only a.
    EXPECT_EQ(list.TakeTail().get(), c);
    EXPECT_EQ(list.Count(), 1);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
}

// With a depth of 2, the third push deletes the oldest entry "one", and the current index becomes
// 1, the zero-based position of the newest entry.
TEST(UndoHistoryTest, KeepsTheNewestEntriesToItsDepthAndAPushEmptiesRedo)
{
    ParamTest::FakeHost host;
    std::vector<std::string> log;
    ParamTest::Recorder recorder;
    FloatParam watched(ParamTest::Desc(1, 0, 1, 0, 2));
    // The recorder collects the codes the history's parameter receives; each of the three pushes
    // sets its value once.
    watched.AddWatcher(&recorder, 9, false);
    UndoHistory history(2);
    // The history writes to this parameter as it changes, so it is reset to null before watched is
    // destroyed at the end of the test.
    SetUndoHistoryParam(&watched);

    // An empty history reports different placeholder names for undo and redo, and index -1.
    EXPECT_STREQ(history.GetUndoName().CStr(), " ");
    EXPECT_STREQ(history.GetRedoName().CStr(), "-");
    EXPECT_EQ(history.GetCurrentIndex(), -1);

    history.Push(Op("one", log));
    history.Push(Op("two", log));
    history.Push(Op("three", log));
    EXPECT_EQ(log, std::vector<std::string>{"delete one"});
    EXPECT_EQ(history.GetUndoCount(), 2);
    EXPECT_EQ(history.GetCurrentIndex(), 1);
    EXPECT_STREQ(history.GetUndoName().CStr(), "three");
    EXPECT_EQ(recorder.Codes(), (std::vector<int32_t>(3, XMsgCode::kParamValueSet)));

    log.clear();
    // Undo(1) moves "three" from the undo list to the redo list, which makes it the redo name.
    history.Undo(1);
    EXPECT_TRUE(history.CanRedo());
    EXPECT_STREQ(history.GetRedoName().CStr(), "three");
    // A push while redo entries exist deletes them: the log shows "undo three" from the earlier
    // Undo and then "delete three" from this Push.
    history.Push(Op("four", log));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(log, (std::vector<std::string>{"undo three", "delete three"}));
    EXPECT_STREQ(history.GetUndoName().CStr(), "four");

    // Undoing more than there is stops when the list runs out, and notifies once.
    log.clear();
    recorder.Clear();
    // Only two entries are left to undo ("four" and "two"), so the loop stops at index -1 after
    // two undos while the recorder gets a single code.
    history.Undo(5);
    EXPECT_EQ(log, (std::vector<std::string>{"undo four", "undo two"}));
    EXPECT_EQ(history.GetCurrentIndex(), -1);
    EXPECT_EQ(recorder.Codes().size(), 1u);
    EXPECT_STREQ(history.GetRedoName().CStr(), "two");

    log.clear();
    // Redo takes the entry undone last first: "two" was undone after "four", so it is redone and
    // "four" becomes the next redo name.
    history.Redo(1);
    EXPECT_EQ(log, std::vector<std::string>{"redo two"});
    EXPECT_STREQ(history.GetUndoName().CStr(), "two");
    EXPECT_STREQ(history.GetRedoName().CStr(), "four");

    // An operation that cannot be undone is told about and dropped; the lists stay.
    log.clear();
    // The undo and redo lists are left as they were; only the new operation is deleted.
    history.Push(Op("fleeting", log, false));
    EXPECT_EQ(log, std::vector<std::string>{"delete fleeting"});
    EXPECT_TRUE(history.CanRedo());

    log.clear();
    // Clear destroys the one entry on each list ("two" to undo and "four" to redo), giving two
    // delete entries in the log.
    history.Clear();
    EXPECT_FALSE(history.CanUndo() || history.CanRedo());
    EXPECT_EQ(history.GetCurrentIndex(), -1);
    EXPECT_EQ(log.size(), 2u);
    SetUndoHistoryParam(nullptr);
}

TEST(UndoHistoryTest, ClientsOnTheCallingThreadAreCalledAndOthersGetItPosted)
{
    Journal journal;
    std::vector<std::string> log;
    // The looper gives the remote client its own thread; the local client has no looper and is
    // called on the caller's thread.
    auto looper = std::make_unique<XLooper>("undo-clients");
    RecordingHandler remote("remote", journal);
    looper->AddHandler(&remote);
    ASSERT_NE(looper->Run(), 0);
    RecordingHandler local("local", journal);
    {
        UndoHistory history(10);
        history.AddClient(&local);
        history.AddClient(&remote);
        // Adding local a second time does not make it called twice: the journal holds one local
        // entry after Push and one after Undo.
        history.AddClient(&local);

        history.Push(Op("edit", log));
        // The local client was called before Push returned; the remote one may already have
        // had its posted copy too, but never before the local call.
        ASSERT_GE(journal.Count(), 1u);
        ASSERT_TRUE(TestSupport::WaitUntil([&] { return journal.Count() == 2; }, kWaitMs));
        EXPECT_EQ(journal.Take(), (std::vector<std::string>{"local:msg:5001", "remote:msg:5001"}));
        // The remote copy was handled on the looper's thread.
        EXPECT_EQ(remote.lastThread.load(), looper->GetThreadId());

        history.RemoveClient(&remote);
        history.Undo(1);
        // Take is read without waiting because the only remaining client, local, is called before
        // Undo returns.
        EXPECT_EQ(journal.Take(), std::vector<std::string>{"local:msg:5002"});
    }
    // The history is destroyed at the end of the inner block; the remote handler is then taken off
    // the looper before the looper itself is destroyed.
    looper->RemoveHandler(&remote);
    looper.reset();
}

/** What the clones of a CountingUndoable did. */
struct Tally
{
    // Counts Perform calls made by every clone that shares this tally.
    int performs = 0;
    // Counts the Perform calls that saw a kRunCommand request through GetRequest.
    int performsWithRequest = 0;
};

/** An undoable command whose clones record their runs in a shared tally. */
class CountingUndoable final : public UndoableCommand
{
public:
    // finished becomes the return value of Perform; the test shows that a true result leaves the
    // history unchanged.
    CountingUndoable(Tally& tallyIn, bool finishedIn)
        : UndoableCommand("counting"), tally(tallyIn), finished(finishedIn)
    {
    }
    // A clone shares the original's tally, so runs of clones are counted where the test can read
    // them.
    std::unique_ptr<XElement> Clone() const override
    {
        return std::make_unique<CountingUndoable>(tally, finished);
    }
    XString GetTitle() override { return "Count"; }
    // The test turns enabled off to show that Execute then performs nothing.
    bool IsEnabled(XMessage* request) override { return enabled; }
    void Undo() override {}
    void Redo() override {}
    bool Perform() override
    {
        ++tally.performs;
        if (GetRequest() != nullptr && GetRequest()->GetWhat() == XMsgCode::kRunCommand)
            ++tally.performsWithRequest;
        // Returning false is what gets the performed clone recorded in the history, when one is
        // installed.
        return finished;
    }

    bool enabled = true;

private:
    Tally& tally;
    bool finished;
};

TEST(UndoHistoryTest, RunningAnUndoableCommandRecordsAClonePerformedWithTheRequest)
{
    Tally tally;
    XMessage request(XMsgCode::kRunCommand, 0);
    CountingUndoable command(tally, false);

    // Without a history installed, the clone is still performed once.
    command.Execute(&request); // no history: the clone is performed and dropped
    EXPECT_EQ(tally.performs, 1);

    UndoHistory history(5);
    // Execute records into the history installed here; it is set back to null at the end of the
    // test.
    SetUndoHistory(&history);
    command.Execute(&request);
    EXPECT_EQ(tally.performs, 2);
    // Both performs saw the request passed to Execute, so the clone is performed with that request
    // attached.
    EXPECT_EQ(tally.performsWithRequest, 2);
    EXPECT_EQ(history.GetUndoCount(), 1);

    CountingUndoable finished(tally, true); // finished: performed, not recorded
    finished.Execute(&request);
    EXPECT_EQ(tally.performs, 3);
    EXPECT_EQ(history.GetUndoCount(), 1);

    command.enabled = false;
    // Disabled, so performs stays at 3.
    command.Execute(&request);
    EXPECT_EQ(tally.performs, 3);

    TopUndoCommand top; // never enabled: nothing is performed or recorded
    top.Execute(&request);
    EXPECT_EQ(history.GetUndoCount(), 1);
    // Clears the process-wide history before the local history goes out of scope.
    SetUndoHistory(nullptr);
}

TEST(FrameworkCommandsTest, UndoRedoAndClearFollowTheProcessWideHistory)
{
    UndoLastCommand undo;
    RedoLastCommand redo;
    ClearHistoryCommand clear;
    TopUndoCommand top;
    struct Expectation
    {
        XCommand* command;
        const char* name;
        const char* title;
    };
    // Name, title and enabled state of each framework command with no history installed; all four
    // are disabled.
    const Expectation names[] = {{&undo, "undo", "Undo"},
                                 {&redo, "redo", "Redo"},
                                 {&clear, "clearhistory", "Clear History"},
                                 {&top, "topundo", "Top Level"}};
    for (const Expectation& e : names)
    {
        EXPECT_STREQ(e.command->GetName().CStr(), e.name);
        EXPECT_STREQ(e.command->GetTitle().CStr(), e.title);
        EXPECT_FALSE(e.command->IsEnabled(nullptr)) << e.name;
    }
    EXPECT_STREQ(undo.GetMenuLabel().CStr(), "Undo");
    EXPECT_STREQ(redo.GetMenuLabel().CStr(), "Redo");
    EXPECT_TRUE(undo.HasDynamicLabel() && redo.HasDynamicLabel());
    EXPECT_FALSE(clear.HasDynamicLabel());

    std::vector<std::string> log;
    UndoHistory history(5);
    SetUndoHistory(&history);
    // Once an entry can be undone, the undo title appends the entry's name, and the redo title
    // appends the placeholder name of the empty redo list.
    history.Push(Op("Move", log));
    EXPECT_TRUE(undo.IsEnabled(nullptr));
    EXPECT_FALSE(redo.IsEnabled(nullptr));
    EXPECT_TRUE(clear.IsEnabled(nullptr));
    EXPECT_STREQ(undo.GetTitle().CStr(), "Undo Move");
    EXPECT_STREQ(undo.GetMenuLabel().CStr(), "Undo Move");
    EXPECT_STREQ(redo.GetTitle().CStr(), "Redo -");

    // The undo command undoes through the process-wide history, which is the only history
    // installed.
    undo.Execute(nullptr);
    EXPECT_EQ(log, std::vector<std::string>{"undo Move"});
    EXPECT_TRUE(redo.IsEnabled(nullptr));
    EXPECT_STREQ(redo.GetTitle().CStr(), "Redo Move");
    redo.Execute(nullptr);
    // Redo puts "Move" back on the undo list.
    EXPECT_EQ(history.GetUndoCount(), 1);
    clear.Execute(nullptr);
    EXPECT_FALSE(clear.IsEnabled(nullptr));
    SetUndoHistory(nullptr);
    // With no history installed, the undo title falls back to the bare title.
    EXPECT_STREQ(undo.GetTitle().CStr(), "Undo");
}

/** A headless application that counts the close requests it receives. */
class QuitCountingApplication final : public XApplication
{
public:
    QuitCountingApplication() : XApplication("FrameworkCommandsTest") {}
    void MessageReceived(XMessage& message) override
    {
        // Counts close requests before passing the message on, so the base class handling still
        // happens.
        if (message.GetWhat() == XMsgCode::kQuitApplication)
            ++closeRequests;
        XApplication::MessageReceived(message);
    }
    int closeRequests = 0;
};

// Runs the framework commands by name through the application's message queue, with no undo
// history installed, and returns the checks' exit code.
int RunFrameworkCommandsByName()
{
    ChildChecks checks;
    PlatformClock::SetTimeScale(kScenarioTimeScale);
    {
        QuitCountingApplication app;
        XCommandManager manager;
        QuitCommand quit;
        UndoLastCommand undo;
        RedoLastCommand redo;
        ClearHistoryCommand clear;
        TopUndoCommand top;
        XCommand* const all[] = {&quit, &undo, &redo, &clear, &top};
        // Each command is added once without a key; quit, undo and redo are then added again with
        // their hot keys.
        for (XCommand* command : all)
            manager.AddCommand(command, FrameworkCommands::kFrameworkContext, "");
        manager.AddCommand(&quit, FrameworkCommands::kFrameworkContext, QuitCommand::kHotKey);
        manager.AddCommand(&undo, FrameworkCommands::kFrameworkContext, UndoLastCommand::kHotKey);
        manager.AddCommand(&redo, FrameworkCommands::kFrameworkContext, RedoLastCommand::kHotKey);
        CHILD_CHECK(checks, redo.GetShortcutText() == "Ctrl + Shift + Z");

        // Posts a kRunCommand request naming the command and pumps the queue five times so the
        // request is handled before the next check.
        auto run = [&](const char* name)
        {
            XMessage request(XMsgCode::kRunCommand, 0);
            request.AddString(XCommandManager::kCommandNameItem, name);
            app.PostMessage(&request);
            for (int turn = 0; turn < 5; ++turn)
                app.PumpMessages();
        };
        // With no history installed these four commands have nothing to act on, so no close
        // request follows.
        for (const char* name : {"undo", "redo", "clearhistory", "topundo"})
            run(name);
        CHILD_CHECK(checks, app.closeRequests == 0);
        CHILD_CHECK(checks, GetUndoHistory() == nullptr);

        // Running quit by name posts one close request.
        run("QUIT");
        CHILD_CHECK(checks, app.closeRequests == 1);
        // The Ctrl+q hot key is handled by the manager, and its close request arrives after the
        // queue is pumped.
        CHILD_CHECK(checks, manager.HandleKeyPress('q', XKeyMod::kCtrl));
        for (int turn = 0; turn < 5; ++turn)
            app.PumpMessages();
        CHILD_CHECK(checks, app.closeRequests == 2);
    }
    return checks.ExitCode();
}

TEST(FrameworkCommandsTest, RunByNameQuitPostsOneCloseRequestAndTheOthersDoNothing)
{
    // The scenario's CHILD_CHECK failures are reported through its returned exit code.
    CommandTest::ExpectScenarioPasses(RunFrameworkCommandsByName);
}

} // namespace UndoHistoryTests
