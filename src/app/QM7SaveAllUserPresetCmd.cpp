/*
 * Saves the unit's user presets into a folder the user chooses, as a job shown in a progress
 * window, and then reads every value from the unit again. The start folder is the one given at
 * construction, replaced by the remembered backup folder when one is stored, and the chosen folder
 * is remembered for the next time.
 */
#include "app/QM7SaveAllUserPresetCmd.h"

#include "app/DeviceJobWindow.h"
#include "app/IPresetCommandsHost.h"
#include "app/UnitConnectionCheck.h"
#include "core/RememberedFolders.h"
#include "device/DeviceCommWatcher.h"
#include "device/DeviceJobLink.h"
#include "device/IUnitSession.h"
#include "device/UserPresetSavingMananger.h"
#include "device/XParamDoc.h"
#include "gui/IFolderChooser.h"

QM7SaveAllUserPresetCmd::QM7SaveAllUserPresetCmd(IUnitSession& unitSession, IPresetCommandsHost& commandsHost,
                                                 const XString& folder)
    : session(unitSession), host(commandsHost), folder(folder)
{
}

XString QM7SaveAllUserPresetCmd::DefaultFolder()
{
    return RememberedFolders::StartFolder(RememberedFolders::kBackups);
}

void QM7SaveAllUserPresetCmd::Execute(XMessage* /*request*/)
{
    if (!CheckUnitConnection(session))
        return;
    XString chosen = folder;
    RememberedFolders::Recall(RememberedFolders::kBackups, chosen);
    // Cancelling the chooser ends the command before any job is built or the folder is remembered.
    if (!GetFolderChooser().ChooseFolder(kChooserTitle, kChooserWildcard, chosen))
        return;
    RememberedFolders::Remember(RememberedFolders::kBackups, chosen);
    UserPresetSavingMananger job(chosen.CStr(), session.GetParamDoc(), host.GetDeviceJobLink());
    DeviceJobWindow::RunJob(job);
    // Afterwards everything is read again, so the editor matches the unit after the job.
    if (DeviceCommWatcher* watcher = session.GetDeviceWatcher())
        watcher->RequestAllParams();
}
