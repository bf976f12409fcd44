/*
 * Builds one output band's filter panel in the channel EQ window. The build runs once, on the
 * first style application, and adds the band's focus button, the row captions, the type, gain,
 * frequency, Q and slope controls, and the band's bypass button. Every control is bound to the
 * output channel's parameter for this band. Each id is the family's first id plus the band index.
 * If the output channel is missing, the controls get null parameters.
 */
#include "windows/FilterPanel.h"

#include "core/XParam.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "gui/XButton.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XPopupMenu.h"
#include "gui/XText.h"
#include "widgets/XComboBox.h"
#include "windows/ChannelEqWindow.h"
#include "windows/SharedWindowState.h"

namespace
{
// A caption fills the 9 pixels between the row above and its own field (rows are 27 apart, fields
// 18 high): its text, centred in the caption, must end above the field, or a field would cut off
// the captions' lower parts ("RESP / Q" read "RESP / O").
constexpr EqBandPanel::RowPlace kFilterCaption{18, 24, 106, 13};
// Controls share the caption's row pitch but sit lower and are wider and taller, so each control
// lies under its own caption.
constexpr EqBandPanel::RowPlace kFilterControl{17, 36, 122, 18};
const XRGB kFilterCaptionColour{178, 178, 178, 255};
constexpr int32_t kCaptionJustification = XView::kJustifyLeft;
const XRGB kValueBoxBack{245, 245, 245, 255};
const XPoint kBandButtonAt(2, 2);
const XPoint kFilterBypassAt(18, 135);

constexpr const char* kTextColourName = "windowLabel";
// The value boxes show their light background, so their text is the skin's dark field text.
constexpr const char* kBoxTextColourName = "fieldText";
constexpr const char* kFilterPopupArrow = "widget\\DropDownLong.png";
constexpr const char* kFilterBoxField = "widget\\SpinnerMediumTextField.png";

} // namespace

// band goes to the shared base, which uses it for ids, images and the match value; outputIndex
// picks the channel and the shared focus and Q-shown state.
FilterPanel::FilterPanel(int32_t bandIndex, int32_t outputIndex) : EqBandPanel(bandIndex), output(outputIndex)
{
}

FilterPanel::~FilterPanel() = default;

XParam* FilterPanel::GetChannelParam(int32_t id) const
{
    // Null when the output has no channel, so every id lookup below falls back to null.
    ChannelOutput* channel = GetOutputChannel(output);
    return channel != nullptr ? channel->GetParam(id) : nullptr;
}

XParam* FilterPanel::GetFocusParam() const
{
    // Shared across panels of the same output; its value is the index of the focused band.
    return SharedWindowState::Instance().ChannelEqFocusBand(output);
}

XParam* FilterPanel::GetTypeParam() const
{
    return GetChannelParam(ChannelParamTables::kOutputTypeFirstId + band);
}

void FilterPanel::ApplyStyle()
{
    // The base style is applied every time; only the building below is guarded.
    XView::ApplyStyle();
    if (built)
        return;
    // Set before building, so any later style pass returns above and never adds a second set of
    // children.
    built = true;
    SharedWindowState& state = SharedWindowState::Instance();
    // The Q-shown flag decides whether the base shows the second Q row; the band rules keep it
    // updated.
    XParam* qShown = state.ChannelEqQShown(output, band);

    XString dim;
    XString lit;
    // Images are numbered from 1, so band 0 loads Band1Dim.png and Band1Lit.png.
    dim.Format("ChannelEq\\Band%dDim.png", band + 1);
    lit.Format("ChannelEq\\Band%dLit.png", band + 1);
    bandButton = new XButton(XRect(kBandButtonAt.x, kBandButtonAt.y, kBandButtonAt.x, kBandButtonAt.y),
                             state.ChannelEqFocusBand(output), dim.CStr(), lit.CStr());
    // The button lights when the focus parameter equals this band's index, so exactly one band
    // button per output is lit.
    bandButton->SetMatchValue(static_cast<float>(band));
    AddChild(bandButton);

    BuildCaptions(qShown, "FREQUENCY");
    // Passed in the base's row order: type, gain, frequency, Q, slope.
    BuildControls({GetTypeParam(), GetChannelParam(ChannelParamTables::kOutputGainFirstId + band),
                   GetChannelParam(ChannelParamTables::kOutputFreqFirstId + band),
                   GetChannelParam(ChannelParamTables::kOutputQFirstId + band),
                   GetChannelParam(ChannelParamTables::kOutputSlopeFirstId + band)},
                  qShown);

    AddBypassButton(
        new XButton(XRect(kFilterBypassAt.x, kFilterBypassAt.y, kFilterBypassAt.x, kFilterBypassAt.y),
                    GetChannelParam(ChannelParamTables::kOutputBypassFirstId + band),
                    "buttons\\bypassDim.png", "buttons\\bypassLit.png"));
}

XText* FilterPanel::AddCaption(int32_t row, const char* text)
{
    // Each caption is placed by row from the caption template and kept by the base so it can be
    // shown or hidden with its row.
    return KeepCaption(new XText(RowRect(kFilterCaption, kRowPitch, row), text, kFilterCaptionColour,
                                 XFont::GetNamedFont("buttonSmall", false), kCaptionJustification));
}

XPopupMenu* FilterPanel::AddPopup(int32_t row, XParam* param)
{
    auto* popup = new XPopupMenu(RowRect(kFilterControl, kRowPitch, row), nullptr, nullptr);
    const XRGB text = GetColorDictionary().GetColor(kTextColourName);
    popup->SetArrowImage(kFilterPopupArrow, nullptr);
    popup->SetTextColors(text, text);
    // The popup's label uses the base's caption rect rather than this row's rect.
    popup->SetLabelRect(captionRect);
    popup->SetPot(param);
    // Registered through the base so that using the popup also moves the band focus.
    return AddFocusingPopup(popup);
}

XComboBox* FilterPanel::AddValueBox(int32_t row, XParam* param)
{
    // Spinner images come from the base, and only the text field image is specific to this panel.
    auto* box = new XComboBox(RowRect(kFilterControl, kRowPitch, row), param, kFilterBoxField, kBoxSpinner,
                              kBoxSpinnerUp, kBoxSpinnerDown);
    box->SetFont(XFont::GetNamedFont("medium", false));
    box->SetBackColor(kValueBoxBack);
    box->SetTextColor(GetColorDictionary().GetColor(kBoxTextColourName));
    box->SetJustification(XView::kJustifyCentred);
    // As with popups, using the box moves the band focus to this band.
    return AddFocusingBox(box);
}
