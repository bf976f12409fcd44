/*
 * Holds the application's status and display in a file-scope slot that SetAppStatusDisplay fills
 * and GetAppStatusDisplay reads, with DefaultStatusDisplay as its fallback type.
 */
#include "device/IAppStatusDisplay.h"

#include "core/ServiceSlot.h"

namespace
{
/** Shows nothing. */
class DefaultStatusDisplay final : public IAppStatusDisplay
{
public:
    // The defaults drop status text, button changes and display bytes alike.
    void SetStatusText(const XString&) override {}
    void ShowCompareButton() override {}
    void HideCompareButton() override {}
    void DrawDisplayColumn(int32_t, int32_t, int32_t) override {}
};

ServiceSlot<IAppStatusDisplay, DefaultStatusDisplay> registeredStatusDisplay;
} // namespace

void SetAppStatusDisplay(IAppStatusDisplay* statusDisplay)
{
    registeredStatusDisplay.Set(statusDisplay);
}

IAppStatusDisplay& GetAppStatusDisplay()
{
    return registeredStatusDisplay.Get();
}
