/*
 * Keeps one process-wide list of the live IAutoDestroy objects. Each constructor adds its object
 * at the head and each destructor removes it, both under one mutex, so callers can count and index
 * the list.
 */
#include "core/IAutoDestroy.h"

#include "core/GenericList.h"
#include "core/XMutex.h"
#include "core/XSmartLock.h"

namespace
{
struct AutoDestroyRegistry
{
    XMutex lock;                 // guards objects
    XList<IAutoDestroy> objects; // newest first; not owned
};

/** Never destroyed: objects may unregister while static objects are torn down. */
AutoDestroyRegistry& AutoDestroyObjects()
{
    static auto* registry = new AutoDestroyRegistry();
    return *registry;
}
} // namespace

IAutoDestroy::IAutoDestroy()
{
    AutoDestroyRegistry& registry = AutoDestroyObjects();
    XSmartLock hold(registry.lock);
    registry.objects.AddHead(this);
}

IAutoDestroy::~IAutoDestroy()
{
    AutoDestroyRegistry& registry = AutoDestroyObjects();
    XSmartLock hold(registry.lock);
    registry.objects.Remove(this);
}

int32_t CountAutoDestroyObjects()
{
    AutoDestroyRegistry& registry = AutoDestroyObjects();
    XSmartLock hold(registry.lock);
    return registry.objects.GetCount();
}

IAutoDestroy* GetAutoDestroyObject(int32_t index)
{
    AutoDestroyRegistry& registry = AutoDestroyObjects();
    XSmartLock hold(registry.lock);
    // The lock is released on return, so an object made or destroyed between
    // CountAutoDestroyObjects and this call shifts the indices. A negative index gives null.
    return index < 0 ? nullptr : registry.objects.GetAt(static_cast<unsigned>(index));
}
