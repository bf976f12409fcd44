/*
 * Shows the current preset in front-panel form: a header with the preset's label, program name and
 * configuration, lock and hidden toggles for that preset, and two tables, one of regions and one
 * of parameters. The constructor reads the current preset number, watches it, the program name and
 * the configuration, and shows the preset's known flags. ParamChanged re-reads the number and
 * refreshes flags, header and parameter table when the preset changes. Flag messages from the unit
 * reach the toggles only when they name the shown preset, and a finished toggle edit sends both
 * flags back to the unit. The repaint helpers return early off the message thread, while hidden,
 * or before their tables are built.
 */
#include "windows/FrontPanelWindow.h"

#include "core/ParamEdits.h"
#include "core/XMessage.h"
#include "core/XParam.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "device/IDeviceRequests.h"
#include "device/IPresetEntries.h"
#include "device/RegionsManager.h"
#include "device/UnitShape.h"
#include "gui/XButton.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XText.h"
#include "windows/CompareOverlay.h"
#include "windows/LocalParamDesc.h"

#include <algorithm>

namespace
{
/** Ids of the watched parameters: main group, preset group. */

constexpr int32_t kOnOff = XParamDesc::kTypeOnOff;
// The edit phase PresetFlagEdited acts on; a toggle edit sends nothing to the unit in its other
// phases.
constexpr int32_t kEditEnds = 2;

// The constructor sets this window as client data on the header and both flag parameters, which
// the cast relies on; a null parameter gives a null window.
FrontPanelWindow* WindowOf(const XParam* param)
{
    return param != nullptr ? static_cast<FrontPanelWindow*>(param->GetClientData()) : nullptr;
}
} // namespace

// Each model receives the other's address; only the addresses are taken here, before either model
// is fully built.
FrontPanelWindow::FrontPanelWindow()
    : SubWindow(kTitle, kBackground), regionsModel(&parametersModel), parametersModel(&regionsModel),
      header(LocalParamDesc("header", 0, 0, 1, 0, 1)),
      presetLock(LocalParamDesc("presetLock", kOnOff, 0, 1, 0, 2)),
      presetHidden(LocalParamDesc("presetHidden", kOnOff, 0, 1, 0, 2))
{
    // Both toggles share one veto callback, which finds this window again through the client data.
    for (FloatParam* flag : {&presetLock, &presetHidden})
    {
        flag->SetClientData(this);
        flag->SetVetoCallback(PresetFlagEdited, 0);
    }
    // The header's shown text is computed on demand by HeaderTextOf, so a plain notify is enough
    // to refresh it.
    header.SetClientData(this);
    header.SetTextCallback(HeaderTextOf, 0);

    IAppParamGroups& groups = GetAppParamGroups();
    XParam* currentPreset = groups.GetParam(GlobalParamTables::kCurrentPresetId);
    // presetNumber must be set before TakeKnownPresetFlags, which looks up and requests that
    // preset's flags.
    presetNumber = ParamEdits::TruncToInt(currentPreset->GetValue());
    currentPreset->AddWatcher(this, kCurrentPresetKey, false);
    groups.GetPresetParam(GlobalParamTables::kProgramNameId)->AddWatcher(this, kProgramNameKey, false);
    groups.GetPresetParam(GlobalParamTables::kCurrentConfigId)->AddWatcher(this, kConfigKey, false);
    TakeKnownPresetFlags();
}

FrontPanelWindow::~FrontPanelWindow()
{
    XParam::ForgetWatcher(this);
}

XString FrontPanelWindow::HeaderText(int32_t presetNumber)
{
    // Numbers up to kUserPresetCount are user presets labelled U, the rest are labelled P and
    // counted from 1 again: preset 7 gives "U07", and preset kUserPresetCount + 3 gives "P03". The
    // result reads "[U07] name  -  config".
    const bool user = presetNumber <= UnitShape::kUserPresetCount;
    XString label;
    label.Format("%c%02d", user ? 'U' : 'P',
                 user ? presetNumber : presetNumber - UnitShape::kUserPresetCount);
    IAppParamGroups& groups = GetAppParamGroups();
    return XString("[") + label + "] " + groups.GetPresetParam(GlobalParamTables::kProgramNameId)->GetText() +
           "  -  " + groups.GetPresetParam(GlobalParamTables::kCurrentConfigId)->GetDisplayText();
}

XString FrontPanelWindow::HeaderTextOf(XParam* param, double /*value*/, int32_t /*user*/)
{
    const FrontPanelWindow* window = WindowOf(param);
    // Without a window the header falls back to preset 1.
    XString text = HeaderText(window != nullptr ? window->presetNumber : 1);
    // A display text shows only what follows its last ':', and '|' as ':': keep the whole name.
    text.ReplaceChar(':', '|');
    return text;
}

// Page ------------------------------------------------------------------------------------------------

void FrontPanelWindow::BuildContent()
{
    // The lock button shows a blank image while off and the lock image while on, and the hidden
    // button shows the visible image while off and a blank while on.
    auto* lock = new XButton(kPresetLockFrame, &presetLock, FPModel::kBlankImage, FPModel::kLockImage);
    lock->SetShouldMoveWhenPressed(false);
    AddChild(lock);
    auto* hidden =
        new XButton(kPresetHiddenFrame, &presetHidden, FPModel::kVisibleImage, FPModel::kBlankImage);
    hidden->SetShouldMoveWhenPressed(false);
    AddChild(hidden);
    AddChild(new XText(kHeaderFrame, &header, GetColorDictionary().GetColor("listRowText"),
                       XFont::GetNamedFont("listText", true), XView::kJustifyLeft));

    regionsTable = FPModel::MakeTable(regionsModel, kRegionsFrame);
    FPModel::AddColumn(*regionsTable, "Locked", FPModel::kColumnLocked);
    FPModel::AddColumn(*regionsTable, "Visible", FPModel::kColumnVisible);
    FPModel::AddColumn(*regionsTable, "Name", FPModel::kColumnName, 315);
    GetContentView()->AddComponent(regionsTable.get());

    parametersTable = FPModel::MakeTable(parametersModel, kParametersFrame);
    FPModel::AddColumn(*parametersTable, "Locked", FPModel::kColumnLocked);
    FPModel::AddColumn(*parametersTable, "Visible", FPModel::kColumnVisible);
    FPModel::AddColumn(*parametersTable, "Channel", FPModel::kColumnChannel, 70);
    FPModel::AddColumn(*parametersTable, "Name", FPModel::kColumnName, 120);
    FPModel::AddColumn(*parametersTable, "Value", FPModel::kColumnValue, 100);
    GetContentView()->AddComponent(parametersTable.get());

    CompareOverlay::Add(*this);
}

void FrontPanelWindow::RefreshTables()
{
    regionsModel.UpdateTable();
    parametersModel.UpdateTable();
}

void FrontPanelWindow::RepaintParamRow(XParam* param)
{
    if (!juce::MessageManager::existsAndIsCurrentThread() || !isVisible() || parametersTable == nullptr ||
        regionsTable == nullptr)
        return;
    // Only the selected region's rows are shown, so nothing repaints when there is no selection or
    // the manager has no region at that row.
    const int selected = regionsTable->getSelectedRow();
    if (selected < 0 || RegionsManager::Instance().GetRegion(selected) == nullptr)
        return;
    // A position with no row gives -1, so first is clamped to 0. The range adds one row beyond the
    // on-screen count to cover a partly shown row: with first 10 and 15 rows on screen, rows 10 to
    // 26 are checked.
    const int first = std::max(0, parametersTable->getRowContainingPosition(0, 0));
    const int last = first + parametersTable->getNumRowsOnScreen() + 1;
    for (int row = first; row <= last; ++row)
        if (parametersModel.ParamAtRow(row) == param)
            if (juce::Component* rowComponent = parametersTable->getComponentForRowNumber(row))
                rowComponent->repaint();
    parametersTable->updateContent();
}

void FrontPanelWindow::RepaintParameterRows()
{
    if (!juce::MessageManager::existsAndIsCurrentThread() || !isVisible() || parametersTable == nullptr)
        return;
    parametersTable->updateContent();
    parametersTable->repaint();
}

// Preset flags ------------------------------------------------------------------------------------------

void FrontPanelWindow::HandlePresetFlags(XMessage& message)
{
    // Other messages, and messages lacking either field (a nonzero FindInt32 result), are ignored.
    if (message.GetWhat() != kMsgPresetFlags)
        return;
    int32_t number = 0;
    int32_t flags = 0;
    if (message.FindInt32("presetNum", number) != 0 || message.FindInt32("presetFlags", flags) != 0)
        return;
    // Replies for a preset that is no longer the current one are dropped.
    if (number == presetNumber)
        SetPresetFlagButtons(flags);
}

void FrontPanelWindow::SetPresetFlagButtons(int32_t flags)
{
    presetHidden.SetValue((flags & kPresetHidden) != 0 ? 1.0 : 0.0, true);
    presetLock.SetValue((flags & kPresetLocked) != 0 ? 1.0 : 0.0, true);
}

void FrontPanelWindow::TakeKnownPresetFlags()
{
    int32_t flags = 0;
    // Preset entries are indexed from 0 while preset numbers start at 1. Cached flags are shown at
    // once if present, and the request's reply later arrives through HandlePresetFlags.
    if (GetPresetEntry(presetNumber - 1, nullptr, &flags))
        SetPresetFlagButtons(flags);
    GetDeviceRequests().RequestPresetFlags(presetNumber);
}

bool FrontPanelWindow::PresetFlagEdited(XParam* param, double* /*value*/, int32_t /*user*/, int32_t phase)
{
    // Returns true in every phase and sends only once the edit ends.
    if (phase == kEditEnds)
        if (FrontPanelWindow* window = WindowOf(param))
            window->SendPresetFlags();
    return true;
}

void FrontPanelWindow::SendPresetFlags()
{
    // The two bits are added: lock on and hidden off gives kPresetLocked, both on gives
    // kPresetLocked + kPresetHidden.
    const int32_t flags = (presetLock.GetValue() != 0.0 ? kPresetLocked : 0) +
                          (presetHidden.GetValue() != 0.0 ? kPresetHidden : 0);
    IDeviceRequests& requests = GetDeviceRequests();
    requests.SetPresetFlags(presetNumber, flags);
    // Asking for the flags right after setting them lets the unit's reply reset the toggles
    // through HandlePresetFlags.
    requests.RequestPresetFlags(presetNumber);
    RegionsManager::Instance().ApplyPresetLockMode();
}

// Handler -------------------------------------------------------------------------------------------------

void FrontPanelWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    if (param == nullptr)
        return;
    if (XMsgCode::IsValueChange(code))
    {
        // A name or configuration change only refreshes the header; a preset change also re-reads
        // the number, fetches that preset's flags and updates the parameter table.
        if (key == kConfigKey || key == kProgramNameKey)
        {
            header.Notify(ParamCode::kValueSet);
        }
        else if (key == kCurrentPresetKey)
        {
            presetNumber = ParamEdits::TruncToInt(param->GetValue());
            TakeKnownPresetFlags();
            header.Notify(ParamCode::kValueSet);
            parametersModel.UpdateTable();
        }
    }
    // The base class sees every notification, handled or not.
    SubWindow::ParamChanged(code, param, key);
}
