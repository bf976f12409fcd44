/*
 * Names the walk's rules, counts for each rule the steps in which it looked at something, and
 * reports breaks to stderr with the seed and step, unless the rule's letter is left out. SetStep
 * stamps the reports that follow, and EndStep closes each step by turning its marks into counts.
 */
#include "WalkRules.h"

#include <cstdio>
#include <cstdlib>

const char* WalkRules::Name(Rule rule)
{
    switch (rule)
    {
    case greetedFirst:
        return "(a) greeted and answered before any value";
    case unitHoldsShown:
        return "(b) at rest the unit holds what the editor shows";
    case confirmedByOwnAnswer:
        return "(c) a send-all confirmed by its own answer";
    case goodbyeLast:
        return "(d) last edit before a take's request, a goodbye";
    case changedMark:
        return "(e) the changed mark follows the user's edits";
    case userEditAlone:
        return "(f) derived values follow a user's edit alone";
    case heldWhileTaking:
        return "(g) no control takes an edit during a take";
    case modalOnMessageThread:
        return "(h) modal windows on the message thread";
    case askedForUsersChange:
        return "(i) questions only for the user's changes";
    case takenLinks:
        return "(j) after a take, the unit's configuration's links";
    case unitHoldsShownInCompare:
        return "(k) in Compare the unit holds the editor's values";
    case confirmedWhenAnswered:
        return "(l) a send-all read and answered ends confirmed";
    case bootloaderNoUnit:
        return "(m) a bootloader is no unit";
    case typedAsShown:
        return "(n) a number typed is read in the unit shown";
    case tabToShownField:
        return "(o) Tab lands only in a field shown";
    case count:
        break;
    }
    // Reached for count, which names no rule.
    return "?";
}

std::string WalkRules::LeftOutByHand()
{
    const char* letters = std::getenv("KRX640_WALK_LEAVE_OUT");
    return letters != nullptr ? letters : "";
}

void WalkRules::SetStep(uint32_t walkSeed, int walkStep)
{
    seed = walkSeed;
    step = walkStep;
}

void WalkRules::Fail(Rule rule, const std::string& what)
{
    looked[rule] = true;
    // Every name begins with its letter in parentheses, so index 1 is the letter matched against
    // the left-out letters. A left-out break is tallied but not counted as a failure.
    if (leftOut.find(Name(rule)[1]) != std::string::npos)
    {
        ++leftOutBreaks[rule];
        return;
    }
    std::fprintf(stderr, "walk of seed %u, at step %d, %s: %s\n", seed, step, Name(rule), what.c_str());
    ++failures;
}

void WalkRules::Check(bool condition, const char* what)
{
    if (condition)
        return;
    // Unlike Fail, a check counts as a failure whatever is left out, and it marks no rule as
    // looked.
    std::fprintf(stderr, "walk of seed %u, at step %d: did not happen: %s\n", seed, step, what);
    ++failures;
}

void WalkRules::EndStep()
{
    // A rule counts at most once per step, however many times it looked or failed in that step.
    for (int rule = 0; rule < count; ++rule)
        if (looked[rule])
            ++steps[rule];
    looked.fill(false);
}

std::string WalkRules::Counts(int walked) const
{
    std::string text;
    for (int rule = 0; rule < count; ++rule)
    {
        char line[128];
        // This is the share of the walk: 25 steps of 200 walked gives 12.5 %. When nothing was
        // walked it gives 0 instead of dividing by zero.
        std::snprintf(line, sizeof line, "  %-52s %7lld steps (%5.1f %%)", Name(static_cast<Rule>(rule)),
                      static_cast<long long>(steps[rule]),
                      walked > 0 ? 100.0 * static_cast<double>(steps[rule]) / walked : 0.0);
        text += line;
        if (leftOutBreaks[rule] > 0)
        {
            std::snprintf(line, sizeof line, ", left out: %lld breaks",
                          static_cast<long long>(leftOutBreaks[rule]));
            text += line;
        }
        text += "\n";
    }
    return text;
}
