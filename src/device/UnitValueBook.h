#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <unordered_map>

class XParam;

/** What the editor knows its unit holds: for each parameter the value and wire flags last sent to
    the unit or reported by it, whichever came last, and whether the unit reported it of itself (a
    change made on the unit) rather than in an answer the editor asked for. A parameter the book
    does not hold is one the editor knows nothing of. A value sent counts from its queuing: should
    queued frames be taken off the link unwritten, ForgetQueued drops every value noted as queued.

    The book is the greeted unit's: ForUnit empties it when a unit of another link opening is
    greeted, as nothing one unit held tells anything of the next. Any thread; its own lock is held
    only inside its calls, which call nothing outside it. */
class UnitValueBook final
{
public:
    /** The unit of the link's opening is greeted: the book is emptied unless it is that unit's. */
    void ForUnit(uint32_t opening);
    /** The value and flags (the parameter's, as they travel) were queued for the unit. */
    void NoteSent(const XParam* param, double value, int32_t paramFlags);
    /** The unit gave the parameter this value and these flags: of itself (ownChange), or in an
        answer the editor asked for. */
    void NoteFromUnit(const XParam* param, double value, int32_t paramFlags, bool ownChange);

    /** Whether the unit has this value with these flags (as they travel). */
    bool UnitHas(const XParam* param, double value, int32_t paramFlags) const;
    /** Whether the unit has this value, whatever its flags. */
    bool UnitHasValue(const XParam* param, double value) const;
    /** Whether the unit has this value as a change it reported of itself. */
    bool UnitHasOwnChange(const XParam* param, double value) const;
    /** Frames queued for the unit were taken off the link unwritten: every value noted as queued and
        not heard from the unit since is forgotten, as the unit may lack it. What the unit gave stays. */
    void ForgetQueued();
    /** Parameters the book holds. */
    size_t GetCount() const;

private:
    struct Entry
    {
        double value = 0.0;
        uint8_t wireFlags = 0;
        bool ownChange = false;
        bool queued = false; // noted as queued for the unit, not as heard from it
    };
    void Note(const XParam* param, const Entry& entry);
    /** The entry of param; null when the book has none. Caller holds lock. */
    const Entry* Find(const XParam* param) const;

    mutable std::mutex lock;                          // guards entries and unitOpening
    std::unordered_map<const XParam*, Entry> entries; // not owned
    std::optional<uint32_t> unitOpening;              // the opening of the unit greeted last
};
