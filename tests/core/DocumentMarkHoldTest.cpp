#include "core/DocumentMarkHold.h"

#include "core/FloatParam.h"
#include "support/ParamTestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace DocumentMarkHoldTests
{
using ParamTest::Desc;
using ParamTest::FakeHost;

// A hold keeps the changes of its own thread from marking the document, however many holds nest and
// until the last of them ends; the changes of other threads mark it meanwhile.
TEST(DocumentMarkHold, HoldsBackTheMarksOfItsOwnThreadWhileOneLives)
{
    struct Case
    {
        const char* name;
        int holds;        // holds made on the test's thread before the change
        int holdsEnded;   // of those, ended again (last made first) before the change
        bool otherThread; // the change is made on another thread
        int marks;
    };
    const Case cases[] = {
        {"no hold", 0, 0, false, 1},           {"a hold", 1, 0, false, 0},
        {"two holds", 2, 0, false, 0},         {"two holds, the inner one ended", 2, 1, false, 0},
        {"a hold that ended", 1, 1, false, 1}, {"a hold, the change made elsewhere", 1, 0, true, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeHost host;
        FloatParam param(Desc(0, 0, 10, 0, 11));
        std::optional<DocumentMarkHold> outer;
        std::optional<DocumentMarkHold> inner;
        if (c.holds >= 1)
            outer.emplace();
        if (c.holds >= 2)
            inner.emplace();
        if (c.holdsEnded >= 1)
            (c.holds >= 2 ? inner : outer).reset();
        if (c.otherThread)
            std::thread([&] { EXPECT_TRUE(param.ChangeValue(5, true)); }).join();
        else
            EXPECT_TRUE(param.ChangeValue(5, true));
        EXPECT_EQ(host.marks.load(), c.marks);
        EXPECT_EQ(DocumentMarkHold::IsHeld(), c.holds > c.holdsEnded);
    }
    EXPECT_FALSE(DocumentMarkHold::IsHeld());
}
} // namespace DocumentMarkHoldTests
