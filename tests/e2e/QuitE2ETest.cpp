// Quitting as a user does it: File > Exit, the window's close box and Ctrl+Q each ask "Quit KRX-640
// Editor?"; after a click on Yes, with no further input, the program says goodbye to the unit and
// ends within a few seconds.

#include "e2e/E2ECase.h"
#include "e2e/E2EDialogs.h"
#include "e2e/E2EMainWindow.h"

namespace
{
/** After Yes, in the program's own time: the goodbye's second, then the shut-down, whose pauses
    end once the other threads have. A stalled message loop never ends. */
constexpr int kQuitWithinMs = 3000;

enum class QuitWay
{
    Menu,
    CloseBox,
    CtrlQ
};

struct QuitCase
{
    const char* name;
    QuitWay way;
};

void PrintTo(const QuitCase& quit, std::ostream* out)
{
    *out << quit.name;
}

class QuitE2ETest : public E2ECase, public ::testing::WithParamInterface<QuitCase>
{
};
} // namespace

TEST_P(QuitE2ETest, YesEndsTheProgramWithoutFurtherInputAndSaysGoodbye)
{
    const auto main = StartConnected(kTakeUnitsData);
    ASSERT_TRUE(main);
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
    const int greetings = World().UnitLog().CountReceived(E2EUnitLog::kGreetingCommand);
    E2EMainWindow window(World(), *main);
    switch (GetParam().way)
    {
    case QuitWay::Menu:
        ASSERT_TRUE(window.ChooseFileMenuItem(E2EMainWindow::kFileExitItem));
        break;
    case QuitWay::CloseBox:
        ASSERT_TRUE(window.ClickCloseBox());
        break;
    case QuitWay::CtrlQ:
        ASSERT_TRUE(KeyTo(*main, "ctrl+q"));
        break;
    }
    const auto question = WaitForWindow(kQuitTitle, kActMs);
    ASSERT_TRUE(question);
    Shot("question");
    E2EDialogs::ClickButton(World(), *question, E2EDialogs::kOkCancelOk);
    // The pointer stays where it is from now on: nothing but the program itself may end it.
    EXPECT_TRUE(World().Editor().WaitForExit(kQuitWithinMs)) << "the editor still runs after Yes";
    EXPECT_EQ(World().Editor().ExitCode(), 0);
    EXPECT_GT(World().UnitLog().CountReceived(E2EUnitLog::kGreetingCommand), greetings);
}

INSTANTIATE_TEST_SUITE_P(Ways, QuitE2ETest,
                         ::testing::Values(QuitCase{"FileExit", QuitWay::Menu},
                                           QuitCase{"CloseBox", QuitWay::CloseBox},
                                           QuitCase{"CtrlQ", QuitWay::CtrlQ}),
                         [](const ::testing::TestParamInfo<QuitCase>& info)
                         { return std::string(info.param.name); });
