/*
 * Builds one output's crossover strip lazily. The constructor only watches the output's polarity;
 * the first ApplyStyle creates every control. Each control is bound to one of the output's
 * parameters or to the window's delay mirrors, with output 1..6 mapped to index 0..5. After
 * building, the filter mode is told once and the polarity look is applied. Later polarity value
 * changes reapply that look through ParamChanged. Two helpers give the value boxes and type menus
 * their common look.
 */
#include "windows/XOverPanel.h"

#include "core/ParamRegistry.h"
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
#include "widgets/XComboBox.h"
#include "widgets/XSlider.h"
#include "widgets/XTextEditView.h"
#include "windows/WindowPieces.h"

namespace
{

// The text colour of the small filter type menus.
const XRGB kMenuText(43, 45, 46, 255);
// The text colour on the inverted polarity drop-down face.
const XRGB kInvertedMenuText(212, 210, 207, 255);
constexpr const char* kDropDownLong = "widget\\DropDownLong.png";
constexpr const char* kDropDownLongInverted = "widget\\DropDownLongInverted.png";
constexpr const char* kSpinner = "widget\\SpinnerSmall.png";
constexpr const char* kSpinnerUp = "widget\\SpinnerSmallUp.png";
constexpr const char* kSpinnerDown = "widget\\SpinnerSmallDown.png";

using WindowPieces::Colour;
using WindowPieces::Font;

/** A value box of the strip: the field picture, the small spinner, text inset by one pixel left, right
    and bottom, centred, in the widget colours. */
XComboBox* MakeValueBox(const XRect& frame, XParam* param, const char* fieldImage, const char* font)
{
    auto* box = new XComboBox(frame, param, fieldImage, kSpinner, kSpinnerUp, kSpinnerDown);
    box->InsetTextRect(-1, 0, -1, -1);
    box->SetFont(Font(font));
    box->SetBackColor(Colour("widgetBack"));
    box->SetTextColor(Colour("widgetText"));
    box->SetJustification(XView::kJustifyCentred);
    return box;
}

XPopupMenu* MakeTypeMenu(const XRect& frame, XParam* param)
{
    // The menu is created without a parameter and bound through SetPot afterwards, in the same way
    // as the polarity menu.
    auto* menu = new XPopupMenu(frame, nullptr, nullptr);
    menu->SetPot(param);
    menu->SetLabelRect(XRect(2, 1, 62, 18));
    menu->SetArrowImage("widget\\DropDownSmall.png", nullptr);
    menu->SetFont(Font("tiny"));
    menu->SetTextColors(kMenuText, kMenuText);
    return menu;
}
} // namespace

XOverPanel::XOverPanel(int32_t outputNumberIn, const DistanceMirrors& distanceMirrors)
    : outputNumber(outputNumberIn), mirrors(distanceMirrors)
{
    // OutputParam takes the 0-based index, so output 1 reads index 0. Polarity has its own key so
    // that ParamChanged can tell its notifications apart.
    if (XParam* polarityParam = OutputParam(outputNumber - 1, ChannelParamTables::kOutputPolarityId))
        polarityParam->AddWatcher(this, kPolarityKey, true);
    SetTransparent(true);
}

XOverPanel::~XOverPanel()
{
    XParam::ForgetWatcher(this);
}

XComboBox* XOverPanel::GetDelayBox(int32_t unit) const
{
    return unit >= 0 && unit < kDelayUnitCount ? delayBoxes[static_cast<size_t>(unit)] : nullptr;
}

XPict* XOverPanel::GetColourBlock(int32_t colour) const
{
    return colour >= 0 && colour < WindowPieces::kColourBlockCount ? colourBlocks[static_cast<size_t>(colour)]
                                                                   : nullptr;
}

void XOverPanel::ApplyStyle()
{
    XView::ApplyStyle();
    // The flag makes later ApplyStyle calls only restyle. Without it, each call would add another
    // full set of children.
    if (!built)
    {
        built = true;
        Build();
    }
}

XParam* XOverPanel::Param(int32_t id) const
{
    // Converts the 1-based outputNumber to the 0-based index: for example, output 3 reads index 2.
    return OutputParam(outputNumber - 1, id);
}

void XOverPanel::Build()
{
    label = new XText(XRect(21, 0, 129, 22), Param(ChannelParamTables::kOutputLabelId), Colour("windowText"),
                      Font("dialogLabel"), kJustifyCentred);
    AddChild(label);
    // The controls are added in this order, which is also their order as children.
    AddGainControls();

    muteButton = new XButton(XRect(33, 338, 98, 363), Param(ChannelParamTables::kOutputMuteId),
                             "buttons\\buttonMute.png", "buttons\\buttonMuteLit.png");
    AddChild(muteButton);

    // Built like the type menus but with the long drop-down face and the label colour.
    // ShowPolarity later swaps both the face and the text colour.
    polarity = new XPopupMenu(XRect(6, 236, 128, 254), nullptr, nullptr);
    polarity->SetPot(Param(ChannelParamTables::kOutputPolarityId));
    polarity->SetLabelRect(XRect(0, 0, 99, 18));
    polarity->SetFont(Font("medium"));
    polarity->SetTextColors(Colour("windowLabel"), Colour("windowLabel"));
    polarity->SetArrowImage(kDropDownLong, nullptr);
    AddChild(polarity);

    AddDelayControls();
    AddFilterControls();
    // The colour path is 1-based, so outputNumber is passed unchanged here, unlike in Param.
    WindowPieces::AddColourBlocks(*this, FindParam(ParamPaths::kOutputColourFormat, outputNumber), 6, 5,
                                  &colourBlocks);
    // Told once so that whatever watches the filter mode sees its current value now that the
    // controls exist.
    if (XParam* filterMode = Param(ChannelParamTables::kFilterModeId))
        filterMode->Notify(static_cast<int32_t>(XMsgCode::kParamValueSet));
    // ShowPolarity returns early while polarity is null, so a notification before Build left the
    // look unset. This call sets it.
    ShowPolarity();
}

void XOverPanel::AddGainControls()
{
    gainFader =
        new XSlider(XRect(4, 34, 38, 192), nullptr, true, "xover\\FaderTrack.png", "xover\\faderSlider.png");
    gainFader->SetFocusKnobImage("xover\\faderSlider_focus.png");
    // The fader and the entry field below it both bind the output gain, so either one edits the
    // same value.
    gainFader->SetPot(Param(ChannelParamTables::kOutputGainId));
    AddChild(gainFader);

    // The background picture of the gain field, framed two pixels outside it.
    AddChild(new XPict(XRect(5, 196, 38, 211), nullptr, "widget\\TextFieldShort.png", false));
    gainField = new XTextEditView(XRect(7, 198, 36, 209));
    gainField->SetFont(Font("tiny"));
    gainField->SetBackColor(Colour("widgetBack"));
    gainField->SetTextColor(Colour("widgetText"));
    gainField->SetJustification(kJustifyCentred);
    gainField->SetPot(Param(ChannelParamTables::kOutputGainId));
    gainField->SetClickOnlyFocuses(true);
    AddChild(gainField);
}

void XOverPanel::AddDelayControls()
{
    // The units parameter decides which of the boxes is visible: each box shows only while the
    // parameter holds that box's index. Without the parameter, no box is bound to it.
    XParam* units = FindParam("%s", ParamPaths::kXOverDelayUnits);
    for (int32_t unit = 0; unit < kDelayUnitCount; ++unit)
    {
        // All boxes share one frame. Each box is bound to this output's mirror for its own unit.
        XComboBox* box = MakeValueBox(XRect(6, 271, 130, 290), mirrors.FieldParam(unit, outputNumber - 1),
                                      "widget\\SpinnerMediumTextField.png", "medium");
        if (units != nullptr)
            box->SetShowParam(units, unit);
        AddChild(box);
        delayBoxes[static_cast<size_t>(unit)] = box;
    }

    // Equal corners make the bypass button take its size from its images.
    delayBypass = new XButton(XRect(7, 305, 7, 305), Param(ChannelParamTables::kCrossoverDelayBypassId),
                              "buttons\\bypassDim.png", "buttons\\bypassLit.png");
    AddChild(delayBypass);
}

void XOverPanel::AddFilterControls()
{
    AddChild(WindowPieces::PictureAt(40, 23, "xover\\hipassLabel.png"));
    highPassType = MakeTypeMenu(XRect(46, 59, 128, 83), Param(ChannelParamTables::kHipassTypeId));
    AddChild(highPassType);
    highPassFreq = MakeValueBox(XRect(46, 95, 130, 114), Param(ChannelParamTables::kHipassFreqId),
                                "widget\\SpinnerTextFieldShort.png", "small");
    AddChild(highPassFreq);

    AddChild(WindowPieces::PictureAt(40, 123, "xover\\lopassLabel.png"));
    lowPassType = MakeTypeMenu(XRect(46, 159, 128, 183), Param(ChannelParamTables::kLopassTypeId));
    AddChild(lowPassType);
    lowPassFreq = MakeValueBox(XRect(46, 195, 130, 214), Param(ChannelParamTables::kLopassFreqId),
                               "widget\\SpinnerTextFieldShort.png", "small");
    AddChild(lowPassFreq);
}

void XOverPanel::ShowPolarity()
{
    // Reads the parameter afresh instead of using the one from the notification. Nothing happens
    // before Build has run or when the parameter is missing.
    XParam* polarityParam = OutputParam(outputNumber - 1, ChannelParamTables::kOutputPolarityId);
    if (polarity == nullptr || polarityParam == nullptr)
        return;
    // Only the exact value 1.0 counts as inverted; every other value gets the normal face.
    const bool inverted = polarityParam->GetValue() == 1.0;
    polarity->SetArrowImage(inverted ? kDropDownLongInverted : kDropDownLong, nullptr);
    // The normal face is the skin's dark drop-down: its text is the windows' label colour, as in the
    // other windows' drop-downs on that face.
    const XRGB text = inverted ? kInvertedMenuText : Colour("windowLabel");
    polarity->SetTextColors(text, text);
    polarity->Invalidate();
}

void XOverPanel::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    const auto what = static_cast<uint32_t>(code);
    // Only a value set or a user change under the polarity key reapplies the look. Every
    // notification still reaches the base afterwards.
    if (key == kPolarityKey && (what == XMsgCode::kParamValueSet || what == XMsgCode::kParamChangedByUser))
        ShowPolarity();
    XView::ParamChanged(code, param, key);
}
