/*
 * Implements the shared base of parameters: joining the live set on construction, watcher
 * bookkeeping, notification, a registry path and the serialised forms, while range and descriptor
 * accessors return fixed defaults here. One parameter lock guards each watcher list, the path and
 * a process-wide reverse map from each watching handler to the parameters it watches, so either
 * side can unhook the other. Retire takes this parameter out of its watchers' map entries, and
 * ForgetWatcher takes a handler off every parameter it watched. Notification walks the watcher
 * list by serial number under the lock, so a watcher may add or remove entries while it is being
 * called. The step conversions map a 0..1 position onto GetCount() steps through IndexToValue and
 * ValueToIndex.
 */
#include "core/XParam.h"

#include "core/IDataIO.h"
#include "core/IParamHost.h"
#include "core/ParamRegistry.h"
#include "core/XLiveParamSet.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "core/XRegistry.h"
#include "core/XSmartLock.h"
#include "platform/PlatformClock.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <unordered_map>

namespace
{
/** Which parameters each handler watches, one entry per watcher entry, so that a handler that goes
    can be taken off every list. Guarded by the parameter lock. */
std::unordered_map<const XHandler*, std::vector<XParam*>>& WatchedParams()
{
    // Allocated once and never deleted, so parameters and handlers that go away while the process
    // exits still find it.
    static auto* map = new std::unordered_map<const XHandler*, std::vector<XParam*>>(); // never freed
    return *map;
}

// Removes one occurrence only, matching one watcher entry; a handler that watches twice keeps its
// second one. An empty list is erased so the map does not keep dead handlers.
void ForgetOneWatch(const XHandler* handler, XParam* param)
{
    auto& watched = WatchedParams();
    const auto found = watched.find(handler);
    if (found == watched.end())
        return;
    auto& params = found->second;
    const auto entry = std::find(params.begin(), params.end(), param);
    if (entry != params.end())
        params.erase(entry);
    if (params.empty())
        watched.erase(found);
}

bool ShuttingDown()
{
    return GetParamHost().IsShuttingDown();
}

/** Text before the last backslash; "" when there is none. */
XString BeforeLastSeparator(const XString& text)
{
    // Example: "fx\\eq\\gain" gives "fx\\eq", and "gain" gives "".
    const int separator = text.FindLast("\\");
    return separator < 0 ? XString() : text.Left(separator);
}

/** Text after the last backslash; the whole text when there is none. */
XString AfterLastSeparator(const XString& text)
{
    // Example: "fx\\eq\\gain" gives "gain", and "gain" stays "gain".
    const int separator = text.FindLast("\\");
    return separator < 0 ? text : text.From(separator + 1);
}
} // namespace

XMutex& GetParamLock()
{
    return XLiveParamSet::Get().GetLock();
}

XParam::XParam() : XHandler("")
{
    // Every parameter joins the live set when it is built; Retire takes it out again.
    XLiveParamSet::Get().Add(this);
}

XParam::~XParam()
{
    // Retire may already have run; its retired flag makes this second call do nothing.
    Retire();
}

void XParam::Retire()
{
    // During shutdown no kDestroyed goes out, because Notify would skip it anyway.
    const bool shuttingDown = ShuttingDown();
    XSmartLock hold(GetParamLock());
    if (retired)
        return;
    // Told first, while the object is whole: watchers may still ask it for its name or value.
    if (!shuttingDown)
        Notify(ParamCode::kDestroyed);
    // Set before the parameter is unregistered, so AddWatcher and SetPath refuse this parameter
    // from now on.
    retired = true;
    XLiveParamSet::Get().Remove(this);
    if (!path.IsEmpty())
    {
        ParamRegistry::Unregister(this, path);
        path = "";
    }
    // Each watcher entry removes one matching reverse-map entry, so duplicates balance out.
    for (const WatcherData& entry : watchers)
        ForgetOneWatch(entry.handler, this);
    watchers.clear();
    // A parameter is a handler too and may watch other parameters; those lists must drop it as
    // well.
    ForgetWatcher(this);
    signal.DisconnectAll();
}

// Handler part ------------------------------------------------------------------------------------------

void XParam::SetMode(int32_t mode)
{
    // Any nonzero mode turns tracking on.
    SetChangeTracking(mode != 0);
}

void XParam::SetChangeTracking(bool on)
{
    XSmartLock hold(GetParamLock());
    changeTracking.store(on);
    // Guards against loops: a watcher that sets the mode back on this parameter while it is being
    // passed on only stores the flag.
    if (passingOnTracking)
        return;
    passingOnTracking = true;
    // Snapshot: a watcher's SetMode may change this list.
    const std::vector<WatcherData> entries = watchers;
    for (const WatcherData& entry : entries)
    {
        // Matched by serial, so an entry removed during an earlier call is skipped even when its
        // handler watches again under a new serial.
        const bool stillWatching = std::any_of(
            watchers.begin(), watchers.end(), [&](const WatcherData& w) { return w.serial == entry.serial; });
        if (stillWatching)
            entry.handler->SetMode(on ? 1 : 0);
    }
    passingOnTracking = false;
}

void XParam::HandleParamEvent(int32_t code, XParam* source, int32_t key)
{
    // The dying parameter's end concerns only its own watchers.
    if (code == ParamCode::kDestroyed)
        return;
    // Other events are passed on to this parameter's own watchers, so changes travel along chains
    // of watching parameters.
    Notify(code);
}

void XParam::ParamChanged(int32_t code, XParam* param, int32_t key)
{
    HandleParamEvent(code, param, key);
}

XString XParam::GetName() const
{
    // Example: the path "fx\\gain" gives "gain"; with no path the descriptor's name is used, and
    // "" when there is no descriptor.
    XString fullPath = GetFullPath();
    if (!fullPath.IsEmpty())
        return AfterLastSeparator(fullPath);
    const XParamDesc* desc = GetDesc();
    return desc != nullptr ? XString(desc->name) : XString();
}

// Descriptor defaults ---------------------------------------------------------------------------------

void XParam::SetDesc(const XParamDesc* desc) {}

int32_t XParam::GetType() const
{
    return 0;
}

const XParamDesc* XParam::GetDesc() const
{
    return nullptr;
}

int32_t XParam::GetFlags() const
{
    return 0;
}

void XParam::SetFlags(int32_t flags) {}

void* XParam::GetClientData() const
{
    return nullptr;
}

void XParam::SetClientData(void* data) {}

int32_t XParam::GetId() const
{
    return -1;
}

void XParam::SetTextCallback(ParamTextCallback callback, int32_t user) {}

void XParam::SetVetoCallback(ParamVetoCallback callback, int32_t user) {}

void XParam::SetValueMapCallback(ParamValueMapCallback callback, int32_t user) {}

void XParam::SetEventCallback(ParamEventCallback callback, int32_t user) {}

ParamFormatCallback XParam::GetFormatCallback() const
{
    return nullptr;
}

void XParam::SetFormatCallback(ParamFormatCallback callback, int32_t user, int32_t extra) {}

double XParam::GetMin() const
{
    return 0.0;
}

double XParam::GetMax() const
{
    return 1.0;
}

uint32_t XParam::GetCount() const
{
    return 1;
}

void XParam::SetMin(double value) {}

void XParam::SetMax(double value) {}

void XParam::SetCount(uint32_t value) {}

bool XParam::IsToggle() const
{
    // With the default count of 1, and with 2, this is true; 3 or more steps is false.
    return GetCount() < 3;
}

uint32_t XParam::NormalisedSteps() const
{
    const uint32_t count = GetCount();
    // Example: a count of 5 gives 4 intervals; 1 stays 1; 0 gives 0, which the callers below turn
    // into position 0.
    return count > 1 ? count - 1 : count;
}

double XParam::ValueToNormalised(float value) const
{
    const uint32_t n = NormalisedSteps();
    const auto index = static_cast<uint32_t>(ValueToIndex(value));
    return n != 0 ? static_cast<double>(index) / n : 0.0;
}

double XParam::GetNormalised() const
{
    const uint32_t n = NormalisedSteps();
    const auto index = static_cast<uint32_t>(ValueToIndex(GetValue()));
    return n != 0 ? static_cast<double>(index) / n : 0.0;
}

namespace
{
/** The step index of a position p on n steps, truncated; positions outside 0..1 are held to it. */
int32_t PositionToIndex(double p, uint32_t n)
{
    // Written as !(p > 0) so that NaN also gives 0.
    if (!(p > 0.0))
        return 0;
    // Example: with n = 4, p = 0.5 gives 2, p = 0.99 gives 3.96 and then 3, and p = 1 or more
    // gives 4, the top index.
    const double index = std::min(p, 1.0) * n;
    return static_cast<int32_t>(static_cast<uint32_t>(index));
}
} // namespace

double XParam::NormalisedToValue(float position) const
{
    return IndexToValue(PositionToIndex(position, NormalisedSteps()));
}

bool XParam::BeginEdit()
{
    return false;
}

bool XParam::EndEdit()
{
    return false;
}

bool XParam::IsEditing() const
{
    return false;
}

bool XParam::ChangeNormalised(double position, bool notify)
{
    // NaN and infinities are rejected here, before they could reach a value.
    if (!std::isfinite(position))
        return false;
    return ChangeValue(IndexToValue(PositionToIndex(position, NormalisedSteps())), notify);
}

bool XParam::SetNormalised(double position, bool notify)
{
    if (!std::isfinite(position))
        return false;
    return SetValue(IndexToValue(PositionToIndex(position, NormalisedSteps())), notify);
}

int32_t XParam::GetStepIndex() const
{
    return ValueToIndex(GetValue());
}

bool XParam::SetStepIndex(int32_t index)
{
    // Goes through IndexToValue, so the index is turned into a value there and not checked here.
    return ChangeValue(IndexToValue(index), true);
}

XParam* XParam::GetSelf()
{
    return this;
}

// Watchers --------------------------------------------------------------------------------------------

void XParam::AddWatcher(XHandler* handler, int32_t key, bool notifyNow)
{
    // Null handlers are ignored, and no watchers are added during shutdown or after Retire.
    if (handler == nullptr || ShuttingDown())
        return;
    XSmartLock hold(GetParamLock());
    if (retired)
        return;
    // Serials only grow and push_back appends, so the list stays sorted by serial, which
    // WalkWatchers' upper_bound needs.
    watchers.push_back(WatcherData{handler, key, ++lastSerial});
    // Duplicates are allowed: the same handler added twice has two entries in both lists.
    WatchedParams()[handler].push_back(this);
    if (notifyNow)
        handler->DeliverParamChanged(ParamCode::kValueSet, this, key);
}

void XParam::RemoveWatcher(XHandler* handler)
{
    if (ShuttingDown())
        return;
    XSmartLock hold(GetParamLock());
    // Removes only the first entry for this handler, whatever its key.
    const auto entry = std::find_if(watchers.begin(), watchers.end(),
                                    [handler](const WatcherData& w) { return w.handler == handler; });
    if (entry == watchers.end())
        return;
    watchers.erase(entry);
    ForgetOneWatch(handler, this);
}

bool XParam::IsWatchedBy(XHandler* handler, int32_t key) const
{
    if (handler == nullptr)
        return false;
    XSmartLock hold(GetParamLock());
    return std::any_of(watchers.begin(), watchers.end(),
                       [&](const WatcherData& w) { return w.handler == handler && w.key == key; });
}

int32_t XParam::GetWatcherCount() const
{
    XSmartLock hold(GetParamLock());
    return static_cast<int32_t>(watchers.size());
}

int32_t XParam::DropWatcherEntries(const XHandler* handler)
{
    // Takes no lock itself; ForgetWatcher calls it with the parameter lock held.
    const auto oldSize = watchers.size();
    watchers.erase(std::remove_if(watchers.begin(), watchers.end(),
                                  [handler](const WatcherData& w) { return w.handler == handler; }),
                   watchers.end());
    return static_cast<int32_t>(oldSize - watchers.size());
}

void XParam::ForgetWatcher(XHandler* handler)
{
    if (handler == nullptr)
        return;
    XSmartLock hold(GetParamLock());
    auto& watched = WatchedParams();
    const auto found = watched.find(handler);
    if (found == watched.end())
        return;
    // The entry is moved out and erased first, so the map is already consistent while the
    // parameters drop their entries.
    const std::vector<XParam*> params = std::move(found->second);
    watched.erase(found);
    for (XParam* param : params)
        param->DropWatcherEntries(handler);
}

void XParam::Notify(int32_t code)
{
    if (ShuttingDown())
        return;
    NotifyWatchers(code, nullptr);
}

void XParam::NotifyWatchers(int32_t code, XHandler* except)
{
    if (ShuttingDown())
        return;
    XSmartLock hold(GetParamLock());
    // The signal fires after every watcher has been walked, still under the lock.
    WalkWatchers(code, except, Delivery::ByRule);
    signal.Emit(this);
}

void XParam::NotifyWatchersNow(int32_t code)
{
    if (ShuttingDown())
        return;
    XSmartLock hold(GetParamLock());
    // Unlike NotifyWatchers, this passes over no handler and emits no signal.
    WalkWatchers(code, nullptr, Delivery::Virtual);
}

void XParam::WalkWatchers(int32_t code, XHandler* except, Delivery delivery)
{
    // Walk by serial, not by position: a watcher called here may add or remove entries (of this
    // parameter or, by its destruction, its own). Entries added meanwhile wait for the next change.
    const uint32_t newest = lastSerial;
    // Only entries with serials above this are visited next.
    uint32_t after = 0;
    for (;;)
    {
        // Finds the first entry whose serial is above after, even when entries before it were
        // erased during the last call.
        const auto next =
            std::upper_bound(watchers.begin(), watchers.end(), after,
                             [](uint32_t serial, const WatcherData& w) { return serial < w.serial; });
        // Example: serials 3, 5 and 8 with newest 8: if the call for 3 removes 5, the search after
        // 3 finds 8; an entry added as 9 is not reached.
        if (next == watchers.end() || next->serial > newest)
            return;
        after = next->serial;
        // Copied because the call below may grow or shrink the vector and move its elements.
        const WatcherData entry = *next;
        if (entry.handler == except)
            continue;
        // A handler kept to another thread and still without a looper may be half made: it gets the
        // change by the rule, which holds it for its looper, never by a virtual call.
        if (delivery == Delivery::Virtual && entry.handler->TakesCallsHere())
            entry.handler->NotifyParamChanged(code, this, entry.key);
        else
            entry.handler->DeliverParamChanged(code, this, entry.key);
    }
}

// Change tracking and the document ----------------------------------------------------------------------

void XParam::StampChange(bool force)
{
    // force stamps the time even while tracking is off.
    if (force || changeTracking.load())
        lastChangeTick.store(PlatformClock::GetTickCount());
}

// Path ------------------------------------------------------------------------------------------------

bool XParam::SetPath(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    XString text;
    // Formatted before the lock is taken; the result is only checked after the old path is
    // dropped.
    const bool formatted = RegistryPath::FormatV(text, format, args);
    va_end(args);

    XSmartLock hold(GetParamLock());
    if (retired)
        return false;
    // The old path is given up first, so a failed format or registration leaves the parameter with
    // no path at all.
    if (!path.IsEmpty())
    {
        ParamRegistry::Unregister(this, path);
        path = "";
    }
    if (!formatted)
        return false;
    // An empty path only clears the registration and counts as success.
    if (text.IsEmpty())
        return true;
    if (!ParamRegistry::Register(this, text))
        return false;
    path = text;
    return true;
}

XString XParam::GetFullPath() const
{
    XSmartLock hold(GetParamLock());
    return path;
}

XString XParam::GetPath() const
{
    return BeforeLastSeparator(GetFullPath());
}

// Serialised form -----------------------------------------------------------------------------------

void XParam::WriteTo(IDataIO* stream, int32_t flags)
{
    if (stream == nullptr)
        return;
    // Layout: flags, then name, min and max when kWriteWithRange is set, then the value by kind:
    // UTF-16 text, a float, or nothing for time values.
    stream->PutInt32(flags);
    if ((flags & kWriteWithRange) != 0)
    {
        stream->WriteString16(GetName().CStr());
        stream->PutFloat(static_cast<float>(GetMin()));
        stream->PutFloat(static_cast<float>(GetMax()));
    }
    const int32_t kind = GetValueKind();
    if (kind == kKindText)
        stream->WriteString16(GetText().CStr());
    else if (kind != kKindTime)
        stream->PutFloat(static_cast<float>(GetValue()));
}

bool XParam::ReadFrom(IDataIO* stream)
{
    if (stream == nullptr)
        return false;
    // failed() keeps an error raised while reading and otherwise puts back the error the stream
    // had before.
    const int32_t errorBefore = stream->GetLastError();
    stream->SetLastError(0);
    const auto failed = [&]()
    {
        const bool bad = stream->GetLastError() != 0;
        if (!bad)
            stream->SetLastError(errorBefore);
        return bad;
    };

    const int32_t flags = stream->GetInt32();
    if ((flags & kWriteWithRange) != 0)
    {
        // The range part is read only to skip past it; the parameter keeps its own name, min and
        // max.
        XString ignoredName;
        stream->ReadString16(ignoredName);
        stream->GetFloat();
        stream->GetFloat();
    }
    if (failed())
        return false;
    const int32_t kind = GetValueKind();
    if (kind == kKindText)
    {
        XString text;
        stream->ReadString16(text);
        if (failed())
            return false;
        SetText(text.CStr(), true);
    }
    else if (kind != kKindTime)
    {
        // Read as the float WriteTo wrote, so a value is held at float precision.
        const float value = stream->GetFloat();
        if (failed())
            return false;
        SetValue(value, true);
    }
    return true;
}

bool XParam::ReadValueFromMessage(const XMessage* message, int32_t index)
{
    if (message == nullptr)
        return false;
    // Index 0 also carries "name", "min" and "max", which describe the parameter and are not applied.
    const int32_t kind = GetValueKind();
    if (kind == kKindText)
    {
        const char* text = nullptr;
        if (message->FindString("value", text, index) != 0)
            return false;
        SetText(text, true);
        return true;
    }
    // Time values and other kinds cannot be read from a message.
    if (kind == kKindNumeric)
    {
        float value = 0.0f;
        if (message->FindFloat("value", value, index) != 0)
            return false;
        SetValue(value, true);
        return true;
    }
    return false;
}

// Free functions ----------------------------------------------------------------------------------------

bool ParamsHaveSameRange(XParam* a, XParam* b)
{
    // The same non-null pointer matches itself; two nulls do not.
    if (a == b && a != nullptr)
        return true;
    if (a == nullptr || b == nullptr)
        return false;
    // The limits are compared exactly, with no tolerance.
    return a->GetCount() == b->GetCount() && a->GetMin() == b->GetMin() && a->GetMax() == b->GetMax() &&
           a->GetValueKind() == b->GetValueKind();
}

bool ParamsDiffer(XParam* a, XParam* b)
{
    if (a == nullptr || b == nullptr)
        return true;
    if (a == b)
        return false;
    if (!ParamsHaveSameRange(a, b))
        return true;
    switch (a->GetValueKind())
    {
    case XParam::kKindNumeric:
        return a->GetValue() != b->GetValue();
    case XParam::kKindText:
        return a->GetText() != b->GetText();
    default:
        // Kinds that are neither numeric nor text always count as different.
        return true;
    }
}

bool IsValueChangeCode(int32_t code)
{
    // Only these two codes count as a change of value.
    return code == ParamCode::kValueSet || code == ParamCode::kChangedByUser;
}
