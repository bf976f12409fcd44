/*
 * Stores the editor's buffer into a unit preset location, as steps on the message loop. StoreFlow
 * queues RunStoreFlow. RunStoreFlow asks for the location, asks before overwriting a non-empty
 * one, leaves compare mode, tells the watcher to store, and reports to an optional continuation
 * whether a store was sent. QM7RecallCmd uses that continuation when it stores before a recall.
 */
#include "app/QM7StoreCmd.h"

#include "app/IPresetCommandsHost.h"
#include "app/ShellDialogs.h"
#include "app/StorePresetDialog.h"
#include "app/UnitConnectionCheck.h"
#include "core/ParamEdits.h"
#include "core/XParam.h"
#include "device/DeviceCommWatcher.h"
#include "device/EmptyPresetName.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "device/IUnitSession.h"
#include "device/PresetsManager.h"
#include "device/UnitShape.h"

namespace
{

/** True when the unit's preset list shows location (1..) as empty. */
bool IsEmptySlot(int32_t location)
{
    PresetsManager::Preset entry("", PresetsManager::kNoConfiguration, 0);
    // The list is zero-based, so location 1 is entry 0. A location with no entry counts as not
    // empty and brings up the overwrite question.
    return PresetsManager::Instance().GetEntry(location - 1, &entry) && IsEmptyPresetName(entry.name);
}
} // namespace

QM7StoreCmd::QM7StoreCmd(IUnitSession& unitSession, IPresetCommandsHost& commandsHost)
    : session(unitSession), host(commandsHost)
{
}

void QM7StoreCmd::Execute(XMessage* /*request*/)
{
    if (CheckUnitConnection(session))
        StoreFlow();
}

void QM7StoreCmd::StoreFlow(Then then)
{
    settle.RunWhenIdle([this, then = std::move(then)] { RunStoreFlow(then); });
}

void QM7StoreCmd::RunStoreFlow(const Then& then)
{
    // A missing continuation is replaced by one that does nothing, so every path can call next.
    const Then next = then ? then : [](bool) {};
    IAppParamGroups& params = GetAppParamGroups();
    XParam* location = params.GetParam(GlobalParamTables::kStoreMemLocationId);
    const int32_t current =
        ParamEdits::TruncToInt(params.GetParam(GlobalParamTables::kCurrentPresetId)->GetValue());
    // A current user preset is offered as the location. Otherwise the location keeps its last
    // value.
    if (current < UnitShape::kUserPresetCount)
        location->ChangeValue(current, true);

    XView* parent = session.GetParentView();
    if (ShellDialogs::StorePreset(parent)->RunModal(parent, 0) != XDialog::kOK)
        return next(false);

    bool stored = false;
    const int32_t slot = ParamEdits::TruncToInt(location->GetValue());
    bool confirmed = IsEmptySlot(slot);
    if (!confirmed)
    {
        confirmed = ShellDialogs::OverwritePreset(parent)->RunModal(parent, 0) == XDialog::kOK;
    }
    // A store ends a comparison, stored or not: the editor and the unit are back in edit mode before
    // the unit stores its edit buffer.
    host.LeaveCompareMode();
    DeviceCommWatcher* watcher = session.GetDeviceWatcher();
    if (confirmed && watcher != nullptr)
    {
        watcher->StorePreset(slot);
        stored = true;
    }
    // The result is reported only after the settle pause, so whatever follows starts after the
    // unit has had time to store. A cancelled location dialog reports false at once.
    settle.RunAfter(kSettleMs, [next, stored] { next(stored); });
}
