#pragma once

/** The paths under which the code finds the unit's parameters by name (FindParam), each the prefix
    of a table (GlobalParamTables.h) or of a channel group, a backslash and the row's name. A path
    with %c or %d takes the input's letter or the output's number 1..6. A test resolves every one
    against the model the application builds, so that a renamed row fails there and not silently
    where a lookup comes back empty. */
namespace ParamPaths
{
// The editor's own state ("QM7").
constexpr const char* kToolbarAB = "QM7\\ToolbarAB";
constexpr const char* kDocumentDirty = "QM7\\documentDirty";
constexpr const char* kChannelLinking = "QM7\\enableChannelLinking";
constexpr const char* kUsbActive = "QM7\\usbActive";
constexpr const char* kInputsLinked = "QM7\\inputChansLinked";
constexpr const char* kTempFahrenheit = "QM7\\TempFarenheit";
constexpr const char* kTempCelsius = "QM7\\TempCelcuis";
constexpr const char* kEditCompareLock = "QM7\\lockUIForEditCompare";
constexpr const char* kPresetLockMode = "QM7\\currentPresetLockMode";
constexpr const char* kDisplayLoading = "QM7\\displayloading";

// The unit's system settings ("QM7_KOVA").
constexpr const char* kCurrentPreset = "QM7_KOVA\\CurrentPreset";
constexpr const char* kGlobalEditMode = "QM7_KOVA\\globalEditMode";
constexpr const char* kVuMode = "QM7_KOVA\\globalVuMode";

// The editor's global settings ("global").
constexpr const char* kTemperature = "global\\Temp";
constexpr const char* kTempUnits = "global\\TempUnits";
constexpr const char* kInDelayUnits = "global\\InDelayUnits";
constexpr const char* kXOverDelayUnits = "global\\XOverDelayUnits";
constexpr const char* kOutDelayUnits = "global\\OutDelayUnits";
constexpr const char* kThresholdUnits = "global\\ThresholdUnits";
constexpr const char* kInputMode = "global\\InputMode";
constexpr const char* kListenMode = "global\\ListenMode";
constexpr const char* kGlobalDirty = "global\\GlobalDirty";

// The current program ("preset").
constexpr const char* kSessionName = "preset\\CurrentSessionName";
constexpr const char* kProgramName = "preset\\programName";
constexpr const char* kAuthorText = "preset\\authorStr";
constexpr const char* kRevisionText = "preset\\revisionStr";
constexpr const char* kProgramDateText = "preset\\programDateStr";
constexpr const char* kCurrentConfig = "preset\\CurrentConfig";
/** Output 1..6's colour index. */
constexpr const char* kOutputColourFormat = "preset\\ColorChan%d";

// The channel groups: inputs "InputA" and "InputB", outputs "Output1".."Output6".
constexpr const char* kInputGroupNames[] = {"InputA", "InputB"};
/** Output 1..6's group name. */
constexpr const char* kOutputGroupFormat = "Output%d";
/** A parameter of output 1..6 by its row's name. */
constexpr const char* kOutputParamFormat = "Output%d\\%s";
/** Input A's or B's ('A', 'B') switch of its whole parametric EQ, and the bypass bits of its graphic
    EQ's bands with the flags they carry. */
constexpr const char* kInputPeqBypassFormat = "Input%c\\PEQAllBypass";
constexpr const char* kGeqBandBypassFormat = "Input%c\\GEQBandBypass";
constexpr const char* kGeqBandBypassFlagFormat = "Input%c\\GEQBandBypassFlag";
/** Output 1..6's partner in channel linking, its crossover filter mode and its amplifier. */
constexpr const char* kLinkedChannelFormat = "Output%d\\linkedChannel";
constexpr const char* kFilterModeFormat = "Output%d\\chFilterMode";
constexpr const char* kAmplifierFormat = "Output%d\\OutChLimAmpIndex";

/** Every path above that names one parameter, with its %c or %d still in it (the group names and
    kOutputParamFormat aside); the test of the paths resolves each one. */
constexpr const char* kParamPaths[] = {
    kToolbarAB,
    kDocumentDirty,
    kChannelLinking,
    kUsbActive,
    kInputsLinked,
    kTempFahrenheit,
    kTempCelsius,
    kEditCompareLock,
    kPresetLockMode,
    kDisplayLoading,
    kCurrentPreset,
    kGlobalEditMode,
    kVuMode,
    kTemperature,
    kTempUnits,
    kInDelayUnits,
    kXOverDelayUnits,
    kOutDelayUnits,
    kThresholdUnits,
    kInputMode,
    kListenMode,
    kGlobalDirty,
    kSessionName,
    kProgramName,
    kAuthorText,
    kRevisionText,
    kProgramDateText,
    kCurrentConfig,
    kOutputColourFormat,
    kInputPeqBypassFormat,
    kGeqBandBypassFormat,
    kGeqBandBypassFlagFormat,
    kLinkedChannelFormat,
    kFilterModeFormat,
    kAmplifierFormat,
};
} // namespace ParamPaths
