/*
 * One band column of an input's parametric equaliser, built on EqBandPanel. Its first ApplyStyle
 * adds a band-select button, the type, gain, frequency, Q and slope controls, a bypass button and
 * the captions, once. Band parameters come from the input channel at per-band ids (first id +
 * band). The focus band and shown-Q parameters come from SharedWindowState per input, so every
 * column of an input binds its band button to one focus parameter. AddCaption, AddPopup and
 * AddValueBox place their widgets by row through RowRect with the panel's row places and
 * kRowPitch, then hand them to the base's keeping helpers.
 */
#include "windows/PEQFilterPanel.h"

#include "core/XParam.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "gui/XButton.h"
#include "gui/XFont.h"
#include "gui/XPopupMenu.h"
#include "gui/XText.h"
#include "widgets/XComboBox.h"
#include "windows/InputPEQWindow.h"
#include "windows/SharedWindowState.h"

namespace
{
// Captions use a light grey and lie just above the control row.
constexpr EqBandPanel::RowPlace kPeqCaption{6, 24, 106, 11};
const XRGB kPeqCaptionColour{210, 210, 210, 255};

// Drop-downs take this row place; value boxes widen it to the panel's full width.
constexpr EqBandPanel::RowPlace kPeqControl{2, 34, 72, 19};
// Value boxes fill the panel's width (at 2 they would lose their right edge).
constexpr EqBandPanel::RowPlace kPeqBox{0, kPeqControl.top, PEQFilterPanel::kWidth, kPeqControl.height};

const XRGB kPopupTextColor{42, 44, 45, 255};
const XRect kPopupLabelRect(0, 4, 50, 15);
const XRGB kBoxBack{245, 245, 245, 255};
const XRGB kBoxTextColor{41, 43, 44, 255};

constexpr const char* kBandDimFormat = "InputParametricEq\\ParametricBand%dDim.png";
constexpr const char* kBandLitFormat = "InputParametricEq\\ParametricBand%dLit.png";
constexpr const char* kBypassDim = "InputParametricEq\\bypassSmallDim.png";
constexpr const char* kBypassLit = "InputParametricEq\\bypassSmallLit.png";
constexpr const char* kPeqPopupArrow = "widget\\DropDownExtraSmall.png";
constexpr const char* kPeqBoxField = "widget\\SpinnerTextFieldExtraSmall.png";
const XPoint kPeqBypassAt(0, 140);

} // namespace

PEQFilterPanel::PEQFilterPanel(int32_t inputIndex, int32_t bandIndex)
    : EqBandPanel(bandIndex), input(inputIndex)
{
}

PEQFilterPanel::~PEQFilterPanel() = default;

XParam* PEQFilterPanel::GetInputParam(int32_t id) const
{
    // A missing channel gives null, so every control of that column is left unbound.
    ChannelInput* channel = GetInputChannel(input);
    return channel != nullptr ? channel->GetParam(id) : nullptr;
}

XParam* PEQFilterPanel::GetFocusParam() const
{
    return SharedWindowState::Instance().InputPeqFocusBand(input);
}

XParam* PEQFilterPanel::GetTypeParam() const
{
    // For example, band 3's type has id kInputTypeFirstId + 3.
    return GetInputParam(ChannelParamTables::kInputTypeFirstId + band);
}

void PEQFilterPanel::ApplyStyle()
{
    XView::ApplyStyle();
    // The flag keeps a repeated ApplyStyle from building the column twice.
    if (built)
        return;
    built = true;
    SharedWindowState& state = SharedWindowState::Instance();
    XParam* qShown = state.InputPeqQShown(input, band);

    // The high-pass column is band 0: its buttons carry the number 0.
    bandButton = new XButton(XRect(0, 0, 0, 0), state.InputPeqFocusBand(input),
                             XString().Format(kBandDimFormat, band).CStr(),
                             XString().Format(kBandLitFormat, band).CStr());
    bandButton->SetMatchValue(static_cast<float>(band));
    AddChild(bandButton);

    XParam* slope = GetInputParam(ChannelParamTables::kInputSlopeFirstId + band);
    // The controls are given in the order type, gain, frequency, Q, slope. Each id is offset by
    // the band, and the input's shown-Q parameter is passed with them.
    BuildControls({GetTypeParam(), GetInputParam(ChannelParamTables::kInputGainFirstId + band),
                   GetInputParam(ChannelParamTables::kInputFreqFirstId + band),
                   GetInputParam(ChannelParamTables::kInputQFirstId + band), slope},
                  qShown);

    AddBypassButton(new XButton(XRect(kPeqBypassAt.x, kPeqBypassAt.y, kPeqBypassAt.x, kPeqBypassAt.y),
                                GetInputParam(ChannelParamTables::kInputBypassFirstId + band), kBypassDim,
                                kBypassLit));

    BuildCaptions(qShown, "FREQ");
}

XText* PEQFilterPanel::AddCaption(int32_t row, const char* text)
{
    // The caption's frame is the caption place moved down one row pitch per row.
    return KeepCaption(new XText(RowRect(kPeqCaption, kRowPitch, row), text, kPeqCaptionColour,
                                 XFont::GetNamedFont("buttonTiny", false), XView::kJustifyLeft));
}

XPopupMenu* PEQFilterPanel::AddPopup(int32_t row, XParam* param)
{
    auto* popup = new XPopupMenu(RowRect(kPeqControl, kRowPitch, row), nullptr, nullptr);
    popup->SetFont(XFont::GetNamedFont("tiny", false));
    popup->SetTextColors(kPopupTextColor, kPopupTextColor);
    popup->SetJustification(XView::kJustifyLeft);
    popup->SetLabelRect(kPopupLabelRect);
    popup->SetTransparent(true);
    popup->SetArrowImage(kPeqPopupArrow, nullptr);
    popup->SetPot(param);
    return AddFocusingPopup(popup);
}

XComboBox* PEQFilterPanel::AddValueBox(int32_t row, XParam* param)
{
    // The box's field image is the extra-small one. The spinners use the base's kBoxSpinner
    // images.
    auto* box = new XComboBox(RowRect(kPeqBox, kRowPitch, row), param, kPeqBoxField, kBoxSpinner,
                              kBoxSpinnerUp, kBoxSpinnerDown);
    box->SetFont(XFont::GetNamedFont("tiny", false));
    box->SetBackColor(kBoxBack);
    box->SetTextColor(kBoxTextColor);
    box->SetJustification(XView::kJustifyCentred);
    return AddFocusingBox(box);
}
