#include "device/IAppSendingControl.h"

#include "core/ServiceSlot.h"

namespace
{
/** No device watcher: nothing to switch or send. */
class DefaultSendingControl final : public IAppSendingControl
{
public:
    void EnableParamSending(bool) override {}
    void SendAllParamsIfConnected() override {}
};

ServiceSlot<IAppSendingControl, DefaultSendingControl> registeredSendingControl;
} // namespace

void SetAppSendingControl(IAppSendingControl* sendingControl)
{
    registeredSendingControl.Set(sendingControl);
}

IAppSendingControl& GetAppSendingControl()
{
    return registeredSendingControl.Get();
}
