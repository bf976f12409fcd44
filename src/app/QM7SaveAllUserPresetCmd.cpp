#include "app/QM7SaveAllUserPresetCmd.h"

#include "app/DeviceJobWindow.h"
#include "app/IPresetCommandsHost.h"
#include "app/UnitConnectionCheck.h"
#include "core/RememberedFolders.h"
#include "device/DeviceCommWatcher.h"
#include "device/DeviceJobLink.h"
#include "device/UserPresetSavingMananger.h"
#include "device/XParamDoc.h"
#include "gui/IFolderChooser.h"

QM7SaveAllUserPresetCmd::QM7SaveAllUserPresetCmd(const XString& folder) : folder(folder) {}

XString QM7SaveAllUserPresetCmd::DefaultFolder()
{
    return RememberedFolders::StartFolder(RememberedFolders::kBackups);
}

void QM7SaveAllUserPresetCmd::Execute(XMessage* /*request*/)
{
    if (!CheckUnitConnection())
        return;
    XString chosen = folder;
    RememberedFolders::Recall(RememberedFolders::kBackups, chosen);
    if (!GetFolderChooser().ChooseFolder(kChooserTitle, kChooserWildcard, chosen))
        return;
    RememberedFolders::Remember(RememberedFolders::kBackups, chosen);
    IPresetCommandsHost& host = IPresetCommandsHost::Get();
    UserPresetSavingMananger job(chosen.CStr(), host.GetParamDoc(), host.GetDeviceJobLink());
    DeviceJobWindow::RunJob(job);
    if (DeviceCommWatcher* watcher = host.GetDeviceWatcher())
        watcher->RequestAllParams();
}
