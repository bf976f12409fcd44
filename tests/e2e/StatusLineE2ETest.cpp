// The status line tells the truth as the unit comes and goes: "no connection..." without a unit and
// again once it is lost, "connecting..." while the editor greets one, "connected to unit" once
// connected, also when the user declines to synchronise. Each text is judged by the status line's
// pixels, against what the same line showed earlier in the case when the text was known.

#include "e2e/E2ECase.h"
#include "e2e/E2EDialogTitles.h"
#include "e2e/E2EDialogs.h"
#include "e2e/E2EMainWindow.h"

using namespace E2EDialogTitles;

namespace
{
constexpr int kTimeScale = 4;
} // namespace

TEST_F(E2ECase, TheStatusLineSaysWhenTheUnitIsLostAndStopsSayingConnectingWhenAConnectIsDeclined)
{
    World().SetTimeScale(kTimeScale);
    // Without a unit: the editor says so once, and the status line says "no connection...".
    const auto main = StartWithoutUnit();
    ASSERT_TRUE(main);
    E2EMainWindow window(World(), *main);
    const auto statusLine = [&] { return window.GrabStatusLine(); };
    const juce::Image noConnection = WaitUntilSteady(statusLine);
    ASSERT_TRUE(noConnection.isValid());

    // A unit comes: "connecting..." while the editor asks which way to synchronise.
    ASSERT_TRUE(StartUnit());
    ASSERT_TRUE(WaitForWindow(kConnectTitle));
    const juce::Image connecting = WaitUntilSteady(statusLine);
    ASSERT_TRUE(connecting.isValid());
    EXPECT_FALSE(E2EScreenshot::Alike(connecting, noConnection));
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, kTakeUnitsData));
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
    ASSERT_TRUE(E2EPoll::Until(
        [&]
        {
            const juce::Image now = statusLine();
            return !E2EScreenshot::Alike(now, connecting) && !E2EScreenshot::Alike(now, noConnection);
        },
        kStartupMs));
    const juce::Image connected = WaitUntilSteady(statusLine);
    ASSERT_TRUE(connected.isValid());
    Shot("connected");

    // The unit is lost: the user clicks a MUTE, the editor finds the unit gone and says so.
    World().KillUnit();
    window.ClickOutputMute(0);
    EXPECT_TRUE(E2EPoll::Until([&] { return E2EScreenshot::Alike(statusLine(), noConnection); }, kStartupMs))
        << "the status line does not say \"no connection...\" without the unit";
    Shot("unit-lost");

    // The unit comes back; the user declines to synchronise (Quit, then No to quitting): the unit
    // stays connected and the status line says so, no longer "connecting...".
    ASSERT_TRUE(StartUnit());
    ASSERT_TRUE(WaitForWindow(kConnectTitle));
    EXPECT_TRUE(E2EScreenshot::Alike(WaitUntilSteady(statusLine), connecting));
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, E2EDialogs::kConnectQuit));
    ASSERT_TRUE(ClickDialogButton(kQuitTitle, E2EDialogs::kOkCancelCancel, kActMs));
    EXPECT_TRUE(E2EPoll::Until([&] { return E2EScreenshot::Alike(statusLine(), connected); }, kActMs))
        << "the status line does not say \"connected to unit\" after a declined connect";
    Shot("declined");
    EXPECT_TRUE(World().Editor().IsRunning());
}
