/*
 * Compares the session with the walk's model around each step. BeginStep must run before the step:
 * it takes the unit's count of values set and the link's open count. CheckStep runs once the step
 * is done and uses those figures. A rule counts as looked in (Look) wherever its check runs, and
 * it breaks (Fail) once per fault found, so one step can break a rule more than once.
 */
#include "WalkChecks.h"

#include "WalkRules.h"
#include "WalkSession.h"
#include "WalkValues.h"
#include "app/ShellTexts.h"
#include "device/XParamDoc.h"

#include <cstddef>
#include <string>
#include <vector>

using namespace WalkValues;

namespace
{
/** At most this many of the values that differ are told. */
constexpr size_t kDifferencesTold = 5;
} // namespace

WalkChecks::WalkChecks(WalkSession& walkSession, WalkRules& walkRules)
    : session(walkSession), rules(walkRules)
{
}

void WalkChecks::BeginStep()
{
    const WalkSession::Model& model = session.model;
    // With no unit or only a bootloader, the figure is 0; CheckStep compares it only under the
    // same condition.
    setValuesBefore = model.present && !model.bootloader ? session.Unit().setValuesTaken : 0;
    // If the link opened again during the step, CheckStep skips the userEditAlone comparison
    // altogether.
    openingBefore = session.Link().GetLink().GetOpenCount();
}

void WalkChecks::CheckDialogs(bool userChange)
{
    for (const WalkDialogs::Asked& asked : session.Dialogs().Take())
    {
        // A cut told while the model holds the send-all's answer as untold breaks
        // confirmedWhenAnswered.
        if (session.model.sendAllUntold && asked.title == UnitConnectionTexts::kSendCutTitle)
            rules.Fail(WalkRules::confirmedWhenAnswered,
                       "a send-all that may have lost its answer to one the unit never gave was told as cut");
        // Every dialog taken counts as a look, whether or not it ran off the thread.
        rules.Look(WalkRules::modalOnMessageThread);
        if (asked.offMessageThread)
            rules.Fail(WalkRules::modalOnMessageThread, "\"" + asked.title + "\" ran off the message thread");
        if (asked.changeQuestion)
        {
            rules.Look(WalkRules::askedForUsersChange);
            // CheckStep passes false, so a change question still untaken when the step is checked
            // always breaks the rule.
            if (!userChange)
                rules.Fail(WalkRules::askedForUsersChange,
                           "\"" + asked.title + "\" was asked for a change the user did not make");
        }
    }
}

void WalkChecks::CheckStep(WalkSteps::Kind kind)
{
    using Kind = WalkSteps::Kind;
    CheckDialogs(false);
    CheckMark();
    const WalkSession::Model& model = session.model;
    // Steps whose values come from the unit, a take or Compare: nothing follows them to the unit.
    const bool fromUnit = kind == Kind::unitsReport || kind == Kind::unitsSetup ||
                          kind == Kind::unitsRecall || kind == Kind::compareOn || kind == Kind::compareOff;
    // All three must hold, or userEditAlone is not looked in for this step.
    if (fromUnit && model.present && !model.bootloader &&
        session.Link().GetLink().GetOpenCount() == openingBefore)
    {
        rules.Look(WalkRules::userEditAlone);
        // For example, 12 values set before and 14 after gives "2 values went to the unit".
        if (session.Unit().setValuesTaken != setValuesBefore)
            rules.Fail(WalkRules::userEditAlone,
                       std::to_string(session.Unit().setValuesTaken - setValuesBefore) +
                           " values went to the unit after a value came from it, a take or Compare");
    }
    // Where a question would come for a change the user did not make.
    if (kind == Kind::unitsSetup || kind == Kind::unitsRecall || kind == Kind::configuration ||
        kind == Kind::editMode)
        rules.Look(WalkRules::askedForUsersChange);
    // The unit's values and the typed value are compared only once the session is at rest.
    if (session.AtRest())
    {
        CheckUnitsValues();
        // In Compare the editor shows values other than those the unit holds, so the typed value
        // is not checked there.
        if (model.typed.param != nullptr && !model.inCompare)
            CheckTypedAtUnit();
    }
}

void WalkChecks::CheckMark()
{
    rules.Look(WalkRules::changedMark);
    const WalkSession::Model& model = session.model;
    // Both marks must equal expectedMark; for example, modified set but documentDirty 0 with a
    // mark expected fails on dirty alone.
    const bool modified = session.App().GetParamDoc()->IsModified();
    const bool dirty = session.App().GetParam(GlobalParamTables::kDocumentDirtyId)->GetValue() != 0.0;
    if (modified != model.expectedMark || dirty != model.expectedMark)
        rules.Fail(WalkRules::changedMark,
                   std::string("the document's mark is ") + (modified ? "set" : "clear") +
                       " (documentDirty " + (dirty ? "1" : "0") + "), " +
                       (model.expectedMark ? "a user's edit entered (" + model.markReason + ")"
                                           : std::string("no user's edit")) +
                       " since the last open, save or New");
}

void WalkChecks::CheckUnitsValues()
{
    const WalkRules::Rule rule =
        session.model.inCompare ? WalkRules::unitHoldsShownInCompare : WalkRules::unitHoldsShown;
    rules.Look(rule);
    const std::vector<WalkSession::Apart> apart = session.ValuesApart();
    // With 8 values apart, only the first 5 are told, each as its own failure.
    for (size_t at = 0; at < apart.size() && at < kDifferencesTold; ++at)
    {
        const auto [wireId, param] = apart[at];
        rules.Fail(rule, std::string("the editor holds ") + param->GetFullPath().CStr() + " (" +
                             std::to_string(wireId) + Text(") at %g", param->GetValue()) +
                             Text(", the unit %g", session.Unit().Value(wireId)));
    }
}

void WalkChecks::CheckTypedAtUnit()
{
    const WalkSession::Model::Edit& typed = session.model.typed;
    const int wireId = session.Watcher().FindLiveWireId(typed.param);
    // A parameter with no live wire id is not looked in at all, so typedAsShown's count does not
    // grow.
    if (wireId < 0)
        return;
    rules.Look(WalkRules::typedAsShown);
    const double unitsValue = session.Unit().Value(wireId);
    // SameOnWire decides the match, not exact equality of the two doubles.
    if (!SameOnWire(typed.param, typed.value, unitsValue))
        rules.Fail(WalkRules::typedAsShown, std::string("the number typed gave ") +
                                                typed.param->GetFullPath().CStr() + Text(" %g", typed.value) +
                                                Text(", the unit holds %g", unitsValue));
}
