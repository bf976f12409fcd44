#include "device/DetachedParams.h"

#include "core/FloatParam.h"

DetachedParams::DetachedParams() = default;

DetachedParams::~DetachedParams() = default;

XParam* DetachedParams::Get(Group group, int32_t id)
{
    std::lock_guard<std::mutex> hold(lock);
    // operator[] adds an empty slot on the first request, and later requests get the same owned
    // parameter.
    std::unique_ptr<FloatParam>& slot = params[{group, id}];
    if (slot == nullptr)
    {
        XParamDesc desc;
        desc.Init();
        desc.id = id;
        slot = std::make_unique<FloatParam>(desc);
    }
    return slot.get();
}
