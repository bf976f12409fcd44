#include "app/ConfigurationReactions.h"

#include "app/FactoryOutputLabels.h"
#include "app/IConfigurationReactionsHost.h"
#include "app/SpeakerConfigurations.h"
#include "core/MessageThreadCheck.h"
#include "core/ParamEdits.h"
#include "core/UserEdit.h"
#include "core/XLooper.h"
#include "core/XMessage.h"
#include "core/XParam.h"
#include "core/XParamGroup.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommWatcher.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "device/IUnitSession.h"
#include "device/UnitSession.h"
#include "device/UnitShape.h"
#include "device/WireId.h"
#include "device/XParamDoc.h"

#include <algorithm>
#include <cstdint>

namespace
{
/** Every output starts the set-up muted by its gain. */
constexpr double kSetUpOutputGain = -100.0;
/** The ids of an output that a standard-edit link copies to its partner (all but linkedChannel and
    outputMute). */
constexpr int32_t kLinkedCopyFirstId = ChannelParamTables::kHipassTypeId;
constexpr int32_t kLinkedCopyLastId = ChannelParamTables::kOutputWireIdLast;

void SetOutputValue(ChannelOutput* output, int32_t id, double value)
{
    if (XParam* param = output->GetParam(id))
        param->SetValue(value, true);
}
} // namespace

ConfigurationReactions::ConfigurationReactions(IUnitSession& unitSession,
                                               IConfigurationReactionsHost& reactionsHost,
                                               XLooper& stepLooper)
    : XHandler("configurationReactions"), session(unitSession), host(reactionsHost),
      reread(&stepLooper, "configurationReread")
{
    KRX_ASSERT_MESSAGE_THREAD;
    stepLooper.AddHandler(this);
}

void ConfigurationReactions::MessageReceived(XMessage& message)
{
    KRX_ASSERT_MESSAGE_THREAD;
    // The re-read and the LEDs' copy wait for this message, outside the change that posted it.
    if (message.GetWhat() == kMsgRereadConfiguration)
        RereadConfiguration();
    else if (message.GetWhat() == kMsgLinkedConfigLeds)
        host.CopyLinkedConfigLeds();
    else
        XHandler::MessageReceived(message);
}

void ConfigurationReactions::OnConfigurationChanged(double config, bool usersChoice)
{
    KRX_ASSERT_MESSAGE_THREAD;
    const XParamDoc* document = session.GetParamDoc();
    if (document == nullptr || document->IsBusy())
        return;
    // Live and compare trading places show the stored preset's configuration for a while: the
    // outputs' set-up and labels, the edit mode, the delay windows' link boxes and the unit stay as
    // they are.
    if (host.IsSyncing())
        return;
    if (session.IsStartupComplete())
        host.RefreshDelayWindows();
    // A configuration that came from the unit comes with the unit's own set-up (a take applies every
    // value at once, before this runs): nothing of it is reset to defaults and the unit needs not the
    // value back. The outputs' labels, links and colours, which the editor alone keeps, follow it; a
    // change made on the unit itself is read back, as the unit has set its outputs up anew.
    DeviceCommWatcher* watcher = session.GetDeviceWatcher();
    XParam* configParam = GetAppParamGroups().GetPresetParam(GlobalParamTables::kCurrentConfigId);
    if (!usersChoice && watcher != nullptr && watcher->HasUnitsValue(configParam))
    {
        ApplyUnitsConfiguration();
        if (session.IsUnitConnected() && watcher->HasUnitsOwnChange(configParam))
            PostCode(kMsgRereadConfiguration);
        return;
    }
    ApplyConfiguration(config, usersChoice);

    const int32_t configuration = ParamEdits::TruncToInt(config);
    XParam* editMode = GetAppParamGroups().GetParam(GlobalParamTables::kGlobalEditModeId);
    const int editModeWireId = EncodeWireId(WireIdSpace::kMain, 0, GlobalParamTables::kGlobalEditModeId);
    if (configuration != SpeakerConfigurations::kFreeConfiguration)
    {
        editMode->SetValue(0.0, true);
        if (watcher != nullptr)
            watcher->SendParamValue(editMode, editModeWireId);
    }
    // While the watcher receives everything (its maps built, its sending off), the unit already has
    // the configuration.
    if (watcher != nullptr && !(watcher->AreMapsBuilt() && !watcher->GetSender().IsSendingEnabled()))
    {
        watcher->SendParamValue(GetAppParamGroups().GetPresetParam(GlobalParamTables::kCurrentConfigId),
                                EncodeWireId(WireIdSpace::kPreset, 0, GlobalParamTables::kCurrentConfigId));
        if (configuration == SpeakerConfigurations::kFreeConfiguration)
        {
            editMode->SetValue(1.0, true);
            watcher->SendParamValue(editMode, editModeWireId);
        }
        if (session.IsUnitConnected())
            PostCode(kMsgRereadConfiguration);
    }
}

void ConfigurationReactions::RereadConfiguration()
{
    KRX_ASSERT_MESSAGE_THREAD;
    // A step of the message loop: the windows go on meanwhile. A later change's re-read replaces
    // one that still waits, so the unit is read once, after the last change. It reads the unit told
    // of the change, in its session: a unit whose connect question is open, or that came in its
    // place since, is read as its own connect question says.
    const DeviceCommWatcher* watcher = session.GetDeviceWatcher();
    const int64_t toldUnit = watcher != nullptr ? watcher->GetUnitSession() : UnitSession::kNoSession;
    if (toldUnit == UnitSession::kNoSession)
        return;
    reread.RunAfter(kRereadDelayMs,
                    [this, toldUnit]
                    {
                        DeviceCommWatcher* watcherNow = session.GetDeviceWatcher();
                        if (watcherNow != nullptr && watcherNow->GetUnitSession() == toldUnit)
                            watcherNow->RequestAllParams();
                    });
}

void ConfigurationReactions::ApplyConfiguration(double config, bool resetChannels)
{
    KRX_ASSERT_MESSAGE_THREAD;
    const int32_t configuration = ParamEdits::TruncToInt(config);
    if (SpeakerConfigurations::Find(configuration, 1) == nullptr)
        return;
    if (resetChannels)
        host.ResetChannelsToDefaults();
    const bool linking = host.IsChannelLinkingEnabled();
    host.SetChannelLinking(false);
    ApplyOutputLabels();
    ApplyOutputSetups(configuration);
    for (int32_t input = 0; input < UnitShape::kInputCount; ++input)
        if (ChannelInput* group = GetInputChannel(input))
            group->CopyValuesToSnapshots();
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        if (ChannelOutput* group = GetOutputChannel(output))
            group->CopyValuesToSnapshots();
    host.SetChannelLinking(linking);
}

void ConfigurationReactions::ApplyOutputSetups(int32_t config)
{
    for (int32_t number = 1; number <= UnitShape::kOutputCount; ++number)
    {
        ChannelOutput* output = GetOutputChannel(number - 1);
        const SpeakerConfigurations::Output* setup = SpeakerConfigurations::Find(config, number);
        if (output == nullptr || setup == nullptr)
            continue;
        SetOutputValue(output, ChannelParamTables::kOutputGainId, kSetUpOutputGain);
        SetOutputValue(output, ChannelParamTables::kFilterModeId, setup->filterMode);
        SetOutputValue(output, ChannelParamTables::kHipassTypeId, setup->hipassType);
        SetOutputValue(output, ChannelParamTables::kLopassTypeId, setup->lopassType);
        SetOutputValue(output, ChannelParamTables::kOutputSourceId, setup->source);
        SetOutputValue(output, ChannelParamTables::kHipassFreqId, setup->hipassFreq);
        SetOutputValue(output, ChannelParamTables::kLopassFreqId, setup->lopassFreq);
        SetOutputPairing(number, *setup);
    }
}

void ConfigurationReactions::SetOutputPairing(int32_t number, const SpeakerConfigurations::Output& setup)
{
    if (ChannelOutput* output = GetOutputChannel(number - 1))
        SetOutputValue(output, ChannelParamTables::kLinkedChannelId, setup.linkedChannel);
    GetAppParamGroups()
        .GetPresetParam(GlobalParamTables::kColorChanFirstId + number - 1)
        ->SetValue(setup.colour, true);
}

void ConfigurationReactions::ApplyUnitsConfiguration()
{
    KRX_ASSERT_MESSAGE_THREAD;
    ApplyOutputLabels();
    ApplyConfigurationsLinks();
}

void ConfigurationReactions::ApplyConfigurationsLinks()
{
    KRX_ASSERT_MESSAGE_THREAD;
    const int32_t config = session.GetCurrentConfig();
    for (int32_t number = 1; number <= UnitShape::kOutputCount; ++number)
        if (const SpeakerConfigurations::Output* setup = SpeakerConfigurations::Find(config, number))
            SetOutputPairing(number, *setup);
}

void ConfigurationReactions::ApplyOutputLabels()
{
    KRX_ASSERT_MESSAGE_THREAD;
    const int32_t preset =
        ParamEdits::TruncToInt(GetAppParamGroups().GetParam(GlobalParamTables::kCurrentPresetId)->GetValue());
    const int32_t config = session.GetCurrentConfig();
    for (int32_t number = 1; number <= UnitShape::kOutputCount; ++number)
    {
        const char* text = nullptr;
        if (preset <= UnitShape::kUserPresetCount)
        {
            const SpeakerConfigurations::Output* setup = SpeakerConfigurations::Find(config, number);
            text = setup != nullptr ? setup->label : nullptr;
        }
        else
        {
            text = FactoryOutputLabels::Find(preset, number);
        }
        XParam* label = OutputParam(number - 1, ChannelParamTables::kOutputLabelId);
        if (text == nullptr || label == nullptr)
            continue;
        label->SetText(text, true);
        label->Notify(XMsgCode::kParamValueSet);
    }
}

bool ConfigurationReactions::ConfirmConfigurationChange()
{
    KRX_ASSERT_MESSAGE_THREAD;
    return host.AskConfigurationChange();
}

bool ConfigurationReactions::ConfirmEditModeChange()
{
    KRX_ASSERT_MESSAGE_THREAD;
    return session.GetCurrentConfig() == SpeakerConfigurations::kFreeConfiguration ||
           host.AskEditModeChange();
}

void ConfigurationReactions::ApplyStandardEditLinks()
{
    KRX_ASSERT_MESSAGE_THREAD;
    // The copies are the user's edit of the second channels, each written whole: no link, coupling
    // or amplifier rule carries a copied value on to another parameter, a first channel among them.
    const UserEdit::Whole whole;
    CopyInputAToB();
    // The configuration's routing is part of the same edit: it changes the preset the unit plays.
    const int32_t config = session.GetCurrentConfig();
    for (int32_t number = 1; number <= UnitShape::kOutputCount; ++number)
    {
        XParam* source = OutputParam(number - 1, ChannelParamTables::kOutputSourceId);
        const SpeakerConfigurations::Output* setup = SpeakerConfigurations::Find(config, number);
        if (source != nullptr && setup != nullptr)
            source->ChangeValue(setup->source, true);
    }
    for (int32_t number = 1; number <= UnitShape::kOutputCount; ++number)
    {
        XParam* linked = OutputParam(number - 1, ChannelParamTables::kLinkedChannelId);
        const int32_t partner = linked != nullptr ? ParamEdits::TruncToInt(linked->GetValue()) : 0;
        if (partner <= number || partner > UnitShape::kOutputCount)
            continue;
        CopyLinkedOutput(number, partner);
        PostCode(kMsgLinkedConfigLeds);
    }
}

void ConfigurationReactions::CopyInputAToB()
{
    ChannelInput* from = GetInputChannel(0);
    ChannelInput* to = GetInputChannel(1);
    if (from == nullptr || to == nullptr)
        return;
    for (int32_t index = 0; index < std::min(from->CountParams(), to->CountParams()); ++index)
    {
        XParam* source = from->GetParamAt(index);
        XParam* target = to->GetParamAt(index);
        if (source->GetValueKind() == XParam::kKindText)
            target->ChangeText(source->GetText().CStr(), true);
        else
            target->ChangeValue(source->GetValue(), true);
    }
}

void ConfigurationReactions::CopyLinkedOutput(int32_t from, int32_t to)
{
    ChannelOutput* source = GetOutputChannel(from - 1);
    ChannelOutput* target = GetOutputChannel(to - 1);
    if (source == nullptr || target == nullptr)
        return;
    for (int32_t id = kLinkedCopyFirstId; id <= kLinkedCopyLastId; ++id)
    {
        if (id == ChannelParamTables::kLinkedChannelId || id == ChannelParamTables::kOutputMuteId)
            continue;
        XParam* value = source->GetParam(id);
        XParam* copy = target->GetParam(id);
        if (value != nullptr && copy != nullptr)
            copy->ChangeValue(value->GetValue(), true);
    }
}

XParam* ConfigurationReactions::OutputParam(int32_t output, int32_t id)
{
    ChannelOutput* group = GetOutputChannel(output);
    return group != nullptr ? group->GetParam(id) : nullptr;
}
