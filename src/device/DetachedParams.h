#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

class FloatParam;
class XParam;

/** Parameters that belong to no group, one per group and id asked for, made on first use and kept
    for the object's life: what the application's parameter groups hand out for an id they lack, so
    that a caller never gets null. Any thread may ask. */
class DetachedParams final
{
public:
    /** Which of the application's groups a detached parameter stands in for. */
    enum class Group
    {
        Main,
        Preset,
        ComparePreset,
        Slave
    };

    DetachedParams();
    ~DetachedParams();
    DetachedParams(const DetachedParams&) = delete;
    DetachedParams& operator=(const DetachedParams&) = delete;

    /** The detached parameter that stands in for id of group; the same one every time. */
    XParam* Get(Group group, int32_t id);

private:
    std::mutex lock; // guards params
    std::map<std::pair<Group, int32_t>, std::unique_ptr<FloatParam>> params;
};
