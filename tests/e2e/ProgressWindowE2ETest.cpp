// Finished work leaves the screen at once, with no input meanwhile: a progress window whose work has
// ended, a dialog that has been answered.

#include "e2e/E2ECase.h"
#include "e2e/E2EDialogs.h"

namespace
{
/** The preset list is read before the unit's values go either way: by then the window is done. */
constexpr int kGoneMs = 1000;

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
    // place is the last one it had.
    std::optional<E2EWindows::Window> progress;
    ASSERT_TRUE(E2EPoll::Until(
        [&] { return (progress = World().Windows().Find(kReceivingPresetsTitle)).has_value(); }, kStartupMs));
    Shot("receiving");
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
