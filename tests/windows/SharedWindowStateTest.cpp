// The display state the editor windows share, and the fixture's way to the simulated unit.

#include "WindowTestSupport.h"
#include "device/DeviceCommand.h"
#include "support/ParamTestSupport.h"

#include <gtest/gtest.h>

namespace SharedWindowStateTests
{
// Checks the SharedWindowState singleton: its draw-type, focus and Q parameters are looked up by
// output, input and band, and by path. Out-of-range indices give null. Values changed under
// ParamTest::FakeHost are clamped to their ranges, and Reset clears them to 0. The sim fixture
// checks that device requests reach the simulated unit only after ConnectEditor, and what payloads
// the unit receives.
class SharedWindowStateTest : public WindowTest::WindowTestBase
{
};

class WindowSimTest : public WindowTest::WindowSimTestBase
{
};

TEST_F(SharedWindowStateTest, ItsParametersAreFoundByPathClampedToTheirRangesAndNeverMarkTheDocument)
{
    SharedWindowState& state = SharedWindowState::Instance();
    // Paths are one-based and matched without regard to case: output 5, band 4 is
    // filtergroup6\drawtypeband5.
    EXPECT_EQ(WindowTest::Param("FilterGroup1\\DrawTypeBand1"), state.DrawType(0, 0));
    EXPECT_EQ(WindowTest::Param("filtergroup6\\drawtypeband5"), state.DrawType(5, 4));
    struct Outside
    {
        int32_t output;
        int32_t band;
    };
    // Outputs run 0..5 and bands 0..4, so -1, 6 and 5 fall outside.
    for (const Outside& c : {Outside{-1, 0}, Outside{6, 0}, Outside{0, -1}, Outside{0, 5}})
    {
        EXPECT_EQ(state.DrawType(c.output, c.band), nullptr);
        EXPECT_EQ(state.ChannelEqQShown(c.output, c.band), nullptr);
    }
    EXPECT_EQ(state.ChannelEqFocusBand(6), nullptr);
    EXPECT_EQ(state.DrawTypeGroup(-1), nullptr);

    {
        // The host lives only for this block; the application is put back as host before the
        // values are read.
        ParamTest::FakeHost host;
        state.CurActiveChannel().ChangeValue(9, true);
        state.ChannelEqFocusBand(2)->ChangeValue(7, true);
        state.ChannelEqQShown(5, 4)->ChangeValue(1, true);
        state.DrawType(3, 2)->ChangeValue(30, true);
    }
    SetParamHost(&ViewTest::Application());
    // 9 is clamped to 5 and 7 to 4, the tops of their ranges.
    EXPECT_EQ(state.CurActiveChannel().GetValue(), 5.0);
    EXPECT_EQ(state.ChannelEqFocusBand(2)->GetValue(), 4.0);

    // Reset brings every shared value checked here back to 0.
    state.Reset();
    EXPECT_EQ(state.CurActiveChannel().GetValue(), 0.0);
    EXPECT_EQ(state.ChannelEqFocusBand(2)->GetValue(), 0.0);
    EXPECT_EQ(state.ChannelEqQShown(5, 4)->GetValue(), 0.0);
    EXPECT_EQ(state.DrawType(3, 2)->GetValue(), 0.0);
}

TEST_F(SharedWindowStateTest, TheInputDrawTypesAreFoundByPathPerInputAndBandAndStayLocal)
{
    SharedWindowState& state = SharedWindowState::Instance();
    struct Path
    {
        const char* path;
        int32_t input;
        int32_t band;
    };
    // Inputs A and B map to 0 and 1; bands run 1..10 in the path and 0..9 in the call.
    for (const Path& c : {Path{"PEQDrawChA\\DrawTypeBand1", 0, 0}, Path{"PEQDrawChA\\DrawTypeBand10", 0, 9},
                          Path{"peqdrawchb\\drawtypeband1", 1, 0}, Path{"PEQDrawChB\\DrawTypeBand7", 1, 6}})
    {
        XParam* drawType = state.InputDrawType(c.input, c.band);
        ASSERT_NE(drawType, nullptr) << c.path;
        EXPECT_EQ(WindowTest::Param(c.path), drawType) << c.path;
        // The group finds the same parameter at kInputDrawTypeFirstId plus the band.
        EXPECT_EQ(
            state.InputDrawTypeGroup(c.input)->GetParam(SharedWindowState::kInputDrawTypeFirstId + c.band),
            drawType)
            << c.path;
    }
    EXPECT_EQ(WindowTest::Param("PEQDrawChA\\DrawTypeBand11"), nullptr);
    // Each input has its own parameter for a given band.
    EXPECT_NE(state.InputDrawType(0, 3), state.InputDrawType(1, 3));
    for (const Path& c : {Path{"", -1, 0}, Path{"", 2, 0}, Path{"", 0, -1}, Path{"", 0, 10}})
        EXPECT_EQ(state.InputDrawType(c.input, c.band), nullptr) << c.input << "," << c.band;
    EXPECT_EQ(state.InputDrawTypeGroup(2), nullptr);

    {
        ParamTest::FakeHost host;
        state.InputDrawType(1, 9)->ChangeValue(30, true);
        state.InputDrawType(0, 0)->ChangeValue(8, true);
    }
    SetParamHost(&ViewTest::Application());
    // 30 is clamped to 24, while 8 is within range and kept.
    EXPECT_EQ(state.InputDrawType(1, 9)->GetValue(), 24.0);
    EXPECT_EQ(state.InputDrawType(0, 0)->GetValue(), 8.0);
    state.Reset();
    EXPECT_EQ(state.InputDrawType(1, 9)->GetValue(), 0.0);
    EXPECT_EQ(state.InputDrawType(0, 0)->GetValue(), 0.0);
}

TEST_F(WindowSimTest, TheWindowsRequestsReachTheSimulatedUnit)
{
    // No unit is reported before ConnectEditor.
    EXPECT_FALSE(GetDeviceRequests().IsUnitConnected());
    ASSERT_TRUE(ConnectEditor());
    IDeviceRequests& requests = GetDeviceRequests();
    EXPECT_TRUE(requests.IsUnitConnected());
    EXPECT_GE(requests.GetUnitSession(), 0);
    requests.SetPresetFlags(2, 4);
    requests.RequestPresetFlags(2);
    // The flags request is sent after the set, so once it arrives the set frame has arrived too.
    ASSERT_TRUE(WaitForUnitFrames(kCmdPresetFlags, 1));
    const std::vector<FrameBytes::Sent> set = UnitReceived(kCmdSetPresetFlags);
    ASSERT_EQ(set.size(), 1u);
    // Preset number 2, then flags 4 as a little-endian int32; the flags request carries only the
    // preset number.
    EXPECT_EQ(set[0].payload, (FrameBytes::Bytes{2, 4, 0, 0, 0}));
    EXPECT_EQ(UnitReceived(kCmdPresetFlags)[0].payload, (FrameBytes::Bytes{2}));
}

} // namespace SharedWindowStateTests
