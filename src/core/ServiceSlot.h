#pragma once

#include <atomic>

/** Where a lower layer keeps the one implementation of an interface that a higher layer registered
    for its lifetime, with Defaults (an implementation of its own) answering while none is. The slot
    does not own what it holds; the defaults are made on first use and never destroyed, so that
    calls during static destruction still find them. Set and Get are thread-safe, and a slot at
    namespace scope is ready before any constructor runs. */
template <typename Interface, typename Defaults> class ServiceSlot final
{
public:
    constexpr ServiceSlot() = default;

    /** Registers service (null: back to the defaults). */
    void Set(Interface* service) { registered.store(service, std::memory_order_release); }
    /** The registered service, else the defaults. */
    Interface& Get() const
    {
        if (Interface* service = registered.load(std::memory_order_acquire))
            return *service;
        static Interface* defaults = new Defaults();
        return *defaults;
    }

private:
    std::atomic<Interface*> registered{nullptr};
};
