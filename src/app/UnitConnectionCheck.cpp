#include "app/UnitConnectionCheck.h"

#include "app/IPresetCommandsHost.h"
#include "app/ShellDialogs.h"
#include "gui/XOKDialog.h"

bool CheckUnitConnection()
{
    IPresetCommandsHost& host = IPresetCommandsHost::Get();
    if (host.IsUnitConnected())
        return true;
    XView* parent = host.GetParentView();
    ShellDialogs::NoConnection(parent)->RunModal(parent, 0);
    return false;
}
