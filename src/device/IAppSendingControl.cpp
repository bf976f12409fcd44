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

ServiceSlot<IAppSendingControl> registeredSendingControl;
} // namespace

void SetAppSendingControl(IAppSendingControl* sendingControl)
{
    registeredSendingControl.Set(sendingControl);
}

IAppSendingControl& GetAppSendingControl()
{
    // Never destroyed: a document may load during static destruction.
    static auto* defaults = new DefaultSendingControl();
    return registeredSendingControl.GetOr(*defaults);
}
