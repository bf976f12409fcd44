#pragma once

#include <cstdint>

class SubWindowRegistry;

/** The editor windows of the program by the names the registry knows them under (the labels of
    their menu commands), in the order the application creates them at start-up. */
namespace EditorWindows
{
constexpr const char* kConfiguration = "Configuration";
constexpr const char* kCrossover = "Crossover";
constexpr const char* kInputParametricEq = "Input Parametric Eq";
constexpr const char* kInputGraphicEq = "Input Graphic Eq";
constexpr const char* kInputDelay = "Input Delay";
constexpr const char* kOutputDelay = "Output Delay";
constexpr const char* kSystemOverview = "System Overview";
constexpr const char* kOutputParametricEq = "Output Parametric Eq";
constexpr const char* kLimitersAndLevels = "Limiters and Levels";
constexpr const char* kFrequencyResponse = "Frequency Response";
constexpr const char* kFrontPanelAccess = "Front Panel Access";
constexpr const char* kPresets = "Presets";
constexpr const char* kContactClosure = "Contact Closure";

/** Registers a row for every editor window, in the start-up order above, with its window-open
    parameter, its show command and toolbar button; a window not built yet has a row without a
    function. */
void Register(SubWindowRegistry& registry);
} // namespace EditorWindows
