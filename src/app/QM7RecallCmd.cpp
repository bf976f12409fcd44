#include "app/QM7RecallCmd.h"

#include "app/ConfigurationReactions.h"
#include "app/QM7App.h"
#include "app/QM7StoreCmd.h"
#include "app/RecallPresetDialog.h"
#include "app/ShellDialogs.h"
#include "app/UnitConnection.h"
#include "app/UnitConnectionCheck.h"
#include "core/ParamEdits.h"
#include "core/XApplication.h"
#include "core/XCommandManager.h"
#include "core/XMessage.h"
#include "core/XParam.h"
#include "device/DeviceCommWatcher.h"
#include "device/EmptyPresetName.h"
#include "device/GlobalParamTables.h"
#include "device/UnitShape.h"
#include "gui/XOKDialog.h"
#include "gui/XYesNoCancelDialog.h"

namespace
{
constexpr const char* kPresetNumItem = "presetNum";
constexpr const char* kPresetConfigItem = "presetConfig";
constexpr const char* kPresetNameItem = "presetName";
constexpr const char* kPresetFlagsItem = "presetFlags";

void PostToApplication(XMessage& message)
{
    if (XApplication* application = GetApplication())
        application->PostMessage(&message);
}

int32_t ValueOf(QM7App& app, int32_t id)
{
    return ParamEdits::TruncToInt(app.GetParam(id)->GetValue());
}

void ShowMessage(QM7App& app, const char* title, const char* text)
{
    ShellDialogs::Message(title, text, app.GetParentView())->RunModal(app.GetParentView(), 0);
}
} // namespace

QM7RecallCmd::~QM7RecallCmd()
{
    LeaveHandlerSlot();
}

void QM7RecallCmd::Execute(XMessage* /*request*/)
{
    recallSteps.RunWhenIdle([this] { RunExecute(); });
}

void QM7RecallCmd::RunExecute()
{
    QM7App* app = QM7App::GetInstance();
    if (app == nullptr || !CheckUnitConnection())
        return;
    app->GetParam(GlobalParamTables::kRecallMemLocationId)
        ->ChangeValue(ValueOf(*app, GlobalParamTables::kCurrentPresetId), true);

    if (app->IsGlobalDirty())
    {
        XString programName =
            app->GetPresetParam(GlobalParamTables::kProgramNameId)->GetText().TrimRight(' ');
        // A preset without a name (every fresh user preset) is named by its location.
        if (programName.IsEmpty())
            programName = app->GetParam(GlobalParamTables::kCurrentPresetId)->GetDisplayText();
        XView* parent = app->GetParentView();
        const XDialogResult answer = ShellDialogs::StoreFirst(programName, parent)->RunModal(parent, 0);
        if (answer == XDialog::kCancel)
            return;
        auto* store = dynamic_cast<QM7StoreCmd*>(FindCommandByName(QM7StoreCmd::kName));
        if (answer == XDialog::kOK && store != nullptr)
        {
            const int32_t current = ValueOf(*app, GlobalParamTables::kCurrentPresetId);
            if (current < UnitShape::kUserPresetCount)
                app->GetParam(GlobalParamTables::kStoreMemLocationId)->ChangeValue(current, true);
            app->GetDeviceWatcher()->SetRecallAfterStore(true);
            store->StoreFlow(
                [](bool stored)
                {
                    // The recall dialog comes back once the unit's data has been read again after
                    // the store. A store the user cancelled (or declined to overwrite with) ends the
                    // recall too: the changes the user asked to keep are not recalled over.
                    if (stored)
                        return;
                    QM7App* still = QM7App::GetInstance();
                    if (DeviceCommWatcher* watcher = still != nullptr ? still->GetDeviceWatcher() : nullptr)
                        watcher->SetRecallAfterStore(false);
                });
            return;
        }
    }
    AskAndRequestPresetInfo();
}

void QM7RecallCmd::RecallAfterStore(XMessage* /*message*/)
{
    QM7App* app = QM7App::GetInstance();
    if (app == nullptr)
        return;
    if (DeviceCommWatcher* watcher = app->GetDeviceWatcher())
        watcher->SetRecallAfterStore(false);
    recallSteps.RunWhenIdle(
        [this]
        {
            if (CheckUnitConnection())
                AskAndRequestPresetInfo();
        });
}

void QM7RecallCmd::AskAndRequestPresetInfo()
{
    QM7App* app = QM7App::GetInstance();
    if (app == nullptr)
        return;
    XView* parent = app->GetParentView();
    // The handler slot is taken only for an answer the user asked for: a cancelled dialog leaves
    // every later answer to the application.
    if (ShellDialogs::RecallPreset(parent)->RunModal(parent, 0) != XDialog::kOK)
        return;
    DeviceCommWatcher* watcher = app->GetDeviceWatcher();
    if (watcher == nullptr)
        return;
    const int32_t location = ValueOf(*app, GlobalParamTables::kRecallMemLocationId);
    BecomeHandler(watcher, location);
    watcher->RequestPresetInfo(location);
    ShowWaitingStatus();
    answerWait.RunAfter(kPresetInfoTimeoutMs, [this] { OnPresetInfoTimeout(); });
}

void QM7RecallCmd::OnPresetInfoTimeout()
{
    {
        std::lock_guard<std::mutex> hold(infoLock);
        // An answer that came just before the time-out goes on in Prepare.
        if (!awaitingInfo)
            return;
        awaitingInfo = false;
    }
    LeaveHandlerSlot();
    RestoreStatus();
    if (QM7App* app = QM7App::GetInstance())
        ShowMessage(*app, kTitle, kNoAnswerText);
}

void QM7RecallCmd::BecomeHandler(DeviceCommWatcher* watcher, int32_t number)
{
    {
        std::lock_guard<std::mutex> hold(infoLock);
        requestedNumber = number;
        awaitingInfo = true;
    }
    handlerWatcher.store(watcher);
    watcher->SetPresetHandler(this);
}

void QM7RecallCmd::LeaveHandlerSlot()
{
    QM7App* app = QM7App::GetInstance();
    DeviceCommWatcher* watcher = app != nullptr ? app->GetDeviceWatcher() : nullptr;
    if (watcher != nullptr && watcher->GetPresetHandler() == this)
        watcher->SetPresetHandler(nullptr);
    handlerWatcher.store(nullptr);
}

void QM7RecallCmd::ShowWaitingStatus()
{
    QM7App* app = QM7App::GetInstance();
    XParam* status = app->GetParam(GlobalParamTables::kStatusId);
    if (statusShown.IsEmpty())
        statusBefore = status->GetText();
    app->SetStatusText(UnitConnection::kWaitingForUnitStatus);
    statusShown = status->GetText();
}

void QM7RecallCmd::RestoreStatus()
{
    QM7App* app = QM7App::GetInstance();
    if (app == nullptr || statusShown.IsEmpty())
        return;
    XParam* status = app->GetParam(GlobalParamTables::kStatusId);
    if (status->GetText() == statusShown)
        status->ChangeText(statusBefore.CStr(), true);
    statusShown = XString();
}

void QM7RecallCmd::Prepare(void* argument)
{
    auto* message = static_cast<XMessage*>(argument);
    if (message == nullptr || message->GetWhat() != QM7App::kMsgRecallPrepare)
        return;
    // The answer is in: the wait for it ends.
    answerWait.Cancel();
    RestoreStatus();
    int32_t config = 0;
    message->FindInt32(kPresetConfigItem, config);
    const char* nameText = "";
    message->FindString(kPresetNameItem, nameText);
    const XString name(nameText != nullptr ? nameText : "");
    recallSteps.RunWhenIdle([this, config, name] { RunPrepare(config, name); });
}

void QM7RecallCmd::RunPrepare(int32_t config, const XString& name)
{
    QM7App* app = QM7App::GetInstance();
    if (app == nullptr || !CheckUnitConnection())
        return;
    if (IsEmptyPresetName(name))
    {
        ShowMessage(*app, kEmptyPresetTitle, kEmptyPresetText);
        return;
    }
    if (config != app->GetCurrentConfig())
    {
        XView* parent = app->GetParentView();
        const XDialogResult answer = ShellDialogs::ConfigurationChange(parent)->RunModal(parent, 0);
        app->GetConfigurationReactions().SetUserConfigChange(false);
        if (answer != XDialog::kOK)
            return;
    }
    // The unit's recall: command 3 and the recall, command 12 after the recall's wait, then every
    // value asked for, each pause a step.
    app->GetDeviceWatcher()->SendRecallPreset(
        static_cast<unsigned>(ValueOf(*app, GlobalParamTables::kRecallMemLocationId)));
    const auto watcher = []
    {
        QM7App* still = QM7App::GetInstance();
        return still != nullptr ? still->GetDeviceWatcher() : nullptr;
    };
    recallSteps.RunAfter(DeviceCommWatcher::kAfterRecallMs,
                         [this, watcher]
                         {
                             if (DeviceCommWatcher* recalling = watcher())
                                 recalling->SendCommand12(0);
                             recallSteps.RunAfter(kSettleMs,
                                                  [this, watcher]
                                                  {
                                                      if (DeviceCommWatcher* recalling = watcher())
                                                      {
                                                          recalling->SetGetAllFromRecall(true);
                                                          recalling->RequestAllParams();
                                                      }
                                                      // A recall asked for meanwhile follows this pause.
                                                      recallSteps.RunAfter(kSettleMs, [] {});
                                                  });
                         });
}

void QM7RecallCmd::PresetInfoReceived(int number, int configuration, XString& name)
{
    bool requested = false;
    {
        std::lock_guard<std::mutex> hold(infoLock);
        requested = awaitingInfo && number == requestedNumber;
        if (requested)
            awaitingInfo = false;
    }
    if (requested)
    {
        if (DeviceCommWatcher* watcher = handlerWatcher.exchange(nullptr))
            watcher->SetPresetHandler(nullptr);
    }
    XMessage info(requested ? QM7App::kMsgRecallPrepare : DeviceCommWatcher::kMsgPresetInfo);
    info.AddInt32(kPresetNumItem, number);
    info.AddInt32(kPresetConfigItem, configuration);
    info.AddString(kPresetNameItem, name.CStr());
    PostToApplication(info);
}

void QM7RecallCmd::PresetFlagsReceived(int number, int flags)
{
    XMessage message(DeviceCommWatcher::kMsgPresetFlags);
    message.AddInt32(kPresetNumItem, number);
    message.AddInt32(kPresetFlagsItem, flags);
    PostToApplication(message);
}
