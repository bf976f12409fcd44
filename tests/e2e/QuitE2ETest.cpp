// Quitting as a user does it: File > Exit, the window's close box and Ctrl+Q each ask "Quit KRX-640
// Editor?"; after a click on Yes, with no further input, the program says goodbye to the unit and
// ends within a few seconds, or first tells what a unit too slow to take frames did not take.

#include "e2e/E2ECase.h"
#include "e2e/E2EDialogTitles.h"
#include "e2e/E2EDialogs.h"
#include "e2e/E2EMainWindow.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace E2EDialogTitles;

namespace
{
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
    EXPECT_TRUE(World().Editor().WaitForExit(kQuitBoundMs)) << "the editor still runs after Yes";
    EXPECT_EQ(World().Editor().ExitCode(), 0);
    EXPECT_GT(World().UnitLog().CountReceived(E2EUnitLog::kGreetingCommand), greetings);
}

namespace
{
/** A unit that takes frames slowly (the simulated unit's --read-slowly), and whether a quit during a
    send-all to it reaches it whole within the quit's bound. */
struct SlowReaderCase
{
    const char* name;
    const char* msPerFrame;
    bool said;
};

void PrintTo(const SlowReaderCase& reader, std::ostream* out)
{
    *out << reader.name;
}

class QuitToASlowReaderE2ETest : public E2ECase, public ::testing::WithParamInterface<SlowReaderCase>
{
};
} // namespace

// A quit while the editor's data goes to a unit that takes frames slowly: the values the editor has
// not handed over yet are not sent, the unit's bulk load is closed, and the goodbye reaches it after
// that, while the editor ends within the quit's bound. A unit too slow for that (the values handed
// over before fill its intake for seconds) is left without them, and the user is told so before the
// editor ends.
TEST_P(QuitToASlowReaderE2ETest, ClosesTheUnitsLoadAndSaysGoodbyeInTimeOrTellsWhatTheUnitDidNotTake)
{
    constexpr int kBulkBracketCommand = 21;
    /** Values the unit reads before the quit: the send-all has begun, far from its end. */
    constexpr int kValuesBeforeTheQuit = 20;
    const SlowReaderCase reader = GetParam();
    ASSERT_TRUE(StartUnit({"--read-slowly", reader.msPerFrame}));
    ASSERT_NE(StartEditor(), nullptr);
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, kSendEditorsData));
    ASSERT_TRUE(WaitWhileRunning(
        [&]
        { return World().UnitLog().CountReceived(E2EUnitLog::kSetParameterCommand) >= kValuesBeforeTheQuit; },
        kStartupMs))
        << "the send-all did not begin";
    const auto main = WaitForWindow(kMainTitle, kActMs);
    ASSERT_TRUE(main);
    const int greetings = World().UnitLog().CountReceived(E2EUnitLog::kGreetingCommand);
    ASSERT_TRUE(TypeKey("ctrl+q"));
    const auto question = WaitForWindow(kQuitTitle, kActMs);
    ASSERT_TRUE(question);
    E2EDialogs::ClickButton(World(), *question, E2EDialogs::kOkCancelOk);
    if (!reader.said)
    {
        // The goodbye's wait and the link's drain, then the notice, which the quit waits for.
        const auto told = WaitForWindow(kGoodbyeUnsaidTitle, kActMs);
        ASSERT_TRUE(told) << "the user was not told what the unit did not take";
        Shot("told");
        E2EDialogs::ClickButton(World(), *told, E2EDialogs::kOkDialogOk);
    }
    EXPECT_TRUE(World().Editor().WaitForExit(kQuitBoundMs))
        << "the editor still runs after " << (reader.said ? "Yes" : "the notice");
    EXPECT_EQ(World().Editor().ExitCode(), 0);
    if (!reader.said)
        return;

    // The unit reads the rest of what it was handed at its own pace.
    ASSERT_TRUE(E2EPoll::Until(
        [&] { return World().UnitLog().CountReceived(E2EUnitLog::kGreetingCommand) > greetings; },
        kStartupMs))
        << "the goodbye never reached the unit";
    const std::vector<E2EUnitLog::Frame> received = World().UnitLog().Received();
    const auto isBracket = [&](const E2EUnitLog::Frame& frame, uint8_t begin)
    { return frame.command == kBulkBracketCommand && frame.payload == std::vector<uint8_t>{begin}; };
    const auto opening = std::find_if(received.begin(), received.end(),
                                      [&](const E2EUnitLog::Frame& frame) { return isBracket(frame, 1); });
    ASSERT_NE(opening, received.end());
    const auto closing = std::find_if(opening, received.end(),
                                      [&](const E2EUnitLog::Frame& frame) { return isBracket(frame, 0); });
    ASSERT_NE(closing, received.end()) << "the unit was left in its bulk load";
    EXPECT_NE(std::find_if(closing, received.end(),
                           [](const E2EUnitLog::Frame& frame)
                           { return frame.command == E2EUnitLog::kGreetingCommand; }),
              received.end())
        << "the goodbye came before the end of the load";
    EXPECT_LT(std::count_if(opening, closing,
                            [](const E2EUnitLog::Frame& frame)
                            { return frame.command == E2EUnitLog::kSetParameterCommand; }),
              E2EUnitLog::kSendAllMinFrames)
        << "every value was sent: the quit came too late to show anything";
    Shot("after");
}

// A value's frame every 6 ms: a little slower than the link writes them; every 40 ms, the values
// handed over before the quit take the unit seconds to read.
INSTANTIATE_TEST_SUITE_P(ReadSpeeds, QuitToASlowReaderE2ETest,
                         ::testing::Values(SlowReaderCase{"EverySixMs", "6", true},
                                           SlowReaderCase{"EveryFortyMs", "40", false}),
                         [](const ::testing::TestParamInfo<SlowReaderCase>& info)
                         { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Ways, QuitE2ETest,
                         ::testing::Values(QuitCase{"FileExit", QuitWay::Menu},
                                           QuitCase{"CloseBox", QuitWay::CloseBox},
                                           QuitCase{"CtrlQ", QuitWay::CtrlQ}),
                         [](const ::testing::TestParamInfo<QuitCase>& info)
                         { return std::string(info.param.name); });
