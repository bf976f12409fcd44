// The goodbye speaks to the unit of its session alone: the unit whose question was answered, or the
// unit greeted, while the link serves it; never to a unit that came in its place, which was neither
// greeted nor answered.

#include "app/UnitGoodbye.h"

#include "AppScenario.h"
#include "core/XParam.h"
#include "device/ChannelLists.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommWatcher.h"
#include "device/DeviceCommand.h"
#include "device/UsbLinkManager.h"
#include "platform/PlatformClock.h"
#include "support/AnsweredUnit.h"

#include <gtest/gtest.h>
#include <vector>

namespace UnitGoodbyeTests
{
using AppScenario::Scenario;

TEST(UnitGoodbye, TheUnitOfItsSessionAloneHearsTheLastEditAndTheGoodbye)
{
    struct Case
    {
        const char* name;
        bool answered;          // the greeted unit's connect question answered
        bool anotherUnit;       // another unit in its place before the quit
        std::vector<int> heard; // by the unit the link serves at the quit
    };
    const Case cases[] = {
        {"the answered unit", true, false, {kCmdSetParamValue, kCmdCommand3}},
        {"a unit greeted, its question open", false, false, {kCmdCommand3}},
        {"another unit in the answered one's place", true, true, {}},
        {"another unit in the greeted one's place", false, true, {}},
    };
    Scenario scenario;
    DeviceCommWatcher& watcher = scenario.AttachWatcher();
    WatcherRig::RecordingConnection& connection = *scenario.connection;
    UsbLinkManager unusedLink; // the goodbye's link: never opened, so never closed
    XParam* mute = GetOutputChannel(0)->GetParam(ChannelParamTables::kOutputMuteId);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        connection.Lose();
        connection.OpenAnew();
        watcher.StopWatching(); // the connection's clean-up after the one that went
        watcher.GreetUnit(connection.GetLinkOpenCount());
        if (c.answered)
        {
            AnswerTheUnitThere(watcher, true);
            watcher.OnTimer(DeviceCommWatcher::kIdleTimerId);
        }
        PlatformClock::Sleep(2);
        mute->SetValue(mute->GetValue() == 0.0 ? 1.0 : 0.0, true); // the last edit, not yet sent
        if (c.anotherUnit)
        {
            connection.Lose();
            connection.OpenAnew();
        }
        connection.Take();

        UnitGoodbye goodbye(*scenario.app, unusedLink);
        bool said = false;
        goodbye.Ask([&] { said = true; });
        goodbye.Say({&watcher, &connection, nullptr, false});
        EXPECT_TRUE(Scenario::RunUntil([&] { return said; }));
        std::vector<int> heard;
        for (const WatcherRig::RecordingConnection::Queued& queued : connection.TakeQueued())
            if (queued.opening == connection.GetLinkOpenCount())
                heard.push_back(queued.frame.command);
        EXPECT_EQ(heard, c.heard);
    }
}

} // namespace UnitGoodbyeTests
