// "QM7\inputChansLinked": its value follows the edit mode and the configuration, linked inputs close
// the link windows, and its watchers hear of every change of either source.

#include "device/InputChansLinked.h"

#include "core/ParamRegistry.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "device/ParamPaths.h"
#include "support/ParamTestSupport.h"
#include "support/WatcherTestRig.h"

#include <gtest/gtest.h>

namespace InputChansLinkedTests
{
// Returns whatever the registry gives for the path; SetUp asserts that each row it uses was found.
XParam* At(const char* path)
{
    return ParamRegistry::Find(path);
}

class InputChansLinkedTest : public ::testing::Test
{
protected:
    // Install must succeed before each test. The fixture's groups are built before SetUp runs, so
    // the rows exist by the time they are looked up.
    void SetUp() override
    {
        linked = At(ParamPaths::kInputsLinked);
        editMode = At("QM7_KOVA\\globalEditMode");
        config = At("preset\\CurrentConfig");
        ASSERT_NE(linked, nullptr);
        ASSERT_NE(editMode, nullptr);
        ASSERT_NE(config, nullptr);
        ASSERT_TRUE(InputChansLinked::Install());
    }

    WatcherRig::Groups groups;
    XParam* linked = nullptr;
    XParam* editMode = nullptr;
    XParam* config = nullptr;
};

TEST_F(InputChansLinkedTest,
       LinkedOnlyInStandardEditOutsideConfigurationsTwoToFourAndThenClosesTheLinkWindows)
{
    struct Case
    {
        double editMode;
        double config;
        double linked;
    };
    // Linked is 1 only with edit mode 0 and a configuration outside 2 to 4. Any case with edit
    // mode 1 is unlinked.
    const Case cases[] = {{0, 0, 1}, {0, 1, 1}, {0, 2, 0}, {0, 3, 0}, {0, 4, 0},
                          {0, 5, 1}, {0, 6, 1}, {1, 0, 0}, {1, 5, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "edit mode " << c.editMode << ", configuration " << c.config);
        editMode->SetValue(c.editMode, true);
        config->SetValue(c.config, true);
        // Every link window is opened before the check, so the check shows linking closing them to
        // 0; without linking, they keep their 1.
        for (int32_t id : InputChansLinked::kLinkWindowParamIds)
            groups.main.GetParam(id)->SetValue(1.0, true);

        EXPECT_EQ(linked->GetValue(), c.linked);
        for (int32_t id : InputChansLinked::kLinkWindowParamIds)
            EXPECT_EQ(groups.main.GetParam(id)->GetValue(), c.linked == 1.0 ? 0.0 : 1.0) << id;
    }
}

TEST_F(InputChansLinkedTest, ItsWatchersHearOfEveryChangeOfEitherSourceOnceHoweverOftenItIsInstalled)
{
    ASSERT_TRUE(InputChansLinked::Install());
    ParamTest::Recorder watcher;
    linked->AddWatcher(&watcher, 7, false);
    editMode->SetValue(1, true);
    config->SetValue(3, true);
    config->SetValue(3, true); // no change, no word
    const int32_t set = static_cast<int32_t>(XMsgCode::kParamValueSet);
    // One note for each real source change, even though Install ran twice, so a second install
    // adds no second notification.
    EXPECT_EQ(watcher.Notes(), (std::vector<ParamTest::Note>{{set, linked, 7}, {set, linked, 7}}));
    // The watcher is removed before the recorder goes out of scope.
    linked->RemoveWatcher(&watcher);
}

} // namespace InputChansLinkedTests
