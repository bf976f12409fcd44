#pragma once

#include <cstdint>
#include <functional>
#include <random>

/** The kinds of step the session walk takes, what a user or a unit does, with their weights, and the
    one draw per step from the walk's seeded generator among the kinds possible then. */
namespace WalkSteps
{
enum class Kind
{
    // The user, at a window's control.
    edit,
    delayInGroup,
    amplifier,
    threshold,
    tickBox,
    configuration,
    editMode,
    typeNumber,
    tabAndType,
    paste,
    // The user, at the menus and the connect question.
    openPreset,
    sendAll,
    take,
    store,
    save,
    newDocument,
    quit,
    answerQuestion,
    // The unit.
    unitsReport,
    unitsSetup,
    unitsRecall,
    compareOn,
    compareOff,
    stopsReading,
    readsAgain,
    answersLate,
    givesLateAnswer,
    leavesOneUnanswered,
    // Time and the cable.
    pause,
    lose,
    plugIn,
    swapUnit,
    count
};

/** Whether the kind is the user's at a window's control. */
bool AtWindowControls(Kind kind);

/** The step's name in the walk's trace. */
const char* Name(Kind kind);

/** One draw from random among the kinds possible says: each with its weight. */
Kind Draw(std::mt19937& random, const std::function<bool(Kind)>& possible);

/** A number 0..count - 1 from random (one draw). */
int Pick(std::mt19937& random, int count);
} // namespace WalkSteps
