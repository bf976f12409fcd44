/*
 * Builds and owns the application's channel groups: the live inputs and outputs, a compare twin
 * for each, and the channel behaviours. Construction runs in a set order: the behaviours first
 * through the member initialiser, then the inputs, the outputs, and last the twins, each made with
 * the index of the live group it mirrors. The live groups are handed out as raw pointers through
 * LiveGroups, GetInput and GetOutput, and the set keeps ownership of them. Teardown frees the
 * groups in the reverse order.
 */
#include "app/ChannelGroupSet.h"

#include "device/ChannelBehaviours.h"
#include "device/ChannelInput.h"
#include "device/ChannelOutput.h"
#include "device/CompareChannelInput.h"
#include "device/CompareChannelOutput.h"
#include "device/ParamPaths.h"
#include "device/UnitShape.h"
#include "device/XParamDoc.h"

namespace
{
// Twin names are numbered from 1: index 0 formats with 1, so the third output twin is
// "CompreOutputChannel3".
constexpr const char* kCompareInputNameFormat = "CompreInputChannel%d";
constexpr const char* kCompareOutputNameFormat = "CompreOutputChannel%d";
} // namespace

ChannelGroupSet::ChannelGroupSet() : behaviours(std::make_unique<ChannelBehaviours>())
{
    // The input count follows the length of the ParamPaths name list, and GetInput checks its
    // bounds against that count.
    for (const char* name : ParamPaths::kInputGroupNames)
        inputs.push_back(std::make_unique<ChannelInput>(XString(name)));
    // Outputs are numbered from 1, and Name puts each number into kOutputGroupFormat.
    for (int32_t number = 1; number <= UnitShape::kOutputCount; ++number)
        outputs.push_back(std::make_unique<ChannelOutput>(Name(ParamPaths::kOutputGroupFormat, number)));
    // A twin copies the live group of its index, which must exist by now.
    for (int32_t index = 0; index < UnitShape::kInputCount; ++index)
        compareInputs.push_back(
            std::make_unique<CompareChannelInput>(Name(kCompareInputNameFormat, index + 1), index));
    // The index is 0-based and ties the twin to outputs[index], while its name carries index + 1.
    for (int32_t index = 0; index < UnitShape::kOutputCount; ++index)
        compareOutputs.push_back(
            std::make_unique<CompareChannelOutput>(Name(kCompareOutputNameFormat, index + 1), index));
}

// The vectors are emptied by hand so that each twin goes before the live group it copies, and the
// behaviours go only after every group.
ChannelGroupSet::~ChannelGroupSet()
{
    compareOutputs.clear();
    compareInputs.clear();
    outputs.clear();
    inputs.clear();
    behaviours.reset();
}

void ChannelGroupSet::AddLiveGroupsTo(XParamDoc& document)
{
    // The document receives the groups in LiveGroups order: input A, input B, then outputs 1 to 6.
    for (XABGroup* group : LiveGroups())
        document.AddGroup(group);
}

void ChannelGroupSet::SetSelector(FloatParam* selector)
{
    for (XABGroup* group : LiveGroups())
        group->SetSelector(selector);
}

// Builds a new vector on each call, holding pointers that the set still owns; they stay valid only
// while the set lives.
std::vector<XABGroup*> ChannelGroupSet::LiveGroups() const
{
    std::vector<XABGroup*> groups;
    for (const auto& input : inputs)
        groups.push_back(input.get());
    for (const auto& output : outputs)
        groups.push_back(output.get());
    return groups;
}

ChannelInput* ChannelGroupSet::GetInput(int32_t index) const
{
    // A negative index fails the first test before the cast to size_t, so -1 gives null and never
    // wraps around to a huge index.
    return index >= 0 && static_cast<size_t>(index) < inputs.size() ? inputs[static_cast<size_t>(index)].get()
                                                                    : nullptr;
}

ChannelOutput* ChannelGroupSet::GetOutput(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < outputs.size()
               ? outputs[static_cast<size_t>(index)].get()
               : nullptr;
}

// The number goes into the printf-style format, so kCompareInputNameFormat with 2 gives
// "CompreInputChannel2".
XString ChannelGroupSet::Name(const char* format, int32_t number)
{
    XString name;
    name.Format(format, number);
    return name;
}
