#include "gui/IControlEditHold.h"

#include <atomic>

namespace
{
std::atomic<IControlEditHold*> registeredHold{nullptr};
}

void SetControlEditHold(IControlEditHold* hold)
{
    registeredHold.store(hold, std::memory_order_release);
}

bool IsControlEditHeld(const XParam& param)
{
    IControlEditHold* hold = registeredHold.load(std::memory_order_acquire);
    return hold != nullptr && hold->HoldsEditsOf(param);
}
