/*
 * Checks that a skin-style text description, run through the registered view types and keywords,
 * builds each widget with the values of its keys. The fixture resets the factory, attribute
 * defaults, steps, named constants and the remembered rectangle. It then installs the widget layer
 * before RegisterViewTypes and registers the keywords, so the description's words resolve.
 * PathParam objects publish parameters at the paths the description's param keys name. Built views
 * land under target and are found by name.
 */
#include "WidgetTestSupport.h"
#include "gui/DescriptionValues.h"
#include "gui/ViewFactory.h"
#include "gui/ViewKeywords.h"
#include "widgets/WidgetViewTypes.h"
#include "widgets/XFaderBar.h"
#include "widgets/XMeterStick.h"
#include "widgets/XPot.h"
#include "widgets/XSlider.h"

#include <gtest/gtest.h>

namespace WidgetDescriptionTests
{
using ControlTest::PathParam;

/** A window description that places one of each widget, as a skin file would. */
constexpr const char* kDescription = R"(view:basic
name:Widgets
framewh:0,0,300,200

view:faderbar
name:bar
framewh:10,10,20,100
param:h34\bar
effect:sunken
effectsize:4
effectcolor:20,20,20
style:posNegDraw
hiliteforecolor:200,10,10

view:meterstick
name:meter
framewh:40,10,8,100
param:h34\meter
peakparam:h34\peak
inverseValue:true

view:pot
name:pot
framewh:60,10,60,40
param:h34\pot
center:18,19
radius:12
style:noline
type:fan

view:Slider
name:slider
framewh:130,10,20,115
param:h34\slider
knoboffset:2
thumbheight:15
style:drawtext, simplerender
textrect:1,2,30,12
)";

class WidgetDescriptionTest : public WidgetTest::WidgetTree
{
protected:
    void SetUp() override
    {
        WidgetTree::SetUp();
        // The resets come first so that state left by other tests cannot change which classes or
        // defaults the description gets.
        XView::ResetClassFactory();
        XView::ResetAttributeDefaults();
        ViewFactory::ResetSteps();
        // The layer must be installed before RegisterViewTypes, or the widget words would make
        // plain views.
        WidgetViewTypes::Install();
        RegisterViewTypes();
        ViewKeywords::ResetNamedConstants();
        RegisterViewKeywords();
        DescriptionValues::ResetRememberedRect();
    }

    void TearDown() override
    {
        XView::ResetClassFactory();
        ViewFactory::ResetSteps();
        ViewKeywords::ResetNamedConstants();
        WidgetTree::TearDown();
    }

    // Searches target's whole subtree. The dynamic_cast yields null when the named view is of
    // another class.
    template <typename View> View* Find(const char* name)
    {
        return dynamic_cast<View*>(target.FindChild(name, true));
    }

    XView target;
};

TEST_F(WidgetDescriptionTest, TheInterpreterBuildsEachWidgetWithItsKeys)
{
    // Each parameter is published at a path before the build, so the description's param keys can
    // bind to it.
    PathParam bar("h34\\bar", 0, 100, 30);
    PathParam meter("h34\\meter", 0, 100, 100);
    PathParam peak("h34\\peak", 0, 100, 10);
    PathParam pot("h34\\pot", 0, 100, 50);
    PathParam slider("h34\\slider", 0, 100, 0);

    WidgetTest::BuildDescription(target, "Widgets.txt", kDescription);

    auto* faderBar = Find<XFaderBar>("bar");
    ASSERT_NE(faderBar, nullptr);
    EXPECT_EQ(faderBar->GetPot(), bar.param.get());
    EXPECT_TRUE(faderBar->IsSunken());
    EXPECT_EQ(faderBar->GetEffectSize(), 4);
    EXPECT_EQ(faderBar->GetEffectColor(), XRGB(20, 20, 20));
    EXPECT_EQ(faderBar->GetDrawMode(), XFaderBar::kModePosNeg);
    EXPECT_EQ(faderBar->GetHiliteColor(), XRGB(200, 10, 10));
    EXPECT_EQ(faderBar->GetPixelRange(), 92);

    auto* meterStick = Find<XMeterStick>("meter");
    ASSERT_NE(meterStick, nullptr);
    EXPECT_EQ(meterStick->GetPeakParam(), peak.param.get());
    EXPECT_TRUE(meterStick->IsInverseValue());
    // The description sets no peak colour, so this is the widget's default.
    EXPECT_EQ(meterStick->GetPeakColor(), XRGB(180, 180, 40));

    auto* knob = Find<XPot>("pot");
    ASSERT_NE(knob, nullptr);
    // The frame is 60 x 40; the pot is made square at the smaller side.
    EXPECT_EQ(knob->GetWidth(), 40) << "squared";
    EXPECT_EQ(knob->GetCenter(), XPoint(18, 19));
    EXPECT_EQ(knob->GetRadius(), 12);
    EXPECT_FALSE(knob->DrawsLine());
    EXPECT_EQ(knob->GetPotType(), XPot::kTypeFan);
    EXPECT_EQ(knob->GetPot(), pot.param.get());

    auto* linear = Find<XSlider>("slider");
    ASSERT_NE(linear, nullptr);
    // The frame is 20 wide and 115 high, and no key names a direction.
    EXPECT_TRUE(linear->IsVertical());
    EXPECT_EQ(linear->GetKnobOffset(), 2);
    EXPECT_EQ(linear->GetThumbHeight(), 15);
    EXPECT_TRUE(linear->DrawsText());
    EXPECT_TRUE(linear->IsSimpleRender());
    // The 115-pixel height less the 15-pixel thumb gives 100.
    EXPECT_EQ(linear->GetPixelRange(), 100);
    // At position 0 the knob starts at the knob offset of 2.
    EXPECT_EQ(linear->GetKnobRect(0).left, 2);
    EXPECT_EQ(linear->GetPot(), slider.param.get());
}

} // namespace WidgetDescriptionTests
