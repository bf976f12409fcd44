/*
 * Runs the recall of a unit preset in steps on the GUI message loop, with a hand-off from the
 * connection's reader thread. Execute and RecallAfterStore queue work on recallSteps; RunExecute
 * may first hand over to QM7StoreCmd, and the device watcher's recall-after-store mark brings the
 * command back through RecallAfterStore. AskAndRequestPresetInfo installs the command as the
 * watcher's preset handler and arms answerWait. PresetInfoReceived runs on the reader thread and
 * posts kMsgRecallPrepare, which reaches Prepare and then RunPrepare. infoLock and awaitingInfo
 * decide which of the answer and the time-out ends the wait; the other then does nothing.
 */
#include "app/QM7RecallCmd.h"

#include "app/IPresetCommandsHost.h"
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
#include "device/IAppParamGroups.h"
#include "device/IAppStatusDisplay.h"
#include "device/IUnitSession.h"
#include "device/UnitShape.h"
#include "gui/XOKDialog.h"
#include "gui/XYesNoCancelDialog.h"

namespace
{
// Message item keys that PresetInfoReceived and PresetFlagsReceived write and Prepare reads back,
// so both sides must use the same names.
constexpr const char* kPresetNumItem = "presetNum";
constexpr const char* kPresetConfigItem = "presetConfig";
constexpr const char* kPresetNameItem = "presetName";
constexpr const char* kPresetFlagsItem = "presetFlags";

// Without an application object the message is dropped, and nobody is told.
void PostToApplication(XMessage& message)
{
    if (XApplication* application = GetApplication())
        application->PostMessage(&message);
}

/** The parameter of that id in the main group. */
XParam* MainParam(int32_t id)
{
    return GetAppParamGroups().GetParam(id);
}

// The parameter's value with its fraction cut off, used here as a preset number.
int32_t ValueOf(int32_t id)
{
    return ParamEdits::TruncToInt(MainParam(id)->GetValue());
}

// Blocks in its own modal loop until the user closes the message.
void ShowMessage(const char* title, const char* text, XView* parent)
{
    ShellDialogs::Message(title, text, parent)->RunModal(parent, 0);
}
} // namespace

QM7RecallCmd::QM7RecallCmd(IUnitSession& unitSession, IPresetCommandsHost& commandsHost)
    : session(unitSession), host(commandsHost)
{
}

QM7RecallCmd::~QM7RecallCmd()
{
    // The watcher must not call back into a command that no longer exists, so the slot is given up
    // here if it still holds this command.
    LeaveHandlerSlot();
}

void QM7RecallCmd::Execute(XMessage* /*request*/)
{
    // Queued rather than run directly, so a recall asked for while the last recall's pauses are
    // still running starts only after them.
    recallSteps.RunWhenIdle([this] { RunExecute(); });
}

void QM7RecallCmd::RunExecute()
{
    if (!CheckUnitConnection(session))
        return;
    // The recall location starts at the current preset, so the dialog opens on the preset now
    // loaded.
    MainParam(GlobalParamTables::kRecallMemLocationId)
        ->ChangeValue(ValueOf(GlobalParamTables::kCurrentPresetId), true);

    // With unsaved changes, Cancel ends everything and OK hands over to the store. No, or OK when
    // no store command is registered, goes on to the recall dialog.
    if (host.IsGlobalDirty())
    {
        XString programName =
            GetAppParamGroups().GetPresetParam(GlobalParamTables::kProgramNameId)->GetText().TrimRight(' ');
        // A preset without a name (every fresh user preset) is named by its location.
        if (programName.IsEmpty())
            programName = MainParam(GlobalParamTables::kCurrentPresetId)->GetDisplayText();
        XView* parent = session.GetParentView();
        const XDialogResult answer = ShellDialogs::StoreFirst(programName, parent)->RunModal(parent, 0);
        if (answer == XDialog::kCancel)
            return;
        auto* store = dynamic_cast<QM7StoreCmd*>(FindCommandByName(QM7StoreCmd::kName));
        if (answer == XDialog::kOK && store != nullptr)
        {
            // A current preset outside the user range leaves the store location as it was.
            const int32_t current = ValueOf(GlobalParamTables::kCurrentPresetId);
            if (current < UnitShape::kUserPresetCount)
                MainParam(GlobalParamTables::kStoreMemLocationId)->ChangeValue(current, true);
            // The mark is set before the store starts. After a store, the watcher's re-read of the
            // unit is what brings the command back through RecallAfterStore.
            session.GetDeviceWatcher()->SetRecallAfterStore(true);
            store->StoreFlow(
                [this](bool stored)
                {
                    // The recall dialog comes back once the unit's data has been read again after
                    // the store. A store the user cancelled (or declined to overwrite with) ends the
                    // recall too: the changes the user asked to keep are not recalled over.
                    if (stored)
                        return;
                    if (DeviceCommWatcher* watcher = session.GetDeviceWatcher())
                        watcher->SetRecallAfterStore(false);
                });
            return;
        }
    }
    // Reached when nothing is dirty, and also when the user answered No to storing first.
    AskAndRequestPresetInfo();
}

void QM7RecallCmd::RecallAfterStore(XMessage* /*message*/)
{
    // The mark is cleared first, so a later re-read of the unit does not start the recall again.
    if (DeviceCommWatcher* watcher = session.GetDeviceWatcher())
        watcher->SetRecallAfterStore(false);
    recallSteps.RunWhenIdle(
        [this]
        {
            // The connection is checked again, because it may have dropped during the store and
            // the re-read.
            if (CheckUnitConnection(session))
                AskAndRequestPresetInfo();
        });
}

void QM7RecallCmd::AskAndRequestPresetInfo()
{
    XView* parent = session.GetParentView();
    // The handler slot is taken only for an answer the user asked for: a cancelled dialog leaves
    // every later answer to the application.
    if (ShellDialogs::RecallPreset(parent)->RunModal(parent, 0) != XDialog::kOK)
        return;
    DeviceCommWatcher* watcher = session.GetDeviceWatcher();
    if (watcher == nullptr)
        return;
    // The location is read only after the dialog has closed, so it is the location the dialog was
    // left on.
    const int32_t location = ValueOf(GlobalParamTables::kRecallMemLocationId);
    // Installed before the request, so an answer that comes back at once already finds the command
    // in the slot and awaitingInfo set.
    BecomeHandler(watcher, location);
    watcher->RequestPresetInfo(location);
    ShowWaitingStatus();
    // Runs on the message loop after the wait. If Prepare cancels it first, the time-out never
    // fires.
    answerWait.RunAfter(kPresetInfoTimeoutMs, [this] { OnPresetInfoTimeout(); });
}

void QM7RecallCmd::OnPresetInfoTimeout()
{
    {
        std::lock_guard<std::mutex> hold(infoLock);
        // An answer that came just before the time-out goes on in Prepare.
        if (!awaitingInfo)
            return;
        // Claimed under the lock, so a late PresetInfoReceived finds awaitingInfo false and posts
        // the answer on as an ordinary preset-info message.
        awaitingInfo = false;
    }
    LeaveHandlerSlot();
    RestoreStatus();
    ShowMessage(kTitle, kNoAnswerText, session.GetParentView());
}

void QM7RecallCmd::BecomeHandler(DeviceCommWatcher* watcher, int32_t number)
{
    {
        // The number and the flag are set before SetPresetHandler, so the reader thread never sees
        // the handler installed without them.
        std::lock_guard<std::mutex> hold(infoLock);
        requestedNumber = number;
        awaitingInfo = true;
    }
    handlerWatcher.store(watcher);
    watcher->SetPresetHandler(this);
}

void QM7RecallCmd::LeaveHandlerSlot()
{
    DeviceCommWatcher* watcher = session.GetDeviceWatcher();
    // The slot is cleared only if it still holds this command, so a handler installed by someone
    // else is left alone.
    if (watcher != nullptr && watcher->GetPresetHandler() == this)
        watcher->SetPresetHandler(nullptr);
    handlerWatcher.store(nullptr);
}

void QM7RecallCmd::ShowWaitingStatus()
{
    XParam* status = MainParam(GlobalParamTables::kStatusId);
    // The text from before is kept only when no wait text is already showing. A second wait
    // without a restore in between keeps the first original text.
    if (statusShown.IsEmpty())
        statusBefore = status->GetText();
    GetAppStatusDisplay().SetStatusText(UnitConnection::kWaitingForUnitStatus);
    // The text is read back from the parameter, so that RestoreStatus compares it against what is
    // actually shown.
    statusShown = status->GetText();
}

void QM7RecallCmd::RestoreStatus()
{
    if (statusShown.IsEmpty())
        return;
    XParam* status = MainParam(GlobalParamTables::kStatusId);
    // If anything else has changed the status line since, it is left as it is.
    if (status->GetText() == statusShown)
        status->ChangeText(statusBefore.CStr(), true);
    statusShown = XString();
}

void QM7RecallCmd::Prepare(void* argument)
{
    // Any argument other than a message with that code is ignored, so other prepare calls cannot
    // start a recall.
    auto* message = static_cast<XMessage*>(argument);
    if (message == nullptr || message->GetWhat() != kMsgRecallPrepare)
        return;
    // The answer is in: the wait for it ends.
    answerWait.Cancel();
    RestoreStatus();
    int32_t config = 0;
    // If an item is missing, the configuration stays 0 and the name stays empty, and an empty name
    // is refused later as an empty preset.
    message->FindInt32(kPresetConfigItem, config);
    const char* nameText = "";
    message->FindString(kPresetNameItem, nameText);
    // The step runs later, so it carries its own XString rather than the message's char pointer. A
    // null pointer becomes an empty name.
    const XString name(nameText != nullptr ? nameText : "");
    recallSteps.RunWhenIdle([this, config, name] { RunPrepare(config, name); });
}

void QM7RecallCmd::RunPrepare(int32_t config, const XString& name)
{
    if (!CheckUnitConnection(session))
        return;
    // The connection is checked again, because the step may run some time after the answer
    // arrived.
    if (IsEmptyPresetName(name))
    {
        ShowMessage(kEmptyPresetTitle, kEmptyPresetText, session.GetParentView());
        return;
    }
    // The preset's speaker configuration differs from the unit's current one, so it is recalled
    // only after an OK to the question.
    if (config != session.GetCurrentConfig())
    {
        XView* parent = session.GetParentView();
        const XDialogResult answer = ShellDialogs::ConfigurationChange(parent)->RunModal(parent, 0);
        if (answer != XDialog::kOK)
            return;
    }
    // The unit's recall: command 3 and the recall, command 12 after the recall's wait, then every
    // value asked for, each pause a step.
    session.GetDeviceWatcher()->SendRecallPreset(
        static_cast<unsigned>(ValueOf(GlobalParamTables::kRecallMemLocationId)));
    // The watcher is fetched again in each step rather than captured, because the session may have
    // none by the time a pause ends.
    const auto watcher = [this] { return session.GetDeviceWatcher(); };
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
                                                          // The re-read is marked as coming from a recall
                                                          // before it is requested.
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
        // Only the answer about the requested number counts. For example, while waiting for 5, an
        // answer about 7 leaves the wait running and goes on as kMsgPresetInfo.
        requested = awaitingInfo && number == requestedNumber;
        if (requested)
            awaitingInfo = false;
    }
    if (requested)
    {
        // The exchange takes the watcher exactly once, so the handler is cleared once here even if
        // LeaveHandlerSlot runs at the same moment.
        if (DeviceCommWatcher* watcher = handlerWatcher.exchange(nullptr))
            watcher->SetPresetHandler(nullptr);
    }
    // Either way the answer goes to the application. Only the requested one comes back to Prepare
    // on the GUI thread.
    XMessage info(requested ? kMsgRecallPrepare : DeviceCommWatcher::kMsgPresetInfo);
    info.AddInt32(kPresetNumItem, number);
    info.AddInt32(kPresetConfigItem, configuration);
    info.AddString(kPresetNameItem, name.CStr());
    PostToApplication(info);
}

void QM7RecallCmd::PresetFlagsReceived(int number, int flags)
{
    // Flags are not used by the recall. They are handed on unchanged so the application still
    // receives them while the command holds the slot.
    XMessage message(DeviceCommWatcher::kMsgPresetFlags);
    message.AddInt32(kPresetNumItem, number);
    message.AddInt32(kPresetFlagsItem, flags);
    PostToApplication(message);
}
