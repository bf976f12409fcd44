// The walk's unit session driven step by step, where a short fixed sequence shows how the walk models
// the session: Compare at the unit after Send Editor's Data, with and without a restart before it.

#include "WalkSession.h"

#include "WalkChecks.h"
#include "WalkRules.h"
#include "WalkSteps.h"
#include "WalkUnit.h"
#include "WalkUser.h"
#include "WalkValues.h"
#include "core/ChildScenario.h"
#include "device/SendAllParamsJob.h"

#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace WalkValues;

namespace WalkSessionTests
{
/** The walk's session, its user and checks, with its first unit greeted and its data taken. */
struct Walked
{
    WalkRules rules;
    std::mt19937 random{1};
    WalkSession session{rules, random};
    WalkUser user{session, rules, random};
    WalkChecks checks{session, rules};

    Walked()
    {
        session.StartWithUnit();
        rules.EndStep();
    }
};

/** A unit plugged in and answered Send Editor's Data, its next request to go unanswered, turns Compare
    on by itself: at rest, the compare copies hold what the unit holds (rule (k)). Before it, the editor
    may have quit while the recall after a store, which the unit heard only as the quit began, waited
    for an answer the unit left out: the restart knows nothing of that re-read. */
TEST(WalkSession, CompareAtTheUnitAfterSendEditorsData)
{
    const struct
    {
        const char* name;
        bool restartFirst;
    } cases[] = {{"the same run", false}, {"after a restart whose recall's re-read went unanswered", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each in a program of its own, as the walks run.
        ChildScenario::ExpectPasses(
            [restartFirst = c.restartFirst]
            {
                Walked walked;
                WalkSession& session = walked.session;
                WalkRules& rules = walked.rules;
                if (restartFirst)
                {
                    session.model.reading = false;
                    session.Unit().leavesNextUnanswered = true;
                    walked.user.Store(true);
                    session.Settle(false);
                    session.Quit();
                }
                else
                {
                    session.Lose(true);
                }
                session.PlugIn(false);
                session.Pump();
                session.Answered();
                rules.Check(session.SendAll().Start(), "Send Editor's Data started");
                session.WatchSendAll();
                session.Settle(false);
                rules.Check(session.model.synced, "Send Editor's Data confirmed");
                session.Unit().leavesNextUnanswered = true;

                walked.checks.BeginStep();
                session.CompareAtUnit(true);
                session.Settle(false);
                rules.Check(session.AtRest(), "at rest in Compare");
                walked.checks.CheckStep(WalkSteps::Kind::compareOn);
                return rules.GetFailures();
            });
    }
}

/** A unit that does not read yet is told to store, then recalls a preset of another configuration on
    its own and leaves its next request unanswered: the editor gives up the recall's take. Once the unit
    reads, it leaves that request out, stores and says so: the store's take answers the request owed,
    and the editor may keep its own values, so the walk tells it as lost (rules (b) and (j) then do not
    hold it to the unit's). The take after it brings the editor level with the unit again. */
TEST(WalkSession, TakeAfterAnOwedAnswerMayBeLost)
{
    ChildScenario::ExpectPasses(
        []
        {
            Walked walked;
            WalkSession& session = walked.session;
            WalkRules& rules = walked.rules;
            WalkUnit& unit = session.Unit();
            session.model.reading = false;
            walked.user.Store(true);
            session.Settle(false);
            unit.answersLate = true;
            unit.leavesNextUnanswered = true;

            unit.Value(ConfigWireId()) = ConfigParam()->GetValue() == 5.0 ? 4.0 : 5.0;
            session.AwaitTake();
            unit.TellRecall();
            session.Settle(true);
            unit.answersLate = false;

            session.model.notes.clear();
            session.model.reading = true;
            session.Settle(false);
            rules.Check(session.model.notes == std::vector<std::string>{"stored", "take whole (lost)"},
                        "the store's take told as lost");

            walked.checks.BeginStep();
            session.AwaitTake();
            session.Watcher().RequestAllParams();
            session.Settle(false);
            rules.Check(session.AtRest(), "at rest after the next take");
            walked.checks.CheckStep(WalkSteps::Kind::take);
            return rules.GetFailures();
        });
}
} // namespace WalkSessionTests
