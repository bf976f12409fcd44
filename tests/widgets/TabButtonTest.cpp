/*
 * Checks that a tab button behaves like a plain button built with the same arguments. Clicking
 * either one sets its parameter to the button's match value, and only the button whose match value
 * equals the parameter is lit. A second test builds a three-tab bar from the skin's pictures and
 * takes a screenshot, skipping when the skin is not built.
 */
#include "widgets/TabButton.h"

#include "WidgetTestSupport.h"
#include "gui/XColorDictionary.h"

#include <gtest/gtest.h>

namespace TabButtonTests
{
using ViewTest::MakeParam;

// Adds nothing to the widget tree fixture; it only names the tests' group.
class TabButtonTest : public WidgetTest::WidgetTree
{
};

TEST_F(TabButtonTest, BehavesAsTheButtonWithTheSameArguments)
{
    // Two tab bars side by side, one of tab buttons and one of plain buttons, on one parameter each.
    auto tabChannel = MakeParam(0, 5, "TabChannel");
    auto buttonChannel = MakeParam(0, 5, "ButtonChannel");
    TabButton* tabs[3] = {};
    XButton* buttons[3] = {};
    for (int32_t index = 0; index < 3; ++index)
    {
        // Each bar's frames are 50 wide and spaced 60 apart; the two bars share the same frames
        // but each has its own parameter.
        const XRect frame(10 + 60 * index, 10, 60 + 60 * index, 30);
        tabs[index] = Add(new TabButton(frame, tabChannel.get(), nullptr, nullptr, nullptr), frame);
        buttons[index] = Add(new XButton(frame, buttonChannel.get(), nullptr, nullptr, nullptr), frame);
        tabs[index]->SetMatchValue(static_cast<float>(index));
        buttons[index]->SetMatchValue(static_cast<float>(index));
        tabs[index]->SetTooltipText("Output");
        buttons[index]->SetTooltipText("Output");
    }
    // The order 2, 0, 1 makes every click move the value away from the one before it.
    for (const int32_t clicked : {2, 0, 1})
    {
        for (XButton* button : {static_cast<XButton*>(tabs[clicked]), buttons[clicked]})
        {
            button->MouseDown(XPoint(3, 3), XView::kButtonLeft);
            button->MouseUp(XPoint(3, 3), XView::kButtonNone);
        }
        // Pending updates are delivered before the values and lit states are compared.
        ViewTest::Pump();
        EXPECT_EQ(tabChannel->GetValue(), buttonChannel->GetValue());
        EXPECT_EQ(tabChannel->GetValue(), clicked);
        for (int32_t index = 0; index < 3; ++index)
        {
            // Only the button whose match value equals the clicked index is lit.
            EXPECT_EQ(tabs[index]->IsLit(tabs[index]->GetPosition()), index == clicked);
            EXPECT_EQ(buttons[index]->IsLit(buttons[index]->GetPosition()), index == clicked);
            EXPECT_EQ(tabs[index]->GetTooltipText(), buttons[index]->GetTooltipText());
        }
    }
}
/** A tab bar of three outputs in the skin's tab pictures, the second lit, for a person to judge. */
TEST_F(TabButtonTest, ScreenshotOfATabBar)
{
    // Skips rather than fails when the skin's pictures are not available.
    if (!WidgetTest::UseBuiltSkin() || !SkinTestSupport::LoadSkinTables(SkinTestSupport::BuiltSystemFolder()))
        GTEST_SKIP() << "the skin is not built";
    root.SetBackColor(GetColorDictionary().GetColor("windowBackground"));
    auto channel = MakeParam(0, 5, "CurActiveChannel");
    // A value of 1 makes the second tab, the one with match value 1, the lit one.
    channel->SetValue(1, false);
    const char* litImages[] = {"widgets\\channels\\tab1.png", "widgets\\channels\\tab2.png",
                               "widgets\\channels\\tab3.png"};
    for (int32_t index = 0; index < 3; ++index)
    {
        const XRect frame(10 + 60 * index, 10, 66 + 60 * index, 32);
        auto* tab = Add(
            new TabButton(frame, channel.get(), "widgets\\channels\\tabDim.png", litImages[index], nullptr),
            frame);
        tab->SetMatchValue(static_cast<float>(index));
        ASSERT_NE(tab->GetImage(), nullptr);
        EXPECT_EQ(tab->IsLit(tab->GetPosition()), index == 1);
    }
    ViewTest::Pump();
    root.setSize(200, 42);
    const juce::Image shot = GuiTestSupport::TakeScreenshot(root, "TabButtons");
    // Only the tab of the current channel shows its lit picture: the others show the same dim one.
    EXPECT_EQ(shot.getPixelAt(30, 12), shot.getPixelAt(150, 12));
    EXPECT_NE(shot.getPixelAt(90, 12), shot.getPixelAt(30, 12));
}

} // namespace TabButtonTests
