#pragma once

// What the device watcher's tests stand on: the application's parameter groups built as the
// application builds them, the services' stand-in over them (which records what the watcher asks), a
// connection that records the frames sent instead of writing them, and a looper that records the
// messages posted to the application.

#include "core/XLooper.h"
#include "core/XMessage.h"
#include "core/XParamGroup.h"
#include "device/GlobalParamTables.h"
#include "device/LinkFrameCounts.h"
#include "device/TWMsgBuf.h"
#include "device/TWRPCUSBConnection.h"
#include "device/UsbLinkManager.h"
#include "support/AppServicesStandIn.h"
#include "support/ChannelSet.h"
#include "support/FrameBytes.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace WatcherRig
{
using FrameBytes::Bytes;
using FrameBytes::Sent;

/** Every group the watcher maps, with the services that hand them out. Built and destroyed on the
    test's thread. */
class Groups final
{
public:
    static constexpr int kInputs = ChannelSet::kInputs;
    static constexpr int kOutputs = ChannelSet::kOutputs;

    Groups()
    {
        main.AddParams(AppStateParamTable, GlobalParamTables::kAppStatePrefix);
        main.AddParams(UnitSettingsParamTable, GlobalParamTables::kUnitSettingsPrefix);
        main.AddParams(GlobalSettingsParamTable, GlobalParamTables::kGlobalSettingsPrefix);
        preset.AddParams(PresetInfoParamTable, GlobalParamTables::kPresetInfoPrefix);
        comparePreset.AddParams(PresetInfoParamTable, GlobalParamTables::kComparePresetInfoPrefix);
        slave.AddParams(SlaveStatusParamTable, GlobalParamTables::kSlaveStatusPrefix);
        services.SetGroups(&main, &preset, &comparePreset, &slave);
        channels = std::make_unique<ChannelSet>();
    }

    AppServicesStandIn services;
    XParamGroup main{"main"};
    XParamGroup preset{"preset"};
    XParamGroup comparePreset{"presetComapreMode"};
    XParamGroup slave{"slave"};
    std::unique_ptr<ChannelSet> channels; // built once the services hand out the groups above
};

/** A connection that is connected while the test says so and records every frame sent, without a
    link or a reader. It plays the link's openings and its count of frames: the unit takes every
    frame at once unless it stops reading (StopReading), and then the frames wait; a unit lost keeps
    them waiting until the next opening (OpenAnew) loses them with their ports, the latest a link
    may settle them. */
class RecordingConnection final : public TWRPCUSBConnection
{
public:
    RecordingConnection() : TWRPCUSBConnection(link) {}
    ~RecordingConnection() override { Stop(); }

    bool IsConnected() override { return connected.load(); }
    int32_t Send(TWMsgBuf& frame, TWMsgBuf* /*reply*/) override
    {
        BeforeQueue(frame);
        return Queue(frame, std::nullopt);
    }

    /** As the link's: refused once another opening is counted. */
    int32_t SendFor(uint32_t opening, TWMsgBuf& frame) override
    {
        BeforeQueue(frame);
        return Queue(frame, opening);
    }
    /** Runs (when set) with a frame's command as the frame comes to be queued: after its sender
        looked at the unit's session. */
    std::function<void(int command)> beforeQueue;

    uint32_t GetLinkOpenCount() const override { return openCount.load(); }
    LinkFrameCounts GetLinkFrameCounts() const override
    {
        std::lock_guard<std::mutex> hold(lock);
        return counts;
    }

    std::vector<Sent> Take()
    {
        std::lock_guard<std::mutex> hold(lock);
        sentHow.clear();
        return std::exchange(sent, {});
    }

    /** A frame sent, with the link's opening it went to and whether the unit read it at once. */
    struct Queued
    {
        Sent frame;
        uint32_t opening;
        bool readAtOnce;
    };
    /** As Take, with each frame's opening and whether it waits. */
    std::vector<Queued> TakeQueued()
    {
        std::lock_guard<std::mutex> hold(lock);
        std::vector<Queued> taken;
        for (size_t at = 0; at < sent.size(); ++at)
            taken.push_back({sent[at], sentHow[at].opening, sentHow[at].readAtOnce});
        sent.clear();
        sentHow.clear();
        return taken;
    }

    /** The unit stops reading: the frames sent from now on wait. */
    void StopReading()
    {
        std::lock_guard<std::mutex> hold(lock);
        unitReads = false;
    }
    /** The unit reads again: the frames waiting are taken, and what comes is read at once. */
    void ResumeReading()
    {
        std::lock_guard<std::mutex> hold(lock);
        counts.settled = counts.queued;
        unitReads = true;
    }
    /** The unit goes: no longer connected, its frames still waiting. */
    void Lose() { connected.store(false); }
    /** A unit is served as a new opening: the frames waiting are lost, and it reads what comes. */
    void OpenAnew()
    {
        {
            std::lock_guard<std::mutex> hold(lock);
            counts.lost += counts.queued - counts.settled;
            counts.settled = counts.queued;
            unitReads = true;
            openCount.fetch_add(1);
        }
        connected.store(true);
    }

    std::atomic<bool> connected{true};

private:
    void BeforeQueue(TWMsgBuf& frame)
    {
        if (beforeQueue)
            beforeQueue(FrameBytes::Contents(frame)[10]);
    }
    /** Records the frame; for an opening, only while it is the link's (checked under the lock that
        OpenAnew counts an opening under, as the link does). */
    int32_t Queue(TWMsgBuf& frame, std::optional<uint32_t> opening)
    {
        if (!connected.load())
            return static_cast<int32_t>(0x80000001);
        const Bytes bytes = FrameBytes::Contents(frame);
        std::lock_guard<std::mutex> hold(lock);
        if (opening.has_value() && *opening != openCount.load())
            return static_cast<int32_t>(0x80000001);
        sent.push_back({bytes[10], Bytes(bytes.begin() + TWMsgBuf::kHeaderSize, bytes.end())});
        sentHow.push_back({openCount.load(), unitReads});
        ++counts.queued;
        if (unitReads)
            ++counts.settled;
        return 0;
    }

    UsbLinkManager link; // never opened: the openings and counts above stand in for it
    /** How a frame of sent went: its opening, and whether the unit read it at once. */
    struct SentHow
    {
        uint32_t opening;
        bool readAtOnce;
    };
    mutable std::mutex lock; // guards sent, sentHow, counts and unitReads; openCount grows under it
    std::vector<Sent> sent;
    std::vector<SentHow> sentHow; // one for each frame of sent
    LinkFrameCounts counts;
    bool unitReads = true;
    std::atomic<uint32_t> openCount{0};
};

/** A looper on its own thread that stands in for the application: it records the code of every
    message posted to it and the message's int32 items named in the test. */
class RecordingLooper final : public XLooper
{
public:
    struct Posted
    {
        uint32_t what;
        int32_t presetNum = -1;
        int32_t second = -1; // "presetConfig" or "presetFlags"
        std::string name;
    };

    RecordingLooper() : XLooper("watcherTestLooper") {}
    ~RecordingLooper() override { EndLoopThread(); }

    /** Returns once the thread has started its loop, so that a test may slow the clock at once. */
    int32_t Run() override
    {
        const int32_t id = XLooper::Run();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartWaitMs);
        while (id != 0 && !started.load() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return id;
    }
    void StartupInit() override
    {
        XLooper::StartupInit();
        started.store(true);
    }

    void MessageReceived(XMessage& message) override
    {
        Posted posted{message.GetWhat(), -1, -1, {}};
        message.FindInt32("presetNum", posted.presetNum);
        if (message.FindInt32("presetConfig", posted.second) != 0)
            message.FindInt32("presetFlags", posted.second);
        const char* name = nullptr;
        if (message.FindString("presetName", name) == 0 && name != nullptr)
            posted.name = name;
        {
            std::lock_guard<std::mutex> hold(lock);
            posts.push_back(posted);
        }
        XLooper::MessageReceived(message);
    }

    std::vector<Posted> Posts()
    {
        std::lock_guard<std::mutex> hold(lock);
        return posts;
    }
    int CountOf(uint32_t what)
    {
        int count = 0;
        for (const Posted& posted : Posts())
            count += posted.what == what ? 1 : 0;
        return count;
    }

private:
    static constexpr int kStartWaitMs = 10000;

    std::atomic<bool> started{false};
    std::mutex lock; // guards posts
    std::vector<Posted> posts;
};
} // namespace WatcherRig
