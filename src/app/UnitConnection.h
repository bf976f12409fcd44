#pragma once

#include "app/HeldBackUnits.h"
#include "app/ShellTexts.h"
#include "app/UnitExchange.h"
#include "app/UnitGoodbye.h"
#include "app/UnitMessages.h"
#include "core/XHandler.h"
#include "core/XStepTimer.h"
#include "device/DeviceCommWatcher.h"
#include "device/FrameWriteWait.h"
#include "device/SendAllParamsJob.h"
#include "device/UnitAnswerWait.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class IUnitConnectionHost;
class IUnitSession;
class TWRPCUSBConnection;
class UsbLinkManager;
class XLooper;
class XMessage;

/** The editor's side of the life of a connection to the unit: it opens the USB link and the
    connection at start-up, greets each unit found (the connect hand-shake: the greeting, the
    device info, the user's choice of direction and the synchronisation), watches the link from the
    application's idle pulse (a new hand-shake when a unit comes back, the clean-up once when it
    goes, the firmware update offer), and says goodbye to the unit when the editor quits.

    Every wait on the unit or on time is a step on the application's looper (XStepTimer): the
    hand-shake's settling, its polls for the device info, the synchronisation's pauses and the
    goodbye's (UnitGoodbye) run while the message loop goes on, so the windows repaint and the user
    may quit at any moment; the status line says what the editor waits for. The pulse leaves the link
    alone while a hand-shake or the goodbye runs. Only the goodbye at shutdown (the message loop has
    ended) waits in the calling thread.

    Each unit is known by the link's opening that serves it (UsbLinkManager::GetOpenCount); the unit
    greeted, and the unit whose question was answered, are the watcher's unit session's
    (UnitSession). A hand-shake greets the unit of one opening, and only once the link serves it and no scan
   runs, so that its waits reach the unit as they are; each step checks that this unit is still there, and a
    unit that left ends the hand-shake with the clean-up of a lost link. A unit of any other opening
    (one that came back, also unseen between two pulses, or after a firmware update) gets the whole
    hand-shake. The firmware offer rests on the device info of the unit there now (an old version,
    or silence through the whole poll); after "No" the unit is greeted again and, declined once, goes
    on to the connect question without a second offer. A unit found in its bootloader is not
    greeted (it would take the frames' bytes as commands): it is offered the update, once each time
    it is found. With several units attached, the user learns which one is served, and a unit served
    at another place than the last one is told before the next question.

    Its messages follow the link (UnitMessages): the connect question of a unit that goes, and the
    notice before it of which unit is served, are withdrawn at the next pulse and the hand-shake ends as for a
   lost unit, so that the unit that comes back is greeted; the reports of a missing unit, of a take or
   send-all cut by the loss and of an update that ended without its unit are withdrawn when a unit answers its
   greeting (or a bootloader found is offered the update), and the link goes on looking for a unit while they
   are up. A send of the editor's data, or a take of the unit's, counts as cut from the moment the user chose
   it, whatever phase the loss meets (the presets list before it, say); a send-all is cut until the unit
   confirmed it (SendAllParamsJob). The report of a cut send says what the unit holds, and after it Return in
   the next connect question sends the editor's data again rather than taking the unit's half-written mix. A
   unit that stayed and confirms its values after the send-all gave up waiting has them all: its send-all
   ends as one confirmed in time, and its report is withdrawn.

    A unit lost before the exchange that follows its greeting is whole (UnitExchange: the take or the
    send done), HeldBackUnits::kMaxLostOpenings openings in a row, is held back by the link until it
    has left the bus, and the user is told what to do (HeldBackUnits); the texts that name the units
    attached name it as held back. That advice waits for nothing and nothing waits for it: the take or
    send its loss cut ends and is told, and the next unit is greeted, while it is up.

    Owned by the application (QM7App), which hands it its steps: the start-up's, the pulse's and the
    quit's. It is a handler of the looper it is given and receives its messages there itself: those
    it posts to itself (kMsgLinkScanned, kMsgUnitHeldBack) and the watcher's and the send-all's
    reports of a cut (kCutReportCodes), which are posted to the application and which the
    application binds to it. What it needs of the application comes through the unit session
    (IUnitSession) and its host (IUnitConnectionHost). It owns the connection over the link; the
    device watcher stays the host's, and must go before the connection. Message thread only
    (checked in the test builds); the goodbye's close of the link runs on a thread of its own
    (UnitGoodbye). */
class UnitConnection final : public XHandler, public UnitConnectionTexts
{
public:
    /** The connect hand-shake's waits, and how many one-second waits for the device info it makes
        before it gives up (one more than this). */
    static constexpr uint32_t kHandshakeSettleMs = 500;
    static constexpr uint32_t kDeviceInfoPollMs = 1000;
    static constexpr int32_t kDeviceInfoMaxPolls = 50;
    static constexpr uint32_t kHandshakeStepMs = 100;
    /** How often the hand-shake looks whether the link has written the greeting, and for how long
        (as long as it waits for the device info) before it counts the unit as silent. */
    static constexpr uint32_t kGreetingWritePollMs = 10;
    static constexpr int32_t kGreetingWriteMaxPolls =
        static_cast<int32_t>(kDeviceInfoPollMs / kGreetingWritePollMs * (kDeviceInfoMaxPolls + 1));
    /** How often the pulse reads the preset-dirty mark off the display. */
    static constexpr uint32_t kPresetDirtyCheckMs = 1000;
    /** How far the meters fall (and the gain reductions rise) per pulse while the link is down. */
    static constexpr double kMeterDecayStep = 0.5;

    static constexpr const char* kNoConnectionStatus = DeviceCommWatcher::kNoConnectionStatus;
    static constexpr const char* kConnectingStatus = "connecting...";
    static constexpr const char* kWaitingForUnitStatus = "waiting for the unit's answer...";
    static constexpr const char* kQuittingStatus = "quitting QM-Seven...";
    /** Follows the update's text when the unit was updated but is late to come back. */
    static constexpr const char* kUnitLateAdvice = "The editor connects to it as soon as it is back.";

    /** Which of several units attached the editor serves (an empty place: it cannot tell), told
        before the connect question, with the places of the units held back among them. */
    static XString ServedUnitText(size_t attached, const XString& place,
                                  const std::vector<XString>& heldBack = {});
    /** Told before the next question when the unit greeted is at another place than the last one,
        which is held back (fromHeldBack) or has gone. */
    static XString MovedUnitText(const XString& from, const XString& to, bool fromHeldBack = false);

    /** The start-up's scan for units has ended (posted from its thread to the connection):
        OnLinkScanned. */
    static constexpr uint32_t kMsgLinkScanned = FourCharCode("lnkS");
    /** A unit lost too often before its exchange was whole is held back (posted to the connection):
        OnUnitHeldBack. */
    static constexpr uint32_t kMsgUnitHeldBack = FourCharCode("unHB");
    /** The reports of a cut that the watcher and the send-all post to the application (and the
        connection, of a send the user chose, to its looper), which the application binds to the
        connection: OnAllValuesCut, OnSendAllCut. */
    static constexpr std::array<uint32_t, 2> kCutReportCodes{DeviceCommWatcher::kMsgAllValuesCut,
                                                             SendAllParamsJob::kMsgSendAllCut};

    /** Joins looper, whose thread must be the one the connection is used on, and whose steps it
        runs; link is the USB link it opens, watches and closes. */
    UnitConnection(IUnitSession& session, IUnitConnectionHost& host, XLooper& looper, UsbLinkManager& link);
    ~UnitConnection() override;

    /** Its own messages and the reports of a cut (see the constants above). */
    void MessageReceived(XMessage& message) override;

    // Start-up ------------------------------------------------------------------------------------

    /** The USB link's supervision off for the rest of the start-up, and the link opened: its scan
        for units (which waits for a unit's pipes to settle) runs on a thread of its own, whose end
        it posts to the connection (OnLinkScanned). Returns at once. */
    void OpenLink();
    /** The scan has ended: the connection opens, or the goodbye asked for meanwhile goes on. */
    void OnLinkScanned();
    /** Once the scan has ended: the connection over the link opened and the application's device
        watcher made on it, then the connect hand-shake started; when it has ended, the link's
        supervision goes on and startupEnd runs (the rest of the application's start-up). Returns
        at once ("connecting..." while the scan runs). */
    void Connect(std::function<void()> startupEnd);
    /** The "USB Connection" error when the link found no unit, followed by the link's reason when a
        unit was found but could not be opened. */
    void ReportMissingUnit();

    // The hand-shake ------------------------------------------------------------------------------

    /** Once per unit found: greets it, waits for its device info, asks the user which way to
        synchronise and does so, each wait a step. Nothing when it is done or running already. */
    void ConnectHandshake();
    /** A new hand-shake ("connecting...") when the link has a unit. */
    void Reconnect();
    bool IsHandshakeDone() const { return phase == HandshakePhase::whole; }
    /** True from the hand-shake's start until it has ended, whichever way. */
    bool IsHandshakeRunning() const
    {
        return phase != HandshakePhase::idle && phase != HandshakePhase::whole;
    }
    /** True from a greeting until the take or the send that follows it has ended (or none was
        chosen), or its unit has gone (UnitExchange): a loss meanwhile counts towards the unit's hold. */
    bool IsExchangePending() const { return exchange.IsPending(); }
    /** True while the start-up's scan or a hand-shake runs. */
    bool IsConnecting() const { return scanning || IsHandshakeRunning(); }
    /** Every output's crossover delay back to its default. */
    void ResetCrossoverDelays();

    // The pulse -----------------------------------------------------------------------------------

    /** Watches the link: whether the exchange after the last greeting is whole, the advice about each
        unit the link held back, a new hand-shake when it comes back, the clean-up once when it goes,
        the firmware update offer, the preset-dirty mark once a second. Not re-entered while it runs. */
    void OnPulse();
    /** The clean-up after the link went: presets, display, watcher, the loading mark, usbActive and
        rs232Active, and the status line says so. */
    void OnConnectionLost();
    /** The watcher gave up the answer with every value ('dvCt'): the user is told, and a take waits
        for its answer no longer. */
    void OnAllValuesCut();
    /** The item of the hand-shake's own 'dvAd' (a bool, true): the hand-shake has ended, which tells
        nothing of the answer a take waits for. */
    static constexpr const char* kHandshakeDoneItem = "handshakeDone";
    /** Given an answer with every value ('dvAd'): true, once, when it is the answer the take waits
        for (not the hand-shake's own message), which has replaced the editor's values with the
        unit's. */
    bool EndsTake(const XMessage& allValuesReceived);
    /** The link cut a send-all (SendAllParamsJob::kMsgSendAllCut), or the send was cut before the
        send-all began: the user is told what the unit holds, and Return in the next connect question
        sends the editor's data. */
    void OnSendAllCut();
    /** Starts a send-all of the editor's values (or lets one follow the send-all running); one that
        cannot start is told as a send cut before its first value. Whether it starts. */
    bool StartSendAll();
    /** True from a send-all cut until the next connect question is answered. */
    bool IsSendCut() const { return sendCut; }
    /** At the pulse, while a send-all cut is told: a unit whose send-all was cut unconfirmed and that
        stayed has confirmed it late (SendAllParamsJob::EndIfConfirmedLate): the send-all ends as one
        confirmed in time, and the report of the cut is withdrawn. */
    void HearLateConfirmation();
    /** The link held a unit back (kMsgUnitHeldBack, one for each): the user is told what to do,
        until it is no longer held back (an advice opened without a loop of its own). */
    void OnUnitHeldBack();
    /** One step of the meters' fall while the link is down. */
    void DecayMeters();

    // Quit ----------------------------------------------------------------------------------------

    /** The goodbye (UnitGoodbye): a running hand-shake stops; a send-all under way ends, leaving the
        unit in no bulk load; the user's kept changes, command 3 and a second's wait (steps) when the
        link is open; then the link is closed and its threads ended (on a thread of its own), what the
        unit did not take of it is told (a notice, kGoodbyeUnsaidTitle), and then runs. A goodbye
        said already runs then at once; one under way drops it (its own then runs). During the
        start-up's scan it goes on once the scan has ended. */
    void SayGoodbye(std::function<void()> then);
    /** True once the goodbye has been said and the link closed. */
    bool IsGoodbyeSaid() const { return goodbye.IsSaid(); }
    /** The goodbye at shutdown, when the message loop has ended: as SayGoodbye, but it waits in the
        calling thread. Nothing when it has been said or the start-up made no connection. */
    void SayGoodbyeAtShutdown();

    /** The connection to the unit (null before the start-up makes it). */
    TWRPCUSBConnection* GetConnection() const { return connection.get(); }

private:
    /** Where the connect hand-shake stands; a hand-shake runs from settling until it is idle or
        whole again. */
    enum class HandshakePhase
    {
        /** No hand-shake runs, and none is whole. */
        idle,
        /** The wait before the greeting. */
        settling,
        /** The greeting sent: its write by the link and the wait after it. */
        greeting,
        /** The device info asked for and polled. */
        awaitingInfo,
        /** The connect question, and the notice of which unit is served before it. */
        asking,
        /** The user chose to take the unit's data: its synchronisation runs (the watcher tells the
            cut of the answer once every value is asked for). */
        taking,
        /** The user chose to send the editor's data: its synchronisation runs (the send-all tells its
            own cut once it has started). */
        sending,
        /** The unit went while it took or sent, and the cut is told: the hand-shake's next step ends
            it. */
        lost,
        /** The hand-shake ended with the unit synchronised (or left as it was by the user's choice). */
        whole
    };

    void OpenConnection();

    // The hand-shake's steps, in order.

    /** After the settling wait: command 3 to a unit that is there, else the hand-shake ends. */
    void Greet();
    /** Once the link has written the greeting (its pump may write it late), the settling wait from
        there: the unit has its whole wait before the device-info request. */
    void AwaitGreetingWrite();
    /** The unit took no greeting or gave no device info in time: it counts as silent. */
    void GiveUpOnSilentUnit(DeviceCommWatcher& watcher);
    /** After the settling wait from the greeting's write: the device-info request. */
    void RequestDeviceInfo();
    /** Once a second: the device info in, or given up after kDeviceInfoMaxPolls + 1 polls, or the
        link gone. */
    void PollDeviceInfo();
    /** The connect question (from a step of its own: it runs a modal dialog), then the chosen way. */
    void AskAndSynchronise();
    /** The connect dialog of the unit's mode: 1 take the unit's data, 3 send the editor's, 2 quit,
        0 nothing (also when it was withdrawn). */
    int32_t AskSyncDirection(uint8_t unitMode);
    /** At the pulse: the connect question of a unit that has gone is withdrawn. */
    void WithdrawQuestionOfGoneUnit();
    /** Takes the unit's data (taking) or sends the editor's (sending): the maps, command 12, the
        recall of the edit buffer with its wait, the presets list, then the values one way or the
        other. */
    void Synchronise();
    /** After the recall's wait: command 12, then the presets list after a pause. */
    void EndRecallForSaving();
    /** The presets list (a modal progress window), then every value asked of the unit (taking) or
        sent to it (sending); the hand-shake is done. */
    void ReceivePresetsAndExchangeValues();
    /** The hand-shake done: the presets list refreshed, 'dvAd', usbActive. */
    void FinishHandshake();
    /** The hand-shake ended without a unit (linkLost), or without its answer. */
    void EndOffline(bool lost);
    /** Whichever way the hand-shake ended (ending: idle, or whole when it is done): the start-up's
        end after the first one. */
    void EndHandshake(HandshakePhase ending = HandshakePhase::idle);
    /** The one place the hand-shake's phase changes; each move is one that IsPhaseMove allows
        (checked in the test builds). */
    void EnterPhase(HandshakePhase next);
    /** Whether the hand-shake's phase may move from one phase to the other: a row of its table of
        moves, each with the step that makes it. */
    static bool IsPhaseMove(HandshakePhase from, HandshakePhase to);
    /** The watcher when the hand-shake may go on: null once the goodbye began or the watcher went. */
    DeviceCommWatcher* HandshakeWatcher() const;
    /** The watcher when the hand-shake may go on with the unit it greeted; otherwise the hand-shake
        has ended (with the clean-up of a lost link when the unit left) and null. */
    DeviceCommWatcher* GreetedUnitWatcher();
    /** The greeted unit was lost: a send or a take the user chose is told as cut. */
    void NoteHandshakeLoss();
    /** Tells the cut of a send that did not reach the send-all (the unit holds none of the values). */
    void PostSendCutBeforeSendAll();
    /** The greeted unit answered its greeting (or stayed silent through the whole poll). */
    void NoteGreetingAnswered();
    /** The link serves a unit that speaks frames, its open settled and no scan running: a unit to
        greet, whose hand-shake's waits reach it as they are. */
    bool IsUnitReadyToGreet() const;
    /** The opening of the unit the last hand-shake greeted (the watcher's session's); none without
        a watcher. */
    int64_t GetGreetedOpening() const;
    /** The link serves the unit the last hand-shake greeted (UnitSession::IsGreetedServed); false
        without a watcher. */
    bool IsGreetedServed() const;

    /** The pulse's watch of a unit the link serves: a new hand-shake when a unit comes back, the
        firmware update offer (also to a unit found in its bootloader), the preset-dirty mark. False
        when a hand-shake began, which has the rest of the pulse wait. */
    bool WatchUnit();
    /** The meters' fall while the link serves no unit speaking frames, and the clean-up once. */
    void ShowLinkLoss();
    /** The place of the unit the link serves, kept; a place other than the last one's is told
        (movedNotice) before the next question. */
    void NoteServedPlace(const XString& place);
    /** A modal OK message. */
    void TellUser(const char* title, const XString& text);
    /** The firmware update offer of the pulse, with link supervision off around it. The pulse
        goes on showing the link's loss while the offer, the update and their messages are up.
        With several units attached the user first learns which unit the update is for, or why it
        cannot be done (then no offer). */
    void OfferFirmwareUpdate();
    /** What the goodbye ends and speaks through now, and how it tells what the unit did not take. */
    UnitGoodbye::Parts GoodbyeParts();

    IUnitSession& session;
    IUnitConnectionHost& host;
    XLooper& looper;
    UsbLinkManager& link;
    std::unique_ptr<TWRPCUSBConnection> connection; // outlives the application's watcher, which uses it
    /** The hand-shake's waits. */
    XStepTimer handshakeSteps;
    UnitGoodbye goodbye;
    /** The start-up's scan (OpenLink); joined when it has ended. */
    std::thread scanThread;
    bool scanning = false;
    bool linkOpened = false;
    bool connectWanted = false;
    std::function<void()> startupEnd;
    HandshakePhase phase = HandshakePhase::idle;
    int32_t deviceInfoPolls = 0;
    /** The wait for the link's write of the greeting, looked at every kGreetingWritePollMs. */
    FrameWriteWait greetingWrite;
    /** The real floor under each of the hand-shake's waits for the unit (the greeting's write, the
        device info): counted from the wait's start, it keeps a fast clock's looks from giving up on
        a unit that a loaded machine only slowed down. */
    UnitAnswerWait handshakeWait{kDeviceInfoPollMs * (kDeviceInfoMaxPolls + 1)};
    /** Where the unit the last hand-shake greeted is attached. */
    XString greetedPlace;
    /** The unit the last hand-shake greeted gave its device info (or stayed silent through the
        whole poll). */
    bool greetingAnswered = false;
    /** The link's opening of the unit whose firmware offer the user declined (0: none). */
    uint32_t declinedOpening = 0;
    /** The opening of the bootloader last offered the update (0: none). */
    uint32_t offeredBootloaderOpening = 0;
    /** Where the last unit served was attached, and what the user is to learn of a move. */
    XString servedPlace;
    XString movedNotice;
    bool pulseGuard = false;
    /** The firmware offer, the update or its messages are up. */
    bool updateRunning = false;
    bool linkLost = false;
    /** The firmware is checked once the device info is in. */
    bool deviceCheckPending = true;
    bool dirtyCheckStarted = false;
    uint32_t lastDirtyCheck = 0;
    UnitMessages messages;
    /** The exchange that follows the last greeting. */
    UnitExchange exchange;
    /** The advices about the units the link held back. */
    HeldBackUnits heldBack;
    bool sendCut = false;
    /** Send cuts posted by the connection itself (before a send-all began) and not told yet. */
    int32_t sendCutsBeforeSendAll = 0;
    /** A take asked for every value and its answer has neither come nor been cut. */
    bool takeAnswerAwaited = false;
};
