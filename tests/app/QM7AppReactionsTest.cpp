// The application object's reactions to its watched parameters: the speaker configuration's default
// set-up, the graphic equaliser's bypass masks, the listen mode's live/compare swap, the standard-edit
// links, the confirmations and the slave-mode wait.

#include "AppScenario.h"
#include "core/ParamRegistry.h"
#include "core/XABGroup.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/CompareChannelInput.h"
#include "device/CompareChannelOutput.h"
#include "device/DeviceCommand.h"
#include "device/GlobalParamTables.h"
#include "device/IAppConfirmations.h"
#include "device/IAppSendingControl.h"
#include "device/MasterSlaveGuiThread.h"
#include "device/ParamPaths.h"
#include "device/RequestPayloads.h"
#include "device/SendAllParamsJob.h"
#include "device/WireId.h"
#include "device/XParamDoc.h"
#include "gui/XDialog.h"
#include "platform/PlatformClock.h"
#include "support/AnsweredUnit.h"
#include "support/FrameBytes.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace QM7AppReactionsTests
{
using AppScenario::AnswerAllValues;
using AppScenario::Scenario;
using FrameBytes::Sent;

constexpr int32_t kBypassedFlag = 0x80;
constexpr int32_t kCompareDiffersFlag = 0x400;
constexpr double kAllBands = 2147483647.0;

/** The parameter at "Output<output>\\<name>" (outputs counted from 1). */
XParam* OutputParam(int output, const char* name)
{
    return FindParam(ParamPaths::kOutputParamFormat, output, name);
}

void SetConfiguration(QM7App& app, int config)
{
    app.GetPresetParam(GlobalParamTables::kCurrentConfigId)->SetValue(config, true);
}

/** Command 5 with a value of an integer parameter at a wire id, as the watcher sends it. */
Sent IntegerValueFrame(int wireId, double value)
{
    TWMsgBuf payload;
    RequestPayloads::SetParamValue(payload, wireId, XParamDesc::kTypeInteger, value, 0);
    return {kCmdSetParamValue, FrameBytes::Contents(payload)};
}

int RunConfigurationScenario()
{
    int failures = 0;
    Scenario scenario;
    QM7App& app = *scenario.app;

    // The start-up's announcement of the configuration set up the free configuration.
    for (int output = 1; output <= 6; ++output)
    {
        SCENARIO_CHECK(OutputParam(output, "chFilterMode")->GetValue() == 8.0);
        SCENARIO_CHECK(OutputParam(output, "outputGain")->GetValue() == -100.0);
        SCENARIO_CHECK(OutputParam(output, "label")->GetText() == ("FR " + std::to_string(output)).c_str());
    }

    struct Case
    {
        int config, preset, output;
        double filterMode, source, linked, colour, hipassFreq;
        const char* label;
    };
    const Case cases[] = {
        {0, 1, 1, 6, 0, 4, 0, 35, "Low L"},     {0, 20, 4, 6, 1, 1, 0, 35, "Low R"},
        {2, 1, 5, 1, 1, 0, 4, 35, "FR\t"},      {3, 1, 2, 5, 0, 0, 1, 60, "Low"},
        {5, 1, 5, 7, 1, 2, 1, 100, "Lo-Mid R"}, {6, 21, 2, 5, 2, 0, 1, 100, "High L"},
        {1, 24, 6, 3, 1, 3, 2, 1600, "Out 6"},  {4, 80, 6, 8, 1, 0, 5, 35, ""},
    };
    for (const Case& c : cases)
    {
        app.GetParam(GlobalParamTables::kCurrentPresetId)->SetValue(c.preset, true);
        OutputParam(c.output, "outputGain")->SetValue(0.0, true);
        SetConfiguration(app, (c.config + 1) % 7);
        SetConfiguration(app, c.config);
        const bool matches =
            OutputParam(c.output, "chFilterMode")->GetValue() == c.filterMode &&
            OutputParam(c.output, "source")->GetValue() == c.source &&
            OutputParam(c.output, "linkedChannel")->GetValue() == c.linked &&
            app.GetPresetParam(GlobalParamTables::kColorChanFirstId + c.output - 1)->GetValue() == c.colour &&
            OutputParam(c.output, "hipassFreq")->GetValue() == c.hipassFreq &&
            OutputParam(c.output, "outputGain")->GetValue() == -100.0 &&
            OutputParam(c.output, "label")->GetText() == c.label;
        if (!matches)
        {
            std::fprintf(stderr, "configuration %d, preset %d, output %d set up wrong\n", c.config, c.preset,
                         c.output);
            ++failures;
        }
    }

    // The set-up is both A/B settings of every channel.
    app.GetParam(GlobalParamTables::kCurrentPresetId)->SetValue(1, true);
    SetConfiguration(app, 0);
    app.GetParam(GlobalParamTables::kToolbarABId)->SetValue(1, true);
    SCENARIO_CHECK(OutputParam(2, "chFilterMode")->GetValue() == 3.0);
    app.GetParam(GlobalParamTables::kToolbarABId)->SetValue(0, true);

    // Without a watcher, only a configuration other than the free one touches the edit mode.
    XParam* editMode = app.GetParam(GlobalParamTables::kGlobalEditModeId);
    editMode->SetValue(1.0, true);
    SetConfiguration(app, 4);
    SCENARIO_CHECK(editMode->GetValue() == 1.0);
    SetConfiguration(app, 0);
    SCENARIO_CHECK(editMode->GetValue() == 0.0);

    // Only the user's own configuration change (the drop-down's choice, the question answered Yes)
    // resets the channels first.
    OutputParam(2, "delayTime")->SetValue(10.0, true);
    SetConfiguration(app, 1);
    SCENARIO_CHECK(OutputParam(2, "delayTime")->GetValue() == 10.0);
    XDialog::SetAnswerHook([](XDialog&) { return XDialog::kOK; });
    SCENARIO_CHECK(app.GetPresetParam(GlobalParamTables::kCurrentConfigId)->ChangeValue(4, true));
    XDialog::SetAnswerHook({});
    SCENARIO_CHECK(OutputParam(2, "delayTime")->GetValue() == 0.0);

    // A configuration that a document brings while it loads changes nothing beyond itself.
    // A preset holds an element for every group of the document; these are empty.
    const std::string path = scenario.folder.Child("config2.qm7");
    std::ofstream(path)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<QM-Seven><InputA/><InputB/><Output1/><Output2/><Output3/><Output4/><Output5/><Output6/>"
           "<preset><param name=\"CurrentConfig\" pid=\"9\" val=\"2\"/></preset></QM-Seven>\n";
    SCENARIO_CHECK(app.GetParamDoc()->Open(path.c_str()) == 0);
    SCENARIO_CHECK(app.GetCurrentConfig() == 2);
    SCENARIO_CHECK(OutputParam(1, "chFilterMode")->GetValue() == 8.0);
    SCENARIO_CHECK(OutputParam(5, "label")->GetText() == "FR 5");
    return failures;
}

int RunConfigurationWithUnitScenario()
{
    int failures = 0;
    Scenario scenario;
    QM7App& app = *scenario.app;
    DeviceCommWatcher& watcher = scenario.AttachWatcher();
    AnswerTheUnitThere(watcher, true); // the unit's question answered
    WatcherRig::RecordingConnection& connection = *scenario.connection;
    XParam* editMode = app.GetParam(GlobalParamTables::kGlobalEditModeId);
    const Sent reread{kCmdRequestAllParams, {}};

    // The unit is told the edit mode and the configuration, and read again a moment later.
    SetConfiguration(app, 0);
    SCENARIO_CHECK(
        (connection.Take() == std::vector<Sent>{IntegerValueFrame(8, 0), IntegerValueFrame(60, 0)}));
    // The sender's tick sends what the new configuration set beside them, before the reading.
    watcher.OnTimer(DeviceCommWatcher::kIdleTimerId);
    connection.Take();
    std::vector<Sent> later;
    SCENARIO_CHECK(Scenario::RunUntil(
        [&]
        {
            for (const Sent& sent : connection.Take())
                later.push_back(sent);
            return !later.empty();
        }));
    SCENARIO_CHECK(later == std::vector<Sent>{reread});
    AnswerAllValues(watcher);

    // The free configuration switches the unit to full edit.
    SetConfiguration(app, 4);
    SCENARIO_CHECK(editMode->GetValue() == 1.0);
    SCENARIO_CHECK(
        (connection.Take() == std::vector<Sent>{IntegerValueFrame(60, 4), IntegerValueFrame(8, 1)}));
    watcher.OnTimer(DeviceCommWatcher::kIdleTimerId);
    connection.Take();
    SCENARIO_CHECK(Scenario::RunUntil([&] { return connection.Take() == std::vector<Sent>{reread}; }));
    AnswerAllValues(watcher); // else the next reading waits for this answer until it is given up

    // Without the unit nothing goes out and nothing is read again; the edit mode still follows.
    connection.connected.store(false);
    SetConfiguration(app, 2);
    SCENARIO_CHECK(editMode->GetValue() == 0.0);
    SetConfiguration(app, 4);
    SCENARIO_CHECK(editMode->GetValue() == 1.0);
    connection.connected.store(true);
    GuiTestSupport::RunLoopFor(300);
    SCENARIO_CHECK(connection.Take().empty());

    // While the watcher takes in everything (maps built, sending off) only the edit mode is sent.
    AnswerTheUnitThere(watcher, true);
    const int takeIn = 0; // the pause's owner
    watcher.GetSender().PauseSending(&takeIn);
    SetConfiguration(app, 1);
    GuiTestSupport::RunLoopFor(300);
    SCENARIO_CHECK((connection.Take() == std::vector<Sent>{IntegerValueFrame(8, 0)}));

    // The application's pause is the watcher's, and ends no other owner's; a send-all starts only
    // with the unit there.
    const int load = 0;
    app.PauseParamSending(&load);
    app.ResumeParamSending(&load);
    SCENARIO_CHECK(!watcher.GetSender().IsSendingEnabled());
    watcher.GetSender().ResumeSending(&takeIn);
    SCENARIO_CHECK(watcher.GetSender().IsSendingEnabled());
    connection.connected.store(false);
    app.SendAllParamsIfConnected(app.GetUnitSession());
    SCENARIO_CHECK(!app.GetSendAllJob()->IsRunning());
    connection.connected.store(true);
    // One asked for outside this unit's session (before any, or in another unit's) is dropped: a
    // file opened before a unit's connect question is answered sends nothing after it.
    const int64_t session = app.GetUnitSession();
    SCENARIO_CHECK(session != IAppSendingControl::kNoUnitSession);
    for (const int64_t askedIn : {IAppSendingControl::kNoUnitSession, session + 1})
    {
        app.SendAllParamsIfConnected(askedIn);
        SCENARIO_CHECK(!app.GetSendAllJob()->IsRunning());
    }
    app.SendAllParamsIfConnected(session);
    std::vector<Sent> sent;
    SCENARIO_CHECK(Scenario::RunUntil(
        [&]
        {
            for (const Sent& frame : connection.Take())
            {
                sent.push_back(frame);
                // The unit answers the request that follows the values, having read them all: the
                // send-all is done only then.
                if (frame.command == kCmdParamId && frame.payload.size() >= 2)
                {
                    const int wireId = FrameBytes::U16At(frame.payload, 0);
                    TWMsgBuf answer;
                    RequestPayloads::SetParamValue(answer, wireId, XParamDesc::kTypeInteger,
                                                   watcher.GetLiveParam(wireId)->GetValue(), 0);
                    watcher.HandleCommand(0, kCmdSetParamValue, &answer, nullptr);
                }
            }
            return app.GetSendAllJob()->HasFinished();
        }));
    SCENARIO_CHECK(!sent.empty() && sent.front().command == kCmdBulkBracket);

    // A configuration changed on the unit itself: nothing goes back to the unit (neither the value
    // nor the outputs' defaults), and the unit, which has set its outputs up anew, is read again.
    connection.Take();
    {
        TWMsgBuf report;
        RequestPayloads::SetParamValue(report, 60, XParamDesc::kTypeInteger, 2, 0);
        watcher.HandleCommand(0, kCmdSetParamValue, &report, nullptr);
    }
    SCENARIO_CHECK(app.GetCurrentConfig() == 2);
    std::vector<Sent> afterUnitsChange;
    SCENARIO_CHECK(Scenario::RunUntil(
        [&]
        {
            for (const Sent& frame : connection.Take())
                afterUnitsChange.push_back(frame);
            return !afterUnitsChange.empty();
        }));
    SCENARIO_CHECK(afterUnitsChange == std::vector<Sent>{reread});

    // A preset file loaded while the unit is there is sent whole after the load's pause, which the
    // message loop runs on: nothing is sent before the load returns.
    const std::string path = scenario.folder.Child("whole.qm7");
    SCENARIO_CHECK(app.GetParamDoc()->SaveAs(path.c_str()) == 0);
    connection.Take();
    SCENARIO_CHECK(app.GetParamDoc()->Open(path.c_str()) == 0);
    SCENARIO_CHECK(connection.Take().empty());
    SCENARIO_CHECK(!app.GetSendAllJob()->IsRunning());
    SCENARIO_CHECK(Scenario::RunUntil(
        [&]
        {
            const std::vector<Sent> frames = connection.Take();
            return !frames.empty() && frames.front().command == kCmdBulkBracket;
        }));
    return failures;
}

int RunGeqScenario()
{
    int failures = 0;
    Scenario scenario;
    ChannelInput* inputA = GetInputChannel(0);
    XParam* maskA = Scenario::Param("InputA\\GEQBandBypassFlag");
    XParam* bypassA = Scenario::Param("InputA\\GEQBandBypass");
    XParam* maskB = Scenario::Param("InputB\\GEQBandBypassFlag");
    const auto band = [](ChannelInput* input, int index)
    { return input->GetParam(ChannelParamTables::kGeqBypassFirstId + index); };
    const auto mark = [](XParam* param, bool bypassed)
    {
        param->SetFlags(bypassed ? param->GetFlags() | kBypassedFlag : param->GetFlags() & ~kBypassedFlag);
        param->Notify(XMsgCode::kParamValueSet);
    };

    for (int index = 0; index < 31; ++index)
    {
        SCENARIO_CHECK((bypassA->GetFlags() & kBypassedFlag) == 0);
        mark(band(inputA, index), true);
    }
    SCENARIO_CHECK(maskA->GetValue() == kAllBands);
    SCENARIO_CHECK((bypassA->GetFlags() & kBypassedFlag) != 0);
    SCENARIO_CHECK(maskB->GetValue() == 0.0);
    mark(band(inputA, 5), false);
    SCENARIO_CHECK(maskA->GetValue() == kAllBands - 32);
    SCENARIO_CHECK((bypassA->GetFlags() & kBypassedFlag) == 0);

    // When every value has come, each band takes its input's bypass flag; its own bits stay.
    ChannelInput* inputB = GetInputChannel(1);
    XParam* bypassB = Scenario::Param("InputB\\GEQBandBypass");
    band(inputB, 3)->SetFlags(band(inputB, 3)->GetFlags() | XParamDesc::kFlagCopiedToOtherInput);
    bypassB->SetFlags(bypassB->GetFlags() | kBypassedFlag);
    scenario.app->PostCode(DeviceCommWatcher::kMsgAllValuesReceived);
    SCENARIO_CHECK(Scenario::RunUntil([&] { return maskB->GetValue() == kAllBands; }));
    for (int index = 0; index < 31; ++index)
        SCENARIO_CHECK((band(inputB, index)->GetFlags() & kBypassedFlag) != 0);
    SCENARIO_CHECK((band(inputB, 3)->GetFlags() & XParamDesc::kFlagCopiedToOtherInput) != 0);
    SCENARIO_CHECK((band(inputB, 3)->GetFlags() & ChannelParamTables::kRegionInputGeq) != 0);
    SCENARIO_CHECK((band(inputA, 5)->GetFlags() & kBypassedFlag) == 0);
    SCENARIO_CHECK(maskA->GetValue() == 0.0);
    return failures;
}

int RunListenModeScenario()
{
    int failures = 0;
    Scenario scenario;
    QM7App& app = *scenario.app;
    XParam* listenMode = app.GetParam(GlobalParamTables::kListenModeId);
    XParam* button = app.GetParam(GlobalParamTables::kCompareEditDisplayButtonId);
    XParam* liveGain = OutputParam(1, "outputGain");
    XParam* compareGain = GetCompareOutputChannel(0)->GetParam(ChannelParamTables::kOutputGainId);
    XParam* liveDelay = OutputParam(2, "delayTime");
    XParam* compareDelay = GetCompareOutputChannel(1)->GetParam(ChannelParamTables::kOutputDelayId);
    XParam* liveColour = app.GetPresetParam(GlobalParamTables::kColorChanFirstId);
    XParam* compareColour = app.GetComparePresetParam(GlobalParamTables::kColorChanFirstId);
    SCENARIO_CHECK(button->GetValue() == 1.0);

    struct Case
    {
        double globalDirty, fromRecall, confirm;
        bool swaps;
    };
    const Case cases[] = {{1, 0, 1, true}, {0, 0, 1, false}, {1, 1, 1, false}, {1, 0, 0, false}};
    for (const Case& c : cases)
    {
        liveGain->SetValue(-20.0, true);
        compareGain->SetValue(-30.0, true);
        liveDelay->SetValue(5.0, true);
        compareDelay->SetValue(5.0, true);
        liveDelay->SetFlags(liveDelay->GetFlags() | kCompareDiffersFlag);
        liveColour->SetValue(0.0, true);
        compareColour->SetValue(3.0, true);
        app.GetParam(GlobalParamTables::kGlobalDirtyId)->SetValue(c.globalDirty, true);
        app.GetParam(GlobalParamTables::kGetAllFromRecallId)->SetValue(c.fromRecall, true);
        app.GetParam(GlobalParamTables::kConfirmChangeListenModeId)->SetValue(c.confirm, true);
        listenMode->SetValue(0.0, true);
        SCENARIO_CHECK(button->GetValue() == 0.0);
        SCENARIO_CHECK(liveGain->GetValue() == (c.swaps ? -30.0 : -20.0));
        SCENARIO_CHECK(compareGain->GetValue() == (c.swaps ? -20.0 : -30.0));
        SCENARIO_CHECK(((liveGain->GetFlags() & kCompareDiffersFlag) != 0) == c.swaps);
        SCENARIO_CHECK(((liveDelay->GetFlags() & kCompareDiffersFlag) != 0) == !c.swaps);
        SCENARIO_CHECK(liveColour->GetValue() == (c.swaps ? 3.0 : 0.0));
        SCENARIO_CHECK(!app.IsSyncing());
        listenMode->SetValue(1.0, true);
        SCENARIO_CHECK(button->GetValue() == 1.0);
        liveGain->SetFlags(liveGain->GetFlags() & ~kCompareDiffersFlag);
    }

    // 'cmp' saves the live values and the preset group into their compare twins.
    liveDelay->SetValue(7.0, true);
    app.GetPresetParam(GlobalParamTables::kProgramNameId)->SetText("Show", true);
    app.GetParam(GlobalParamTables::kGetAllFromRecallId)->SetValue(1.0, true);
    app.PostCode(QM7App::kMsgSyncCompare);
    SCENARIO_CHECK(Scenario::RunUntil([&] { return compareDelay->GetValue() == 7.0; }));
    SCENARIO_CHECK(app.GetComparePresetParam(GlobalParamTables::kProgramNameId)->GetText() == "Show");
    SCENARIO_CHECK(app.GetParam(GlobalParamTables::kGetAllFromRecallId)->GetValue() == 0.0);
    return failures;
}

/** A peek at a stored preset of another configuration (compare on, then off) in either edit mode:
    the edit mode, the outputs' labels and the unit stay as they were; only the values trade places. */
int RunComparePeekScenario()
{
    int failures = 0;
    Scenario scenario;
    QM7App& app = *scenario.app;
    DeviceCommWatcher& watcher = scenario.AttachWatcher();
    AnswerTheUnitThere(watcher, true); // the scenario ticks the sender itself
    WatcherRig::RecordingConnection& connection = *scenario.connection;
    XParam* listenMode = app.GetParam(GlobalParamTables::kListenModeId);
    XParam* editMode = app.GetParam(GlobalParamTables::kGlobalEditModeId);
    XParam* liveConfig = app.GetPresetParam(GlobalParamTables::kCurrentConfigId);
    XParam* storedConfig = app.GetComparePresetParam(GlobalParamTables::kCurrentConfigId);
    XParam* label = OutputParam(1, "label");
    const auto tick = [&]
    {
        watcher.OnTimer(DeviceCommWatcher::kIdleTimerId);
        return connection.Take();
    };

    struct Case
    {
        const char* name;
        int liveConfig, storedConfig;
        double editMode;
    };
    const Case cases[] = {
        {"standard edit, a free configuration stored", 1, 4, 0.0},
        {"full edit, another configuration stored", 4, 1, 1.0},
        {"full edit, a three-way configuration stored", 1, 0, 1.0},
    };
    for (const Case& c : cases)
    {
        std::fprintf(stderr, "peek: %s\n", c.name);
        liveConfig->SetValue(c.liveConfig, true);
        editMode->SetValue(c.editMode, true);
        label->SetText("Stage", true);
        storedConfig->SetValue(c.storedConfig, true);
        app.GetParam(GlobalParamTables::kGlobalDirtyId)->SetValue(1, true);
        app.GetParam(GlobalParamTables::kGetAllFromRecallId)->SetValue(0, true);
        app.GetParam(GlobalParamTables::kConfirmChangeListenModeId)->SetValue(1, true);
        tick();
        PlatformClock::Sleep(2);
        tick();

        // The unit reports each switch as the watcher applies it.
        for (const double mode : {GlobalParamTables::kListenModeCompare, GlobalParamTables::kListenModeEdit})
        {
            listenMode->SetChangeTracking(false);
            listenMode->SetValue(mode, true);
            listenMode->SetChangeTracking(true);
            const bool comparing = mode == GlobalParamTables::kListenModeCompare;
            SCENARIO_CHECK(app.GetCurrentConfig() == (comparing ? c.storedConfig : c.liveConfig));
            SCENARIO_CHECK(editMode->GetValue() == c.editMode);
            SCENARIO_CHECK(label->GetText() == "Stage");
            PlatformClock::Sleep(2);
            SCENARIO_CHECK(tick().empty());
            PlatformClock::Sleep(2);
            SCENARIO_CHECK(tick().empty());
        }
    }
    return failures;
}

/** A MUTE clicked in Compare acts at the unit, which keeps it: however Compare ends (the unit's
    answer to the user's switch, or a store's Yes that stores nothing), the editor shows the mute the
    unit has. */
int RunMuteInCompareScenario()
{
    int failures = 0;
    Scenario scenario;
    QM7App& app = *scenario.app;
    DeviceCommWatcher& watcher = scenario.AttachMappedWatcher();
    WatcherRig::RecordingConnection& connection = *scenario.connection;
    XParam* listenMode = app.GetParam(GlobalParamTables::kListenModeId);
    XParam* mute = OutputParam(2, "outputMute");
    XParam* storedMute = GetCompareOutputChannel(1)->GetParam(ChannelParamTables::kOutputMuteId);
    const int muteWireId = EncodeWireId(WireIdSpace::kOutput, 1, ChannelParamTables::kOutputMuteId);
    // What the unit holds: the last mute the editor sent it.
    double unitsMute = 0.0;
    const auto tick = [&]
    {
        for (int turn = 0; turn < 2; ++turn)
        {
            PlatformClock::Sleep(2);
            watcher.OnTimer(DeviceCommWatcher::kIdleTimerId);
            for (const Sent& frame : connection.Take())
                for (const double value : {0.0, 1.0})
                    if (frame == IntegerValueFrame(muteWireId, value))
                        unitsMute = value;
        }
    };
    const auto reportListenMode = [&](double mode)
    {
        listenMode->SetChangeTracking(false);
        listenMode->SetValue(mode, true);
        listenMode->SetChangeTracking(true);
    };

    struct Case
    {
        const char* name;
        double clicked;
        bool byStore;
    };
    const Case cases[] = {
        {"muted, the user ends Compare", 1.0, false},
        {"unmuted, the user ends Compare", 0.0, false},
        {"muted, a store ends Compare", 1.0, true},
        {"unmuted, a store ends Compare", 0.0, true},
    };
    for (const Case& c : cases)
    {
        std::fprintf(stderr, "mute in Compare: %s\n", c.name);
        // The edit buffer and the stored preset alike in the mute, with other changes unsaved.
        mute->ChangeValue(1.0 - c.clicked, true);
        storedMute->SetValue(1.0 - c.clicked, true);
        tick();
        SCENARIO_CHECK(unitsMute == 1.0 - c.clicked);
        app.GetParam(GlobalParamTables::kGlobalDirtyId)->SetValue(1, true);
        app.GetParam(GlobalParamTables::kGetAllFromRecallId)->SetValue(0, true);
        app.GetParam(GlobalParamTables::kConfirmChangeListenModeId)->SetValue(1, true);

        reportListenMode(GlobalParamTables::kListenModeCompare);
        mute->ChangeValue(c.clicked, true);
        tick();
        SCENARIO_CHECK(unitsMute == c.clicked);
        if (c.byStore)
            app.LeaveCompareMode();
        else
            reportListenMode(GlobalParamTables::kListenModeEdit);
        tick();
        SCENARIO_CHECK(listenMode->GetValue() == GlobalParamTables::kListenModeEdit);
        SCENARIO_CHECK(mute->GetValue() == c.clicked);
        SCENARIO_CHECK(unitsMute == c.clicked);
    }
    return failures;
}

int RunEditLinksScenario()
{
    int failures = 0;
    Scenario scenario;
    QM7App& app = *scenario.app;
    SetConfiguration(app, 0); // outputs 1 and 4, 2 and 5 are linked
    XParam* inputAFreq = Scenario::Param("InputA\\HPFFreq");
    XParam* inputBFreq = Scenario::Param("InputB\\HPFFreq");
    inputAFreq->SetValue(100.0, true);
    OutputParam(1, "band1Gain")->SetValue(5.0, true);
    OutputParam(1, "outputMute")->SetValue(1.0, true);
    OutputParam(2, "delayTime")->SetValue(12.0, true);
    OutputParam(4, "source")->SetValue(0.0, true);

    GetAppConfirmations().ApplyStandardEditLinks();
    SCENARIO_CHECK(inputBFreq->GetValue() == 100.0);
    SCENARIO_CHECK(OutputParam(4, "source")->GetValue() == 1.0);
    SCENARIO_CHECK(OutputParam(4, "band1Gain")->GetValue() == 5.0);
    SCENARIO_CHECK(OutputParam(4, "outputMute")->GetValue() == 0.0);
    SCENARIO_CHECK(OutputParam(4, "linkedChannel")->GetValue() == 1.0);
    SCENARIO_CHECK(OutputParam(5, "delayTime")->GetValue() == 12.0);
    SCENARIO_CHECK(OutputParam(3, "delayTime")->GetValue() == 0.0);
    SCENARIO_CHECK(Scenario::RunUntil([&] { return scenario.app->CountOf("linked leds") == 2; }));
    return failures;
}

/** A change as the watcher makes it with the unit's value: change tracking off meanwhile. */
bool ChangeAsTheUnit(XParam* param, double value)
{
    param->SetChangeTracking(false);
    const bool changed = param->ChangeValue(value, true);
    param->SetChangeTracking(true);
    return changed;
}

int RunConfirmationScenario()
{
    int failures = 0;
    Scenario scenario;
    QM7App& app = *scenario.app;
    std::vector<std::string> titles;
    XDialogResult answer = XDialog::kOK;
    XDialog::SetAnswerHook(
        [&](XDialog& dialog)
        {
            titles.emplace_back(dialog.GetTitle().CStr());
            return answer;
        });
    XParam* config = app.GetPresetParam(GlobalParamTables::kCurrentConfigId);
    XParam* editMode = app.GetParam(GlobalParamTables::kGlobalEditModeId);

    // Only the user's own change is asked about, where it is made; the answer decides. The unit's
    // values, the configuration already set, standard edit chosen again and the free
    // configuration's edit mode are never asked about.
    const std::vector<std::string> none;
    const std::vector<std::string> configQuestion{"configuration change"};
    const std::vector<std::string> editModeQuestion{"edit mode change"};
    struct Case
    {
        const char* name;
        int configBefore, editModeBefore;
        bool editsMode, usersChange;
        double value;
        XDialogResult answer;
        std::vector<std::string> asked;
        bool changed;
    };
    const Case cases[] = {
        {"the user's configuration, Yes", 0, 0, false, true, 3, XDialog::kOK, configQuestion, true},
        {"the user's configuration, No", 0, 0, false, true, 3, XDialog::kCancel, configQuestion, false},
        {"the configuration already set", 0, 0, false, true, 0, XDialog::kOK, none, false},
        {"the unit's configuration", 0, 0, false, false, 3, XDialog::kCancel, none, true},
        {"the user's standard edit, Yes", 0, 1, true, true, 0, XDialog::kOK, editModeQuestion, true},
        {"the user's standard edit, No", 0, 1, true, true, 0, XDialog::kCancel, editModeQuestion, false},
        {"standard edit chosen again", 0, 0, true, true, 0, XDialog::kCancel, none, false},
        {"the unit's standard edit", 0, 1, true, false, 0, XDialog::kCancel, none, true},
        {"the free configuration's standard edit", 4, 1, true, true, 0, XDialog::kCancel, none, true},
    };
    for (const Case& c : cases)
    {
        std::fprintf(stderr, "%s\n", c.name);
        SetConfiguration(app, c.configBefore);
        editMode->SetValue(c.editModeBefore, true);
        titles.clear();
        answer = c.answer;
        XParam* changing = c.editsMode ? editMode : config;
        const bool changed =
            c.usersChange ? changing->ChangeValue(c.value, true) : ChangeAsTheUnit(changing, c.value);
        SCENARIO_CHECK(changed == c.changed);
        SCENARIO_CHECK(titles == c.asked);
    }
    XDialog::SetAnswerHook({});
    return failures;
}

int RunSlaveModeScenario()
{
    int failures = 0;
    Scenario scenario;
    QM7App& app = *scenario.app;
    scenario.AttachWatcher();
    XParam* masterSlave = app.GetParam(GlobalParamTables::kMasterSlaveModeId);
    XParam* contacts = app.GetParam(GlobalParamTables::kRS232OrContactsId);
    const int32_t watchers = masterSlave->GetWatcherCount();

    // Without the unit nothing waits.
    scenario.connection->connected.store(false);
    masterSlave->SetValue(1.0, true);
    contacts->SetValue(1.0, true);
    GuiTestSupport::RunLoopFor(300);
    SCENARIO_CHECK(GuiTestSupport::FindShowingWindow(MasterSlaveGuiThread::kTitle) == nullptr);
    contacts->SetValue(0.0, true);
    scenario.connection->connected.store(true);

    // With it, the progress window waits until the unit reports master again, on the link's reader
    // thread; a wait that ran out would leave an alert of the same title.
    bool shown = false;
    std::thread reader;
    GuiTestSupport::ModalDialogDriver driver(
        [&](juce::Component& modal)
        {
            if (modal.getName() != MasterSlaveGuiThread::kTitle)
                return false;
            shown = true;
            SCENARIO_CHECK(masterSlave->GetWatcherCount() == watchers + 1);
            reader = std::thread([masterSlave] { masterSlave->SetValue(0.0, true); });
            return true;
        });
    contacts->SetValue(1.0, true);
    SCENARIO_CHECK(Scenario::RunUntil(
        [&] { return shown && GuiTestSupport::FindShowingWindow(MasterSlaveGuiThread::kTitle) == nullptr; }));
    if (reader.joinable())
        reader.join();
    SCENARIO_CHECK(Scenario::RunUntil([&] { return masterSlave->GetWatcherCount() == watchers; }));
    SCENARIO_CHECK(contacts->GetWatcherCount() == 1);
    return failures;
}

TEST(QM7AppReactions, ConfigurationSetsUpTheOutputs)
{
    ChildScenario::ExpectPasses(RunConfigurationScenario);
}

TEST(QM7AppReactions, ConfigurationChangeTellsTheUnitAndReadsItAgain)
{
    ChildScenario::ExpectPasses(RunConfigurationWithUnitScenario);
}

TEST(QM7AppReactions, GraphicEqBypassMasksFollowTheBands)
{
    ChildScenario::ExpectPasses(RunGeqScenario);
}

TEST(QM7AppReactions, ListenModeSwapsLiveAndCompareWhenAsked)
{
    ChildScenario::ExpectPasses(RunListenModeScenario);
}

TEST(QM7AppReactions, APeekAtAStoredPresetChangesNoGlobalSetting)
{
    ChildScenario::ExpectPasses(RunComparePeekScenario);
}

TEST(QM7AppReactions, AMuteClickedInCompareStaysAsTheUnitKeepsIt)
{
    ChildScenario::ExpectPasses(RunMuteInCompareScenario);
}

TEST(QM7AppReactions, StandardEditCopiesLinkedChannels)
{
    ChildScenario::ExpectPasses(RunEditLinksScenario);
}

TEST(QM7AppReactions, ConfirmationsAskOnlyAboutTheUsersOwnChanges)
{
    ChildScenario::ExpectPasses(RunConfirmationScenario);
}

TEST(QM7AppReactions, SlavedUnitWaitsInItsProgressWindow)
{
    ChildScenario::ExpectPasses(RunSlaveModeScenario);
}

} // namespace QM7AppReactionsTests
