/*
 * Gates a command on the session reporting a connected unit, otherwise showing the no-connection
 * dialog modally.
 */
#include "app/UnitConnectionCheck.h"

#include "app/ShellDialogs.h"
#include "device/IUnitSession.h"
#include "gui/XOKDialog.h"

bool CheckUnitConnection(IUnitSession& session)
{
    if (session.IsUnitConnected())
        return true;
    XView* parent = session.GetParentView();
    ShellDialogs::NoConnection(parent)->RunModal(parent, 0);
    return false;
}
