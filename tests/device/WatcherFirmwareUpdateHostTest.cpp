/*
 * Checks that the firmware-update host passes each watcher operation through to a
 * DeviceCommWatcher, seen as the commands and payloads the rig's recording connection received. A
 * host without a watcher must send nothing and report no unit connected. The fixture runs
 * PlatformClock 100 times faster so RecallPresetForSaving's wait after its request passes quickly,
 * and TearDown restores the scale it found.
 */
#include "device/WatcherFirmwareUpdateHost.h"

#include "device/DeviceCommWatcher.h"
#include "device/DeviceCommand.h"
#include "device/IReceivePresetHandler.h"
#include "platform/PlatformClock.h"
#include "support/WatcherTestRig.h"

#include <functional>
#include <gtest/gtest.h>

namespace WatcherFirmwareUpdateHostTests
{
using WatcherRig::Bytes;
using WatcherRig::Sent;

/** The watcher's half alone: the application's half answers nothing. */
class WatcherOnlyHost final : public WatcherFirmwareUpdateHost
{
public:
    using WatcherFirmwareUpdateHost::WatcherFirmwareUpdateHost;

    int GetSaveUserPreset() override { return 0; }
    XString GetSaveUserPresetPath() override { return {}; }
    bool IsEmptyPresetName(const XString&) override { return true; }
    void SyncCompareGroups(bool) override {}
    bool SavePresetFile(const XString&) override { return true; }
    void ShowWaitCursor(bool) override {}
    void ShowMessage(const XString&, const XString&) override {}
};

// A handler that does nothing; only its address matters, to see SetPresetHandler hand the pointer
// to the watcher and null take it back.
class NoPresetJob final : public IReceivePresetHandler
{
public:
    void PresetInfoReceived(int, int, XString&) override {}
    void PresetFlagsReceived(int, int) override {}
    void PresetDataReceived() override {}
};

class WatcherFirmwareUpdateHostTest : public ::testing::Test
{
protected:
    // RecallPresetForSaving waits 1000 ms after its request.
    static constexpr double kFastTimeScale = 100.0;

    void SetUp() override
    {
        // The scale in force before the test is kept so TearDown can put it back for the tests
        // that follow.
        savedTimeScale = PlatformClock::GetTimeScale();
        PlatformClock::SetTimeScale(kFastTimeScale);
    }
    void TearDown() override { PlatformClock::SetTimeScale(savedTimeScale); }

    double savedTimeScale = 1.0;
    WatcherRig::Groups groups;
    WatcherRig::RecordingConnection connection;
    // Declared after connection, so the connection is built before the watcher takes its address.
    DeviceCommWatcher watcher{&connection};
};

TEST_F(WatcherFirmwareUpdateHostTest, EveryWatcherOperationReachesTheWatcher)
{
    WatcherOnlyHost host(&watcher);
    const Bytes zero{0, 0, 0, 0};
    struct Case
    {
        const char* name;
        std::function<void()> call;
        std::vector<Sent> sent;
    };
    // Each case's list is compared whole with what Take yields after its call, so it must hold
    // only that call's commands, in order: recalling for saving sends the recall with payload {4,
    // 1} and then command 12 with four zero bytes.
    const Case cases[] = {
        {"command 3", [&] { host.SendCommand3(); }, {{kCmdCommand3, zero}}},
        {"bootloader", [&] { host.SendEnterBootloader(); }, {{kCmdEnterBootloader, {0}}}},
        {"command 12", [&] { host.SendCommand12(1); }, {{kCmdCommand12, {1, 0, 0, 0}}}},
        {"preset info", [&] { host.RequestPresetInfo(7); }, {{kCmdPresetInfo, {7}}}},
        {"recall for saving",
         [&] { host.RecallPresetForSaving(4); },
         {{kCmdRecallPresetForSaving, {4, 1}}, {kCmdCommand12, zero}}},
        {"erase user presets", [&] { host.EraseUserPresets(); }, {{kCmdEraseUserPresets, {}}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.call();
        EXPECT_EQ(connection.Take(), c.sent);
    }

    // Building the maps leaves at least one live map, and StopWatching clears them again.
    host.BuildWireIdMaps(true);
    EXPECT_TRUE(watcher.AreMapsBuilt());
    EXPECT_GT(watcher.GetLiveMapCount(), 0);
    host.StopWatching();
    EXPECT_FALSE(watcher.AreMapsBuilt());

    NoPresetJob job;
    host.SetPresetHandler(&job);
    EXPECT_EQ(watcher.GetPresetHandler(), &job);
    host.SetPresetHandler(nullptr);
    EXPECT_EQ(watcher.GetPresetHandler(), nullptr);

    EXPECT_TRUE(host.IsUnitConnected());
    // IsUnitConnected follows the connection's connected flag, read through the watcher.
    connection.connected.store(false);
    EXPECT_FALSE(host.IsUnitConnected());
}

TEST_F(WatcherFirmwareUpdateHostTest, WithoutAWatcherNothingHappensAndNoUnitIsConnected)
{
    // A default-constructed host has no watcher; every call below must neither reach the fixture's
    // connection nor change its watcher's maps or handler.
    WatcherOnlyHost host;
    NoPresetJob job;
    host.SendCommand3();
    host.SendEnterBootloader();
    host.SendCommand12(1);
    host.RequestPresetInfo(1);
    host.RecallPresetForSaving(1);
    host.EraseUserPresets();
    host.BuildWireIdMaps(true);
    host.SetPresetHandler(&job);
    host.StopWatching();
    EXPECT_FALSE(host.IsUnitConnected());
    EXPECT_TRUE(connection.Take().empty());
    EXPECT_FALSE(watcher.AreMapsBuilt());
    EXPECT_EQ(watcher.GetPresetHandler(), nullptr);

    // A watcher set later is used at once, and setting null detaches it again.
    host.SetWatcher(&watcher);
    EXPECT_TRUE(host.IsUnitConnected());
    host.SetWatcher(nullptr);
    EXPECT_FALSE(host.IsUnitConnected());
}

} // namespace WatcherFirmwareUpdateHostTests
