#include "app/QM7App.h"

#include "app/AppConfigurationReactionsHost.h"
#include "app/AppFirmwareUpdateHost.h"
#include "app/AppUnitConnectionHost.h"
#include "app/ChannelGroupSet.h"
#include "app/ConfigurationReactions.h"
#include "app/DeviceJobWindow.h"
#include "app/FrontPanelDisplay.h"
#include "app/QM7MainWindow.h"
#include "app/QM7Panel.h"
#include "app/QM7RecallCmd.h"
#include "app/QM7SaveAllUserPresetCmd.h"
#include "app/QM7StoreCmd.h"
#include "app/ShellDialogs.h"
#include "app/SpeakerConfigurations.h"
#include "app/UnitConnection.h"
#include "app/UnitDataEditHold.h"
#include "core/FloatParam.h"
#include "core/Log.h"
#include "core/MessageThreadCheck.h"
#include "core/ParamEdits.h"
#include "core/ParamGroupRegistry.h"
#include "core/ParamRegistry.h"
#include "core/StringParam.h"
#include "core/ThreadServices.h"
#include "core/UserEdit.h"
#include "core/XCommand.h"
#include "core/XCommandManager.h"
#include "core/XMessage.h"
#include "core/XParam.h"
#include "core/XParamDesc.h"
#include "device/ChannelInput.h"
#include "device/ChannelLinking.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/ChannelTwinCopy.h"
#include "device/CompareChannelInput.h"
#include "device/CompareChannelOutput.h"
#include "device/DeviceCommWatcher.h"
#include "device/DeviceJobLink.h"
#include "device/FirmwareCommands.h"
#include "device/FlashEngine.h"
#include "device/GlobalParamTables.h"
#include "device/IAppServices.h"
#include "device/IDeviceRequests.h"
#include "device/ListenModeMananger.h"
#include "device/MasterSlaveGuiThread.h"
#include "device/ParamPaths.h"
#include "device/PresetsManager.h"
#include "device/RegionsManager.h"
#include "device/SendAllParamsJob.h"
#include "device/TWRPCUSBConnection.h"
#include "device/UnitShape.h"
#include "device/UsbLinkManager.h"
#include "device/WireId.h"
#include "device/XParamDoc.h"
#include "files/FileDialogChooser.h"
#include "files/FileViewTypes.h"
#include "files/NewFolderQuestion.h"
#include "files/XVolumeManager.h"
#include "gui/NewDocumentCmd.h"
#include "gui/OpenDocumentCmd.h"
#include "gui/SaveDocumentAsCmd.h"
#include "gui/SaveDocumentCmd.h"
#include "gui/XButton.h"
#include "gui/XControl.h"
#include "gui/XDocumentCmd.h"
#include "gui/XImage.h"
#include "gui/XOKCancelDialog.h"
#include "gui/XPict.h"
#include "gui/XResourceManager.h"
#include "gui/XView.h"
#include "platform/PlatformProcess.h"
#include "widgets/QM7Style.h"
#include "widgets/WidgetViewTypes.h"
#include "windows/ChannelDelayWindow.h"
#include "windows/ConfigWindow.h"
#include "windows/EditorWindows.h"
#include "windows/FrontPanelWindow.h"
#include "windows/InputPEQWindow.h"
#include "windows/MasterGraphicEqWindow.h"
#include "windows/PresetsWindow.h"
#include "windows/SubWindow.h"
#include "windows/SubWindowRegistry.h"

#include <algorithm>
#include <mutex>
#include <string>

namespace
{
std::atomic<QM7App*> currentApp{nullptr};

constexpr const char* kVersionFormat = "%d.%d.%d";
constexpr const char* kVersionParamName = "VersionStr";
constexpr const char* kPresetGroupName = "preset";
constexpr const char* kComparePresetGroupName = "presetComapreMode";
constexpr const char* kSlaveGroupName = "slave";

/** Flag bit of a live parameter: its value differs from its compare copy. */
constexpr int32_t kCompareDiffersFlag = 0x400;

bool IsValueCode(int32_t code)
{
    const auto what = static_cast<uint32_t>(code);
    return what == XMsgCode::kParamValueSet || what == XMsgCode::kParamChangedByUser;
}

bool IsText(const XParam* param)
{
    return param->GetValueKind() == XParam::kKindText;
}

/** Every parameter of the group back to its default, its A/B settings too, without the unit's flags. */
void ResetToDefaults(XABGroup* group)
{
    if (group == nullptr)
        return;
    group->ResetToDefaults(XParamGroup::kResetFlag);
    group->ResetSnapshots();
    for (int32_t index = 0; index < group->CountParams(); ++index)
    {
        XParam* param = group->GetParamAt(index);
        param->SetFlags(param->GetFlags() & ~XParamDesc::kDeviceFlags);
    }
}

/** Live and compare values of two groups trade places pair by pair (text parameters skipped); a live
    parameter whose value differed gets kCompareDiffersFlag and is announced, one that matched loses
    it. The live side's change tracking is off meanwhile, so nothing counts as a change for the unit. */
void SwapGroupValues(XParamGroup* live, XParamGroup* compare)
{
    if (live == nullptr || compare == nullptr)
        return;
    const int32_t count = std::min(live->CountParams(), compare->CountParams());
    for (int32_t index = 0; index < count; ++index)
    {
        XParam* liveParam = live->GetParamAt(index);
        XParam* compareParam = compare->GetParamAt(index);
        if (liveParam == nullptr || compareParam == nullptr || IsText(liveParam) || IsText(compareParam))
            continue;
        liveParam->SetChangeTracking(false);
        const double liveValue = liveParam->GetValue();
        const double compareValue = compareParam->GetValue();
        if (liveValue == compareValue)
        {
            liveParam->SetFlags(liveParam->GetFlags() & ~kCompareDiffersFlag);
        }
        else
        {
            liveParam->SetValue(compareValue, false);
            compareParam->SetValue(liveValue, false);
            liveParam->SetFlags(liveParam->GetFlags() | kCompareDiffersFlag);
        }
        liveParam->SetChangeTracking(true);
    }
    for (int32_t index = 0; index < live->CountParams(); ++index)
    {
        XParam* liveParam = live->GetParamAt(index);
        if (liveParam == nullptr || (liveParam->GetFlags() & kCompareDiffersFlag) == 0)
            continue;
        liveParam->SetChangeTracking(false);
        liveParam->Notify(XMsgCode::kParamValueSet);
        liveParam->SetChangeTracking(true);
    }
}
} // namespace

// Construction ----------------------------------------------------------------------------------

QM7App::QM7App()
    : XGuiApp(kAppName), display(std::make_unique<FrontPanelDisplay>()),
      connectionHost(std::make_unique<AppUnitConnectionHost>(*this)),
      unitConnection(
          std::make_unique<UnitConnection>(*this, *connectionHost, *this, UsbLinkManager::Instance())),
      configurationHost(std::make_unique<AppConfigurationReactionsHost>(*this)),
      configuration(std::make_unique<ConfigurationReactions>(*this, *configurationHost, *this)),
      updateHost(std::make_unique<AppFirmwareUpdateHost>(*this)),
      windows(std::make_unique<SubWindowRegistry>())
{
    EditorWindows::Register(*windows);
    document = std::make_unique<XParamDoc>();
    currentApp.store(this);
    SetAppParamGroups(this);
    SetAppStatusDisplay(this);
    SetAppWindowControl(this);
    SetAppSendingControl(this);
    SetAppChannelControl(this);
    SetAppConfirmations(configuration.get());
    for (uint32_t code : UnitConnection::kCutReportCodes)
        SetCodeHandler(code, unitConnection.get());
}

QM7App::~QM7App()
{
    // The windows that quitting left go while everything they watch is still there.
    windows.reset();
    // The commands hold the application as their session and host.
    DeleteCommands();
    // The lower layers must not reach the application while its parts go.
    SetAppServices(nullptr);
    unitDataEditHold.reset();
    XParam::ForgetWatcher(this);
    DropDeviceJobs();
    firmwareCommands.reset();
    updateHost->SetWatcher(nullptr);
    deviceWatcher.reset();
    for (uint32_t code : UnitConnection::kCutReportCodes)
        SetCodeHandler(code, nullptr);
    unitConnection.reset();
    document.reset();
    versionParam.reset();
    channels.reset();
    QM7App* self = this;
    currentApp.compare_exchange_strong(self, nullptr);
}

QM7App* QM7App::GetInstance()
{
    return currentApp.load();
}

// Building --------------------------------------------------------------------------------------

void QM7App::BuildParameterModel()
{
    if (modelBuilt)
        return;
    modelBuilt = true;
    channels = std::make_unique<ChannelGroupSet>();
    channels->AddLiveGroupsTo(*document);
    RegionsManager::Instance().BuildRegions();
    PresetsManager::Instance().FillPlaceholders();
    SetUpParameterTables();
    document->AddGroup(&presetGroup);
    channels->SetSelector(dynamic_cast<FloatParam*>(mainGroup.GetParam(GlobalParamTables::kToolbarABId)));
    document->NotifyAllParams();
}

void QM7App::SetUpParameterTables()
{
    if (tablesLoaded)
        return;
    tablesLoaded = true;
    mainGroup.AddParams(AppStateParamTable, GlobalParamTables::kAppStatePrefix);
    mainGroup.AddParams(UnitSettingsParamTable, GlobalParamTables::kUnitSettingsPrefix);
    mainGroup.AddParams(GlobalSettingsParamTable, GlobalParamTables::kGlobalSettingsPrefix);
    RegisterParamGroup(this, &mainGroup, "%s", GlobalParamTables::kAppStatePrefix);
    RegisterParamGroup(this, &mainGroup, "%s", GlobalParamTables::kGlobalSettingsPrefix);

    presetGroup.AddParams(PresetInfoParamTable, GlobalParamTables::kPresetInfoPrefix);
    presetGroup.SetName(kPresetGroupName);
    comparePresetGroup.AddParams(PresetInfoParamTable, GlobalParamTables::kComparePresetInfoPrefix);
    comparePresetGroup.SetName(kComparePresetGroupName);
    slaveGroup.AddParams(SlaveStatusParamTable, GlobalParamTables::kSlaveStatusPrefix);
    slaveGroup.SetName(kSlaveGroupName);

    XParamDesc versionDesc;
    versionDesc.Init();
    versionDesc.SetName(kVersionParamName);
    versionDesc.type = XParamDesc::kTypeText;
    versionDesc.flags = XParamDesc::kFlagTransient;
    versionParam = std::make_unique<StringParam>(versionDesc);
    versionParam->SetText(GetVersionString().CStr(), true);
    versionParam->SetPath("%s", kVersionParamPath);

    // The controls show the current preset's lock from now on, and take no edit of the unit's
    // parameters while its values come in.
    XControl::SetLockModeParamPath(ParamPaths::kPresetLockMode);
    unitDataEditHold = std::make_unique<UnitDataEditHold>(*this, *this);
    WatchParameters();
}

void QM7App::WatchParameters()
{
    if (XParam* config = presetGroup.GetParam(GlobalParamTables::kCurrentConfigId))
        config->AddWatcher(this, kCurrentConfigKey, false);
    if (XParam* linking = mainGroup.GetParam(GlobalParamTables::kChannelLinkingId))
        linking->AddWatcher(this, kChannelLinkingKey, false);
    if (XParam* temp = FindParam("%s", ParamPaths::kTemperature))
    {
        for (const char* path : {ParamPaths::kTempFahrenheit, ParamPaths::kTempCelsius})
            if (XParam* view = FindParam("%s", path))
                temp->AddWatcher(view, 0, true);
    }
    if (XParam* listenMode = mainGroup.GetParam(GlobalParamTables::kListenModeId))
        listenMode->AddWatcher(this, kListenModeKey, true);
    for (int32_t index = 0; index < windows->Count(); ++index)
        if (XParam* windowParam = mainGroup.GetParam(windows->GetRow(index)->windowParamId))
            windowParam->AddWatcher(this, kWindowParamKey, false);
    for (int32_t id : {GlobalParamTables::kMasterSlaveModeId, GlobalParamTables::kRS232OrContactsId})
        if (XParam* param = mainGroup.GetParam(id))
            param->AddWatcher(this, kMasterSlaveKey, false);
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
    {
        ChannelInput* group = GetInputChannel(input);
        if (group == nullptr)
            continue;
        for (int32_t band = 0; band < UnitShape::kGraphicBandCount; ++band)
            if (XParam* bandParam = group->GetParam(ChannelParamTables::kGeqBypassFirstId + band))
                bandParam->AddWatcher(this, kGeqBandKeyFirst + UnitShape::kGraphicBandCount * input + band,
                                      false);
    }
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        if (ChannelOutput* group = GetOutputChannel(output))
            if (XParam* mute = group->GetParam(ChannelParamTables::kOutputMuteId))
                mute->AddWatcher(this, kOutputMuteKeyFirst + output, false);
}

void QM7App::RegisterCommands()
{
    if (commandsRegistered)
        return;
    commandsRegistered = true;
    const XString docType(kDocType);
    AddCommand(NewDocumentCmd::kName, kFileCommandGroup, new NewDocumentCmd(docType, "New..."), "Ctrl+N");
    AddCommand(OpenDocumentCmd::kName, kFileCommandGroup, new OpenDocumentCmd(docType, "Open..."), "Ctrl+O");
    AddCommand(SaveDocumentCmd::kName, kFileCommandGroup, new SaveDocumentCmd(docType, "Save"), "Ctrl+S");
    AddCommand(XDocumentCmd::kSaveAsCommandName, kFileCommandGroup,
               new SaveDocumentAsCmd(docType, "Save As..."), "Ctrl+Shift+S");
    AddCommand(QM7StoreCmd::kName, kFileCommandGroup, new QM7StoreCmd(*this, *this), "Ctrl+T");
    AddCommand(QM7RecallCmd::kName, kFileCommandGroup, new QM7RecallCmd(*this, *this), "Ctrl+R");

    // The firmware commands belong to their set; they are registered one by one, under the set's
    // context, to keep the menu order.
    firmwareCommands = std::make_unique<FirmwareCommandSet>(*updateHost, FlashEngine::Instance(),
                                                            UsbLinkManager::Instance());
    const auto registerFirmwareCommand = [this](const char* name)
    {
        if (XCommand* command = firmwareCommands->Find(name))
            command->Register(command->GetName(), FirmwareCommandSet::kContext, "");
    };
    registerFirmwareCommand(FirmwareCommandSet::kEraseUserPresets);
    AddCommand(QM7SaveAllUserPresetCmd::kName, kFileCommandGroup,
               new QM7SaveAllUserPresetCmd(*this, *this, QM7SaveAllUserPresetCmd::DefaultFolder()), "");
    for (const char* name : {FirmwareCommandSet::kEnterBootloader, FirmwareCommandSet::kExitBootloader,
                             FirmwareCommandSet::kEraseFlash, FirmwareCommandSet::kUploadDsp,
                             FirmwareCommandSet::kUploadFactoryPresets,
                             FirmwareCommandSet::kUploadAmplifierTable, FirmwareCommandSet::kUploadAtmel})
        registerFirmwareCommand(name);
}

// Accessors -------------------------------------------------------------------------------------

XParam* QM7App::MissingParam(DetachedParams::Group kind, int32_t id)
{
    LogPrintf("QM7App: no parameter of id %d in group %d", id, static_cast<int>(kind));
    XParam* standIn = detachedParams.Get(kind, id);
    standIn->ResetToDefault();
    return standIn;
}

XParam* QM7App::ParamOf(const XParamGroup& group, DetachedParams::Group kind, int32_t id)
{
    XParam* param = group.GetParam(id);
    return param != nullptr ? param : MissingParam(kind, id);
}

XParam* QM7App::GetParam(int32_t id)
{
    return ParamOf(mainGroup, DetachedParams::Group::Main, id);
}

XParam* QM7App::GetPresetParam(int32_t id)
{
    return ParamOf(presetGroup, DetachedParams::Group::Preset, id);
}

XParam* QM7App::GetComparePresetParam(int32_t id)
{
    return ParamOf(comparePresetGroup, DetachedParams::Group::ComparePreset, id);
}

XParam* QM7App::GetSlaveParam(int32_t id)
{
    return ParamOf(slaveGroup, DetachedParams::Group::Slave, id);
}

int32_t QM7App::GetCurrentConfig()
{
    const XParam* config = presetGroup.GetParam(GlobalParamTables::kCurrentConfigId);
    return config != nullptr ? ParamEdits::TruncToInt(config->GetValue()) : kDefaultConfiguration;
}

XImage* QM7App::GetDisplayImage() const
{
    return display->GetImage();
}

void QM7App::SetDisplayPicture(XView* picture)
{
    displayPicture = picture;
}

XView* QM7App::GetParentView()
{
    return GetMainWindow();
}

void QM7App::DropDeviceJobs()
{
    if (sendAllJob != nullptr)
        sendAllJob->Stop();
    sendAllJob.reset();
    if (jobLink != nullptr)
        SetDeviceRequests(nullptr);
    jobLink.reset();
}

void QM7App::SetDeviceWatcher(std::unique_ptr<DeviceCommWatcher> watcher)
{
    DropDeviceJobs();
    updateHost->SetWatcher(watcher.get());
    deviceWatcher = std::move(watcher);
    if (deviceWatcher == nullptr)
        return;
    AddHandler(deviceWatcher.get());
    jobLink = std::make_unique<DeviceJobLink>(deviceWatcher.get());
    SetDeviceRequests(jobLink.get());
    sendAllJob = std::make_unique<SendAllParamsJob>(jobLink.get());
}

bool QM7App::IsUnitConnected()
{
    TWRPCUSBConnection* connection = deviceWatcher != nullptr ? deviceWatcher->GetConnection() : nullptr;
    return connection != nullptr && connection->IsUnitConnected();
}

// JUCE and XApplication -------------------------------------------------------------------------

void QM7App::InitCore()
{
    // The widget and list layers give the view factory their creators before it is built.
    static std::once_flag viewTypesInstalled;
    std::call_once(viewTypesInstalled,
                   []
                   {
                       WidgetViewTypes::Install();
                       FileViewTypes::Install();
                   });
    XGuiApp::InitCore();
    SetVolumeUpdater(&XVolumeManager::GetInstance());
    XDocumentCmd::SetFileChooser(&FileDialogChooser::Instance());
    SetNewFolderQuestion(&NewFolderQuestion::Instance());
}

XString QM7App::GetVendorName()
{
    return kVendorName;
}

XString QM7App::GetAuxText()
{
    return XString();
}

XString QM7App::GetVersionString()
{
    XString version;
    version.Format(kVersionFormat, kVersionMajor, kVersionMinor, kVersionPatch);
    return version;
}

IAppDocument* QM7App::GetDocument()
{
    return document.get();
}

IAppDocument* QM7App::GetPresetDocument()
{
    return document.get();
}

IAppDocument* QM7App::GetDocumentFor(const char* /*type*/)
{
    return document.get();
}

XString QM7App::GetDefaultDocType()
{
    return kDocType;
}

// Messages --------------------------------------------------------------------------------------

void QM7App::MessageReceived(XMessage& message)
{
    const uint32_t what = message.GetWhat();
    if (what == XMsgCode::kQuitApplication || what == XMsgCode::kQuitGuiApplication)
    {
        if (SayGoodbyeBeforeQuit(what))
            return;
    }
    else if (!OnUnitMessage(message) && !OnOwnMessage(message))
    {
        OnWindowMessage(message);
    }
    XGuiApp::MessageReceived(message);
}

bool QM7App::SayGoodbyeBeforeQuit(uint32_t quitCode)
{
    // The unit hears the goodbye first; the quit goes on once its wait is over.
    if (unitConnection->IsGoodbyeSaid())
        return false;
    unitConnection->SayGoodbye(
        [this, quitCode]
        {
            XMessage quit(quitCode);
            MessageReceived(quit);
        });
    return true;
}

bool QM7App::OnUnitMessage(XMessage& message)
{
    switch (message.GetWhat())
    {
    case QM7RecallCmd::kMsgRecallPrepare:
        if (XCommand* recall = FindCommandByName(QM7RecallCmd::kName))
            recall->Prepare(&message);
        return true;
    case DeviceCommWatcher::kMsgAllValuesReceived:
        SyncGeqBypassFlags();
        RefreshFrontPanelWindow();
        configuration->ApplyUnitsConfiguration();
        // A take's answer: the unit's values have replaced the editor's, changes and all.
        if (unitConnection->EndsTake(message))
            document->MarkClean();
        if (IsUnitConnected() && deviceWatcher->IsRecallAfterStore())
            RunRecallAfterStore();
        return true;
    case DeviceCommWatcher::kMsgDisplayUpdated:
        RepaintDisplay();
        return true;
    case DeviceCommWatcher::kMsgPresetInfo:
        TakePresetInfo(message);
        return true;
    case DeviceCommWatcher::kMsgPresetFlags:
        TakePresetFlags(message);
        return true;
    case DeviceCommWatcher::kMsgPresetStored:
    {
        int32_t presetNumber = 0;
        if (message.FindInt32("presetNum", presetNumber) == 0)
            RequestPresetInfo(presetNumber);
        return true;
    }
    default:
        return false;
    }
}

bool QM7App::OnOwnMessage(XMessage& message)
{
    switch (message.GetWhat())
    {
    case kMsgRunSlaveWait:
        RunSlaveWait();
        return true;
    case kMsgRepaintFrontPanel:
        frontPanelRepaintPosted.store(false);
        if (auto* window = windows->Find<FrontPanelWindow>(EditorWindows::kFrontPanelAccess))
            window->RepaintParameterRows();
        return true;
    case kMsgSyncWindow:
    {
        // The parameter's value now, not at the time of posting: of several quick changes the last
        // one wins, and the window's own write-back finds the window as asked.
        int32_t paramId = 0;
        if (message.FindInt32(kWindowParamItem, paramId) == 0)
            if (XParam* windowParam = GetParam(paramId))
                ShowWindowForParam(paramId, windowParam->GetValue() > 0.0);
        return true;
    }
    default:
        return false;
    }
}

bool QM7App::OnWindowMessage(XMessage& message)
{
    const uint32_t what = message.GetWhat();
    switch (what)
    {
    case kMsgConfigLeds:
    {
        int32_t config = 0;
        message.FindInt32("config", config);
        ShowConfigLeds(config);
        return true;
    }
    case kMsgSyncCompare:
        SyncCompareGroups(false);
        return true;
    case kMsgShowCompareButton:
    case kMsgHideCompareButton:
        if (QM7MainWindow* window = GetQM7MainWindow();
            window != nullptr && window->GetCompareButton() != nullptr)
        {
            if (what == kMsgShowCompareButton)
                window->GetCompareButton()->Show();
            else
                window->GetCompareButton()->Hide();
        }
        return true;
    case kMsgToggleListenMode:
        ToggleListenMode();
        return true;
    default:
        if (what < kMsgShowWindowFirst || what > kMsgShowWindowLast)
            return false;
        int32_t channel = 0;
        message.FindInt32("channel", channel);
        ShowEditorWindow(static_cast<int32_t>(what), channel);
        return true;
    }
}

// Parameter changes -----------------------------------------------------------------------------

void QM7App::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    XGuiApp::ParamChanged(code, param, key);
    if (!IsValueCode(code) || param == nullptr)
        return;
    const int32_t geqKey = key - kGeqBandKeyFirst;
    if (geqKey >= 0 && geqKey < UnitShape::kInputCount * UnitShape::kGraphicBandCount)
    {
        geqBypassFlags.BandChanged(geqKey / UnitShape::kGraphicBandCount,
                                   geqKey % UnitShape::kGraphicBandCount, param);
        return;
    }
    const int32_t muteKey = key - kOutputMuteKeyFirst;
    if (muteKey >= 0 && muteKey < UnitShape::kOutputCount)
    {
        if (UserEdit::IsUsersEdit(code))
            KeepMuteThroughCompare(muteKey, param);
        return;
    }
    switch (key)
    {
    case kMasterSlaveKey:
        OnMasterSlaveChanged();
        break;
    case kListenModeKey:
        OnListenModeChanged(param);
        break;
    case kCurrentConfigKey:
        configuration->OnConfigurationChanged(param->GetValue(), UserEdit::IsSingleEdit(code));
        break;
    case kWindowParamKey:
    {
        // Shown from a message, not inside this notification: the notification holds the
        // parameters' lock, and building and showing a window take the looper's and the regions'
        // locks, which other threads hold while they take the parameters' lock.
        XMessage message(kMsgSyncWindow, 0);
        message.AddInt32(kWindowParamItem, param->GetId());
        PostMessage(&message);
        break;
    }
    default:
        break;
    }
}

void QM7App::OnMasterSlaveChanged()
{
    // The progress window waits for the unit, which must be free to change the parameters meanwhile:
    // it runs from a message, outside this notification.
    if (!slaveWaitRunning && IsUnitConnected() &&
        GetParam(GlobalParamTables::kMasterSlaveModeId)->GetValue() == 1.0 &&
        GetParam(GlobalParamTables::kRS232OrContactsId)->GetValue() == 1.0)
        PostCode(kMsgRunSlaveWait);
}

void QM7App::RunSlaveWait()
{
    XParam* masterSlave = GetParam(GlobalParamTables::kMasterSlaveModeId);
    XParam* contacts = GetParam(GlobalParamTables::kRS232OrContactsId);
    if (slaveWaitRunning || !IsUnitConnected() || masterSlave->GetValue() != 1.0 ||
        contacts->GetValue() != 1.0)
        return;
    slaveWaitRunning = true;
    MasterSlaveGuiThread job(jobLink.get());
    masterSlave->AddWatcher(&job, MasterSlaveGuiThread::kWatchKey, false);
    contacts->AddWatcher(&job, MasterSlaveGuiThread::kWatchKey, false);
    DeviceJobWindow::RunJob(job);
    masterSlave->RemoveWatcher(&job);
    contacts->RemoveWatcher(&job);
    slaveWaitRunning = false;
}

void QM7App::OnListenModeChanged(XParam* listenMode)
{
    if (GetParam(GlobalParamTables::kConfirmChangeListenModeId)->GetValue() == 1.0)
        SwapLiveAndCompare();
    GetParam(GlobalParamTables::kCompareEditDisplayButtonId)->SetValue(listenMode->GetValue(), true);
}

void QM7App::KeepMuteThroughCompare(int32_t output, const XParam* mute)
{
    // In Compare the mute buttons stay usable and the unit puts a mute into its edit buffer, whose
    // values the compare copies hold meanwhile. Without the copy Compare's end would swap the mute
    // shown back to the one before, while the unit kept the new one.
    if (GetParam(GlobalParamTables::kListenModeId)->GetValue() != GlobalParamTables::kListenModeCompare)
        return;
    CompareChannelOutput* twin = GetCompareOutputChannel(output);
    if (XParam* copy = twin != nullptr ? twin->GetParam(ChannelParamTables::kOutputMuteId) : nullptr)
        copy->SetValue(mute->GetValue(), false);
}

// Live and compare ------------------------------------------------------------------------------

void QM7App::SwapLiveAndCompare()
{
    if (!IsGlobalDirty() || GetParam(GlobalParamTables::kGetAllFromRecallId)->GetValue() == 1.0)
        return;
    const bool linking = IsChannelLinkingEnabled();
    SetChannelLinking(false);
    // The swap's own pause: an answer of the unit's under way keeps its own.
    PauseParamSending(this);
    syncing = true;
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
        SwapGroupValues(GetInputChannel(input), GetCompareInputChannel(input));
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        SwapGroupValues(GetOutputChannel(output), GetCompareOutputChannel(output));
    SwapGroupValues(&presetGroup, &comparePresetGroup);
    syncing = false;
    SetChannelLinking(linking);
    ResumeParamSending(this);
}

void QM7App::SyncCompareGroups(bool toLive)
{
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
        CompareChannelInput::SyncWithLive(input, toLive);
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        CompareChannelOutput::SyncWithLive(output, toLive);
    ChannelTwinCopy::Sync(&presetGroup, &comparePresetGroup, toLive,
                          ChannelTwinCopy::SaveTracking::Untouched);
    GetParam(GlobalParamTables::kGetAllFromRecallId)->SetValue(0.0, true);
}

// Graphic equaliser and display -----------------------------------------------------------------

void QM7App::SyncGeqBypassFlags()
{
    geqBypassFlags.SyncFromBypassParams();
}

void QM7App::DrawDisplayColumn(int32_t row, int32_t x, int32_t bits)
{
    display->DrawColumn(row, x, bits);
}

void QM7App::RepaintDisplay()
{
    display->Publish();
    if (XView* picture = displayPicture.getComponent())
        picture->Invalidate();
}

// Services --------------------------------------------------------------------------------------

bool QM7App::IsGlobalDirty()
{
    return GetParam(GlobalParamTables::kGlobalDirtyId)->GetValue() == 1.0;
}

bool QM7App::IsChannelLinkingEnabled() const
{
    const XParam* linking = mainGroup.GetParam(GlobalParamTables::kChannelLinkingId);
    return linking != nullptr && linking->GetValue() > 0.0;
}

void QM7App::SetChannelLinking(bool on)
{
    GetParam(GlobalParamTables::kChannelLinkingId)->SetValue(on ? 1.0 : 0.0, true);
}

void QM7App::ApplyConfigurationsLinks()
{
    configuration->ApplyConfigurationsLinks();
}

void QM7App::PauseParamSending(const void* owner)
{
    if (deviceWatcher != nullptr)
        deviceWatcher->GetSender().PauseSending(owner);
}

void QM7App::ResumeParamSending(const void* owner)
{
    if (deviceWatcher != nullptr)
        deviceWatcher->GetSender().ResumeSending(owner);
}

int64_t QM7App::GetUnitSession()
{
    if (deviceWatcher == nullptr || !IsUnitConnected())
        return kNoUnitSession;
    return deviceWatcher->GetUnitSession();
}

void QM7App::SendAllParamsIfConnected(int64_t askedInSession)
{
    if (!IsUnitConnected())
        return;
    if (askedInSession != kNoUnitSession && askedInSession == GetUnitSession())
    {
        unitConnection->StartSendAll();
        return;
    }
    LogFormatted(nullptr, "QM7App: a send-all asked for outside this unit's session is dropped: its "
                          "connect question decides what it gets");
}

void QM7App::ResetChannelsToDefaults()
{
    KRX_ASSERT_MESSAGE_THREAD;
    const bool linking = IsChannelLinkingEnabled();
    SetChannelLinking(false);
    for (int32_t input = UnitShape::kInputCount - 1; input >= 0; --input)
        ResetToDefaults(GetInputChannel(input));
    for (int32_t output = UnitShape::kOutputCount - 1; output >= 0; --output)
        ResetToDefaults(GetOutputChannel(output));
    SetChannelLinking(linking);
    RefreshFrontPanelWindow();
}

// Editor windows --------------------------------------------------------------------------------

void QM7App::ShowWindowForParam(int32_t paramId, bool show)
{
    // An id no window has finds none. The window sets its parameter when it is shown or hidden, which
    // calls this again: the second call finds the window as asked and does nothing.
    if (show)
    {
        SubWindow* window = windows->Get(paramId);
        if (window != nullptr && !window->IsShown())
            window->Show();
    }
    else if (SubWindow* window = windows->Find(paramId); window != nullptr && window->IsShown())
    {
        window->Hide();
    }
}

void QM7App::ShowEditorWindow(int32_t windowParamId, int32_t channel)
{
    // The input windows first choose the input the message names (out-of-range inputs are ignored).
    if (windowParamId == GlobalParamTables::kWndMasterEqId)
        if (auto* inputPeq = windows->Get<InputPEQWindow>(EditorWindows::kInputParametricEq))
            inputPeq->SelectChannel(static_cast<uint32_t>(channel));
    if (windowParamId == GlobalParamTables::kWndGraphicEqId)
        if (auto* inputGeq = windows->Get<MasterGraphicEqWindow>(EditorWindows::kInputGraphicEq))
            inputGeq->SelectChannel(static_cast<uint32_t>(channel));
    if (SubWindow* window = windows->Get(windowParamId))
        window->Show();
}

// Main window ------------------------------------------------------------------------------------

QM7MainWindow* QM7App::BuildMainWindow()
{
    if (QM7MainWindow* existing = GetQM7MainWindow())
        return existing;
    GetResourceManager().AddSkinFolder(XString(kSkinFolder));
    if (style == nullptr)
    {
        style = std::make_unique<QM7Style>();
        XStyle::SetCurrentStyle(style.get());
        XStyle::RegisterStyle(style.get(), XString(kStyleName));
    }

    auto* window = new QM7MainWindow(*this);
    window->Attach();
    SetKeyFocusWindow(window);
    document->SetTitleView(window);
    window->BuildContents();
    SetDisplayPicture(window->GetPanel()->GetDisplayPicture());
    window->Show();
    window->CreateWindows();
    return window;
}

QM7MainWindow* QM7App::GetQM7MainWindow()
{
    return dynamic_cast<QM7MainWindow*>(GetMainWindow());
}

XString QM7App::GetStatusPrefix()
{
    XString prefix("Software Rev| ");
    prefix += GetVersionString();
    prefix += "                    Status| ";
    return prefix;
}

void QM7App::SetStatusText(const XString& text)
{
    std::string line = GetStatusPrefix().CStr();
    line += text.CStr();
    std::replace(line.begin(), line.end(), ':', '|');
    GetParam(GlobalParamTables::kStatusId)->ChangeText(line.c_str(), true);
}

void QM7App::ShowCompareButton()
{
    PostCode(kMsgShowCompareButton);
}

void QM7App::HideCompareButton()
{
    PostCode(kMsgHideCompareButton);
}

void QM7App::OnCompareButtonClicked()
{
    PostCode(kMsgToggleListenMode);
}

void QM7App::ToggleListenMode()
{
    if (listenModeSwitching)
        return;
    listenModeSwitching = true;
    XParam* listenMode = GetParam(GlobalParamTables::kListenModeId);
    ListenModeMananger job(jobLink.get());
    listenMode->AddWatcher(&job, ListenModeMananger::kWatchKey, false);
    listenMode->SetChangeTracking(false);
    // The unit gets the other mode; the local value changes only when the unit reports it.
    const double current = listenMode->GetValue();
    listenMode->SetValue(current == GlobalParamTables::kListenModeCompare
                             ? GlobalParamTables::kListenModeEdit
                             : GlobalParamTables::kListenModeCompare,
                         false);
    if (deviceWatcher != nullptr)
        deviceWatcher->SendParamValue(listenMode,
                                      EncodeWireId(WireIdSpace::kMain, 0, GlobalParamTables::kListenModeId));
    listenMode->SetValue(current, false);
    DeviceJobWindow::RunJob(job);
    listenMode->SetChangeTracking(true);
    listenMode->RemoveWatcher(&job);
    // The button's own click flipped its parameter: it shows the listen mode as it now is.
    GetParam(GlobalParamTables::kCompareEditDisplayButtonId)->SetValue(listenMode->GetValue(), true);
    listenModeSwitching = false;
}

void QM7App::LeaveCompareMode()
{
    XParam* listenMode = GetParam(GlobalParamTables::kListenModeId);
    if (listenMode->GetValue() == GlobalParamTables::kListenModeEdit)
        return;
    // Sent here, not by the sender: a store's re-read may switch the sender off before its tick.
    listenMode->SetChangeTracking(false);
    listenMode->SetValue(GlobalParamTables::kListenModeEdit, true);
    listenMode->SetChangeTracking(true);
    if (deviceWatcher != nullptr)
        deviceWatcher->SendParamValue(listenMode,
                                      EncodeWireId(WireIdSpace::kMain, 0, GlobalParamTables::kListenModeId));
}

void QM7App::RefreshDelayWindows()
{
    // windows is null only while the application is taken down.
    if (windows == nullptr)
        return;
    if (auto* outputDelay = windows->Find<ChannelDelayWindow>(EditorWindows::kOutputDelay))
        outputDelay->ResetCheckParams();
}

void QM7App::RefreshFrontPanelWindow()
{
    if (auto* window = windows->Find<FrontPanelWindow>(EditorWindows::kFrontPanelAccess))
        window->RefreshTables();
}

void QM7App::RepaintFrontPanelParam(XParam* param)
{
    if (IsStarting())
        return;
    // The document reports changes on the thread that made them; the windows live on this one.
    const int32_t mainThread = GetThreadId();
    const bool onMainThread =
        mainThread != 0 ? IsCurrentThread(mainThread) : juce::MessageManager::existsAndIsCurrentThread();
    if (!onMainThread)
    {
        if (!frontPanelRepaintPosted.exchange(true))
            PostCode(kMsgRepaintFrontPanel);
        return;
    }
    if (auto* window = windows->Find<FrontPanelWindow>(EditorWindows::kFrontPanelAccess))
        window->RepaintParamRow(param);
}

void QM7App::ShowConfigLeds(int32_t config)
{
    if (auto* window = windows->Get<ConfigWindow>(EditorWindows::kConfiguration))
        window->ShowConfigLeds(static_cast<uint32_t>(config));
}

void QM7App::CopyLinkedConfigLeds()
{
    if (auto* window = windows->Get<ConfigWindow>(EditorWindows::kConfiguration))
        window->CopyLinkedConfigLeds();
}

void QM7App::TakePresetInfo(XMessage& message)
{
    // The presets window keeps the program's preset list: made here when it is not yet.
    if (auto* window = windows != nullptr ? windows->Get<PresetsWindow>(EditorWindows::kPresets) : nullptr)
        window->HandlePresetInfo(message);
}

void QM7App::TakePresetFlags(XMessage& message)
{
    if (auto* window = windows->Find<FrontPanelWindow>(EditorWindows::kFrontPanelAccess))
        window->HandlePresetFlags(message);
    if (auto* window = windows != nullptr ? windows->Get<PresetsWindow>(EditorWindows::kPresets) : nullptr)
        window->HandlePresetFlags(message);
}

void QM7App::RequestPresetInfo(int32_t presetNumber)
{
    if (auto* window = windows != nullptr ? windows->Get<PresetsWindow>(EditorWindows::kPresets) : nullptr)
        window->RequestPresetInfo(presetNumber);
}

void QM7App::RunRecallAfterStore()
{
    if (auto* recall = dynamic_cast<QM7RecallCmd*>(FindCommandByName(QM7RecallCmd::kName)))
        recall->RecallAfterStore(nullptr);
}

void QM7App::ClearPresetList(bool keep)
{
    if (keep)
        return;
    PresetsManager::Instance().FillPlaceholders();
    if (auto* window = windows != nullptr ? windows->Get<PresetsWindow>(EditorWindows::kPresets) : nullptr)
        window->ClearPresetList(keep);
}

// Start-up --------------------------------------------------------------------------------------

bool QM7App::StartApp()
{
    if (!XGuiApp::StartApp())
        return false;
    // The looper is pumped from now on: the start-up's dialogs and progress windows need its turns.
    Run();
    unitConnection->OpenLink();
    // The editor starts with a new, unchanged document: the defaults it sets up are the program's
    // writes, no edit of it.
    BuildParameterModel();
    RegisterCommands();
    BuildMainWindow();
    InstallCloseHook();
    SetStatusText(UnitConnection::kNoConnectionStatus);
    XParam* config = GetPresetParam(GlobalParamTables::kCurrentConfigId);
    config->ResetToDefault();
    config->Notify(XMsgCode::kParamValueSet);
    // The hand-shake runs in steps from here on; the start-up ends with it, while the window is up.
    // Its end leaves the changed mark as it is: an edit made while it waited for the unit stays
    // marked, whichever way the data then went.
    unitConnection->Connect(
        [this]
        {
            // A take under way gives linking back when its answer is in: the unit's values come
            // without the links' copies.
            if (deviceWatcher == nullptr || !deviceWatcher->IsReceivingAll())
                SetChannelLinking(EditModeLinksChannels());
            unitConnection->ReportMissingUnit();
        });
    return true;
}

// Idle pulse ------------------------------------------------------------------------------------

bool QM7App::Pulse()
{
    unitConnection->OnPulse();
    return XGuiApp::Pulse();
}

bool QM7App::IsPresetDirty() const
{
    for (int32_t row = kDirtyMarkFirstRow; row <= kDirtyMarkLastRow; ++row)
        if (display->GetPixel(kDirtyMarkColumn, row) != FrontPanelDisplay::kDarkColour)
            return true;
    return false;
}

// Quit ------------------------------------------------------------------------------------------

void QM7App::InstallCloseHook()
{
    if (closeHookInstalled)
        return;
    closeHookInstalled = AddDelegate(XMsgCode::kQuitApplication, &QM7App::OnCloseRequest, this);
}

void QM7App::OnCloseRequest(void* app, XMessage& /*message*/)
{
    auto* self = static_cast<QM7App*>(app);
    if (!self->QuitRequested())
        return;
    // Past the delegate: the GUI application quits JUCE's application.
    XMessage quit(XMsgCode::kQuitApplication);
    self->MessageReceived(quit);
}

bool QM7App::QuitRequested()
{
    if (document->IsModified() && FindCommandByName(SaveDocumentCmd::kName) != nullptr)
    {
        // The save question stands in for the quit question.
        if (!OfferToSaveChanges())
            return false;
    }
    else if (ShellDialogs::QuitQuestion(GetAppName(), GetParentView())->RunModal(GetParentView(), 0) !=
             XDialog::kOK)
    {
        return false;
    }
    SetStatusText(UnitConnection::kQuittingStatus);
    return true;
}

bool QM7App::OfferToSaveChanges()
{
    auto* save = dynamic_cast<XDocumentCmd*>(FindCommandByName(SaveDocumentCmd::kName));
    if (save == nullptr)
        return true;
    // As before New and Open: the question's Yes (once saved) and No go on, its Cancel and a save
    // that did not happen do not. An unchanged document asks nothing.
    XMessage request(XMsgCode::kQuitApplication);
    request.AddPointer(XDocumentCmd::kWidgetItem, GetParentView());
    return save->AskSaveChanges(&request) != XDialog::kCancel;
}

void QM7App::Quit()
{
    unitConnection->SayGoodbyeAtShutdown();
    // The goodbye's stop of the link's reader waits a bounded time. A reader still inside a frame's
    // handling then is given a little more and cut off from the watcher: from now on the windows,
    // commands and services go, and the application itself after them, with no thread inside.
    if (deviceWatcher != nullptr && !deviceWatcher->DetachFromConnection(kReaderLeaveWaitMs))
    {
        // It is stuck inside, with the watcher, the parameters and the application in use: nothing
        // of them may go. What the user keeps is saved, and the program ends here.
        SetPrefsDirty(true);
        SaveSystemPrefs();
        LogPrintf("QM7App::Quit: ending without taking the editor down: the link's reader is inside it");
        PlatformProcess::EndNow(getApplicationReturnValue());
    }
    if (sendAllJob != nullptr)
        sendAllJob->Stop();
    XGuiApp::Quit();
}
