// Finished work leaves the screen at once, with no input meanwhile: a progress window whose work has
// ended, a dialog that has been answered. And each progress window and message opens over the main
// window, where the user looks, and stays there. A message comes only of a failure: switches after
// one the unit never answered show none.

#include "e2e/E2ECase.h"
#include "e2e/E2EDialogTitles.h"
#include "e2e/E2EDialogs.h"
#include "e2e/E2EMainWindow.h"
#include "e2e/E2EUnitLog.h"

#include <cstdlib>
#include <functional>
#include <string>

using namespace E2EDialogTitles;

namespace
{
/** The preset list is read before the unit's values go either way: by then the window is done. */
constexpr int kGoneMs = 1000;
/** A window opened over another has the other's centre, to the pixel of rounding. */
constexpr int kCentreSlack = 1;

/** Whether window lies centred over main (as far as the screen lets it, which it does for the windows
    of these cases over the main window at its first place), with a failure message. */
::testing::AssertionResult OpensOver(const E2EWindows::Window& window, const E2EWindows::Window& main)
{
    if (std::abs(window.CentreX() - main.CentreX()) <= kCentreSlack &&
        std::abs(window.CentreY() - main.CentreY()) <= kCentreSlack)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\"" << window.title << "\" " << window.width << "x" << window.height << " at " << window.x
           << "," << window.y << " is not centred over the main window " << main.width << "x" << main.height
           << " at " << main.x << "," << main.y;
}

/** Either answer to the connect question reads the preset list first; then the values go one way,
    which the unit's log shows. */
struct Synchronisation
{
    const char* name;
    E2EDialogs::Button answer;
    /** The frames the unit receives once the list has been read and the values go. */
    int command;
    int count;
};

void PrintTo(const Synchronisation& synchronisation, std::ostream* out)
{
    *out << synchronisation.name;
}

class ProgressWindowE2ETest : public E2ECase, public ::testing::WithParamInterface<Synchronisation>
{
};
} // namespace

TEST_P(ProgressWindowE2ETest, TheProgressWindowOfThePresetListLeavesTheScreenWhenItsWorkEnds)
{
    ASSERT_TRUE(StartUnit());
    ASSERT_NE(StartEditor(), nullptr);
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, GetParam().answer));
    // The window may show only briefly: it is looked for without waiting for it to settle, and its
    // place is the last one it had. It opens over the main window.
    std::optional<E2EWindows::Window> progress;
    ASSERT_TRUE(E2EPoll::Until(
        [&] { return (progress = World().Windows().Find(kReceivingPresetsTitle)).has_value(); }, kStartupMs));
    Shot("receiving");
    const auto main = World().Windows().Find(kMainTitle);
    ASSERT_TRUE(main);
    EXPECT_TRUE(OpensOver(*progress, *main));
    // The pointer stays still from here on.
    ASSERT_TRUE(WaitForUnitFrames(GetParam().command, GetParam().count));
    EXPECT_TRUE(E2EPoll::Until(
        [&]
        {
            const auto now = World().Windows().Find(kReceivingPresetsTitle);
            if (now)
                progress = now;
            return !now.has_value();
        },
        kGoneMs));
    EXPECT_TRUE(LeftTheScreen(*progress)) << "the progress window stays drawn";
    Shot("done");
}

INSTANTIATE_TEST_SUITE_P(Answers, ProgressWindowE2ETest,
                         ::testing::Values(Synchronisation{"TakeUnitsData", E2ECase::kTakeUnitsData,
                                                           E2EUnitLog::kRequestAllCommand, 1},
                                           Synchronisation{"SendEditorsData", E2ECase::kSendEditorsData,
                                                           E2EUnitLog::kSetParameterCommand,
                                                           E2EUnitLog::kSendAllMinFrames}),
                         [](const ::testing::TestParamInfo<Synchronisation>& info)
                         { return std::string(info.param.name); });

// A dialog answered leaves the screen at once too.
TEST_F(E2ECase, AnsweredDialogsLeaveTheScreenWithoutFurtherInput)
{
    ASSERT_TRUE(StartUnit());
    ASSERT_NE(StartEditor(), nullptr);
    // The user declines to synchronise, and then to quit.
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, E2EDialogs::kConnectQuit));
    const auto question = WaitForWindow(kQuitTitle);
    ASSERT_TRUE(question);
    ASSERT_TRUE(ClickDialogButton(kQuitTitle, E2EDialogs::kOkCancelCancel, kActMs));
    EXPECT_TRUE(LeftTheScreen(*question)) << "the question stays drawn";
    Shot("declined");
    EXPECT_TRUE(World().Editor().IsRunning());
}

// The switch of the unit's DSP memories (the compare button) shows its progress window over the main
// window while the unit is slow to confirm, and says over the main window that it did not confirm.
TEST_F(E2ECase, TheDspMemorySwitchAndTheMessageThatItWasNotConfirmedOpenOverTheMainWindow)
{
    constexpr int kTimeScale = 4;
    /** Longer than the switch waits for the unit's answer (5 s, a quarter of it at the time scale). */
    constexpr const char* kAnswerLate = "6:20000";
    World().SetTimeScale(kTimeScale);
    const auto main = StartConnected(kTakeUnitsData, UnitOn::pipes, {"--answer-late", kAnswerLate});
    ASSERT_TRUE(main);
    E2EMainWindow(World(), *main).ClickCompareButton();

    std::optional<E2EWindows::Window> switching;
    ASSERT_TRUE(E2EPoll::Until(
        [&]
        {
            for (const auto& window : World().Windows().Managed())
                if (window.title.rfind(kSwitchingMemoriesTitle, 0) == 0 && window.width > 1)
                    switching = window;
            return switching.has_value();
        },
        kActMs))
        << "no progress window of the switch";
    Shot("switching");
    EXPECT_TRUE(OpensOver(*switching, *main));

    // The unit's answer comes too late: the switch says so.
    std::optional<E2EWindows::Window> message;
    ASSERT_TRUE(E2EPoll::Until(
        [&]
        {
            for (const auto& window : World().Windows().Managed())
                if (window.title == kSwitchingMemoriesTitle && window.id != switching->id)
                    message = window;
            return message.has_value();
        },
        kStartupMs))
        << "no message that the unit did not confirm the switch";
    message = WaitForWindow(kSwitchingMemoriesTitle, kActMs);
    ASSERT_TRUE(message);
    Shot("not-confirmed");
    EXPECT_TRUE(OpensOver(*message, *main));
}

// The unit never answers one switch of its DSP memories, which says so. The next switch, which the
// unit answers at once, waits out its bound (its answer cannot be told from the one never sent) and
// ends without a message; the one after it ends at once without one. A message, while it is up, holds
// the clicks on the main window that follow each.
TEST_F(E2ECase, ASwitchTheUnitNeverAnsweredCostsTheSwitchesAfterItNoMessage)
{
    constexpr int kGetValueCommand = 6;
    constexpr int kFirstMuteWireId = E2EUnitLog::kFirstMuteWireId;
    /** A click the main window takes reaches the unit within this, once no window holds it. */
    constexpr int kClickReachesMs = 1000;
    const auto main = StartConnected(kTakeUnitsData, UnitOn::pipes, {"--leave-out-answer", "6:1"});
    ASSERT_TRUE(main);
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
    E2EMainWindow window(World(), *main);
    const std::string progressTitle = std::string(kSwitchingMemoriesTitle) + " ";
    bool told = false;
    const auto progressShown = [&]
    {
        told = told || World().Windows().Find(kSwitchingMemoriesTitle).has_value();
        for (const auto& shown : World().Windows().Managed())
            if (shown.title == progressTitle && shown.width > 1)
                return true;
        return false;
    };

    /** Clicks until what counted counts of the unit's log has grown: the main window takes no click
        while a window of the editor holds it (the take, a switch ending, a message). */
    const auto clickUntilItReaches =
        [&](const std::function<void()>& click, const std::function<int()>& counted)
    {
        const int before = counted();
        return E2EPoll::Until(
            [&]
            {
                progressShown();
                click();
                return E2EPoll::Until([&] { return counted() > before; }, kClickReachesMs);
            },
            kActMs);
    };
    const auto switchRequests = [&] { return World().UnitLog().CountReceived(kGetValueCommand); };
    const auto compareClick = [&] { window.ClickCompareButton(); };

    ASSERT_TRUE(clickUntilItReaches(compareClick, switchRequests)) << "the compare button did not switch";
    ASSERT_TRUE(AnswerDialog(kSwitchingMemoriesTitle, "Return"))
        << "no message that the unit did not confirm the switch";
    ASSERT_TRUE(clickUntilItReaches(compareClick, switchRequests))
        << "the main window did not take the click after the message";
    ASSERT_TRUE(E2EPoll::Until(progressShown, kActMs)) << "no progress window of the next switch";
    ASSERT_TRUE(E2EPoll::Until([&] { return !progressShown(); }, kActMs)) << "the next switch did not end";
    Shot("next-switched");
    ASSERT_EQ(switchRequests(), 2);
    ASSERT_TRUE(clickUntilItReaches(compareClick, switchRequests))
        << "the main window did not take the click after the next switch";
    EXPECT_TRUE(clickUntilItReaches([&] { window.ClickOutputMute(0); },
                                    [&] { return World().UnitLog().CountReceivedWire(kFirstMuteWireId); }))
        << "the main window does not take clicks after the switch after the next";
    Shot("one-after-switched");
    EXPECT_FALSE(told || World().Windows().Find(kSwitchingMemoriesTitle).has_value())
        << "a switch after the one never answered was told failed";
}
