#include "core/UserEdit.h"

#include "core/FloatParam.h"
#include "core/XMessageCodes.h"
#include "support/ParamTestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace UserEditTests
{
using ParamTest::Desc;
using ParamTest::FakeHost;

// A user's edit is told by its code alone; a user's edit of one value is one outside a whole set
// written on the same thread (however many nest, until the last ends); a change callback asks the
// parameter's tracking instead of a code. Other threads' changes are single meanwhile.
TEST(UserEdit, AWholeSetWrittenOnAThreadHidesItsValuesFromTheRulesOfThatThreadAlone)
{
    FakeHost host;
    FloatParam param(Desc(0, 0, 10, 0, 11));
    EXPECT_TRUE(UserEdit::IsUsersEdit(ParamCode::kChangedByUser));
    EXPECT_FALSE(UserEdit::IsUsersEdit(ParamCode::kValueSet));
    EXPECT_FALSE(UserEdit::IsSingleEdit(ParamCode::kValueSet));
    EXPECT_TRUE(UserEdit::IsSingleEdit(ParamCode::kChangedByUser));
    EXPECT_TRUE(UserEdit::IsSingleChange(param));
    param.SetChangeTracking(false);
    EXPECT_FALSE(UserEdit::IsSingleChange(param)) << "a value from the unit, a sync or a load";
    param.SetChangeTracking(true);

    std::optional<UserEdit::Whole> outer(std::in_place);
    {
        const UserEdit::Whole inner;
        EXPECT_TRUE(UserEdit::IsWholeOpen());
    }
    EXPECT_TRUE(UserEdit::IsWholeOpen()) << "until the last ends";
    EXPECT_TRUE(UserEdit::IsUsersEdit(ParamCode::kChangedByUser)) << "each value is the user's edit";
    EXPECT_FALSE(UserEdit::IsSingleEdit(ParamCode::kChangedByUser));
    EXPECT_FALSE(UserEdit::IsSingleChange(param));
    bool otherThreadSingle = false;
    std::thread other([&] { otherThreadSingle = UserEdit::IsSingleEdit(ParamCode::kChangedByUser); });
    other.join();
    EXPECT_TRUE(otherThreadSingle);
    outer.reset();
    EXPECT_FALSE(UserEdit::IsWholeOpen());
    EXPECT_TRUE(UserEdit::IsSingleChange(param));
}
} // namespace UserEditTests
