/*
 * Keeps a run of linked outputs as a bitset and lays the link slider and panel picture over it.
 * UpdateLayout places the views from First and Last and refreshes the link parameter, and
 * ApplyLinkDelay pushes the link's value to the members. FollowMemberDelay and ShowMemberDelay
 * carry a member's change back to the link, either as a user edit or as a shown value. The views
 * and the link parameter may still be null, so every use checks them.
 */
#include "windows/DelayLinkGroup.h"

#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/UnitShape.h"
#include "gui/IControlEditHold.h"
#include "gui/XPict.h"
#include "widgets/XSlider.h"
#include "windows/DelayTotals.h"

#include <algorithm>

namespace
{
constexpr const char* kKnobImages[] = {"OutputDelay\\link2Knobs.png", "OutputDelay\\link3Knobs.png",
                                       "OutputDelay\\link4Knobs.png", "OutputDelay\\link5Knobs.png",
                                       "OutputDelay\\link6Knobs.png"};
constexpr const char* kPanelImages[] = {"OutputDelay\\link2Panels.png", "OutputDelay\\link3Panels.png",
                                        "OutputDelay\\link4Panels.png", "OutputDelay\\link5Panels.png",
                                        "OutputDelay\\link6Panels.png"};

// Maps a member count to a slot in both image tables: 2 gives 0, 3 gives 1, and so on up to the
// fifth picture. Out-of-range counts clamp to the first or last picture, so the index stays inside
// the tables.
int32_t ImageIndex(int32_t count)
{
    constexpr int32_t kFewest = 2;
    return std::clamp(count, kFewest, UnitShape::kOutputCount) - kFewest;
}
} // namespace

const char* DelayLinkGroup::KnobImage(int32_t count)
{
    return kKnobImages[ImageIndex(count)];
}

const char* DelayLinkGroup::PanelImage(int32_t count)
{
    return kPanelImages[ImageIndex(count)];
}

void DelayLinkGroup::SetViews(XSlider* slider, XPict* panel)
{
    linkSlider = slider;
    linkPanel = panel;
}

void DelayLinkGroup::Add(int32_t output)
{
    if (output >= 0 && output < UnitShape::kOutputCount)
        members.set(static_cast<size_t>(output));
}

bool DelayLinkGroup::Holds(int32_t output) const
{
    return output >= 0 && output < UnitShape::kOutputCount && members.test(static_cast<size_t>(output));
}

int32_t DelayLinkGroup::First() const
{
    for (int32_t i = 0; i < UnitShape::kOutputCount; ++i)
        if (Holds(i))
            return i;
    return -1;
}

int32_t DelayLinkGroup::Last() const
{
    for (int32_t i = UnitShape::kOutputCount - 1; i >= 0; --i)
        if (Holds(i))
            return i;
    return -1;
}

void DelayLinkGroup::UpdateLayout(bool usersEdit)
{
    if (IsEmpty())
    {
        if (linkSlider != nullptr)
            linkSlider->Hide();
        if (linkPanel != nullptr)
            linkPanel->Hide();
        return;
    }
    const int32_t first = First();
    const int32_t last = Last();
    const int32_t n = last - first + 1;
    // The link moves its members' delays: held with them.
    if (const XParam* delay = GetOutputDelayParam(first); delay != nullptr && linkParam != nullptr)
        TieControlEditHold(*linkParam, *delay);
    if (linkSlider != nullptr)
    {
        // Rows stack with the highest output at the top, so the slider's top drops one row pitch
        // for each output above last. With first 2 and last 4, n is 3, top is 83 + 56 = 139 and
        // the bottom is 139 + 168 = 307. The panel spans 16 + 2 * 129 = 274 to 661.
        const int32_t top = kSliderBase.top + (UnitShape::kOutputCount - 1 - last) * kRowPitch;
        linkSlider->SetFrame(XRect(kSliderBase.left, top, kSliderBase.right, top + n * kRowPitch));
        linkSlider->SetKnobImage(KnobImage(n));
    }
    if (linkPanel != nullptr)
    {
        const int32_t left = kPanelBase.left + first * kColumnPitch;
        linkPanel->SetFrame(XRect(left, kPanelBase.top, left + n * kColumnPitch, kPanelBase.bottom));
        linkPanel->SetImageByName(PanelImage(n), false);
    }
    // The link takes the highest member's delay first, so that after a user's tick ApplyLinkDelay
    // spreads that value to every member. The views are shown only after both steps.
    ShowMemberDelay(last);
    if (usersEdit)
        ApplyLinkDelay();
    if (linkSlider != nullptr)
        linkSlider->Show();
    if (linkPanel != nullptr)
        linkPanel->Show();
}

void DelayLinkGroup::ApplyLinkDelay()
{
    if (IsEmpty() || linkParam == nullptr)
        return;
    const double ms = linkParam->GetValue();
    // Walks every index from First to Last, which relies on the members being contiguous; an
    // output without a delay parameter is skipped.
    for (int32_t i = First(); i <= Last(); ++i)
        if (XParam* delay = GetOutputDelayParam(i))
            delay->ChangeValue(ms, true);
}

void DelayLinkGroup::FollowMemberDelay(int32_t output, double ms)
{
    // The link's notice of the user's edit moves every member (ApplyLinkDelay), and each member that
    // moved comes back here with the same value: the link, already at it, does not notify again,
    // which ends the round. The link and the delays share one range, so no clamping makes that value
    // differ.
    if (Holds(output) && linkParam != nullptr)
        linkParam->ChangeValue(ms, true);
}

void DelayLinkGroup::ShowMemberDelay(int32_t output)
{
    if (!Holds(output) || linkParam == nullptr)
        return;
    // Whichever member changed, the link shows Last()'s delay, the same value UpdateLayout shows.
    if (XParam* delay = GetOutputDelayParam(Last()))
        linkParam->SetValue(delay->GetValue(), false);
    // Told as the program's value: the slider shows it, and the window moves no member for it.
    linkParam->Notify(ParamCode::kValueSet);
}

void DelayLinkGroup::SyncBypass(int32_t output)
{
    // Non-members, and outputs without a bypass parameter, change nothing; each other member gets
    // the value as a user change.
    XParam* source = OutputParam(output, ChannelParamTables::kOutputDelayBypassId);
    if (!Holds(output) || source == nullptr)
        return;
    for (int32_t i = First(); i <= Last(); ++i)
        if (i != output)
            if (XParam* bypass = OutputParam(i, ChannelParamTables::kOutputDelayBypassId))
                bypass->ChangeValue(source->GetValue(), true);
}
