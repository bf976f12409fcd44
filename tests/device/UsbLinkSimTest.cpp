/*
 * Drives the link manager against a simulated unit. It opens the link, scans until the unit is
 * connected, asks for device info and checks that each received chunk holds one whole frame. The
 * ask runs twice, with a close of the link and a fresh scan between. Stopping the unit must then
 * drop the connection.
 */
#include "core/XMemory.h"
#include "device/UsbLinkManager.h"
#include "support/FrameBytes.h"
#include "support/LinkScan.h"
#include "support/SimUnitTest.h"

#include <juce_core/juce_core.h>

namespace UsbLinkSimTests
{
constexpr int kWaitMs = 20000;
constexpr uint8_t kDeviceInfoRequest = 1;
constexpr uint8_t kDeviceInfo = 2;

/** Sends the device-info request until the answer came; the answer frame, empty when none came. */
FrameBytes::Bytes AskForDeviceInfo(UsbLinkManager& link)
{
    const FrameBytes::Bytes request = FrameBytes::Frame(3, kDeviceInfoRequest, {});
    FrameBytes::Bytes reply;
    TestSupport::WaitUntil(
        [&]
        {
            XMemory chunk;
            // A chunk counts as the answer only when PopReceived returns 0, the chunk is longer
            // than 10 bytes and its byte 10 is kDeviceInfo; any other popped chunk is dropped and
            // polling goes on.
            if (link.PopReceived(chunk) == 0 && chunk.GetLength() > 10 && chunk.GetData()[10] == kDeviceInfo)
            {
                reply.assign(chunk.GetData(), chunk.GetData() + chunk.GetLength());
                return true;
            }
            // The request is queued again only when no frame is waiting to go, so a slow answer
            // does not pile up copies.
            if (link.GetFrameCounts().Pending() == 0)
                link.QueueFrame(request.data(), static_cast<int>(request.size()));
            return false;
        },
        kWaitMs);
    return reply;
}

class UsbLinkSimTest : public SimUnitTest
{
};

TEST_F(UsbLinkSimTest, TheSimulatedUnitAnswersOverTheLinkAndItsEndClosesIt)
{
    ASSERT_TRUE(StartUnit());

    UsbLinkManager link;
    link.Open();

    // The unit answers, and again after the editor closed the link and found it once more.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(ScanUntilConnected(link, kWaitMs));
        const FrameBytes::Bytes reply = AskForDeviceInfo(link);
        ASSERT_GE(reply.size(), 12u);
        // Byte 11 counts the bytes past a 12-byte head: a byte 11 of 4 means a 16-byte chunk.
        EXPECT_EQ(reply.size(), 12u + reply[11]) << "one chunk is one whole frame";
        if (round == 0)
            link.Close();
    }

    StopUnit();
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return !link.IsConnected(); }, kWaitMs));
}

} // namespace UsbLinkSimTests
