#include "gui/IControlEditHold.h"

#include "core/MessageThreadCheck.h"

#include <atomic>
#include <unordered_map>

namespace
{
std::atomic<IControlEditHold*> registeredHold{nullptr};

/** Each stand-in and the parameter it writes; used on the message thread only. */
std::unordered_map<const XParam*, const XParam*>& Ties()
{
    static std::unordered_map<const XParam*, const XParam*> ties;
    return ties;
}
} // namespace

void SetControlEditHold(IControlEditHold* hold)
{
    registeredHold.store(hold, std::memory_order_release);
}

bool IsControlEditHeld(const XParam& param)
{
    IControlEditHold* hold = registeredHold.load(std::memory_order_acquire);
    if (hold == nullptr)
        return false;
    if (hold->HoldsEditsOf(param))
        return true;
    const auto& ties = Ties();
    const auto tie = ties.find(&param);
    return tie != ties.end() && hold->HoldsEditsOf(*tie->second);
}

void TieControlEditHold(const XParam& standIn, const XParam& writes)
{
    KRX_ASSERT_MESSAGE_THREAD;
    Ties()[&standIn] = &writes;
}

void UntieControlEditHold(const XParam& standIn)
{
    KRX_ASSERT_MESSAGE_THREAD;
    Ties().erase(&standIn);
}
