/*
 * Checks that InitViewFactory runs the registered view-type functions in the order they were
 * added, then the keyword setup, then the late steps, and that the class factory then resolves a
 * registered name in any letter case. Each registration and late-step function appends a letter to
 * the shared steps string, so one string shows both the order and the number of calls. SetUp and
 * TearDown reset the class factory, the factory's step lists and the named constants, so every
 * case starts from empty lists.
 */
#include "gui/ViewFactory.h"

#include "gui/IViewServices.h"
#include "gui/ViewKeywords.h"
#include "support/gui/ViewTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <typeinfo>

namespace ViewFactoryTests
{
// Shared by the registration and late-step functions so the test can read the order and count of
// their calls; SetUp clears it.
std::string steps;

class MarkedView final : public XView
{
};

void RegisterLayerA()
{
    steps += "A";
    XView::RegisterViewClass("markedView", &ViewFactory::Create<MarkedView>);
}

void RegisterLayerB()
{
    steps += "B";
}

void LateStep()
{
    int32_t value = 0;
    // Appends "L" only if the named constants already exist when the late step runs, so an "L" in
    // the result shows the keywords were set up before the late steps.
    steps += ViewKeywords::FindNamedConstant("CPU_TOTAL_TIME", value) ? "L" : "l";
}

class ViewFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ViewTest::Application();
        XView::ResetClassFactory();
        ViewFactory::ResetSteps();
        ViewKeywords::ResetNamedConstants();
        steps.clear();
    }
    void TearDown() override
    {
        IViewServices::Set(nullptr);
        ViewFactory::ResetSteps();
        XView::ResetClassFactory();
        ViewKeywords::ResetNamedConstants();
    }
};

TEST_F(ViewFactoryTest, SetUpRunsTypesThenKeywordsThenLateStepsEachOnce)
{
    ViewFactory::AddViewTypeRegistration(&RegisterLayerA);
    ViewFactory::AddViewTypeRegistration(&RegisterLayerB);
    // RegisterLayerA is added a second time; the expected "ABL" shows that a duplicate
    // registration runs only once.
    ViewFactory::AddViewTypeRegistration(&RegisterLayerA);
    ViewFactory::AddLateSetupStep(&LateStep);
    InitViewFactory();
    EXPECT_EQ(steps, "ABL");
    EXPECT_EQ(ViewKeywords::CountNamedConstants(), 12);
    EXPECT_NE(&IViewServices::Get(), nullptr);
    EXPECT_TRUE(IViewServices::Get().IsCursorShown());

    for (const char* word : {"markedview", "MARKEDVIEW", "markedView"})
    {
        std::unique_ptr<XView> view(XView::CreateViewByName(word));
        EXPECT_NE(dynamic_cast<MarkedView*>(view.get()), nullptr) << word;
    }
    // These names still yield a view rather than null, and the view is exactly an XView, not a
    // subclass.
    for (const char* word : {"basic", "Basic", "slidr"})
    {
        std::unique_ptr<XView> view(XView::CreateViewByName(word));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(typeid(*view), typeid(XView)) << word;
    }
}

} // namespace ViewFactoryTests
