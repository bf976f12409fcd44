/*
 * Tests that each IAutoDestroy object joins a global registry when it is made and leaves it when
 * it is destroyed, with the newest at index 0. Counts are taken relative to the count at the
 * start, since other objects may already be registered.
 */
#include "core/IAutoDestroy.h"

#include <gtest/gtest.h>
#include <memory>

namespace IAutoDestroyTests
{
class Registered : public IAutoDestroy
{
};

TEST(IAutoDestroyTest, RegistersNewestFirstAndUnregistersOnDestruction)
{
    const int32_t before = CountAutoDestroyObjects();
    auto first = std::make_unique<Registered>();
    auto middle = std::make_unique<Registered>();
    auto newest = std::make_unique<Registered>();
    ASSERT_EQ(CountAutoDestroyObjects(), before + 3);
    EXPECT_EQ(GetAutoDestroyObject(0), newest.get());

    // Destroying the middle one closes the gap, and the other two keep their order.
    middle.reset();
    ASSERT_EQ(CountAutoDestroyObjects(), before + 2);
    EXPECT_EQ(GetAutoDestroyObject(0), newest.get());
    EXPECT_EQ(GetAutoDestroyObject(1), first.get());

    newest.reset();
    first.reset();
    EXPECT_EQ(CountAutoDestroyObjects(), before);
    // A negative index returns null.
    EXPECT_EQ(GetAutoDestroyObject(-1), nullptr);
}

} // namespace IAutoDestroyTests
