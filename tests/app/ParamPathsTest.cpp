// Every path the code finds the unit's parameters by resolves once the application has built its
// parameter model, so that a renamed row fails here instead of switching a feature off.

#include "device/ParamPaths.h"

// The path lists are the header's own: none is left defined for its includers.
#if defined(KRX_PARAM_PATHS) || defined(KRX_APP_STATE_PATHS) || defined(KRX_UNIT_SETTINGS_PATHS) ||          \
    defined(KRX_GLOBAL_SETTINGS_PATHS) || defined(KRX_PRESET_PATHS) || defined(KRX_CHANNEL_PATHS)
#error "ParamPaths.h leaves a path list defined"
#endif

#include "AppScenario.h"
#include "core/XParam.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "gui/XControl.h"

#include <gtest/gtest.h>
#include <string>

namespace ParamPathsTests
{
using AppScenario::Scenario;

/** The path with its %c or %d filled in for every input or output; the path alone without either. */
std::vector<std::string> Expanded(const std::string& path)
{
    std::vector<std::string> paths;
    char text[256];
    if (path.find("%c") != std::string::npos)
        for (const char input : {'A', 'B'})
        {
            std::snprintf(text, sizeof text, path.c_str(), input);
            paths.emplace_back(text);
        }
    else if (path.find("%d") != std::string::npos)
        for (int output = 1; output <= 6; ++output)
        {
            std::snprintf(text, sizeof text, path.c_str(), output);
            paths.emplace_back(text);
        }
    else
        paths.push_back(path);
    return paths;
}

int RunPathsScenario()
{
    int failures = 0;
    Scenario scenario;
    for (const char* named : ParamPaths::kParamPaths)
        for (const std::string& path : Expanded(named))
            if (FindParam("%s", path.c_str()) == nullptr)
            {
                std::fprintf(stderr, "no parameter at %s\n", path.c_str());
                ++failures;
            }

    // The channel groups carry the names their paths start with.
    for (int32_t input = 0; input < 2; ++input)
        SCENARIO_CHECK(GetInputChannel(input) != nullptr &&
                       GetInputChannel(input)->GetName() == ParamPaths::kInputGroupNames[input]);
    for (int32_t output = 0; output < 6; ++output)
        SCENARIO_CHECK(FindParam(ParamPaths::kOutputParamFormat, output + 1, "label") ==
                       GetOutputChannel(output)->GetParam(ChannelParamTables::kOutputLabelId));

    // The controls show the lock of the preset that the model holds.
    SCENARIO_CHECK(XControl::GetLockModeParamPath() != nullptr &&
                   FindParam("%s", XControl::GetLockModeParamPath()) ==
                       FindParam("%s", ParamPaths::kPresetLockMode));
    return failures;
}

TEST(ParamPaths, EveryNamedPathResolvesOnceTheApplicationHasBuiltItsModel)
{
    ChildScenario::ExpectPasses(RunPathsScenario);
}

} // namespace ParamPathsTests
