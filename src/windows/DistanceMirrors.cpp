/*
 * Ties a delay window's distance mirrors to its channel delays and routes entries typed into any
 * mirror back to the window that owns it. Every live object sits in one registry, so the single
 * static Veto shared by all mirror descriptors can find the object whose group holds the mirror,
 * checking the newest first. Each object finds its mirrors as a unit row's first id plus the
 * channel. It converts between milliseconds and each unit through that unit's DelayUnits field. It
 * pushes delay values, flags and edit holds onto the mirrors. Destruction removes the object from
 * the registry and unties every mirror that HoldWithDelays tied.
 */
#include "windows/DistanceMirrors.h"

#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "core/XParamGroup.h"
#include "device/DelayUnits.h"
#include "gui/IControlEditHold.h"
#include "windows/LocalParamDesc.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
/** The objects whose mirrors take entries now, the latest last. */
std::vector<DistanceMirrors*>& LiveMirrors()
{
    // Created on first use; holds raw pointers, kept current only by the constructor and
    // destructor.
    static std::vector<DistanceMirrors*> live;
    return live;
}
} // namespace

DistanceMirrors::DistanceMirrors(const XParamGroup& mirrorGroup, const FirstIds& rowFirstIds,
                                 int32_t channels, DelayOfChannel delayOfChannel, EntryHandler entryHandler)
    : group(mirrorGroup), firstIds(rowFirstIds), channelCount(channels), delayOf(std::move(delayOfChannel)),
      onEntry(std::move(entryHandler))
{
    // Pushed last, so Veto's reverse scan checks this object before older ones.
    LiveMirrors().push_back(this);
}

DistanceMirrors::~DistanceMirrors()
{
    auto& live = LiveMirrors();
    // Removed before the object dies, so a later veto cannot reach it.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    for (const XParam* mirror : heldWithDelays)
        UntieControlEditHold(*mirror);
}

const XParamDescExt* DistanceMirrors::Ext(int32_t unit)
{
    // Built once; vetoUser carries the unit index, which Veto then receives as its unit argument.
    static const std::array<XParamDescExt, kUnitCount> exts = []
    {
        constexpr ParamTextCallback kTexts[kUnitCount] = {&CentimetersText, &MetersText, &InchesText,
                                                          &FeetText, &MicrosecondsText};
        std::array<XParamDescExt, kUnitCount> made{};
        for (int32_t each = 0; each < kUnitCount; ++each)
        {
            XParamDescExt& ext = made[static_cast<size_t>(each)];
            ext.textCallback = kTexts[each];
            ext.vetoCallback = &DistanceMirrors::Veto;
            ext.vetoUser = each;
        }
        return made;
    }();
    return IsUnit(unit) ? &exts[static_cast<size_t>(unit)] : nullptr;
}

XParamDesc DistanceMirrors::DistanceRow(int32_t unit, const char* name, int32_t firstId)
{
    struct Range
    {
        double min;
        double max;
        uint32_t steps;
    };
    // Indexed by units 0..3 only; the steps give one step per 1 cm, 0.01 m, 1 inch and 0.01 ft,
    // e.g. -8000..30000 spans 38000, so 38001 steps.
    constexpr Range kRanges[kMicroseconds] = {
        {-8000, 30000, 38001}, {-80, 300, 38001}, {-3600, 14000, 17601}, {-300, 1200, 150001}};
    // Microseconds and any unknown unit get 0..1 with a single step.
    const Range range = unit >= kCentimetres && unit < kMicroseconds ? kRanges[unit] : Range{0, 1, 1};
    constexpr int32_t kPlain = 0;
    XParamDesc desc = LocalParamDesc(name, kPlain, range.min, range.max, 0, range.steps, firstId);
    desc.ext = Ext(unit);
    return desc;
}

bool DistanceMirrors::Veto(XParam* param, double* value, int32_t unit, int32_t phase)
{
    // Phases other than a change pass unopposed.
    if (phase != ParamVeto::kChange)
        return true;
    if (param == nullptr || value == nullptr)
        return false;
    const auto& live = LiveMirrors();
    // The first object that claims param decides alone; one without a handler refuses the entry.
    for (auto each = live.rbegin(); each != live.rend(); ++each)
    {
        const DistanceMirrors& mirrors = **each;
        const int32_t channel = mirrors.ChannelOf(param, unit);
        if (channel >= 0)
            return mirrors.onEntry != nullptr && mirrors.onEntry(param, value, unit, channel);
    }
    return false;
}

double DistanceMirrors::ToMs(int32_t unit, double value)
{
    // An unknown unit converts as microseconds, because FieldOfUnit falls back to that field.
    return DelayUnitToMs(FieldOfUnit(unit), value);
}

double DistanceMirrors::FromMs(int32_t unit, double ms)
{
    return DelayMsToUnit(FieldOfUnit(unit), ms);
}

int32_t DistanceMirrors::FieldOfUnit(int32_t unit)
{
    static constexpr int32_t kUnitFields[kUnitCount] = {DelayUnits::kCentimeters, DelayUnits::kMeters,
                                                        DelayUnits::kInches, DelayUnits::kFeet,
                                                        DelayUnits::kMicroseconds};
    return IsUnit(unit) ? kUnitFields[unit] : DelayUnits::kMicroseconds;
}

int32_t DistanceMirrors::UnitOfField(int32_t field)
{
    // Linear inverse of FieldOfUnit; field 0 has no mirror unit and yields -1.
    for (int32_t unit = 0; unit < kUnitCount; ++unit)
        if (FieldOfUnit(unit) == field)
            return unit;
    return -1;
}

XParam* DistanceMirrors::Get(int32_t unit, int32_t channel) const
{
    if (!IsUnit(unit) || channel < 0 || channel >= channelCount)
        return nullptr;
    return group.GetParam(firstIds[static_cast<size_t>(unit)] + channel);
}

XParam* DistanceMirrors::FieldParam(int32_t field, int32_t channel) const
{
    return field == 0 ? Delay(channel) : Get(UnitOfField(field), channel);
}

XParam* DistanceMirrors::Delay(int32_t channel) const
{
    return channel >= 0 && channel < channelCount && delayOf != nullptr ? delayOf(channel) : nullptr;
}

int32_t DistanceMirrors::ChannelOf(const XParam* param, int32_t unit) const
{
    if (param == nullptr || !IsUnit(unit))
        return -1;
    // The id offset gives a candidate channel; Get then confirms that this group returns the same
    // param, rejecting ids outside this object's rows or channel count.
    const int32_t channel = param->GetId() - firstIds[static_cast<size_t>(unit)];
    return Get(unit, channel) == param ? channel : -1;
}

uint32_t DistanceMirrors::Show(int32_t channel, double ms, const XParam* skip, const XParam* alsoSkip)
{
    uint32_t changed = 0;
    for (int32_t unit = 0; unit < kUnitCount; ++unit)
    {
        XParam* mirror = Get(unit, channel);
        // Only a SetValue that reports a change sets a bit; e.g. a feet mirror change gives 1 << 3
        // = 8.
        if (mirror != nullptr && mirror != skip && mirror != alsoSkip &&
            mirror->SetValue(FromMs(unit, ms), true))
            changed |= 1u << unit;
    }
    return changed;
}

void DistanceMirrors::ShowDelays()
{
    for (int32_t channel = 0; channel < channelCount; ++channel)
        if (const XParam* delay = Delay(channel))
            Show(channel, delay->GetValue());
}

void DistanceMirrors::SetDelaysFromMetres()
{
    for (int32_t channel = 0; channel < channelCount; ++channel)
    {
        XParam* delay = Delay(channel);
        const XParam* metres = Get(kMetres, channel);
        if (delay == nullptr || metres == nullptr)
            continue;
        // Clamped into the delay's own range before it is set.
        const double ms = std::clamp(MetersToDelayMs(metres->GetValue()), delay->GetMin(), delay->GetMax());
        // When ChangeValue reports no change, the notify still makes the delay's views show its
        // value again.
        if (!delay->ChangeValue(ms, true))
            delay->Notify(static_cast<int32_t>(XMsgCode::kParamValueSet));
    }
}

void DistanceMirrors::TakeFlags(int32_t channel)
{
    const XParam* delay = Delay(channel);
    if (delay == nullptr)
        return;
    for (int32_t unit = 0; unit < kUnitCount; ++unit)
    {
        if (XParam* mirror = Get(unit, channel))
        {
            // The mirror takes the delay's flags but keeps its own transient bit.
            mirror->SetFlags(delay->GetFlags() | (mirror->GetFlags() & XParamDesc::kFlagTransient));
            mirror->Notify(static_cast<int32_t>(XMsgCode::kRefresh));
        }
    }
}

void DistanceMirrors::HoldWithDelays()
{
    for (int32_t channel = 0; channel < channelCount; ++channel)
    {
        const XParam* delay = Delay(channel);
        if (delay == nullptr)
            continue;
        for (int32_t unit = kCentimetres; unit < kUnitCount; ++unit)
            if (const XParam* mirror = Get(unit, channel))
            {
                TieControlEditHold(*mirror, *delay);
                // Recorded so the destructor can untie exactly these mirrors.
                heldWithDelays.push_back(mirror);
            }
    }
}
