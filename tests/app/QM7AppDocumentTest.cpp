// The application and its preset document as the program runs them, on the simulated unit: a preset
// file opened is a clean document once the unit has every value of it, also after the unit has said
// that its own preset now holds unsaved changes; a user's edit marks it, also one made while the
// hand-shake waits for the unit; a take of the unit's data leaves it unchanged, a take cut short
// keeps the edit marked; and a quit with a changed document offers to save it first.

#include "StartupTest.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "device/ChannelLists.h"
#include "device/DeviceCommWatcher.h"
#include "device/SendAllParamsJob.h"
#include "device/XParamDoc.h"
#include "gui/XDocumentCmd.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace QM7AppDocumentTests
{
class QM7AppDocumentTest : public StartupTest, public ::testing::WithParamInterface<const char*>
{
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
            AppScenario::PostedWork posted(*app);
            // The hand-shake ends with the request: the unit's values come after it.
            SCENARIO_CHECK(
                AppScenario::Scenario::RunUntil([&] { return !app->GetDeviceWatcher()->IsReceivingAll(); }));
            SCENARIO_CHECK(posted.RunThrough());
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
            SCENARIO_CHECK(posted.RunThrough());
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

/** The user moves input A's first band gain away from what it holds. */
void Edit()
{
    XParam* gain = GetInputChannel(0)->GetParam(kInputGainId);
    gain->ChangeValue(gain->GetValue() == kEditorsGain ? kEditorsGain + 1.0 : kEditorsGain, true);
}

/** How a take of the unit's data ends. */
struct TakeCase
{
    const char* name;
    /** The unit's options when it comes back: as it is, or gone after some frames of its answer. */
    std::vector<juce::String> options;
    bool whole;
};

void PrintTo(const TakeCase& take, std::ostream* out)
{
    *out << take.name;
}

class TakeTest : public StartupTest, public ::testing::WithParamInterface<TakeCase>
{
};

// The editor's data sent, an edit, the unit gone and back, its data taken: the unit's values replace
// the editor's, and the document is unchanged; a take cut short leaves the editor's values and their
// mark.
TEST_P(TakeTest, ATakeLeavesTheDocumentUnchangedAndACutOneKeepsTheEdit)
{
    ExpectPasses(
        [this]
        {
            int failures = 0;
            SCENARIO_CHECK(StartUnitAndWait());
            int connects = 0;
            AnswerBy(
                [&connects](const Asked& asked)
                {
                    if (asked.title == UnitConnection::kConnectTitle)
                        return ++connects == 1 ? XDialog::kNo : XDialog::kOK;
                    return asked.title == kQuitTitle ? XDialog::kCancel : XDialog::kOK;
                });
            StartEditor();
            SendAllParamsJob* job = app->GetSendAllJob();
            SCENARIO_CHECK(RunWhileTheExchangeMoves([&] { return job->HasFinished() && !job->IsRunning(); }));
            AppScenario::PostedWork posted(*app);
            Edit();
            SCENARIO_CHECK(posted.RunThrough());
            XParamDoc* document = app->GetParamDoc();
            SCENARIO_CHECK(document->IsModified());

            StopUnit();
            SCENARIO_CHECK(AppScenario::Scenario::RunUntil([] { return Value("QM7\\usbActive") == 0.0; }));
            juce::StringArray options;
            for (const juce::String& option : GetParam().options)
                options.add(option);
            SCENARIO_CHECK(StartUnitAndWait(options));
            if (GetParam().whole)
            {
                SCENARIO_CHECK(RunWhileTheExchangeMoves(
                    [&]
                    {
                        return connects == 2 && app->GetUnitConnection().IsHandshakeDone() &&
                               !app->GetDeviceWatcher()->IsReceivingAll();
                    }));
                SCENARIO_CHECK(posted.RunThrough());
                SCENARIO_CHECK(!document->IsModified());
                SCENARIO_CHECK(Value("QM7\\documentDirty") == 0.0);
            }
            else
            {
                SCENARIO_CHECK(RunWhileTheExchangeMoves(
                    [&] { return CountDialogs(UnitConnection::kTakeCutTitle) == 1; }));
                SCENARIO_CHECK(posted.RunThrough());
                SCENARIO_CHECK(connects == 2);
                SCENARIO_CHECK(document->IsModified());
            }
            EndEditor();
            return failures;
        });
}

INSTANTIATE_TEST_SUITE_P(Ends, TakeTest,
                         ::testing::Values(TakeCase{"Whole", {}, true},
                                           // Gone once it has sent a third of its answer.
                                           TakeCase{"Cut", {"--unplug-after", "sent:8:48"}, false}),
                         [](const ::testing::TestParamInfo<TakeCase>& info)
                         { return std::string(info.param.name); });

/** How the connect question is answered after an edit made while the hand-shake waited. */
struct HandshakeCase
{
    const char* name;
    XDialogResult connectAnswer;
};

void PrintTo(const HandshakeCase& handshake, std::ostream* out)
{
    *out << handshake.name;
}

class EditDuringHandshakeTest : public StartupTest, public ::testing::WithParamInterface<HandshakeCase>
{
};

// The unit answers the device info late; meanwhile the user edits. The hand-shake's end leaves the
// edit marked: after "Send Editor's Data" the edit has reached the unit and the document is still
// changed; after a take the unit's values replace the editor's and the document is unchanged; the
// connect question's Quit offers to save the changed document first.
TEST_P(EditDuringHandshakeTest, TheHandshakesEndLeavesAnEditMarked)
{
    const HandshakeCase handshake = GetParam();
    ExpectPasses(
        [this, handshake]
        {
            int failures = 0;
            constexpr int kLateMs = 3000;
            SCENARIO_CHECK(StartUnitAndWait(
                {"--answer-late", juce::String(kDeviceInfoCommand) + ":" + juce::String(kLateMs)}));
            AnswerBy(
                [handshake](const Asked& asked)
                {
                    if (asked.title == XDocumentCmd::kSaveQuestionTitle)
                        return XDialog::kCancel; // stays: the editor is ended below
                    return AnswerConnect(asked, handshake.connectAnswer, XDialog::kCancel);
                });
            StartEditor(false);
            SCENARIO_CHECK(AppScenario::Scenario::RunUntil(
                [&]
                {
                    const DeviceCommWatcher* watcher = app->GetDeviceWatcher();
                    return watcher != nullptr && watcher->IsAwaitingDeviceInfo();
                }));
            XParamDoc* document = app->GetParamDoc();
            SCENARIO_CHECK(!document->IsModified());
            Edit();
            const double edited = GetInputChannel(0)->GetParam(kInputGainId)->GetValue();
            SCENARIO_CHECK(document->IsModified());
            SCENARIO_CHECK(
                RunWhileTheExchangeMoves([&] { return !app->GetUnitConnection().IsConnecting(); }));
            AppScenario::PostedWork posted(*app);
            if (handshake.connectAnswer == XDialog::kNo)
            {
                SendAllParamsJob* job = app->GetSendAllJob();
                SCENARIO_CHECK(
                    RunWhileTheExchangeMoves([&] { return job->HasFinished() && !job->IsRunning(); }));
                SCENARIO_CHECK(posted.RunThrough());
                bool reached = false;
                const int wireId =
                    app->GetDeviceWatcher()->FindLiveWireId(GetInputChannel(0)->GetParam(kInputGainId));
                for (const FrameBytes::Sent& frame : UnitReceived(kSetValueCommand))
                {
                    float value = 0.0F;
                    std::memcpy(&value, frame.payload.data() + 3, sizeof value);
                    reached = reached || (FrameBytes::U16At(frame.payload, 0) == wireId && value == edited);
                }
                SCENARIO_CHECK(reached);
                SCENARIO_CHECK(document->IsModified());
                SCENARIO_CHECK(Value("QM7\\documentDirty") == 1.0);
            }
            else if (handshake.connectAnswer == XDialog::kOK)
            {
                SCENARIO_CHECK(
                    RunWhileTheExchangeMoves([&] { return !app->GetDeviceWatcher()->IsReceivingAll(); }));
                SCENARIO_CHECK(posted.RunThrough());
                SCENARIO_CHECK(GetInputChannel(0)->GetParam(kInputGainId)->GetValue() != edited);
                SCENARIO_CHECK(!document->IsModified());
                SCENARIO_CHECK(Value("QM7\\documentDirty") == 0.0);
            }
            else
            {
                SCENARIO_CHECK(AppScenario::Scenario::RunUntil(
                    [&] { return CountDialogs(XDocumentCmd::kSaveQuestionTitle) == 1; }));
                SCENARIO_CHECK(CountDialogs(kQuitTitle) == 0);
                SCENARIO_CHECK(app->quits == 0);
                SCENARIO_CHECK(document->IsModified());
            }
            EndEditor();
            return failures;
        });
}

INSTANTIATE_TEST_SUITE_P(Answers, EditDuringHandshakeTest,
                         ::testing::Values(HandshakeCase{"Send", XDialog::kNo},
                                           HandshakeCase{"Take", XDialog::kOK},
                                           HandshakeCase{"Quit", XDialog::kCancel}),
                         [](const ::testing::TestParamInfo<HandshakeCase>& info)
                         { return std::string(info.param.name); });

/** A quit asked for (Ctrl+Q, the close box, File > Exit), and how it is answered. */
struct QuitCase
{
    const char* name;
    /** An edit comes before the quit. */
    bool edited;
    /** The answer to the save question. */
    XDialogResult saveAnswer;
    /** The preset file's folder is gone: the save fails. */
    bool folderGone;
    bool quits;
};

void PrintTo(const QuitCase& quit, std::ostream* out)
{
    *out << quit.name;
}

class QuitOfferTest : public StartupTest, public ::testing::WithParamInterface<QuitCase>
{
};

// Unchanged, the quit asks "Quit KRX-640 Editor?" alone, as ever. Changed, it offers to save the
// document first, as New and Open do, and asks nothing more: Yes saves and quits, No quits without
// saving, Cancel stays, and a save that fails says so and stays.
TEST_P(QuitOfferTest, AQuitWithAChangedDocumentOffersToSaveItFirst)
{
    const QuitCase quit = GetParam();
    ExpectPasses(
        [this, quit]
        {
            int failures = 0;
            AnswerBy(
                [quit](const Asked& asked)
                { return asked.title == XDocumentCmd::kSaveQuestionTitle ? quit.saveAnswer : XDialog::kOK; });
            StartEditor();
            const std::filesystem::path presetFolder = std::filesystem::path(folder.Path()) / "presets";
            const std::filesystem::path preset = presetFolder / "Preset.qm7";
            std::filesystem::create_directories(presetFolder);
            std::filesystem::copy_file(
                std::string(KRX_SOURCE_DIR) + "/tests/device/data/presets/Defaults.qm7", preset);
            XParamDoc* document = app->GetParamDoc();
            SCENARIO_CHECK(document->Open(preset.c_str()) == 0);
            AppScenario::PostedWork posted(*app);
            SCENARIO_CHECK(posted.RunThrough());
            const auto contents = [&preset]
            {
                std::ifstream in(preset);
                return std::string(std::istreambuf_iterator<char>(in), {});
            };
            const std::string opened = contents();
            if (quit.edited)
                Edit();
            if (quit.folderGone)
                std::filesystem::remove_all(presetFolder);
            SCENARIO_CHECK(posted.RunThrough());
            SCENARIO_CHECK(document->IsModified() == quit.edited);
            dialogs.clear();

            app->PostCode(XMsgCode::kQuitApplication);
            SCENARIO_CHECK(AppScenario::Scenario::RunUntil([&] { return !dialogs.empty(); }));
            SCENARIO_CHECK(posted.RunThrough());
            SCENARIO_CHECK(CountDialogs(XDocumentCmd::kSaveQuestionTitle) == (quit.edited ? 1 : 0));
            SCENARIO_CHECK(CountDialogs(kQuitTitle) == (quit.edited ? 0 : 1));
            bool toldFailure = false;
            for (const Asked& asked : dialogs)
                toldFailure = toldFailure || asked.text.rfind(XDocumentCmd::kSaveFailedText, 0) == 0;
            SCENARIO_CHECK(toldFailure == quit.folderGone);
            if (quit.quits)
                SCENARIO_CHECK(AppScenario::Scenario::RunUntil([&] { return app->quits == 1; }));
            else
                SCENARIO_CHECK(app->quits == 0);
            // Saved on Yes alone; the changes stay marked while the editor stays.
            const bool saved = quit.edited && quit.saveAnswer == XDialog::kOK && !quit.folderGone;
            if (!quit.folderGone)
                SCENARIO_CHECK((contents() != opened) == saved);
            SCENARIO_CHECK(document->IsModified() == (quit.edited && !saved));
            EndEditor();
            return failures;
        });
}

INSTANTIATE_TEST_SUITE_P(Answers, QuitOfferTest,
                         ::testing::Values(QuitCase{"Unchanged", false, XDialog::kCancel, false, true},
                                           QuitCase{"ChangedYes", true, XDialog::kOK, false, true},
                                           QuitCase{"ChangedNo", true, XDialog::kNo, false, true},
                                           QuitCase{"ChangedCancel", true, XDialog::kCancel, false, false},
                                           QuitCase{"ChangedYesSaveFails", true, XDialog::kOK, true, false}),
                         [](const ::testing::TestParamInfo<QuitCase>& info)
                         { return std::string(info.param.name); });
} // namespace QM7AppDocumentTests
