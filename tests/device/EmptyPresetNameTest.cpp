// The test for an empty preset slot's name.

#include "device/EmptyPresetName.h"

#include <gtest/gtest.h>
#include <string>

namespace EmptyPresetNameTests
{
TEST(EmptyPresetName, IsAQuestionMarkAndBlanksOnly)
{
    struct Case
    {
        std::string name;
        bool empty;
    };
    const Case cases[] = {
        {"?", true},
        {"? ", true},
        {"?" + std::string(17, ' '), true},
        {"?" + std::string(40, ' '), true},
        {"?x", false},
        {"?x" + std::string(16, ' '), false},
        {"?" + std::string(16, ' ') + "x", false},
        {"", false},
        {" ?", false},
        {"Show", false},
    };
    for (const Case& c : cases)
    {
        // The name's own buffer, exactly as long as the name, so that a read past it shows.
        const std::string copy = c.name;
        EXPECT_EQ(IsEmptyPresetName(XString(copy.c_str())), c.empty) << '"' << c.name << '"';
    }
}

} // namespace EmptyPresetNameTests
