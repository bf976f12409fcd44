/*
 * Backs a table of one region's parameters: row r is the parameter at index r of the region's
 * group, shown as channel, name and value text, with locked and visible buttons that read the
 * parameter's flag bits. Toggling a button rewrites the flag word, copies the whole word to the
 * parameter's link partner, notifies the parameter, and refreshes this table and the regions
 * table. That second refresh matters because the regions table's buttons count the same bits.
 * Every row lookup goes through ParamAtRow, so without a region the table has zero rows and paints
 * nothing.
 */
#include "windows/ParametersModel.h"

#include "core/ParamRegistry.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "core/XParamGroup.h"
#include "device/ChannelLinking.h"
#include "device/InputChansLinked.h"
#include "device/ParamPaths.h"
#include "windows/ListBoxButtonComponent.h"
#include "windows/RegionsModel.h"

namespace
{

// True only when a parameter is registered under path and its value is exactly 1.0. A missing
// parameter counts as not set.
bool IsOne(const char* path)
{
    const XParam* param = ParamRegistry::Find(path);
    return param != nullptr && param->GetValue() == 1.0;
}
} // namespace

XParam* ParametersModel::ParamAtRow(int row) const
{
    // Row indexes the region's group directly, so table order is the group's parameter order.
    return region != nullptr ? region->GetGroup()->GetParamAt(row) : nullptr;
}

int ParametersModel::getNumRows()
{
    return region != nullptr ? region->GetGroup()->CountParams() : 0;
}

void ParametersModel::paintCell(juce::Graphics& g, int row, int columnId, int width, int height,
                                bool selected)
{
    const XParam* param = ParamAtRow(row);
    if (param == nullptr)
        return;
    // Button columns fall to default because refreshComponentForCell supplies their components.
    switch (columnId)
    {
    case kColumnChannel:
        PaintCellText(g, ChannelText(param), width, height, selected);
        break;
    case kColumnName:
        PaintCellText(g, param->GetName(), width, height, selected);
        break;
    case kColumnValue:
        PaintCellText(g, param->GetText(), width, height, selected);
        break;
    default:
        break;
    }
}

juce::Component* ParametersModel::refreshComponentForCell(int row, int columnId, bool /*selected*/,
                                                          juce::Component* existing)
{
    // CellButton yields null for columns without a button, and that null is returned unchanged.
    ListBoxButtonComponent* button = CellButton(row, columnId, existing);
    const XParam* param = ParamAtRow(row);
    if (button == nullptr || param == nullptr)
        return button;
    const int32_t flags = param->GetFlags();
    // A button also reads as off when the region lacks the matching switch parameter, whatever the
    // bit says. Visible is the inverse of the hidden bit, so a set kFlagHidden shows visible off.
    if (columnId == kColumnLocked)
        button->SetOn(region->GetLockParam() != nullptr && (flags & kFlagLocked) != 0);
    else if (columnId == kColumnVisible)
        button->SetOn(region->GetVisibleParam() != nullptr && (flags & kFlagHidden) == 0);
    return button;
}

void ParametersModel::SetCellFlag(int row, int columnId, bool on)
{
    XParam* param = ParamAtRow(row);
    if (param == nullptr)
        return;
    int32_t flags = param->GetFlags();
    // "On" maps to opposite bit operations: visible on clears the hidden bit, while locked on sets
    // the lock bit.
    if (columnId == kColumnVisible)
        flags = on ? (flags & ~kFlagHidden) : (flags | kFlagHidden);
    else if (columnId == kColumnLocked)
        flags = on ? (flags | kFlagLocked) : (flags & ~kFlagLocked);
    param->SetFlags(flags);
    CopyFlagsToLinkedParam(param);
    param->Notify(static_cast<int32_t>(XMsgCode::kParamValueSet));
    UpdateTable();
    // The regions table is refreshed because its whole-region buttons are derived from these bits.
    if (regions != nullptr)
        regions->UpdateTable();
}

void ParametersModel::CopyFlagsToLinkedParam(XParam* param)
{
    if (param == nullptr)
        return;
    XParam* partner = nullptr;
    // Input parameters are recognised by the "Input" prefix of their full path; any other
    // parameter is tested for a positive output number.
    if (param->GetFullPath().StartsWith("Input"))
    {
        // For inputs, either the global inputs-linked setting being 1 or the parameter's own link
        // flag is enough.
        if (IsOne(ParamPaths::kInputsLinked) || (param->GetFlags() & kFlagLinked) != 0)
            partner = OtherInputParam(param);
    }
    else if (OutputNumberOfParam(param) > 0 && IsOne(ParamPaths::kChannelLinking))
    {
        partner = LinkedOutputParam(param);
    }
    // When no partner is found, nothing besides the parameter itself changes.
    if (partner != nullptr)
        partner->SetFlags(param->GetFlags());
}
