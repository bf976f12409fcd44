#pragma once

#include "device/IAppChannelControl.h"
#include "device/IAppConfirmations.h"
#include "device/IAppParamGroups.h"
#include "device/IAppSendingControl.h"
#include "device/IAppStatusDisplay.h"
#include "device/IAppWindowControl.h"

/** Every role that this program's application object plays for the lower layers, for an object
    that plays them all (the application, a test's stand-in) to register at once. A user of the
    services takes only the role it calls, through that role's own header and getter: the parameter
    groups, the status and display, the window control, the confirmations, the sending control and
    the channel control. */
class IAppServices : public IAppParamGroups,
                     public IAppStatusDisplay,
                     public IAppWindowControl,
                     public IAppConfirmations,
                     public IAppSendingControl,
                     public IAppChannelControl
{
};

/** Registers services as every role (null: every role back to its defaults); the caller keeps
    ownership and unregisters only while no parameter is being changed. Thread-safe. */
void SetAppServices(IAppServices* services);
