/*
 * Base of the system overview's block panels: a transparent picture button whose kind picks its
 * row of kBlocks, giving copy and paste commands named after the channel, a context menu holding
 * both, the clipboard slot and mask they act on, and the message that opens the block's window.
 * Children come from the derived class's BuildChildren on the first ApplyStyle, and a left press
 * posts the open message. The Add and Make helpers build the LEDs, curves, value texts and sliders
 * of those children, bound to parameters found through ChannelParam.
 */
#include "windows/SysOvvBlockPanel.h"

#include "core/XApplication.h"
#include "core/XMessage.h"
#include "core/XParamGroup.h"
#include "core/XString.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/GlobalParamTables.h"
#include "gui/XFont.h"
#include "gui/XImage.h"
#include "gui/XMenu.h"
#include "gui/XResourceManager.h"
#include "gui/XText.h"
#include "widgets/CopyCmd.h"
#include "widgets/PasteCmd.h"
#include "widgets/XEQView.h"
#include "widgets/XSlider.h"
#include "windows/EditorWindows.h"
#include "windows/SharedWindowState.h"

namespace
{
using Kind = SysOvvBlockPanel::Kind;

// The output delay has a clipboard slot of its own (3): sharing the crossover's slot would offer
// the crossover's paste after a delay's copy and carry the output gain with a delay.
const SysOvvBlockPanel::BlockInfo kBlocks[] = {
    {"CopyRouting%d", "PasteRouting%d", "Copy Routing block", "Paste Routing block", "OutputRoutingCopyPaste",
     0x80000, 0, false, GlobalParamTables::kWndConfigId},
    {"CopyXOver%d", "PasteXOver%d", "Copy Crossover block", "Paste Crossover block", "XOverCopyPaste",
     0x100000, 1, false, GlobalParamTables::kWndCrossoverId},
    {"CopyChanEQ%d", "PasteChanEQ%d", "Copy Output EQ block", "Paste Output EQ block", "OutputEQCopyPaste",
     0x200000, 2, false, GlobalParamTables::kWndChanEqId},
    {"CopyOutputDelay%d", "PasteOutputDelay%d", "Copy Delay block", "Paste Delay block",
     "OutputDelayCopyPaste", 0x400000, 3, false, GlobalParamTables::kWndChanDelayId},
    {"CopyLimiter%d", "PasteLimiter%d", "Copy Limiter block", "Paste Limiter block", "LimiterCopyPaste",
     0x800000, 4, false, GlobalParamTables::kWndOutputLevelsId},
    {"CopyChannel%d", "PasteChannel%d", "Copy Output channel", "Paste Output channel",
     "OutputChannelCopyPaste", 0xF00000, 5, false, GlobalParamTables::kWndOutputFreqRespId},
    {"CopyPEQ%d", "PastePEQ%d", "Copy Input PEQ block", "Paste Input PEQ block", "InputPEQCopyPaste", 0x10000,
     6, true, GlobalParamTables::kWndMasterEqId},
    {"CopyGEQ%d", "PasteGEQ%d", "Copy Input GEQ block", "Paste Input GEQ block", "InputGEQCopyPaste", 0x20000,
     7, true, GlobalParamTables::kWndGraphicEqId},
    {"CopyInputDelay%d", "PasteInputDelay%d", "Copy Input Delay block", "Paste Input Delay block",
     "InputDelayCopyPaste", 0x40000, 8, true, GlobalParamTables::kWndInputDelayId},
    {nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, true, GlobalParamTables::kWndConfigId},
};

} // namespace

// Indexes kBlocks by the kind's value, so the table's rows follow Kind's order; the last row has
// no names, so a panel of that kind gets no commands or menu.
const SysOvvBlockPanel::BlockInfo& SysOvvBlockPanel::Info(Kind kind)
{
    return kBlocks[static_cast<size_t>(kind)];
}

SysOvvBlockPanel::SysOvvBlockPanel(Kind blockKind, const XPoint& position, int32_t channelIndex,
                                   SysOvvShared& sharedState)
    : XButton(kPicture, kPicture, XRect(position.x, position.y, position.x, position.y)), shared(sharedState),
      kind(blockKind), channel(channelIndex)
{
    SetTransparent(true);
    const BlockInfo& info = Info(kind);
    if (info.copyName == nullptr)
        return;
    // With channel 2, "CopyXOver%d" becomes "CopyXOver2", so each panel registers commands of its
    // own, and the menu names them by these strings.
    const XString copyName = XString().Format(info.copyName, channel);
    const XString pasteName = XString().Format(info.pasteName, channel);
    // The output channel row's mask, 0xF00000, is the crossover, output EQ, delay and limiter
    // masks combined.
    copyCommand =
        std::make_unique<CopyCmd>(channel, info.mask, XString(info.copyLabel), info.slot, info.input);
    pasteCommand =
        std::make_unique<PasteCmd>(channel, info.mask, XString(info.pasteLabel), info.slot, info.input);
    copyCommand->Register(copyName, XString(kCommandContext), XString(""));
    pasteCommand->Register(pasteName, XString(kCommandContext), XString(""));
    menu = std::make_unique<XMenu>(info.menuName, false);
    menu->AddCommandItem(copyName.CStr());
    menu->AddCommandItem(pasteName.CStr());
    SetContextMenu(menu.get());
}

// The menu member is destroyed after this body runs, so the button drops its pointer to the menu
// first.
SysOvvBlockPanel::~SysOvvBlockPanel()
{
    XParam::ForgetWatcher(this);
    SetContextMenu(nullptr);
}

void SysOvvBlockPanel::OpenBlockWindow()
{
    const BlockInfo& info = Info(kind);
    // The output equaliser takes its output from the shared selected channel, set here as a user
    // change before its window is asked to open.
    if (kind == Kind::OutputEq)
        SharedWindowState::Instance().CurActiveChannel().ChangeValue(channel, true);
    XMessage message(static_cast<uint32_t>(info.openCode));
    // Only the input equaliser messages carry the channel; the other windows get none.
    if (kind == Kind::InputPeq || kind == Kind::InputGeq)
        message.AddInt32(kChannelItem, channel);
    if (XApplication* application = GetApplication())
        application->PostMessage(&message);
}

void SysOvvBlockPanel::ApplyStyle()
{
    XButton::ApplyStyle();
    // BuildChildren runs from here rather than from the constructor, where a derived override
    // would not be called; the flag keeps a later restyle from adding the children twice.
    if (built)
        return;
    built = true;
    BuildChildren();
}

bool SysOvvBlockPanel::MouseDown(const XPoint& point, int32_t button)
{
    const bool handled = XButton::MouseDown(point, button);
    // The window opens on any left press, whatever the base made of the press.
    if (button == kButtonLeft)
        OpenBlockWindow();
    return handled;
}

XParam* SysOvvBlockPanel::ChannelParam(int32_t id) const
{
    // Output blocks read the output's parameter by id; input blocks go through the input channel
    // and give null when there is no input at that index.
    if (!Info(kind).input)
        return OutputParam(channel, id);
    ChannelInput* input = GetInputChannel(channel);
    return input != nullptr ? input->GetParam(id) : nullptr;
}

XButton* SysOvvBlockPanel::AddLed(int32_t x, int32_t y, XParam* param, const char* offImage,
                                  const char* onImage, bool hilite)
{
    auto* led = new XButton(XRect(x, y, x, y), param, offImage, onImage);
    led->SetHilite(hilite);
    AddChild(led);
    return led;
}

XEQView* SysOvvBlockPanel::MakeCurve(const XRect& frame, int32_t bandCount)
{
    // The curve is not added as a child; the caller places it.
    auto* curve = new XEQView(frame);
    curve->SetTransparent(true);
    curve->SetLineWidth(2);
    curve->SetHilite(false);
    curve->SetNumBands(bandCount);
    return curve;
}

void SysOvvBlockPanel::AddValueText(const XRect& frame, XParam* param, const XRGB& colour)
{
    auto* text =
        new XText(frame, param, colour, XFont::GetNamedFont(XString("mini"), false), kJustifyCentred);
    text->SetTransparent(true);
    AddChild(text);
}

XSlider* SysOvvBlockPanel::AddSlider(int32_t x, int32_t y, XParam* param, const char* track, const char* knob)
{
    // The frame takes the track picture's size when the skin has that picture, and otherwise stays
    // empty at the point.
    XRect frame(x, y, x, y);
    if (XImage* picture = GetResourceManager().GetImage(XString(track)))
        frame = XRect(x, y, x + picture->GetWidth(), y + picture->GetHeight());
    auto* slider = new XSlider(frame, nullptr, true, track, knob);
    slider->SetPot(param);
    slider->SetHilite(false);
    AddChild(slider);
    return slider;
}
