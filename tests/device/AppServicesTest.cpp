// The application services by role: the defaults each role answers with, and one object registered
// as every role at once.

#include "core/XParam.h"
#include "device/IAppServices.h"
#include "support/AppServicesStandIn.h"

#include <gtest/gtest.h>
#include <vector>

namespace AppServicesTests
{
TEST(AppServices, DefaultsHandOutOneStandInPerGroupAndIdAndGiveEveryConfirmation)
{
    // By default each id gets one parameter object: asking twice for 7 returns the same object,
    // while the preset and slave parameters are separate objects.
    IAppParamGroups& groups = GetAppParamGroups();
    XParam* main = groups.GetParam(7);
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(groups.GetParam(7), main);
    EXPECT_NE(groups.GetPresetParam(7), main);
    EXPECT_NE(groups.GetSlaveParam(7), nullptr);
    EXPECT_NE(groups.GetSlaveParam(7), groups.GetPresetParam(7));
    // The preset groups and the preset document default to null.
    EXPECT_EQ(groups.GetPresetGroup(), nullptr);
    EXPECT_EQ(groups.GetComparePresetGroup(), nullptr);
    EXPECT_EQ(groups.GetPresetDocument(), nullptr);

    // By default every confirmation agrees to the change.
    EXPECT_TRUE(GetAppConfirmations().ConfirmEditModeChange());
    EXPECT_TRUE(GetAppConfirmations().ConfirmConfigurationChange());
}

/** Whatever answers each role now, in a fixed order. */
std::vector<const void*> Roles()
{
    return {&GetAppParamGroups(),   &GetAppStatusDisplay(),  &GetAppWindowControl(),
            &GetAppConfirmations(), &GetAppSendingControl(), &GetAppChannelControl()};
}

TEST(AppServices, OneObjectIsRegisteredAsEveryRoleUntilItGoes)
{
    const std::vector<const void*> defaults = Roles();
    {
        // Building the services object registers it as all six roles; leaving the scope destroys
        // it, and the defaults answer again.
        AppServicesStandIn services;
        // Each address is taken through a cast to its interface, because with several bases each
        // base part may sit at a different address from the object itself.
        const std::vector<const void*> registered = {
            static_cast<IAppParamGroups*>(&services),    static_cast<IAppStatusDisplay*>(&services),
            static_cast<IAppWindowControl*>(&services),  static_cast<IAppConfirmations*>(&services),
            static_cast<IAppSendingControl*>(&services), static_cast<IAppChannelControl*>(&services)};
        EXPECT_EQ(Roles(), registered);

        // The registered object's answer now comes back through GetAppConfirmations.
        services.configurationAnswer = false;
        EXPECT_FALSE(GetAppConfirmations().ConfirmConfigurationChange());
    }
    EXPECT_EQ(Roles(), defaults);
    EXPECT_TRUE(GetAppConfirmations().ConfirmConfigurationChange());
}

} // namespace AppServicesTests
