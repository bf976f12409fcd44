/*
 * Answers, from global parameters looked up in the registry at each call, whether channel edits
 * are linked and where a channel parameter sits. Each lookup falls back to a stated default when
 * the parameter is missing, so every function returns without the registry holding it. Output
 * number comes from the path prefix, and the linked output, filter mode and delay unit are read
 * from per-output or global parameters.
 */
#include "device/ChannelLinking.h"

#include "core/ParamEdits.h"
#include "core/ParamRegistry.h"
#include "core/XParam.h"
#include "core/XParamGroup.h"
#include "core/XString.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/ParamPaths.h"
#include "device/UnitShape.h"

#include <climits>

namespace
{

/** globalEditMode of full edit, in which every channel is edited on its own. */
constexpr double kFullEditMode = 1.0;
/** The configurations whose input pairs are not linked. */
constexpr int kFirstUnlinkedConfig = 2;
// Inclusive: configurations 2, 3 and 4 leave the input pairs unlinked.
constexpr int kLastUnlinkedConfig = 4;

/** The parameter's value truncated; missing when it does not exist. */
int IntValueAtOr(const char* path, int missing)
{
    const XParam* param = ParamRegistry::Find(path);
    // Truncated, so a stored 2.7 reads as 2.
    return param != nullptr ? TruncatedValue(param->GetValue()) : missing;
}
} // namespace

int TruncatedValue(double value)
{
    return ParamEdits::TruncToInt(value);
}

bool AreChannelPairsLinked()
{
    if (!EditModeLinksChannels())
        return false;
    const int config = IntValueAtOr(ParamPaths::kCurrentConfig, 0);
    // A missing CurrentConfig counts as 0 and so as linked; for example config 3 gives false and
    // config 5 gives true.
    return config < kFirstUnlinkedConfig || config > kLastUnlinkedConfig;
}

bool IsChannelLinkingEnabled()
{
    const XParam* linking = ParamRegistry::Find(ParamPaths::kChannelLinking);
    // Only an existing parameter holding exactly 0 turns linking off.
    return linking == nullptr || linking->GetValue() != 0.0;
}

bool EditModeLinksChannels(double editMode)
{
    // Every value except exactly 1.0 counts as a linking edit mode.
    return editMode != kFullEditMode;
}

bool EditModeLinksChannels()
{
    const XParam* editMode = ParamRegistry::Find(ParamPaths::kGlobalEditMode);
    return editMode == nullptr || EditModeLinksChannels(editMode->GetValue());
}

int OutputNumberOfParam(const XParam* param)
{
    if (param == nullptr)
        return 0;
    // The output's group name and a backslash lead the path of an output parameter.
    const XString path = param->GetFullPath();
    for (int number = 1; number <= UnitShape::kOutputCount; ++number)
    {
        XString group;
        group.Format(ParamPaths::kOutputGroupFormat, number);
        // The trailing backslash keeps a path whose group name merely begins with this one from
        // matching.
        group += "\\";
        // The prefix compare ignores case, so "output3\..." also gives 3.
        if (path.CompareNoCaseN(group.CStr(), group.Length()) == 0)
            return number;
    }
    return 0;
}

int OutputIndexOfParam(const XParam* param)
{
    return OutputNumberOfParam(param) - 1;
}

XParam* LinkedOutputParam(const XParam* param)
{
    const int output = OutputNumberOfParam(param);
    if (output == 0 || !IsChannelLinkingEnabled())
        return nullptr;
    XString path;
    path.Format(ParamPaths::kLinkedChannelFormat, output);
    const int linked = IntValueAtOr(path.CStr(), 0);
    // Rejecting a self-link keeps a copy from writing back onto the edited parameter; 0 or a
    // missing linkedChannel means no link.
    if (linked < 1 || linked > UnitShape::kOutputCount || linked == output)
        return nullptr;
    // linkedChannel is 1-based and the list 0-based, so 4 names the list's index 3.
    ChannelOutput* group = GetOutputChannel(linked - 1);
    return group != nullptr ? group->GetParam(param->GetId()) : nullptr;
}

int GetChannelFilterMode(int outputNumber)
{
    XString path;
    path.Format(ParamPaths::kFilterModeFormat, outputNumber);
    // A missing mode gives 0, below every mode that couples crossover filters.
    return IntValueAtOr(path.CStr(), 0);
}

int GetCurrentPresetNumber()
{
    return IntValueAtOr(ParamPaths::kCurrentPreset, 0);
}

int DelayUnitsFor(const XParam* param)
{
    if (param == nullptr)
        return 0;
    // Only the three delay ids have a unit setting; each reads its own global unit, and any other
    // id gets unit 0.
    switch (param->GetId())
    {
    case ChannelParamTables::kInputDelayId:
        return IntValueAtOr(ParamPaths::kInDelayUnits, 0);
    case ChannelParamTables::kCrossoverDelayId:
        return IntValueAtOr(ParamPaths::kXOverDelayUnits, 0);
    case ChannelParamTables::kOutputDelayId:
        return IntValueAtOr(ParamPaths::kOutDelayUnits, 0);
    default:
        return 0;
    }
}
