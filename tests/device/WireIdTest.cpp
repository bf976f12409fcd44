/*
 * Checks the wire id space of WireIdSpace::kCount ids. Decoding splits an id into kind, block and
 * offset, and encoding must be its exact inverse. The file also fixes which ids are never sent,
 * which type codes count as float, which ids are packed integers and how flag bits cross between
 * parameter and wire.
 */
#include "device/WireId.h"

#include <gtest/gtest.h>
#include <set>

namespace WireIdTests
{
TEST(WireId, DecodeSplitsTheSpaceIntoKindBlockAndOffset)
{
    struct Case
    {
        int wireId;
        bool valid;
        int kind, block, offset;
    };
    // The cases fix the layout: kind 0 holds ids 0..50, kind 1 ids 51..63, kind 2 two blocks of 98
    // from 64, kind 3 six blocks of 52 from 260, so 571 = 260 + 5 * 52 + 51 is the last valid id.
    const Case cases[] = {
        {0, true, 0, 0, 0},    {50, true, 0, 0, 50},  {51, true, 1, 0, 0},     {63, true, 1, 0, 12},
        {64, true, 2, 0, 0},   {161, true, 2, 0, 97}, {162, true, 2, 1, 0},    {259, true, 2, 1, 97},
        {260, true, 3, 0, 0},  {311, true, 3, 0, 51}, {312, true, 3, 1, 0},    {571, true, 3, 5, 51},
        {572, false, 0, 0, 0}, {-1, false, 0, 0, 0},  {65535, false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        // The -7 fill shows whether decoding wrote anything; an invalid id must leave the outputs
        // untouched.
        int kind = -7, block = -7, offset = -7;
        ASSERT_EQ(DecodeWireId(c.wireId, &kind, &block, &offset), c.valid) << c.wireId;
        if (!c.valid)
        {
            EXPECT_EQ(kind, -7) << "nothing written for " << c.wireId;
            continue;
        }
        EXPECT_EQ(kind, c.kind) << c.wireId;
        EXPECT_EQ(block, c.block) << c.wireId;
        EXPECT_EQ(offset, c.offset) << c.wireId;
    }
}

TEST(WireId, EncodeIsTheInverseOfDecodeOverTheWholeSpace)
{
    // Every id of the space decodes, and encoding its parts gives the same id back.
    for (int wireId = 0; wireId < WireIdSpace::kCount; ++wireId)
    {
        int kind = 0, block = 0, offset = 0;
        ASSERT_TRUE(DecodeWireId(wireId, &kind, &block, &offset));
        ASSERT_EQ(EncodeWireId(kind, block, offset), wireId);
    }
    // Output 4 outputGain, input B GEQ gain 1, and offsets beyond their block.
    EXPECT_EQ(EncodeWireId(WireIdSpace::kOutput, 3, 51), 467);
    // 224 = 64 + 1 * 98 + 62, by the same layout that gives 467 = 260 + 3 * 52 + 51 above.
    EXPECT_EQ(EncodeWireId(WireIdSpace::kInput, 1, 62), 224);
    // Each -1 marks an offset past its kind's block (51 in kind 0, 13 in kind 1, 98 in kind 2), a
    // seventh output block, a negative offset or a kind past 3.
    EXPECT_EQ(EncodeWireId(WireIdSpace::kMain, 0, 51), -1);
    EXPECT_EQ(EncodeWireId(WireIdSpace::kPreset, 0, 13), -1);
    EXPECT_EQ(EncodeWireId(WireIdSpace::kInput, 0, 98), -1);
    EXPECT_EQ(EncodeWireId(WireIdSpace::kOutput, 6, 0), -1);
    EXPECT_EQ(EncodeWireId(WireIdSpace::kOutput, 0, -1), -1);
    EXPECT_EQ(EncodeWireId(4, 0, 0), -1);
}

TEST(WireId, TheNeverSentSetIsExactlyTheMetersStatusAndDelayBases)
{
    std::set<int> neverSent = {0, 14, 16, 28, 49, 61, 62, 64, 162};
    for (int output = 0; output < WireIdSpace::kOutputCount; ++output)
    {
        // In each output block the never-sent ids sit at offsets 0 and 46; the second block gives
        // 312 and 358.
        neverSent.insert(260 + 52 * output);
        neverSent.insert(306 + 52 * output);
    }
    for (int wireId = 0; wireId < WireIdSpace::kCount; ++wireId)
        EXPECT_EQ(IsWireIdSent(wireId), neverSent.count(wireId) == 0) << wireId;
    // Ids outside the space are never sent.
    EXPECT_FALSE(IsWireIdSent(-1));
    EXPECT_FALSE(IsWireIdSent(572));
}

TEST(WireId, FloatDecisionPackedIdsAndFlags)
{
    for (int type : {1, 2, 1000, 1001})
        EXPECT_FALSE(IsFloatParamType(type)) << type;
    for (int type : {0, 3, 5, 9, 14, 22, 1002})
        EXPECT_TRUE(IsFloatParamType(type)) << type;

    // The packed ids are exactly 51..59, the first nine ids of kind 1.
    for (int wireId = 0; wireId < WireIdSpace::kCount; ++wireId)
        EXPECT_EQ(IsPackedIntWireId(wireId), wireId >= 51 && wireId <= 59) << wireId;

    // Param bit 0x80 maps to wire bit 0x04 and 0x40 to 0x08; other param bits such as 0x800000 are
    // not sent.
    EXPECT_EQ(WireFlagsFromParamFlags(0x800000), 0);
    EXPECT_EQ(WireFlagsFromParamFlags(0x800080), 0x04);
    EXPECT_EQ(WireFlagsFromParamFlags(0x40), 0x08);
    EXPECT_EQ(WireFlagsFromParamFlags(0xC0), 0x0C);
    // Reading keeps the old flags but for 0x40 and 0x80, which the wire bits replace: 0x8000C1
    // with wire 0x00 gives 0x800001, and wire 0x08 with 0x40 on 0x1 gives 0x41.
    EXPECT_EQ(ParamFlagsFromWireFlags(0x8000C1, 0x00), 0x800001);
    EXPECT_EQ(ParamFlagsFromWireFlags(0x800001, 0x04), 0x800081);
    EXPECT_EQ(ParamFlagsFromWireFlags(0x1, 0x08 | 0x40), 0x41)
        << "wire flag 0x40 marks meters, not a param flag";
}

} // namespace WireIdTests
