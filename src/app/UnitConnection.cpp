#include "app/UnitConnection.h"

#include "app/AppFirmwareUpdateHost.h"
#include "app/ChannelGroupSet.h"
#include "app/FirmwareUpdateDialog.h"
#include "app/FrontPanelDisplay.h"
#include "app/QM7App.h"
#include "app/UploadPresetDialog.h"
#include "core/ParamRegistry.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommWatcher.h"
#include "device/SendAllParamsJob.h"
#include "device/TWRPCUSBConnection.h"
#include "device/UsbLinkManager.h"
#include "device/ui/FirmwareUpdateWindow.h"
#include "device/ui/PresetReceiveThread.h"
#include "gui/XErrorDialog.h"
#include "gui/XOKDialog.h"
#include "platform/PlatformClock.h"

#include <algorithm>

namespace
{
constexpr const char* kYes = "Yes";
constexpr const char* kNo = "No";
constexpr const char* kOk = "Ok";
constexpr const char* kQuit = "Quit";
constexpr const char* kGlobalDirtyPath = "global\\GlobalDirty";

/** Ids of the channels' parameters the connection's life touches. */
constexpr int32_t kInputMeterId = ChannelParamTables::kInputMeterId;
constexpr int32_t kOutputMeterId = ChannelParamTables::kOutputMeterId;
constexpr int32_t kXoverDelayTimeId = ChannelParamTables::kCrossoverDelayId;
constexpr int32_t kGainReductionId = ChannelParamTables::kGainReductionId;

/** Answers of the connect dialogs: which way the data goes. */
constexpr int32_t kSyncNothing = 0;
constexpr int32_t kSyncFromUnit = 1;
constexpr int32_t kSyncQuit = 2;
constexpr int32_t kSyncToUnit = 3;
} // namespace

UnitConnection::UnitConnection(QM7App& owner) : app(owner) {}

UnitConnection::~UnitConnection() = default;

// Start-up --------------------------------------------------------------------------------------

void UnitConnection::OpenLink()
{
    UsbLinkManager& link = UsbLinkManager::Instance();
    link.Open();
    link.SetAutoReconnect(false);
}

void UnitConnection::Connect()
{
    UsbLinkManager& link = UsbLinkManager::Instance();
    if (connection == nullptr)
        connection = std::make_unique<TWRPCUSBConnection>(link);
    connection->Open();
    app.SetDeviceWatcher(std::make_unique<DeviceCommWatcher>(connection.get()));
    ConnectHandshake();
    link.SetAutoReconnect(true);
}

void UnitConnection::ReportMissingUnit()
{
    UsbLinkManager& link = UsbLinkManager::Instance();
    if (link.IsConnected())
        return;
    // A unit that was found but could not be opened says why and what to do (a missing udev rule).
    XString text(kNoHardwareText);
    if (const XString reason = link.GetMessageText(); !reason.IsEmpty())
        text = text + "\n\n" + reason;
    XErrorDialog dialog{XString(kNoHardwareTitle), text};
    dialog.RunModal(app.GetParentView(), 0);
}

// Connect hand-shake ----------------------------------------------------------------------------

void UnitConnection::ConnectHandshake()
{
    if (handshakeDone)
        return;
    PlatformClock::Sleep(kHandshakeSettleMs);
    DeviceCommWatcher* watcher = app.GetDeviceWatcher();
    const bool connected = app.IsUnitConnected();
    if (connected)
    {
        watcher->SendCommand3();
        PlatformClock::Sleep(kHandshakeSettleMs);
        watcher->SetAwaitingDeviceInfo(true);
        watcher->RequestDeviceInfo();
        int32_t polls = 0;
        do
        {
            PlatformClock::Sleep(kDeviceInfoPollMs);
            if (++polls > kDeviceInfoMaxPolls && watcher->IsAwaitingDeviceInfo())
            {
                // The pulse offers the update: a unit that never answers counts as out of date.
                watcher->SetNoDeviceAnswer(true);
                return;
            }
        } while (watcher->IsAwaitingDeviceInfo());
    }
    if (!connected || watcher->IsAwaitingDeviceInfo())
    {
        linkLost = true;
        return;
    }
    if (watcher->IsFirmwareOk())
    {
        const int32_t direction = AskSyncDirection(watcher->GetUnitMode());
        app.GetParam(QM7App::kConfirmChangeListenModeId)->SetValue(0.0, true);
        if (direction == kSyncFromUnit || direction == kSyncToUnit)
            Synchronise(direction);
        else if (direction == kSyncQuit)
            app.PostCode(XMsgCode::kQuitApplication);
        app.ClearPresetList(true);
        handshakeDone = true;
        app.PostCode(DeviceCommWatcher::kMsgAllValuesReceived);
    }
    app.GetParam(QM7App::kUsbActiveId)->SetValue(1.0, true);
}

int32_t UnitConnection::AskSyncDirection(uint8_t unitMode)
{
    XView* parent = app.GetParentView();
    switch (unitMode)
    {
    case DeviceCommWatcher::kUnitLockedOut:
    {
        UploadPresetDialog dialog(XString(kConnectTitle), XString(kLockedUnitText), parent, XString(kYes),
                                  XString(kNo));
        return dialog.RunModal(parent, 0) == XDialog::kOK ? kSyncFromUnit : kSyncQuit;
    }
    case DeviceCommWatcher::kUnitSlaved:
    {
        XOKDialog dialog(XString(kConnectTitle), XString(kSlavedUnitText), parent, kQuitDescription,
                         XString(kOk));
        if (dialog.RunModal(parent, 0) == XDialog::kOK)
        {
            // Quits at once, without the question of the close hook.
            XMessage quit(XMsgCode::kQuitApplication);
            app.MessageReceived(quit);
        }
        return kSyncNothing;
    }
    default:
    {
        UploadPresetDialog dialog(XString(kConnectTitle), XString(kUnitConnectedText), parent,
                                  XString(kQuit));
        return dialog.RunModal(parent, 0);
    }
    }
}

void UnitConnection::Synchronise(int32_t direction)
{
    DeviceCommWatcher* watcher = app.GetDeviceWatcher();
    if (direction == kSyncFromUnit)
        ResetCrossoverDelays();
    watcher->BuildWireIdMaps(false);
    PlatformClock::Sleep(kHandshakeStepMs);
    watcher->SendCommand12(0);
    watcher->RecallPresetForSaving(0);
    PlatformClock::Sleep(kHandshakeStepMs);
    PresetReceiveThread::ReceiveAllPresets(watcher);
    if (direction == kSyncFromUnit)
    {
        watcher->RequestAllParams();
        return;
    }
    if (XParam* globalDirty = FindParam("%s", kGlobalDirtyPath))
        watcher->SendParamIdCommand(globalDirty);
    if (SendAllParamsJob* sendAll = app.GetSendAllJob())
        sendAll->Start();
}

void UnitConnection::Reconnect()
{
    handshakeDone = false;
    if (!UsbLinkManager::Instance().IsConnected())
        return;
    app.SetStatusText(kConnectingStatus);
    ConnectHandshake();
}

void UnitConnection::ResetCrossoverDelays()
{
    for (int32_t output = 0; output < ChannelGroupSet::kOutputCount; ++output)
        if (ChannelOutput* group = GetOutputChannel(output))
            if (XParam* delay = group->GetParam(kXoverDelayTimeId))
                delay->SetValue(delay->GetDefault(), true);
}

// Idle pulse ------------------------------------------------------------------------------------

void UnitConnection::OnPulse()
{
    if (pulseGuard)
        return;
    // The link is watched once the start-up has opened it and made the connection.
    if (!app.IsStartupComplete() || connection == nullptr)
        return;
    pulseGuard = true;
    const uint32_t now = PlatformClock::GetTickCount();
    if (!dirtyCheckStarted)
    {
        dirtyCheckStarted = true;
        lastDirtyCheck = now;
    }
    if (app.IsUnitConnected())
    {
        if (linkLost)
        {
            linkLost = false;
            Reconnect();
        }
        DeviceCommWatcher* watcher = app.GetDeviceWatcher();
        if (watcher != nullptr &&
            ((deviceCheckPending && !watcher->IsAwaitingDeviceInfo()) || watcher->IsNoDeviceAnswer()))
        {
            watcher->SetNoDeviceAnswer(false);
            deviceCheckPending = false;
            if (!watcher->IsFirmwareOk())
                OfferFirmwareUpdate();
        }
        if (PlatformClock::TicksSince(lastDirtyCheck, PlatformClock::GetTickCount()) > kPresetDirtyCheckMs)
        {
            app.GetParam(QM7App::kPresetDirtyId)->SetValue(app.IsPresetDirty() ? 1.0 : 0.0, true);
            lastDirtyCheck = PlatformClock::GetTickCount();
        }
    }
    if (!UsbLinkManager::Instance().IsAlive())
    {
        DecayMeters();
        if (!linkLost)
        {
            linkLost = true;
            OnConnectionLost();
        }
    }
    pulseGuard = false;
}

void UnitConnection::OfferFirmwareUpdate()
{
    UsbLinkManager& link = UsbLinkManager::Instance();
    link.SetAutoReconnect(false);
    XView* parent = app.GetParentView();
    FirmwareUpdateDialog dialog(XString(kFirmwareTitle), XString(kFirmwareText), parent,
                                FirmwareUpdateDialog::kDefaultDescription, XString(kYes), XString(kNo));
    if (dialog.RunModal(parent, 0) == XDialog::kOK)
    {
        FirmwareUpdateWindow window(app.GetFirmwareUpdateHost(), link);
        window.runThread();
        const bool success = window.IsSuccess();
        const XString errorText = window.GetErrorText();
        if (success)
        {
            Reconnect();
        }
        else
        {
            XString advice(kFirmwareErrorAdvice);
            if (advice.Length() > kFirmwareErrorAdviceMax)
                advice = advice.Left(kFirmwareErrorAdviceMax);
            XErrorDialog error(XString(kFirmwareErrorTitle), errorText + "\n" + advice);
            error.RunModal(parent, 0);
        }
    }
    link.SetAutoReconnect(true);
}

void UnitConnection::DecayMeters()
{
    const auto fall = [](XParam* meter)
    {
        if (meter != nullptr)
            meter->SetValue(std::max(meter->GetValue() - kMeterDecayStep, meter->GetMin()), true);
    };
    for (int32_t input = 0; input < ChannelGroupSet::kInputCount; ++input)
        if (ChannelInput* group = GetInputChannel(input))
            fall(group->GetParam(kInputMeterId));
    for (int32_t output = 0; output < ChannelGroupSet::kOutputCount; ++output)
    {
        ChannelOutput* group = GetOutputChannel(output);
        if (group == nullptr)
            continue;
        fall(group->GetParam(kOutputMeterId));
        if (XParam* reduction = group->GetParam(kGainReductionId))
        {
            const double risen = reduction->GetValue() + kMeterDecayStep;
            const double max = reduction->GetMax();
            reduction->SetValue(risen > max - kMeterDecayStep ? max : risen, true);
        }
    }
    XParam* load = app.GetParam(QM7App::kDSPLoadId);
    load->SetValue(load->GetDefault(), true);
}

void UnitConnection::OnConnectionLost()
{
    app.ClearPresetList(false);
    app.GetDisplay().Clear();
    app.RepaintDisplay();
    if (DeviceCommWatcher* watcher = app.GetDeviceWatcher())
        watcher->StopWatching();
    deviceCheckPending = true;
    XParam* msState = app.GetParam(QM7App::kMSStateId);
    msState->SetValue(msState->GetDefault(), true);
    app.GetParam(QM7App::kUsbActiveId)->SetValue(0.0, true);
    app.GetParam(QM7App::kRs232ActiveId)->SetValue(0.0, true);
}

// Quit ------------------------------------------------------------------------------------------

void UnitConnection::SayGoodbye()
{
    if (connection == nullptr)
        return;
    UsbLinkManager& link = UsbLinkManager::Instance();
    if (DeviceCommWatcher* watcher = app.GetDeviceWatcher(); watcher != nullptr && link.IsConnected())
    {
        watcher->SendCommand3();
        PlatformClock::Sleep(kGoodbyeWaitMs);
    }
    CloseLink();
}

void UnitConnection::CloseLink()
{
    // No reconnect may open the link again behind the goodbye: the reader ends before the link.
    UsbLinkManager& link = UsbLinkManager::Instance();
    link.SetAutoReconnect(false);
    if (connection != nullptr)
        connection->Stop();
    link.Close();
}
