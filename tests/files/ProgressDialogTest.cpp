/*
 * Runs XProgressDialog and XTaskDialog modally with the built skin and a registered busy
 * parameter, checking the progress slots, how a task's steps run and how each run ends.
 * ScriptedTask stands in for the work: it records which steps ran and the busy value seen in each,
 * and it can fail one step or hold one until it is aborted or released. The fixture's answer hook
 * lets progress dialogs run unless progressAnswer says otherwise, and it answers every other
 * dialog with OK while recording it, so error boxes become strings to compare. Tests that click or
 * press keys make an AppPump to turn messages during the modal loop and a ModalDialogDriver to act
 * once the dialog is up and the task holds.
 */
#include "FileViewSkin.h"
#include "core/FloatParam.h"
#include "core/ParamRegistry.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "files/FileViewTypes.h"
#include "files/ITask.h"
#include "files/XProgressDialog.h"
#include "files/XTaskDialog.h"
#include "gui/ControlRefreshQueue.h"
#include "gui/ViewFactory.h"
#include "gui/XButton.h"
#include "gui/XStyle.h"
#include "support/gui/GuiTestSupport.h"
#include "support/gui/SkinTestSupport.h"
#include "support/gui/ViewTestSupport.h"
#include "widgets/WidgetViewTypes.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ProgressDialogTests
{
using GuiTestSupport::ModalDialogDriver;

constexpr int kWaitMs = 10000;
/** Ends a run that went wrong with 2 instead of hanging the test; longer than a task's hold. */
constexpr int32_t kRunBoundMs = 45000;
using M = juce::ModifierKeys;

/** A task of some steps that records which ran; one step may fail, one may hold until it is
    aborted or released (bounded, so that a lost abort fails the test instead of hanging it). */
class ScriptedTask final : public ITask
{
public:
    // Shorter than kRunBoundMs, so a lost abort ends the held step with kNoAbortText while the run
    // can still return on its own.
    static constexpr int kHoldLimitMs = 30000;
    static constexpr const char* kNoAbortText = "Held until the limit: no abort came.";

    explicit ScriptedTask(int32_t count) : count(count) {}

    int32_t GetStepCount() override { return count; }
    // Records the step and, when the busy parameter is registered, its value at that moment; then
    // emits a line and a progress of (step + 1) / count, e.g. step 1 of 3 gives 0.667.
    int32_t RunStep(int32_t step, XString& error) override
    {
        ran.push_back(step);
        if (XParam* busy = ParamRegistry::Find(XProgressDialog::kBusyParamPath))
            busyWhileRunning.push_back(busy->GetValue());
        textSignal.Emit("Copying D:\\Music\\a.wav...");
        progressSignal.Emit(static_cast<float>(step + 1) / static_cast<float>(count));
        // The held step polls every 5 ms until an abort, a release or the limit comes; holding is
        // set first, so drivers know the worker is inside the step.
        if (step == holdAt)
        {
            holding.store(true);
            const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHoldLimitMs);
            while (!IsAborted() && !release.load() && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // An abort wins when both the abort and the release have come.
            if (IsAborted())
            {
                error = "The user aborted the task.";
                return kFailed;
            }
            // Neither came before the limit ran out.
            if (!release.load())
            {
                error = kNoAbortText;
                return kFailed;
            }
        }
        // holdAt and failAt may name the same step: after a release that step still fails.
        if (step == failAt)
        {
            // Step numbers in the reason are one-based: failAt 1 gives "Step 2 broke."
            error.Format("Step %d broke.", step + 1);
            return kFailed;
        }
        return kOk;
    }
    void End() override
    {
        // Late on purpose: a run that returned before joining its worker would miss this.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // Set only after the pause; tests read it once RunModal has returned.
        ended = true;
    }

    int32_t count;
    // -1 means no step fails or holds; the test sets these before the run starts.
    int32_t failAt = -1;
    int32_t holdAt = -1;
    // Written by the steps and read by the test after RunModal returns.
    std::vector<int32_t> ran;
    std::vector<double> busyWhileRunning;
    // Flags that cross between the worker and the test thread, hence atomic.
    std::atomic<bool> ended{false};
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
};

/** Turns the application's looper and shows the values workers set, every 10 ms while a modal loop
    runs, as the GUI application's own pump and refresh tick do. */
class AppPump final : private juce::Timer
{
public:
    // A 10 ms timer that runs only while this object lives, so a test makes one before RunModal.
    AppPump() { startTimer(10); }
    ~AppPump() override { stopTimer(); }

private:
    void timerCallback() override
    {
        ViewTest::Application().PumpMessages();
        // Applies the values workers queued, so the bar and the line update during the modal loop.
        ControlRefreshQueue::Get().RefreshQueuedControls();
    }
};

/** Lets progress dialogs run and answers every other dialog with OK, recording its text. */
class ProgressDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ViewTest::Application();
        if (!UseFileViewSkin(style))
            GTEST_SKIP() << "build the target krx_skin";
        // A busy parameter ranging from 0 to 2, registered at the dialog's path so the tests can
        // read what the dialog sets: 2 while working, 0 after.
        busy = ViewTest::MakeParam(0, 2, "busy");
        ParamRegistry::Register(busy.get(), XString(XProgressDialog::kBusyParamPath));
        XDialog::SetAnswerHook(
            [this](XDialog& dialog)
            {
                // Progress dialogs get progressAnswer, whose default kNotEnded lets them run.
                if (dynamic_cast<XProgressDialog*>(&dialog) != nullptr)
                    return progressAnswer;
                // OK boxes are recorded as "title|text", any other dialog by its class name; all
                // of them are answered with OK.
                auto* box = dynamic_cast<XOKDialog*>(&dialog);
                answered.push_back(box != nullptr ? std::string(box->GetDialogTitle().CStr()) + "|" +
                                                        box->GetText().CStr()
                                                  : std::string(dialog.GetClassNameText()));
                return XDialog::kOK;
            });
    }

    // When SetUp skipped, busy is still null, so only a parameter that was registered is removed.
    void TearDown() override
    {
        XDialog::SetAnswerHook({});
        if (busy != nullptr)
            ParamRegistry::Unregister(busy.get(), XString(XProgressDialog::kBusyParamPath));
        XStyle::SetCurrentStyle(nullptr);
    }

    XStyle style;
    std::unique_ptr<FloatParam> busy;
    std::vector<std::string> answered;
    /** What progress dialogs are answered with at once; 0 lets them run. */
    XDialogResult progressAnswer = XDialog::kNotEnded;
};

TEST_F(ProgressDialogTest, TheSlotsMoveTheBarAndTheLine)
{
    XProgressDialog dialog(XString("Working"), XString("Working..."), nullptr, false);
    struct Case
    {
        const char* name;
        std::function<void()> act;
        int32_t percent;
    };
    // Each slot keeps the percent within 0 to 100: 1.7 gives 100, -0.2 gives 0, 0.499 truncates to
    // 49, a ratio of 2/3 gives 66 and a zero total gives 100.
    const Case cases[] = {
        {"fraction above 1", [&] { dialog.SetProgressFraction(1.7f); }, 100},
        {"fraction below 0", [&] { dialog.SetProgressFraction(-0.2f); }, 0},
        {"fraction truncated", [&] { dialog.SetProgressFraction(0.499f); }, 49},
        {"ratio over no total", [&] { dialog.SetProgressRatio(3, 0); }, 100},
        {"ratio of the copy", [&] { dialog.SetProgressRatio(2, 3); }, 66},
        {"negative percent", [&] { dialog.SetProgress(-5); }, 100},
        {"reset", [&] { dialog.ResetProgress(); }, 0},
        {"step to 95", [&] { dialog.StepProgress(95, false); }, 95},
        {"step past the end", [&] { dialog.StepProgress(10, false); }, 100},
        {"step wrapping at the end", [&] { dialog.StepProgress(10, true); }, 10},
    };
    for (const Case& c : cases)
    {
        // The cases run in order on one dialog, so the reset and the steps build on the value left
        // by the case before.
        c.act();
        EXPECT_EQ(dialog.GetProgress(), c.percent) << c.name;
    }
    dialog.SetProgressText("Copying D:\\a");
    // The progress line comes back with the colon shown as '|'.
    EXPECT_STREQ(dialog.GetProgressText().CStr(), "Copying D|\\a");
}

TEST_F(ProgressDialogTest, ATaskFailingAtItsSecondStepEndsWithItsReason)
{
    ScriptedTask task(3);
    task.failAt = 1;
    XTaskDialog dialog(XString("Restoring..."), XString("Restoring disk 1 of 1."), &task, nullptr, false);
    double busyAfterwards = -1.0;
    XDialogResult result = XDialog::kNotEnded;
    // Steps 0 and 1 run, and step 1 fails, so the run ends with kNo; the hook answers the error
    // box, which carries the reason.
    result = dialog.RunModal(nullptr, 0);
    // Read after the run returns, by which time the dialog has set it back.
    busyAfterwards = busy->GetValue();
    EXPECT_EQ(result, XDialog::kNo);
    EXPECT_EQ(task.ran, (std::vector<int32_t>{0, 1})) << "the third step never runs";
    EXPECT_TRUE(task.ended.load()) << "the worker ended before the run returned";
    EXPECT_EQ(answered,
              (std::vector<std::string>{"Error|The task was unable to complete successfully.\r\nIt failed "
                                        "because:\r\n\tStep 2 broke."}));
    // The worker saw busy at 2 in each of the two steps.
    EXPECT_EQ(task.busyWhileRunning, (std::vector<double>{2.0, 2.0}));
    EXPECT_EQ(busyAfterwards, 0.0);
}

TEST_F(ProgressDialogTest, TheWorkStartsOnceLevelFirstWhateverViewsTheDescriptionLacks)
{
    // A description without the bar or the progress line, or none at all, still starts the work:
    // only the worker ends the dialog, so a dialog that started nothing could not be left.
    struct Case
    {
        const char* name;
        const char* description; // null: the dialog's own
    };
    const Case cases[] = {
        {"the dialog's own", nullptr},
        {"no bar and no progress line", "Dialogs\\OKDialog.txt"},
        {"no description", "Dialogs\\NoSuchDialog.txt"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        XProgressDialog dialog(XString("Working"), XString("Working..."), nullptr, false);
        // A description missing the bar and the line, or one that does not exist at all, must
        // still start the work.
        if (c.description != nullptr)
            dialog.SetDescriptionPath(XString(c.description));
        std::vector<std::string> order;
        // Records the signals' order: the level signal has to fire before start.
        dialog.startLevelSignal.Connect([&](uint32_t level)
                                        { order.push_back("level " + std::to_string(level)); });
        dialog.startSignal.Connect([&] { order.push_back("start"); });
        std::vector<double> busyAtAnswer;
        // Set after the fixture's hook, this one ends every dialog, the progress dialog included,
        // with OK at once and records busy at that moment.
        XDialog::SetAnswerHook(
            [&](XDialog&)
            {
                busyAtAnswer.push_back(busy->GetValue());
                return XDialog::kOK;
            });
        EXPECT_EQ(dialog.RunModal(nullptr, 0), XDialog::kOK);
        EXPECT_EQ(order, (std::vector<std::string>{"level 3", "start"}));
        // Busy is already 2 when the answer comes, so the work began before the dialog ended, and
        // it is back to 0 afterwards.
        EXPECT_EQ(busyAtAnswer, std::vector<double>{2.0});
        EXPECT_EQ(busy->GetValue(), 0.0);
    }
}

TEST_F(ProgressDialogTest, AbortClickedInARunningTaskEndsItWithTheAbortFailureAfterTheWorkerIsJoined)
{
    // Every dialog on screen, clicked as the user would: Abort in the task dialog, then OK in the box.
    XDialog::SetAnswerHook({});
    ScriptedTask task(3);
    task.holdAt = 1;
    XTaskDialog dialog(XString("Restoring..."), XString("Restoring disk 1 of 1."), &task, nullptr, true);
    AppPump pump;
    std::vector<std::string> clicked;
    std::string boxText;
    // Returning false leaves the driver waiting for another turn; it returns true only after the
    // click in the error box, so one driver handles both dialogs.
    ModalDialogDriver driver(
        [&](juce::Component& modal)
        {
            // The task dialog is matched as an XOKDialog too, so the button found under the OK
            // name is the one the test clicks as Abort.
            auto* box = dynamic_cast<XOKDialog*>(&modal);
            auto* button =
                box != nullptr ? dynamic_cast<XButton*>(box->FindView(XOKDialog::kOKButtonName)) : nullptr;
            if (button == nullptr || !button->isShowing())
                return false;
            if (box == &dialog)
            {
                // Clicks in the task dialog only once, and only while the task holds step 1.
                if (!task.holding.load() || !clicked.empty())
                    return false;
                // Mid-task: the bar at 2 of 3 steps and the worker's line, as the next refresh shows them.
                ControlRefreshQueue::Get().RefreshQueuedControls();
                GuiTestSupport::TakeScreenshot(dialog, "progress_dialog");
            }
            else
                boxText = std::string(box->GetDialogTitle().CStr()) + "|" + box->GetText().CStr();
            // Only the mouse: the click's message reaches the dialog through the application's turns.
            GuiTestSupport::PeerMouse mouse(*box);
            const juce::Point<int> centre = button->getLocalBounds().getCentre();
            // Press, then release, at the button's centre through the window's peer, as a real
            // click arrives.
            mouse.Send(*button, centre, M(M::leftButtonModifier));
            mouse.Send(*button, centre, M());
            clicked.emplace_back(box->GetDialogTitle().CStr());
            return box != &dialog;
        });
    // Bounded by kRunBoundMs, so a click that never lands fails the test instead of hanging it.
    const XDialogResult result = dialog.RunModal(nullptr, kRunBoundMs);
    EXPECT_EQ(clicked, (std::vector<std::string>{"Restoring...", "Error"}));
    EXPECT_EQ(result, XDialog::kNo);
    EXPECT_TRUE(task.ended.load()) << "the worker ended before the run returned";
    EXPECT_EQ(task.ran, (std::vector<int32_t>{0, 1})) << "the step after the aborted one never runs";
    EXPECT_EQ(boxText, "Error|The task was unable to complete successfully.\r\nIt failed because:\r\n\tThe "
                       "user aborted the task.");
    EXPECT_EQ(busy->GetValue(), 0.0);
}

TEST_F(ProgressDialogTest, ReturnEscapeAndTheCloseRequestLeaveARunningTaskUp)
{
    struct Case
    {
        const char* name;
        std::function<void(XTaskDialog&)> deliver;
    };
    const Case cases[] = {
        {"Return",
         [](XTaskDialog& d) { d.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey)); }},
        {"Escape",
         [](XTaskDialog& d) { d.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey)); }},
        {"the window manager's close", [](XTaskDialog& d) { d.getPeer()->handleUserClosingWindow(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedTask task(2);
        task.holdAt = 0;
        XTaskDialog dialog(XString("Restoring..."), XString("Restoring disk 1 of 1."), &task, nullptr, true);
        AppPump pump;
        bool delivered = false;
        bool upAfterwards = false;
        ModalDialogDriver driver(
            [&](juce::Component& modal)
            {
                // Waits until the task dialog is the modal one, has a peer and the task holds step
                // 0.
                if (&modal != &dialog || !task.holding.load() || dialog.getPeer() == nullptr)
                    return false;
                c.deliver(dialog);
                delivered = true;
                // Pumps so that any reaction to the key or the close request runs before the
                // dialog is checked.
                ViewTest::Pump();
                // Still up: no result yet, still modal and still showing.
                upAfterwards = dialog.GetResult() == XDialog::kNotEnded && dialog.isCurrentlyModal(false) &&
                               dialog.isShowing();
                // The worker goes on and ends the dialog the one way left to it.
                task.release = true;
                return true;
            });
        const XDialogResult result = dialog.RunModal(nullptr, kRunBoundMs);
        EXPECT_TRUE(delivered);
        EXPECT_TRUE(upAfterwards);
        // The release lets both steps finish, so the run ends with OK, nothing aborted and no box
        // shown.
        EXPECT_EQ(result, XDialog::kOK) << "ended by the worker's finish";
        EXPECT_EQ(task.ran, (std::vector<int32_t>{0, 1}));
        EXPECT_FALSE(task.IsAborted());
        EXPECT_TRUE(task.ended.load());
        EXPECT_TRUE(answered.empty());
    }
}

TEST_F(ProgressDialogTest, ATaskThatMayStopAtOnceEndsOnEscapeTheCloseBoxOrAbort)
{
    // A read changes nothing until it ends: the user may stop it at once, the task told to stop and
    // joined before the run returns.
    struct Case
    {
        const char* name;
        std::function<void(XTaskDialog&)> deliver;
    };
    const Case cases[] = {
        {"Escape",
         [](XTaskDialog& d) { d.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::escapeKey)); }},
        {"the close box", [](XTaskDialog& d) { d.getPeer()->handleUserClosingWindow(); }},
        {"Abort",
         [](XTaskDialog& d)
         {
             auto* button = dynamic_cast<XButton*>(d.FindView(XOKDialog::kOKButtonName));
             ASSERT_NE(button, nullptr);
             GuiTestSupport::PeerMouse mouse(d);
             const juce::Point<int> centre = button->getLocalBounds().getCentre();
             mouse.Send(*button, centre, M(M::leftButtonModifier));
             mouse.Send(*button, centre, M());
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScriptedTask task(2);
        task.holdAt = 0;
        XTaskDialog dialog(XString("Restore"), XString("Reading the index of the disc..."), &task, nullptr,
                           true);
        // With this set, Escape, the close box and Abort end the run at once, unlike in the test
        // above.
        dialog.EndOnStopRequest(true);
        AppPump pump;
        ModalDialogDriver driver(
            [&](juce::Component& modal)
            {
                if (&modal != &dialog || !task.holding.load() || dialog.getPeer() == nullptr)
                    return false;
                c.deliver(dialog);
                return true;
            });
        // Ends with kCancel, the task aborted and only step 0 run.
        EXPECT_EQ(dialog.RunModal(nullptr, kRunBoundMs), XDialog::kCancel);
        EXPECT_TRUE(task.IsAborted());
        EXPECT_TRUE(task.ended.load()) << "joined before the run returned";
        EXPECT_EQ(task.ran, (std::vector<int32_t>{0}));
        // Pumps so that a late error box would already have reached the hook before the check.
        ViewTest::Pump();
        EXPECT_TRUE(answered.empty()) << "no error box for a stop the user asked for";
    }
}

TEST_F(ProgressDialogTest, ATaskDialogEndedBeforeItsWorkerAbortsTheTaskAndJoinsIt)
{
    struct Case
    {
        const char* name;
        int32_t timeoutMs;
        XDialogResult answer; // given by the answer hook before the worker begins; 0 for none
        XDialogResult expected;
    };
    const Case cases[] = {
        {"time-out while a step runs", 300, XDialog::kNotEnded, XDialog::kCancel},
        {"answered before the worker began", 0, XDialog::kOK, XDialog::kOK},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        answered.clear();
        ScriptedTask task(2);
        task.holdAt = 0;
        XTaskDialog dialog(XString("Restoring..."), XString("Restoring disk 1 of 1."), &task, nullptr, true);
        // Set before RunModal, so the hook answers the progress dialog the moment it is asked.
        progressAnswer = c.answer;
        AppPump pump;
        EXPECT_EQ(dialog.RunModal(nullptr, c.timeoutMs), c.expected);
        EXPECT_TRUE(task.ended.load()) << "joined before the run returned";
        EXPECT_EQ(task.ran, (std::vector<int32_t>{0}))
            << "stopped at its first check, not at the hold's limit";
        EXPECT_TRUE(task.IsAborted());
        // The worker's late failure finds the run over: no error box afterwards.
        ViewTest::Pump();
        EXPECT_TRUE(answered.empty());
        EXPECT_EQ(busy->GetValue(), 0.0);
    }
}

} // namespace ProgressDialogTests
