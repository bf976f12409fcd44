#include "widgets/PasteCmd.h"

#include "core/FloatParam.h"
#include "core/UserEdit.h"
#include "core/XParam.h"
#include "core/XParamGroup.h"
#include "device/ChannelInput.h"
#include "device/ChannelLinking.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/GlobalParamTables.h"
#include "device/IAppChannelControl.h"
#include "device/IAppParamGroups.h"
#include "widgets/BlockClipboard.h"

namespace
{
XParamGroup* ChannelGroup(bool input, int32_t channel)
{
    if (input)
        return GetInputChannel(channel);
    return GetOutputChannel(channel);
}
} // namespace

bool PasteCmd::IsEnabled(XMessage* /*request*/)
{
    // In Compare the windows show the stored preset and take no edit; a paste there would reach the
    // unit's edited preset with values that no window shows once Compare ends.
    const XParam* editLock = GetAppParamGroups().GetParam(GlobalParamTables::kEditCompareLockId);
    return BlockClipboard::Get(slot) > 0 && editLock->GetValue() != 0.0;
}

void PasteCmd::Execute(XMessage* /*request*/)
{
    const int32_t copied = BlockClipboard::Get(slot);
    XParamGroup* source = copied > 0 ? ChannelGroup(input, copied - 1) : nullptr;
    XParamGroup* target = ChannelGroup(input, channel);
    if (source == nullptr || target == nullptr)
        return;
    const bool withGain = !input && slot == kCrossoverSlot;
    IAppChannelControl& channels = GetAppChannelControl();
    channels.SetChannelLinking(false);
    // The block comes whole, as the user's edit: no rule between its parameters (a threshold that
    // drops the amplifier, an amplifier that moves the threshold) rewrites what the source holds, and
    // no range narrowed for the controls bounds it (a band's type pasted before its gain closes the
    // gain's range when the type has no gain, and the source's band may keep one from the unit).
    const UserEdit::Whole whole;
    const FloatParam::OuterRangeWrites asHeld;
    for (int32_t index = 0; index < source->CountParams(); ++index)
    {
        XParam* from = source->GetParamAt(index);
        if (from == nullptr)
            continue;
        if ((from->GetFlags() & mask) == 0 &&
            !(withGain && from->GetId() == ChannelParamTables::kOutputGainId))
            continue;
        if (XParam* to = target->GetParam(from->GetId()))
            to->ChangeValue(from->GetValue(), true);
    }
    channels.SetChannelLinking(EditModeLinksChannels());
}
