/*
 * Builds the presets window around a table driven by PresetsModel and keeps the PresetsManager
 * list in step with the unit's replies. Preset-info replies store a name and configuration and
 * then request every parameter; preset-flags replies store flags and reapply the regions' lock
 * mode. The table is created in the constructor but only sized, handed to the model and added to
 * the content in BuildContent. A watch on the current-preset parameter routes its changes to
 * ParamChanged, which refreshes the table. Destruction stops that watch before the table is freed.
 */
#include "windows/PresetsWindow.h"

#include "core/ParamRegistry.h"
#include "core/XMessage.h"
#include "core/XParam.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "device/IDeviceRequests.h"
#include "device/ParamPaths.h"
#include "device/PresetReceiveJob.h"
#include "device/PresetsManager.h"
#include "device/RegionsManager.h"
#include "device/UnitShape.h"
#include "gui/XCanvas.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XText.h"
#include "windows/CompareOverlay.h"

namespace
{
constexpr uint32_t kPresetInfoMessage = FourCharCode("pInf");
// Any message of another kind passed to HandlePresetFlags is ignored.
constexpr uint32_t kPresetFlagsMessage = FourCharCode("prfg");

constexpr const char* kPresetsBackground = "PresetsWindow\\PresetsWindowBg.png";
// Right and bottom are written as origin plus size, giving a 757 by 408 frame at (25, 22).
const XRect kTableFrame(25, 22, 25 + 757, 22 + 408);
} // namespace

PresetsWindow::PresetsWindow() : SubWindow("Presets", kPresetsBackground)
{
    // kCurrentPresetKey lets ParamChanged tell this parameter's notifications apart from others.
    if (XParam* current = GetAppParamGroups().GetParam(GlobalParamTables::kCurrentPresetId))
        current->AddWatcher(this, kCurrentPresetKey, false);
    table = FPModel::MakeTable(model, kTableFrame);
    table->setName(kTableName);
    table->setColour(juce::ListBox::outlineColourId, juce::Colour(0xFF000000));
    model.SetTable(nullptr); // handed to the model by BuildContent
    PresetsModel::AddColumns(*table);
}

PresetsWindow::~PresetsWindow()
{
    // Watching stops before the table is freed, so no current-preset notification can reach
    // ParamChanged while the table is gone.
    XParam::ForgetWatcher(this);
    // Frees the table while the model it refers to still exists.
    table.reset();
}

void PresetsWindow::BuildContent()
{
    table->setBounds(kTableFrame.left, kTableFrame.top, kTableFrame.Width(), kTableFrame.Height());
    model.SetTable(table.get());
    GetContentView()->AddComponent(table.get());

    CompareOverlay::Add(*this);
}

void PresetsWindow::ShowList()
{
    table->updateContent();
    table->repaint();
}

void PresetsWindow::RequestPresetInfo(int32_t presetNumber)
{
    IDeviceRequests& requests = GetDeviceRequests();
    // Without a connected unit, nothing is requested.
    if (!requests.IsUnitConnected())
        return;
    requests.RequestPresetInfo(presetNumber);
    requests.RequestPresetFlags(presetNumber);
}

void PresetsWindow::ClearPresetList(bool keep)
{
    // keep true leaves both the list and the table untouched.
    if (keep)
        return;
    PresetsManager& presets = PresetsManager::Instance();
    // Every preset slot gets the placeholder name and no configuration. Its flags are cleared only
    // when SetEntryInfo reports success.
    for (int32_t index = 0; index < UnitShape::kPresetCount; ++index)
        if (presets.SetEntryInfo(index, XString(PresetsManager::kPlaceholderName),
                                 PresetsManager::kNoConfiguration))
            presets.SetEntryFlags(index, 0);
    ShowList();
    // Notifying the current preset makes its watchers, including this window's ParamChanged,
    // refresh.
    if (XParam* current = GetAppParamGroups().GetParam(GlobalParamTables::kCurrentPresetId))
        current->Notify(ParamCode::kValueSet);
}

void PresetsWindow::HandlePresetInfo(XMessage& message)
{
    IDeviceRequests& requests = GetDeviceRequests();
    int32_t number = 0;
    // A nonzero FindInt32 result is treated as a missing preset number, and the reply is dropped.
    if (!requests.IsUnitConnected() || message.FindInt32("presetNum", number) != 0)
        return;
    PresetsManager& presets = PresetsManager::Instance();
    // Preset numbers run from 1 to Count(); number 1 is entry 0, and 0 or anything past Count() is
    // rejected.
    if (number < 1 || number > presets.Count())
        return;
    int32_t configuration = PresetsManager::kNoConfiguration;
    // A missing configuration stays kNoConfiguration, and a missing name stays the empty string.
    message.FindInt32("presetConfig", configuration);
    const char* name = "";
    message.FindString("presetName", name);
    presets.SetEntryInfo(number - 1, PresetReceiveJob::StoredName(XString(name != nullptr ? name : "")),
                         configuration);
    ShowList();
    // The full parameter request is marked through SetGetAllFromRecall before it is sent.
    requests.SetGetAllFromRecall(true);
    requests.RequestAllParams();
}

void PresetsWindow::HandlePresetFlags(XMessage& message)
{
    if (message.GetWhat() != kPresetFlagsMessage)
        return;
    int32_t number = 0;
    int32_t flags = 0;
    // Number 0 is rejected even when the field is present.
    if (message.FindInt32("presetNum", number) != 0 || number == 0)
        return;
    // A missing flags field leaves flags at 0, which clears every bit of the entry.
    message.FindInt32("presetFlags", flags);
    PresetsManager& presets = PresetsManager::Instance();
    if (number < 1 || number > presets.Count())
        return;
    // The lock mode is reapplied only when the store reports success.
    if (presets.SetEntryFlags(number - 1, flags))
        RegionsManager::Instance().ApplyPresetLockMode();
    if (XParam* lockMode = FindParam("%s", ParamPaths::kPresetLockMode))
        lockMode->Notify(static_cast<int32_t>(XMsgCode::kRefresh));
    table->updateContent();
}

void PresetsWindow::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    // Only value-set and user changes of the current preset refresh the table; every notification
    // still reaches the base class.
    if ((code == ParamCode::kValueSet || code == ParamCode::kChangedByUser) && key == kCurrentPresetKey)
        table->updateContent();
    SubWindow::ParamChanged(code, param, key);
}
