/*
 * Checks a spinner: a text field with an up and a down button that step a bound parameter.
 * AddSpinner copies the given block and adds the parameter to it as "param", so the spinner has
 * its parameter while it reads its attributes and builds its parts. The tests cover the plain
 * layout, stepping by clicks, falling back to the plain layout when the fancy images are missing,
 * a time field for a time parameter, and, with the built skin, the fancy layout, its drawing and
 * the field's colours.
 */
#include "widgets/XSpinner.h"

#include "ScopedSkinBase.h"
#include "WidgetTestSupport.h"
#include "core/TimeParam.h"
#include "core/XMessage.h"
#include "core/XParamDesc.h"
#include "gui/XButton.h"
#include "gui/XColorDictionary.h"
#include "widgets/XTextEditView.h"
#include "widgets/XTimeView.h"

#include <gtest/gtest.h>
#include <memory>

namespace XSpinnerTests
{
using ViewTest::MakeParam;
using WidgetTest::WidgetTree;

class SpinnerTest : public WidgetTree
{
protected:
    // The defaults give a 60 x 24 spinner at 10,10; the block is copied, so the caller's block is
    // left as it was.
    XSpinner* AddSpinner(XParam* param, const XMessage& block = XMessage(),
                         const XRect& frame = XRect(10, 10, 70, 34))
    {
        auto* spinner = new XSpinner();
        // The frame is set before the attributes are read, so the layout works from its size.
        spinner->SetFrame(frame);
        XMessage copy(block);
        if (param != nullptr)
            copy.AddPointer("param", param);
        spinner->ReadAttributes(copy);
        root.AddChild(spinner);
        return spinner;
    }

    static void ClickOn(XButton* button)
    {
        // 2,2 lies inside each button used here; a press and a release make one click.
        const XPoint inside(2, 2);
        button->MouseDown(inside, XView::kButtonLeft);
        button->MouseUp(inside, XView::kButtonLeft);
    }
};

TEST_F(SpinnerTest, ThePlainLayoutStacksHalfWidthButtonsAtTheRight)
{
    auto param = MakeParam(0, 10);
    XSpinner* spinner = AddSpinner(param.get());
    ASSERT_NE(spinner->GetUpButton(), nullptr);
    EXPECT_FALSE(spinner->IsFancy());
    // In 60 pixels the buttons take the right half, 30..60, and split the height into two 12-pixel
    // halves.
    EXPECT_EQ(spinner->GetUpButton()->GetFrame(), XRect(30, 0, 60, 12));
    EXPECT_EQ(spinner->GetDownButton()->GetFrame(), XRect(30, 12, 60, 24));
    // The field ends 2 pixels before the buttons, at 28.
    EXPECT_EQ(spinner->GetTextField()->GetFrame(), XRect(0, 0, 28, 24));
    EXPECT_STREQ(spinner->GetUpButton()->GetLabel().CStr(), "+");
    EXPECT_STREQ(spinner->GetDownButton()->GetLabel().CStr(), "-");
    // The field shares the spinner's parameter, so it shows the same value.
    EXPECT_EQ(spinner->GetTextField()->GetPot(), param.get());
    EXPECT_EQ(dynamic_cast<XTimeView*>(spinner->GetTextField()), nullptr);

    XMessage block;
    block.AddInt32("buttonwidth", 20);
    block.AddInt32("separatorwidth", 4);
    // buttonwidth 20 puts the buttons at 40..60, and separatorwidth 4 ends the field at 60 - 20 -
    // 4 = 36.
    XSpinner* narrow = AddSpinner(param.get(), block, XRect(10, 40, 70, 64));
    EXPECT_EQ(narrow->GetUpButton()->GetFrame(), XRect(40, 0, 60, 12));
    EXPECT_EQ(narrow->GetTextField()->GetFrame(), XRect(0, 0, 36, 24));
}

TEST_F(SpinnerTest, EachClickStepsTheParameterByOneAndTheFieldFollows)
{
    auto param = MakeParam(0, 10);
    param->SetValue(3, false);
    XSpinner* spinner = AddSpinner(param.get());
    ClickOn(spinner->GetUpButton());
    // Clicks reach the parameter through the event loop, so each step is awaited before the next
    // click.
    ASSERT_TRUE(ViewTest::PumpUntil([&] { return param->GetValue() == 4.0; }, 5000));
    ClickOn(spinner->GetUpButton());
    ASSERT_TRUE(ViewTest::PumpUntil([&] { return param->GetValue() == 5.0; }, 5000));
    ClickOn(spinner->GetDownButton());
    ASSERT_TRUE(ViewTest::PumpUntil([&] { return param->GetValue() == 4.0; }, 5000));
    ViewTest::Pump();
    // After the last pump the field's text has followed the parameter down to 4.
    EXPECT_STREQ(spinner->GetTextField()->GetText().CStr(), "4") << "the watchers were told";
}

TEST_F(SpinnerTest, WithoutThePlusMinusImagesTheFancyLayoutFallsBack)
{
    // Under this scope the fancy images are not found, so the FancyRender style cannot take
    // effect.
    ScopedSkinBase noImages;
    XMessage block;
    block.AddString("style", "FancyRender");
    // No parameter is needed to check the layout.
    XSpinner* spinner = AddSpinner(nullptr, block);
    EXPECT_FALSE(spinner->IsFancy());
    EXPECT_STREQ(spinner->GetUpButton()->GetLabel().CStr(), "+");
    EXPECT_EQ(spinner->GetUpButton()->GetFrame(), XRect(30, 0, 60, 12));
}

TEST_F(SpinnerTest, ATimeParameterGetsATimeField)
{
    XParamDesc desc;
    desc.SetName("Locate");
    // A time parameter gets an XTimeView as its field, formatted as SMPTE.
    desc.type = XParamDesc::kTypeTime;
    TimeParam time(desc);
    XSpinner* spinner = AddSpinner(&time);
    auto* field = dynamic_cast<XTimeView*>(spinner->GetTextField());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetTimeFormat(), XTimeView::kFormatSmpte);
    // The field's editor is told that it sits in a spinner.
    EXPECT_TRUE(field->GetEditor()->IsInSpinner());
}

TEST_F(SpinnerTest, TheFancySpinnerIsDrawnInTheSkin)
{
    // Runs only when the built skin and its colour tables load.
    if (!WidgetTest::UseBuiltSkin() || !SkinTestSupport::LoadSkinTables(SkinTestSupport::BuiltSystemFolder()))
        GTEST_SKIP() << "the skin is not built";
    root.SetBackColor(GetColorDictionary().GetColor("windowBackground"));
    auto param = MakeParam(0, 99);
    param->SetValue(42, false);
    XMessage block;
    block.AddString("style", "fancyRender,numeric");
    block.AddColor("textcolor", GetColorDictionary().GetColor("editTextFore"));
    // The spinner starts 80 x 30; the fancy layout then takes the images' height of 18.
    XSpinner* fancy = AddSpinner(param.get(), block, XRect(10, 10, 90, 40));
    XMessage plainBlock;
    plainBlock.AddColor("textcolor", GetColorDictionary().GetColor("editTextFore"));
    plainBlock.AddColor("forecolor", GetColorDictionary().GetColor("editTextBack"));
    XSpinner* plain = AddSpinner(param.get(), plainBlock, XRect(10, 40, 90, 64));
    ASSERT_TRUE(fancy->IsFancy());
    EXPECT_EQ(fancy->GetHeight(), 18) << "the images' height";
    // The fancy layout puts the down button at the left and the up button at the right, each 15
    // wide, with the text between them at 15..65.
    EXPECT_EQ(fancy->GetDownButton()->GetFrame(), XRect(0, 0, 15, 18));
    EXPECT_EQ(fancy->GetUpButton()->GetFrame(), XRect(65, 0, 80, 18));
    EXPECT_EQ(fancy->GetTextRect(), XRect(15, 0, 65, 17));
    // The field sits inside the text area at 4..14 and draws no frame of its own.
    EXPECT_EQ(fancy->GetTextField()->GetFrame(), XRect(15, 4, 65, 14));
    EXPECT_FALSE(fancy->GetTextField()->GetDrawFrame());
    // Pending updates are pumped, and the root is sized to hold both spinners before the
    // screenshot.
    ViewTest::Pump();
    root.setSize(100, 70);
    GuiTestSupport::TakeScreenshot(root, "Spinner");
    const juce::Image picture = WidgetTest::Render(*fancy);
    EXPECT_EQ(WidgetTest::Pixel(picture, 30, 2), juce::Colour(52, 57, 58)) << "the bevel line";
    // The plain spinner is 80 wide, so each button takes half: 40.
    EXPECT_EQ(plain->GetUpButton()->GetWidth(), 40);
}
TEST_F(SpinnerTest, APlainFieldTakesTheSkinsFieldColoursUnlessTheDescriptionSetsThem)
{
    if (!WidgetTest::UseBuiltSkin() || !SkinTestSupport::LoadSkinTables(SkinTestSupport::BuiltSystemFolder()))
        GTEST_SKIP() << "the skin is not built";
    auto param = MakeParam(0, 99);
    const XColorDictionary& colours = GetColorDictionary();
    XSpinner* skinned = AddSpinner(param.get());
    // Without colours in the description, the field takes the skin's edit text colours.
    EXPECT_EQ(skinned->GetTextField()->GetForeColor(), colours.GetColor("editTextFore"));
    EXPECT_EQ(skinned->GetTextField()->GetBackColor(), colours.GetColor("editTextBack"));

    XMessage block;
    // textcolor becomes the field's fore colour, and forecolor becomes its back colour.
    block.AddColor("textcolor", XRGB(1, 2, 3));
    block.AddColor("forecolor", XRGB(200, 201, 202));
    XSpinner* described = AddSpinner(param.get(), block, XRect(10, 40, 70, 64));
    EXPECT_EQ(described->GetTextField()->GetForeColor(), XRGB(1, 2, 3));
    EXPECT_EQ(described->GetTextField()->GetBackColor(), XRGB(200, 201, 202));
}

} // namespace XSpinnerTests
