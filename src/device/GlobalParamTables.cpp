/*
 * Fills the five descriptor tables of the parameters that are not per channel, and builds the
 * callback blocks their rows point to. MakeExt builds each block at compile time from the
 * functions of GlobalParamCallbacks. One block may serve many rows: kPresetLocationExt serves the
 * store and recall locations and all eight contact presets. A row without callbacks carries
 * nullptr. Each table closes with the kEndId row, and its array length is the header's row count
 * plus one, so a row added without raising that count fails to compile.
 */
#include "device/GlobalParamTables.h"

#include "device/GlobalParamCallbacks.h"
#include "device/UnitShape.h"

using namespace GlobalParamTables;

namespace
{
/** A callback block of the rows; the tables set no user words. */
constexpr XParamDescExt MakeExt(ParamTextCallback text, ParamVetoCallback change,
                                ParamValueMapCallback valueMap)
{
    // Starts from XParamDescExt's own defaults, which every field not set here keeps; it must stay
    // constexpr, since the constexpr blocks below are initialized from it.
    XParamDescExt ext;
    ext.textCallback = text;
    ext.vetoCallback = change;
    ext.valueMapCallback = valueMap;
    return ext;
}

/** The preset bank: stores go to a user preset, recalls take any of the bank; a contact's
    preset may also be 0, none. */
constexpr int32_t kUserPresets = UnitShape::kUserPresetCount;
// Recall and CurrentPreset take 1..kPresets, kPresets values; a contact preset takes 0..kPresets,
// hence its kPresets + 1 steps.
constexpr int32_t kPresets = UnitShape::kPresetCount;
/** A table's end row. */
constexpr int32_t kEndId = -1;
/** Four blanks as one integer: an empty piece of a program name. */
constexpr double kFourBlanks = 538976288.0;
/** The largest bit mask and the largest integer form of a text. */
constexpr double kMaxInt = 2147483647.0;

// ToolbarAB's veto turns channel linking off when an edit begins and restores it when that edit
// ends.
constexpr XParamDescExt kSuspendLinkingExt = MakeExt(nullptr, SuspendLinkingDuringEdit, nullptr);
// Shared by storeMemLocation, recallMemLocation and the eight contact preset rows: the number,
// then its preset's name.
constexpr XParamDescExt kPresetLocationExt = MakeExt(PresetLocationText, nullptr, nullptr);
// usbActive: a change to 0 or less puts the no-connection status up and clears displayloading.
constexpr XParamDescExt kUsbActiveExt = MakeExt(nullptr, UsbActiveChanged, nullptr);
// Both temperature views write through TemperatureEdited, which reads Fahrenheit only for id
// kTempFahrenheitId, so this row must keep id 113; 68 typed here sets Temp to (68 - 32) / 1.8 =
// 20.
constexpr XParamDescExt kTempFahrenheitExt = MakeExt(OneDecimalText, TemperatureEdited, TempFahrenheitValue);
// The value maps report from Temp, so while Temp exists both views show one temperature: Temp's
// default 20 shows here as 20 and in the Fahrenheit view as 20 x 1.8 + 32 = 68.
constexpr XParamDescExt kTempCelsiusExt = MakeExt(OneDecimalText, TemperatureEdited, TempCelsiusValue);
// lockUIForEditCompare reports 1 while usbActive is not 1, else ListenMode's value.
constexpr XParamDescExt kEditLockExt = MakeExt(nullptr, nullptr, EditLockValue);
// currentPresetLockMode reports the locked flag of CurrentPreset's entry, 0 when there is none.
constexpr XParamDescExt kPresetLockedExt = MakeExt(nullptr, nullptr, PresetLockedValue);
// displayloading reports its stored value only while usbActive is non-zero.
constexpr XParamDescExt kDisplayLoadingExt = MakeExt(nullptr, nullptr, DisplayLoadingValue);
// CurrentPreset: shown as U01.. or F01..; a change to a different number is passed to the
// application's confirmations.
constexpr XParamDescExt kCurrentPresetExt = MakeExt(CurrentPresetText, CurrentPresetChanged, nullptr);
// MasterSlaveMode: 0 shows Master, anything else Slave.
constexpr XParamDescExt kMasterSlaveExt = MakeExt(MasterSlaveText, nullptr, nullptr);
// globalEditMode: may veto the user's switch into standard edit, and sets channel linking from the
// new mode.
constexpr XParamDescExt kEditModeExt = MakeExt(nullptr, EditModeChanged, nullptr);
// Used by the Temp row alone.
constexpr XParamDescExt kOneDecimalExt = MakeExt(OneDecimalText, nullptr, nullptr);
constexpr XParamDescExt kTempUnitsExt = MakeExt(TempUnitsText, nullptr, nullptr);
// Shared by the input, crossover and output delay unit rows.
constexpr XParamDescExt kDelayUnitsExt = MakeExt(DelayUnitsText, nullptr, nullptr);
constexpr XParamDescExt kThresholdUnitsExt = MakeExt(ThresholdUnitsText, nullptr, nullptr);
constexpr XParamDescExt kInputModeExt = MakeExt(InputModeText, nullptr, nullptr);
// CurrentConfig: seven texts match its range 0..6, so the default 4 shows Free Configuration; its
// veto refuses the current value and asks only about the user's own choice.
constexpr XParamDescExt kConfigurationExt = MakeExt(ConfigurationText, ConfigurationChanged, nullptr);
} // namespace

// Rows: id, name, unit code, min, max, default, steps, flags, callbacks. A parameter of unit code 1 or 2
// replaces the step count of its row (max - min + 1, and 1), so only the other codes' counts matter.
// clang-format off
const XParamDesc AppStateParamTable[kAppStateRowCount + 1] = {
    {61, "Status", 1001, 0, 2, 1, 1u, XParamDesc::kFlagTransient, nullptr},
    {62, "ToolbarAB", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, &kSuspendLinkingExt},
    // The window-open parameters, by the ids the windows name them by.
    {kWndOverviewId, "WndOverview", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {kWndCrossoverId, "WndCrossover", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {kWndMasterEqId, "WndMasterEQ", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {kWndGraphicEqId, "WndGraphicEQ", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {kWndConfigId, "WndConfig", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {kWndOutputLevelsId, "WndOutputLevels", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {kWndInputDelayId, "WndInputDelay", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {kWndChanDelayId, "WndChanDelay", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {kWndChanEqId, "WndChanEQ", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {kWndOutputFreqRespId, "WndOutputFreqResp", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {kWndLinkInputDelayId, "WndLinkInputDelay", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {kWndLinkInputPeqId, "WndLinkInputPEQ", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {kWndLinkInputGeqId, "WndLinkInputGEQ", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {87, "documentDirty", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {88, "presetDirty", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {89, "enableChannelLinking", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {91, "storeMemLocation", 1, 1, kUserPresets, 1, kUserPresets, XParamDesc::kFlagTransient,
     &kPresetLocationExt},
    {92, "recallMemLocation", 1, 1, kPresets, 1, kPresets, XParamDesc::kFlagTransient, &kPresetLocationExt},
    {110, "usbActive", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, &kUsbActiveExt},
    {111, "rs232Active", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {112, "inputChansLinked", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {113, "TempFarenheit", 0, -4, 140, 68, 145u, XParamDesc::kFlagTransient, &kTempFahrenheitExt},
    {114, "TempCelcuis", 0, -20, 60, 20, 81u, XParamDesc::kFlagTransient, &kTempCelsiusExt},
    {119, "lockUIForEditCompare", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, &kEditLockExt},
    {120, "currentPresetLockMode", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, &kPresetLockedExt},
    {121, "clearUserPreset", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {122, "compareeditdisplaybutton", 2, 0, 1, 1, 2u, XParamDesc::kFlagTransient, nullptr},
    {123, "confirmchangelistenmode", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {124, "CheckSendGetAllIsFromRecall", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {125, "SaveUserPreset", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {126, "SaveUserPresetPath", 1001, 0, 1, 0, 1u, XParamDesc::kFlagTransient, nullptr},
    {127, "displayloading", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, &kDisplayLoadingExt},
    {kEndId, "", 0, 0, 0, 0, 0u, 0, nullptr},
};

// Ids here, in AppStateParamTable and in GlobalSettingsParamTable share one group, so a new id
// must be unused in all three; rows need not be in id order. The contact rows run 17..24,
// kContactPresetFirstId + i for contact i + 1. ContactsValue and MSChanConfig span 0..kMaxInt;
// under unit code 1 their count of 2 is replaced.
const XParamDesc UnitSettingsParamTable[kUnitSettingsRowCount + 1] = {
    {0, "MSState", 1, 0, 5, 1, 6u, XParamDesc::kFlagTransient, nullptr},
    {28, "DSPLoad", 3, 0, 1, 0, 101u, XParamDesc::kFlagTransient, nullptr},
    {14, "CurrentPreset", 1, 1, kPresets, 1, kPresets, XParamDesc::kFlagTransient, &kCurrentPresetExt},
    {15, "RS232OrContacts", 1, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {16, "ContactsValue", 1, 0, kMaxInt, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {17, "Contact1Preset", 1, 0, kPresets, 0, kPresets + 1, XParamDesc::kFlagTransient, &kPresetLocationExt},
    {18, "Contact2Preset", 1, 0, kPresets, 0, kPresets + 1, XParamDesc::kFlagTransient, &kPresetLocationExt},
    {19, "Contact3Preset", 1, 0, kPresets, 0, kPresets + 1, XParamDesc::kFlagTransient, &kPresetLocationExt},
    {20, "Contact4Preset", 1, 0, kPresets, 0, kPresets + 1, XParamDesc::kFlagTransient, &kPresetLocationExt},
    {21, "Contact5Preset", 1, 0, kPresets, 0, kPresets + 1, XParamDesc::kFlagTransient, &kPresetLocationExt},
    {22, "Contact6Preset", 1, 0, kPresets, 0, kPresets + 1, XParamDesc::kFlagTransient, &kPresetLocationExt},
    {23, "Contact7Preset", 1, 0, kPresets, 0, kPresets + 1, XParamDesc::kFlagTransient, &kPresetLocationExt},
    {24, "Contact8Preset", 1, 0, kPresets, 0, kPresets + 1, XParamDesc::kFlagTransient, &kPresetLocationExt},
    {25, "MasterSlaveMode", 1, 0, 1, 0, 2u, XParamDesc::kFlagTransient, &kMasterSlaveExt},
    {26, "MSChanConfig", 1, 0, kMaxInt, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {8, "globalEditMode", 2, 0, 1, 0, 2u, XParamDesc::kFlagTransient, &kEditModeExt},
    {11, "globalLockCode", 1, 0, 2, 0, 3u, XParamDesc::kFlagTransient, nullptr},
    {10, "globalVuMode", 1, 0, 2, 0, 3u, XParamDesc::kFlagTransient, nullptr},
    {kEndId, "", 0, 0, 0, 0, 0u, 0, nullptr},
};

// The user's settings carry kFlagPreference, while ListenMode and GlobalDirty are transient. Temp
// is stored in Celsius, -20..60 under unit code 0, so its 145 steps are used as given; ListenMode
// defaults to 1, kListenModeEdit.
const XParamDesc GlobalSettingsParamTable[kGlobalSettingsRowCount + 1] = {
    {1, "Temp", 0, -20, 60, 20, 145u, XParamDesc::kFlagPreference, &kOneDecimalExt},
    {2, "TempUnits", 1, 0, 1, 0, 1u, XParamDesc::kFlagPreference, &kTempUnitsExt},
    {3, "InDelayUnits", 1, 0, 5, 0, 6u, XParamDesc::kFlagPreference, &kDelayUnitsExt},
    {4, "XOverDelayUnits", 1, 0, 5, 0, 6u, XParamDesc::kFlagPreference, &kDelayUnitsExt},
    {5, "OutDelayUnits", 1, 0, 5, 0, 6u, XParamDesc::kFlagPreference, &kDelayUnitsExt},
    {7, "ThresholdUnits", 1, 0, 1, 0, 2u, XParamDesc::kFlagPreference, &kThresholdUnitsExt},
    {12, "InputMode", 1, 0, 1, 0, 2u, XParamDesc::kFlagPreference, &kInputModeExt},
    {6, "ListenMode", 2, 0, 1, 1, 2u, XParamDesc::kFlagTransient, nullptr},
    // The unit's own mark of unsaved changes in its current preset: the unit's state, which it reports
    // when values reach it, never a change of the editor's document.
    {49, "GlobalDirty", 1, 0, 1, 0, 2u, XParamDesc::kFlagTransient, nullptr},
    {kEndId, "", 0, 0, 0, 0, 0u, 0, nullptr},
};

// Loaded twice, under the preset and compare prefixes, with no flags. The name is five integer
// pieces at ids 0..4, each defaulting to four blanks. ColorChan1..6 default to 0..5, one per
// output at id 81 + i. The delay bases take 201 = 0 - (-200) + 1 steps, one per whole number.
const XParamDesc PresetInfoParamTable[kPresetInfoRowCount + 1] = {
    {60, "CurrentSessionName", 1001, 0, 2, 1, 1u, 0, nullptr},
    {64, "programName", 1001, 0, 2, 1, 1u, 0, nullptr},
    {65, "authorStr", 1001, 0, 2, 1, 1u, 0, nullptr},
    {66, "revisionStr", 1001, 0, 2, 1, 1u, 0, nullptr},
    {67, "programDateStr", 1001, 0, 2, 1, 1u, 0, nullptr},
    {0, "PresetName1", 1, 0, kMaxInt, kFourBlanks, 1u, 0, nullptr},
    {1, "PresetName2", 1, 0, kMaxInt, kFourBlanks, 1u, 0, nullptr},
    {2, "PresetName3", 1, 0, kMaxInt, kFourBlanks, 1u, 0, nullptr},
    {3, "PresetName4", 1, 0, kMaxInt, kFourBlanks, 1u, 0, nullptr},
    {4, "PresetName5", 1, 0, kMaxInt, kFourBlanks, 1u, 0, nullptr},
    {7, "author", 1, 0, kMaxInt, 0, 1u, 0, nullptr},
    {8, "revision", 1, 0, kMaxInt, 0, 1u, 0, nullptr},
    {5, "programDate1", 1, 0, kMaxInt, 0, 1u, 0, nullptr},
    {6, "programDate2", 1, 0, kMaxInt, 0, 1u, 0, nullptr},
    {9, "CurrentConfig", 1, 0, 6, 4, 7u, 0, &kConfigurationExt},
    {12, "ConfigLEDio", 1, 0, 16777215, 0, 0u, 0, nullptr},
    {81, "ColorChan1", 1, 0, 5, 0, 6u, 0, nullptr},
    {82, "ColorChan2", 1, 0, 5, 1, 6u, 0, nullptr},
    {83, "ColorChan3", 1, 0, 5, 2, 6u, 0, nullptr},
    {84, "ColorChan4", 1, 0, 5, 3, 6u, 0, nullptr},
    {85, "ColorChan5", 1, 0, 5, 4, 6u, 0, nullptr},
    {86, "ColorChan6", 1, 0, 5, 5, 6u, 0, nullptr},
    {10, "inputDelayBase", 5, -200, 0, 0, 201u, 0, nullptr},
    {11, "outputDelayBase", 5, -200, 0, 0, 201u, 0, nullptr},
    {kEndId, "", 0, 0, 0, 0, 0u, 0, nullptr},
};

// Slaved-unit meters at ids 93..100, each -100..0 defaulting to -100 with 256 steps under unit
// code 14; the eight on/off slaved-channel states follow at 101..108, and the slaved-channel mask
// at 109.
const XParamDesc SlaveStatusParamTable[kSlaveStatusRowCount + 1] = {
    {93, "slaveMeterInA", 14, -100, 0, -100, 256u, 0, nullptr},
    {94, "slaveMeterInB", 14, -100, 0, -100, 256u, 0, nullptr},
    {95, "slaveMeterOut1", 14, -100, 0, -100, 256u, 0, nullptr},
    {96, "slaveMeterOut2", 14, -100, 0, -100, 256u, 0, nullptr},
    {97, "slaveMeterOut3", 14, -100, 0, -100, 256u, 0, nullptr},
    {98, "slaveMeterOut4", 14, -100, 0, -100, 256u, 0, nullptr},
    {99, "slaveMeterOut5", 14, -100, 0, -100, 256u, 0, nullptr},
    {100, "slaveMeterOut6", 14, -100, 0, -100, 256u, 0, nullptr},
    {101, "slavedChanInA", 2, 0, 1, 0, 2u, 0, nullptr},
    {102, "slavedChanInB", 2, 0, 1, 0, 2u, 0, nullptr},
    {103, "slavedChanOut1", 2, 0, 1, 0, 2u, 0, nullptr},
    {104, "slavedChanOut2", 2, 0, 1, 0, 2u, 0, nullptr},
    {105, "slavedChanOut3", 2, 0, 1, 0, 2u, 0, nullptr},
    {106, "slavedChanOut4", 2, 0, 1, 0, 2u, 0, nullptr},
    {107, "slavedChanOut5", 2, 0, 1, 0, 2u, 0, nullptr},
    {108, "slavedChanOut6", 2, 0, 1, 0, 2u, 0, nullptr},
    {109, "slavedChanConfig", 1, 0, kMaxInt, 0, 2u, 0, nullptr},
    {kEndId, "", 0, 0, 0, 0, 0u, 0, nullptr},
};
// clang-format on
