// The application and its preset document with a unit connected, as the program runs them on the
// simulated unit: a preset file opened is a clean document once the unit has every value of it, also
// after the unit has said that its own preset now holds unsaved changes; a user's edit marks it.

#include "StartupTest.h"
#include "core/XHandler.h"
#include "core/XMessage.h"
#include "device/ChannelLists.h"
#include "device/SendAllParamsJob.h"
#include "device/XParamDoc.h"

#include <gtest/gtest.h>
#include <string>

namespace QM7AppDocumentTests
{
/** A handler of the application's looper that notes when the message posted to it was handled: the
    looper's port is in order, so every reaction posted to that looper before it has run by then. */
class PostedReactionsProbe final : public XHandler
{
public:
    static constexpr uint32_t kProbeCode = 7301;

    PostedReactionsProbe() : XHandler("posted reactions probe") {}
    void MessageReceived(XMessage& message) override
    {
        if (message.GetWhat() == kProbeCode)
            handled = true;
        else
            XHandler::MessageReceived(message);
    }

    bool handled = false; // message thread only
};

class QM7AppDocumentTest : public StartupTest, public ::testing::WithParamInterface<const char*>
{
protected:
    /** Runs the message loop until every reaction posted to the application's looper so far has run;
        whether it did. */
    bool RunPostedReactions()
    {
        PostedReactionsProbe probe;
        if (!app->AddHandler(&probe))
            return false;
        const bool ran = probe.PostCode(PostedReactionsProbe::kProbeCode) == 0 &&
                         AppScenario::Scenario::RunUntil([&] { return probe.handled; });
        app->RemoveHandler(&probe);
        return ran;
    }
};

TEST_P(QM7AppDocumentTest, AFileOpenedWhileConnectedIsCleanOnceTheUnitHasItAndAUsersEditMarksIt)
{
    ExpectPasses(
        [this]
        {
            int failures = 0;
            SCENARIO_CHECK(StartUnitAndWait());
            // The unit's data is taken: the unit's own preset holds no unsaved change until the
            // open's send-all changes it.
            AnswerBy([](const Asked& asked) { return AnswerConnect(asked, XDialog::kOK, XDialog::kCancel); });
            StartEditor();
            // The hand-shake ends with the request: the unit's values come after it.
            SCENARIO_CHECK(
                AppScenario::Scenario::RunUntil([&] { return !app->GetDeviceWatcher()->IsReceivingAll(); }));
            SCENARIO_CHECK(RunPostedReactions());
            SCENARIO_CHECK(!app->IsGlobalDirty());
            SendAllParamsJob* job = app->GetSendAllJob();
            SCENARIO_CHECK(!job->HasFinished());

            XParamDoc* document = app->GetParamDoc();
            const std::string path = std::string(KRX_SOURCE_DIR) + "/tests/device/data/presets/" + GetParam();
            SCENARIO_CHECK(document->Open(path.c_str()) == 0);
            SCENARIO_CHECK(!document->IsModified());
            // The unit confirms the send-all after every value and the report of its own unsaved
            // change, which come in order on the one link.
            SCENARIO_CHECK(
                AppScenario::Scenario::RunUntil([&] { return job->HasFinished() && !job->IsRunning(); }));
            SCENARIO_CHECK(!job->WasCut());
            SCENARIO_CHECK(AppScenario::Scenario::RunUntil([&] { return app->IsGlobalDirty(); }));
            SCENARIO_CHECK(RunPostedReactions());
            SCENARIO_CHECK(!document->IsModified());

            XParam* gain = GetInputChannel(0)->GetParam(kInputGainId);
            SCENARIO_CHECK(gain->ChangeValue(kEditorsGain, true));
            SCENARIO_CHECK(AppScenario::Scenario::RunUntil([&] { return document->IsModified(); }));
            EndEditor();
            return failures;
        });
}

INSTANTIATE_TEST_SUITE_P(Files, QM7AppDocumentTest, ::testing::Values("Defaults.qm7", "Edited.qm7"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param).substr(0, std::string(info.param).find('.')); });
} // namespace QM7AppDocumentTests
