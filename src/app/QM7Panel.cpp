#include "app/QM7Panel.h"

#include "core/FloatParam.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "gui/XButton.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XPict.h"
#include "widgets/LevelMeterScales.h"
#include "widgets/XLCDView.h"
#include "widgets/XLEDMeter.h"
#include "widgets/XQM7FrontPanelLEDMeter.h"
#include "widgets/XSlider.h"
#include "widgets/XTextEditView.h"

#include <cmath>
#include <iterator>

namespace
{
/** The strips: the first one's frame, and the step from one to the next (its width plus one). */
constexpr XRect kFirstChannelFrame{494, 3, 578, 144};
// Strip lefts are 494 + 85 * index: 494, 579, 664, 749, 834 and 919, each 84 wide.
constexpr int32_t kChannelStep = 85;

/** The input meters: A's frame, B's offset to the right of it, and their scale. */
constexpr XRect kInputMeterFrame{60, 28, 94, 142};
// Input B's meter spans 96..130 across, next to A's 60..94.
constexpr int32_t kInputMeterStep = 36;
constexpr const char* kInputLabels = "-30,-20,-12,-6,0,+3,+6,Clip";
constexpr const char* kInputLedDim = "Device\\deviceLedDim.png";
constexpr const char* kInputLedGreen = "Device\\deviceLedGreen.png";
constexpr const char* kInputLedYellow = "Device\\deviceLedYellow.png";
constexpr const char* kInputLedRed = "Device\\deviceLedRed.png";

constexpr XPoint kUsbIndicatorAt{10, 80};
constexpr const char* kUsbImage = "Device\\usb2.png";

/** A strip's parts, in strip coordinates; those at the bottom count up from its height. */
constexpr XRect kNameBackFrame{2, 0, 82, 20};
constexpr XRect kNameFieldFrame{4, 2, 80, 18};
constexpr XRect kFaderFrame{44, 24, 78, 111};
constexpr XRect kChannelMeterFrame{6, 27, 38, 111};
constexpr int32_t kGainLeft = 44;
constexpr int32_t kGainRight = 78;
constexpr int32_t kGainBackHeight = 23;
/** The gain field lies inside its background by this much; the mute button sits left of it. */
constexpr int32_t kFieldInset = 2;
constexpr int32_t kMuteShift = 39;

constexpr const char* kChannelLabels = "-15,-12,-9,-6,-3,-1,Lim,Clip";
/** "Lim" lights while the gain reduction is below this, "Clip" while the output meter reaches it. */
constexpr double kLimitThreshold = 0.0;
constexpr double kClipThreshold = 0.0;

// Null when the input channel does not exist, and the meter is then made with a null parameter.
XParam* InputMeterParam(int32_t input)
{
    ChannelInput* channel = GetInputChannel(input);
    return channel != nullptr ? channel->GetParam(ChannelParamTables::kInputMeterId) : nullptr;
}
} // namespace

// Truncation picks the entry: 1.7 gives index 1, "Source| Input 2", and -0.5 truncates to -0,
// which passes the range test and gives entry 0. Values of 3 or more, values below -1, and NaN
// (where both comparisons fail) all fall back to entry 0.
XString GetSourceName(double value)
{
    static const char* const kNames[] = {"Source| Input 1", "Source| Input 2", "Source| Input 1+2"};
    const double index = std::trunc(value);
    return XString(index >= 0.0 && index < static_cast<double>(std::size(kNames))
                       ? kNames[static_cast<int>(index)]
                       : kNames[0]);
}

// Local parameters ---------------------------------------------------------------------------------

XParam* QM7Panel::LocalParams::Get(int32_t id)
{
    if (XParam* param = group.GetParam(id))
        return param;
    // operator[] adds an empty entry on the first request for an id, which is then filled. Later
    // requests return the same FloatParam, and the map keeps it alive for the owner's lifetime.
    std::unique_ptr<FloatParam>& standIn = standIns[id];
    if (standIn == nullptr)
        standIn = std::make_unique<FloatParam>();
    return standIn.get();
}

// The panel ----------------------------------------------------------------------------------------

QM7Panel::QM7Panel(const XRect& frame, XImage* image)
    : XView(frame), lcdView(std::make_unique<XLCDView>()), displayImage(image),
      pendingDisplayPicture(std::make_unique<XPict>())
{
    // Raw pointers are kept so the accessors work both before and after ownership moves to the
    // view tree.
    displayPicture = pendingDisplayPicture.get();
    for (int32_t index = 0; index < kChannelCount; ++index)
    {
        pendingChannels[index] = std::make_unique<Channel>(index);
        channels[index] = pendingChannels[index].get();
    }
}

QM7Panel::~QM7Panel() = default;

QM7Panel::Channel* QM7Panel::GetChannel(int32_t index) const
{
    // An out-of-range index gives strip 0, never null.
    return channels[index >= 0 && index < kChannelCount ? index : 0];
}

XParam* QM7Panel::GetLocalParam(int32_t id)
{
    return localParams.Get(id);
}

XLEDMeter* QM7Panel::GetInputMeter(int32_t input) const
{
    return input >= 0 && input < static_cast<int32_t>(inputMeters.size()) ? inputMeters[input] : nullptr;
}

void QM7Panel::ApplyStyle()
{
    XView::ApplyStyle();
    // The resize mask is cleared on every call, even after the build.
    SetResizeMask(0);
    if (built)
        return;
    built = true;

    auto* unit = new XPict(XRect(), "", kUnitImage, true);
    AddChild(unit);
    const XRect frame = GetFrame();
    // The panel keeps its left and top edges and takes the unit image's width and height.
    SetFrame(XRect(frame.left, frame.top, frame.left + unit->GetWidth(), frame.top + unit->GetHeight()));

    displayPicture->SetFrame(kDisplayFrame);
    // release hands the picture to the view tree, and the pending pointer becomes null; the built
    // flag keeps this from running twice.
    AddChild(pendingDisplayPicture.release());
    displayPicture->SetResampling(XCanvas::Resampling::kNearest);
    // The image is only borrowed, so the application keeps ownership.
    displayPicture->SetBorrowedImage(displayImage, false);

    for (int32_t index = 0; index < kChannelCount; ++index)
    {
        // For index 2 the frame is 664,3 to 748,144.
        channels[index]->SetFrame(kFirstChannelFrame.Offset(kChannelStep * index, 0));
        AddChild(pendingChannels[index].release());
    }

    for (int32_t input = 0; input < static_cast<int32_t>(inputMeters.size()); ++input)
    {
        // Input A's labels lie left of its LEDs, input B's right of them.
        const bool labelsLeft = input == 0;
        auto* meter =
            new XLEDMeter(kInputMeterFrame.Offset(kInputMeterStep * input, 0), LevelMeterScales::kSegments,
                          kInputLedDim, kInputLedGreen, InputMeterParam(input), labelsLeft);
        meter->SetLevels(LevelMeterScales::kInputLevels, LevelMeterScales::kSegments);
        meter->SetSegmentImage(kInputLedYellow, LevelMeterScales::kYellowSegment);
        meter->SetSegmentImage(kInputLedRed, LevelMeterScales::kRedSegment);
        meter->SetSegmentLabels(kInputLabels);
        AddChild(meter);
        inputMeters[input] = meter;
    }

    usbIndicator =
        new XPict(XRect(kUsbIndicatorAt.x, kUsbIndicatorAt.y, kUsbIndicatorAt.x, kUsbIndicatorAt.y), "",
                  kUsbImage, true);
    // Adding it shows or hides it for the parameter's current value.
    usbIndicator->SetShowParam(GetAppParamGroups().GetParam(GlobalParamTables::kUsbActiveId), 1);
    AddChild(usbIndicator);
}

// A channel strip ----------------------------------------------------------------------------------

QM7Panel::Channel::Channel(int32_t channelIndex) : index(channelIndex)
{
    // Transparent so the unit's image shows through around the controls.
    SetTransparent(true);
}

QM7Panel::Channel::~Channel() = default;

XParam* QM7Panel::Channel::GetOutputParam(int32_t id) const
{
    ChannelOutput* output = GetOutputChannel(index);
    return output != nullptr ? output->GetParam(id) : nullptr;
}

XParam* QM7Panel::Channel::GetLocalParam(int32_t id)
{
    return localParams.Get(id);
}

void QM7Panel::Channel::ApplyStyle()
{
    XView::ApplyStyle();
    if (built)
        return;
    built = true;
    // Bottom parts count up from h. For a strip 141 high, the gain background spans 118..141, the
    // field inset by 2 spans 46,120 to 76,139, and the mute button, 39 to the left, spans 7..37
    // across.
    const int32_t h = GetHeight();

    AddChild(new XPict(kNameBackFrame, "", "Device\\deviceLableBg.png", true));

    nameField = new XTextEditView(kNameFieldFrame);
    // The name field is given a null parameter when the strip's output channel has no group.
    nameField->SetPot(GetOutputParam(ChannelParamTables::kOutputLabelId));
    nameField->SetForeColor(kOpaqueBlack);
    nameField->SetBackColor(kOpaqueWhite);
    nameField->SetJustification(kJustifyCentred);
    AddChild(nameField);

    fader = new XSlider(kFaderFrame, "", true, "Device\\deviceFaderBg.png", "Device\\deviceFaderSlider.png");
    // The fader and the gain field share the output gain parameter, so both show the same value.
    fader->SetPot(GetOutputParam(ChannelParamTables::kOutputGainId));
    fader->SetFocusKnobImage("Device\\deviceFaderSlider_focus.png");
    AddChild(fader);

    const XRect gainBack(kGainLeft, h - kGainBackHeight, kGainRight, h);
    AddChild(new XPict(gainBack, "", "Device\\deviceFieldBg.png", true));

    const XRect gainFrame = gainBack.Inset(kFieldInset);
    gainField = new XTextEditView(gainFrame);
    // The font is changed only when a font named "small" exists.
    if (XFont* small = XFont::FindNamedFont("small", false))
        gainField->SetFont(small);
    gainField->SetBackColor(GetColorDictionary().GetColor("widgetBack"));
    gainField->SetForeColor(GetColorDictionary().GetColor("widgetText"));
    gainField->SetPot(GetOutputParam(ChannelParamTables::kOutputGainId));
    gainField->SetClickOnlyFocuses(true);
    AddChild(gainField);

    meter = new XQM7FrontPanelLEDMeter(kChannelMeterFrame, LevelMeterScales::kSegments,
                                       "Device\\deviceLedSmallDim.png", "Device\\deviceLedSmallGreen.png",
                                       GetOutputParam(ChannelParamTables::kGuiMeterId));
    meter->SetLevels(LevelMeterScales::kOutputLevels, LevelMeterScales::kSegments);
    meter->SetSegmentImage("Device\\deviceLedSmallYellowLit.png", LevelMeterScales::kYellowSegment);
    meter->SetSegmentImage("Device\\deviceLedSmallRedLit.png", LevelMeterScales::kRedSegment);
    meter->SetSegmentLabels(kChannelLabels);
    // "Lim" is driven on the yellow segment by the gain reduction parameter against 0.0, and
    // "Clip" on the red segment by the output meter parameter against 0.0.
    meter->SetLowIndicator(LevelMeterScales::kYellowSegment,
                           GetOutputParam(ChannelParamTables::kGainReductionId), kLimitThreshold);
    meter->SetIndicator(LevelMeterScales::kRedSegment, GetOutputParam(ChannelParamTables::kOutputMeterId),
                        kClipThreshold);
    AddChild(meter);

    muteButton =
        new XButton(gainFrame.Offset(-kMuteShift, 0), GetOutputParam(ChannelParamTables::kOutputMuteId),
                    "Device\\deviceButtonMute.png", "Device\\deviceButtonMuteLit.png", nullptr);
    AddChild(muteButton);
}
