/*
 * Builds one output's strip lazily. The first ApplyStyle runs the base's style, sets the built
 * flag and calls Build, which adds the background, label, colour blocks, gain fader and gain
 * field, both meters, mute, and then the limiter controls. Every control is bound through
 * OutputParam to the output's parameter of a given id. The strip keeps plain pointers to its
 * children only to serve the getters.
 */
#include "windows/OutputPanel.h"

#include "core/ParamRegistry.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/ParamPaths.h"
#include "gui/XButton.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XPict.h"
#include "gui/XPopupMenu.h"
#include "gui/XText.h"
#include "widgets/LevelMeterScales.h"
#include "widgets/XComboBox.h"
#include "widgets/XLEDMeter.h"
#include "widgets/XQM7FrontPanelLEDMeter.h"
#include "widgets/XSlider.h"
#include "widgets/XTextEditView.h"
#include "windows/WindowPieces.h"

namespace
{
// One label per segment, from the lowest to the top "OL" segment.
constexpr const char* kLevelLabels = "-15,-12,-9,-6,-3,-1,0,OL";
// SetIndicator compares outputMeter against this level to light the red segment.
constexpr double kOverloadLevel = 0.0;

/** The gain-reduction meter: lit segments are dim, so the unlit (yellow) ones show the reduction. */
constexpr float kReductionThresholds[OutputPanel::kMeterSegments] = {-30, -20, -15, -12, -9, -6, -3, -1};
constexpr const char* kReductionLabels = "-30,-20,-15,-12,-9,-6,-3,-1";

constexpr int32_t kMeterSpacing = 3;

using WindowPieces::Colour;
using WindowPieces::Font;

/** A limiter value box: the 65-pixel field with the large spinner, its text one pixel lower. */
XComboBox* MakeLimiterBox(const XRect& frame, XParam* param)
{
    // The field and the three spinner images are the large ones. Both limiter boxes share this
    // look, and only their frame and parameter differ.
    auto* box = new XComboBox(frame, param, "widget\\SpinnerTextField65.png", "widget\\SpinnerLarge.png",
                              "widget\\SpinnerLargeUp.png", "widget\\SpinnerLargeDown.png");
    box->SetFont(Font("small"));
    box->SetBackColor(Colour("widgetBack"));
    box->SetTextColor(Colour("widgetText"));
    // Moves the text rectangle down one pixel at the top and bottom.
    box->InsetTextRect(0, 1, 0, 1);
    box->SetJustification(XView::kJustifyCentred);
    return box;
}
} // namespace

// The output index is stored as given. Lookups with an index that fits no output leave the
// controls unbound.
OutputPanel::OutputPanel(int32_t outputIn) : output(outputIn)
{
    SetTransparent(true);
}

OutputPanel::~OutputPanel() = default;

XPict* OutputPanel::GetColourBlock(int32_t colour) const
{
    return colour >= 0 && colour < kColourCount ? colourBlocks[static_cast<size_t>(colour)] : nullptr;
}

void OutputPanel::ApplyStyle()
{
    XView::ApplyStyle();
    // ApplyStyle can run again. Without the flag, every later call would add a second set of
    // children.
    if (!built)
    {
        built = true;
        Build();
    }
}

void OutputPanel::Build()
{
    AddChild(WindowPieces::PictureAt(0, 0, "output\\outputPanelBg.png"));

    label = new XText(XRect(20, 0, 123, 22), OutputParam(output, ChannelParamTables::kOutputLabelId),
                      Colour("windowText"), Font("dialogLabel"), kJustifyCentred);
    AddChild(label);

    // The colour path takes a one-based number, so output 0 looks up the path formatted with 1.
    WindowPieces::AddColourBlocks(*this, FindParam(ParamPaths::kOutputColourFormat, output + 1), 7, 5,
                                  &colourBlocks);

    XParam* gain = OutputParam(output, ChannelParamTables::kOutputGainId);
    // The fader is created without a parameter and bound just after. The gain field below is bound
    // to the same gain, so both follow one value.
    gainFader = new XSlider(XRect(24, 59, 47, 191), nullptr, true, "output\\outFaderTrackBig.png",
                            "output\\faderSlider.png");
    gainFader->SetFocusKnobImage("output\\faderSlider_focus.png");
    gainFader->SetPot(gain);
    AddChild(gainFader);

    // The field's image frame is 42 x 20. The edit view sits 2 pixels inside it on each side.
    AddChild(new XPict(XRect(14, 204, 56, 224), nullptr, "widget\\TextFieldShortFat.png", false));
    gainField = new XTextEditView(XRect(16, 206, 54, 222));
    gainField->SetFont(Font("small"));
    gainField->SetBackColor(Colour("widgetBack"));
    gainField->SetTextColor(Colour("widgetText"));
    gainField->SetJustification(kJustifyCentred);
    gainField->SetPot(gain);
    gainField->SetClickOnlyFocuses(true);
    AddChild(gainField);

    BuildMeters();

    muteButton = new XButton(XRect(70, 203, 70, 203), OutputParam(output, ChannelParamTables::kOutputMuteId),
                             "output\\outButtonMute.png", "output\\outButtonMuteLit.png");
    AddChild(muteButton);

    BuildLimiter();
}

void OutputPanel::BuildMeters()
{
    levelMeter = new XQM7FrontPanelLEDMeter(XRect(58, 65, 91, 199), kMeterSegments, "block\\blockLedDim.png",
                                            "block\\blockLedGreen.png",
                                            OutputParam(output, ChannelParamTables::kGuiMeterId), true);
    // The output meter uses the shared output scale, with a yellow segment image and a red segment
    // image placed over it.
    levelMeter->SetLevels(LevelMeterScales::kOutputLevels, kMeterSegments);
    levelMeter->SetSegmentImage("block\\blockLedYellow.png", LevelMeterScales::kYellowSegment);
    levelMeter->SetSegmentImage("block\\blockLedRed.png", LevelMeterScales::kRedSegment);
    levelMeter->SetSegmentLabels(kLevelLabels);
    levelMeter->SetLabelColour(LevelMeterScales::kLabelGrey, LevelMeterScales::kLabelGrey,
                               LevelMeterScales::kLabelGrey);
    levelMeter->SetSegmentSpacing(kMeterSpacing);
    levelMeter->SetIndicator(LevelMeterScales::kRedSegment,
                             OutputParam(output, ChannelParamTables::kOutputMeterId), kOverloadLevel);
    AddChild(levelMeter);

    // Unlike the level meter, the yellow image is passed first and the dim one second.
    reductionMeter = new XLEDMeter(XRect(94, 65, 127, 199), kMeterSegments, "block\\blockLedYellow.png",
                                   "block\\blockLedDim.png",
                                   OutputParam(output, ChannelParamTables::kGainReductionId), false);
    reductionMeter->SetLevels(kReductionThresholds, kMeterSegments);
    reductionMeter->SetSegmentLabels(kReductionLabels);
    reductionMeter->SetLabelColour(LevelMeterScales::kLabelGrey, LevelMeterScales::kLabelGrey,
                                   LevelMeterScales::kLabelGrey);
    reductionMeter->SetSegmentSpacing(kMeterSpacing);
    AddChild(reductionMeter);
}

void OutputPanel::BuildLimiter()
{
    thresholdBox =
        MakeLimiterBox(XRect(20, 283, 113, 308), OutputParam(output, ChannelParamTables::kLimitThresholdId));
    AddChild(thresholdBox);
    // Paths are found regardless of case.
    if (XParam* units = FindParam("%s", ParamPaths::kThresholdUnits))
        units->Notify(ParamCode::kValueSet);

    amplifierMenu = new XPopupMenu(XRect(18, 323, 111, 348), nullptr, nullptr);
    amplifierMenu->SetPot(OutputParam(output, ChannelParamTables::kAmplifierIndexId));
    amplifierMenu->SetLabelRect(XRect(0, 0, 67, 26));
    amplifierMenu->SetFont(Font("small"));
    // The skin's dark field text on the light face of the 96-pixel drop-down (its widget text is light).
    amplifierMenu->SetTextColors(Colour("fieldText"), Colour("fieldText"));
    amplifierMenu->SetJustification(kJustifyLeft);
    amplifierMenu->SetArrowImage("widget\\DropDown96.png", nullptr);
    amplifierMenu->SetTransparent(true);
    AddChild(amplifierMenu);

    releaseBox =
        MakeLimiterBox(XRect(20, 363, 113, 388), OutputParam(output, ChannelParamTables::kLimitReleaseId));
    AddChild(releaseBox);

    // The bypass button, like mute, is given a point frame at its position.
    limiterBypass =
        new XButton(XRect(18, 396, 18, 396), OutputParam(output, ChannelParamTables::kLimitBypassId),
                    "buttons\\bypassNarrowDim.png", "buttons\\bypassNarrowLit.png");
    AddChild(limiterBypass);
}
