/*
 * Holds the application's sending control in a file-scope slot that the setter fills and the
 * getter reads.
 */
#include "device/IAppSendingControl.h"

#include "core/ServiceSlot.h"

namespace
{
/** No device watcher: nothing to switch or send. */
class DefaultSendingControl final : public IAppSendingControl
{
public:
    void PauseParamSending(const void*) override {}
    void ResumeParamSending(const void*) override {}
    // No watcher means no session: kNoUnitSession comes back, and the default send-all below
    // ignores whatever session it is given.
    int64_t GetUnitSession() override { return kNoUnitSession; }
    void SendAllParamsIfConnected(int64_t) override {}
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
