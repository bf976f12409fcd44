#include "device/IAppStatusDisplay.h"

#include "core/ServiceSlot.h"

namespace
{
/** Shows nothing. */
class DefaultStatusDisplay final : public IAppStatusDisplay
{
public:
    void SetStatusText(const XString&) override {}
    void ShowCompareButton() override {}
    void HideCompareButton() override {}
    void DrawDisplayColumn(int32_t, int32_t, int32_t) override {}
};

ServiceSlot<IAppStatusDisplay> registeredStatusDisplay;
} // namespace

void SetAppStatusDisplay(IAppStatusDisplay* statusDisplay)
{
    registeredStatusDisplay.Set(statusDisplay);
}

IAppStatusDisplay& GetAppStatusDisplay()
{
    // Never destroyed: the link's threads may report a status during static destruction.
    static auto* defaults = new DefaultStatusDisplay();
    return registeredStatusDisplay.GetOr(*defaults);
}
