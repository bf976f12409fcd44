// After the user changes the configuration the unit is read again, a moment later: only the unit that
// was told of the change, in its session; not a unit whose connect question is still open, and not
// one that came in its place before the read (its connect question decides what it gets).

#include "AppScenario.h"
#include "StandInUnit.h"
#include "app/ConfigurationReactions.h"
#include "device/DeviceCommWatcher.h"
#include "device/DeviceCommand.h"
#include "device/GlobalParamTables.h"
#include "platform/PlatformClock.h"
#include "support/AnsweredUnit.h"
#include "support/FrameBytes.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace ConfigurationRereadTests
{
using AppScenario::Scenario;

constexpr double kTwoWayStereo = 0.0;
constexpr double kThreeWayStereo = 1.0;

TEST(ConfigurationReread, OnlyTheUnitToldOfTheChangeIsReadAgainInItsSession)
{
    struct Case
    {
        const char* name;
        bool answered;    // the unit's connect question answered before the change
        bool anotherUnit; // another unit in its place before the read
        bool read;
    };
    const Case cases[] = {
        {"the unit told of it", true, false, true},
        {"another unit in its place before the read", true, true, false},
        {"a unit whose connect question is open", false, false, false},
    };
    Scenario scenario;
    DeviceCommWatcher& watcher = scenario.AttachMappedWatcher();
    WatcherRig::RecordingConnection& connection = *scenario.connection;
    XParam* config = scenario.app->GetPresetParam(GlobalParamTables::kCurrentConfigId);
    const auto newUnit = [&]
    {
        connection.Lose();
        connection.OpenAnew();
        watcher.StopWatching(); // the connection's clean-up after the one that went
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        newUnit();
        if (c.answered)
            AnswerTheUnitThere(watcher, true);
        config->SetValue(config->GetValue() == kThreeWayStereo ? kTwoWayStereo : kThreeWayStereo, true);
        if (c.anotherUnit)
            newUnit();
        // Well past the re-read's pause.
        const uint32_t changed = PlatformClock::GetTickCount();
        Scenario::RunUntil(
            [&]
            {
                return watcher.IsReceivingAll() ||
                       PlatformClock::TicksSince(changed, PlatformClock::GetTickCount()) >
                           2 * ConfigurationReactions::kRereadDelayMs;
            });
        const std::vector<FrameBytes::Sent> sent = connection.Take();
        EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                                [](const FrameBytes::Sent& frame)
                                { return frame.command == kCmdRequestAllParams; }),
                  c.read ? 1 : 0);
        if (watcher.IsReceivingAll())
            StandInUnit(watcher).AnswerEveryValue();
    }
}

} // namespace ConfigurationRereadTests
