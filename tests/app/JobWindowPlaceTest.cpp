// The job windows (a device job's progress window, the preset receive's, and the alert that tells a
// job's failure) show centred over the window they open over, the main window, also when the window
// manager is slow and first takes each into a frame at the screen's corner: the case plays such a
// window manager itself, on a display without one.

#include "AppScenario.h"
#include "app/DeviceJobWindow.h"
#include "app/JobProgressWindow.h"
#include "app/PresetReceiveThread.h"
#include "app/QM7MainWindow.h"
#include "device/FakePresetUnit.h"
#include "device/IDeviceJob.h"
#include "device/ListenModeMananger.h"
#include "device/PresetReceiveJob.h"
#include "device/PresetsManager.h"
#include "support/gui/GuiTestSupport.h"
#include "support/gui/LateWindowManager.h"
#include "support/gui/OpenerWindow.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

namespace JobWindowPlaceTests
{
/** A bound on each step: a window of the program's own process. */
constexpr int kStepMs = 10000;
/** Turns of a modal driver a case waits for the window to be placed: kStepMs. */
constexpr int kMostTicks = kStepMs / GuiTestSupport::ModalDialogDriver::kPeriodMs;
/** The window's centre may lie this far from the main window's by the rounding of odd sizes. */
constexpr int kCentredWithinPixels = 1;

/** A device job that holds its window up until it is released, then ends with the failure it was
    given (none: empty). */
class HeldJob final : public IDeviceJob
{
public:
    HeldJob(WindowStyle style, const char* failure) : style(style), failure(failure) {}

    WindowStyle GetWindowStyle() const override { return style; }
    void Run(IJobProgress& progress) override
    {
        while (!released.load() && !progress.ShouldExit())
            std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    XString GetFailureText() const override { return failure; }

    void Release() { released.store(true); }

private:
    static constexpr int kPollMs = 5;
    const WindowStyle style;
    const XString failure;
    std::atomic<bool> released{false};
};

/** Plays the late window manager's part for one window of the toolkit's, a step at each call: once
    the toolkit asks to show the window, takes it into a frame at the screen's corner, where the
    toolkit reads it before it first draws it (which writes the place the toolkit has back to the
    window system); then carries out the rest. Done once the window system and the toolkit agree
    where the window is. */
class LateFraming final
{
public:
    LateFraming(LateWindowManager& manager, juce::Component& window)
        : manager(manager), window(window), handle(OpenerWindow::HandleOf(window))
    {
        mark.setBounds(0, 0, 1, 1);
        window.addAndMakeVisible(mark);
    }

    /** One step; true once done, with the place the window shows at in Shown. */
    bool Step()
    {
        manager.Take();
        switch (stage)
        {
        case Stage::asking:
            if (!manager.AskedToShow(handle))
                return false;
            manager.FrameAtCorner(handle);
            stage = Stage::framed;
            return false;
        case Stage::framed:
            if (!mark.drawn)
                return false;
            manager.CatchUp();
            stage = Stage::caughtUp;
            return false;
        case Stage::caughtUp:
        {
            int x = 0;
            int y = 0;
            if (!manager.ShownPlace(handle, x, y) || juce::Point<int>(x, y) != window.getScreenPosition())
                return false;
            shown = juce::Rectangle<int>(x, y, window.getWidth(), window.getHeight());
            GuiTestSupport::TakeScreenshot(window, "job-window-placed-by-a-late-framing-window-manager");
            return true;
        }
        }
        return false;
    }

    std::optional<juce::Rectangle<int>> shown;

private:
    enum class Stage
    {
        asking,
        framed,
        caughtUp
    };

    LateWindowManager& manager;
    juce::Component& window;
    const unsigned long handle;
    DrawnMark mark;
    Stage stage = Stage::asking;
};

/** Runs the progress window modally under a late framing manager until the manager has placed it,
    then ends it (end, given the window); where the window showed (nothing when it never did). */
std::optional<juce::Rectangle<int>> PlaceProgressWindow(JobProgressWindow& window,
                                                        const std::function<void(juce::Component&)>& end)
{
    LateWindowManager manager(true);
    juce::Component& shown = *window.getAlertWindow();
    LateFraming framing(manager, shown);
    int ticks = 0;
    GuiTestSupport::ModalDialogDriver driver(
        [&](juce::Component& modal)
        {
            if (&modal != &shown || (!framing.Step() && ++ticks < kMostTicks))
                return false;
            end(modal);
            return true;
        });
    window.runThread();
    return framing.shown;
}

/** Runs the job behind its window, which ends with a failure; the alert that tells it shows under a
    late framing manager, which comes once the job's window is up. Where the alert showed (nothing
    when it never did). */
std::optional<juce::Rectangle<int>> PlaceFailureAlert(HeldJob& job)
{
    std::optional<LateWindowManager> manager;
    int ticks = 0;
    GuiTestSupport::ModalDialogDriver driver(
        [&](juce::Component& modal)
        {
            if (!modal.isShowing() && ++ticks < kMostTicks)
                return false;
            if (modal.isShowing())
                manager.emplace(true);
            job.Release();
            return true;
        });
    if (DeviceJobWindow::RunJob(job) || !manager)
        return std::nullopt;
    juce::Component* alert = juce::Component::getCurrentlyModalComponent();
    if (alert == nullptr)
        return std::nullopt;
    LateFraming framing(*manager, *alert);
    GuiTestSupport::RunLoopUntil([&] { return framing.Step(); }, kStepMs);
    alert->exitModalState(0);
    return framing.shown;
}

/** A kind of job window, and how the case shows it. */
struct Case
{
    const char* name;
    std::function<std::optional<juce::Rectangle<int>>()> show;
};

TEST(JobWindowPlace, EachJobWindowShowsCentredOverTheMainWindowWhenTheWindowManagerFramesItAtTheCornerFirst)
{
    {
        LateWindowManager probe;
        if (!probe.IsManaging())
            GTEST_SKIP() << "another window manager runs on the display: the case plays one itself";
    }
    const Case cases[] = {
        {"a device job's progress window",
         []
         {
             HeldJob job(ListenModeMananger(nullptr).GetWindowStyle(), "");
             DeviceJobWindow window(job);
             return PlaceProgressWindow(window, [&job](juce::Component&) { job.Release(); });
         }},
        {"the preset receive's progress window",
         []
         {
             PresetsManager presets;
             presets.FillPlaceholders();
             FakePresets::FakeUnit unit;
             unit.answerUpTo = 0; // silent: the receive waits until it is cancelled
             PresetReceiveJob job(unit, presets);
             std::optional<juce::Rectangle<int>> shown;
             {
                 PresetReceiveThread window(job);
                 shown =
                     PlaceProgressWindow(window, [](juce::Component& modal)
                                         { GuiTestSupport::FindButton(modal, "Cancel")->triggerClick(); });
             }
             unit.Stop();
             return shown;
         }},
        {"the alert of a job's failure",
         []
         {
             HeldJob job(ListenModeMananger(nullptr).GetWindowStyle(), ListenModeMananger::kTimeoutText);
             return PlaceFailureAlert(job);
         }},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ChildScenario::ExpectPasses(
            [&test]
            {
                int failures = 0;
                AppScenario::Scenario scenario;
                scenario.app->RegisterCommands(); // as the start-up does, before the window
                juce::Component* main = scenario.app->BuildMainWindow();
                SCENARIO_CHECK(main != nullptr && JobProgressWindow::OpenedOver() == main);
                if (main == nullptr)
                    return failures;
                SCENARIO_CHECK(AppScenario::Scenario::RunUntil([&] { return main->isShowing(); }));
                const std::optional<juce::Rectangle<int>> shown = test.show();
                SCENARIO_CHECK(shown.has_value());
                if (!shown)
                    return failures;
                const juce::Rectangle<int> over = main->getScreenBounds();
                if (std::abs(shown->getCentreX() - over.getCentreX()) > kCentredWithinPixels ||
                    std::abs(shown->getCentreY() - over.getCentreY()) > kCentredWithinPixels)
                {
                    std::fprintf(stderr, "%s shows at %s, not centred over the main window at %s\n",
                                 test.name, shown->toString().toRawUTF8(), over.toString().toRawUTF8());
                    ++failures;
                }
                return failures;
            });
    }
}

} // namespace JobWindowPlaceTests
