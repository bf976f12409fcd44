// While the unit's values come in (a take, the unit slow with its answer), the unit's controls take no
// edit: a click on a MUTE lights nothing and sends nothing, rather than lighting the button and
// leaving it dark without a word when the values arrive; once they are in, the same click mutes the
// output at the unit. Under each window manager users meet.

#include "e2e/E2EMainWindow.h"
#include "e2e/E2EScreenshot.h"
#include "e2e/E2EWindowManagerCase.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
/** The unit answers the request for every value this late (the simulated unit's --answer-late). */
constexpr const char* kAllValuesLate = "7:8000";
/** The unit's frame that carries its values, and output 1's MUTE on the wire. */
constexpr int kAllValuesCommand = 8;
constexpr int kFirstMuteWireId = 305;
/** How long a click's lit button or sent value would take to show: far more than either needs. */
constexpr int kClickShowsMs = 2000;

int CountUnitSent(const E2EUnitLog& log, int command)
{
    const std::vector<E2EUnitLog::Frame> frames = log.Frames();
    return static_cast<int>(std::count_if(frames.begin(), frames.end(),
                                          [&](const E2EUnitLog::Frame& f)
                                          { return !f.received && f.command == command; }));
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

INSTANTIATE_TEST_SUITE_P(WindowManagers, TakeE2ETest, E2EWindowManagerCase::Managers(),
                         E2EWindowManagerCase::Name);
