/*
 * Backs the regions table: rows are RegionsManager regions, only the name column is painted as
 * text, and lock and visible buttons come from counting flag bits across each region's parameter
 * group. Selecting a row hands that region to the parameters model. A button toggle first sets the
 * region's switch parameter as a user change. ApplyFlag then writes the matching bit into every
 * parameter, pausing periodic sending during the writes and afterwards sending each changed
 * parameter directly. The parameters table is refreshed last because it shows the same bits.
 */
#include "windows/RegionsModel.h"

#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "core/XParamGroup.h"
#include "device/IAppSendingControl.h"
#include "device/IDeviceRequests.h"
#include "device/IParamSendingState.h"
#include "windows/ListBoxButtonComponent.h"
#include "windows/ParametersModel.h"

namespace
{
const RegionsManager::Region* RegionAt(int row)
{
    return RegionsManager::Instance().GetRegion(row);
}
} // namespace

int RegionsModel::getNumRows()
{
    return RegionsManager::Instance().Count();
}

void RegionsModel::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    const RegionsManager::Region* region = RegionAt(row);
    if (region != nullptr && columnId == kColumnName)
        PaintCellText(g, region->GetName(), width, height, selected);
}

juce::Component* RegionsModel::refreshComponentForCell(int row, int columnId, bool /*selected*/,
                                                       juce::Component* existing)
{
    ListBoxButtonComponent* button = CellButton(row, columnId, existing);
    if (button != nullptr)
    {
        const RegionsManager::Region* region = RegionAt(row);
        // The visible button uses the hidden mask; AllFlagged returns true for it when no
        // parameter is hidden.
        if (columnId == kColumnLocked)
            button->SetOn(AllFlagged(region, kFlagLocked));
        else if (columnId == kColumnVisible)
            button->SetOn(AllFlagged(region, kFlagHidden));
    }
    return button;
}

void RegionsModel::selectedRowsChanged(int lastRowSelected)
{
    if (parameters == nullptr)
        return;
    // Whatever region GetRegion returns for the row is shown, and a null region leaves the
    // parameters table with zero rows.
    parameters->ShowRegion(RegionsManager::Instance().GetRegion(lastRowSelected));
    parameters->UpdateTable();
}

void RegionsModel::SetCellFlag(int row, int columnId, bool on)
{
    const RegionsManager::Region* region = RegionAt(row);
    if (region != nullptr)
    {
        const double value = on ? 1.0 : 0.0;
        if (columnId == kColumnVisible)
        {
            if (XParam* visible = region->GetVisibleParam())
                visible->ChangeValue(value, true);
            // Visible on clears the hidden bit on every parameter; visible off sets it.
            ApplyFlag(region, kFlagHidden, !on);
        }
        else if (columnId == kColumnLocked)
        {
            if (XParam* lock = region->GetLockParam())
                lock->ChangeValue(value, true);
            ApplyFlag(region, kFlagLocked, on);
        }
    }
    // The parameters table refreshes even when the row had no region.
    if (parameters != nullptr)
        parameters->UpdateTable();
}

std::vector<XParam*> RegionsModel::ApplyFlag(const RegionsManager::Region* region, int32_t mask, bool on)
{
    std::vector<XParam*> changed;
    if (region == nullptr)
        return changed;
    IAppSendingControl& sending = GetAppSendingControl();
    // Paused for the flags' own change, which is sent below unless another owner keeps sending off.
    sending.PauseParamSending(region);
    const XParamGroup* group = region->GetGroup();
    // Iteration stops at the first index for which GetParamAt returns null.
    for (int32_t at = 0; XParam* param = group->GetParamAt(at); ++at)
    {
        const int32_t before = param->GetFlags();
        const int32_t after = on ? (before | mask) : (before & ~mask);
        param->SetFlags(after);
        // Every parameter is notified, but only those whose flags actually changed are collected
        // and sent.
        param->Notify(static_cast<int32_t>(XMsgCode::kParamValueSet));
        if (after != before)
            changed.push_back(param);
    }
    // Sending resumes before the direct sends, so the pause covers only the flag writes.
    sending.ResumeParamSending(region);

    // While sending is suspended, no flag changes go to the unit from here.
    if (!IsParamSendingSuspended())
    {
        IDeviceRequests& requests = GetDeviceRequests();
        for (XParam* param : changed)
            if (const int32_t wireId = requests.FindLiveWireId(param); wireId >= 0)
                requests.SendParamValue(param, wireId);
    }
    return changed;
}

int32_t RegionsModel::CountFlagged(const RegionsManager::Region* region, int32_t mask)
{
    if (region == nullptr)
        return 0;
    int32_t count = 0;
    const XParamGroup* group = region->GetGroup();
    for (int32_t at = 0; const XParam* param = group->GetParamAt(at); ++at)
        if ((param->GetFlags() & mask) != 0)
            ++count;
    return count;
}

bool RegionsModel::AllFlagged(const RegionsManager::Region* region, int32_t mask)
{
    const int32_t flagged = CountFlagged(region, mask);
    // Masks other than lock are inverted: the result is true when zero parameters carry the mask,
    // so an empty region counts as visible.
    if (mask != kFlagLocked)
        return flagged == 0;
    // Lock needs at least one flagged parameter and all of them flagged. For example, 3 of 3
    // locked gives true, while an empty group or 2 of 3 gives false.
    return region != nullptr && flagged > 0 && flagged == region->GetGroup()->CountParams();
}
