/*
 * Hands one pointer to all six role setters, each taking its own base-class view of it.
 */
#include "device/IAppServices.h"

void SetAppServices(IAppServices* services)
{
    SetAppParamGroups(services);
    SetAppStatusDisplay(services);
    SetAppWindowControl(services);
    SetAppConfirmations(services);
    SetAppSendingControl(services);
    SetAppChannelControl(services);
}
