// The connection's life through the link's faults, as the program runs it: the simulated unit goes
// as a pulled plug at each phase of an exchange and is started again. Whatever the phase, the editor
// does not hang, says that the link is lost, holds no mix of the unit's values and its own, and
// greets the unit that comes back with the whole hand-shake and its waits.

#include "PipeWriteSpy.h"
#include "StartupTest.h"
#include "app/QM7App.h"
#include "app/QM7MainWindow.h"
#include "core/XHandler.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/CompareChannelOutput.h"
#include "device/DeviceCommWatcher.h"
#include "device/FirmwareUpdateJob.h"
#include "device/GlobalParamTables.h"
#include "device/SendAllParamsJob.h"
#include "device/UnitShape.h"
#include "device/UsbLinkManager.h"
#include "device/WireId.h"
#include "gui/XButton.h"
#include "support/SendAllValueCount.h"
#include "support/gui/GuiTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace UnitConnectionFaultsTests
{
constexpr int kBulkValuesCommand = 8;
/** The values a send-all carries (the editor's parameters the unit keeps, as SendAllValueCount counts
    them from the watcher's map, which the store phase checks): a unit's point within a send-all is
    counted from them. */
constexpr int kSendAllValues = 519;
/** A greeting's wait before the device-info request, from the link's write of the greeting into the
    unit's pipe to the editor's queuing of the request, in real microseconds (the editor's clock runs
    kTimeScale times faster). The whole wait is required: it runs from the link's write of the
    greeting, however late a loaded machine runs that write; less one tick of the editor's clock,
    which counts whole milliseconds, so that a wait begun late in a tick ends that much sooner. */
constexpr int64_t kLeastGreetingGapUs =
    static_cast<int64_t>((UnitConnection::kHandshakeSettleMs - 1) * 1000 / AppScenario::kTimeScale);

class UnitConnectionFaultsTest : public StartupTest
{
protected:
    ~UnitConnectionFaultsTest() override
    {
        if (queuingsStamped)
            UsbLinkManager::Instance().SetQueueSeam(nullptr);
    }

    /** Starts the unit and waits for its pipes; what the editor wrote and queued before went to units
        before it. */
    bool StartUnitAndWait(const juce::StringArray& options = {}, double timeScale = 1.0)
    {
        editorWrites.Take();
        StampQueuings();
        return StartupTest::StartUnitAndWait(options, timeScale);
    }

    /** From now on the link's frames are stamped as they are queued (QueuedForTheUnit), those queued so
        far forgotten. */
    void StampQueuings()
    {
        UsbLinkManager& link = UsbLinkManager::Instance();
        std::lock_guard<std::mutex> hold(queuingLock);
        queuings.clear();
        openingBeforeTheUnit = link.GetOpenCount();
        if (std::exchange(queuingsStamped, true))
            return;
        link.SetQueueSeam(
            [this, &link]
            {
                const Queuing queuing{link.GetOpenCount(), SteadyMicroseconds()};
                std::lock_guard<std::mutex> stamping(queuingLock);
                queuings.push_back(queuing);
            });
    }

    /** When the link was asked to queue each frame for the unit started last, in order (steady clock,
        microseconds, as the spy's): the frames of its openings, which are the frames written into its
        pipe, in the same order. A stamp comes before its frame is queued. */
    std::vector<int64_t> QueuedForTheUnit()
    {
        std::vector<int64_t> stamps;
        std::lock_guard<std::mutex> hold(queuingLock);
        for (const Queuing& queuing : queuings)
            if (queuing.opening > openingBeforeTheUnit)
                stamps.push_back(queuing.microseconds);
        return stamps;
    }

    static int64_t SteadyMicroseconds()
    {
        return std::chrono::duration_cast<std::chrono::microseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    /** Ends the dialog titled title with OK should it still be up afterMs after it came up, and notes
        that it stayed: the case's checks then fail instead of hanging. Counted from its coming up, so
        that a loaded machine's slow way to it does not count. */
    std::unique_ptr<GuiTestSupport::ModalDialogDriver> EndIfItStays(const char* title, int afterMs,
                                                                    bool& stayed)
    {
        return std::make_unique<GuiTestSupport::ModalDialogDriver>(
            [title, afterMs, &stayed, cameUp = std::optional<uint32_t>()](juce::Component& modal) mutable
            {
                auto* dialog = dynamic_cast<XOKDialog*>(&modal);
                if (dialog == nullptr || dialog->GetDialogTitle() != title)
                    return false;
                const uint32_t now = juce::Time::getMillisecondCounter();
                if (!cameUp)
                    cameUp = now;
                if (now - *cameUp < static_cast<uint32_t>(afterMs))
                    return false;
                stayed = true;
                dialog->EndModal(XDialog::kOK);
                return true;
            });
    }

    /** The editor's values of the preset and channel groups that go to the unit, by wire id. */
    std::map<int, double> EditorValues() const
    {
        std::map<int, double> values;
        for (int wireId = WireIdSpace::kPresetBase; wireId < WireIdSpace::kCount; ++wireId)
            if (const XParam* param = ParamOfWire(wireId); param != nullptr && IsWireIdSent(wireId))
                values[wireId] = param->GetValue();
        return values;
    }

    XParam* ParamOfWire(int wireId) const
    {
        int kind = 0, block = 0, offset = 0;
        if (!DecodeWireId(wireId, &kind, &block, &offset))
            return nullptr;
        switch (kind)
        {
        case WireIdSpace::kPreset:
            return app->GetPresetParam(offset);
        case WireIdSpace::kInput:
            return GetInputChannel(block)->GetParam(offset);
        case WireIdSpace::kOutput:
            return GetOutputChannel(block)->GetParam(offset);
        default:
            return nullptr;
        }
    }

    /** A frame the editor wrote into the unit's pipe: its command, and when the write that ended it
        returned (steady clock, microseconds). */
    struct WrittenFrame
    {
        int command;
        int64_t microseconds;
    };

    /** The frames the editor wrote into the pipe of the unit started last, in order; the spy's notes
        are taken. */
    std::vector<WrittenFrame> EditorWroteToTheUnit()
    {
        std::vector<WrittenFrame> frames;
        FrameBytes::Bytes pending;
        for (const PipeWriteSpy::Write& write : editorWrites.Take())
        {
            pending.insert(pending.end(), write.bytes.begin(), write.bytes.end());
            while (pending.size() >= TWMsgBuf::kHeaderSize)
            {
                const size_t length = std::max<size_t>(pending[4] | pending[5] << 8, TWMsgBuf::kHeaderSize);
                if (pending.size() < length)
                    break;
                frames.push_back({pending[10], write.microseconds});
                pending.erase(pending.begin(), pending.begin() + static_cast<std::ptrdiff_t>(length));
            }
        }
        return frames;
    }

    /** The unit's greeting, as the editor wrote it and the unit heard it: command 3 first, then
        command 1 after the greeting's wait; what came first is told when not. The wait is measured
        from the link's write of the greeting to the editor's queuing of the request, both in the
        editor: when the unit reads depends on its process being scheduled, and when the link writes
        the request on its pump's pace, which may make up for a wait the editor cut short. */
    bool GreetedWithItsWaits()
    {
        const std::vector<LoggedFrame> heard = UnitLogged(true);
        const std::vector<WrittenFrame> wrote = EditorWroteToTheUnit();
        const std::vector<int64_t> queued = QueuedForTheUnit();
        const bool heardInOrder = heard.size() >= 2 && heard[0].frame.command == kGreetingCommand &&
                                  heard[1].frame.command == kDeviceInfoCommand;
        const bool wroteInOrder = wrote.size() >= 2 && wrote[0].command == kGreetingCommand &&
                                  wrote[1].command == kDeviceInfoCommand;
        if (heardInOrder && wroteInOrder && queued.size() >= 2 &&
            queued[1] - wrote[0].microseconds >= kLeastGreetingGapUs)
            return true;
        std::fprintf(stderr, "the unit heard %zu frames", heard.size());
        if (heard.size() >= 2)
            std::fprintf(stderr, ": command %d, then %d %lld ms later", heard[0].frame.command,
                         heard[1].frame.command, static_cast<long long>(heard[1].ms - heard[0].ms));
        std::fprintf(stderr, "; the editor wrote %zu frames", wrote.size());
        if (wrote.size() >= 2)
            std::fprintf(stderr, ": command %d, then %d %lld us later", wrote[0].command, wrote[1].command,
                         static_cast<long long>(wrote[1].microseconds - wrote[0].microseconds));
        std::fprintf(stderr, "; it queued %zu frames", queued.size());
        if (wrote.size() >= 1 && queued.size() >= 2)
            std::fprintf(stderr, ", the second %lld us after the first one's write",
                         static_cast<long long>(queued[1] - wrote[0].microseconds));
        std::fprintf(stderr, "\n");
        return false;
    }

    /** How many dialogs with the title said text. */
    int CountDialogsWith(const std::string& title, const std::string& text) const
    {
        return static_cast<int>(std::count_if(dialogs.begin(), dialogs.end(),
                                              [&](const Asked& asked)
                                              { return asked.title == title && asked.text == text; }));
    }

    /** The values of the watcher's live parameters that travel, by wire id. */
    static std::map<int, double> LiveValues(const DeviceCommWatcher& watcher)
    {
        std::map<int, double> values;
        for (int wireId = 0; wireId < WireIdSpace::kCount; ++wireId)
            if (const XParam* param = watcher.GetLiveParam(wireId); param != nullptr && IsWireIdSent(wireId))
                values[wireId] = param->GetValue();
        return values;
    }

    /** How many of values (by wire id) differ from the unit's in its whole answer with every value
        (its frames of command 8), each printed; compared counts those looked at. */
    static int CountDiffering(const DeviceCommWatcher& watcher, const std::vector<FrameBytes::Sent>& answer,
                              const std::map<int, double>& values, size_t& compared)
    {
        compared = 0;
        int differing = 0;
        if (answer.size() != kAnswerFrames)
            return -1;
        for (const auto& [wireId, value] : values)
        {
            const FrameBytes::Bytes& record = answer[static_cast<size_t>(wireId / 4)].payload;
            const size_t at = static_cast<size_t>(wireId % 4) * 6;
            const uint32_t bits =
                static_cast<uint32_t>(record[at] | record[at + 1] << 8 | record[at + 2] << 16) |
                static_cast<uint32_t>(record[at + 3]) << 24;
            float asFloat = 0.0F;
            std::memcpy(&asFloat, &bits, sizeof asFloat);
            // Compared as the wire carries the editor's value: a float32, or an int32 cut toward zero.
            const bool isFloat = IsFloatParam(watcher.GetLiveParam(wireId));
            const bool equal = isFloat ? static_cast<float>(value) == asFloat
                                       : static_cast<int32_t>(value) == static_cast<int32_t>(bits);
            ++compared;
            if (!equal)
            {
                ++differing;
                std::fprintf(stderr, "wire id %d: editor %.10g, unit %.10g\n", wireId, value,
                             isFloat ? static_cast<double>(asFloat) : static_cast<int32_t>(bits));
            }
        }
        return differing;
    }

    /** The unit's frames of every answer with every value it sent so far, each answer whole. */
    std::vector<std::vector<FrameBytes::Sent>> UnitsAnswers() const
    {
        std::vector<std::vector<FrameBytes::Sent>> answers;
        for (const LoggedFrame& logged : UnitLogged(false))
            if (logged.frame.command == kBulkValuesCommand)
            {
                if (answers.empty() || answers.back().size() == kAnswerFrames)
                    answers.emplace_back();
                answers.back().push_back(logged.frame);
            }
        return answers;
    }

    /** Asks the unit for every value and counts the editor's values that differ from what it
        answers (each printed); -1 when no whole answer came. */
    int ValuesDifferingFromTheUnit()
    {
        DeviceCommWatcher* watcher = app->GetDeviceWatcher();
        // The editor's values once its reactions to what came last (a take's) have run.
        if (!RunUntilPostedMessagesHandled())
            return -1;
        const std::map<int, double> editors = LiveValues(*watcher);
        const size_t answersBefore = UnitsAnswers().size();
        watcher->RequestAllParams();
        if (!RunWhileTheExchangeMoves(
                [&]
                {
                    const auto answers = UnitsAnswers();
                    return answers.size() > answersBefore && answers.back().size() == kAnswerFrames &&
                           !watcher->IsReceivingAll();
                }))
            return -1;
        size_t compared = 0;
        const int differing = CountDiffering(*watcher, UnitsAnswers().back(), editors, compared);
        return compared == SendAllValueCount(*watcher) ? differing : -1;
    }

    /** Runs the message loop until the application's looper has handled every message posted to it
        so far, and what those posted in turn, kReactionRounds deep: a marker posted behind them comes
        through, once per round. False when a marker did not come within kWaitMs. */
    bool RunUntilPostedMessagesHandled()
    {
        struct Marker final : public XHandler
        {
            Marker() : XHandler("postedMessagesMarker") {}
            void MessageReceived(XMessage&) override { ++handled; }
            int handled = 0;
        } marker;
        app->AddHandler(&marker);
        bool through = true;
        for (int round = 1; round <= kReactionRounds && through; ++round)
        {
            XMessage mark(kMarkerWhat);
            app->PostToHandler(&mark, &marker, nullptr);
            through = AppScenario::Scenario::RunUntil([&] { return marker.handled == round; });
        }
        app->RemoveHandler(&marker);
        return through;
    }
    /** How deep the reactions to a take post further reactions (a configuration's posts its re-read
        and the LEDs' copy), with room to spare. */
    static constexpr int kReactionRounds = 4;
    static constexpr uint32_t kMarkerWhat = FourCharCode("tMrk");

    /** The frames of an answer with every value. */
    static constexpr size_t kAnswerFrames =
        DeviceCommWatcher::kBulkValueCount / DeviceCommWatcher::kBulkRecordsPerFrame;

    /** The editor's writes into the unit's pipe. */
    PipeWriteSpy editorWrites{folder.Child(kUnitName) + "/PIPE00"};

    /** A frame the link was asked to queue: the link's opening then, and when. */
    struct Queuing
    {
        uint32_t opening;
        int64_t microseconds;
    };
    std::mutex queuingLock; // guards queuings and openingBeforeTheUnit: frames are queued on any thread
    std::vector<Queuing> queuings;
    uint32_t openingBeforeTheUnit = 0;
    bool queuingsStamped = false;
};

TEST_F(UnitConnectionFaultsTest, AUnitPulledOutAtAnyPhaseLeavesTheEditorHonestAndIsGreetedWhenBack)
{
    struct Phase
    {
        const char* name;
        juce::StringArray unitOptions; // the first unit's
        double unitTimeScale;
        XDialogResult connectAnswer; // kOK takes the unit's data, kNo sends the editor's
        bool storeFirst;             // after the hand-shake the editor stores, and the re-read is cut
        const char* cutTitle;        // what the user is told of the cut (nullptr: nothing)
        const char* cutText;
        int firmwareOffers;
    };
    const char* const take = UnitConnection::kTakeCutTitle;
    const char* const send = UnitConnection::kSendCutTitle;
    const std::string lastValue = "received:5:" + std::to_string(kSendAllValues);
    const std::string frozenNearTheEnd = "received:5:" + std::to_string(kSendAllValues - 14) + ":1500";
    const Phase phases[] = {
        {"the hand-shake before the device info",
         {"--unplug-after", "received:3:1"},
         1.0,
         XDialog::kOK,
         false,
         nullptr,
         nullptr,
         0},
        // A take or a send is cut from the moment it was chosen, before its request or first value too.
        {"the presets list of a take",
         {"--unplug-after", "sent:13:40"},
         1.0,
         XDialog::kOK,
         false,
         take,
         UnitConnection::kTakeCutText,
         0},
        {"the presets list of a send",
         {"--unplug-after", "sent:13:40"},
         1.0,
         XDialog::kNo,
         false,
         send,
         UnitConnection::kSendCutNoValueText,
         0},
        {"the request for all values",
         {"--unplug-after", "sent:8:50"},
         1.0,
         XDialog::kOK,
         false,
         take,
         UnitConnection::kTakeCutText,
         0},
        {"the send-all's values",
         {"--unplug-after", "received:5:200"},
         1.0,
         XDialog::kNo,
         false,
         send,
         UnitConnection::kSendCutText,
         0},
        // The send-all is done only once the unit answered what follows its values.
        {"the send-all's last value",
         {"--unplug-after", lastValue.c_str()},
         1.0,
         XDialog::kNo,
         false,
         send,
         UnitConnection::kSendCutUnconfirmedText,
         0},
        {"the send-all's end",
         {"--unplug-after", "received:21:2"},
         1.0,
         XDialog::kNo,
         false,
         send,
         UnitConnection::kSendCutUnconfirmedText,
         0},
        // Its pipe takes the rest of the values, which it never reads.
        {"a unit that stops reading near the send-all's end and goes",
         {"--freeze-after", frozenNearTheEnd.c_str()},
         1.0,
         XDialog::kNo,
         false,
         send,
         UnitConnection::kSendCutUnconfirmedText,
         0},
        {"a store's re-read",
         {"--unplug-after", "sent:8:50"},
         1.0,
         XDialog::kNo,
         true,
         take,
         UnitConnection::kTakeCutText,
         0},
        {"the firmware's page writes",
         {"--firmware-version", "42010300", "--fail-at", "data:3:vanish"},
         AppScenario::kTimeScale,
         XDialog::kOK,
         false,
         nullptr,
         nullptr,
         1},
    };
    for (const Phase& phase : phases)
    {
        SCOPED_TRACE(phase.name);
        ExpectPasses(
            [this, &phase, take, send]
            {
                int failures = 0;
                SCENARIO_CHECK(StartUnitAndWait(phase.unitOptions, phase.unitTimeScale));
                // The editor's values as they stand before the phase: one of them differs from the
                // unit's, so that a mix would show.
                std::map<int, double> before;
                const auto takeSnapshot = [&]
                {
                    GetInputChannel(0)->GetParam(kInputGainId)->SetValue(kEditorsGain, true);
                    app->GetUnitConnection().ResetCrossoverDelays();
                    before = EditorValues();
                };
                // The first unit's question is answered by the phase, the next one by Return.
                int questionsAsked = 0;
                AnswerBy(
                    [&](const Asked& asked)
                    {
                        if (before.empty())
                            takeSnapshot();
                        if (asked.title != UnitConnection::kConnectTitle)
                            return XDialog::kOK;
                        return ++questionsAsked == 1 ? phase.connectAnswer : kPressReturn;
                    });
                StartEditor();
                if (phase.storeFirst)
                {
                    SCENARIO_CHECK(UnitGot(kParamIdCommand, 2)); // GlobalDirty's, then the send-all's end
                    // The send-all is done once the unit answered its end.
                    SCENARIO_CHECK(AppScenario::Scenario::RunUntil(
                        [&]
                        { return app->GetSendAllJob() != nullptr && app->GetSendAllJob()->HasFinished(); }));
                    SCENARIO_CHECK(SendAllValueCount(*app->GetDeviceWatcher()) == kSendAllValues);
                    DeviceCommWatcher* watcher = app->GetDeviceWatcher();
                    // A change the unit does not get: its re-read would bring the unit's value.
                    watcher->GetSender().PauseSending(&phase);
                    takeSnapshot();
                    watcher->GetSender().ResumeSending(&phase);
                    watcher->StorePreset(5);
                }

                // The link lost: said so, nothing left busy, no mix, and told of a cut take.
                SCENARIO_CHECK(AppScenario::Scenario::RunUntil(
                    [&]
                    {
                        const std::vector<std::string> statuses = app->Statuses();
                        return !unit.isRunning() && !app->GetUnitConnection().IsConnecting() &&
                               !statuses.empty() && statuses.back() == UnitConnection::kNoConnectionStatus &&
                               CountDialogs(take) == (phase.cutTitle == take ? 1 : 0) &&
                               CountDialogs(send) == (phase.cutTitle == send ? 1 : 0);
                    }));
                SCENARIO_CHECK(phase.cutTitle == nullptr ||
                               CountDialogsWith(phase.cutTitle, phase.cutText) == 1);
                SCENARIO_CHECK(Value("QM7\\usbActive") == 0.0);
                SCENARIO_CHECK(Value("QM7\\displayloading") == 0.0);
                SCENARIO_CHECK(!before.empty() && EditorValues() == before);

                // The unit comes back: the whole hand-shake with its waits, and no false offer. Return
                // takes its data, unless the editor's data was cut short: then it sends them again.
                const int questions = CountDialogs(UnitConnection::kConnectTitle);
                StopUnit();
                SCENARIO_CHECK(StartUnitAndWait());
                SCENARIO_CHECK(AppScenario::Scenario::RunUntil(
                    [&]
                    {
                        return CountDialogs(UnitConnection::kConnectTitle) == questions + 1 &&
                               app->GetUnitConnection().IsHandshakeDone();
                    }));
                SCENARIO_CHECK(GreetedWithItsWaits());
                SCENARIO_CHECK(Value("QM7\\usbActive") == 1.0);
                SCENARIO_CHECK(CountDialogs(UnitConnection::kFirmwareTitle) == phase.firmwareOffers);
                const bool sendCut = phase.cutTitle == send;
                SCENARIO_CHECK(CountDialogs(take) == (phase.cutTitle == take ? 1 : 0));
                SCENARIO_CHECK(CountDialogs(send) == (sendCut ? 1 : 0));
                SCENARIO_CHECK(UnitGot(sendCut ? kBulkBracketCommand : kRequestAllCommand));
                SCENARIO_CHECK(UnitReceived(sendCut ? kRequestAllCommand : kBulkBracketCommand).empty());
                SCENARIO_CHECK(!app->GetUnitConnection().IsSendCut());
                // What Return did leaves the editor and the unit equal: the editor's values sent
                // again whole after a cut send, or the unit's taken whole.
                DeviceCommWatcher* watcher = app->GetDeviceWatcher();
                SCENARIO_CHECK(AppScenario::Scenario::RunUntil(
                    [&]
                    {
                        return sendCut ? app->GetSendAllJob()->HasFinished()
                                       : !UnitsAnswers().empty() &&
                                             UnitsAnswers().back().size() == kAnswerFrames &&
                                             !watcher->IsReceivingAll();
                    }));
                if (sendCut)
                    SCENARIO_CHECK(EditorValues() == before);
                SCENARIO_CHECK(ValuesDifferingFromTheUnit() == 0);
                EndEditor();
                return failures;
            });
    }
}

// An update that ends without its unit (the bootloader vanished) says so, and that the editor
// connects to the unit as soon as it is back: the unit that comes back while that report is up (a
// real modal report, not answered) is greeted at once, and the report is withdrawn.
TEST_F(UnitConnectionFaultsTest, TheUnitBackAfterAnUpdateThatLostItIsGreetedWhileTheReportIsUp)
{
    ExpectPasses(
        [this]
        {
            int failures = 0;
            SCENARIO_CHECK(StartUnitAndWait({"--firmware-version", "42010300", "--fail-at", "data:3:vanish"},
                                            AppScenario::kTimeScale));
            // Ends the report should it stay: the checks below then fail instead of hanging.
            bool reportStayed = false;
            const auto watchdog =
                EndIfItStays(UnitConnection::kFirmwareErrorTitle, kWaitMs * 3, reportStayed);
            std::string error;
            AnswerBy(
                [&](const Asked& asked)
                {
                    if (asked.title != UnitConnection::kFirmwareErrorTitle)
                        return XDialog::kOK;
                    error = asked.text;
                    // Power-cycled, the unit runs its application again while the report is up.
                    StopUnit();
                    SCENARIO_CHECK(StartUnitAndWait());
                    return XDialog::kNotEnded;
                });
            StartEditor();
            SCENARIO_CHECK(AppScenario::Scenario::RunUntil(
                [&] {
                    return CountDialogs(UnitConnection::kConnectTitle) == 1 &&
                           app->GetUnitConnection().IsHandshakeDone();
                }));
            SCENARIO_CHECK(!reportStayed);
            SCENARIO_CHECK(error == std::string(FirmwareUpdateJob::kNoUnitText) + "\n" +
                                        UnitConnection::kFirmwareErrorUnitGoneAdvice);
            SCENARIO_CHECK(CountDialogs(UnitConnection::kFirmwareErrorTitle) == 1);
            SCENARIO_CHECK(Value("QM7\\usbActive") == 1.0);
            EndEditor();
            return failures;
        });
}

// The unit goes while a message about it is open (a real modal one, not answered): its connect
// question, or, beside a second unit, the notice of which of them is served. The message is
// withdrawn and the loss is shown; the unit there next is greeted and asked: the unit back on the
// bus, or the second one, with the notice that the editor now serves it.
TEST_F(UnitConnectionFaultsTest, AMessageAboutAUnitThatGoesIsWithdrawnAndTheUnitThereNextIsGreeted)
{
    struct Case
    {
        const char* name;
        const char* openTitle; // the message open when the unit goes
        bool secondUnit;
    };
    const Case cases[] = {
        {"its connect question", UnitConnection::kConnectTitle, false},
        {"the notice of which of two units is served", UnitConnection::kNoHardwareTitle, true},
    };
    constexpr const char* kSecondUnit = "unit1";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectPasses(
            [this, &c, kSecondUnit]
            {
                int failures = 0;
                juce::ChildProcess second;
                if (c.secondUnit)
                {
                    SCENARIO_CHECK(second.start(
                        juce::StringArray{juce::String(TestSupport::BinaryPath("krx640-sim")), "--dir",
                                          juce::String(folder.Path()), "--name", kSecondUnit},
                        0));
                    const std::string secondPipe = folder.Child(kSecondUnit) + "/PIPE01";
                    SCENARIO_CHECK(
                        TestSupport::WaitUntil([&] { return std::filesystem::exists(secondPipe); }, kWaitMs));
                }
                SCENARIO_CHECK(StartUnitAndWait());
                int questions = 0;
                bool gone = false;
                // Ends the message should it stay: the checks below then fail instead of hanging.
                bool messageStayed = false;
                const auto watchdog = EndIfItStays(c.openTitle, kWaitMs, messageStayed);
                AnswerBy(
                    [&](const Asked& asked)
                    {
                        if (asked.title == UnitConnection::kConnectTitle)
                            ++questions;
                        if (asked.title != c.openTitle || gone)
                            return XDialog::kOK;
                        gone = true;
                        // Unplugged: its pipes go with it.
                        StopUnit();
                        if (c.secondUnit)
                            std::filesystem::remove_all(folder.Child(kUnitName));
                        return XDialog::kNotEnded; // the message opens and waits for the user
                    });
                StartEditor();
                SCENARIO_CHECK(!messageStayed);
                if (c.secondUnit)
                {
                    const XString first = ("pipe folder " + folder.Child(kUnitName)).c_str();
                    const XString other = ("pipe folder " + folder.Child(kSecondUnit)).c_str();
                    SCENARIO_CHECK(AppScenario::Scenario::RunUntil(
                        [&] { return questions == 1 && app->GetUnitConnection().IsHandshakeDone(); }));
                    SCENARIO_CHECK(CountDialogsWith(UnitConnection::kNoHardwareTitle,
                                                    UnitConnection::MovedUnitText(first, other).CStr()) == 1);
                }
                else
                {
                    const std::vector<std::string> statuses = app->Statuses();
                    SCENARIO_CHECK(!statuses.empty() &&
                                   statuses.back() == UnitConnection::kNoConnectionStatus);
                    SCENARIO_CHECK(Value("QM7\\usbActive") == 0.0);
                    SCENARIO_CHECK(UnitReceived(kRequestAllCommand).empty() &&
                                   UnitReceived(kBulkBracketCommand).empty());

                    SCENARIO_CHECK(StartUnitAndWait());
                    SCENARIO_CHECK(AppScenario::Scenario::RunUntil(
                        [&] {
                            return questions == 2 && app->GetUnitConnection().IsHandshakeDone() &&
                                   UnitGot(kRequestAllCommand);
                        }));
                    SCENARIO_CHECK(GreetedWithItsWaits());
                }
                SCENARIO_CHECK(Value("QM7\\usbActive") == 1.0);
                EndEditor();
                if (c.secondUnit)
                {
                    second.kill();
                    second.waitForProcessToFinish(kWaitMs);
                }
                return failures;
            });
    }
}

// The unit leaves and another comes on the same path while the connect question of a reconnect is
// open: the answer goes to no unit; the clean-up runs, and the unit there now gets the whole
// hand-shake, from its greeting on, with the greeting's wait.
TEST_F(UnitConnectionFaultsTest, AUnitThatComesBackDuringTheHandshakeGetsTheWholeHandshake)
{
    ExpectPasses(
        [this]
        {
            int failures = 0;
            SCENARIO_CHECK(StartUnitAndWait());
            int questions = 0;
            AnswerBy(
                [&](const Asked& asked)
                {
                    if (asked.title != UnitConnection::kConnectTitle)
                        return XDialog::kCancel;
                    if (++questions == 2)
                    {
                        // The returning unit's answer is in; another is served before the user answers.
                        UsbLinkManager& link = UsbLinkManager::Instance();
                        const uint32_t opening = link.GetOpenCount();
                        StopUnit();
                        SCENARIO_CHECK(StartUnitAndWait());
                        SCENARIO_CHECK(TestSupport::WaitUntil(
                            [&] { return link.IsServing() && link.GetOpenCount() != opening; }, kWaitMs));
                    }
                    return XDialog::kOK;
                });
            StartEditor();
            StopUnit();
            SCENARIO_CHECK(AppScenario::Scenario::RunUntil([&] { return Value("QM7\\usbActive") == 0.0; }));
            SCENARIO_CHECK(StartUnitAndWait());
            SCENARIO_CHECK(AppScenario::Scenario::RunUntil(
                [&] {
                    return questions == 3 && app->GetUnitConnection().IsHandshakeDone() &&
                           UnitGot(kRequestAllCommand);
                }));
            SCENARIO_CHECK(GreetedWithItsWaits());
            SCENARIO_CHECK(app->presetListClears == 2);
            SCENARIO_CHECK(CountDialogs(UnitConnection::kFirmwareTitle) == 0);
            SCENARIO_CHECK(Value("QM7\\usbActive") == 1.0);
            EndEditor();
            return failures;
        });
}

// An outdated unit whose update the user declines: it is greeted again and synchronised with the
// firmware it has; the offer is not made again for it.
TEST_F(UnitConnectionFaultsTest, NoToTheFirmwareOfferGreetsTheUnitAgainAndSynchronisesIt)
{
    ExpectPasses(
        [this]
        {
            int failures = 0;
            SCENARIO_CHECK(StartUnitAndWait({"--firmware-version", "42010300"}));
            AnswerBy(
                [](const Asked& asked)
                {
                    if (asked.title == UnitConnection::kFirmwareTitle)
                        return XDialog::kCancel;
                    return asked.title == UnitConnection::kConnectTitle ? XDialog::kOK : XDialog::kCancel;
                });
            StartEditor();
            SCENARIO_CHECK(AppScenario::Scenario::RunUntil(
                [&] { return app->GetUnitConnection().IsHandshakeDone() && UnitGot(kRequestAllCommand); }));
            SCENARIO_CHECK(CountDialogs(UnitConnection::kFirmwareTitle) == 1);
            SCENARIO_CHECK(CountDialogs(UnitConnection::kConnectTitle) == 1);
            SCENARIO_CHECK(UnitReceived(kGreetingCommand).size() == 2 &&
                           UnitReceived(kDeviceInfoCommand).size() == 2);
            SCENARIO_CHECK(Value("QM7\\usbActive") == 1.0);
            GuiTestSupport::RunLoopFor(kSettleMs);
            SCENARIO_CHECK(CountDialogs(UnitConnection::kFirmwareTitle) == 1);
            EndEditor();
            return failures;
        });
}

// A greeting the link writes late (its pump held back in the write, as by a loaded machine) still
// leaves the unit its whole wait before the device-info request. The unit comes after the start-up:
// the greeting goes out from the idle editor, whose step after it runs on time, not late behind the
// start-up's work (which would pass the held write and hide a wait run from the queuing).
TEST_F(UnitConnectionFaultsTest, AGreetingWrittenLateStillGetsItsWholeWait)
{
    ExpectPasses(
        [this]
        {
            int failures = 0;
            AnswerBy([](const Asked& asked) { return AnswerConnect(asked, XDialog::kOK, XDialog::kCancel); });
            StartEditor();
            SCENARIO_CHECK(!app->GetUnitConnection().IsHandshakeDone());
            // Far longer than the wait: a wait that ran from the queuing would be over long before the
            // write, also when a loaded machine runs the editor's step late.
            constexpr int64_t kWaitsHeld = 20;
            editorWrites.DelayNextWrite(std::chrono::microseconds(kWaitsHeld * kLeastGreetingGapUs));
            SCENARIO_CHECK(StartUnitAndWait());
            SCENARIO_CHECK(
                RunWhileTheExchangeMoves([&] { return app->GetUnitConnection().IsHandshakeDone(); }));
            SCENARIO_CHECK(GreetedWithItsWaits());
            EndEditor();
            return failures;
        });
}

// A send-all ends the same whether its unit confirms the editor's values in time or only after the
// send-all stopped waiting for it (and stays), when the late answer withdraws the report of the cut:
// nothing left cut, the status says connected, the unit holds every value and got nothing again,
// and the listen mode's confirmation is on, so that Compare swaps the live and compare values.
TEST_F(UnitConnectionFaultsTest, ASendAllConfirmedLateEndsAsOneConfirmedInTime)
{
    struct Case
    {
        const char* name;
        uint32_t answerLateMs; // how long the unit holds back its answers to command 6 (0: not)
    };
    // The send-all waits for the answer at least its wait of real time, and the unit, on the real
    // clock, answers two of those waits after the request: long after the editor gave up, however
    // late a loaded machine runs it.
    const Case cases[] = {
        {"confirmed in time", 0},
        {"confirmed after the send-all's wait", 2 * SendAllParamsJob::kConfirmWaitMs},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectPasses(
            [this, &c]
            {
                int failures = 0;
                const bool late = c.answerLateMs > 0;
                const std::string lateAnswer =
                    std::to_string(kParamIdCommand) + ":" + std::to_string(c.answerLateMs);
                SCENARIO_CHECK(StartUnitAndWait(late ? juce::StringArray{"--answer-late", lateAnswer.c_str()}
                                                     : juce::StringArray{}));
                // Ends the report should it stay past the answer: the checks below then fail instead
                // of hanging.
                bool reportStayed = false;
                const auto watchdog = EndIfItStays(UnitConnection::kSendCutTitle,
                                                   static_cast<int>(c.answerLateMs) + kWaitMs, reportStayed);
                AnswerBy(
                    [](const Asked& asked)
                    {
                        if (asked.title == UnitConnection::kSendCutTitle)
                            return XDialog::kNotEnded; // up until it is withdrawn
                        return AnswerConnect(asked, XDialog::kNo, XDialog::kCancel);
                    });
                StartEditor();
                // A report runs modally: the loop comes back here once it has gone. The send-all's
                // values, then the answer.
                const SendAllParamsJob* sendAll = app->GetSendAllJob();
                SCENARIO_CHECK(GuiTestSupport::RunLoopUntil(
                    [&] { return sendAll->HasFinished() && !app->GetUnitConnection().IsSendCut(); },
                    AppScenario::kWaitMs + static_cast<int>(c.answerLateMs)));
                SCENARIO_CHECK(!reportStayed);
                SCENARIO_CHECK(CountDialogs(UnitConnection::kSendCutTitle) == (late ? 1 : 0));
                SCENARIO_CHECK(CountDialogsWith(UnitConnection::kSendCutTitle,
                                                UnitConnection::kSendCutUnconfirmedText) == (late ? 1 : 0));
                SCENARIO_CHECK(!sendAll->WasCut());
                const std::vector<std::string> statuses = app->Statuses();
                SCENARIO_CHECK(std::count(statuses.begin(), statuses.end(),
                                          SendAllParamsJob::kIncompleteText) == (late ? 1 : 0));
                SCENARIO_CHECK(!statuses.empty() && statuses.back() == SendAllParamsJob::kConnectedText);
                SCENARIO_CHECK(Value("QM7\\usbActive") == 1.0);
                SCENARIO_CHECK(Value("QM7\\displayloading") == 0.0);
                SCENARIO_CHECK(app->GetParam(GlobalParamTables::kConfirmChangeListenModeId)->GetValue() ==
                               1.0);
                SCENARIO_CHECK(app->GetDeviceWatcher()->GetSender().IsSendingEnabled());
                SCENARIO_CHECK(AppScenario::Scenario::RunUntil(
                    [&] { return app->GetQM7MainWindow()->GetCompareButton()->IsVisible(); }));

                // The unit reports Compare on an edited preset: the compare values come up, the live
                // ones go to their place, and back again with Edit (the test's own request below would
                // set the confirmation itself). Nothing of it goes to the unit.
                XParam* liveGain = GetOutputChannel(0)->GetParam(ChannelParamTables::kOutputGainId);
                XParam* compareGain = GetCompareOutputChannel(0)->GetParam(ChannelParamTables::kOutputGainId);
                const double live = liveGain->GetValue();
                const double compared = live > liveGain->GetMin() ? liveGain->GetMin() : liveGain->GetMax();
                compareGain->SetValue(compared, true);
                app->GetParam(GlobalParamTables::kGlobalDirtyId)->SetValue(1.0, true);
                app->GetParam(GlobalParamTables::kGetAllFromRecallId)->SetValue(0.0, true);
                XParam* listenMode = app->GetParam(GlobalParamTables::kListenModeId);
                const auto reportListenMode = [&](double mode)
                {
                    listenMode->SetChangeTracking(false);
                    listenMode->SetValue(mode, true);
                    listenMode->SetChangeTracking(true);
                };
                reportListenMode(GlobalParamTables::kListenModeCompare);
                SCENARIO_CHECK(AppScenario::Scenario::RunUntil(
                    [&] { return liveGain->GetValue() == compared && compareGain->GetValue() == live; }));
                reportListenMode(GlobalParamTables::kListenModeEdit);
                SCENARIO_CHECK(AppScenario::Scenario::RunUntil(
                    [&] { return liveGain->GetValue() == live && compareGain->GetValue() == compared; }));

                // The unit holds every value, and the last frame it got before a request of the test's
                // own is the send-all's closing request: nothing was sent again for the answer.
                SCENARIO_CHECK(ValuesDifferingFromTheUnit() == 0);
                const std::vector<FrameBytes::Sent> received = UnitReceived();
                SCENARIO_CHECK(received.size() >= 2 &&
                               received[received.size() - 2].command == kParamIdCommand &&
                               received.back().command == kRequestAllCommand);
                EndEditor();
                return failures;
            });
    }
}

// "Take Unit's Data" ends with the unit's data: after each factory preset is recalled on the unit
// and taken, every value the editor would send holds exactly what the unit's answer held.
TEST_F(UnitConnectionFaultsTest, TakingEachFactoryPresetLeavesTheEditorWithTheUnitsValues)
{
    ExpectPasses(
        [this]
        {
            int failures = 0;
            SCENARIO_CHECK(StartUnitAndWait());
            AnswerBy([](const Asked& asked) { return AnswerConnect(asked, XDialog::kOK, XDialog::kCancel); });
            StartEditor();
            DeviceCommWatcher* watcher = app->GetDeviceWatcher();
            // The unit's answers so far; the take of the connect comes first.
            const auto answersAre = [&](size_t count)
            {
                const auto answers = UnitsAnswers();
                return answers.size() == count && answers.back().size() == kAnswerFrames &&
                       !watcher->IsReceivingAll();
            };
            SCENARIO_CHECK(AppScenario::Scenario::RunUntil([&] { return answersAre(1); }));
            for (int preset = UnitShape::kFirstFactoryPreset; preset <= UnitShape::kPresetCount; ++preset)
            {
                watcher->SendRecallPreset(static_cast<unsigned>(preset));
                GuiTestSupport::RunLoopFor(
                    static_cast<int>(DeviceCommWatcher::kAfterRecallMs / AppScenario::kTimeScale));
                watcher->SendCommand12(0);
                watcher->RequestAllParams();
                const size_t count = static_cast<size_t>(preset - UnitShape::kFirstFactoryPreset) + 2;
                SCENARIO_CHECK(AppScenario::Scenario::RunUntil([&] { return answersAre(count); }));
                // The application's reactions to the changed values (the configuration's) run.
                SCENARIO_CHECK(RunUntilPostedMessagesHandled());
                size_t compared = 0;
                const int differing =
                    CountDiffering(*watcher, UnitsAnswers().back(), LiveValues(*watcher), compared);
                if (differing != 0)
                    std::fprintf(stderr, "(factory preset %d)\n", preset);
                SCENARIO_CHECK(compared == SendAllValueCount(*watcher));
                SCENARIO_CHECK(differing == 0);
            }
            EndEditor();
            return failures;
        });
}

// Two units: the editor says which one it serves before it asks which way to synchronise, and when
// that one has gone and the other is served, the user is told so before the other's question.
TEST_F(UnitConnectionFaultsTest, WithTwoUnitsTheEditorSaysWhichItServesAndTellsTheMoveToTheOther)
{
    ExpectPasses(
        [this]
        {
            int failures = 0;
            constexpr const char* kSecondUnit = "unit1";
            juce::ChildProcess second;
            SCENARIO_CHECK(
                second.start(juce::StringArray{juce::String(TestSupport::BinaryPath("krx640-sim")), "--dir",
                                               juce::String(folder.Path()), "--name", kSecondUnit},
                             0));
            SCENARIO_CHECK(StartUnitAndWait());
            const std::string secondPipe = folder.Child(kSecondUnit) + "/PIPE01";
            SCENARIO_CHECK(
                TestSupport::WaitUntil([&] { return std::filesystem::exists(secondPipe); }, kWaitMs));
            AnswerBy([](const Asked& asked) { return AnswerConnect(asked, XDialog::kOK, XDialog::kCancel); });
            StartEditor();
            const XString first = ("pipe folder " + folder.Child(kUnitName)).c_str();
            const XString other = ("pipe folder " + folder.Child(kSecondUnit)).c_str();
            SCENARIO_CHECK(CountDialogs(UnitConnection::kNoHardwareTitle) == 1 &&
                           dialogs.front().text == UnitConnection::ServedUnitText(2, first).CStr());

            // The first unit is unplugged: its pipes go with it.
            StopUnit();
            std::filesystem::remove_all(folder.Child(kUnitName));
            SCENARIO_CHECK(AppScenario::Scenario::RunUntil(
                [&] {
                    return CountDialogs(UnitConnection::kConnectTitle) == 2 &&
                           app->GetUnitConnection().IsHandshakeDone();
                }));
            SCENARIO_CHECK(CountDialogs(UnitConnection::kNoHardwareTitle) == 2 &&
                           dialogs.back().title == UnitConnection::kConnectTitle &&
                           dialogs[dialogs.size() - 2].text ==
                               UnitConnection::MovedUnitText(first, other).CStr());
            EndEditor();
            second.kill();
            second.waitForProcessToFinish(kWaitMs);
            return failures;
        });
}

} // namespace UnitConnectionFaultsTests
