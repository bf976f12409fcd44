// The editor's connection to a unit attached by USB, without hardware: the emulated unit on
// umockdev's test bed, greeted by UnitConnection (with a stand-in host) as the program greets it,
// through the link, connection and device watcher over libusb.

#include "app/UnitConnection.h"
#include "app/UnitConnectionHostStandIn.h"
#include "core/XParam.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommWatcher.h"
#include "device/DeviceCommand.h"
#include "device/PresetsManager.h"
#include "device/SendAllParamsJob.h"
#include "device/UnitShape.h"
#include "device/UsbLinkManager.h"
#include "support/UsbDeviceFolderTest.h"
#include "support/gui/GuiTestSupport.h"
#include "support/usb/EmulatedUsbUnit.h"
#include "usb/EmulatedUnitFrames.h"

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace UnitConnectionUsbTests
{
using namespace EmulatedUnitFrames;

constexpr int kWaitMs = 10000;
const std::string kUnitPath = "usb:001:001:7b3d:a701";

/** The emulated unit (made first, so that the test bed is there before libusb starts, and gone
    last), an empty pipe folder and the connection with its stand-in host, whose dialogs take the
    unit's data. */
class UnitConnectionUsbTest : public UsbDeviceFolderTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(EmulatedUsbUnit::RunsUnderTestBed()) << "run under LD_PRELOAD=libumockdev-preload.so.0";
        UsbDeviceFolderTest::SetUp();
        if (!rig->Start())
            GTEST_SKIP() << "the build's skin is missing; build the target krx_skin";
    }
    void TearDown() override
    {
        rig.reset();
        UsbDeviceFolderTest::TearDown();
    }

    /** Runs JUCE's message loop, and with it the connection's steps, while the unit's bus plays its
        events, until the condition holds. */
    bool RunServingUntil(const std::function<bool()>& condition)
    {
        return GuiTestSupport::RunLoopUntil(
            [&]
            {
                unit.ServeEvents();
                return condition();
            },
            kWaitMs);
    }

    EmulatedUsbUnit unit;
    std::optional<UnitConnectionRig> rig{std::in_place, [](const std::string&) { return XDialog::kOK; }};
};

TEST_F(UnitConnectionUsbTest, AUnitOnUsbIsFoundWithoutSettingsAndCarriesTheHandshakeReceiveAllAndSendAll)
{
    unit.Plug();
    // The connect hand-shake, as the application runs it: the unit's data is taken.
    ASSERT_TRUE(rig->ConnectAtStartup(kWaitMs, true, [&] { unit.ServeEvents(); }));
    EXPECT_EQ(rig->link->GetDeviceState(kUnitPath.c_str()), UsbLinkManager::kServed);
    EXPECT_EQ(rig->questions, std::vector<std::string>{UnitConnection::kConnectTitle});
    PresetsManager::Preset first("", 0, 0);
    PresetsManager::Instance().GetEntry(UnitShape::kUserPresetCount, &first);
    EXPECT_STREQ(first.name.CStr(), "2-Way FR F01");

    // Every value of the unit, which carries 143 frames in 64-byte packets.
    DeviceCommWatcher& watcher = *rig->host->GetDeviceWatcher();
    const int gainWireId =
        watcher.FindLiveWireId(GetInputChannel(0)->GetParam(ChannelParamTables::kInputGainFirstId + 1));
    ASSERT_GE(gainWireId, 0);
    EXPECT_EQ(static_cast<float>(watcher.GetLiveParam(gainWireId)->GetValue()), unit.UnitValue(gainWireId));

    // An edit goes out by the watcher's next pass, before the send-all, which would otherwise find
    // it between its opening bracket and its first value.
    XParam* gain = watcher.GetLiveParam(gainWireId);
    gain->SetValue(2.5, false);
    ASSERT_TRUE(RunServingUntil([&] { return unit.UnitValue(gainWireId) == 2.5f; }));

    // Every value of the editor, each frame one transfer, by the send-all the host made over the
    // watcher.
    SendAllParamsJob& sendAll = *rig->host->GetSendAllJob();
    ASSERT_TRUE(sendAll.Start());
    ASSERT_TRUE(RunServingUntil([&] { return sendAll.HasFinished(); }));
    ASSERT_TRUE(RunServingUntil([&] { return !ReceivedOf(unit, kCmdParamId).empty(); }));

    const std::vector<int> commands = Commands(unit.Received());
    for (int command : {kCmdRequestDeviceInfo, kCmdCommand3, kCmdCommand12, kCmdRecallPresetForSaving,
                        kCmdPresetInfo, kCmdRequestAllParams})
        EXPECT_NE(std::find(commands.begin(), commands.end(), command), commands.end()) << command;
    EXPECT_EQ(ReceivedOf(unit, kCmdPresetInfo).size(), static_cast<size_t>(UnitShape::kPresetCount));
    ExpectTheWholeSendAll(unit, watcher);
    // The send-all carried the edited value too: its frame of the gain (wire id, kind, float bits).
    std::vector<Sent> frames = unit.Received();
    frames.erase(frames.begin(), std::find(frames.begin(), frames.end(), Sent{kCmdBulkBracket, {1}}));
    const auto sentGain = std::find_if(frames.begin(), frames.end(),
                                       [&](const Sent& frame) {
                                           return frame.command == kCmdSetParamValue &&
                                                  FrameBytes::U16At(frame.payload, 0) == gainWireId;
                                       });
    ASSERT_NE(sentGain, frames.end());
    ASSERT_GE(sentGain->payload.size(), 7u);
    float sentValue = 0.0f;
    std::memcpy(&sentValue, sentGain->payload.data() + 3, sizeof sentValue);
    EXPECT_EQ(sentValue, 2.5f);
    EXPECT_EQ(unit.UnitValue(gainWireId), 2.5f);
}

} // namespace UnitConnectionUsbTests
