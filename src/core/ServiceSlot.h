#pragma once

#include <atomic>

/** Where a lower layer keeps the one implementation of an interface that a higher layer registered
    for its lifetime, with the defaults answering while none is. The slot does not own what it
    holds. Set and Get are thread-safe; a slot at namespace scope is ready before any constructor
    runs, so it may be used during static construction and destruction. */
template <typename Interface> class ServiceSlot final
{
public:
    constexpr ServiceSlot() = default;

    /** Registers service (null: back to the defaults). */
    void Set(Interface* service) { registered.store(service, std::memory_order_release); }
    /** The registered service, else defaults. */
    Interface& GetOr(Interface& defaults) const
    {
        Interface* service = registered.load(std::memory_order_acquire);
        return service != nullptr ? *service : defaults;
    }

private:
    std::atomic<Interface*> registered{nullptr};
};
