/*
 * Supplies the presets table: its five columns, one row per PresetsManager entry, text for
 * location, name and configuration, and lock and visible buttons read from each entry's flag word.
 * Every read copies the entry into a local Preset through GetEntry. When that read fails, the cell
 * paints nothing and its flags count as 0. A toggle goes through SetCellFlag to SetPresetFlag,
 * which stores the new word, sends it to the unit and, for the unit's current preset, asks for the
 * flags back and reapplies the regions' lock mode.
 */
#include "windows/PresetsModel.h"

#include "core/ParamRegistry.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "device/IDeviceRequests.h"
#include "device/ParamPaths.h"
#include "device/PresetsManager.h"
#include "device/RegionsManager.h"
#include "windows/ListBoxButtonComponent.h"

namespace
{
struct Column
{
    const char* title;
    int id;
    int width;
    int minimum;
    int maximum; // -1: none
};
// Header order follows this array. The two toggle columns are capped at their own width, while the
// text columns may grow.
constexpr Column kColumns[] = {
    {"Locked", PresetsModel::kColumnLocked, 27, 25, 27},
    {"Visible", PresetsModel::kColumnVisible, 34, 25, 34},
    {"Location", PresetsModel::kColumnLocation, 41, 30, -1},
    {"Name", PresetsModel::kColumnName, 255, 30, -1},
    {"Config", PresetsModel::kColumnConfig, 315, 30, -1},
};
} // namespace

void PresetsModel::AddColumns(juce::TableListBox& table)
{
    for (const Column& column : kColumns)
        table.getHeader().addColumn(column.title, column.id, column.width, column.minimum, column.maximum);
}

int PresetsModel::getNumRows()
{
    return PresetsManager::Instance().Count();
}

void PresetsModel::paintCell(juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    // Placeholder entry that GetEntry overwrites; if the read fails the cell stays blank.
    PresetsManager::Preset preset(XString(), PresetsManager::kNoConfiguration, 0);
    if (!PresetsManager::Instance().GetEntry(row, &preset))
        return;
    switch (columnId)
    {
    case kColumnLocation:
        // Location text is derived from the row index, not from the stored entry.
        PaintCellText(g, XString(PresetsManager::Preset::LocationName(row)), width, height, selected);
        break;
    case kColumnName:
        PaintCellText(g, preset.name, width, height, selected);
        break;
    case kColumnConfig:
        PaintCellText(g, PresetsManager::Preset::ConfigName(preset.configuration), width, height, selected);
        break;
    default:
        break;
    }
}

juce::Component* PresetsModel::refreshComponentForCell(int row, int columnId, bool /*selected*/,
                                                       juce::Component* existing)
{
    if (columnId != kColumnVisible && columnId != kColumnLocked)
    {
        // The table hands over a component it no longer needs: ours to delete.
        delete existing;
        return nullptr;
    }
    auto* button = dynamic_cast<ListBoxButtonComponent*>(existing);
    // A handed-back button is reused only for the same column, since lock and visible buttons
    // carry different images. Otherwise it is deleted and replaced.
    if (button != nullptr && button->GetColumnId() == columnId)
        button->SetRow(row);
    else
    {
        delete existing;
        button = new ListBoxButtonComponent(this, columnId, row, kBlankImage,
                                            columnId == kColumnLocked ? kLockImage : kVisibleImage);
    }
    PresetsManager::Preset preset(XString(), PresetsManager::kNoConfiguration, 0);
    // An unreadable entry gives flags 0, so its lock button shows off and its visible button shows
    // on.
    const int32_t flags = PresetsManager::Instance().GetEntry(row, &preset) ? preset.flags : 0;
    button->SetOn(columnId == kColumnLocked ? (flags & kPresetLocked) != 0 : (flags & kPresetHidden) == 0);
    return button;
}

void PresetsModel::SetCellFlag(int row, int columnId, bool on)
{
    // Visible on means clearing the hidden bit, hence set = !on.
    if (columnId == kColumnVisible)
        SetPresetFlag(row, kPresetHidden, !on);
    else if (columnId == kColumnLocked)
        SetPresetFlag(row, kPresetLocked, on);
}

void PresetsModel::SetPresetFlag(int row, int32_t bit, bool set)
{
    PresetsManager& presets = PresetsManager::Instance();
    PresetsManager::Preset preset(XString(), PresetsManager::kNoConfiguration, 0);
    int32_t flags = presets.GetEntry(row, &preset) ? preset.flags : 0;
    // Example: flags 8 with bit 4 set gives 12; clearing bit 8 from 12 gives 4.
    flags = set ? flags | bit : flags & ~bit;
    presets.SetEntryFlags(row, flags);

    // Rows are zero-based and preset numbers one-based, so row 0 is preset 1.
    const int number = row + 1;
    IDeviceRequests& requests = GetDeviceRequests();
    requests.SetPresetFlags(number, flags);
    XParam* current = GetAppParamGroups().GetParam(GlobalParamTables::kCurrentPresetId);
    // The current-preset value is truncated to int before it is compared with the preset number.
    if (current != nullptr && static_cast<int>(current->GetValue()) == number)
    {
        // Only the unit's current preset affects region locks, so only then are the flags
        // requested back and the lock mode reapplied.
        requests.RequestPresetFlags(number);
        RegionsManager::Instance().ApplyPresetLockMode();
    }
    // Lock-mode watchers are refreshed on every toggle, current preset or not.
    if (XParam* lockMode = FindParam("%s", ParamPaths::kPresetLockMode))
        lockMode->Notify(static_cast<int32_t>(XMsgCode::kRefresh));
}
