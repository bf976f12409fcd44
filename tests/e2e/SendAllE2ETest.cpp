// The editor's data goes to a unit that is slow to confirm it: a preset opened sends every value, and
// the unit, with the simulated unit's log as the judge, gets what the user does meanwhile. A MUTE
// clicked once the unit has read the last value reaches the unit after the send-all, once, whether
// the unit confirms within the editor's wait or after it; a preset opened while the send-all of the
// one before waits is sent after it, with the values the screen shows.

#include "e2e/E2ECase.h"
#include "e2e/E2EDialogTitles.h"
#include "e2e/E2EScreenshot.h"
#include "e2e/E2EUnitLog.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace E2EDialogTitles;

namespace
{
constexpr int kTimeScale = 4;
/** Two kept preset files, opened from the user's home. */
constexpr const char* kFirstPreset = "Defaults.qm7";
constexpr const char* kSecondPreset = "Edited.qm7";
/** Input A's high-pass frequency (its wire id), which the two presets hold at 20 and 38 Hz. */
constexpr int kHighPassFrequencyWireId = 85;
constexpr double kFirstPresetsHighPass = 20.0;
constexpr double kSecondPresetsHighPass = 38.0;
/** The first output's MUTE button on the front panel, in the main window, and its wire id. */
constexpr int kFirstMuteX = 526;
constexpr int kMuteY = 202;
constexpr int kFirstMuteWireId = E2EUnitLog::kFirstMuteWireId;
constexpr double kMuteOn = 1.0;
/** The send-all's brackets, and its closing request for the value of the current preset. */
constexpr int kBulkBracketCommand = 21;
constexpr int kGetValueCommand = 6;
constexpr int kCurrentPresetWireId = 14;
/** The editor waits this long (of real time, at least) for the unit's answer to the closing request. */
constexpr int kEditorsAnswerWaitMs = 10000;
/** The unit's answers to the closing request come late, by its clock (kTimeScale times faster than
    real time): 9 s of real time, within the editor's wait, or 14 s, after it. */
constexpr const char* kAnswerWithinTheWait = "6:36000";
constexpr const char* kAnswerAfterTheWait = "6:56000";

class SendAllE2ETest : public E2ECase
{
protected:
    /** Copies the kept preset into the user's home, where the chooser starts. */
    void KeepPreset(const char* name)
    {
        std::filesystem::copy_file(std::string(KRX_SOURCE_DIR) + "/tests/device/data/presets/" + name,
                                   World().Folder() + "/home/" + name);
    }

    /** Starts a unit with the options (one that answers the send-all's closing request late, its
        --answer-late, or never, its --leave-out-answer) and the editor on the kept presets, takes
        the unit's data and finds the main window once the presets are received. */
    testing::AssertionResult StartTaken(const std::vector<std::string>& unitOptions,
                                        std::optional<E2EWindows::Window>& main)
    {
        World().SetTimeScale(kTimeScale);
        KeepPreset(kFirstPreset);
        KeepPreset(kSecondPreset);
        if (!StartUnit(unitOptions) || StartEditor() == nullptr)
            return testing::AssertionFailure() << "the unit or the editor did not start";
        if (!ClickDialogButton(kConnectTitle, kTakeUnitsData))
            return testing::AssertionFailure() << "no connect question";
        if (!WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1) ||
            !WaitForNoWindow(kReceivingPresetsTitle, kStartupMs))
            return testing::AssertionFailure() << "the take did not end";
        main = WaitForWindow(kMainTitle);
        if (!main)
            return testing::AssertionFailure() << "no main window";
        return testing::AssertionSuccess();
    }

    /** Opens the preset by its name in the chooser (Ctrl+O); whether the main window then names it. */
    testing::AssertionResult OpenPreset(const E2EWindows::Window& main, const char* name)
    {
        if (!TypeKey("ctrl+o"))
            return testing::AssertionFailure() << "Ctrl+O could not be typed";
        bool chooserUp = false;
        E2EPoll::Until(
            [&]
            {
                chooserUp = World().Windows().Find(kOpenTitle).has_value();
                return chooserUp || World().Windows().Find(kSaveChangesTitle).has_value();
            },
            kActMs);
        if (!chooserUp)
            return testing::AssertionFailure() << "no chooser came (a question to save the preset opened?)";
        const auto chooser = WaitForWindow(kOpenTitle, kActMs);
        if (!chooser || !E2EPoll::Until([&] { return World().Windows().Active() == chooser->id; }, kActMs))
            return testing::AssertionFailure() << "the chooser did not take the keyboard";
        World().Input().Type(name);
        World().Input().Key("Return");
        if (!WaitForNoWindow(kOpenTitle))
            return testing::AssertionFailure() << "the chooser stays";
        if (!WaitWhileRunning(
                [&]
                {
                    const auto now = World().Windows().Refresh(main.id);
                    return now && now->title == std::string(kMainTitle) + " - " + name;
                },
                kActMs))
            return testing::AssertionFailure() << name << " was not opened";
        return testing::AssertionSuccess();
    }

    static bool IsClosingRequest(const E2EUnitLog::Frame& frame)
    {
        return frame.received && frame.command == kGetValueCommand && frame.payload.size() >= 2 &&
               (frame.payload[0] | (frame.payload[1] << 8)) == kCurrentPresetWireId;
    }
    static bool IsOpeningBracket(const E2EUnitLog::Frame& frame)
    {
        return frame.received && frame.command == kBulkBracketCommand && !frame.payload.empty() &&
               frame.payload[0] == 1;
    }

    /** StartTaken, then the first preset opened: its send-all has reached its closing request, which
        the unit has not answered yet. answersBefore: the unit's answers to closing requests before. */
    testing::AssertionResult StartAndSendFirstPreset(const char* answerLate,
                                                     std::optional<E2EWindows::Window>& main,
                                                     int& answersBefore)
    {
        if (testing::AssertionResult started = StartTaken({"--answer-late", answerLate}, main); !started)
            return started;
        const int closingBefore = CountClosingRequests();
        answersBefore = CountClosingAnswers();
        if (testing::AssertionResult opened = OpenPreset(*main, kFirstPreset); !opened)
            return opened;
        if (!WaitWhileRunning([&] { return CountClosingRequests() == closingBefore + 1; }, kStartupMs))
            return testing::AssertionFailure() << "the send-all did not reach its closing request";
        return testing::AssertionSuccess();
    }

    /** The first output's MUTE button, whose picture shows each click. */
    juce::Image GrabFirstMute(const E2EWindows::Window& main)
    {
        return World().Screen().Grab(main.x + kFirstMuteX - 10, main.y + kMuteY - 6, 20, 12);
    }
    /** Clicks the first output's MUTE; whether its picture showed the click. */
    bool ClickFirstMute(const E2EWindows::Window& main)
    {
        const juce::Image before = GrabFirstMute(main);
        World().Input().Click(main.x + kFirstMuteX, main.y + kMuteY);
        return E2EPoll::Until([&] { return !E2EScreenshot::Alike(GrabFirstMute(main), before); }, kActMs);
    }

    /** How many times the unit answered a closing request (sent the current preset's value). */
    int CountClosingAnswers()
    {
        int count = 0;
        for (const E2EUnitLog::Frame& frame : World().UnitLog().Frames())
            count += !frame.received && frame.WireId() == kCurrentPresetWireId ? 1 : 0;
        return count;
    }

    /** How many send-alls the unit has read to their closing request. */
    int CountClosingRequests()
    {
        int count = 0;
        for (const E2EUnitLog::Frame& frame : World().UnitLog().Frames())
            count += IsClosingRequest(frame) ? 1 : 0;
        return count;
    }

    /** Each send-all's value of the wire id, in order: the last it sent between its brackets. */
    std::vector<double> SendAllValues(int wireId)
    {
        std::vector<double> values;
        bool inside = false;
        for (const E2EUnitLog::Frame& frame : World().UnitLog().Received())
        {
            if (frame.command == kBulkBracketCommand && !frame.payload.empty())
            {
                inside = frame.payload[0] == 1;
                if (inside)
                    values.push_back(-1.0);
            }
            else if (inside && frame.WireId() == wireId)
            {
                values.back() = frame.Value();
            }
        }
        return values;
    }
};

/** When the unit answers the send-all's closing request. */
struct SlowUnit
{
    const char* name;
    const char* answerLate;
    /** Whether the editor's wait runs out first: the send-all is told cut until the answer comes. */
    bool toldCut;
};

void PrintTo(const SlowUnit& unit, std::ostream* out)
{
    *out << unit.name;
}

class MuteDuringSendAllE2ETest : public SendAllE2ETest, public ::testing::WithParamInterface<SlowUnit>
{
};
} // namespace

// The first output's MUTE is clicked once the unit has read the send-all's last value and while the
// editor waits for the unit's answer: the unit gets the mute after the send-all, once. The button's
// picture changes with the click.
TEST_P(MuteDuringSendAllE2ETest, AMuteClickedWhileTheUnitConfirmsTheSendAllReachesTheUnitOnce)
{
    std::optional<E2EWindows::Window> main;
    int answersBefore = 0;
    ASSERT_TRUE(StartAndSendFirstPreset(GetParam().answerLate, main, answersBefore));
    const size_t readBeforeTheClick = World().UnitLog().Received().size();
    ASSERT_EQ(World().UnitLog().CountReceivedWire(kFirstMuteWireId), 1) << "the send-all's own mute";

    EXPECT_TRUE(ClickFirstMute(*main)) << "the MUTE button does not show the click";
    Shot("muted");
    ASSERT_EQ(CountClosingAnswers(), answersBefore) << "the click came after the unit's answer";
    ASSERT_TRUE(WaitWhileRunning([&] { return World().UnitLog().CountReceivedWire(kFirstMuteWireId) == 2; },
                                 kEditorsAnswerWaitMs + kStartupMs))
        << "the mute never reached the unit";
    const std::vector<E2EUnitLog::Frame> mutes = World().UnitLog().ReceivedWire(kFirstMuteWireId);
    EXPECT_EQ(mutes.back().Value(), kMuteOn);
    EXPECT_GE(World().UnitLog().Received().size(), readBeforeTheClick + 1);
    // Once: the next click's mute is the next to come. A cut's report, withdrawn once the unit's late
    // answer came, is gone first; it comes after the mute went, and a click made before it shows
    // would go to it, as the user's would.
    if (GetParam().toldCut)
    {
        ASSERT_TRUE(WaitForWindow(kSendCutTitle, kActMs)) << "the send-all's cut was not told";
        ASSERT_TRUE(WaitForNoWindow(kSendCutTitle, kEditorsAnswerWaitMs + kActMs))
            << "the cut's report stayed after the unit's late answer";
    }
    const int bracketsBefore = World().UnitLog().CountReceived(kBulkBracketCommand);
    EXPECT_TRUE(ClickFirstMute(*main)) << "the MUTE button does not show the later click";
    ASSERT_TRUE(
        WaitWhileRunning([&] { return World().UnitLog().CountReceivedWire(kFirstMuteWireId) == 3; }, kActMs))
        << "a later click did not reach the unit";
    EXPECT_EQ(World().UnitLog().ReceivedWire(kFirstMuteWireId).back().Value(), 0.0);
    EXPECT_EQ(World().UnitLog().CountReceived(kBulkBracketCommand), bracketsBefore);
}

INSTANTIATE_TEST_SUITE_P(Units, MuteDuringSendAllE2ETest,
                         ::testing::Values(SlowUnit{"WithinTheEditorsWait", kAnswerWithinTheWait, false},
                                           SlowUnit{"AfterTheEditorsWait", kAnswerAfterTheWait, true}),
                         [](const ::testing::TestParamInfo<SlowUnit>& info)
                         { return std::string(info.param.name); });

// The unit never answers one send-all's closing request: that send-all is told unconfirmed. The next
// send-all, whose closing request the unit answers at once, and the one after it (opened while the
// next waits, so that it follows it) are told nothing, and the main window takes clicks after them,
// which a report would hold while it is up.
TEST_F(SendAllE2ETest, AClosingRequestTheUnitNeverAnsweredCostsTheSendAllsAfterItNoReport)
{
    std::optional<E2EWindows::Window> main;
    ASSERT_TRUE(StartTaken({"--leave-out-answer", "6:1"}, main));
    ASSERT_TRUE(OpenPreset(*main, kFirstPreset));
    ASSERT_TRUE(AnswerDialog(kSendCutTitle, "Return", kEditorsAnswerWaitMs + kStartupMs))
        << "the unconfirmed send-all was not told";
    ASSERT_EQ(CountClosingRequests(), 1);

    ASSERT_TRUE(OpenPreset(*main, kSecondPreset));
    ASSERT_TRUE(WaitWhileRunning([&] { return CountClosingAnswers() == 1; }, kStartupMs))
        << "the next send-all's closing request was not answered";
    ASSERT_TRUE(OpenPreset(*main, kFirstPreset));
    bool told = false;
    ASSERT_TRUE(WaitWhileRunning(
        [&]
        {
            told = told || World().Windows().Find(kSendCutTitle).has_value();
            return CountClosingAnswers() == 2;
        },
        kEditorsAnswerWaitMs + kStartupMs))
        << "the one after did not follow the next send-all";
    Shot("sent-after-the-unanswered");
    EXPECT_FALSE(told) << "a send-all after the unanswered one was told cut";
    const int mutes = World().UnitLog().CountReceivedWire(kFirstMuteWireId);
    EXPECT_TRUE(ClickFirstMute(*main)) << "the MUTE button does not show the click";
    EXPECT_TRUE(WaitWhileRunning(
        [&] { return World().UnitLog().CountReceivedWire(kFirstMuteWireId) > mutes; }, kActMs))
        << "the mute did not reach the unit";
    EXPECT_FALSE(World().Windows().Find(kSendCutTitle).has_value());
}

// The first output's MUTE is clicked while the editor waits for the unit's confirmation of a
// send-all, and the user quits at once: the unit gets the mute, and then the goodbye, and the editor
// ends within the quit's bound.
TEST_F(SendAllE2ETest, AMuteClickedWhileTheUnitConfirmsTheSendAllReachesTheUnitBeforeTheQuitsGoodbye)
{
    std::optional<E2EWindows::Window> main;
    int answersBefore = 0;
    ASSERT_TRUE(StartAndSendFirstPreset(kAnswerWithinTheWait, main, answersBefore));
    ASSERT_TRUE(ClickFirstMute(*main)) << "the MUTE button does not show the click";
    ASSERT_EQ(World().UnitLog().CountReceivedWire(kFirstMuteWireId), 1) << "the mute went before the quit";

    ASSERT_TRUE(TypeKey("ctrl+q"));
    // The click changed the preset opened: the question offers to save it first ("No" quits).
    std::optional<E2EWindows::Window> question;
    ASSERT_TRUE(E2EPoll::Until(
        [&]
        {
            question = World().Windows().Find(kSaveChangesTitle);
            if (!question)
                question = World().Windows().Find(kQuitTitle);
            return question.has_value();
        },
        kActMs))
        << "no question of the quit";
    ASSERT_EQ(CountClosingAnswers(), answersBefore) << "the unit confirmed the send-all before the quit";
    question = WaitForWindow(question->title, kActMs);
    ASSERT_TRUE(question);
    Shot("quit-question");
    E2EDialogs::ClickButton(World(), *question,
                            question->title == kQuitTitle ? E2EDialogs::kOkCancelOk
                                                          : E2EDialogs::kYesNoCancelNo);
    EXPECT_TRUE(World().Editor().WaitForExit(kQuitBoundMs)) << "the editor still runs after the answer";

    // The unit logs what it read: the goodbye, once it has read it.
    ASSERT_TRUE(E2EPoll::Until(
        [&]
        {
            const std::vector<E2EUnitLog::Frame> received = World().UnitLog().Received();
            return !received.empty() && received.back().command == E2EUnitLog::kGreetingCommand;
        },
        kActMs))
        << "the goodbye was not the last the unit heard";
    const std::vector<E2EUnitLog::Frame> received = World().UnitLog().Received();
    const auto mute =
        std::find_if(received.rbegin(), received.rend(),
                     [](const E2EUnitLog::Frame& frame) { return frame.WireId() == kFirstMuteWireId; });
    ASSERT_NE(mute, received.rend()) << "no mute at all";
    EXPECT_EQ(mute->Value(), kMuteOn) << "the click's mute never reached the unit";
    EXPECT_EQ(World().UnitLog().CountReceivedWire(kFirstMuteWireId), 2);
}

// A preset opened while the send-all of the one before waits for the unit: the unit gets a second
// send-all after the first, and holds the values of the preset the screen shows.
TEST_F(SendAllE2ETest, APresetOpenedWhileTheSendAllOfTheOneBeforeWaitsIsSentAfterIt)
{
    std::optional<E2EWindows::Window> main;
    int answersBefore = 0;
    ASSERT_TRUE(StartAndSendFirstPreset(kAnswerWithinTheWait, main, answersBefore));
    const int firstsClosing = CountClosingRequests();

    ASSERT_TRUE(OpenPreset(*main, kSecondPreset));
    ASSERT_EQ(CountClosingAnswers(), answersBefore) << "the first send-all had ended before the open";
    ASSERT_TRUE(WaitWhileRunning([&] { return CountClosingRequests() == firstsClosing + 1; },
                                 kEditorsAnswerWaitMs + kStartupMs))
        << "no second send-all";
    Shot("second-sent");
    int openings = 0;
    for (const E2EUnitLog::Frame& frame : World().UnitLog().Frames())
        openings += IsOpeningBracket(frame) ? 1 : 0;
    EXPECT_EQ(openings, 2);
    EXPECT_EQ(SendAllValues(kHighPassFrequencyWireId),
              (std::vector<double>{kFirstPresetsHighPass, kSecondPresetsHighPass}));
    const std::vector<E2EUnitLog::Frame> highPass = World().UnitLog().ReceivedWire(kHighPassFrequencyWireId);
    ASSERT_FALSE(highPass.empty());
    EXPECT_EQ(highPass.back().Value(), kSecondPresetsHighPass) << "the unit holds the first preset's value";
}
