// The editor's start-up, connect hand-shake, idle pulse and quit, as the program runs them: the whole
// start-up in a child process (see core/ChildScenario.h) on the simulated unit of the test's own
// device folder, with every dialog answered through the dialogs' answer hook.

#include "StartupTest.h"
#include "app/FrontPanelDisplay.h"
#include "app/UnitConnection.h"
#include "app/UploadPresetDialog.h"
#include "core/ParamRegistry.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommWatcher.h"
#include "device/ParamPaths.h"
#include "device/PresetsManager.h"
#include "device/TWRPCUSBConnection.h"
#include "device/UnitShape.h"
#include "device/UsbLinkManager.h"
#include "device/UsbUnitPeer.h"
#include "device/XParamDoc.h"
#include "files/FileDialogChooser.h"
#include "files/XVolumeManager.h"
#include "gui/XDialog.h"
#include "gui/XDocumentCmd.h"
#include "gui/XOKDialog.h"
#include "platform/PlatformInstanceLock.h"
#include "support/SimUnitTest.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace QM7AppStartupTests
{
/** Opens a peer's end towards the editor on a thread of its own as soon as the editor's reader is
    there, however long the editor's start-up takes on a loaded machine: it tries until it has
    connected or Stop is called, which joins the thread (as the object's end does). */
class PeerConnector final
{
public:
    explicit PeerConnector(UsbUnitPeer& peer)
        : thread(
              [this, &peer]
              {
                  while (!stopped.load() && !peer.ConnectOutgoing(kTryMs))
                  {
                  }
              })
    {
    }
    ~PeerConnector() { Stop(); }
    PeerConnector(const PeerConnector&) = delete;
    PeerConnector& operator=(const PeerConnector&) = delete;

    void Stop()
    {
        stopped.store(true);
        if (thread.joinable())
            thread.join();
    }

private:
    static constexpr int kTryMs = 100;
    std::atomic<bool> stopped{false};
    std::thread thread;
};

/** How long the hand-shake waits for a unit that never answers, in the clock's time: the greeting's
    settle and every poll for the device info. The exchange rests that long. */
constexpr uint32_t kSilentUnitWaitMs =
    UnitConnection::kHandshakeSettleMs +
    UnitConnection::kDeviceInfoPollMs * static_cast<uint32_t>(UnitConnection::kDeviceInfoMaxPolls + 1);

TEST_F(StartupTest, WithoutAUnitTheEditorStartsOfflineInTheFreeConfigurationAndSaysSoOnce)
{
    ExpectPasses(
        [this]
        {
            int failures = 0;
            AnswerBy([](const Asked&) { return XDialog::kOK; });
            StartEditor();
            SCENARIO_CHECK(dialogs.size() == 1);
            SCENARIO_CHECK(CountDialogs(UnitConnection::kNoHardwareTitle) == 1);
            SCENARIO_CHECK(!dialogs.empty() && dialogs[0].text == UnitConnection::kNoHardwareText);
            const std::vector<std::string> statuses = app->Statuses();
            SCENARIO_CHECK(!statuses.empty() && statuses.back() == UnitConnection::kNoConnectionStatus);
            SCENARIO_CHECK(Value("QM7\\enableChannelLinking") == 1.0);
            SCENARIO_CHECK(Value("preset\\CurrentConfig") == 4.0);
            SCENARIO_CHECK(Value("QM7\\usbActive") == 0.0);
            SCENARIO_CHECK(!app->GetParamDoc()->IsModified());
            for (int output = 1; output <= 6; ++output)
            {
                SCENARIO_CHECK(FindParam(ParamPaths::kOutputParamFormat, output, "outputGain")->GetValue() ==
                               -100.0);
                SCENARIO_CHECK(
                    FindParam(ParamPaths::kOutputParamFormat, output, "chFilterMode")->GetValue() == 8.0);
                XString label;
                label.Format("FR %d", output);
                SCENARIO_CHECK(FindParam(ParamPaths::kOutputParamFormat, output, "label")->GetText() ==
                               label);
            }
            SCENARIO_CHECK(GetCompareOutputChannel(5) != nullptr && GetCompareInputChannel(1) != nullptr);
            SCENARIO_CHECK(!app->GetUnitConnection().IsHandshakeDone());
            // The file layer serves the drive changes and the framework's file dialogs.
            SCENARIO_CHECK(app->GetVolumeUpdater() == &XVolumeManager::GetInstance());
            SCENARIO_CHECK(XDocumentCmd::GetFileChooser() == &FileDialogChooser::Instance());
            EndEditor();
            return failures;
        });
}

TEST_F(StartupTest, AUnitFoundButNotOpenedIsReportedWithWhatTheUserCanDo)
{
    ExpectPasses(
        [this]
        {
            int failures = 0;
            // As the link leaves it when a unit on USB refused it.
            const std::string reason =
                "Can not open device 0\nusb:001:005:7b3d:a701\nNo permission to use the USB "
                "device 7b3d:a701. Install the udev rule ...\n";
            UsbLinkManager::Instance().SetMessageText(reason.c_str());
            AnswerBy([](const Asked&) { return XDialog::kOK; });
            StartEditor();
            SCENARIO_CHECK(CountDialogs(UnitConnection::kNoHardwareTitle) == 1);
            SCENARIO_CHECK(!dialogs.empty() &&
                           dialogs[0].text == std::string(UnitConnection::kNoHardwareText) + "\n\n" + reason);
            UsbLinkManager::Instance().SetMessageText(XString());
            EndEditor();
            return failures;
        });
}

TEST_F(StartupTest, TakingTheUnitsDataReadsItsPresetsAndValuesAndThePulseMarksThePresetDirty)
{
    ExpectPasses(
        [this]
        {
            int failures = 0;
            SCENARIO_CHECK(StartUnitAndWait());
            AnswerBy(
                [](const Asked& asked)
                {
                    if (asked.title == UnitConnection::kConnectTitle)
                        GetInputChannel(0)->GetParam(kInputGainId)->SetValue(kEditorsGain, true);
                    return AnswerConnect(asked, XDialog::kOK, XDialog::kCancel);
                });
            StartEditor();
            SCENARIO_CHECK(CountDialogs(UnitConnection::kConnectTitle) == 1);
            SCENARIO_CHECK(CountDialogs(UnitConnection::kNoHardwareTitle) == 0);
            SCENARIO_CHECK(app->GetUnitConnection().IsHandshakeDone());
            SCENARIO_CHECK(Value("QM7\\usbActive") == 1.0);
            SCENARIO_CHECK(UnitGot(kGreetingCommand) && UnitGot(kCommand12) && UnitGot(kRequestAllCommand));
            // The hand-shake's frames in their order: greeting, device info, command 12, the edit
            // buffer's recall and command 12 again, the presets list, then the request for every value.
            std::vector<int> handshake;
            for (const FrameBytes::Sent& frame : UnitReceived())
                if (frame.command != kSetValueCommand && frame.command != kPresetFlagsCommand &&
                    (frame.command != kPresetInfoCommand || handshake.back() != kPresetInfoCommand))
                    handshake.push_back(frame.command);
            SCENARIO_CHECK((handshake == std::vector<int>{kGreetingCommand, kDeviceInfoCommand, kCommand12,
                                                          kRecallForSavingCommand, kCommand12,
                                                          kPresetInfoCommand, kRequestAllCommand}));
            SCENARIO_CHECK(UnitReceived(kPresetInfoCommand).size() >=
                           static_cast<size_t>(UnitShape::kPresetCount));
            // The 60 factory presets came with their names.
            XString name;
            int32_t flags = 0;
            SCENARIO_CHECK(PresetsManager::Instance().GetPresetEntry(20, &name, &flags) && !name.IsEmpty());
            // The unit's values are shown: the editor's own change is gone.
            SCENARIO_CHECK(AppScenario::Scenario::RunUntil(
                [] { return GetInputChannel(0)->GetParam(kInputGainId)->GetValue() != kEditorsGain; }));

            SCENARIO_CHECK(app->GetMainWindow() != nullptr && app->GetMainWindow()->isShowing());
            if (XView* window = app->GetMainWindow())
                GuiTestSupport::TakeScreenshot(*window, "editor-started-on-unit");

            // The display's mark of unsaved changes reaches presetDirty within a second or so.
            app->DrawDisplayColumn(QM7App::kDirtyMarkFirstRow, 184, 0x40);
            app->RepaintDisplay();
            SCENARIO_CHECK(app->IsPresetDirty());
            SCENARIO_CHECK(AppScenario::Scenario::RunUntil([] { return Value("QM7\\presetDirty") == 1.0; }));
            app->DrawDisplayColumn(QM7App::kDirtyMarkFirstRow, 184, 0);
            app->RepaintDisplay();
            SCENARIO_CHECK(AppScenario::Scenario::RunUntil([] { return Value("QM7\\presetDirty") == 0.0; }));

            // Ctrl+Q's request, answered No: nothing is sent and the editor stays.
            const size_t greetings = UnitReceived(kGreetingCommand).size();
            app->PostCode(XMsgCode::kQuitApplication);
            SCENARIO_CHECK(AppScenario::Scenario::RunUntil([&] { return CountDialogs(kQuitTitle) == 1; }));
            SCENARIO_CHECK(app->quits == 0);
            SCENARIO_CHECK(UsbLinkManager::Instance().IsConnected());
            // Answered Yes: "quitting...", the goodbye, the link closed, then the toolkit quits.
            script = [](const Asked&) { return XDialog::kOK; };
            app->PostCode(XMsgCode::kQuitApplication);
            SCENARIO_CHECK(AppScenario::Scenario::RunUntil([&] { return app->quits == 1; }));
            SCENARIO_CHECK(app->Statuses().back() == UnitConnection::kQuittingStatus);
            SCENARIO_CHECK(UnitGot(kGreetingCommand, greetings + 1));
            SCENARIO_CHECK(!UsbLinkManager::Instance().IsConnected());
            EndEditor();
            // The shutdown's goodbye found the link closed and sent nothing more.
            SCENARIO_CHECK(UnitReceived(kGreetingCommand).size() == greetings + 1);
            return failures;
        });
}

TEST_F(StartupTest, SendingTheEditorsDataSendsGlobalDirtyAndEveryParameter)
{
    ExpectPasses(
        [this]
        {
            int failures = 0;
            SCENARIO_CHECK(StartUnitAndWait());
            AnswerBy([](const Asked& asked) { return AnswerConnect(asked, XDialog::kNo, XDialog::kCancel); });
            StartEditor();
            SCENARIO_CHECK(app->GetUnitConnection().IsHandshakeDone());
            SCENARIO_CHECK(UnitGot(kParamIdCommand) && UnitGot(kBulkBracketCommand, 2));
            SCENARIO_CHECK(UnitReceived(kSetValueCommand).size() > 400);
            SCENARIO_CHECK(UnitReceived(kRequestAllCommand).empty());
            EndEditor();
            return failures;
        });
}

// How each kind of unit's connect dialog ends: the normal unit's "Quit" and the locked-out unit's
// No ask whether to quit; the slaved unit's Ok quits without asking. With a changed document each of
// them offers to save it first, as every other way out does: Yes saves and quits, No quits without
// saving, and Cancel keeps the editor open, the document unsaved, the unit connected without a
// synchronisation.
TEST_F(StartupTest, TheConnectDialogsLeadToTheQuitQuestionOrQuitAtOnce)
{
    struct Case
    {
        const char* name;
        const char* mode;
        const char* dialogKind;
        XDialogResult answer;
        /** A preset file opened and edited before the unit comes: the document is changed. */
        bool changed;
        /** The answer to the save question, asked only of a changed document. */
        XDialogResult saveAnswer;
        int quitQuestions;
        bool quits;
    };
    const Case cases[] = {
        {"normal", "normal", "UploadPresetDialog", XDialog::kCancel, false, XDialog::kCancel, 1, false},
        {"locked", "locked", "UploadPresetDialog", XDialog::kCancel, false, XDialog::kCancel, 1, false},
        {"slave", "slave", "XOKDialog", XDialog::kOK, false, XDialog::kCancel, 0, true},
        {"normal changed, No", "normal", "UploadPresetDialog", XDialog::kCancel, true, XDialog::kNo, 0, true},
        {"locked changed, Yes", "locked", "UploadPresetDialog", XDialog::kCancel, true, XDialog::kOK, 0,
         true},
        {"slave changed, Yes", "slave", "XOKDialog", XDialog::kOK, true, XDialog::kOK, 0, true},
        {"slave changed, No", "slave", "XOKDialog", XDialog::kOK, true, XDialog::kNo, 0, true},
        {"slave changed, Cancel", "slave", "XOKDialog", XDialog::kOK, true, XDialog::kCancel, 0, false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.name);
        ExpectPasses(
            [this, test]
            {
                int failures = 0;
                juce::StringArray options;
                if (std::string(test.mode) != "normal")
                    options.addArray({"--mode", test.mode});
                AnswerBy(
                    [&](const Asked& asked)
                    {
                        if (asked.title == XDocumentCmd::kSaveQuestionTitle)
                            return test.saveAnswer;
                        return AnswerConnect(asked, test.answer, XDialog::kCancel);
                    });
                const std::filesystem::path preset = std::filesystem::path(folder.Path()) / "Preset.qm7";
                const auto contents = [&preset]
                {
                    std::ifstream in(preset);
                    return std::string(std::istreambuf_iterator<char>(in), {});
                };
                std::string opened;
                if (test.changed)
                {
                    // Without a unit, the user opens a preset file and edits it; then the unit comes.
                    StartEditor();
                    std::filesystem::copy_file(
                        std::string(KRX_SOURCE_DIR) + "/tests/device/data/presets/Defaults.qm7", preset);
                    SCENARIO_CHECK(app->GetParamDoc()->Open(preset.c_str()) == 0);
                    opened = contents();
                    AppScenario::PostedWork posted(*app);
                    XParam* gain = GetInputChannel(0)->GetParam(kInputGainId);
                    SCENARIO_CHECK(gain->ChangeValue(kEditorsGain, true));
                    SCENARIO_CHECK(posted.RunThrough());
                    SCENARIO_CHECK(app->GetParamDoc()->IsModified());
                    dialogs.clear();
                    SCENARIO_CHECK(StartUnitAndWait(options));
                    SCENARIO_CHECK(RunWhileTheExchangeMoves(
                        [&] { return CountDialogs(UnitConnection::kConnectTitle) == 1; }));
                }
                else
                {
                    SCENARIO_CHECK(StartUnitAndWait(options));
                    StartEditor();
                }
                SCENARIO_CHECK(dialogs.size() >= 1 && dialogs[0].kind == test.dialogKind);
                if (test.quits)
                {
                    // After the goodbye's wait.
                    SCENARIO_CHECK(AppScenario::Scenario::RunUntil([&] { return app->quits == 1; }));
                }
                else
                {
                    SCENARIO_CHECK(
                        RunWhileTheExchangeMoves([&] { return !app->GetUnitConnection().IsConnecting(); }));
                    SCENARIO_CHECK(AppScenario::Scenario::RunUntil(
                        [&] {
                            return CountDialogs(kQuitTitle) +
                                       CountDialogs(XDocumentCmd::kSaveQuestionTitle) ==
                                   1;
                        }));
                    SCENARIO_CHECK(app->quits == 0);
                    // Declined: the unit stays connected, unsynchronised, and the editor no longer
                    // says it is connecting.
                    SCENARIO_CHECK(app->Statuses().back() == DeviceCommWatcher::kConnectedStatus);
                }
                SCENARIO_CHECK(CountDialogs(kQuitTitle) == test.quitQuestions);
                SCENARIO_CHECK(CountDialogs(XDocumentCmd::kSaveQuestionTitle) == (test.changed ? 1 : 0));
                if (test.changed)
                {
                    // Saved on Yes alone; the changes stay marked while the editor stays.
                    const bool saved = test.saveAnswer == XDialog::kOK;
                    SCENARIO_CHECK((contents() != opened) == saved);
                    SCENARIO_CHECK(app->GetParamDoc()->IsModified() == !saved);
                }
                EndEditor();
                return failures;
            });
    }
}

// An outdated unit (whose update then fails in its bootloader) and a unit that never answers the
// device info: no connect dialog; the next pulse offers the update once, with link supervision off
// around it. After the failed update the unit's application is gone until the unit comes back,
// and then it is greeted like any returning unit; the silent unit, declined, is not offered again.
TEST_F(StartupTest, AnOutdatedOrSilentUnitIsOfferedTheFirmwareUpdateByThePulse)
{
    for (const bool silent : {false, true})
    {
        SCOPED_TRACE(silent ? "silent" : "outdated");
        ExpectPasses(
            [this, silent]
            {
                int failures = 0;
                std::unique_ptr<UsbUnitPeer> peer;
                std::optional<PeerConnector> peerConnect;
                if (silent)
                {
                    peer = std::make_unique<UsbUnitPeer>(folder.Path(), kUnitName);
                    peerConnect.emplace(*peer);
                }
                else
                {
                    SCENARIO_CHECK(
                        StartUnitAndWait({"--firmware-version", "42010300", "--fail-at", "command:1:nak"}));
                }
                std::vector<bool> supervisedAtOffer;
                std::vector<double> usbActiveAtOffer;
                // What the user sees while the update's error is up: the unit left for its bootloader.
                std::vector<double> usbActiveAtError;
                std::vector<std::string> statusAtError;
                bool metersFellUnderTheError = false;
                AnswerBy(
                    [&](const Asked& asked)
                    {
                        if (asked.title == UnitConnection::kFirmwareErrorTitle)
                        {
                            usbActiveAtError.push_back(Value("QM7\\usbActive"));
                            statusAtError.push_back(app->Statuses().back());
                            XParam* meter = GetInputChannel(0)->GetParam(ChannelParamTables::kInputMeterId);
                            const double before = meter->GetValue();
                            metersFellUnderTheError = AppScenario::Scenario::RunUntil(
                                [&] { return meter->GetValue() < before || before == meter->GetMin(); });
                        }
                        if (asked.title != UnitConnection::kFirmwareTitle)
                            return XDialog::kOK;
                        // A level on the meters as the update begins.
                        XParam* meter = GetInputChannel(0)->GetParam(ChannelParamTables::kInputMeterId);
                        meter->SetValue(meter->GetMax(), true);
                        supervisedAtOffer.push_back(UsbLinkManager::Instance().IsAutoReconnect());
                        usbActiveAtOffer.push_back(Value("QM7\\usbActive"));
                        return silent ? XDialog::kCancel : XDialog::kOK;
                    });
                constexpr int kSilentUnitRealMs = static_cast<int>(kSilentUnitWaitMs / kFastTimeScale);
                StartEditor(true, silent ? TestSupport::WaitBudgetMs(kSilentUnitRealMs) : kWaitMs);
                if (peerConnect)
                    peerConnect->Stop();
                SCENARIO_CHECK(CountDialogs(UnitConnection::kConnectTitle) == 0);
                SCENARIO_CHECK(CountDialogs(UnitConnection::kNoHardwareTitle) == 0);
                SCENARIO_CHECK(!app->GetUnitConnection().IsHandshakeDone());
                SCENARIO_CHECK(AppScenario::Scenario::RunUntil(
                    [&]
                    {
                        return CountDialogs(silent ? UnitConnection::kFirmwareTitle
                                                   : UnitConnection::kFirmwareErrorTitle) == 1;
                    }));
                SCENARIO_CHECK(supervisedAtOffer == std::vector<bool>{false});
                SCENARIO_CHECK(usbActiveAtOffer == std::vector<double>{silent ? 0.0 : 1.0});
                if (!silent)
                {
                    SCENARIO_CHECK(usbActiveAtError == std::vector<double>{0.0});
                    SCENARIO_CHECK(statusAtError ==
                                   std::vector<std::string>{UnitConnection::kNoConnectionStatus});
                    SCENARIO_CHECK(metersFellUnderTheError);
                    const std::string& error = dialogs.back().text;
                    SCENARIO_CHECK(
                        error.size() > std::string(UnitConnection::kFirmwareErrorAdvice).size() &&
                        error.compare(error.size() - std::string(UnitConnection::kFirmwareErrorAdvice).size(),
                                      std::string::npos, UnitConnection::kFirmwareErrorAdvice) == 0);
                }
                SCENARIO_CHECK(UsbLinkManager::Instance().IsAutoReconnect());
                // The hand-shake has ended without a synchronisation: no longer "connecting...".
                SCENARIO_CHECK(app->Statuses().back() != UnitConnection::kConnectingStatus);
                GuiTestSupport::RunLoopFor(kSettleMs);
                SCENARIO_CHECK(CountDialogs(UnitConnection::kFirmwareTitle) == 1);
                if (!silent)
                {
                    SCENARIO_CHECK(Value("QM7\\usbActive") == 0.0);
                    SCENARIO_CHECK(app->Statuses().back() == UnitConnection::kNoConnectionStatus);
                    // Power-cycled, the unit runs its application again and is greeted.
                    StopUnit();
                    SCENARIO_CHECK(StartUnitAndWait());
                    SCENARIO_CHECK(AppScenario::Scenario::RunUntil(
                        [&] {
                            return CountDialogs(UnitConnection::kConnectTitle) == 1 &&
                                   app->GetUnitConnection().IsHandshakeDone();
                        }));
                    const std::vector<FrameBytes::Sent> heard = UnitReceived();
                    SCENARIO_CHECK(!heard.empty() && heard.front().command == kGreetingCommand);
                    SCENARIO_CHECK(Value("QM7\\usbActive") == 1.0);
                }
                EndEditor();
                return failures;
            });
    }
}

// A unit that opens its pipes and never answers: the window is up while the editor waits (and the
// status says for what), and the user quits long before the wait's time-out; the unit hears the
// greeting, the device-info request and the goodbye, nothing else.
TEST_F(StartupTest, WhileASilentUnitIsAwaitedTheUserQuitsAndTheUnitHearsTheGoodbye)
{
    ExpectPasses(
        [this]
        {
            int failures = 0;
            UsbUnitPeer peer(folder.Path(), kUnitName);
            PeerConnector peerConnect(peer);
            AnswerBy([](const Asked& asked)
                     { return asked.title == kQuitTitle ? XDialog::kOK : XDialog::kCancel; });
            StartEditor(false);
            SCENARIO_CHECK(RunWhileTheExchangeMoves(
                [&]
                {
                    const std::vector<std::string> statuses = app->Statuses();
                    return !statuses.empty() && statuses.back() == UnitConnection::kWaitingForUnitStatus;
                }));
            SCENARIO_CHECK(app->GetUnitConnection().IsHandshakeRunning());
            app->PostCode(XMsgCode::kQuitApplication);
            SCENARIO_CHECK(AppScenario::Scenario::RunUntil([&] { return app->quits == 1; }));
            SCENARIO_CHECK(CountDialogs(kQuitTitle) == 1);
            SCENARIO_CHECK(app->Statuses().back() == UnitConnection::kQuittingStatus);
            SCENARIO_CHECK(!UsbLinkManager::Instance().IsConnected());
            const size_t greeting = 16, infoRequest = 12, goodbye = 16;
            const std::vector<int> heard = FrameCommands(peer.Receive(greeting + infoRequest + goodbye));
            SCENARIO_CHECK(
                (heard == std::vector<int>{kGreetingCommand, kDeviceInfoCommand, kGreetingCommand}));
            EndEditor();
            return failures;
        });
}

TEST_F(StartupTest, AUnitThatGoesAndComesBackIsCleanedUpOnceAndGreetedAgain)
{
    ExpectPasses(
        [this]
        {
            int failures = 0;
            SCENARIO_CHECK(StartUnitAndWait({"--meters"}));
            AnswerBy([](const Asked& asked) { return AnswerConnect(asked, XDialog::kOK, XDialog::kCancel); });
            StartEditor();
            SCENARIO_CHECK(CountDialogs(UnitConnection::kConnectTitle) == 1);
            XParam* meter = GetInputChannel(0)->GetParam(ChannelParamTables::kInputMeterId);
            SCENARIO_CHECK(
                AppScenario::Scenario::RunUntil([&] { return meter->GetValue() > meter->GetMin(); }));

            StopUnit();
            SCENARIO_CHECK(AppScenario::Scenario::RunUntil(
                [&] { return Value("QM7\\usbActive") == 0.0 && meter->GetValue() == meter->GetMin(); }));
            SCENARIO_CHECK(app->Statuses().back() == UnitConnection::kNoConnectionStatus);
            SCENARIO_CHECK(app->presetListClears == 1);
            SCENARIO_CHECK(!app->GetDeviceWatcher()->AreMapsBuilt());

            SCENARIO_CHECK(StartUnitAndWait({"--meters"}));
            SCENARIO_CHECK(AppScenario::Scenario::RunUntil(
                [&] {
                    return CountDialogs(UnitConnection::kConnectTitle) == 2 &&
                           app->GetUnitConnection().IsHandshakeDone();
                }));
            const std::vector<std::string> statuses = app->Statuses();
            SCENARIO_CHECK(std::find(statuses.begin(), statuses.end(), UnitConnection::kConnectingStatus) !=
                           statuses.end());
            SCENARIO_CHECK(app->presetListClears == 1);
            SCENARIO_CHECK(Value("QM7\\usbActive") == 1.0);
            EndEditor();
            return failures;
        });
}

/** The program as it runs, asked to quit as soon as its start-up (the hand-shake with it) has
    ended. */
class QuitAfterStartApp final : public QM7App, private juce::Timer
{
public:
    bool StartApp() override
    {
        const bool started = QM7App::StartApp();
        startTimer(kLookMs);
        return started;
    }

private:
    static constexpr int kLookMs = 10;
    void timerCallback() override
    {
        if (GetUnitConnection().IsConnecting())
            return;
        stopTimer();
        PostCode(XMsgCode::kQuitApplication);
    }
};

TEST_F(StartupTest, QuittingEndsTheProgramWithExitCode0AndEveryThreadJoined)
{
    ExpectPasses(
        [this]
        {
            int failures = 0;
            SCENARIO_CHECK(StartUnitAndWait());
            // Another editor runs on the machine and holds the editors' lock (taken here unless one
            // really runs): only the program's entry looks at it, not the application JUCE's main runs.
            const int otherEditor =
                open(PlatformInstanceLock::LockFilePath(QM7App::kInstanceLockName).c_str(),
                     O_RDWR | O_CREAT | O_CLOEXEC, 0666);
            if (otherEditor >= 0)
                flock(otherEditor, LOCK_EX | LOCK_NB);
            AnswerBy([](const Asked& asked) { return AnswerConnect(asked, XDialog::kOK, XDialog::kOK); });
            juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase*
            { return new QuitAfterStartApp(); };
            const char* arguments[] = {"KRX-640"};
            const int result = juce::JUCEApplicationBase::main(1, arguments);
            // The test program's own JUCE initialiser keeps JUCE up past the runner's, so JUCE is
            // shut down here as the program's main would at its end: that ends the timer thread,
            // which would otherwise still run while the exit's static destructors go.
            juce::shutdownJuce_GUI();
            SCENARIO_CHECK(result == 0);
            SCENARIO_CHECK(CountDialogs(kQuitTitle) == 1);
            SCENARIO_CHECK(UnitGot(kGreetingCommand, 2));
            const juce::String log = juce::File(folder.Child("log.txt")).loadFileAsString();
            SCENARIO_CHECK(log.contains("All Modules Exited."));
            SCENARIO_CHECK(!log.contains("is still running"));
            if (otherEditor >= 0)
                close(otherEditor);
            return failures;
        });
}

/** How long the reader stalls inside the editor: far beyond the quit's bounded waits for it at the
    case's clock (kQuitTimeScale), so that only a quit that waits for the reader without a bound
    sees it released. */
constexpr std::chrono::seconds kReaderStall(20);
/** The clock of the quit: its waits for the reader run this many times faster. */
constexpr double kQuitTimeScale = 20.0;

// The link's reader is inside the editor, handling the unit's answer, when the editor quits, and
// stays there past the stop's wait and the quit's own (as a reader stuck in a frame would): the quit
// says which frame holds the reader and ends the program with its status, taking down nothing the
// reader uses (no window, watcher or application object goes: the program ends inside the quit).
TEST_F(StartupTest, AQuitThatMeetsTheLinksReaderStuckInAFrameSaysSoAndEndsWithoutTakingTheEditorDown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int failures = 0;
            SCENARIO_CHECK(StartUnitAndWait());
            AnswerBy([](const Asked& asked) { return AnswerConnect(asked, XDialog::kOK, XDialog::kCancel); });
            StartEditor();
            SCENARIO_CHECK(app->GetUnitConnection().IsHandshakeDone());

            std::mutex holdLock; // guards released
            std::condition_variable holdEnded;
            bool released = false;
            std::atomic<bool> held{false};
            app->WhenStatusSetOffMessageThread(
                [&]
                {
                    if (held.exchange(true))
                        return;
                    std::unique_lock<std::mutex> hold(holdLock);
                    holdEnded.wait(hold, [&] { return released; });
                });
            // The unit's answer sets the status text on the reader. The editor takes the unit's
            // values here and sends none: no other thread sets a status text.
            app->GetDeviceWatcher()->RequestAllParams();
            SCENARIO_CHECK(AppScenario::Scenario::RunUntil([&] { return held.load(); }));
            if (failures > 0)
            {
                StopUnit();
                std::fflush(stderr);
                std::_Exit(failures);
            }
            std::thread releaser(
                [&]
                {
                    std::this_thread::sleep_for(kReaderStall);
                    {
                        std::lock_guard<std::mutex> hold(holdLock);
                        released = true;
                    }
                    holdEnded.notify_all();
                });
            // The unit goes first: a program that ends inside the quit leaves no unit behind, whose
            // output would keep this case's report open.
            StopUnit();
            PlatformClock::SetTimeScale(kQuitTimeScale);
            EndEditor(); // ends the program when the quit does not wait for the reader
            releaser.join();
            std::fprintf(stderr, "the quit waited until the reader was let go\n");
            std::exit(failures + 1);
        },
        ::testing::ExitedWithCode(0), "the link's reader is still handling the unit's frame of command");
}

} // namespace QM7AppStartupTests
