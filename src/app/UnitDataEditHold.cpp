/*
 * Decides which controls refuse edits and draw as held while the session's watcher receives all of
 * the unit's values, and repaints the windows as that hold starts and stops. Construction attaches
 * the handler to the looper, watches the loading parameter and ties the temperature's scales
 * before registering itself as the edit hold, and destruction undoes this in reverse. A loading
 * change starts a periodic look that repaints on each change of the hold.
 */
#include "app/UnitDataEditHold.h"

#include "core/MessageThreadCheck.h"
#include "core/ParamRegistry.h"
#include "core/XLooper.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "core/XString.h"
#include "device/DeviceCommWatcher.h"
#include "device/GlobalParamTables.h"
#include "device/IAppParamGroups.h"
#include "device/IUnitSession.h"
#include "device/ParamPaths.h"
#include "device/UnitShape.h"

#include <cstring>
#include <juce_gui_basics/juce_gui_basics.h>

UnitDataEditHold::UnitDataEditHold(IUnitSession& unitSession, XLooper& looper)
    : XHandler("unitDataEditHold"), session(unitSession)
{
    KRX_ASSERT_MESSAGE_THREAD;
    looper.AddHandler(this);
    // May be null; the watch timer is started only from this parameter's change notice, so without
    // it the timer never starts.
    loading = GetAppParamGroups().GetParam(GlobalParamTables::kDisplayLoadingId);
    if (loading != nullptr)
        loading->AddWatcher(this, kLoadingKey, false);
    // The temperature typed in either scale sets the unit's.
    if (const XParam* temperature = FindParam("%s", ParamPaths::kTemperature))
        for (const char* path : {ParamPaths::kTempFahrenheit, ParamPaths::kTempCelsius})
            if (const XParam* scale = FindParam("%s", path))
            {
                TieControlEditHold(*scale, *temperature);
                // Kept so that the destructor unties exactly the scales tied here; a scale path
                // absent from the registry is skipped and never tied.
                tiedToTheUnits.push_back(scale);
            }
    // Registered last, once the watch and the ties are in place; the destructor clears the
    // registration first.
    SetControlEditHold(this);
}

UnitDataEditHold::~UnitDataEditHold()
{
    SetControlEditHold(nullptr);
    for (const XParam* standIn : tiedToTheUnits)
        UntieControlEditHold(*standIn);
    if (loading != nullptr)
        loading->RemoveWatcher(this);
    // GetLooper may be null when the handler is no longer attached; timers are cancelled before
    // the handler leaves the looper.
    if (XLooper* attachedTo = GetLooper())
    {
        attachedTo->RemoveAllTimers(this);
        attachedTo->RemoveHandler(this);
    }
}

bool UnitDataEditHold::IsUnitParam(const XParam& param)
{
    const XString path = param.GetFullPath();
    const auto inGroup = [&path](const char* group)
    {
        const int length = static_cast<int>(std::strlen(group));
        // For a group of length 4 the path must be longer than 4, match the first 4 characters
        // ignoring case and have a backslash at index 4, so the group's own path and a longer
        // sibling name are both rejected.
        return path.Length() > length && path.CompareNoCaseN(group, length) == 0 &&
               path.CStr()[length] == '\\';
    };
    for (const char* group : {GlobalParamTables::kUnitSettingsPrefix,
                              GlobalParamTables::kGlobalSettingsPrefix, GlobalParamTables::kPresetInfoPrefix})
        if (inGroup(group))
            return true;
    for (const char* group : ParamPaths::kInputGroupNames)
        if (inGroup(group))
            return true;
    // Outputs are numbered from 1 through kOutputCount inclusive, and each output's group name is
    // formatted from its number.
    for (int32_t output = 1; output <= UnitShape::kOutputCount; ++output)
    {
        XString group;
        group.Format(ParamPaths::kOutputGroupFormat, static_cast<int>(output));
        if (inGroup(group.CStr()))
            return true;
    }
    return false;
}

bool UnitDataEditHold::IsHolding() const
{
    const DeviceCommWatcher* watcher = session.GetDeviceWatcher();
    return watcher != nullptr && watcher->IsReceivingAll();
}

bool UnitDataEditHold::HoldsEditsOf(const XParam& param)
{
    // Asked for every control's input and drawing: the unit's parameters are looked for only while
    // the values come in.
    return IsHolding() && IsUnitParam(param);
}

void UnitDataEditHold::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    // Other keys, and codes other than value changes, are left to the base handler.
    if (key != kLoadingKey || !XMsgCode::IsValueChange(code))
    {
        XHandler::ParamChanged(code, param, key);
        return;
    }
    // The mark may change before the hold does (it is set before the request goes, and a loss clears
    // it while the answer is still awaited): the looks that follow catch the hold's own change.
    RepaintWindows();
    // Stored so that the first timer tick repaints only if the hold has changed since this notice.
    heldAtLastLook = IsHolding();
    // The flag keeps a second notice from setting the timer again while it already runs.
    if (!watching)
        if (XLooper* looper = GetLooper())
        {
            looper->SetTimer(this, kWatchTimerId, kWatchMs, false);
            watching = true;
        }
}

void UnitDataEditHold::OnTimer(int32_t timerId)
{
    if (timerId != kWatchTimerId)
    {
        XHandler::OnTimer(timerId);
        return;
    }
    const bool held = IsHolding();
    if (held != heldAtLastLook)
        RepaintWindows();
    heldAtLastLook = held;
    // Looking goes on while the hold lasts or the loading mark is still nonzero, since the hold
    // may not have begun yet.
    if (held || (loading != nullptr && loading->GetValue() != 0.0))
        return;
    if (XLooper* looper = GetLooper())
        looper->CancelTimer(this, kWatchTimerId);
    // Cleared so that the next loading change starts the timer again.
    watching = false;
}

void UnitDataEditHold::RepaintWindows()
{
    juce::Desktop& desktop = juce::Desktop::getInstance();
    for (int index = 0; index < desktop.getNumComponents(); ++index)
        desktop.getComponent(index)->repaint();
}
