// The editor's connection to a unit attached by USB, without hardware: the emulated unit on
// umockdev's test bed, greeted by UnitConnection (with a stand-in host) as the program greets it,
// through the link, connection and device watcher over libusb.

#include "app/HeldBackUnits.h"
#include "app/UnitConnection.h"
#include "app/UnitConnectionHostStandIn.h"
#include "core/XParam.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommWatcher.h"
#include "device/DeviceCommand.h"
#include "device/PresetsManager.h"
#include "device/SendAllParamsJob.h"
#include "device/UnitShape.h"
#include "device/UsbLinkManager.h"
#include "gui/XOKDialog.h"
#include "platform/PlatformClock.h"
#include "support/TestSupport.h"
#include "support/gui/GuiTestSupport.h"
#include "support/usb/EmulatedUsbUnit.h"
#include "support/usb/UsbTestBedTest.h"
#include "usb/EmulatedUnitFrames.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace UnitConnectionUsbTests
{
using namespace EmulatedUnitFrames;

constexpr int kWaitMs = 10000;
/** A turn of JUCE's message loop between two looks at what a case waits for. */
constexpr int kLoopTurnMs = 5;
const std::string kUnitPath = "usb:001:001:7b3d:a701";

/** The emulated unit (made first, so that the test bed is there before libusb starts, and gone
    last), an empty pipe folder and the connection with its stand-in host, whose dialogs take the
    unit's data. */
class UnitConnectionUsbTest : public UsbTestBedTest
{
protected:
    void SetUp() override
    {
        UsbTestBedTest::SetUp();
        if (HasFatalFailure())
            return;
        if (!rig->Start())
            GTEST_SKIP() << "the build's skin is missing; build the target krx_skin";
    }
    void TearDown() override
    {
        rig.reset();
        UsbDeviceFolderTest::TearDown();
    }

    /** Runs JUCE's message loop, and with it the connection's steps, while the unit's bus plays its
        events, until the condition holds. Gives up once no byte moved between the editor and the
        unit for kWaitMs (a stalled exchange), however long a long exchange takes on a busy machine:
        the presets list, a take or a send-all is hundreds of frames, each packet a round trip through
        the test bed and each frame a turn of the link's pump. A dialog that stays up meanwhile (a
        report that the case's answers leave up) is ended then, so that the wait fails rather than
        hangs in its modal loop. */
    bool RunServingUntil(const std::function<bool()>& condition)
    {
        return RunServingUntil(condition, [this] { return Moved(unit); });
    }

    /** RunServingUntil, where moved tells what moved so far (Moved of each unit of the case). */
    bool RunServingUntil(const std::function<bool()>& condition, const std::function<long()>& movedSoFar)
    {
        long lastMoved = -1;
        uint32_t lastProgress = 0;
        const auto stalls = [&]
        {
            const uint32_t now = juce::Time::getMillisecondCounter();
            if (const long moved = movedSoFar(); moved != lastMoved)
            {
                lastMoved = moved;
                lastProgress = now;
                return false;
            }
            return now - lastProgress >= static_cast<uint32_t>(kWaitMs);
        };
        bool stalled = false;
        GuiTestSupport::ModalDialogDriver watchdog(
            [&](juce::Component&)
            {
                unit.ServeEvents();
                if (!stalls())
                    return false;
                stalled = true;
                EndEveryDialog();
                return true;
            });
        while (!stalled)
        {
            unit.ServeEvents();
            if (condition())
                return true;
            if (stalls())
                return false;
            GuiTestSupport::RunLoopFor(kLoopTurnMs);
        }
        return false;
    }

    /** What has moved between the editor and a unit so far: its bytes either way and its openings. */
    static long Moved(const EmulatedUsbUnit& target)
    {
        return target.SentBytes() + target.TakenBytes() + target.Claims();
    }

    /** The start-up's connection (UnitConnectionRig::ConnectAtStartup), which takes the unit's data,
        waited for as RunServingUntil waits. */
    bool ConnectAtStartupServing()
    {
        return rig->ConnectAtStartup([this](const std::function<bool()>& condition)
                                     { return RunServingUntil(condition); });
    }

    /** Answers the connect questions with the unit's data and leaves every other dialog up, until
        a case gives up (endEveryDialog): then every dialog asked from then on ends at once. */
    UnitConnectionRig::Answer TakeAndLeaveReportsUp()
    {
        return [this](const std::string& title)
        {
            if (endEveryDialog)
                return XDialog::kCancel;
            return title == UnitConnection::kConnectTitle ? XDialog::kOK : XDialog::kNotEnded;
        };
    }

    /** A case that gave up ends the dialogs that are up and lets every later one end at once, so
        that no modal loop outlives it. */
    void EndEveryDialog()
    {
        endEveryDialog = true;
        for (const auto& dialog : rig->asked)
            if (auto* open = dynamic_cast<XDialog*>(dialog.getComponent());
                open != nullptr && open->isShowing())
                open->EndModal(XDialog::kCancel);
    }

    /** Ends a scenario that ran out of time: notes it and ends every dialog; true, for the script. */
    /** Openings of a unit past which it was plainly not held back at its limit: its case gives up. */
    static constexpr long kMostOpenings = HeldBackUnits::kMaxLostOpenings + 1;

    bool GiveUp(bool& gaveUp)
    {
        gaveUp = true;
        EndEveryDialog();
        return true;
    }

    /** The advice about the unit held back at place, while it shows; null when none shows. */
    XOKDialog* ShownAdvice(const XString& place) const
    {
        for (const auto& asked : rig->asked)
            if (auto* dialog = dynamic_cast<XOKDialog*>(asked.getComponent());
                dialog != nullptr && dialog->isShowing() &&
                dialog->GetText() == HeldBackUnits::AdviceText(place))
                return dialog;
        return nullptr;
    }

    /** Opens the link and starts the connection, as the application's start-up does. */
    void OpenAndConnect()
    {
        rig->connection->OpenLink();
        rig->connection->Connect([this] { rig->host->startupComplete = true; });
    }

    EmulatedUsbUnit unit;
    bool endEveryDialog = false;
    std::optional<UnitConnectionRig> rig{std::in_place, [](const std::string&) { return XDialog::kOK; }};
};

TEST_F(UnitConnectionUsbTest, AUnitOnUsbIsFoundWithoutSettingsAndCarriesTheHandshakeReceiveAllAndSendAll)
{
    unit.Plug();
    // The connect hand-shake, as the application runs it: the unit's data is taken.
    ASSERT_TRUE(ConnectAtStartupServing()) << "asked: " << testing::PrintToString(rig->questions);
    EXPECT_EQ(rig->link->GetDeviceState(kUnitPath.c_str()), UsbLinkManager::kServed);
    EXPECT_EQ(rig->questions, std::vector<std::string>{UnitConnection::kConnectTitle});
    PresetsManager::Preset first("", 0, 0);
    PresetsManager::Instance().GetEntry(UnitShape::kUserPresetCount, &first);
    EXPECT_STREQ(first.name.CStr(), "2-Way FR F01");

    // Every value of the unit, which carries 143 frames in 64-byte packets.
    DeviceCommWatcher& watcher = *rig->host->GetDeviceWatcher();
    const int gainWireId =
        watcher.FindLiveWireId(GetInputChannel(0)->GetParam(ChannelParamTables::kInputGainFirstId + 1));
    ASSERT_GE(gainWireId, 0);
    EXPECT_EQ(static_cast<float>(watcher.GetLiveParam(gainWireId)->GetValue()), unit.UnitValue(gainWireId));

    // An edit goes out by the watcher's next pass, before the send-all, which would otherwise find
    // it between its opening bracket and its first value.
    XParam* gain = watcher.GetLiveParam(gainWireId);
    gain->SetValue(2.5, false);
    ASSERT_TRUE(RunServingUntil([&] { return unit.UnitValue(gainWireId) == 2.5f; }));

    // Every value of the editor, each frame one transfer, by the send-all the host made over the
    // watcher.
    SendAllParamsJob& sendAll = *rig->host->GetSendAllJob();
    ASSERT_TRUE(sendAll.Start());
    ASSERT_TRUE(RunServingUntil([&] { return sendAll.HasFinished(); }));
    ASSERT_TRUE(RunServingUntil([&] { return !ReceivedOf(unit, kCmdParamId).empty(); }));

    const std::vector<int> commands = Commands(unit.Received());
    for (int command : {kCmdRequestDeviceInfo, kCmdCommand3, kCmdCommand12, kCmdRecallPresetForSaving,
                        kCmdPresetInfo, kCmdRequestAllParams})
        EXPECT_NE(std::find(commands.begin(), commands.end(), command), commands.end()) << command;
    EXPECT_EQ(ReceivedOf(unit, kCmdPresetInfo).size(), static_cast<size_t>(UnitShape::kPresetCount));
    ExpectTheWholeSendAll(unit, watcher);
    // The send-all carried the edited value too: its frame of the gain (wire id, kind, float bits).
    std::vector<Sent> frames = unit.Received();
    frames.erase(frames.begin(), std::find(frames.begin(), frames.end(), Sent{kCmdBulkBracket, {1}}));
    const auto sentGain = std::find_if(frames.begin(), frames.end(),
                                       [&](const Sent& frame) {
                                           return frame.command == kCmdSetParamValue &&
                                                  FrameBytes::U16At(frame.payload, 0) == gainWireId;
                                       });
    ASSERT_NE(sentGain, frames.end());
    ASSERT_GE(sentGain->payload.size(), 7u);
    float sentValue = 0.0f;
    std::memcpy(&sentValue, sentGain->payload.data() + 3, sizeof sentValue);
    EXPECT_EQ(sentValue, 2.5f);
    EXPECT_EQ(unit.UnitValue(gainWireId), 2.5f);
}

// A unit on USB that another program holds was found: the start-up's report says only that, and what
// to do, nothing of hardware not found or of its cabling.
TEST_F(UnitConnectionUsbTest, AUnitHeldByAnotherProgramIsReportedAsHeldAlone)
{
    unit.faults.claimBusy = true;
    unit.Plug();
    std::vector<std::string> told;
    XDialog::SetAnswerHook(
        [&](XDialog& dialog)
        {
            if (auto* box = dynamic_cast<XOKDialog*>(&dialog))
                told.emplace_back(box->GetDialogTitle().CStr() + std::string(": ") + box->GetText().CStr());
            return XDialog::kOK;
        });
    rig->connection->OpenLink();
    // As the application's start-up ends.
    rig->connection->Connect([this] { rig->connection->ReportMissingUnit(); });
    ASSERT_TRUE(RunServingUntil([&] { return !told.empty(); }));
    EXPECT_EQ(told, std::vector<std::string>{
                        std::string(UnitConnection::kNoHardwareTitle) +
                        ": The USB device 7b3d:a701 is in use by another program; close it and try again."});
    EXPECT_TRUE(unit.Received().empty());
}

// A unit whose OUT endpoint halts again after every clear, from a frame after the connect on (in the
// send-all, or in a take of its data): lost at the second halt of that frame, then opened again and
// lost on its greeting, before it answers. After the openings the limit allows it is opened no more,
// and the user is told what to do; the report of the cut take stays up the while (no unit answered;
// the send-all tells its cut to the application, which this host is not). Plugged in again, the
// unit is greeted and synchronised, and the reports go.
TEST_F(UnitConnectionUsbTest, AUnitLostAtEveryOpeningIsHeldBackAndToldUntilItIsPluggedInAgain)
{
    struct Case
    {
        const char* name;
        bool sendAll; // else a take of the unit's data, whose cut is reported
    };
    const Case cases[] = {
        {"halted in the send-all", true},
        {"halted in a take of the unit's data", false},
    };
    /** Several of the reconnect's attempts on the fixture's fast clock (each 2 s + 2 s + 2 s of the
        clock, a third of a second), in which a unit not held back would be opened again. */
    constexpr uint32_t kHeldWatchMs = 2000;
    // The reports stay up until they are withdrawn, the connect questions take the unit's data.
    rig.emplace(TakeAndLeaveReportsUp());
    ASSERT_TRUE(rig->Start());
    unit.Plug();
    ASSERT_TRUE(ConnectAtStartupServing()) << "asked: " << testing::PrintToString(rig->questions);
    size_t framesBeforePlug = 0; // the frames the unit received before its last plug
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The hand-shake's own exchange has ended: the losses to come are of the case's send or take.
        ASSERT_TRUE(RunServingUntil([&] { return !rig->connection->IsExchangePending(); }));
        const long claimsBefore = unit.Claims();
        const size_t askedBefore = rig->questions.size();
        const int questionsBefore = rig->CountQuestions(UnitConnection::kConnectTitle);
        EmulatedUsbUnit::Faults halting;
        halting.haltOutInEditorFrame = static_cast<long>(unit.Received().size() - framesBeforePlug) + 1;
        halting.outHalts = 1000000;
        unit.SetFaults(halting);

        // What the script sees while the reports are up (their modal loops run the connection). A unit
        // never held back leaves them up: the script gives up once it was opened past the limit.
        bool gaveUp = false;
        int stage = 0;
        uint32_t heldAt = 0;
        long claimsWhenHeld = 0;
        long claimsLater = 0;
        bool cutReportStayed = false;
        const auto cutReport = [&]() -> juce::Component*
        {
            for (size_t i = askedBefore; i < rig->questions.size(); ++i)
                if (rig->questions[i] == UnitConnection::kTakeCutTitle)
                    return rig->asked[i].getComponent();
            return nullptr;
        };
        GuiTestSupport::ModalDialogDriver script(
            [&](juce::Component&)
            {
                const uint32_t now = juce::Time::getMillisecondCounter();
                if (stage == 0 && rig->link->GetLossBook().IsHoldingBack() &&
                    std::count(rig->questions.begin() + static_cast<std::ptrdiff_t>(askedBefore),
                               rig->questions.end(), UnitConnection::kNoHardwareTitle) > 0)
                {
                    stage = 1;
                    heldAt = now;
                    claimsWhenHeld = unit.Claims();
                }
                else if (stage == 1 && now - heldAt >= kHeldWatchMs)
                {
                    claimsLater = unit.Claims();
                    cutReportStayed = cutReport() != nullptr && cutReport()->isShowing();
                    unit.SetFaults({});
                    unit.Unplug();
                    framesBeforePlug = unit.Received().size();
                    unit.Plug();
                    stage = 2;
                    return true;
                }
                else if (stage < 2 && unit.Claims() - claimsBefore > kMostOpenings)
                    return GiveUp(gaveUp);
                return false;
            });
        if (c.sendAll)
            ASSERT_TRUE(rig->host->GetSendAllJob()->Start());
        else
            rig->host->GetDeviceWatcher()->RequestAllParams();

        EXPECT_TRUE(RunServingUntil(
            [&]
            {
                if (stage < 2 && unit.Claims() - claimsBefore > kMostOpenings)
                    return GiveUp(gaveUp);
                return gaveUp || (stage == 2 && rig->connection->IsHandshakeDone() &&
                                  rig->CountQuestions(UnitConnection::kConnectTitle) == questionsBefore + 1);
            }))
            << "stage " << stage << ", " << unit.Claims() - claimsBefore << " openings";
        ASSERT_FALSE(gaveUp) << "the unit was never held back: " << unit.Claims() - claimsBefore
                             << " openings, its reports stayed up";
        EXPECT_EQ(claimsWhenHeld - claimsBefore, HeldBackUnits::kMaxLostOpenings);
        EXPECT_EQ(claimsLater, claimsWhenHeld) << "opened again while held back";
        EXPECT_EQ(std::count(rig->questions.begin() + static_cast<std::ptrdiff_t>(askedBefore),
                             rig->questions.end(), UnitConnection::kNoHardwareTitle),
                  1);
        EXPECT_EQ(cutReportStayed, !c.sendAll) << "the cut's report went before a unit answered";
        EXPECT_FALSE(rig->link->GetLossBook().IsHoldingBack());
        for (size_t i = askedBefore; i < rig->asked.size(); ++i)
            EXPECT_TRUE(rig->asked[i] == nullptr || !rig->asked[i]->isShowing()) << rig->questions[i];
    }
}

// Two units whose OUT endpoints halt again after every clear, side by side: each is lost at its
// greeting, held back after the openings the limit allows, and stays held back while the other one
// is held back after it: neither is opened again. A good unit plugged in beside them is served; the
// user learns that the one served before is held back and which ones are, and the advice about each
// stays up, also once the good unit answered, until its own unit leaves the bus.
TEST_F(UnitConnectionUsbTest, EachUnitLostAtEveryOpeningStaysHeldBackAndItsAdviceStaysUntilItLeaves)
{
    /** Several of the reconnect's attempts on the fixture's fast clock (see the case above). */
    constexpr uint32_t kHeldWatchMs = 2000;
    const XString firstPlace = "USB port 1-1";
    const XString secondPlace = "USB port 1-2";
    const XString goodPlace = "USB port 1-3";
    rig.emplace(TakeAndLeaveReportsUp());
    ASSERT_TRUE(rig->Start());
    EmulatedUsbUnit::Faults halting;
    halting.haltOutInEditorFrame = 1; // the greeting, at every opening
    halting.outHalts = 1000000;
    unit.faults = halting;
    EmulatedUsbUnit second(unit, 2);
    second.faults = halting;
    std::optional<EmulatedUsbUnit> good;
    unit.Plug();
    second.Plug();

    /** The advice about the unit at place, while it shows. */
    const auto advice = [this](const XString& place) { return ShownAdvice(place); };
    bool gaveUp = false;
    int stage = 0;
    uint32_t heldAt = 0;
    long firstClaims = 0, secondClaims = 0;
    bool openedWhileHeld = false, advicesStayedOverTheGoodUnit = false, onlyItsAdviceWent = false;
    std::string servedNotice;
    GuiTestSupport::ModalDialogDriver script(
        [&](juce::Component&)
        {
            const uint32_t now = juce::Time::getMillisecondCounter();
            for (const auto& asked : rig->asked)
                if (auto* dialog = dynamic_cast<XOKDialog*>(asked.getComponent());
                    dialog != nullptr && dialog->isShowing() &&
                    std::string(dialog->GetText().CStr()).find("now serves") != std::string::npos)
                {
                    servedNotice = dialog->GetText().CStr();
                    dialog->EndModal(XDialog::kOK);
                }
            if (stage == 0 && rig->link->GetLossBook().GetHeldPlaces().size() == 2 &&
                advice(firstPlace) != nullptr && advice(secondPlace) != nullptr)
            {
                stage = 1;
                heldAt = now;
                firstClaims = unit.Claims();
                secondClaims = second.Claims();
            }
            else if (stage == 1 && now - heldAt >= kHeldWatchMs)
            {
                openedWhileHeld = unit.Claims() != firstClaims || second.Claims() != secondClaims;
                good.emplace(unit, 3);
                good->Plug();
                stage = 2;
            }
            else if (stage == 2 && rig->connection->IsHandshakeDone() &&
                     rig->CountQuestions(UnitConnection::kConnectTitle) == 1)
            {
                advicesStayedOverTheGoodUnit =
                    advice(firstPlace) != nullptr && advice(secondPlace) != nullptr;
                unit.Unplug();
                stage = 3;
            }
            else if (stage == 3 && advice(firstPlace) == nullptr)
            {
                onlyItsAdviceWent = advice(secondPlace) != nullptr;
                second.Unplug();
                stage = 4;
                return true; // the last advice goes with its unit
            }
            else if (stage < 2 && std::max(unit.Claims(), second.Claims()) > kMostOpenings)
                return GiveUp(gaveUp);
            return false;
        });
    OpenAndConnect();
    EXPECT_TRUE(RunServingUntil(
        [&]
        {
            second.ServeEvents();
            if (good)
                good->ServeEvents();
            if (stage < 2 && std::max(unit.Claims(), second.Claims()) > kMostOpenings)
                return GiveUp(gaveUp);
            return gaveUp || (stage == 4 && advice(secondPlace) == nullptr);
        },
        [&] { return Moved(unit) + Moved(second) + (good ? Moved(*good) : 0); }))
        << "stage " << stage;
    ASSERT_FALSE(gaveUp) << "stage " << stage << ": " << unit.Claims() << " and " << second.Claims()
                         << " openings";
    EXPECT_EQ(firstClaims, HeldBackUnits::kMaxLostOpenings);
    EXPECT_EQ(secondClaims, HeldBackUnits::kMaxLostOpenings);
    EXPECT_FALSE(openedWhileHeld) << "a unit held back was opened again";
    EXPECT_EQ(servedNotice,
              std::string(UnitConnection::MovedUnitText(secondPlace, goodPlace, true).CStr()) + "\n\n" +
                  UnitConnection::ServedUnitText(3, goodPlace, {firstPlace, secondPlace}).CStr());
    EXPECT_TRUE(advicesStayedOverTheGoodUnit) << "an advice went when the good unit answered";
    EXPECT_TRUE(onlyItsAdviceWent);
    EXPECT_FALSE(rig->link->GetLossBook().IsHoldingBack());
    EXPECT_TRUE(good->IsClaimed()) << "the good unit is served on";
    good->Unplug();
    // The test bed hands the link's requests on the node it still holds open to the unit's object:
    // the link goes first.
    rig.reset();
    good.reset();
}

// A unit that answers its greeting at every opening and is lost in the exchange that follows it (the
// user takes its data each time) is held back after the openings the limit allows, with the advice
// that says why, and is not opened again until it leaves the bus, which withdraws the advice; also
// when the message thread is late at the last loss, for as long as a reconnect (on a thread of its
// own) takes to open a unit not held back.
TEST_F(UnitConnectionUsbTest, AUnitLostAfterEachGreetingsAnswerIsHeldBackUntilItLeaves)
{
    struct Case
    {
        const char* name;
        long haltInOpeningFrame; // the editor's frame of each opening at which the unit is lost
        bool lateAtLastLoss;     // the pulse stalls from the last opening's first halt on
    };
    const Case cases[] = {
        {"right after the device info", 3, false},
        {"in the take's presets list", 7, false},
        {"right after the device info, the message thread late", 3, true},
    };
    /** Several of the reconnect's attempts on the fixture's fast clock (see the cases above). */
    constexpr uint32_t kHeldWatchMs = 2000;
    const XString place = "USB port 1-1";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rig.emplace(TakeAndLeaveReportsUp());
        ASSERT_TRUE(rig->Start());
        EmulatedUsbUnit::Faults halting;
        halting.haltOutInOpeningFrame = c.haltInOpeningFrame;
        halting.outHalts = 1000000;
        unit.faults = halting;
        const long claimsBefore = unit.Claims();
        const size_t greetingsBefore = ReceivedOf(unit, kCmdCommand3).size();
        // The link clears each halt, and loses the unit at the last halt in a row: from the last
        // opening's first clear on, before its loss, the pulse stalls once, until the unit is opened
        // again or the held-back watch's time has passed.
        const long clearsBefore = unit.OutHaltsCleared();
        constexpr long kClearsBeforeLastLoss =
            (HeldBackUnits::kMaxLostOpenings - 1) * UsbLinkManager::kMaxHaltsInRow + 1;
        const auto wasLate = std::make_shared<bool>(false);
        if (c.lateAtLastLoss)
            rig->host->beforePulse = [this, wasLate, claimsBefore, clearsBefore]
            {
                if (*wasLate || unit.OutHaltsCleared() - clearsBefore < kClearsBeforeLastLoss)
                    return;
                *wasLate = true;
                TestSupport::WaitUntil(
                    [&] { return unit.Claims() - claimsBefore > HeldBackUnits::kMaxLostOpenings; },
                    kHeldWatchMs);
            };
        unit.Plug();
        const UnplugAtExit unplug(unit);
        const auto advice = [&] { return ShownAdvice(place); };
        bool gaveUp = false;
        int stage = 0;
        uint32_t heldAt = 0;
        long claimsWhenHeld = 0;
        long claimsLater = 0;
        GuiTestSupport::ModalDialogDriver script(
            [&](juce::Component&)
            {
                const uint32_t now = juce::Time::getMillisecondCounter();
                if (stage == 0 && rig->link->GetLossBook().IsHoldingBack() && advice() != nullptr)
                {
                    stage = 1;
                    heldAt = now;
                    claimsWhenHeld = unit.Claims() - claimsBefore;
                }
                else if (stage == 1 && now - heldAt >= kHeldWatchMs)
                {
                    claimsLater = unit.Claims() - claimsBefore;
                    unit.Unplug();
                    stage = 2;
                }
                else if (stage == 2 && advice() == nullptr && !rig->link->GetLossBook().IsHoldingBack())
                {
                    // The advice went with its unit; the reports of the cut takes stay up (no unit
                    // answered since), and end here.
                    stage = 3;
                    EndEveryDialog();
                    return true;
                }
                else if (stage == 0 && unit.Claims() - claimsBefore > kMostOpenings)
                    return GiveUp(gaveUp);
                return false;
            });
        OpenAndConnect();
        EXPECT_TRUE(RunServingUntil(
            [&]
            {
                if (stage == 0 && unit.Claims() - claimsBefore > kMostOpenings)
                    return GiveUp(gaveUp);
                return gaveUp || stage == 3;
            }))
            << "stage " << stage << ", " << unit.Claims() << " openings";
        ASSERT_FALSE(gaveUp) << "the unit was never held back: " << unit.Claims() << " openings";
        EXPECT_EQ(*wasLate, c.lateAtLastLoss);
        // Held back at its last loss, however late the connection sees it (a loss in the presets list
        // is seen when its window closes): never opened once more meanwhile.
        EXPECT_EQ(claimsWhenHeld, HeldBackUnits::kMaxLostOpenings);
        EXPECT_EQ(ReceivedOf(unit, kCmdCommand3).size() - greetingsBefore,
                  static_cast<size_t>(HeldBackUnits::kMaxLostOpenings))
            << "greetings";
        EXPECT_EQ(claimsLater, claimsWhenHeld) << "opened again while held back";
        EXPECT_EQ(rig->CountQuestions(UnitConnection::kConnectTitle), HeldBackUnits::kMaxLostOpenings);
        EXPECT_EQ(rig->CountQuestions(UnitConnection::kNoHardwareTitle), 1);
        EndEveryDialog();
        rig.reset();
        endEveryDialog = false;
    }
}

// The user quits while the unit takes no frames (busy elsewhere): the goodbye's frame stays queued,
// and the link's close goes on writing it for its drain's time before it gives up. The message loop
// turns all the while (a wait of the message thread past the limit would be counted), and the goodbye
// ends with the link closed.
TEST_F(UnitConnectionUsbTest, TheGoodbyeToAUnitThatTakesNoFramesNeverHoldsTheMessageThread)
{
    unit.Plug();
    ASSERT_TRUE(ConnectAtStartupServing()) << "asked: " << testing::PrintToString(rig->questions);
    // Far beyond the goodbye's wait and the close's drain: the unit takes nothing more meanwhile.
    constexpr uint32_t kBusyMs = 20000;
    const long next = static_cast<long>(unit.Received().size()) + 1;
    for (long frame = next; frame < next + 4; ++frame)
        unit.faults.heldFrames.push_back({frame, kBusyMs});
    // The goodbye's and the drain's waits in real time, as a user meets them.
    PlatformClock::SetTimeScale(1.0);
    PlatformClock::WatchThreadForLongSleeps(true);
    const uint32_t longBlocksBefore = PlatformClock::GetLongSleepCount();
    bool saidGoodbye = false;
    rig->connection->SayGoodbye([&] { saidGoodbye = true; });
    // Nothing moves between editor and unit here: waited for as long as the goodbye may take.
    const bool ended = GuiTestSupport::RunLoopUntil(
        [&]
        {
            unit.ServeEvents();
            return saidGoodbye;
        },
        static_cast<int>(kBusyMs));
    PlatformClock::WatchThreadForLongSleeps(false);
    ASSERT_TRUE(ended);
    EXPECT_EQ(PlatformClock::GetLongSleepCount(), longBlocksBefore);
    EXPECT_TRUE(rig->connection->IsGoodbyeSaid());
    // The close waits for the link's pump a bounded time: a pump slower than that (in a sanitizer's
    // build) closes the unit's pipes once its last write has ended.
    EXPECT_TRUE(GuiTestSupport::RunLoopUntil(
        [&]
        {
            unit.ServeEvents();
            return !rig->link->IsConnected();
        },
        static_cast<int>(kBusyMs)));
}

// A unit lost at every opening, its third loss at each phase of the exchange that follows its
// greeting, is held back, and the advice about it waits for nothing and holds up nothing: what its
// loss cut (a take's presets list, say, whose progress window runs) ends and is told, the status says
// that no unit is connected, and a good unit plugged in then is greeted and synchronised while the
// advice stays up, until the unit held back leaves the bus.
TEST_F(UnitConnectionUsbTest, AUnitHeldBackAtAnyPhaseHoldsUpNoJobAndTheNextUnitIsGreetedUnderItsAdvice)
{
    struct Case
    {
        const char* name;
        long haltInOpeningFrame;     // the editor's frame of each opening at which the unit is lost
        XDialogResult connectAnswer; // kOK takes the unit's data, kNo sends the editor's
        const char* cutTitle;        // what the loss cut is told as (nullptr: nothing here)
    };
    // The editor's frames of an opening: the greeting (1), the device-info request (2), command 12
    // (3), the recall whose answer is the compare answer (4), command 12 (5), the presets list (6 on,
    // two frames for each preset), then the send's GlobalDirty and the send-all (its bracket, then
    // every value).
    constexpr long kSendAllValueFrame = 6 + 2 * UnitShape::kPresetCount + 2 + 100;
    const Case cases[] = {
        {"the greeting", 1, XDialog::kOK, nullptr},
        {"the compare answer", 4, XDialog::kOK, UnitConnection::kTakeCutTitle},
        {"the presets list", 7, XDialog::kOK, UnitConnection::kTakeCutTitle},
        // The send-all tells its cut to the application, which this host is not.
        {"the send-all", kSendAllValueFrame, XDialog::kNo, nullptr},
    };
    const XString heldPlace = "USB port 1-1";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        rig.emplace(
            [this, &c](const std::string& title)
            {
                if (endEveryDialog)
                    return XDialog::kCancel;
                return title == UnitConnection::kConnectTitle ? c.connectAnswer : XDialog::kNotEnded;
            });
        ASSERT_TRUE(rig->Start());
        EmulatedUsbUnit::Faults halting;
        halting.haltOutInOpeningFrame = c.haltInOpeningFrame;
        halting.outHalts = 1000000;
        unit.faults = halting;
        const long claimsBefore = unit.Claims();
        const size_t greetingsBefore = ReceivedOf(unit, kCmdCommand3).size();
        const size_t infoRequestsBefore = ReceivedOf(unit, kCmdRequestDeviceInfo).size();
        std::optional<EmulatedUsbUnit> good;
        unit.Plug();
        const UnplugAtExit unplug(unit);
        const auto advice = [&] { return ShownAdvice(heldPlace); };
        /** The report of the last cut, while it shows. */
        const auto cutReport = [&]() -> juce::Component*
        {
            for (size_t i = rig->questions.size(); i-- > 0;)
                if (c.cutTitle != nullptr && rig->questions[i] == c.cutTitle)
                    return rig->asked[i] != nullptr && rig->asked[i]->isShowing()
                               ? rig->asked[i].getComponent()
                               : nullptr;
            return nullptr;
        };
        bool gaveUp = false;
        int stage = 0;
        long claimsWhenHeld = 0;
        /** What else the unit and the link had seen by then: tells a claim whose open failed (claims
            above openings), an opening never greeted, and a greeting the hand-shake gave up on (no
            device-info request after it) apart. */
        std::string seenWhenHeld;
        int questionsBeforeTheGoodUnit = 0;
        int cutReportsTold = 0;
        bool adviceUpAtTheGreeting = false, adviceUpAfterTheTake = false;
        // What the case does as the connection goes on: looked at in the case's loop and, while a
        // dialog's modal loop runs, from that loop.
        const auto step = [&]
        {
            // The notice that the good unit is served now, the one before held back.
            for (const auto& asked : rig->asked)
                if (auto* dialog = dynamic_cast<XOKDialog*>(asked.getComponent());
                    dialog != nullptr && dialog->isShowing() &&
                    std::string(dialog->GetText().CStr()).find("now serves") != std::string::npos)
                    dialog->EndModal(XDialog::kOK);
            if (stage == 0 && rig->link->GetLossBook().IsHoldingBack() && advice() != nullptr &&
                !rig->connection->IsConnecting() &&
                rig->host->SaidLast(UnitConnection::kNoConnectionStatus) &&
                (c.cutTitle == nullptr || cutReport() != nullptr))
            {
                // The loss that held the unit back has ended what it cut, and told it.
                stage = 1;
                claimsWhenHeld = unit.Claims() - claimsBefore;
                seenWhenHeld =
                    "openings " + std::to_string(rig->link->GetOpenCount()) + ", greetings " +
                    std::to_string(ReceivedOf(unit, kCmdCommand3).size() - greetingsBefore) +
                    ", device-info requests " +
                    std::to_string(ReceivedOf(unit, kCmdRequestDeviceInfo).size() - infoRequestsBefore);
                questionsBeforeTheGoodUnit = rig->CountQuestions(UnitConnection::kConnectTitle);
                cutReportsTold = c.cutTitle != nullptr ? rig->CountQuestions(c.cutTitle) : 0;
                good.emplace(unit, 2);
                good->Plug();
            }
            else if (stage == 1 && !ReceivedOf(*good, kCmdCommand3).empty())
            {
                stage = 2;
                adviceUpAtTheGreeting = advice() != nullptr;
            }
            else if (stage == 2 && rig->connection->IsHandshakeDone() &&
                     rig->CountQuestions(UnitConnection::kConnectTitle) == questionsBeforeTheGoodUnit + 1)
            {
                stage = 3;
                adviceUpAfterTheTake = advice() != nullptr;
                unit.Unplug();
            }
            else if (stage == 3 && advice() == nullptr && !rig->link->GetLossBook().IsHoldingBack())
            {
                stage = 4;
                EndEveryDialog();
            }
            else if (stage == 0 && unit.Claims() - claimsBefore > kMostOpenings)
                GiveUp(gaveUp);
            return gaveUp || stage == 4;
        };
        GuiTestSupport::ModalDialogDriver script([&](juce::Component&) { return step(); });
        OpenAndConnect();
        EXPECT_TRUE(RunServingUntil(
            [&]
            {
                if (good)
                    good->ServeEvents();
                return step();
            },
            [&] { return Moved(unit) + (good ? Moved(*good) : 0); }))
            << "stage " << stage << ", " << unit.Claims() - claimsBefore << " openings, held back "
            << rig->link->GetLossBook().IsHoldingBack() << ", advice " << (advice() != nullptr)
            << ", connecting " << rig->connection->IsConnecting() << ", last status "
            << (rig->host->statuses.empty() ? "" : rig->host->statuses.back()) << ", asked "
            << testing::PrintToString(rig->questions);
        ASSERT_FALSE(gaveUp) << "the unit was never held back: " << unit.Claims() - claimsBefore
                             << " openings";
        EXPECT_EQ(claimsWhenHeld, HeldBackUnits::kMaxLostOpenings) << seenWhenHeld;
        EXPECT_EQ(cutReportsTold, c.cutTitle != nullptr ? HeldBackUnits::kMaxLostOpenings : 0) << "cuts told";
        EXPECT_TRUE(adviceUpAtTheGreeting) << "the advice went before the good unit was greeted";
        EXPECT_TRUE(adviceUpAfterTheTake) << "the advice went when the good unit was synchronised";
        EXPECT_TRUE(good && good->IsClaimed()) << "the good unit is served on";
        EndEveryDialog();
        if (good)
            good->Unplug();
        // The test bed hands the link's requests on the node it still holds open to the unit's object:
        // the link goes first.
        rig.reset();
        good.reset();
        endEveryDialog = false;
    }
}

} // namespace UnitConnectionUsbTests
