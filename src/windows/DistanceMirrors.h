#pragma once

#include "core/XParamDesc.h"
#include "device/DelayUnits.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class XParam;
class XParamGroup;

/** The distance mirrors of a delay window's delays: per channel the delay shown in centimetres,
    metres, inches, feet and microseconds, converted at the speed of sound of global\Temp
    (DelayUnits.h). The mirrors live in the window's own group, one row of ids per unit (the row's
    first id + the channel); their descriptors take Ext(unit), which carries the unit's text and a
    veto shared by every window, with the unit as the veto's user word.

    An object of this class stands for one window's mirrors: it finds them, sets them from the
    delays, passes their flags on, and receives the entries typed into them, which it hands to the
    window's entry handler (the window decides what an entry does). A veto reaches the object whose
    group holds the mirror; a mirror of no live object refuses every entry. The object must not
    outlive the group. GUI thread only. */
class DistanceMirrors final
{
public:
    /** The mirror units; a veto's user word is one of them. */
    enum Unit : int32_t
    {
        kCentimetres = 0,
        kMetres,
        kInches,
        kFeet,
        kMicroseconds,
        kUnitCount
    };
    /** The delay windows' unit fields, one per delay unit (DelayUnits::Unit): 0 shows the delay
        itself in ms, 1..5 a mirror. */
    static constexpr int32_t kFieldCount = DelayUnits::kUnitCount;

    using FirstIds = std::array<int32_t, kUnitCount>;
    /** The delay of a channel (null when it is missing). */
    using DelayOfChannel = std::function<XParam*(int32_t channel)>;
    /** An entry of value (in unit) into channel's mirror, from its veto: whether the mirror takes
        it; may rewrite value. */
    using EntryHandler = std::function<bool(XParam* mirror, double* value, int32_t unit, int32_t channel)>;

    /** The mirrors of channelCount channels in group, by the first id of each unit's row. Entries go
        to onEntry. */
    DistanceMirrors(const XParamGroup& group, const FirstIds& firstIds, int32_t channelCount,
                    DelayOfChannel delayOf, EntryHandler onEntry);
    ~DistanceMirrors();
    DistanceMirrors(const DistanceMirrors&) = delete;
    DistanceMirrors& operator=(const DistanceMirrors&) = delete;

    /** The descriptor extension of a unit's mirrors (text, veto, veto user word = unit); null for
        anything else. Static storage. */
    static const XParamDescExt* Ext(int32_t unit);
    /** The descriptor of a row of distance mirrors (centimetres, metres, inches or feet; the same
        range and steps in every delay window): window-local, named name (with its bracketed
        channel count), from firstId, with Ext(unit); any other unit gets the range 0..1. The
        microseconds follow each window's delay range, so each window describes its own. */
    static XParamDesc DistanceRow(int32_t unit, const char* name, int32_t firstId);
    /** Milliseconds of a mirror's value in unit (anything else counts as microseconds). */
    static double ToMs(int32_t unit, double value);
    /** A mirror's value in unit for a delay in milliseconds. */
    static double FromMs(int32_t unit, double ms);
    /** Whether unit is one of the five. */
    static bool IsUnit(int32_t unit) { return unit >= kCentimetres && unit < kUnitCount; }
    /** The unit field that shows unit's mirror: the delay unit (DelayUnits::Unit) of unit; the
        microseconds' for anything else. */
    static int32_t FieldOfUnit(int32_t unit);
    /** The mirror unit a unit field shows (1 us, 2 ft, 3 in, 4 m, 5 cm); -1 for field 0 (the
        delay itself) and outside. */
    static int32_t UnitOfField(int32_t field);

    /** The mirror of unit and channel; null outside. */
    XParam* Get(int32_t unit, int32_t channel) const;
    /** What a unit field of channel shows: its delay (field 0) or a mirror; null outside. */
    XParam* FieldParam(int32_t field, int32_t channel) const;
    XParam* Delay(int32_t channel) const;
    /** The channel whose unit mirror param is; -1 when it is none of this object's. */
    int32_t ChannelOf(const XParam* param, int32_t unit) const;

    /** Sets each mirror of channel but skip and alsoSkip to ms converted (SetValue, notified); the
        units whose value changed, as bits 1 << unit. */
    uint32_t Show(int32_t channel, double ms, const XParam* skip = nullptr, const XParam* alsoSkip = nullptr);
    /** Show for every channel from its delay. */
    void ShowDelays();
    /** Sets each channel's delay to the distance in its metres mirror at today's speed of sound,
        within the delay's range; notifies a delay that stays, so that its views show it again. */
    void SetDelaysFromMetres();
    /** Channel's mirrors take its delay's flags (so its lock) and are told 1000008; they stay
        transient, so that their changes never mark the document as modified. */
    void TakeFlags(int32_t channel);
    /** Holds each mirror's controls with its channel's delay (TieControlEditHold), which an entry
        sets; once the mirrors are in the group. The object unties them when it goes. */
    void HoldWithDelays();

private:
    static bool Veto(XParam* param, double* value, int32_t unit, int32_t phase);

    const XParamGroup& group;
    const FirstIds firstIds;
    const int32_t channelCount;
    const DelayOfChannel delayOf;
    const EntryHandler onEntry;
    std::vector<const XParam*> heldWithDelays; // tied by HoldWithDelays
};
