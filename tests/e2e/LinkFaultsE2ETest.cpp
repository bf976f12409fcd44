// The link's faults as a user meets them: a stray frame from the unit, a unit pulled out during the
// hand-shake, while its data comes in or at any phase of a send of the editor's data, a unit that
// stops reading and goes, and a unit that opened its pipes, never answered and went. Whatever
// happened, the editor's edits still reach the unit, the user is told what was cut, nothing stays
// busy, and the unit that comes back is greeted; Return in its question sends the editor's data
// again after a cut send.

#include "e2e/E2ECase.h"
#include "e2e/E2EDialogTitles.h"
#include "e2e/E2EMainWindow.h"
#include "e2e/E2EUnitLog.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace E2EDialogTitles;

namespace
{
constexpr int kTimeScale = 4;
/** The first output's MUTE button on the front panel, in the main window, and its wire id. */
constexpr int kFirstMuteX = 526;
constexpr int kMuteY = 202;
constexpr int kFirstMuteWireId = E2EUnitLog::kFirstMuteWireId;
/** Where "Busy..." shows in the toolbar while the unit's data comes (the Compare button's place). */
constexpr int kBusyX = 400;
constexpr int kBusyWidth = 75;
constexpr int kToolbarTop = 24;
constexpr int kToolbarHeight = 36;
/** A click's edit is sent at the sender's next tick. */
constexpr int kEditReachesMs = 2000;
constexpr int kEditAttempts = 10;
/** The hand-shake's wait between the greeting and the device-info request. */
constexpr int64_t kGreetingWaitMs = 500;
constexpr int kBulkValuesCommand = E2EUnitLog::kAllValuesCommand;
constexpr int kBulkBracketCommand = 21;
constexpr int kBulkAnswerFrames = E2EUnitLog::kAllValuesFrames;
/** The values a send-all carries: the editor's parameters the unit keeps (the application's tests
    count them from the watcher's map); the case of a re-sent send-all checks it. */
constexpr int kSendAllValues = 519;
/** The wire id whose value the unit answers after a send-all's values (CurrentPreset). */
constexpr int kCurrentPresetWireId = 14;
/** The first output's MUTE on, as the editor sends it. */
constexpr double kMuteOn = 1.0;
/** A unit that hangs in its answer with every value, after this many of its frames. */
constexpr const char* kBulkHangsAfter = "8:20";
constexpr int kBulkFramesBeforeHanging = 20;

class LinkFaultsE2ETest : public E2ECase
{
protected:
    std::string UnitFolder() { return World().Folder() + "/usb/unit0"; }

    /** Writes one frame into the unit's pipe to the editor, as if the unit had sent it. */
    bool FeedEditor(const std::vector<uint8_t>& frame)
    {
        const int pipe = ::open((UnitFolder() + "/PIPE01").c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (pipe < 0)
            return false;
        const bool whole = ::write(pipe, frame.data(), frame.size()) == static_cast<ssize_t>(frame.size());
        ::close(pipe);
        return whole;
    }

    /** How many frames of the command the unit sent. */
    int CountUnitSent(int command) { return World().UnitLog().CountSent(command); }

    int CountMuteFrames()
    {
        int count = 0;
        for (const E2EUnitLog::Frame& frame : World().UnitLog().Received())
            count += frame.WireId() == kFirstMuteWireId ? 1 : 0;
        return count;
    }

    /** Clicks the first MUTE until the unit got its edit (a click while the unit's data still comes
        in is not sent); whether one reached the unit. */
    bool MuteReachesTheUnit(const E2EWindows::Window& main)
    {
        for (int attempt = 0; attempt < kEditAttempts; ++attempt)
        {
            const int before = CountMuteFrames();
            World().Input().Click(main.x + kFirstMuteX, main.y + kMuteY);
            if (E2EPoll::Until([&] { return CountMuteFrames() > before; }, kEditReachesMs))
                return true;
        }
        return false;
    }

    /** The unit's greeting and device-info request came first, with the greeting's wait between (as
        the unit sees it with the editor's clock timeScale times faster). The unit logs a frame when
        it reads it, and on a loaded machine it may read the greeting late: half the wait is required,
        far more than a hand-shake without its wait leaves. */
    testing::AssertionResult GreetedWithItsWaits(int timeScale = kTimeScale)
    {
        const std::vector<E2EUnitLog::Frame> heard = World().UnitLog().Received();
        if (heard.size() < 2)
            return testing::AssertionFailure() << "the unit heard " << heard.size() << " frames";
        const int64_t gap = heard[1].ms - heard[0].ms;
        if (heard[0].command != E2EUnitLog::kGreetingCommand ||
            heard[1].command != E2EUnitLog::kDeviceInfoCommand || gap < kGreetingWaitMs / timeScale / 2)
            return testing::AssertionFailure() << "the unit heard command " << heard[0].command << ", then "
                                               << heard[1].command << " " << gap << " ms later";
        return testing::AssertionSuccess();
    }

    juce::Image BusyArea(const E2EWindows::Window& main)
    {
        return World().Screen().Grab(main.x + kBusyX, main.y + kToolbarTop, kBusyWidth, kToolbarHeight);
    }

    /** Whether the place of a window that has gone shows what the screen showed there before it
        came (before, a grab of the whole screen), but where the window titled cover lies over it:
        the editor's next window may show there at any time, and a grab it came or went during is
        not taken. */
    bool ShowsAgainBesideCover(const E2EWindows::Window& gone, const juce::Image& before, const char* cover)
    {
        const auto place = [](const std::optional<E2EWindows::Window>& window)
        {
            return window ? juce::Rectangle<int>(window->x, window->y, window->width, window->height)
                          : juce::Rectangle<int>();
        };
        const auto covering = World().Windows().Find(cover);
        juce::Image now = World().Screen().Grab(gone.x, gone.y, gone.width, gone.height);
        if (place(covering) != place(World().Windows().Find(cover)))
            return false;
        juce::Image then = before.getClippedImage({gone.x, gone.y, gone.width, gone.height}).createCopy();
        if (!now.isValid() || then.getBounds() != now.getBounds())
            return false;
        if (covering)
        {
            const juce::Rectangle<int> hidden =
                place(covering).translated(-gone.x, -gone.y).getIntersection(now.getBounds());
            for (juce::Image* image : {&now, &then})
            {
                juce::Graphics g(*image);
                g.setColour(juce::Colours::black);
                g.fillRect(hidden);
            }
        }
        return E2EScreenshot::Alike(now, then);
    }
};

/** A phase of an exchange in which the unit goes, and what the editor shows meanwhile. */
struct CutPhase
{
    enum class Shows
    {
        presetListProgress, ///< the preset list's progress window
        receivingData,      ///< "receiving data..." in the status line, while the unit's data comes
        busyInToolbar       ///< "Busy..." in the toolbar, while the editor's data goes
    };

    const char* name;
    std::vector<std::string> unitOptions;
    /** The answer to the connect question: the editor's data is sent, else the unit's taken. */
    bool sends;
    Shows shows;
    /** The unit hangs in the phase and is then pulled out; otherwise it goes by itself. */
    bool pulledWhenHung;
};

void PrintTo(const CutPhase& phase, std::ostream* out)
{
    *out << phase.name;
}

class LinkCutE2ETest : public LinkFaultsE2ETest, public ::testing::WithParamInterface<CutPhase>
{
};
} // namespace

// A compare record nobody asked for (wire id 305, value 0) arrives after the unit's data: it is
// ignored, and the next click on a MUTE still reaches the unit.
TEST_F(LinkFaultsE2ETest, AStrayCompareRecordDoesNotStopTheEditsReachingTheUnit)
{
    World().SetTimeScale(kTimeScale);
    const auto main = StartConnected(kTakeUnitsData);
    ASSERT_TRUE(main);
    ASSERT_TRUE(MuteReachesTheUnit(*main)) << "no edit reached the unit after the take";
    const std::vector<uint8_t> strayRecord{0xBB, 0x00, 0xAA, 0xFF, 0x14, 0x00, 0x00, 0x00, 0x03, 0x00,
                                           0x14, 0x08, 0x31, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    ASSERT_TRUE(FeedEditor(strayRecord));
    const int before = CountMuteFrames();
    World().Input().Click(main->x + kFirstMuteX, main->y + kMuteY);
    EXPECT_TRUE(E2EPoll::Until([&] { return CountMuteFrames() > before; }, kActMs))
        << "the click after the stray record did not reach the unit";
    Shot("edit-after-stray");
}

// The unit is pulled out right after the greeting and comes back: it is greeted from the start with
// the hand-shake's wait, asked which way to synchronise, and offered no firmware update. In real time:
// the new link's settling then outlasts the editor's look at the link by far, as with a real unit.
TEST_F(LinkFaultsE2ETest, AUnitPulledOutDuringTheHandshakeIsGreetedWhenBackWithoutAFirmwareOffer)
{
    ASSERT_TRUE(StartUnit({"--unplug-after", "received:3:1"}));
    ASSERT_NE(StartEditor(), nullptr);
    ASSERT_TRUE(E2EPoll::Until([&] { return !World().IsUnitRunning(); }, kStartupMs));
    // The start-up says it found no unit.
    ASSERT_TRUE(ClickDialogButton(kNoHardwareTitle, E2EDialogs::kOkDialogOk));
    ASSERT_TRUE(StartUnit());
    ASSERT_TRUE(WaitForWindow(kConnectTitle));
    EXPECT_TRUE(GreetedWithItsWaits(1));
    EXPECT_FALSE(World().Windows().Find(kFirmwareTitle).has_value());
    Shot("greeted-again");
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, kTakeUnitsData));
    EXPECT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
    EXPECT_FALSE(World().Windows().Find(kFirmwareTitle).has_value());
}

// The unit is pulled out while its data comes in: the user is told, "Busy..." goes, and the unit
// that comes back is asked the direction again.
TEST_F(LinkFaultsE2ETest, ATakeCutShortIsToldAndEndsBusyAndTheReturningUnitIsAskedAgain)
{
    World().SetTimeScale(kTimeScale);
    ASSERT_TRUE(StartUnit({"--unplug-after", "sent:8:50"}));
    ASSERT_NE(StartEditor(), nullptr);
    const auto question = WaitForWindow(kConnectTitle);
    ASSERT_TRUE(question);
    const auto main = World().Windows().Find(kMainTitle);
    ASSERT_TRUE(main);
    const juce::Image idle = BusyArea(*main);
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, kTakeUnitsData));
    const auto told = WaitForWindow(kTakeCutTitle);
    ASSERT_TRUE(told) << "the cut take was not told";
    EXPECT_TRUE(E2EPoll::Until([&] { return E2EScreenshot::Alike(BusyArea(*main), idle); }, kActMs))
        << "\"Busy...\" stays after the link went";
    Shot("take-cut");
    ASSERT_TRUE(ClickDialogButton(kTakeCutTitle, E2EDialogs::kOkDialogOk));
    // A start-up that ended after the unit had gone says so too.
    if (World().Windows().Find(kNoHardwareTitle))
    {
        ASSERT_TRUE(ClickDialogButton(kNoHardwareTitle, E2EDialogs::kOkDialogOk));
    }

    ASSERT_TRUE(E2EPoll::Until([&] { return !World().IsUnitRunning(); }, kActMs));
    ASSERT_TRUE(StartUnit());
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, kTakeUnitsData));
    EXPECT_TRUE(GreetedWithItsWaits());
    EXPECT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
    EXPECT_FALSE(World().Windows().Find(kTakeCutTitle).has_value());
}

// A unit that opens its pipes and never answers is offered the update once the hand-shake gives up;
// after No it goes, its pipes removed, without the editor having written to it since: the editor
// notices, and greets the next unit.
TEST_F(LinkFaultsE2ETest, ASilentUnitThatGoesIsNoticedAndTheNextUnitIsGreeted)
{
    constexpr int kFastTimeScale = 16;
    World().SetTimeScale(kFastTimeScale);
    // The silent unit: its pipes, PIPE00 held open for reading so that the editor can open it.
    ASSERT_EQ(::mkdir(UnitFolder().c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo((UnitFolder() + "/PIPE00").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((UnitFolder() + "/PIPE01").c_str(), 0600), 0);
    const int silentIn = ::open((UnitFolder() + "/PIPE00").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(silentIn, 0);
    ASSERT_NE(StartEditor(), nullptr);
    const bool offered = ClickDialogButton(kFirmwareTitle, E2EDialogs::kFirmwareOfferNo);
    // It goes: nothing reads what the editor writes any more, and its pipes are removed.
    ::close(silentIn);
    ::unlink((UnitFolder() + "/PIPE00").c_str());
    ::unlink((UnitFolder() + "/PIPE01").c_str());
    ::rmdir(UnitFolder().c_str());
    ASSERT_TRUE(offered) << "no firmware offer for the silent unit";

    ASSERT_TRUE(StartUnit());
    ASSERT_TRUE(WaitForWindow(kConnectTitle)) << "the next unit was not found";
    EXPECT_TRUE(GreetedWithItsWaits(kFastTimeScale));
    Shot("next-unit");
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, kTakeUnitsData));
    EXPECT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
}

// The unit goes in the middle of a send-all, its frames still queued, and the user has muted the first
// output after the send-all read its value (the send-all's hold kept the edit, and the frames waiting
// held back the editor's sender). Another unit plugged in hears its greeting first and no value before
// the user has answered its question; after "Take Unit's Data" the editor holds that unit's own values:
// a click on the MUTE then mutes it.
TEST_F(LinkFaultsE2ETest, NothingMeantForAUnitThatWentReachesTheNextUnit)
{
    World().SetTimeScale(kTimeScale);
    // It goes near the end of the send-all's values, the rest and the closing commands still queued.
    ASSERT_TRUE(StartUnit({"--unplug-after", "received:5:" + std::to_string(kSendAllValues - 10)}));
    ASSERT_NE(StartEditor(), nullptr);
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, kSendEditorsData));
    const auto main = World().Windows().Find(kMainTitle);
    ASSERT_TRUE(main);
    // Once the send-all has read and sent the MUTE, the user mutes the output.
    ASSERT_TRUE(WaitWhileRunning([&] { return World().UnitLog().CountReceivedWire(kFirstMuteWireId) > 0; },
                                 kStartupMs, true))
        << "the send-all never reached the MUTE";
    World().Input().Click(main->x + kFirstMuteX, main->y + kMuteY);
    ASSERT_TRUE(E2EPoll::Until([&] { return !World().IsUnitRunning(); }, kStartupMs));
    Shot("unit-gone");

    // The next unit: its greeting first, and no value while its question is open.
    ASSERT_TRUE(StartUnit());
    const auto question = WaitForWindow(kConnectTitle);
    ASSERT_TRUE(question);
    EXPECT_TRUE(GreetedWithItsWaits());
    EXPECT_EQ(World().UnitLog().CountReceived(E2EUnitLog::kSetParameterCommand), 0)
        << "a value reached the unit before its question was answered";
    Shot("next-unit-asked");
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, kTakeUnitsData));
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
    ASSERT_TRUE(
        E2EPoll::Until([&] { return CountUnitSent(kBulkValuesCommand) == kBulkAnswerFrames; }, kActMs));
    EXPECT_EQ(World().UnitLog().CountReceived(E2EUnitLog::kSetParameterCommand), 0)
        << "a value reached the unit before the editor took its data";

    // The editor holds the unit's MUTE (off): the click mutes it.
    const size_t mutesBefore = static_cast<size_t>(CountMuteFrames());
    ASSERT_TRUE(MuteReachesTheUnit(*main));
    const std::vector<E2EUnitLog::Frame> mutes = World().UnitLog().ReceivedWire(kFirstMuteWireId);
    ASSERT_GT(mutes.size(), mutesBefore);
    EXPECT_EQ(mutes[mutesBefore].Value(), kMuteOn) << "the editor took the mute meant for the unit that went";
}

// The unit goes while the editor is busy with it: whatever showed that (the preset list's progress
// window, "receiving data..." in the status line, "Busy..." in the toolbar) goes with the link, without
// the unit coming back, and the status line says "no connection..." as it did before the unit came.
// A hung unit is pulled out well before the editor would give up its answer. The cut is told, also
// before the send's first value or the take's request, and after the send's last value until the
// unit answered what follows it. The unit back is asked again, the report goes, and Return takes
// its data after a cut take, or sends the editor's data again, whole, after a cut send: the unit
// then holds the editor's values, among them one the user set before the unit came.
TEST_P(LinkCutE2ETest, WhatTheEditorWasBusyWithLeavesTheScreenWithTheLinkAndTheCutIsTold)
{
    using Shows = CutPhase::Shows;
    const CutPhase& phase = GetParam();
    // The editor's fixed waits run faster; its wait for a hung unit's answer keeps its real floor,
    // far beyond the pull.
    World().SetTimeScale(kTimeScale);
    // No unit yet: the status line says "no connection...", and the toolbar shows nothing busy. The
    // user mutes the first output meanwhile: the unit does not hold that.
    const auto main = StartWithoutUnit();
    ASSERT_TRUE(main);
    E2EMainWindow window(World(), *main);
    const auto statusLine = [&] { return window.GrabStatusLine(); };
    const juce::Image noConnection = WaitUntilSteady(statusLine);
    ASSERT_TRUE(noConnection.isValid());
    const juce::Image idle = BusyArea(*main);
    World().Input().Click(main->x + kFirstMuteX, main->y + kMuteY);
    const juce::Image beforeTheUnit = WaitUntilSteady([&] { return World().Screen().GrabScreen(); });
    ASSERT_TRUE(beforeTheUnit.isValid());

    ASSERT_TRUE(StartUnit(phase.unitOptions));
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, phase.sends ? kSendEditorsData : kTakeUnitsData));
    std::optional<E2EWindows::Window> progress;
    const bool busy = E2EPoll::Until(
        [&]
        {
            switch (phase.shows)
            {
            case Shows::presetListProgress:
                return (progress = World().Windows().Find(kReceivingPresetsTitle)).has_value();
            case Shows::receivingData:
                return CountUnitSent(kBulkValuesCommand) >= kBulkFramesBeforeHanging;
            case Shows::busyInToolbar:
                return !E2EScreenshot::Alike(BusyArea(*main), idle);
            }
            return false;
        },
        kStartupMs);
    ASSERT_TRUE(busy) << "the editor was never busy with the unit";
    EXPECT_FALSE(E2EScreenshot::Alike(statusLine(), noConnection));
    Shot("busy");
    if (phase.pulledWhenHung)
        World().KillUnit();
    ASSERT_TRUE(E2EPoll::Until([&] { return !World().IsUnitRunning(); }, kStartupMs));

    const char* told = phase.sends ? kSendCutTitle : kTakeCutTitle;
    if (progress)
    {
        EXPECT_TRUE(WaitForNoWindow(kReceivingPresetsTitle)) << "the progress window stays";
        // With the pointer still, its place shows the main window again, but where the cut's
        // report (shown there at its own time) lies: a stalled message loop would leave the
        // progress window's picture until the next input event.
        EXPECT_TRUE(
            E2EPoll::Until([&] { return ShowsAgainBesideCover(*progress, beforeTheUnit, told); }, kActMs))
            << "the progress window's picture stays";
    }
    EXPECT_TRUE(E2EPoll::Until([&] { return E2EScreenshot::Alike(BusyArea(*main), idle); }, kActMs))
        << "\"Busy...\" stays after the link went";
    EXPECT_TRUE(E2EPoll::Until([&] { return E2EScreenshot::Alike(statusLine(), noConnection); }, kActMs))
        << "the status line does not say \"no connection...\" after the link went";
    EXPECT_TRUE(WaitForWindow(told, kActMs)) << "the cut was not told";
    EXPECT_FALSE(World().Windows().Find(phase.sends ? kTakeCutTitle : kSendCutTitle).has_value());
    Shot("link-gone");
    EXPECT_FALSE(World().Windows().Find(kConnectTitle).has_value());
    // What the editor sent the unit that went (it logs anew when it starts again).
    const std::vector<E2EUnitLog::Frame> firstSend = World().UnitLog().Received();

    // The unit back is asked which way to synchronise, and the report goes.
    ASSERT_TRUE(StartUnit());
    const auto question = WaitForWindow(kConnectTitle);
    ASSERT_TRUE(question);
    EXPECT_TRUE(WaitForNoWindow(told)) << "the cut's report stays";
    Shot("asked-again");
    ASSERT_TRUE(KeyTo(*question, "Return"));
    if (!phase.sends)
    {
        EXPECT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1))
            << "Return did not take the unit's data";
        EXPECT_TRUE(
            E2EPoll::Until([&] { return CountUnitSent(kBulkValuesCommand) == kBulkAnswerFrames; }, kActMs));
        EXPECT_EQ(World().UnitLog().CountReceived(kBulkBracketCommand), 0);
        return;
    }
    // The editor's data again, answered by the unit once it had read them all.
    ASSERT_TRUE(WaitForUnitFrames(kBulkBracketCommand, 2)) << "the editor's data was not sent again";
    ASSERT_TRUE(E2EPoll::Until(
        [&]
        {
            const std::vector<E2EUnitLog::Frame> frames = World().UnitLog().Frames();
            return std::any_of(frames.begin(), frames.end(),
                               [](const E2EUnitLog::Frame& frame)
                               { return !frame.received && frame.WireId() == kCurrentPresetWireId; });
        },
        kActMs))
        << "the unit did not answer what follows the values";
    EXPECT_EQ(World().UnitLog().CountReceived(E2EUnitLog::kRequestAllCommand), 0)
        << "Return took the unit's half-written values";
    // The values between the brackets: every value once.
    std::map<int, double> sentAgain;
    int values = 0;
    bool inside = false;
    for (const E2EUnitLog::Frame& frame : World().UnitLog().Received())
    {
        if (frame.command == kBulkBracketCommand && !frame.payload.empty())
            inside = frame.payload[0] == 1;
        else if (inside && frame.WireId() >= 0)
        {
            sentAgain[frame.WireId()] = frame.Value();
            ++values;
        }
    }
    EXPECT_EQ(values, kSendAllValues);
    EXPECT_EQ(sentAgain.size(), static_cast<size_t>(kSendAllValues));
    // 0 values differ: each value the editor sent before the cut went again as it was, and the mute
    // set before the unit came went too.
    int differing = 0;
    for (const E2EUnitLog::Frame& frame : firstSend)
        if (frame.WireId() >= 0 &&
            !(sentAgain.count(frame.WireId()) != 0 && sentAgain[frame.WireId()] == frame.Value()))
            ++differing;
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(sentAgain.count(kFirstMuteWireId) != 0 ? sentAgain[kFirstMuteWireId] : -1.0, kMuteOn);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, LinkCutE2ETest,
    ::testing::Values(
        // Before the take's request for every value.
        CutPhase{"PresetListOfATake",
                 {"--silent-after", "13:40"},
                 false,
                 CutPhase::Shows::presetListProgress,
                 true},
        // Before the send's first value.
        CutPhase{"PresetListOfASend",
                 {"--silent-after", "13:40"},
                 true,
                 CutPhase::Shows::presetListProgress,
                 true},
        CutPhase{"TakingTheUnitsData",
                 {"--silent-after", kBulkHangsAfter},
                 false,
                 CutPhase::Shows::receivingData,
                 true},
        CutPhase{"AmongTheSentValues",
                 {"--unplug-after", "received:5:400"},
                 true,
                 CutPhase::Shows::busyInToolbar,
                 false},
        CutPhase{"AtTheLastSentValue",
                 {"--unplug-after", "received:5:" + std::to_string(kSendAllValues)},
                 true,
                 CutPhase::Shows::busyInToolbar,
                 false},
        CutPhase{"InTheSendsClosingCommands",
                 {"--unplug-after", "received:21:2"},
                 true,
                 CutPhase::Shows::busyInToolbar,
                 false},
        // Its pipe takes the rest of the values, which it never reads.
        CutPhase{"AUnitThatStopsReadingAndGoes",
                 {"--freeze-after", "received:5:" + std::to_string(kSendAllValues - 14) + ":1500"},
                 true,
                 CutPhase::Shows::busyInToolbar,
                 false}),
    [](const ::testing::TestParamInfo<CutPhase>& info) { return std::string(info.param.name); });
