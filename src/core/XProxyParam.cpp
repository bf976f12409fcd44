/*
 * Forwards each value, text and edit call of the proxy parameter to the target that the selector
 * chose, and holds the parameter lock through the call so the target cannot be dropped midway;
 * without a target it answers with a neutral value. HandleParamEvent keeps the target in step:
 * value changes of the selector rerun SelectTarget, those of the target are passed on to the
 * proxy's watchers, and kDestroyed clears the pointers. A veto callback, when set, takes over
 * BeginEdit and EndEdit, and it may refuse or rewrite values in ChangeValue and in events that the
 * proxy applies itself.
 */
#include "core/XProxyParam.h"

#include "core/ParamEdits.h"
#include "core/XMessageCodes.h"
#include "core/XSmartLock.h"

#include <cmath>

XProxyParam::~XProxyParam()
{
    Retire();
}

// Every forwarding method goes through here, so the target is read and called under one hold of
// the lock. The neutral value is whatever the caller passes, for example 1.0 for GetMax and 1 for
// GetCount.
template <typename Result, typename Fn> Result XProxyParam::WithTarget(Result neutral, Fn fn) const
{
    XSmartLock hold(GetParamLock());
    return target != nullptr ? fn(target) : neutral;
}

// Links, selector, target ------------------------------------------------------------------------------

void XProxyParam::AddLink(XParam* link)
{
    if (link == nullptr)
        return;
    XSmartLock hold(GetParamLock());
    links.push_back(link);
}

void XProxyParam::SetSelector(XParam* newSelector)
{
    XSmartLock hold(GetParamLock());
    selector = newSelector;
}

XParam* XProxyParam::GetSelector() const
{
    XSmartLock hold(GetParamLock());
    return selector;
}

XParam* XProxyParam::GetTarget() const
{
    XSmartLock hold(GetParamLock());
    return target;
}

void XProxyParam::SelectTarget()
{
    XSmartLock hold(GetParamLock());
    if (selector == nullptr)
        return;
    const double value = selector->GetValue();
    // The negated test also rejects NaN, so neither a negative nor a non-number selector value
    // changes the target.
    if (!(value >= 0.0))
        return;
    // Truncation maps 1.7 to link 1. With three links, a value of 3.0 or more leaves no target,
    // and that still notifies when a target was set before.
    const double index = std::trunc(value);
    XParam* chosen = index < static_cast<double>(links.size()) ? links[static_cast<size_t>(index)] : nullptr;
    XParam* previous = target;
    target = chosen;
    if (ParamsDiffer(chosen, previous))
        Notify(ParamCode::kValueSet);
}

void XProxyParam::HandleParamEvent(int32_t code, XParam* source, int32_t key)
{
    if (source == nullptr)
        return;
    XSmartLock hold(GetParamLock());
    // Value changes from the target reach the proxy's watchers with the same code. A change of the
    // selector reselects, which may itself notify kValueSet.
    if (IsValueChangeCode(code))
    {
        if (source == target)
            Notify(code);
        if (source == selector)
            SelectTarget();
    }
    else if (code == ParamCode::kDestroyed)
    {
        if (source == target)
            target = nullptr;
        // Without a selector no later change can choose a link, so the target is dropped too.
        if (source == selector)
        {
            target = nullptr;
            selector = nullptr;
        }
    }
}

int32_t XProxyParam::NotifyParamChanged(int32_t code, XParam* param, int32_t key)
{
    {
        // The lock is held only for the comparison; the inner block releases it before the
        // ordinary delivery below.
        XSmartLock hold(GetParamLock());
        if (param != nullptr && param == target)
        {
            // Watchers hear kValueSet from the proxy whatever code the target sent, and the base
            // delivery is skipped.
            NotifyWatchersNow(ParamCode::kValueSet);
            return 0;
        }
    }
    return XParam::NotifyParamChanged(code, param, key);
}

int32_t XProxyParam::GetType() const
{
    return WithTarget(XParamDesc::kTypeProxy, [](XParam* t) { return t->GetType(); });
}

void XProxyParam::SetVetoCallback(ParamVetoCallback callback, int32_t user)
{
    vetoCallback = callback;
    vetoUser = user;
}

// Forwarded values ---------------------------------------------------------------------------------------

XString XProxyParam::GetDisplayTextOf(double value) const
{
    return WithTarget(XString(), [&](XParam* t) { return t->GetDisplayTextOf(value); });
}

XString XProxyParam::GetDisplayText() const
{
    return WithTarget(XString(), [](XParam* t) { return t->GetDisplayText(); });
}

double XProxyParam::GetMin() const
{
    return WithTarget(0.0, [](XParam* t) { return t->GetMin(); });
}

double XProxyParam::GetMax() const
{
    return WithTarget(1.0, [](XParam* t) { return t->GetMax(); });
}

uint32_t XProxyParam::GetCount() const
{
    return WithTarget(uint32_t{1}, [](XParam* t) { return t->GetCount(); });
}

bool XProxyParam::IsToggle() const
{
    return WithTarget(false, [](XParam* t) { return t->IsToggle(); });
}

double XProxyParam::IndexToValue(int32_t index) const
{
    return WithTarget(0.0, [&](XParam* t) { return t->IndexToValue(index); });
}

int32_t XProxyParam::ValueToIndex(double value) const
{
    return WithTarget(int32_t{0}, [&](XParam* t) { return t->ValueToIndex(value); });
}

double XProxyParam::GetValue() const
{
    return WithTarget(0.0, [](XParam* t) { return t->GetValue(); });
}

double XProxyParam::GetDefault() const
{
    return WithTarget(0.0, [](XParam* t) { return t->GetDefault(); });
}

XString XProxyParam::ValueToText(double value) const
{
    return WithTarget(XString(), [&](XParam* t) { return t->ValueToText(value); });
}

XString XProxyParam::GetText() const
{
    return WithTarget(XString(), [](XParam* t) { return t->GetText(); });
}

bool XProxyParam::ChangeText(const char* text, bool notify)
{
    return WithTarget(false, [&](XParam* t) { return t->ChangeText(text, notify); });
}

bool XProxyParam::SetText(const char* text, bool notify)
{
    return WithTarget(false, [&](XParam* t) { return t->SetText(text, notify); });
}

bool XProxyParam::SetValue(double value, bool notify)
{
    return WithTarget(false, [&](XParam* t) { return t->SetValue(value, notify); });
}

bool XProxyParam::SetValueNow(double value, bool notify)
{
    return WithTarget(false, [&](XParam* t) { return t->SetValueNow(value, notify); });
}

bool XProxyParam::ResetToDefault()
{
    return WithTarget(false, [](XParam* t) { return t->ResetToDefault(); });
}

bool XProxyParam::StepBy(int32_t steps, bool notify)
{
    return WithTarget(false, [&](XParam* t) { return t->StepBy(steps, notify); });
}

XParam* XProxyParam::GetSelf()
{
    return WithTarget(static_cast<XParam*>(nullptr), [](XParam* t) { return t->GetSelf(); });
}

// Edits -----------------------------------------------------------------------------------------------------

bool XProxyParam::AskVeto(double* value, int32_t phase)
{
    // Callers check vetoCallback first. The value is passed by address so the callback can rewrite
    // it.
    return vetoCallback(this, value, vetoUser, phase);
}

bool XProxyParam::BeginEdit()
{
    if (vetoCallback != nullptr)
    {
        // Begin and end carry no value, so the callback gets a zero. The target's own BeginEdit is
        // not called in this case.
        double value = 0.0;
        return AskVeto(&value, ParamVeto::kBeginEdit);
    }
    return WithTarget(false, [](XParam* t) { return t->BeginEdit(); });
}

bool XProxyParam::EndEdit()
{
    if (vetoCallback != nullptr)
    {
        double value = 0.0;
        return AskVeto(&value, ParamVeto::kEndEdit);
    }
    return WithTarget(false, [](XParam* t) { return t->EndEdit(); });
}

bool XProxyParam::IsEditing() const
{
    // Editing state is not forwarded: a proxy never reports an edit in progress, even while its
    // target is being edited.
    return false;
}

bool XProxyParam::ChangeValue(double value, bool notify)
{
    // A refusal stops here with false; otherwise the value, possibly rewritten by the callback,
    // goes on to the target.
    if (vetoCallback != nullptr && !AskVeto(&value, ParamVeto::kChange))
        return false;
    return WithTarget(false, [&](XParam* t) { return t->ChangeValue(value, notify); });
}

bool XProxyParam::ApplyEvent(XParamEvent* event)
{
    if (event == nullptr)
        return false;
    if (vetoCallback == nullptr)
        return WithTarget(false, [&](XParam* t) { return t->ApplyEvent(event); });
    // With a veto the event runs on the proxy itself, so each resulting change passes through
    // ChangeValue and its veto instead of going straight to the target.
    return ParamEdits::ApplyEvent(*this, *event, false);
}
