#pragma once

// What the tests of the two parametric EQ windows share: each window's channels and bands as one
// "side" (the outputs' EQ, the inputs' EQ), the band parameters by side, and small helpers over
// frames, colours and the unit's reports.

#include "core/FloatParam.h"
#include "core/ParamRegistry.h"
#include "core/XParamDesc.h"
#include "core/XRGB.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommWatcher.h"
#include "device/UnitShape.h"
#include "device/WireId.h"
#include "gui/XText.h"
#include "support/FrameBytes.h"
#include "windows/ChannelEqWindow.h"
#include "windows/EqBandRules.h"
#include "windows/InputPEQWindow.h"
#include "windows/SharedWindowState.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace EqWindowTest
{
using Rules = EqBandRules;

/** A row of the type and slope rules: a band that was peaking with a gain of 6 and a Q of q, set to
    slope and then type, ends with these. */
struct RuleCase
{
    int32_t type;
    int32_t slope;
    double q;
    double drawType;
    bool gainUsed;
    bool wideQ;
    double qAfter;
    double qShown;
};

/** Two numbers of a side: a channel and a band, or two bands. */
struct BandAt
{
    int32_t first;
    int32_t second;
};

/** The output EQ window's side: six outputs of five bands, the selected output in the shared state. */
struct OutputEq
{
    using Window = ChannelEqWindow;
    static constexpr const char* kChannelName = "output";
    static constexpr int32_t kChannelCount = UnitShape::kOutputCount;
    static constexpr int32_t kBandCount = UnitShape::kOutputEqBandCount;
    static constexpr int32_t kTypeId = ChannelParamTables::kOutputTypeFirstId;
    static constexpr int32_t kGainId = ChannelParamTables::kOutputGainFirstId;
    static constexpr int32_t kQId = ChannelParamTables::kOutputQFirstId;
    static constexpr int32_t kSlopeId = ChannelParamTables::kOutputSlopeFirstId;
    static constexpr int32_t kEqBypassId = ChannelParamTables::kChannelEqBypassId;

    static XParam* Param(int32_t output, int32_t id) { return GetOutputChannel(output)->GetParam(id); }
    static XParam* DrawType(int32_t output, int32_t band)
    {
        return SharedWindowState::Instance().DrawType(output, band);
    }
    static FloatParam* QShown(int32_t output, int32_t band)
    {
        return SharedWindowState::Instance().ChannelEqQShown(output, band);
    }
    static void Select(Window&, int32_t output)
    {
        SharedWindowState::Instance().CurActiveChannel().ChangeValue(output, true);
    }
    /** Shelves take the narrow Q as the passes do; the other bands and outputs start peaking. */
    static std::vector<RuleCase> RuleCases()
    {
        return {
            {Rules::kLowShelf, 0, 5.0, 9, true, false, 0.7, 0},
            {Rules::kLowShelf, 1, 1.5, 11, true, false, 1.5, 0},
            {Rules::kHighShelf, 0, 1.5, 10, true, false, 1.5, 0},
            {Rules::kHighShelf, 1, 5.0, 12, true, false, 0.7, 0},
            {Rules::kPeaking, 0, 5.0, 2, true, true, 5.0, 0},
            {Rules::kPeaking, 1, 12.0, 2, true, true, 12.0, 0},
            {Rules::kLowPass, 0, 5.0, 7, false, false, 0.7, 0},
            {Rules::kLowPass, 1, 1.5, 3, false, false, 1.5, 1},
            {Rules::kHighPass, 0, 1.5, 8, false, false, 1.5, 0},
            {Rules::kHighPass, 1, 5.0, 4, false, false, 0.7, 1},
            {Rules::kAllPass1, 1, 1.5, 29, false, false, 1.5, 0},
            {Rules::kAllPass2, 0, 5.0, 30, false, false, 0.7, 1},
        };
    }
    /** Where the rules are tried: output 2, band 3. */
    static constexpr int32_t kRuleChannel = 1;
    static constexpr int32_t kRuleBand = 2;
    /** A band set before the window exists, and one whose type the unit reports. */
    static constexpr BandAt kBeforeWindow{3, 0};
    static constexpr BandAt kReported{1, 4};
    static constexpr int32_t kReportedType = Rules::kHighPass;
    /** "EQ Flat": the output selected, the bands with a gain there, another output. */
    static constexpr int32_t kFlatChannel = 2;
    static constexpr BandAt kFlatBands{1, 3};
    static constexpr int32_t kOtherChannel = 4;
    /** What "EQ Flat" sets besides the gains: nothing. */
    static XParam* FlatAlsoBypasses(int32_t) { return nullptr; }
    static void Prepare() {}
};

/** The input EQ window's side: inputs A and B of ten bands, band 1 each input's high-pass filter. */
struct InputPeq
{
    using Window = InputPEQWindow;
    static constexpr const char* kChannelName = "input";
    static constexpr int32_t kChannelCount = UnitShape::kInputCount;
    static constexpr int32_t kBandCount = UnitShape::kInputEqBandCount;
    static constexpr int32_t kTypeId = ChannelParamTables::kInputTypeFirstId;
    static constexpr int32_t kGainId = ChannelParamTables::kInputGainFirstId;
    static constexpr int32_t kQId = ChannelParamTables::kInputQFirstId;
    static constexpr int32_t kSlopeId = ChannelParamTables::kInputSlopeFirstId;
    static constexpr int32_t kEqBypassId = ChannelParamTables::kPeqAllBypassId;

    static XParam* Param(int32_t input, int32_t id) { return GetInputChannel(input)->GetParam(id); }
    static XParam* DrawType(int32_t input, int32_t band)
    {
        return SharedWindowState::Instance().InputDrawType(input, band);
    }
    static FloatParam* QShown(int32_t input, int32_t band)
    {
        return SharedWindowState::Instance().InputPeqQShown(input, band);
    }
    static void Select(Window& window, int32_t input) { window.SelectChannel(static_cast<uint32_t>(input)); }
    /** Everything but the passes takes the wide Q. */
    static std::vector<RuleCase> RuleCases()
    {
        return {
            {Rules::kLowShelf, 0, 12.0, 9, true, true, 12.0, 0},
            {Rules::kLowShelf, 1, 5.0, 11, true, true, 5.0, 0},
            {Rules::kHighShelf, 0, 5.0, 10, true, true, 5.0, 0},
            {Rules::kHighShelf, 1, 12.0, 12, true, true, 12.0, 0},
            {Rules::kPeaking, 1, 12.0, 2, true, true, 12.0, 0},
            {Rules::kLowPass, 0, 12.0, 7, false, false, 0.7, 0},
            {Rules::kLowPass, 1, 1.5, 3, false, false, 1.5, 1},
            {Rules::kHighPass, 0, 1.5, 8, false, false, 1.5, 0},
            {Rules::kHighPass, 1, 5.0, 4, false, false, 0.7, 1},
        };
    }
    /** Where the rules are tried: input B, band 4. */
    static constexpr int32_t kRuleChannel = 1;
    static constexpr int32_t kRuleBand = 3;
    /** A band set before the window exists, and one whose type the unit reports. */
    static constexpr BandAt kBeforeWindow{1, 5};
    static constexpr BandAt kReported{1, 2};
    static constexpr int32_t kReportedType = Rules::kLowPass;
    /** "EQ Flat": the input selected, the bands with a gain there (the first after the high-pass
        filter and the last), the other input. */
    static constexpr int32_t kFlatChannel = 1;
    static constexpr BandAt kFlatBands{1, 9};
    static constexpr int32_t kOtherChannel = 0;
    /** "EQ Flat" also bypasses the input's high-pass filter. */
    static XParam* FlatAlsoBypasses(int32_t input)
    {
        return Param(input, ChannelParamTables::kInputBypassFirstId);
    }
    /** The inputs are not paired by the configuration unless a test says so. */
    static void Prepare() { FindParam("%s", "QM7_KOVA\\globalEditMode")->SetValue(1, true); }
};

/** The band parameters of a side. */
template <typename Side> XParam* Type(int32_t channel, int32_t band)
{
    return Side::Param(channel, Side::kTypeId + band);
}
template <typename Side> XParam* Gain(int32_t channel, int32_t band)
{
    return Side::Param(channel, Side::kGainId + band);
}
template <typename Side> XParam* Q(int32_t channel, int32_t band)
{
    return Side::Param(channel, Side::kQId + band);
}
template <typename Side> XParam* Slope(int32_t channel, int32_t band)
{
    return Side::Param(channel, Side::kSlopeId + band);
}
template <typename Side> XParam* EqBypass(int32_t channel)
{
    return Side::Param(channel, Side::kEqBypassId);
}

/** The draw type of a side's band, and whether its second Q shows. */
template <typename Side> double DrawTypeValue(int32_t channel, int32_t band)
{
    return Side::DrawType(channel, band)->GetValue();
}
template <typename Side> double QShownValue(int32_t channel, int32_t band)
{
    return Side::QShown(channel, band)->GetValue();
}

/** Whether a frame among frames carries the wire id. */
inline bool WireIdSent(const std::vector<FrameBytes::Sent>& frames, int wireId)
{
    return std::any_of(frames.begin(), frames.end(),
                       [&](const FrameBytes::Sent& frame)
                       { return FrameBytes::U16At(frame.payload, 0) == wireId; });
}

/** Applies value to param as the unit reports it (as a float's bits for a float parameter). */
inline void ReportFromUnit(DeviceCommWatcher& watcher, XParam* param, int32_t value)
{
    int32_t bits = value;
    if (IsFloatParamType(param->GetType()))
    {
        const auto asFloat = static_cast<float>(value);
        std::memcpy(&bits, &asFloat, sizeof bits);
    }
    watcher.ApplyParamFromDevice(param, bits, 0, 0, static_cast<uint16_t>(watcher.FindLiveWireId(param)));
}

/** The names of a band panel's visible captions, each followed by ';'. */
template <typename Panel> std::string ShownCaptions(const Panel& panel)
{
    std::string shown;
    for (const XText* caption : panel.GetCaptions())
        if (caption->isVisible())
            shown += std::string(caption->GetLabel().CStr()) + ";";
    return shown;
}
} // namespace EqWindowTest
