#include "app/UnitConnection.h"

#include "app/FirmwareUpdateDialog.h"
#include "app/FirmwareUpdateWindow.h"
#include "app/IUnitConnectionHost.h"
#include "app/PresetReceiveThread.h"
#include "app/ShellDialogs.h"
#include "core/MessageThreadCheck.h"
#include "core/StateCheck.h"
#include "core/XLooper.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommWatcher.h"
#include "device/FirmwareUpdateJob.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "device/IUnitSession.h"
#include "device/SendAllParamsJob.h"
#include "device/TWRPCUSBConnection.h"
#include "device/UnitShape.h"
#include "device/UsbLinkManager.h"
#include "gui/XErrorDialog.h"
#include "gui/XOKDialog.h"
#include "platform/PlatformClock.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <thread>
#include <utility>

namespace
{

/** Answers of the connect dialogs: which way the data goes. */
constexpr int32_t kSyncNothing = 0;
constexpr int32_t kSyncFromUnit = 1;
constexpr int32_t kSyncQuit = 2;
constexpr int32_t kSyncToUnit = 3;

/** Two notices as one text, a blank line between them. */
XString Joined(const XString& first, const XString& second)
{
    if (first.IsEmpty())
        return second;
    return second.IsEmpty() ? first : first + "\n\n" + second;
}

} // namespace

XString UnitConnection::ServedUnitText(size_t attached, const XString& place,
                                       const std::vector<XString>& heldBack)
{
    XString text;
    if (place.IsEmpty())
        text.Format("%d units are attached; the editor serves one of them and cannot tell where it is "
                    "plugged in. To work with another one, unplug the others.",
                    static_cast<int>(attached));
    else
        text.Format("%d units are attached; the editor serves the unit at %s. To work with another one, "
                    "unplug the others.",
                    static_cast<int>(attached), place.CStr());
    for (const XString& held : heldBack)
    {
        XString heldText;
        heldText.Format(" The unit at %s is held back.", held.CStr());
        text = text + heldText;
    }
    return text;
}

XString UnitConnection::MovedUnitText(const XString& from, const XString& to, bool fromHeldBack)
{
    XString text;
    text.Format(fromHeldBack ? "The unit at %s is held back; the editor now serves the unit at %s."
                             : "The unit at %s has gone; the editor now serves the unit at %s.",
                from.CStr(), to.CStr());
    return text;
}

UnitConnection::UnitConnection(IUnitSession& unitSession, IUnitConnectionHost& connectionHost,
                               XLooper& stepLooper, UsbLinkManager& usbLink)
    : XHandler("unitConnection"), session(unitSession), host(connectionHost), looper(stepLooper),
      link(usbLink), handshakeSteps(&stepLooper, "handshakeSteps"), goodbye(stepLooper, usbLink),
      greetingWrite(kGreetingWriteMaxPolls), exchange(usbLink.GetLossBook()), heldBack(usbLink)
{
    KRX_ASSERT_MESSAGE_THREAD;
    stepLooper.AddHandler(this);
}

UnitConnection::~UnitConnection()
{
    // The scan posts to this handler: it ends before the handler leaves the looper.
    if (scanThread.joinable())
        scanThread.join();
    if (XLooper* attachedTo = GetLooper())
        attachedTo->RemoveHandler(this);
}

void UnitConnection::MessageReceived(XMessage& message)
{
    KRX_ASSERT_MESSAGE_THREAD;
    const uint32_t what = message.GetWhat();
    if (what == kMsgLinkScanned)
        OnLinkScanned();
    else if (what == kMsgUnitHeldBack)
        OnUnitHeldBack();
    else if (what == DeviceCommWatcher::kMsgAllValuesCut)
        OnAllValuesCut();
    else if (what == SendAllParamsJob::kMsgSendAllCut)
        OnSendAllCut();
    else
        XHandler::MessageReceived(message);
}

// Start-up --------------------------------------------------------------------------------------

void UnitConnection::OpenLink()
{
    KRX_ASSERT_MESSAGE_THREAD;
    link.SetAutoReconnect(false);
    linkOpened = true;
    // The scan waits for a unit's pipes to settle: on a thread of its own, so the start-up goes on
    // and the window comes up meanwhile. Its end reaches the connection as a message.
    scanning = true;
    scanThread = std::thread(
        [this]
        {
            link.Open();
            PostCode(kMsgLinkScanned);
        });
}

void UnitConnection::OnLinkScanned()
{
    KRX_ASSERT_MESSAGE_THREAD;
    if (scanThread.joinable())
        scanThread.join();
    if (!scanning)
        return;
    scanning = false;
    if (goodbye.IsAsked())
        goodbye.Say(GoodbyeParts());
    else if (connectWanted)
        OpenConnection();
}

void UnitConnection::Connect(std::function<void()> end)
{
    KRX_ASSERT_MESSAGE_THREAD;
    startupEnd = std::move(end);
    connectWanted = true;
    if (!scanning)
    {
        OpenConnection();
        return;
    }
    host.SetStatusText(kConnectingStatus);
}

void UnitConnection::OpenConnection()
{
    if (connection == nullptr)
        connection = std::make_unique<TWRPCUSBConnection>(link);
    connection->Open();
    host.SetDeviceWatcher(std::make_unique<DeviceCommWatcher>(connection.get()));
    ConnectHandshake();
}

void UnitConnection::ReportMissingUnit()
{
    KRX_ASSERT_MESSAGE_THREAD;
    if (link.IsConnected())
        return;
    // A unit that was found but could not be opened says only why and what to do (a missing udev
    // rule, another program that holds it). The report goes when a unit is greeted.
    const XString notOpened = link.GetOpenFailureReason();
    messages.Run(*(notOpened.IsEmpty() ? ShellDialogs::MissingUnit(link.GetMessageText())
                                       : ShellDialogs::UnitNotOpened(notOpened)),
                 session.GetParentView(), UnitMessages::Kind::lossReport);
}

// Connect hand-shake ----------------------------------------------------------------------------

void UnitConnection::ConnectHandshake()
{
    KRX_ASSERT_MESSAGE_THREAD;
    if (phase != HandshakePhase::idle || goodbye.IsAsked() || goodbye.IsSaid())
        return;
    EnterPhase(HandshakePhase::settling);
    // Whatever an earlier unit answered or kept silent, this one is asked anew.
    if (DeviceCommWatcher* watcher = session.GetDeviceWatcher())
        watcher->SetNoDeviceAnswer(false);
    if (session.IsUnitConnected())
        host.SetStatusText(kConnectingStatus);
    handshakeSteps.RunAfter(kHandshakeSettleMs, [this] { Greet(); });
}

DeviceCommWatcher* UnitConnection::HandshakeWatcher() const
{
    return goodbye.IsAsked() || goodbye.IsSaid() ? nullptr : session.GetDeviceWatcher();
}

DeviceCommWatcher* UnitConnection::GreetedUnitWatcher()
{
    DeviceCommWatcher* watcher = HandshakeWatcher();
    if (watcher == nullptr)
    {
        EndHandshake();
        return nullptr;
    }
    // A unit the pulse saw go gets nothing more, also were its link back as it was.
    if (phase != HandshakePhase::lost && watcher->GetSession().IsGreetedServed())
        return watcher;
    // The unit left (and may be back already as a new opening): nothing more goes to it, and the
    // pulse greets the unit that comes.
    linkLost = true;
    OnConnectionLost();
    // Told before the start-up's end, which may run modal reports of its own.
    NoteHandshakeLoss();
    EndHandshake();
    return nullptr;
}

void UnitConnection::NoteHandshakeLoss()
{
    // The editor's data was to go to the unit: whatever the send had reached (the presets list
    // before it, say), the unit does not hold it, and the user is told as of a send-all cut.
    if (phase == HandshakePhase::sending)
        PostSendCutBeforeSendAll();
    // The unit's data was to be taken: the editor keeps its values, and the user is told as of a cut
    // answer.
    if (phase == HandshakePhase::taking)
        looper.PostCode(DeviceCommWatcher::kMsgAllValuesCut);
    // Told once: the hand-shake's next step finds the unit gone and ends.
    if (phase == HandshakePhase::sending || phase == HandshakePhase::taking)
        EnterPhase(HandshakePhase::lost);
}

bool UnitConnection::StartSendAll()
{
    KRX_ASSERT_MESSAGE_THREAD;
    // From its start the send-all tells of its own cut; one that cannot start is cut already.
    SendAllParamsJob* sendAll = host.GetSendAllJob();
    if (sendAll != nullptr && sendAll->Start())
        return true;
    PostSendCutBeforeSendAll();
    return false;
}

void UnitConnection::PostSendCutBeforeSendAll()
{
    ++sendCutsBeforeSendAll;
    looper.PostCode(SendAllParamsJob::kMsgSendAllCut);
}

void UnitConnection::NoteGreetingAnswered()
{
    greetingAnswered = true;
}

int64_t UnitConnection::GetGreetedOpening() const
{
    const DeviceCommWatcher* watcher = session.GetDeviceWatcher();
    return watcher != nullptr ? watcher->GetSession().GetGreetedOpening() : UnitSession::kNoSession;
}

bool UnitConnection::IsGreetedServed() const
{
    const DeviceCommWatcher* watcher = session.GetDeviceWatcher();
    return watcher != nullptr && watcher->GetSession().IsGreetedServed();
}

bool UnitConnection::IsUnitReadyToGreet() const
{
    // A bootloader (left in flash mode by a failed update, or found by its ids) speaks no frames: it
    // is no unit to greet.
    return link.IsServing() && !link.IsScanning() && link.TakesFrames();
}

bool UnitConnection::EndsTake(const XMessage& allValuesReceived)
{
    KRX_ASSERT_MESSAGE_THREAD;
    bool fromHandshake = false;
    allValuesReceived.FindBool(kHandshakeDoneItem, fromHandshake);
    if (fromHandshake || !takeAnswerAwaited)
        return false;
    takeAnswerAwaited = false;
    return true;
}

void UnitConnection::Greet()
{
    DeviceCommWatcher* watcher = HandshakeWatcher();
    if (watcher == nullptr || !IsUnitReadyToGreet())
    {
        EndOffline(true);
        return;
    }
    const UsbLinkManager::ServedDevice served = link.GetServedDevice();
    greetedPlace = served.place;
    greetingAnswered = false;
    takeAnswerAwaited = false;
    EnterPhase(HandshakePhase::greeting);
    exchange.Begin(served.opening, link.GetFrameCounts().lost);
    NoteServedPlace(served.place);
    // The session's unit from now: its greeting reaches it, or no unit (another came in its place).
    watcher->GreetUnit(served.opening);
    // The link queues the greeting at once and its pump writes it later: the unit's wait runs from
    // the write, which the link counts as settled. Frames queued meanwhile by others are waited for too.
    greetingWrite.Begin(link.GetFrameCounts().queued);
    handshakeWait.Restart();
    AwaitGreetingWrite();
}

void UnitConnection::AwaitGreetingWrite()
{
    DeviceCommWatcher* watcher = GreetedUnitWatcher();
    if (watcher == nullptr)
        return;
    switch (greetingWrite.Look(link.GetFrameCounts()))
    {
    case FrameWriteWait::State::written:
        handshakeSteps.RunAfter(kHandshakeSettleMs, [this] { RequestDeviceInfo(); });
        break;
    case FrameWriteWait::State::waiting:
        handshakeSteps.RunAfter(kGreetingWritePollMs, [this] { AwaitGreetingWrite(); });
        break;
    case FrameWriteWait::State::givenUp:
        if (!handshakeWait.HasPassed())
        {
            handshakeSteps.RunAfter(kGreetingWritePollMs, [this] { AwaitGreetingWrite(); });
            break;
        }
        // A unit that takes not even its greeting is as silent as one that never answers it.
        GiveUpOnSilentUnit(*watcher);
        break;
    }
}

void UnitConnection::GiveUpOnSilentUnit(DeviceCommWatcher& watcher)
{
    // The pulse offers the update: a unit that never answers counts as out of date.
    NoteGreetingAnswered();
    watcher.SetNoDeviceAnswer(true);
    EndOffline(false);
}

void UnitConnection::RequestDeviceInfo()
{
    DeviceCommWatcher* watcher = GreetedUnitWatcher();
    if (watcher == nullptr)
        return;
    EnterPhase(HandshakePhase::awaitingInfo);
    watcher->SetAwaitingDeviceInfo(true);
    watcher->RequestDeviceInfo();
    host.SetStatusText(kWaitingForUnitStatus);
    deviceInfoPolls = 0;
    handshakeWait.Restart();
    handshakeSteps.RunAfter(kDeviceInfoPollMs, [this] { PollDeviceInfo(); });
}

void UnitConnection::PollDeviceInfo()
{
    DeviceCommWatcher* watcher = GreetedUnitWatcher();
    if (watcher == nullptr)
        return;
    if (watcher->IsAwaitingDeviceInfo())
    {
        if (++deviceInfoPolls > kDeviceInfoMaxPolls && handshakeWait.HasPassed())
            GiveUpOnSilentUnit(*watcher);
        else
            handshakeSteps.RunAfter(kDeviceInfoPollMs, [this] { PollDeviceInfo(); });
        return;
    }
    NoteGreetingAnswered();
    // A unit answered: what was said about its absence or loss is no longer true.
    messages.Withdraw(UnitMessages::Kind::lossReport);
    // A unit whose update the user declined is synchronised with the firmware it has.
    if (!watcher->IsFirmwareOk() && declinedOpening != GetGreetedOpening())
    {
        // No connect question: the pulse offers the firmware update.
        host.SetStatusText(DeviceCommWatcher::kConnectedStatus);
        GetAppParamGroups().GetParam(GlobalParamTables::kUsbActiveId)->SetValue(1.0, true);
        EndHandshake();
        return;
    }
    host.SetStatusText(kConnectingStatus);
    EnterPhase(HandshakePhase::asking);
    // The question runs a modal dialog: from a step of its own, never inside this one's timer.
    handshakeSteps.RunAfter(0, [this] { AskAndSynchronise(); });
}

void UnitConnection::AskAndSynchronise()
{
    DeviceCommWatcher* watcher = GreetedUnitWatcher();
    if (watcher == nullptr)
        return;
    // With several units attached, or another unit than before, the user learns which one this is.
    XString served = std::exchange(movedNotice, XString());
    const size_t attached = link.ListAttached().size();
    if (attached > 1)
        served = Joined(served, ServedUnitText(attached, greetedPlace, link.GetLossBook().GetHeldPlaces()));
    if (!served.IsEmpty())
    {
        // About the unit greeted: withdrawn as its question is when it goes, so that the unit that
        // comes next is greeted at once.
        XView* parent = session.GetParentView();
        messages.Run(*ShellDialogs::Message(XString(kNoHardwareTitle), served, parent), parent,
                     UnitMessages::Kind::unitQuestion);
        watcher = GreetedUnitWatcher();
        if (watcher == nullptr)
            return;
    }
    const int32_t direction = AskSyncDirection(watcher->GetUnitMode());
    // The unit may have left while the question was open (which withdrew it): the hand-shake ends
    // as for a lost unit.
    if (GreetedUnitWatcher() == nullptr)
        return;
    GetAppParamGroups().GetParam(GlobalParamTables::kConfirmChangeListenModeId)->SetValue(0.0, true);
    if (direction == kSyncFromUnit || direction == kSyncToUnit)
    {
        EnterPhase(direction == kSyncToUnit ? HandshakePhase::sending : HandshakePhase::taking);
        Synchronise();
        return;
    }
    if (direction == kSyncQuit)
        looper.PostCode(XMsgCode::kQuitApplication);
    // The unit stays connected without a synchronisation: the editor no longer connects (unless a
    // goodbye has begun, which has its own status).
    if (HandshakeWatcher() != nullptr)
        host.SetStatusText(DeviceCommWatcher::kConnectedStatus);
    FinishHandshake();
}

int32_t UnitConnection::AskSyncDirection(uint8_t unitMode)
{
    XView* parent = session.GetParentView();
    bool withdrawn = false;
    const XDialogResult answer = messages.Run(*ShellDialogs::ConnectQuestion(unitMode, parent, sendCut),
                                              parent, UnitMessages::Kind::unitQuestion, &withdrawn);
    if (withdrawn)
        return kSyncNothing;
    sendCut = false;
    switch (unitMode)
    {
    case DeviceCommWatcher::kUnitLockedOut:
        return answer == XDialog::kOK ? kSyncFromUnit : kSyncQuit;
    case DeviceCommWatcher::kUnitSlaved:
        if (answer == XDialog::kOK)
        {
            // Quits without the question of the close hook, once a changed document has been offered
            // to be saved; that question's Cancel lets the hand-shake end without a synchronisation.
            host.QuitAtOnce();
        }
        return kSyncNothing;
    default:
        return answer;
    }
}

void UnitConnection::Synchronise()
{
    if (phase == HandshakePhase::taking)
        ResetCrossoverDelays();
    // The session begins for the unit whose question was answered: the one greeted, should it still
    // be there (a unit that came in its place since begins none).
    session.GetDeviceWatcher()->BuildWireIdMaps(false, GetGreetedOpening());
    handshakeSteps.RunAfter(kHandshakeStepMs,
                            [this]
                            {
                                DeviceCommWatcher* watcher = GreetedUnitWatcher();
                                if (watcher == nullptr)
                                    return;
                                watcher->SendCommand12(0);
                                // RecallPresetForSaving of the edit buffer, its wait a step.
                                watcher->SendRecallPresetForSaving(0);
                                handshakeSteps.RunAfter(DeviceCommWatcher::kAfterRecallMs,
                                                        [this] { EndRecallForSaving(); });
                            });
}

void UnitConnection::EndRecallForSaving()
{
    DeviceCommWatcher* watcher = GreetedUnitWatcher();
    if (watcher == nullptr)
        return;
    watcher->SendCommand12(0);
    handshakeSteps.RunAfter(kHandshakeStepMs, [this] { ReceivePresetsAndExchangeValues(); });
}

void UnitConnection::ReceivePresetsAndExchangeValues()
{
    DeviceCommWatcher* watcher = GreetedUnitWatcher();
    if (watcher == nullptr)
        return;
    PresetReceiveThread::ReceiveAllPresets(watcher, host.GetPresets());
    watcher = GreetedUnitWatcher();
    if (watcher == nullptr)
        return;
    if (phase == HandshakePhase::taking)
    {
        // From its request on the watcher tells of a cut answer.
        watcher->RequestAllParams();
        takeAnswerAwaited = true;
    }
    else
    {
        watcher->SendParamIdCommand(GetAppParamGroups().GetParam(GlobalParamTables::kGlobalDirtyId));
        StartSendAll();
    }
    FinishHandshake();
}

void UnitConnection::FinishHandshake()
{
    host.ClearPresetList(true);
    // Told apart from the watcher's message of an answer with every value, which the take waits for.
    XMessage done(DeviceCommWatcher::kMsgAllValuesReceived);
    done.AddBool(kHandshakeDoneItem, true);
    looper.PostMessage(&done);
    GetAppParamGroups().GetParam(GlobalParamTables::kUsbActiveId)->SetValue(1.0, true);
    EndHandshake(HandshakePhase::whole);
}

void UnitConnection::EndOffline(bool lost)
{
    if (lost)
        linkLost = true;
    host.SetStatusText(kNoConnectionStatus);
    EndHandshake();
}

void UnitConnection::EndHandshake(HandshakePhase ending)
{
    EnterPhase(ending);
    if (!startupEnd)
        return;
    link.SetAutoReconnect(true);
    // Taken out first: the start-up's end runs once, and may run modal dialogs.
    const std::function<void()> end = std::exchange(startupEnd, nullptr);
    end();
}

void UnitConnection::EnterPhase(HandshakePhase next)
{
    KRX_ASSERT_STATE(IsPhaseMove(phase, next));
    phase = next;
}

bool UnitConnection::IsPhaseMove(HandshakePhase from, HandshakePhase to)
{
    using Phase = HandshakePhase;
    struct Move
    {
        Phase from;
        Phase to;
    };
    static constexpr Move kMoves[] = {
        {Phase::idle, Phase::settling},         // ConnectHandshake
        {Phase::settling, Phase::greeting},     // Greet
        {Phase::greeting, Phase::awaitingInfo}, // RequestDeviceInfo
        {Phase::awaitingInfo, Phase::asking},   // PollDeviceInfo
        {Phase::asking, Phase::taking},         // AskAndSynchronise
        {Phase::asking, Phase::sending},        // AskAndSynchronise
        {Phase::asking, Phase::whole},          // FinishHandshake, when no data goes
        {Phase::taking, Phase::whole},          // FinishHandshake
        {Phase::sending, Phase::whole},         // FinishHandshake
        {Phase::taking, Phase::lost},           // NoteHandshakeLoss: the unit went
        {Phase::sending, Phase::lost},          // NoteHandshakeLoss: the unit went
        // EndHandshake, when the hand-shake ends otherwise (no unit, no answer, a unit left for the
        // firmware offer, the unit lost), and SayGoodbye, which stops it.
        {Phase::settling, Phase::idle},
        {Phase::greeting, Phase::idle},
        {Phase::awaitingInfo, Phase::idle},
        {Phase::asking, Phase::idle},
        {Phase::taking, Phase::idle},
        {Phase::sending, Phase::idle},
        {Phase::lost, Phase::idle},
        // EndHandshake, from a step whose modal run outlived a goodbye that stopped the hand-shake.
        {Phase::idle, Phase::idle},
        {Phase::whole, Phase::idle}, // Reconnect
    };
    return std::any_of(std::begin(kMoves), std::end(kMoves),
                       [&](const Move& move) { return move.from == from && move.to == to; });
}

void UnitConnection::Reconnect()
{
    KRX_ASSERT_MESSAGE_THREAD;
    // A hand-shake done is done no longer; one running goes on.
    if (phase == HandshakePhase::whole)
        EnterPhase(HandshakePhase::idle);
    if (!IsUnitReadyToGreet())
        return;
    host.SetStatusText(kConnectingStatus);
    ConnectHandshake();
}

void UnitConnection::ResetCrossoverDelays()
{
    KRX_ASSERT_MESSAGE_THREAD;
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        if (ChannelOutput* group = GetOutputChannel(output))
            if (XParam* delay = group->GetParam(ChannelParamTables::kCrossoverDelayId))
                delay->SetValue(delay->GetDefault(), true);
}

// Idle pulse ------------------------------------------------------------------------------------

void UnitConnection::OnPulse()
{
    KRX_ASSERT_MESSAGE_THREAD;
    exchange.Review(
        UnitExchange::Observe(link, IsHandshakeRunning(), session.GetDeviceWatcher(), host.GetSendAllJob()));
    // Each unit the link held back is told from a message of its own, outside the pulse.
    for (size_t held = heldBack.TakeNewlyHeldBack(); held > 0; --held)
        PostCode(kMsgUnitHeldBack);
    WithdrawQuestionOfGoneUnit();
    heldBack.WithdrawAdvicesOfUnitsLetGo(messages);
    HearLateConfirmation();
    // A hand-shake and the goodbye have the link to themselves.
    if (pulseGuard || IsHandshakeRunning() || goodbye.IsAsked() || goodbye.IsSaid())
        return;
    // The link is watched once the start-up has opened it and made the connection.
    if (!session.IsStartupComplete() || connection == nullptr)
        return;
    pulseGuard = true;
    // A firmware update (with its questions and messages) has the unit to itself; only the link's
    // loss shows meanwhile, as soon as it happens.
    if (!updateRunning && !WatchUnit())
    {
        pulseGuard = false;
        return;
    }
    ShowLinkLoss();
    pulseGuard = false;
}

bool UnitConnection::WatchUnit()
{
    const uint32_t now = PlatformClock::GetTickCount();
    if (!dirtyCheckStarted)
    {
        dirtyCheckStarted = true;
        lastDirtyCheck = now;
    }
    if (session.IsUnitConnected() && IsUnitReadyToGreet())
    {
        if (linkLost || !IsGreetedServed())
        {
            // A unit of another opening came, also one the pulse never saw go: the clean-up of the
            // one before (once), then the whole hand-shake for it.
            if (!linkLost)
            {
                OnConnectionLost();
                NoteHandshakeLoss();
            }
            linkLost = false;
            Reconnect();
            // The rest waits for the hand-shake's end: the device info is not in yet.
            if (IsHandshakeRunning())
                return false;
        }
        DeviceCommWatcher* watcher = session.GetDeviceWatcher();
        // Only the answer (or silence) of the unit there now counts.
        if (watcher != nullptr && greetingAnswered && IsGreetedServed() &&
            ((deviceCheckPending && !watcher->IsAwaitingDeviceInfo()) || watcher->IsNoDeviceAnswer()))
        {
            watcher->SetNoDeviceAnswer(false);
            deviceCheckPending = false;
            if (!watcher->IsFirmwareOk() && declinedOpening != GetGreetedOpening())
                OfferFirmwareUpdate();
        }
        if (PlatformClock::TicksSince(lastDirtyCheck, PlatformClock::GetTickCount()) > kPresetDirtyCheckMs)
        {
            GetAppParamGroups()
                .GetParam(GlobalParamTables::kPresetDirtyId)
                ->SetValue(host.IsPresetDirty() ? 1.0 : 0.0, true);
            lastDirtyCheck = PlatformClock::GetTickCount();
        }
    }
    else if (link.IsBootloaderServed() && link.IsServing() && !link.IsScanning() &&
             offeredBootloaderOpening != link.GetOpenCount())
    {
        // A unit found in its bootloader (an update cut short) is offered the update, once for
        // each time it is found; it hears no frame. What was said of a missing unit is no longer true.
        offeredBootloaderOpening = link.GetOpenCount();
        NoteServedPlace(link.GetServedPlace());
        messages.Withdraw(UnitMessages::Kind::lossReport);
        OfferFirmwareUpdate();
    }
    return true;
}

void UnitConnection::ShowLinkLoss()
{
    // A bootloader speaks no frames: it is no unit the editor serves, and the meters fall.
    if (link.IsAlive() && link.IsConnected() && link.TakesFrames())
        return;
    DecayMeters();
    if (!linkLost)
    {
        linkLost = true;
        OnConnectionLost();
        NoteHandshakeLoss();
    }
}

void UnitConnection::NoteServedPlace(const XString& place)
{
    if (place.IsEmpty())
        return;
    if (!servedPlace.IsEmpty() && place.Compare(servedPlace.CStr()) != 0)
        movedNotice = MovedUnitText(servedPlace, place, link.GetLossBook().IsHeldAt(servedPlace));
    servedPlace = place;
}

void UnitConnection::TellUser(const char* title, const XString& text)
{
    ShellDialogs::Message(XString(title), text, session.GetParentView())
        ->RunModal(session.GetParentView(), 0);
}

void UnitConnection::WithdrawQuestionOfGoneUnit()
{
    if (!messages.IsOpen(UnitMessages::Kind::unitQuestion))
        return;
    if (!IsGreetedServed())
        messages.Withdraw(UnitMessages::Kind::unitQuestion);
}

void UnitConnection::OfferFirmwareUpdate()
{
    link.SetAutoReconnect(false);
    // The pulse goes on watching the link while the update and its messages are up.
    updateRunning = true;
    pulseGuard = false;
    const uint32_t offeredOpening = link.GetOpenCount();
    XString targetNotice;
    const bool canUpdate = FirmwareUpdateJob::CheckTarget(link, targetNotice);
    const XString notice = Joined(std::exchange(movedNotice, XString()), targetNotice);
    if (!notice.IsEmpty())
        TellUser(kFirmwareTitle, notice);
    XView* parent = session.GetParentView();
    const bool update = canUpdate && ShellDialogs::FirmwareOffer(parent)->RunModal(parent, 0) == XDialog::kOK;
    if (update)
    {
        FirmwareUpdateWindow window(host.GetFirmwareUpdateHost(), link);
        window.runThread();
        const bool success = window.IsSuccess();
        const XString errorText = window.GetErrorText();
        // A unit the update left in its bootloader is offered it again only when it is found anew.
        offeredBootloaderOpening = link.GetOpenCount();
        if (success)
        {
            // The loss seen during the update's restarts has been cleaned up; the unit back is greeted.
            linkLost = false;
            Reconnect();
        }
        else if (window.IsUnitLate() || errorText == FirmwareUpdateJob::kNoUnitText)
        {
            // The unit is away (written and verified but late, or gone): the link looks for it
            // again, and the pulse claims it as soon as it comes, unit or bootloader, which
            // withdraws this report of its absence.
            link.SetAutoReconnect(true);
            updateRunning = false;
            XView* view = session.GetParentView();
            const std::unique_ptr<XOKDialog> report =
                window.IsUnitLate() ? ShellDialogs::Message(XString(FirmwareUpdateWindow::kTitle),
                                                            errorText + "\n" + kUnitLateAdvice, view)
                                    : ShellDialogs::FirmwareError(errorText);
            messages.Run(*report, view, UnitMessages::Kind::lossReport);
        }
        else
        {
            ShellDialogs::FirmwareError(errorText)->RunModal(parent, 0);
        }
    }
    pulseGuard = true;
    updateRunning = false;
    link.SetAutoReconnect(true);
    if (!update)
    {
        // Not now: the unit there is greeted again and synchronised with the firmware it has.
        declinedOpening = offeredOpening;
        Reconnect();
    }
}

void UnitConnection::DecayMeters()
{
    KRX_ASSERT_MESSAGE_THREAD;
    const auto fall = [](XParam* meter)
    {
        if (meter != nullptr)
            meter->SetValue(std::max(meter->GetValue() - kMeterDecayStep, meter->GetMin()), true);
    };
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
        if (ChannelInput* group = GetInputChannel(input))
            fall(group->GetParam(ChannelParamTables::kInputMeterId));
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
    {
        ChannelOutput* group = GetOutputChannel(output);
        if (group == nullptr)
            continue;
        fall(group->GetParam(ChannelParamTables::kOutputMeterId));
        if (XParam* reduction = group->GetParam(ChannelParamTables::kGainReductionId))
        {
            const double risen = reduction->GetValue() + kMeterDecayStep;
            const double max = reduction->GetMax();
            reduction->SetValue(risen > max - kMeterDecayStep ? max : risen, true);
        }
    }
    XParam* load = GetAppParamGroups().GetParam(GlobalParamTables::kDSPLoadId);
    load->SetValue(load->GetDefault(), true);
}

void UnitConnection::OnConnectionLost()
{
    KRX_ASSERT_MESSAGE_THREAD;
    // The unit there now, if one came back already, hears nothing before its greeting (the presets
    // list's refresh would ask for the current preset's flags).
    DeviceCommWatcher* watcher = session.GetDeviceWatcher();
    if (watcher != nullptr)
        watcher->DropRequests(true);
    host.ClearPresetList(false);
    host.ClearDisplay();
    if (watcher != nullptr)
    {
        watcher->StopWatching();
        watcher->SetNoDeviceAnswer(false);
    }
    deviceCheckPending = true;
    // What the editor was busy with on the unit's behalf ended with it.
    host.SetStatusText(kNoConnectionStatus);
    GetAppParamGroups().GetParam(GlobalParamTables::kDisplayLoadingId)->SetValue(0.0, true);
    XParam* msState = GetAppParamGroups().GetParam(GlobalParamTables::kMSStateId);
    msState->SetValue(msState->GetDefault(), true);
    GetAppParamGroups().GetParam(GlobalParamTables::kUsbActiveId)->SetValue(0.0, true);
    GetAppParamGroups().GetParam(GlobalParamTables::kRs232ActiveId)->SetValue(0.0, true);
    if (watcher != nullptr)
        watcher->DropRequests(false);
}

void UnitConnection::OnAllValuesCut()
{
    KRX_ASSERT_MESSAGE_THREAD;
    // The editor keeps its values, and with them its document's changed mark.
    takeAnswerAwaited = false;
    messages.Run(*ShellDialogs::TakeCut(), session.GetParentView(), UnitMessages::Kind::lossReport);
}

void UnitConnection::OnSendAllCut()
{
    KRX_ASSERT_MESSAGE_THREAD;
    sendCut = true;
    // A cut the connection posted itself came before any send-all; the send-all's own says how far
    // it came.
    SendAllParamsJob::CutReach reach = SendAllParamsJob::CutReach::noValue;
    if (sendCutsBeforeSendAll > 0)
        --sendCutsBeforeSendAll;
    else if (const SendAllParamsJob* sendAll = host.GetSendAllJob())
        reach = sendAll->GetCutReach();
    messages.Run(*ShellDialogs::SendCut(reach), session.GetParentView(), UnitMessages::Kind::lossReport);
}

void UnitConnection::HearLateConfirmation()
{
    // Until the next connect question is answered: the user chooses anew there.
    SendAllParamsJob* sendAll = host.GetSendAllJob();
    if (!sendCut || sendAll == nullptr || !sendAll->EndIfConfirmedLate())
        return;
    // The unit has shown that it read every value: the send is whole after all.
    sendCut = false;
    messages.Withdraw(UnitMessages::Kind::lossReport);
}

void UnitConnection::OnUnitHeldBack()
{
    KRX_ASSERT_MESSAGE_THREAD;
    heldBack.TellNextAdvice(messages, session.GetParentView());
}

// Quit ------------------------------------------------------------------------------------------

void UnitConnection::SayGoodbye(std::function<void()> then)
{
    KRX_ASSERT_MESSAGE_THREAD;
    if (goodbye.IsAsked() || goodbye.IsSaid())
    {
        goodbye.Ask(std::move(then)); // dropped while under way, run at once once said
        return;
    }
    // A hand-shake under way stops: nothing more goes to the unit after the goodbye.
    handshakeSteps.Cancel();
    if (IsHandshakeRunning())
        EnterPhase(HandshakePhase::idle);
    startupEnd = nullptr;
    goodbye.Ask(std::move(then));
    // During the scan the goodbye goes on when it has ended (OnLinkScanned).
    if (!scanning)
        goodbye.Say(GoodbyeParts());
}

UnitGoodbye::Parts UnitConnection::GoodbyeParts()
{
    UnitGoodbye::Parts parts;
    parts.watcher = session.GetDeviceWatcher();
    parts.connection = connection.get();
    parts.sendAll = host.GetSendAllJob();
    parts.linkOpened = linkOpened;
    parts.tellUnsaid = [this](const UnitGoodbye::Unsaid& unsaid)
    {
        messages.Run(*ShellDialogs::GoodbyeUnsaid(unsaid.loadEnd, unsaid.changes), session.GetParentView(),
                     UnitMessages::Kind::lossReport);
    };
    return parts;
}

void UnitConnection::SayGoodbyeAtShutdown()
{
    KRX_ASSERT_MESSAGE_THREAD;
    if (scanThread.joinable())
        scanThread.join();
    scanning = false;
    handshakeSteps.Cancel();
    goodbye.SayAtShutdown(GoodbyeParts());
}
