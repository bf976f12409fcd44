#pragma once

// The application against the unit as the tests stand it in (StandInUnit): a device watcher on a
// recording connection whose sender the test ticks, the unit's answers handed over as the link's
// reader hands them, and what the editor sent kept.

#include "AppScenario.h"
#include "StandInUnit.h"
#include "device/DeviceCommWatcher.h"
#include "device/DeviceCommand.h"
#include "device/SendAllParamsJob.h"
#include "device/XParamDoc.h"
#include "support/FrameBytes.h"

#include <memory>
#include <string>
#include <vector>

namespace AppScenario
{
/** The started application with a mapped device watcher (AttachMappedWatcher) and, once the test
    stands it in, the unit. Main thread. */
class UnitRig
{
public:
    UnitRig() : watcher(scenario.AttachMappedWatcher()), posted(*scenario.app) {}
    UnitRig(const UnitRig&) = delete;
    UnitRig& operator=(const UnitRig&) = delete;

    /** The editor's reactions have run and what it sent has reached the unit (and is kept). */
    bool Settle()
    {
        const bool ran = posted.RunThrough();
        watcher.OnTimer(DeviceCommWatcher::kIdleTimerId);
        const std::vector<FrameBytes::Sent> frames = scenario.connection->Take();
        unit->Take(frames);
        sent.insert(sent.end(), frames.begin(), frames.end());
        return ran;
    }

    /** The unit answers a request for every value (a take, or the re-read of a recall made on it). */
    bool Answer(bool recall)
    {
        if (recall)
            unit->Command(kCmdRecallPreset, {});
        else
            watcher.RequestAllParams();
        if (!watcher.IsReceivingAll())
            return false;
        unit->AnswerEveryValue();
        return !watcher.IsReceivingAll() && Settle();
    }

    /** Opens the preset file at path (the unit left out: no send-all follows). */
    bool Open(const std::string& path)
    {
        const int sendAlls = scenario.app->CountOf("send all");
        scenario.connection->connected = false;
        const bool opened = scenario.app->GetParamDoc()->Open(path.c_str()) == 0;
        const bool waited = Scenario::RunUntil([&] { return scenario.app->CountOf("send all") > sendAlls; });
        scenario.connection->connected = true;
        return opened && waited && Settle();
    }

    /** Opens the preset file at path with the unit there: after the load's pause its send-all
        reaches the unit, which confirms it by answering its closing request. */
    bool OpenAndSendAll(const std::string& path)
    {
        RecordingApp& app = *scenario.app;
        const int sendAlls = app.CountOf("send all");
        if (app.GetParamDoc()->Open(path.c_str()) != 0)
            return false;
        const SendAllParamsJob& job = *app.GetSendAllJob();
        const bool confirmed = Scenario::RunUntil(
            [&]
            {
                for (const FrameBytes::Sent& frame : scenario.connection->Take())
                {
                    unit->Take({frame});
                    sent.push_back(frame);
                    if (frame.command == kCmdParamId && frame.payload.size() >= 2)
                        unit->Report(FrameBytes::U16At(frame.payload, 0));
                }
                return app.CountOf("send all") > sendAlls && !job.IsRunning() && job.HasFinished();
            });
        return confirmed && !job.WasCut() && Settle();
    }

    /** Whether a set-value frame for wireId went to the unit since it stood in. */
    bool Sent(int wireId) const
    {
        for (const FrameBytes::Sent& frame : sent)
            if (frame.command == kCmdSetParamValue && FrameBytes::U16At(frame.payload, 0) == wireId)
                return true;
        return false;
    }

    Scenario scenario;
    DeviceCommWatcher& watcher;
    PostedWork posted;
    std::unique_ptr<StandInUnit> unit;
    std::vector<FrameBytes::Sent> sent;
};
} // namespace AppScenario
