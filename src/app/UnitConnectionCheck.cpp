#include "app/UnitConnectionCheck.h"

#include "app/QM7App.h"
#include "app/ShellDialogs.h"
#include "gui/XOKDialog.h"

bool CheckUnitConnection()
{
    QM7App* app = QM7App::GetInstance();
    if (app != nullptr && app->IsUnitConnected())
        return true;
    XView* parent = app != nullptr ? app->GetParentView() : nullptr;
    ShellDialogs::NoConnection(parent)->RunModal(parent, 0);
    return false;
}
