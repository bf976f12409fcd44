#pragma once

#include "WalkSteps.h"

#include <cstdint>

class WalkRules;
class WalkSession;

/** The rules the session walk checks once a step has come to rest, beside those its exchanges check as
    they end (WalkSession): the dialogs asked, the document's changed mark, that nothing followed a
    value from the unit back to it, and that the unit holds what the editor holds for it. Message
    thread. */
class WalkChecks final
{
public:
    WalkChecks(WalkSession& session, WalkRules& rules);

    /** The step begins: what the checks compare with is taken. */
    void BeginStep();
    /** The dialogs asked since the last look: each on the message thread, a question before a
        configuration or edit-mode change only for the user's own choice of another one (userChange). */
    void CheckDialogs(bool userChange);
    /** Once the step of the kind has come to rest. */
    void CheckStep(WalkSteps::Kind kind);

private:
    void CheckMark();
    /** The unit holds every value the editor holds for it: the editor's values, or in Compare those that
        Compare put aside. */
    void CheckUnitsValues();
    /** The unit holds the value a number typed in the step gave. */
    void CheckTypedAtUnit();

    WalkSession& session;
    WalkRules& rules;
    int setValuesBefore = 0;
    uint32_t openingBefore = 0; // the link's opening as the step began
};
