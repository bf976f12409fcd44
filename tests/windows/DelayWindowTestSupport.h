#pragma once

// What the tests of the output and the input delay windows share: each window as one "side" (its
// channels' delays, its sliders, its unit fields, the scale of its sliders) and whether the unit
// received a delay's value.

#include "DelayScaleTestSupport.h"
#include "WindowTestSupport.h"
#include "core/ParamRegistry.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommand.h"
#include "device/UnitShape.h"
#include "gui/XButton.h"
#include "support/FrameBytes.h"
#include "widgets/XSlider.h"
#include "widgets/XTextEditView.h"
#include "windows/ChannelDelayWindow.h"
#include "windows/DelayPanel.h"
#include "windows/DelayTotals.h"
#include "windows/InputDelayWindow.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace DelayWindowTest
{
/** The step of a delay in milliseconds, as the sliders and fields move it. */
constexpr double kStepMs = 0.02;

/** The output delay window's side: six outputs, a link group over outputs 5 and 6 for its slider. */
struct OutputDelay
{
    using Window = ChannelDelayWindow;
    static constexpr const char* kChannelName = "output";
    static constexpr int32_t kChannelCount = UnitShape::kOutputCount;
    static constexpr const char* kUnitsPath = "global\\OutDelayUnits";
    /** The top of the delay's range; the sliders' knobs travel kTravelPixels over kScaleMs. */
    static constexpr double kMaxMs = 680;
    static constexpr int kTravelPixels = 469;
    static constexpr double kScaleMs = 880;

    static XParam* Delay(int32_t output) { return GetOutputDelayParam(output); }
    static void Prepare() {}
    /** Forms the link group of outputs 5 and 6, so that its slider shows. */
    static void FormLinkGroup(Window& window) { window.GetCheckParam(4)->ChangeValue(1, true); }
    /** The sliders whose steps are tried: output 2's and the link group's. */
    static std::vector<XSlider*> SteppedSliders(Window& window)
    {
        return {window.GetOutputSlider(1), window.GetLinkGroup(0).GetLinkSlider()};
    }
    /** Every delay slider: the outputs' and the link group's. */
    static std::vector<XSlider*> AllSliders(Window& window)
    {
        std::vector<XSlider*> sliders;
        for (int32_t output = 0; output < kChannelCount; ++output)
            sliders.push_back(window.GetOutputSlider(output));
        sliders.push_back(window.GetLinkGroup(0).GetLinkSlider());
        return sliders;
    }
    /** Sets every delay to ms, unbypassed, as the unit would. */
    static void SetAllDelays(double ms)
    {
        for (int32_t output = 0; output < kChannelCount; ++output)
        {
            Delay(output)->SetValue(ms, true);
            OutputParam(output, ChannelParamTables::kOutputDelayBypassId)->SetValue(0, true);
        }
    }
    static XComboBox* DelayBox(Window& window, int32_t output, int32_t field)
    {
        return window.GetPanel(output)->GetDelayBox(field);
    }
    /** Controls that compare mode covers. */
    static std::vector<const juce::Component*> CoveredControls(Window& window)
    {
        return {window.GetOutputSlider(0), window.GetPanel(5)};
    }
};

/** The input delay window's side: inputs A and B, at 20 degrees, the delay link off. */
struct InputDelay
{
    using Window = InputDelayWindow;
    static constexpr const char* kChannelName = "input";
    static constexpr int32_t kChannelCount = UnitShape::kInputCount;
    static constexpr const char* kUnitsPath = "global\\InDelayUnits";
    static constexpr double kMaxMs = 700;
    static constexpr int kTravelPixels = 597;
    static constexpr double kScaleMs = 900;

    static XParam* Delay(int32_t input)
    {
        return GetInputChannel(input)->GetParam(ChannelParamTables::kInputDelayId);
    }
    static void Prepare()
    {
        FindParam("%s", "global\\temp")->SetValue(20, true);
        InputDelayWindow::GetDelayLinkFlag().SetValue(0, true);
    }
    static void FormLinkGroup(Window&) {}
    static std::vector<XSlider*> SteppedSliders(Window& window) { return AllSliders(window); }
    static std::vector<XSlider*> AllSliders(Window& window)
    {
        return {window.GetSlider(0), window.GetSlider(1)};
    }
    static void SetAllDelays(double ms)
    {
        for (int32_t input = 0; input < kChannelCount; ++input)
            Delay(input)->SetValue(ms, true);
    }
    static XComboBox* DelayBox(Window& window, int32_t input, int32_t field)
    {
        return window.GetDelayBox(input, field);
    }
    static std::vector<const juce::Component*> CoveredControls(Window& window)
    {
        return {window.GetSlider(1), window.GetBypassButton(0)};
    }
};

/** The float at a byte offset of a frame's payload (little-endian). */
inline float FloatAt(const FrameBytes::Bytes& bytes, size_t at)
{
    const uint32_t bits = bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                          (static_cast<uint32_t>(bytes[at + 3]) << 24);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

/** Whether the last value among the received set-parameter frames for the wire id is ms. */
inline bool LastSentIs(const std::vector<FrameBytes::Sent>& received, int wireId, double ms)
{
    bool sent = false;
    float value = 0;
    for (const FrameBytes::Sent& frame : received)
        if (FrameBytes::U16At(frame.payload, 0) == wireId)
        {
            sent = true;
            value = FloatAt(frame.payload, 3);
        }
    return sent && std::abs(value - ms) < 1e-3;
}
/** A delay window's test against the simulated unit. */
template <typename Side> class SimTest : public WindowTest::WindowSimTestBase
{
protected:
    /** Whether the last value the unit received for the channel's delay is the delay's own value. */
    bool SentDelay(int32_t channel)
    {
        XParam* delay = Side::Delay(channel);
        return LastSentIs(UnitReceived(kCmdSetParamValue), editor->watcher.FindLiveWireId(delay),
                          delay->GetValue());
    }

    /** Drags the slider's knob from its centre offset pixels to the right in five even moves, and
        lets go there. */
    static void DragKnobRight(GuiTestSupport::PeerMouse& mouse, XSlider& slider, int offset)
    {
        constexpr int kMoves = 5;
        const XRect knob = slider.GetKnobRect(slider.GetPosition());
        const juce::Point<int> from((knob.left + knob.right) / 2, (knob.top + knob.bottom) / 2);
        mouse.Send(slider, from, {});
        for (int move = 1; move <= kMoves; ++move)
            mouse.Send(slider, from + juce::Point<int>(offset * move / kMoves, 0), kLeftButton);
        mouse.Send(slider, from + juce::Point<int>(offset, 0), {});
    }

    /** Selects a unit field's text with a double click, types text over it and enters it with
        Return, then runs the message loop once. */
    static void TypeIntoField(juce::Component& window, GuiTestSupport::PeerMouse& mouse, XTextEditView& field,
                              const std::string& text)
    {
        const juce::Point<int> inField(field.GetWidth() / 2, field.GetHeight() / 2);
        mouse.Wait(1000);
        for (int click = 0; click < 2; ++click)
        {
            mouse.Send(field, inField, kLeftButton);
            mouse.Send(field, inField, {});
        }
        for (char c : text)
            window.getPeer()->handleKeyPress(juce::KeyPress(c, {}, static_cast<juce::juce_wchar>(c)));
        window.getPeer()->handleKeyPress(juce::KeyPress(juce::KeyPress::returnKey));
        ViewTest::Pump();
    }

    static inline const juce::ModifierKeys kLeftButton{juce::ModifierKeys::leftButtonModifier};
};
} // namespace DelayWindowTest
