/*
 * Keeps the four channel-group lists as heap objects made on first use and never deleted. Index
 * lookups go through the list's At, so a negative index, one past the end or an emptied place
 * yields null. InputParam and OutputParam chain that lookup with the group's GetParam, returning
 * null if either step finds nothing.
 */
#include "device/ChannelLists.h"

#include "device/ChannelInput.h"
#include "device/ChannelOutput.h"

namespace
{
/** Never destroyed: groups may leave their lists during static destruction. */
template <typename Group> ChannelList<Group>& ListOf()
{
    // The language makes this first-use initialisation run once even when threads call
    // concurrently.
    static auto* list = new ChannelList<Group>();
    return *list;
}
} // namespace

ChannelList<ChannelInput>& ChannelLists::Inputs()
{
    return ListOf<ChannelInput>();
}

ChannelList<CompareChannelInput>& ChannelLists::CompareInputs()
{
    return ListOf<CompareChannelInput>();
}

ChannelList<ChannelOutput>& ChannelLists::Outputs()
{
    return ListOf<ChannelOutput>();
}

ChannelList<CompareChannelOutput>& ChannelLists::CompareOutputs()
{
    return ListOf<CompareChannelOutput>();
}

ChannelInput* GetInputChannel(int32_t index)
{
    return ChannelLists::Inputs().At(index);
}

CompareChannelInput* GetCompareInputChannel(int32_t index)
{
    return ChannelLists::CompareInputs().At(index);
}

ChannelOutput* GetOutputChannel(int32_t index)
{
    return ChannelLists::Outputs().At(index);
}

CompareChannelOutput* GetCompareOutputChannel(int32_t index)
{
    return ChannelLists::CompareOutputs().At(index);
}

XParam* InputParam(int32_t input, int32_t id)
{
    ChannelInput* channel = GetInputChannel(input);
    return channel != nullptr ? channel->GetParam(id) : nullptr;
}

XParam* OutputParam(int32_t output, int32_t id)
{
    // A destroyed output leaves its place null, so this returns null instead of touching a freed
    // group.
    ChannelOutput* channel = GetOutputChannel(output);
    return channel != nullptr ? channel->GetParam(id) : nullptr;
}
