#include "device/IAppWindowControl.h"

#include "core/ServiceSlot.h"

namespace
{
/** No windows: nothing to do. */
class DefaultWindowControl final : public IAppWindowControl
{
public:
    void RefreshDelayWindows() override {}
    void RefreshFrontPanelWindow() override {}
    void RepaintFrontPanelParam(XParam*) override {}
};

ServiceSlot<IAppWindowControl> registeredWindowControl;
} // namespace

void SetAppWindowControl(IAppWindowControl* windowControl)
{
    registeredWindowControl.Set(windowControl);
}

IAppWindowControl& GetAppWindowControl()
{
    // Never destroyed: parameters may change during static destruction.
    static auto* defaults = new DefaultWindowControl();
    return registeredWindowControl.GetOr(*defaults);
}
