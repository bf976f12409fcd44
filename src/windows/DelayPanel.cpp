/*
 * Builds one output's panel for the output delay window once, on its first ApplyStyle. It holds
 * the colour blocks and name label, three overlapping input-assignment pictures, six delay boxes
 * stacked in one frame, and the bypass button. The output index is fixed at construction and is
 * used to look up every parameter.
 */
#include "windows/DelayPanel.h"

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
#include "gui/XText.h"
#include "widgets/XComboBox.h"
#include "windows/DelayTotals.h"
#include "windows/DelayUnitControls.h"
#include "windows/WindowPieces.h"

namespace
{
constexpr const char* kAssignImages[] = {"OutputDelay\\DelayInputAssignA.png",
                                         "OutputDelay\\DelayInputAssignB.png",
                                         "OutputDelay\\DelayInputAssignAB.png"};
} // namespace

DelayPanel::DelayPanel(int32_t outputIn, const DistanceMirrors& distanceMirrors)
    : output(outputIn), mirrors(distanceMirrors)
{
    SetTransparent(true);
}

XComboBox* DelayPanel::GetDelayBox(int32_t unit) const
{
    return unit >= 0 && unit < kUnitCount ? delayBoxes[static_cast<size_t>(unit)] : nullptr;
}

void DelayPanel::ApplyStyle()
{
    XView::ApplyStyle();
    // The built flag keeps a later ApplyStyle from adding a second set of children.
    if (!built)
    {
        built = true;
        Build();
    }
}

void DelayPanel::Build()
{
    const int32_t number = output + 1;
    WindowPieces::AddColourBlocks(*this, FindParam(ParamPaths::kOutputColourFormat, number), 8, 6);

    AddChild(new XText(XRect(22, 2, 124, 23), OutputParam(output, ChannelParamTables::kOutputLabelId),
                       GetColorDictionary().GetColor("windowText"),
                       XFont::GetNamedFont(XString("dialogLabel"), false), kJustifyLeft));

    XParam* source = OutputParam(output, ChannelParamTables::kOutputSourceId);
    for (int32_t k = 0; k < 3; ++k)
    {
        XPict* assign = WindowPieces::PictureAt(8, 31, kAssignImages[k]);
        if (source != nullptr)
            assign->SetShowParam(source, k);
        AddChild(assign);
    }
    // Each assignment picture is tied to one source value 0..2; notifying now lets them reflect
    // the source's current value before it next changes.
    if (source != nullptr)
        source->Notify(ParamCode::kValueSet);

    // All six boxes share this frame, and the units parameter decides which one shows.
    delayBoxes = AddDelayFields(*this, XRect(9, 74, 125, 99), mirrors, output,
                                FindParam("%s", ParamPaths::kOutDelayUnits));

    bypass = new XButton(XRect(7, 107, 7, 107), OutputParam(output, ChannelParamTables::kOutputDelayBypassId),
                         "buttons\\bypassDim.png", "buttons\\bypassLit.png");
    AddChild(bypass);
}
