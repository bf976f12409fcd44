#pragma once

/** The paths under which the code finds the unit's parameters by name (FindParam), each the prefix
    of a table (GlobalParamTables.h) or of a channel group, a backslash and the row's name. A path
    with %c or %d takes the input's letter or the output's number 1..6. A test resolves every one
    against the model the application builds, so that a renamed row fails there and not silently
    where a lookup comes back empty.

    Each path that names one parameter is written once, in the lists below (X(constant, path), by
    table): they make both its constant and its entry in kParamPaths, the list the test walks. */
// The editor's own state ("QM7").
#define KRX_APP_STATE_PATHS(X)                                                                               \
    X(kToolbarAB, "QM7\\ToolbarAB")                                                                          \
    X(kDocumentDirty, "QM7\\documentDirty")                                                                  \
    X(kChannelLinking, "QM7\\enableChannelLinking")                                                          \
    X(kUsbActive, "QM7\\usbActive")                                                                          \
    X(kInputsLinked, "QM7\\inputChansLinked")                                                                \
    X(kTempFahrenheit, "QM7\\TempFarenheit")                                                                 \
    X(kTempCelsius, "QM7\\TempCelcuis")                                                                      \
    X(kEditCompareLock, "QM7\\lockUIForEditCompare")                                                         \
    X(kPresetLockMode, "QM7\\currentPresetLockMode")                                                         \
    X(kDisplayLoading, "QM7\\displayloading")

// The unit's system settings ("QM7_KOVA").
#define KRX_UNIT_SETTINGS_PATHS(X)                                                                           \
    X(kCurrentPreset, "QM7_KOVA\\CurrentPreset")                                                             \
    X(kGlobalEditMode, "QM7_KOVA\\globalEditMode")                                                           \
    X(kVuMode, "QM7_KOVA\\globalVuMode")

// The editor's global settings ("global").
#define KRX_GLOBAL_SETTINGS_PATHS(X)                                                                         \
    X(kTemperature, "global\\Temp")                                                                          \
    X(kTempUnits, "global\\TempUnits")                                                                       \
    X(kInDelayUnits, "global\\InDelayUnits")                                                                 \
    X(kXOverDelayUnits, "global\\XOverDelayUnits")                                                           \
    X(kOutDelayUnits, "global\\OutDelayUnits")                                                               \
    X(kThresholdUnits, "global\\ThresholdUnits")                                                             \
    X(kInputMode, "global\\InputMode")                                                                       \
    X(kListenMode, "global\\ListenMode")                                                                     \
    X(kGlobalDirty, "global\\GlobalDirty")

// The current program ("preset"); kOutputColourFormat is output 1..6's colour index.
#define KRX_PRESET_PATHS(X)                                                                                  \
    X(kSessionName, "preset\\CurrentSessionName")                                                            \
    X(kProgramName, "preset\\programName")                                                                   \
    X(kAuthorText, "preset\\authorStr")                                                                      \
    X(kRevisionText, "preset\\revisionStr")                                                                  \
    X(kProgramDateText, "preset\\programDateStr")                                                            \
    X(kCurrentConfig, "preset\\CurrentConfig")                                                               \
    X(kOutputColourFormat, "preset\\ColorChan%d")

// The channel groups: input A's or B's ('A', 'B') switch of its whole parametric EQ, and the bypass
// bits of its graphic EQ's bands with the flags they carry; output 1..6's partner in channel
// linking, its crossover filter mode and its amplifier.
#define KRX_CHANNEL_PATHS(X)                                                                                 \
    X(kInputPeqBypassFormat, "Input%c\\PEQAllBypass")                                                        \
    X(kGeqBandBypassFormat, "Input%c\\GEQBandBypass")                                                        \
    X(kGeqBandBypassFlagFormat, "Input%c\\GEQBandBypassFlag")                                                \
    X(kLinkedChannelFormat, "Output%d\\linkedChannel")                                                       \
    X(kFilterModeFormat, "Output%d\\chFilterMode")                                                           \
    X(kAmplifierFormat, "Output%d\\OutChLimAmpIndex")

#define KRX_PARAM_PATHS(X)                                                                                   \
    KRX_APP_STATE_PATHS(X)                                                                                   \
    KRX_UNIT_SETTINGS_PATHS(X)                                                                               \
    KRX_GLOBAL_SETTINGS_PATHS(X)                                                                             \
    KRX_PRESET_PATHS(X)                                                                                      \
    KRX_CHANNEL_PATHS(X)

namespace ParamPaths
{
#define KRX_PARAM_PATH_CONSTANT(name, path) constexpr const char* name = path;
KRX_PARAM_PATHS(KRX_PARAM_PATH_CONSTANT)
#undef KRX_PARAM_PATH_CONSTANT

/** Every path above. */
#define KRX_PARAM_PATH_ENTRY(name, path) name,
constexpr const char* kParamPaths[] = {KRX_PARAM_PATHS(KRX_PARAM_PATH_ENTRY)};
#undef KRX_PARAM_PATH_ENTRY
// The lists served the two expansions above; no includer sees them.
#undef KRX_PARAM_PATHS
#undef KRX_APP_STATE_PATHS
#undef KRX_UNIT_SETTINGS_PATHS
#undef KRX_GLOBAL_SETTINGS_PATHS
#undef KRX_PRESET_PATHS
#undef KRX_CHANNEL_PATHS

// The channel groups: inputs "InputA" and "InputB", outputs "Output1".."Output6".
constexpr const char* kInputGroupNames[] = {"InputA", "InputB"};
/** Output 1..6's group name. */
constexpr const char* kOutputGroupFormat = "Output%d";
/** A parameter of output 1..6 by its row's name. */
constexpr const char* kOutputParamFormat = "Output%d\\%s";
} // namespace ParamPaths
