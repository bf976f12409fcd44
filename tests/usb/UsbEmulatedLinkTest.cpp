// The link to a unit attached by USB, without hardware: an emulated unit on umockdev's test bed,
// answered by the simulated unit's own responder and bootloader, reached by the editor's link,
// connection and device watcher through libusb.

#include "core/XMemory.h"
#include "core/XParam.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommWatcher.h"
#include "device/DeviceCommand.h"
#include "device/DeviceJobLink.h"
#include "device/FlashEngine.h"
#include "device/PresetReceiveJob.h"
#include "device/PresetsManager.h"
#include "device/SendAllParamsJob.h"
#include "support/SimUnitTest.h"
#include "support/WatcherTestRig.h"
#include "support/usb/EmulatedUsbUnit.h"

#include <algorithm>
#include <cstdlib>
#include <string>

using FrameBytes::Sent;

namespace
{
constexpr int kWaitMs = 60000;
/** Values the unit is sent when every parameter goes. */
constexpr size_t kSentValueCount = 519;
const std::string kUnitPath = "usb:001:001:7b3d:a701";

class NoWindow final : public IJobProgress
{
public:
    void SetProgress(double) override {}
    void SetStatusMessage(const XString&) override {}
    bool ShouldExit() override { return false; }
};

std::vector<int> Commands(const std::vector<Sent>& frames)
{
    std::vector<int> commands;
    for (const Sent& frame : frames)
        commands.push_back(frame.command);
    return commands;
}

/** The emulated unit (made first, so that the test bed is there before libusb starts, and gone
    last), an empty pipe folder, the application's groups and the editor's side. */
class UsbEmulatedLinkTest : public UsbDeviceFolderTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EmulatedUsbUnit::RunsUnderTestBed()) << "run under LD_PRELOAD=libumockdev-preload.so.0";
        UsbDeviceFolderTest::SetUp();
        ASSERT_NE(looper.Run(), 0);
    }
    void TearDown() override
    {
        editor.reset();
        UsbDeviceFolderTest::TearDown();
    }

    /** Waits for the condition while the unit's bus plays its events. */
    bool WaitServing(const std::function<bool()>& condition)
    {
        return TestSupport::WaitUntil(
            [&]
            {
                unit.ServeEvents();
                return condition();
            },
            kWaitMs);
    }

    /** Makes the editor's side and connects it: the device info answered. */
    bool ConnectEditor()
    {
        editor = std::make_unique<SimEditor>(looper);
        return editor->Connect();
    }

    /** Asks the unit for its device info until the answer came. */
    bool DeviceInfoAnswered()
    {
        editor->watcher.SetAwaitingDeviceInfo(true);
        return WaitServing(
            [&]
            {
                editor->watcher.RequestDeviceInfo();
                return TestSupport::WaitUntil([&] { return !editor->watcher.IsAwaitingDeviceInfo(); },
                                              SimEditor::kAnswerWaitMs);
            });
    }

    std::vector<Sent> ReceivedOf(int command) const
    {
        std::vector<Sent> frames = unit.Received();
        frames.erase(std::remove_if(frames.begin(), frames.end(),
                                    [command](const Sent& frame) { return frame.command != command; }),
                     frames.end());
        return frames;
    }

    EmulatedUsbUnit unit;
    WatcherRig::Groups groups;
    WatcherRig::RecordingLooper looper;
    std::unique_ptr<SimEditor> editor;
};
} // namespace

TEST_F(UsbEmulatedLinkTest, AUnitOnUsbIsFoundWithoutSettingsAndCarriesTheHandshakeReceiveAllAndSendAll)
{
    unit.Plug();
    ASSERT_TRUE(ConnectEditor());
    EXPECT_EQ(editor->link.GetDeviceState(kUnitPath.c_str()), UsbLinkManager::kServed);

    // The connect hand-shake's requests, as the application sends them.
    DeviceCommWatcher& watcher = editor->watcher;
    watcher.SendCommand3();
    watcher.BuildWireIdMaps(true);
    watcher.SendCommand12(0);
    watcher.RecallPresetForSaving(0);
    PresetsManager presets;
    presets.FillPlaceholders();
    DeviceJobLink jobLink(&watcher);
    PresetReceiveJob receive(jobLink, presets);
    NoWindow window;
    receive.Run(window);
    ASSERT_EQ(receive.GetOutcome(), PresetReceiveJob::Outcome::kComplete);
    PresetsManager::Preset first("", 0, 0);
    presets.GetEntry(PresetsManager::kUserPresetCount, &first);
    EXPECT_STREQ(first.name.CStr(), "2-Way FR F01");

    // Every value of the unit, which carries 143 frames in 64-byte packets.
    ASSERT_TRUE(editor->ReceiveAll(looper));
    const int gainWireId =
        watcher.FindLiveWireId(GetInputChannel(0)->GetParam(ChannelParamTables::kInputGainFirstId + 1));
    ASSERT_GE(gainWireId, 0);
    EXPECT_EQ(static_cast<float>(watcher.GetLiveParam(gainWireId)->GetValue()), unit.UnitValue(gainWireId));

    // Every value of the editor, each frame one transfer.
    XParam* gain = watcher.GetLiveParam(gainWireId);
    gain->SetValue(2.5, false);
    SendAllParamsJob sendAll(&jobLink);
    ASSERT_TRUE(sendAll.Start());
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return sendAll.HasFinished(); }, kWaitMs));
    sendAll.Stop();
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return !ReceivedOf(kCmdParamId).empty(); }, kWaitMs));

    std::vector<Sent> frames = unit.Received();
    const std::vector<int> commands = Commands(frames);
    for (int command : {kCmdRequestDeviceInfo, kCmdCommand3, kCmdCommand12, kCmdRecallPresetForSaving,
                        kCmdPresetInfo, kCmdRequestAllParams})
        EXPECT_NE(std::find(commands.begin(), commands.end(), command), commands.end()) << command;
    EXPECT_EQ(ReceivedOf(kCmdPresetInfo).size(), static_cast<size_t>(PresetsManager::kPresetCount));
    const auto begin = std::find(frames.begin(), frames.end(), Sent{kCmdBulkBracket, {1}});
    ASSERT_NE(begin, frames.end());
    frames.erase(frames.begin(), begin + 1);
    ASSERT_EQ(frames.size(), kSentValueCount + 2);
    std::vector<int> wireIds;
    for (size_t i = 0; i < kSentValueCount; ++i)
    {
        ASSERT_EQ(frames[i].command, kCmdSetParamValue) << i;
        wireIds.push_back(FrameBytes::U16At(frames[i].payload, 0));
    }
    EXPECT_TRUE(std::is_sorted(wireIds.begin(), wireIds.end()));
    EXPECT_EQ(std::adjacent_find(wireIds.begin(), wireIds.end()), wireIds.end()) << "nothing sent twice";
    EXPECT_EQ(frames[kSentValueCount], (Sent{kCmdBulkBracket, {0}}));
    EXPECT_EQ(unit.UnitValue(gainWireId), 2.5f);
}

TEST_F(UsbEmulatedLinkTest, AnUnplugInTheMiddleOfTheBulkAnswerEndsLikeALostUnitAndTheReturningUnitIsFound)
{
    // Mid-way through a frame of the answer to "all values".
    unit.faults.unplugAfterAnswerBytes = 2000;
    unit.Plug();
    ASSERT_TRUE(ConnectEditor());
    editor->watcher.BuildWireIdMaps(true);
    editor->watcher.RequestAllParams();

    ASSERT_TRUE(WaitServing([&] { return !unit.IsPlugged(); }));
    EXPECT_EQ(unit.SentBytes() > 0, true);
    ASSERT_TRUE(WaitServing([&] { return !editor->link.IsConnected(); })) << "the link saw the unit go";
    EXPECT_FALSE(editor->link.IsAlive());
    const size_t framesBefore = unit.Received().size();

    // The unit comes back: the connection finds it again, and nothing queued for the unit that went
    // reaches it a second time.
    unit.faults.unplugAfterAnswerBytes = -1;
    unit.Plug();
    ASSERT_TRUE(WaitServing([&] { return editor->link.IsConnected(); }));
    ASSERT_TRUE(DeviceInfoAnswered());
    const std::vector<Sent> after = unit.Received();
    for (size_t i = framesBefore; i < after.size(); ++i)
        EXPECT_EQ(after[i].command, kCmdRequestDeviceInfo) << i;
    EXPECT_EQ(ReceivedOf(kCmdRequestAllParams).size(), 1u);
}

TEST_F(UsbEmulatedLinkTest, AUnitThatCannotBeOpenedSaysWhatTheUserCanDoAndLeavesTheLinkDown)
{
    struct Case
    {
        const char* name;
        EmulatedUsbUnit::Kind kind;
        EmulatedUsbUnit::Faults faults;
        const char* advice;
    };
    EmulatedUsbUnit::Faults denied, busy, driver;
    denied.denyAccess = true;
    busy.claimBusy = true;
    driver.kernelDriver = true;
    const Case cases[] = {
        {"permission denied", EmulatedUsbUnit::Kind::unit, denied,
         "udev rule /etc/udev/rules.d/60-krx640-7b3d-a701.rules"},
        {"held by a program", EmulatedUsbUnit::Kind::unit, busy, "in use"},
        {"held by a kernel driver", EmulatedUsbUnit::Kind::unit, driver, "kernel"},
        {"wrong endpoints", EmulatedUsbUnit::Kind::interruptEndpoints, {}, "bulk"},
    };
    UsbLinkManager link;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        unit.faults = c.faults;
        unit.Plug(c.kind);
        {
            NoFileAccessOverride asAUser; // the link's threads start without root's file access
            link.ScanDevices();
        }
        EXPECT_FALSE(link.IsConnected());
        const std::string text = link.GetMessageText().CStr();
        EXPECT_EQ(text.rfind("Can not open device ", 0), 0u) << text;
        EXPECT_NE(text.find(c.advice), std::string::npos) << text;
        unit.Unplug();
    }
    EXPECT_TRUE(unit.Received().empty());

    // The same unit without the fault is served at the next scan.
    unit.faults = {};
    unit.Plug();
    link.ScanDevices();
    EXPECT_TRUE(link.IsConnected());
}

TEST_F(UsbEmulatedLinkTest, CommandElevenBringsTheBootloaderOnTheBusWhereTheFlashEngineWritesAndLeaves)
{
    unit.Plug();
    ASSERT_TRUE(ConnectEditor());
    UsbLinkManager& link = editor->link;
    FlashEngine engine(link);
    link.SetAutoReconnect(false); // the update's own scans find the restarted unit

    editor->watcher.SendEnterBootloader();
    ASSERT_TRUE(WaitServing([&] { return !unit.IsPlugged(); })) << "the application left the bus";
    link.Close();
    ASSERT_TRUE(WaitServing([&] { return unit.IsPlugged(); })) << "the bootloader came";
    link.ScanDevices();
    ASSERT_TRUE(link.IsConnected());
    EXPECT_EQ(link.GetDeviceState("usb:001:002:03eb:6124"), UsbLinkManager::kServed);

    // The amplifier table: two whole pages and a partial one, each written and read back.
    const std::vector<char> table(660, 0x5A);
    ASSERT_TRUE(engine.StartUploadAmplifierTable(table.data(), static_cast<int>(table.size())));
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return engine.IsFlashJobIdle(); }, kWaitMs));
    EXPECT_STREQ(link.GetMessageText().CStr(), "");

    ASSERT_TRUE(engine.StartExitBootloader());
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return engine.IsFlashJobIdle(); }, kWaitMs));
    EXPECT_STREQ(link.GetMessageText().CStr(), "");
    EXPECT_FALSE(link.IsFlashMode());
    ASSERT_TRUE(WaitServing([&] { return !unit.IsPlugged(); })) << "the bootloader left the bus";
    link.Close();
    ASSERT_TRUE(WaitServing([&] { return unit.IsPlugged(); })) << "the application came back";
    link.ScanDevices();
    ASSERT_TRUE(link.IsConnected());
    EXPECT_EQ(link.GetDeviceState("usb:001:003:7b3d:a701"), UsbLinkManager::kServed);
    link.SetAutoReconnect(true);
    EXPECT_TRUE(DeviceInfoAnswered());
}

TEST_F(UsbEmulatedLinkTest, HotplugTellsTheLinkOfAnArrivingUnitBeforeAnyScan)
{
    UsbLinkManager link;
    link.ScanDevices(); // no unit yet; libusb is watching the bus from now on
    EXPECT_FALSE(link.IsConnected());
    EXPECT_FALSE(link.HasUnitArrived());

    unit.Plug();
    ASSERT_TRUE(TestSupport::WaitUntil([&] { return link.HasUnitArrived(); }, kWaitMs));
    link.ScanDevices();
    EXPECT_TRUE(link.IsConnected());
    EXPECT_FALSE(link.HasUnitArrived());
}
