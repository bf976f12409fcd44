/*
 * Holds the application's window control in a file-scope slot that SetAppWindowControl fills and
 * GetAppWindowControl reads, with DefaultWindowControl as its fallback type.
 */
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
    // The parameter pointer is never dereferenced here.
    void RepaintFrontPanelParam(XParam*) override {}
};

ServiceSlot<IAppWindowControl, DefaultWindowControl> registeredWindowControl;
} // namespace

void SetAppWindowControl(IAppWindowControl* windowControl)
{
    registeredWindowControl.Set(windowControl);
}

IAppWindowControl& GetAppWindowControl()
{
    return registeredWindowControl.Get();
}
