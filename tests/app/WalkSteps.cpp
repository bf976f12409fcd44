/*
 * Holds each step kind's weight and trace name, and draws one kind per step from the walk's seeded
 * generator. Draw asks the caller which kinds are possible, sums their weights, takes one number
 * below that sum through Pick, and walks the table subtracting weights until the number drops
 * below zero. So the rows' order, as well as their weights, decides which kind a given seed draws.
 */
#include "WalkSteps.h"

#include <cstddef>

namespace WalkSteps
{
namespace
{
struct Row
{
    Kind kind;
    int weight;
    const char* name;
};

// Most steps run with a unit there and answered: a unit lost or swapped is soon plugged in again and
// its question answered.
constexpr Row kRows[] = {
    {Kind::edit, 14, "edit"},
    {Kind::delayInGroup, 3, "delay in the ticked group"},
    {Kind::amplifier, 3, "amplifier"},
    {Kind::threshold, 3, "threshold"},
    {Kind::tickBox, 2, "the delay box 5-6 clicked"},
    {Kind::configuration, 5, "configuration"},
    {Kind::editMode, 4, "edit mode"},
    {Kind::typeNumber, 4, "a number typed into a field"},
    {Kind::tabAndType, 3, "Tab to a field and a number typed"},
    {Kind::paste, 4, "paste"},
    {Kind::openPreset, 3, "preset opened"},
    {Kind::sendAll, 5, "Send Editor's Data"},
    {Kind::take, 5, "Take Unit's Data"},
    {Kind::store, 2, "store"},
    {Kind::save, 2, "save"},
    {Kind::newDocument, 1, "New"},
    {Kind::quit, 2, "quit"},
    {Kind::answerQuestion, 40, "the connect question answered"},
    {Kind::unitsReport, 7, "the unit's report"},
    {Kind::unitsSetup, 3, "the unit's report of another configuration or edit mode"},
    {Kind::unitsRecall, 2, "the unit's recall"},
    {Kind::compareOn, 3, "Compare on at the unit"},
    {Kind::compareOff, 8, "Compare off at the unit"},
    {Kind::stopsReading, 2, "the unit stops reading"},
    {Kind::readsAgain, 6, "the unit reads again"},
    {Kind::answersLate, 2, "the unit slow to answer"},
    {Kind::givesLateAnswer, 5, "the unit gives one answer late"},
    {Kind::leavesOneUnanswered, 1, "the unit will leave its next request unanswered"},
    {Kind::pause, 2, "a long pause: every wait for the unit runs out"},
    {Kind::lose, 1, "the unit lost"},
    {Kind::plugIn, 20, "a unit plugged in"},
    {Kind::swapUnit, 2, "the unit unplugged and another plugged in between two ticks"},
};
// Ties the table's length to the enum, so a kind added without a row fails to compile.
static_assert(sizeof kRows / sizeof kRows[0] == static_cast<size_t>(Kind::count), "a row for every kind");
} // namespace

bool AtWindowControls(Kind kind)
{
    // Relies on edit through paste being declared together, first, in the enum.
    return kind >= Kind::edit && kind <= Kind::paste;
}

const char* Name(Kind kind)
{
    for (const Row& row : kRows)
        if (row.kind == kind)
            return row.name;
    // Every kind has a row, so "?" comes only for a value outside the table, such as Kind::count.
    return "?";
}

int Pick(std::mt19937& random, int count)
{
    // count must be above zero.
    return static_cast<int>(random() % static_cast<uint32_t>(count));
}

Kind Draw(std::mt19937& random, const std::function<bool(Kind)>& possible)
{
    int total = 0;
    // Caches possible's answers, so both passes below see the same kinds.
    bool able[static_cast<size_t>(Kind::count)] = {};
    for (const Row& row : kRows)
    {
        able[static_cast<size_t>(row.kind)] = possible(row.kind);
        if (able[static_cast<size_t>(row.kind)])
            total += row.weight;
    }
    int pick = Pick(random, total);
    for (const Row& row : kRows)
    {
        if (!able[static_cast<size_t>(row.kind)])
            continue;
        // Example: with only edit (14) and delayInGroup (3) possible, total is 17. A pick of 15
        // leaves 1 after edit and -2 after delayInGroup, so delayInGroup is drawn.
        pick -= row.weight;
        if (pick < 0)
            return row.kind;
    }
    // Since pick is below the sum of the possible weights, the loop returns before this line
    // whenever that sum is above zero.
    return Kind::pause;
}
} // namespace WalkSteps
