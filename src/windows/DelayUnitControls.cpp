/*
 * Builds the shared unit controls for delay windows: a popup for the units parameter, two radio
 * buttons and two temperature boxes switched by tempUnits, and one value box per distance mirror
 * field. Each value box is widened so its text reaches its spinner. Visibility follows parameter
 * values: each temperature box and delay box is tied to a show value, so the one matching the
 * current scale or unit is the one meant to appear.
 */
#include "windows/DelayUnitControls.h"

#include "core/ParamRegistry.h"
#include "core/XParam.h"
#include "device/ParamPaths.h"
#include "gui/XButton.h"
#include "gui/XColorDictionary.h"
#include "gui/XControl.h"
#include "gui/XFont.h"
#include "gui/XPict.h"
#include "gui/XPopupMenu.h"
#include "widgets/XComboBox.h"
#include "widgets/XComboBtn.h"
#include "windows/WindowPieces.h"

#include <utility>

namespace
{

using WindowPieces::Colour;
using WindowPieces::Font;
} // namespace

void AddDelayUnitControls(XView& parent, XParam* units, XParam* tempUnits, int32_t tempBoxLeft)
{
    auto* menu = new XPopupMenu(XRect(90, 14, 219, 41), nullptr, nullptr);
    menu->SetPot(units);
    menu->SetTextColors(Colour("windowLabel"), Colour("windowLabel"));
    menu->SetArrowImage("widget\\DropDown.png", nullptr);
    menu->SetTransparent(true);
    parent.AddChild(menu);

    // The radio matching 1 and the Celsius box share the value 1, and the radio matching 0 pairs
    // with the Fahrenheit box, so picking a radio swaps which temperature box is visible.
    for (const auto& radio : {std::pair<int32_t, int32_t>{692, 1}, std::pair<int32_t, int32_t>{745, 0}})
    {
        auto* button = new XButton(XRect(radio.first, 19, radio.first, 19), tempUnits,
                                   "widget\\RadioUnchecked2.png", "widget\\RadioChecked2.png");
        button->SetMatchValue(static_cast<float>(radio.second));
        parent.AddChild(button);
    }
    for (const auto& temp : {std::pair<const char*, int32_t>{ParamPaths::kTempCelsius, 1},
                             std::pair<const char*, int32_t>{ParamPaths::kTempFahrenheit, 0}})
    {
        auto* box = new XComboBox(XRect(tempBoxLeft, 14, tempBoxLeft + 82, 39), FindParam("%s", temp.first),
                                  "widget\\SpinnerTextFieldMediumNarrow.png", "widget\\SpinnerLarge.png",
                                  "widget\\SpinnerLargeUp.png", "widget\\SpinnerLargeDown.png");
        box->SetFont(Font("small"));
        box->SetBackColor(Colour("widgetBack"));
        box->SetTextColor(Colour("windowLabel"));
        if (tempUnits != nullptr)
            box->SetShowParam(tempUnits, temp.second);
        parent.AddChild(box);
    }
}

void WidenDelayFieldToSpinner(XComboBox& box)
{
    const XComboBtn* spinner = box.GetSpinner();
    if (spinner == nullptr)
        return;
    const int32_t spinnerLeft = spinner->GetFrame().left;
    // This is the gap between the text area's right edge and the spinner's left edge. With the
    // text rect ending at 100 and the spinner at 112, the picture and the field each grow by 12.
    // No spinner, or no gap, leaves the box untouched.
    const int32_t widen = spinnerLeft - box.GetTextRect().right;
    if (widen <= 0)
        return;
    if (XPict* picture = box.GetTextFieldPict())
    {
        const XRect frame = picture->GetFrame();
        picture->SetFrame(XRect(frame.left, frame.top, frame.right + widen, frame.bottom));
    }
    if (XControl* field = box.GetTextField())
    {
        const XRect frame = field->GetFrame();
        field->SetFrame(XRect(frame.left, frame.top, frame.right + widen, frame.bottom));
    }
    box.InsetTextRect(0, 0, widen, 0);
}

std::array<XComboBox*, DistanceMirrors::kFieldCount> AddDelayFields(XView& parent, const XRect& frame,
                                                                    const DistanceMirrors& mirrors,
                                                                    int32_t channel, XParam* units)
{
    std::array<XComboBox*, DistanceMirrors::kFieldCount> boxes{};
    for (int32_t field = 0; field < DistanceMirrors::kFieldCount; ++field)
    {
        auto* box = new XComboBox(frame, mirrors.FieldParam(field, channel), "widget\\TextFieldLarge.png",
                                  "widget\\SpinnerLarge.png", "widget\\SpinnerLargeUp.png",
                                  "widget\\SpinnerLargeDown.png");
        // Field 0 is the millisecond box in the panel's unit order and gets the smaller font.
        box->SetFont(Font(field == 0 ? "small" : "medium"));
        box->SetBackColor(Colour("widgetBack"));
        box->SetTextColor(Colour("widgetText"));
        // Each box is tied to units with its own field index as its show value; without units, no
        // box gets a show parameter.
        if (units != nullptr)
            box->SetShowParam(units, field);
        parent.AddChild(box);
        WidenDelayFieldToSpinner(*box);
        boxes[static_cast<size_t>(field)] = box;
    }
    return boxes;
}
