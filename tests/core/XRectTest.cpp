/*
 * Checks XRect's hit test, its overlap test and its edge-moving helpers, on rectangles given as
 * left, top, right and bottom.
 */
#include "core/XRect.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
TEST(XRectTest, ContainsTakesTheLeftAndTopEdgesButNotTheRightAndBottom)
{
    const XRect rect(10, 20, 30, 40);
    struct Case
    {
        XPoint point;
        bool inside;
    };
    // With left 10, top 20, right 30 and bottom 40, x 10 to 29 and y 20 to 39 are inside, while x
    // 30 and y 40 fall outside.
    const std::vector<Case> cases = {
        {XPoint(10, 20), true}, {XPoint(29, 39), true},  {XPoint(30, 25), false}, {XPoint(15, 40), false},
        {XPoint(9, 25), false}, {XPoint(15, 19), false}, {XPoint(20, 30), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rect.Contains(c.point), c.inside) << c.point.x << "," << c.point.y;
    // Equal left and right edges leave no pixel, so even the corner is outside.
    EXPECT_FALSE(XRect(5, 5, 5, 5).Contains(XPoint(5, 5)));
}

TEST(XRectTest, OverlapsNeedsASharedPixelBothWays)
{
    const XRect rect(0, 0, 10, 10);
    struct Case
    {
        XRect other;
        bool overlaps;
    };
    // Rectangles that only touch an edge, such as one starting at x 10, share no pixel and do not
    // overlap. One pixel in common, as with 9..20 against 0..10, is enough.
    const std::vector<Case> cases = {
        {XRect(9, 9, 20, 20), true},   {XRect(10, 0, 20, 10), false}, {XRect(0, 10, 10, 20), false},
        {XRect(-5, -5, 1, 1), true},   {XRect(2, 2, 3, 3), true},     {XRect(-10, 0, 0, 10), false},
        {XRect(-5, -5, 20, 20), true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(rect.Overlaps(c.other), c.overlaps) << c.other.left << "," << c.other.top;
        // Each case is checked both ways, so Overlaps must give the same answer from either side.
        EXPECT_EQ(c.other.Overlaps(rect), c.overlaps) << c.other.left << "," << c.other.top;
    }
}

TEST(XRectTest, InsetGrowAndOffsetMoveTheEdges)
{
    const XRect rect(10, 20, 30, 40);
    EXPECT_EQ(rect.Inset(2), XRect(12, 22, 28, 38));
    EXPECT_EQ(rect.Grow(3), XRect(7, 17, 33, 43));
    // A negative inset is the same as growing by its size.
    EXPECT_EQ(rect.Inset(-3), rect.Grow(3));
    EXPECT_EQ(rect.Offset(5, -7), XRect(15, 13, 35, 33));
    // Offset moves both edges by the same amount, so the width is unchanged.
    EXPECT_EQ(rect.Offset(-5, 0).Width(), rect.Width());
    // An inset past the middle leaves an empty rectangle, as the drawing loops expect.
    EXPECT_TRUE(rect.Inset(10).IsEmpty());
}
} // namespace
