/*
 * Tests FormatGroupedNumber, which writes a number into an XString with commas between groups of
 * three digits, its minus sign kept even when the digits round to zero, and a chosen count of
 * decimals. Each case starts from a string holding "stale" to show that the result replaces the
 * old contents.
 */
#include "core/FormatGroupedNumber.h"

#include "XStringPrinter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace FormatGroupedNumberTests
{
TEST(FormatGroupedNumberTest, GroupsDigitsAndKeepsTheSign)
{
    struct Case
    {
        double value;
        int32_t decimals;
        bool trim;
        const char* expected;
    };
    // Decimals outside the accepted range fall back to two. With trim, extra decimals are dropped
    // only when all of them are zero, so 1.2500 becomes 1.25 but 1.2340 stays. No trim goes below
    // two decimals.
    const std::vector<Case> cases = {
        {1234567.891, 2, false, "1,234,567.89"},
        {-1234.5, 2, false, "-1,234.50"},
        {999, 2, false, "999.00"},
        {-0.001, 2, false, "-0.00"},
        {1234.5, 12, false, "1,234.50"}, // out of range: two decimals
        {1234.5, -1, false, "1,234.50"},
        {1234567, 0, false, "1,234,567"}, // no decimals: grouped from the end
        {100000, 0, false, "100,000"},
        {1.25, 4, true, "1.25"},
        {1.234, 4, true, "1.2340"},
        {1.25, 4, false, "1.2500"},
        {1.5, 2, true, "1.50"}, // trim needs more than two decimals
        {0.0, 2, false, "0.00"},
        {std::numeric_limits<double>::infinity(), 2, false, "inf"},
    };
    for (const Case& c : cases)
    {
        XString out("stale");
        FormatGroupedNumber(out, c.value, c.decimals, c.trim);
        EXPECT_EQ(out, c.expected) << c.value << " with " << c.decimals;
    }
}

} // namespace FormatGroupedNumberTests
