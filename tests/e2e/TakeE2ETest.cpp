// While the unit's values come in (a take, the unit slow with its answer), the unit's controls take no
// edit, and show it: a click on a MUTE lights nothing and sends nothing, rather than lighting the
// button and leaving it dark without a word when the values arrive; once they are in, or the take is
// given up, the same click mutes the output. Under each window manager users meet.

#include "e2e/E2EDialogTitles.h"
#include "e2e/E2EDialogs.h"
#include "e2e/E2EMainWindow.h"
#include "e2e/E2EScreenshot.h"
#include "e2e/E2EUnitLog.h"
#include "e2e/E2EWindowManagerCase.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
/** The unit answers the request for every value this late (the simulated unit's --answer-late). */
constexpr const char* kAllValuesLate = "7:8000";
/** The unit's frame that carries its values, and output 1's MUTE on the wire. */
constexpr int kAllValuesCommand = E2EUnitLog::kAllValuesCommand;
constexpr int kFirstMuteWireId = E2EUnitLog::kFirstMuteWireId;
/** How long a click's lit button or sent value would take to show: far more than either needs. */
constexpr int kClickShowsMs = 2000;
/** The front panel's output strips. */
constexpr int kOutputs = 6;

int CountUnitSent(const E2EUnitLog& log, int command)
{
    return log.CountSent(command);
}

int CountMuteReceived(const E2EUnitLog& log)
{
    const std::vector<E2EUnitLog::Frame> frames = log.Received();
    return static_cast<int>(std::count_if(frames.begin(), frames.end(),
                                          [](const E2EUnitLog::Frame& f)
                                          { return f.WireId() == kFirstMuteWireId; }));
}

class TakeE2ETest : public E2EWindowManagerCase
{
};
} // namespace

TEST_P(TakeE2ETest, AMuteClickedWhileTheUnitsValuesComeInLightsNothingAndSendsNothing)
{
    const auto main = StartConnected(kTakeUnitsData, UnitOn::pipes, {"--answer-late", kAllValuesLate});
    ASSERT_TRUE(main);
    E2EMainWindow window(World(), *main);
    const juce::Image unmuted = window.GrabOutputMute(0);
    ASSERT_EQ(CountUnitSent(World().UnitLog(), kAllValuesCommand), 0) << "the values came before the click";

    window.ClickOutputMute(0);
    const bool lit = E2EPoll::Until(
        [&] { return E2EScreenshot::CountDifferentPixels(window.GrabOutputMute(0), unmuted) != 0; },
        kClickShowsMs);
    Shot("click-while-the-values-come");
    ASSERT_EQ(CountUnitSent(World().UnitLog(), kAllValuesCommand), 0)
        << "the values came before the click was judged: the unit was not slow enough";
    EXPECT_FALSE(lit) << "the MUTE lit while the unit's values were coming in";
    EXPECT_EQ(CountMuteReceived(World().UnitLog()), 0);

    // The values are in: the click mutes the output at the unit, and the button shows it.
    ASSERT_TRUE(WaitWhileRunning([&] { return CountUnitSent(World().UnitLog(), kAllValuesCommand) > 0; },
                                 kStartupMs, true));
    EXPECT_TRUE(E2EPoll::Until(
        [&]
        {
            if (CountMuteReceived(World().UnitLog()) > 0)
                return true;
            window.ClickOutputMute(0);
            return E2EPoll::Until([&] { return CountMuteReceived(World().UnitLog()) > 0; }, kClickShowsMs);
        },
        kStartupMs))
        << "a click after the values did not reach the unit";
    EXPECT_NE(E2EScreenshot::CountDifferentPixels(window.GrabOutputMute(0), unmuted), 0);
    Shot("click-after-the-values");
}

// The unit goes in the middle of a take: while its values are awaited, every MUTE and gain fader of
// the front panel shows that it takes no edit; once the take is given up, after the loss, they are
// drawn free at once (the cut's report up meanwhile), and after the report each acts.
TEST_P(TakeE2ETest, TheControlsShowTheyAreHeldDuringATakeAndActAfterItIsCutByTheUnitsLoss)
{
    // The unit hangs on the request for its values, and is unplugged this long after it: well before
    // the editor would give up waiting for its answer (DeviceCommWatcher::kAllAnswerStallMs), so that
    // the loss, not the wait, ends the take.
    constexpr const char* kGoneDuringTheTake = "received:7:1:6000";
    const auto main = StartConnected(kTakeUnitsData, UnitOn::pipes, {"--freeze-after", kGoneDuringTheTake});
    ASSERT_TRUE(main);
    E2EMainWindow window(World(), *main);
    struct Control
    {
        std::string name;
        std::function<juce::Image()> grab;
        juce::Image held;
    };
    std::vector<Control> controls;
    for (int output = 0; output < kOutputs; ++output)
    {
        const std::string number = std::to_string(output + 1);
        controls.push_back(
            {"MUTE " + number, [&window, output] { return window.GrabOutputMute(output); }, {}});
        controls.push_back(
            {"fader " + number, [&window, output] { return window.GrabOutputFader(output); }, {}});
    }
    const juce::Image usbLit = window.GrabUsbLight();
    for (Control& control : controls)
        control.held = control.grab();
    ASSERT_TRUE(E2EScreenshot::Alike(window.GrabUsbLight(), usbLit))
        << "the unit went before the controls were seen held: it was not slow enough to go";
    ASSERT_EQ(CountUnitSent(World().UnitLog(), kAllValuesCommand), 0);
    Shot("held");

    // The take is given up: every control is drawn free, while the report of the cut is up.
    ASSERT_TRUE(WaitForWindow(E2EDialogTitles::kTakeCutTitle, kStartupMs)) << "the cut take was not told";
    for (const Control& control : controls)
        EXPECT_TRUE(
            E2EPoll::Until([&] { return !E2EScreenshot::Alike(control.grab(), control.held); }, kActMs))
            << control.name << " looks alike while the take held it and after the take was given up";
    Shot("free-under-the-report");
    ASSERT_TRUE(ClickDialogButton(E2EDialogTitles::kTakeCutTitle, E2EDialogs::kOkDialogOk));

    // Each acts.
    const juce::Image unmuted = window.GrabOutputMute(0);
    window.ClickOutputMute(0);
    EXPECT_TRUE(E2EPoll::Until([&] { return !E2EScreenshot::Alike(window.GrabOutputMute(0), unmuted); },
                               kClickShowsMs))
        << "the MUTE does not light after the take was given up";
    const juce::Image fader = window.GrabOutputFader(0);
    window.DragOutputFader(0);
    EXPECT_TRUE(E2EPoll::Until([&] { return !E2EScreenshot::Alike(window.GrabOutputFader(0), fader); },
                               kClickShowsMs))
        << "the fader does not move after the take was given up";
    Shot("acting");
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, TakeE2ETest, E2EWindowManagerCase::Managers(),
                         E2EWindowManagerCase::Name);
