#include "windows/EditorWindows.h"

#include "device/GlobalParamTables.h"
#include "windows/ChannelDelayWindow.h"
#include "windows/ChannelEqWindow.h"
#include "windows/ConfigWindow.h"
#include "windows/ContactClosureWindow.h"
#include "windows/CrossOverWindow.h"
#include "windows/FreqResponseWindow.h"
#include "windows/FrontPanelWindow.h"
#include "windows/InputDelayWindow.h"
#include "windows/InputPEQWindow.h"
#include "windows/MasterGraphicEqWindow.h"
#include "windows/OutputLevelsWindow.h"
#include "windows/PresetsWindow.h"
#include "windows/SharedWindowState.h"
#include "windows/SubWindowRegistry.h"
#include "windows/SystemOverviewWindow.h"

// A new editor window is one row here, with its images in the skin: its name, which is also its menu
// label; its window-open parameter (kNone, or a row of GlobalParamTables' state table: a toolbar button
// needs one); its function; its show command {name, hot key, place in the "Window" menu}; its toolbar
// button {first image, second image, tooltip}, or {} for none; and, where the start-up log names it
// otherwise, that name. The rows are in the order the windows are made at start-up.

void EditorWindows::Register(SubWindowRegistry& registry)
{
    // The display state the windows share (draw types, focus bands) exists before any window, so that a
    // window made early finds the others' parameters by path.
    SharedWindowState::Instance();
    using Row = SubWindowRegistry::Row;
    using namespace GlobalParamTables;
    constexpr int32_t kNone = SubWindowRegistry::kNoWindowParam;
    // clang-format off
    const Row rows[] = {
        {kConfiguration, kWndConfigId, &MakeWindow<ConfigWindow>, {"configWndCmd", "F2", 0},
         {"toolbarMainConfigUp.png", "toolbarMainConfigDown.png", "Configuration"}},
        {kCrossover, kWndCrossoverId, &MakeWindow<CrossOverWindow>, {"xOvrWndCmd", "F7", 5},
         {"toolbarMainCrossoverUp.png", "toolbarMainCrossoverDown.png", "Crossover"}},
        {kInputParametricEq, kWndMasterEqId, &MakeWindow<InputPEQWindow>, {"mstrEqWndCmd", "F4", 2},
         {"toolbarMainInPEQUp.png", "toolbarMainInPEQDown.png", "Input PEQ"}, "Master EQ"},
        {kInputGraphicEq, kWndGraphicEqId, &MakeWindow<MasterGraphicEqWindow>, {"mstrGEqWndCmd", "F5", 3},
         {"toolbarMainInGEQUp.png", "toolbarMainInGEQDown.png", "Input GEQ"}, "Master Graphic EQ"},
        {kInputDelay, kWndInputDelayId, &MakeWindow<InputDelayWindow>, {"inputDelayWndCmd", "F6", 4},
         {"toolbarMainInDelayUp.png", "toolbarMainInDelayDown.png", "Input Delay"}},
        {kOutputDelay, kWndChanDelayId, &MakeWindow<ChannelDelayWindow>, {"outputDelayWndCmd", "F9", 7},
         {"toolbarMainOutDelayUp.png", "toolbarMainOutDelayDown.png", "Output Delay"}},
        {kSystemOverview, kWndOverviewId, &MakeWindow<SystemOverviewWindow>, {"sysOvrWndCmd", "F3", 1},
         {"toolbarMainBlocksUp.png", "toolbarMainBlocks.png", "System Overview"}},
        {kOutputParametricEq, kWndChanEqId, &MakeWindow<ChannelEqWindow>, {"chEqWndCmd", "F8", 6},
         {"toolbarMainOutPEQUp.png", "toolbarMainOutPEQDown.png", "Output PEQ"}, "Output Eq"},
        {kLimitersAndLevels, kWndOutputLevelsId, &MakeWindow<OutputLevelsWindow>,
         {"outputLvlsWndCmd", "F10", 8},
         {"toolbarMainLevelUp.png", "toolbarMainLevelDown.png", "Output Levels"}, "Output Levels"},
        {kFrequencyResponse, kWndOutputFreqRespId, &MakeWindow<FreqResponseWindow>,
         {"freqRespWndCmd", "F11", 9},
         {"toolbarMainFreqRespUp.png", "toolbarMainFreqRespDown.png", "Frequency Response"}},
        {kFrontPanelAccess, kNone, &MakeWindow<FrontPanelWindow>, {"frontPanelWndCmd", "F12", 10}, {}},
        {kPresets, kNone, &MakeWindow<PresetsWindow>, {"presetsWndCmd", "", 11}, {}},
        {kContactClosure, kNone, &MakeWindow<ContactClosureWindow>, {"contactClosureWndCmd", "", 12}, {}},
    };
    // clang-format on
    for (const Row& row : rows)
        registry.Register(row);
}
