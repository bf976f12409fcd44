#pragma once

// What the application object's tests stand on: the application started as the program starts it
// (in a child process, see core/ChildScenario.h), its parameter model built, its window and command
// hooks recorded, and optionally a device watcher on a connection that records the frames sent.

#include "app/QM7App.h"
#include "core/ChildScenario.h"
#include "core/Log.h"
#include "core/ParamRegistry.h"
#include "core/XHandler.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommWatcher.h"
#include "device/DeviceCommand.h"
#include "device/TWMsgBuf.h"
#include "device/UnitShape.h"
#include "platform/PlatformClock.h"
#include "support/AnsweredUnit.h"
#include "support/FrameBytes.h"
#include "support/ScopedEnvironment.h"
#include "support/TestSupport.h"
#include "support/WatcherTestRig.h"
#include "support/gui/GuiTestSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace AppScenario
{
/** Time runs this much faster, so that the fixed waits stay short. */
constexpr double kTimeScale = 20.0;
constexpr int kWaitMs = 20000;

/** The application with what its extension points are asked recorded as lines of text (the windows'
    messages are then handled as the application handles them). Its start-up is the GUI's alone: no
    link, connection or main window, so the tests build what they need. */
class RecordingApp final : public QM7App
{
public:
    std::vector<std::string> events;

    bool StartApp() override { return XGuiApp::StartApp(); }

    int CountOf(const std::string& event) const
    {
        int count = 0;
        for (const std::string& recorded : events)
            count += recorded == event ? 1 : 0;
        return count;
    }

protected:
    void ShowEditorWindow(int32_t windowParamId, int32_t channel) override
    {
        Record("window %d channel %d", windowParamId, channel);
        QM7App::ShowEditorWindow(windowParamId, channel);
    }
    void ShowConfigLeds(int32_t config) override { Record("config leds %d", config); }
    void CopyLinkedConfigLeds() override { Record("linked leds"); }
    void TakePresetInfo(XMessage& message) override { Record("preset info %d", PresetNumber(message)); }
    void TakePresetFlags(XMessage& message) override
    {
        Record("preset flags %d", PresetNumber(message));
        QM7App::TakePresetFlags(message);
    }
    void RequestPresetInfo(int32_t presetNumber) override { Record("request preset %d", presetNumber); }
    void RunRecallAfterStore() override
    {
        Record("recall after store");
        QM7App::RunRecallAfterStore();
    }
    void RequestToolkitQuit() override { Record("quit"); }
    void SendAllParamsIfConnected(int64_t askedInSession) override
    {
        Record("send all");
        QM7App::SendAllParamsIfConnected(askedInSession);
    }

private:
    template <typename... Args> void Record(const char* format, Args... args)
    {
        char text[128];
        std::snprintf(text, sizeof text, format, args...);
        events.emplace_back(text);
    }
    static int32_t PresetNumber(XMessage& message)
    {
        int32_t number = -1;
        message.FindInt32("presetNum", number);
        return number;
    }
};

/** The outputs linked in pairs as the 3-Way Stereo configuration links them: 1-4, 2-5, 3-6 (the
    editor's own links, program writes). */
inline void LinkOutputsInPairs()
{
    for (int32_t output = 0; output < UnitShape::kOutputCount; ++output)
        GetOutputChannel(output)
            ->GetParam(ChannelParamTables::kLinkedChannelId)
            ->SetValue((output + UnitShape::kOutputCount / 2) % UnitShape::kOutputCount + 1, true);
}

/** Tells when the messages posted to the application's looper so far have been handled: a probe
    posted behind them comes back once they have run. */
class PostedWork final : public XHandler
{
public:
    explicit PostedWork(QM7App& app) : XHandler("postedWork"), app(app) { app.AddHandler(this); }
    ~PostedWork() override { app.RemoveHandler(this); }
    PostedWork(const PostedWork&) = delete;
    PostedWork& operator=(const PostedWork&) = delete;

    /** Runs the message loop until what was posted so far has run, and what that posted in turn,
        a few rounds deep (or kWaitMs pass); whether it did. sliceMs: see GuiTestSupport::RunLoopUntil
        (0 looks after each message, for a test that runs many steps). */
    bool RunThrough(int sliceMs = 5)
    {
        for (int round = 0; round < kRounds; ++round)
        {
            const int before = handled;
            PostCode(kProbe);
            if (!GuiTestSupport::RunLoopUntil([&] { return handled > before; }, kWaitMs, sliceMs))
                return false;
        }
        return true;
    }
    void MessageReceived(XMessage& message) override
    {
        if (message.GetWhat() == kProbe)
            ++handled;
        else
            XHandler::MessageReceived(message);
    }

private:
    static constexpr uint32_t kProbe = FourCharCode("prbW");
    static constexpr int kRounds = 3;
    QM7App& app;
    int handled = 0;
};

/** The unit's answer to a request for all values, 143 frames, handled on a thread of its own as the
    link's reader does; the watcher takes a later request only once the answer to the earlier one has
    ended. Each value is the one the editor holds: nothing changes. */
inline void AnswerAllValues(DeviceCommWatcher& watcher)
{
    constexpr int kFrames = DeviceCommWatcher::kBulkValueCount / DeviceCommWatcher::kBulkRecordsPerFrame;
    std::vector<FrameBytes::Bytes> frames;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        FrameBytes::Bytes records;
        for (int record = 0; record < DeviceCommWatcher::kBulkRecordsPerFrame; ++record)
        {
            const XParam* param =
                watcher.GetLiveParam(frame * DeviceCommWatcher::kBulkRecordsPerFrame + record);
            const double value = param != nullptr ? param->GetValue() : 0.0;
            const float asFloat = static_cast<float>(value);
            uint32_t bits = static_cast<uint32_t>(static_cast<int32_t>(value));
            if (IsFloatParam(param))
                std::memcpy(&bits, &asFloat, sizeof bits);
            for (int shift = 0; shift < 32; shift += 8)
                records.push_back(static_cast<uint8_t>(bits >> shift));
            records.push_back(IsFloatParam(param) ? 1 : 0);
            records.push_back(0);
        }
        frames.push_back(records);
    }
    std::thread reader(
        [&watcher, &frames]
        {
            for (const FrameBytes::Bytes& records : frames)
            {
                TWMsgBuf payload;
                payload.SetContents(records.data(), static_cast<int>(records.size()));
                watcher.HandleCommand(0, kCmdBulkParamData, &payload, nullptr);
            }
        });
    reader.join();
}

/** A started application with its parameter model, in a fast clock with its settings and log in a
    temporary folder; shut down and deleted at the end, then JUCE is shut down (a child process
    leaves the test without unwinding main). Main thread. */
class Scenario final
{
public:
    Scenario() : config("XDG_CONFIG_HOME", folder.Path())
    {
        PlatformClock::SetTimeScale(kTimeScale);
        SetAppLogFolder(folder.Path().c_str());
        SetLogLevel(5);
        app = new RecordingApp();
        app->initialise("");
        app->BuildParameterModel();
    }
    ~Scenario()
    {
        app->shutdown();
        delete app;
        connection.reset();
        juce::shutdownJuce_GUI();
    }
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;

    /** Gives the application a device watcher on a recording connection (connected). */
    DeviceCommWatcher& AttachWatcher()
    {
        connection = std::make_unique<WatcherRig::RecordingConnection>();
        app->SetDeviceWatcher(std::make_unique<DeviceCommWatcher>(connection.get()));
        return *app->GetDeviceWatcher();
    }
    /** AttachWatcher, with the wire-id maps built and no sender timer: the test ticks the sender. */
    DeviceCommWatcher& AttachMappedWatcher()
    {
        DeviceCommWatcher& watcher = AttachWatcher();
        AnswerTheUnitThere(watcher, true);
        return watcher;
    }

    /** Runs the message loop until condition holds (or kWaitMs pass); whether it held. */
    static bool RunUntil(const std::function<bool()>& condition)
    {
        return GuiTestSupport::RunLoopUntil(condition, kWaitMs);
    }

    static XParam* Param(const char* path) { return FindParam("%s", path); }

    TestSupport::TempFolder folder;
    ScopedEnvironment config;
    // The watcher's connection: it outlives the application, which deletes the watcher.
    std::unique_ptr<WatcherRig::RecordingConnection> connection;
    RecordingApp* app = nullptr;
};
} // namespace AppScenario
