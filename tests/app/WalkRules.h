#pragma once

#include <array>
#include <cstdint>
#include <string>

/** The rules the session walk checks after its steps, each with the count of steps in which it
    looked at something (a rule that never looks checks nothing), and the breaks found. A rule looks
    at most once a step for the count: Look marks it, EndStep counts the marks. The walk stops at
    its first step with a break. Test thread only. */
class WalkRules final
{
public:
    enum Rule
    {
        /** No value, bulk load or request for every value reaches an opening before its greeting and
            the user's answer. */
        greetedFirst,
        /** At rest and synchronised, the unit holds every value the editor shows. */
        unitHoldsShown,
        /** A send-all ends confirmed only by the answer to its own closing request. */
        confirmedByOwnAnswer,
        /** The user's last edit reaches the unit ahead of a take's request; a quit sends it, then the end
            of the bulk load, then the goodbye. */
        goodbyeLast,
        /** The document's changed mark is set exactly by a user's edit since the last open, save, New
            or take. */
        changedMark,
        /** A value from the unit, a take, a load or Compare is sent nowhere, and no rule derives another
            from it; a paste reaches its destination's block alone. */
        userEditAlone,
        /** No control of the unit's takes an edit while the unit's values come in. */
        heldWhileTaking,
        /** No modal window runs off the message thread. */
        modalOnMessageThread,
        /** No question is asked for a change the user did not make. */
        askedForUsersChange,
        /** After a take, each output is linked as the unit's configuration links it. */
        takenLinks,
        /** In Compare, the unit holds the editor's own values (those Compare put aside). */
        unitHoldsShownInCompare,
        /** A send-all that its unit read whole and confirmed ends confirmed. */
        confirmedWhenAnswered,
        /** A unit's bootloader is no unit: nothing is asked of it. */
        bootloaderNoUnit,
        /** A number typed into a field reaches the unit as that number read in the unit the field
            shows: the field's own text typed back changes nothing. */
        typedAsShown,
        /** Tab and Shift+Tab bring the keyboard only to a field shown and enabled in its window. */
        tabToShownField,
        count
    };

    /** The rule's letter and what it says, as the counts and the breaks name it. */
    static const char* Name(Rule rule);
    /** The letters KRX640_WALK_LEAVE_OUT names (none without it). */
    static std::string LeftOutByHand();

    /** The rules of these letters are left out from now on (their breaks counted and not told), so
        that a walk goes on past a fault known to it; by hand, KRX640_WALK_LEAVE_OUT names them. */
    void LeaveOut(const std::string& letters) { leftOut = letters; }

    /** The rule looks at something in this step. */
    void Look(Rule rule) { looked[rule] = true; }
    /** A break of the rule, told with the seed and the step. */
    void Fail(Rule rule, const std::string& what);
    /** What the walk expected did not happen (a walk that cannot go on). */
    void Check(bool condition, const char* what);
    /** Counts the rules that looked in the step now ending. */
    void EndStep();

    void SetStep(uint32_t seed, int step);
    int GetFailures() const { return failures; }
    int64_t GetSteps(Rule rule) const { return steps[rule]; }
    /** One line per rule: its letter, its steps and its share of the walk's steps. */
    std::string Counts(int walked) const;

private:
    std::array<bool, count> looked{};
    std::array<int64_t, count> steps{};
    std::array<int64_t, count> leftOutBreaks{};
    std::string leftOut = LeftOutByHand();
    uint32_t seed = 0;
    int step = 0;
    int failures = 0;
};
