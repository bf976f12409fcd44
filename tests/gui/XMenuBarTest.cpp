/*
 * Tests a menu bar that holds three titles: two have menus and the third has none. The fixture's
 * SetUp builds the bar the same way before each test, and each test calls Attach before it reads
 * the bar's font or title rectangles. The first tests call the bar's layout, hit-test and mouse
 * methods directly. The window test puts the bar in a root view on the desktop and clicks it
 * through the window's peer. A modal menu driver then acts inside the menu that opens, and the
 * test checks the bar's open and highlight state both while the menu is showing and after it has
 * closed.
 */
#include "gui/XMenuBar.h"

#include "MenuTestSupport.h"
#include "gui/XFont.h"
#include "gui/XStyle.h"
#include "support/gui/SkinTestSupport.h"

#include <gtest/gtest.h>

namespace XMenuBarTests
{
using GuiTestSupport::RunLoopUntil;
using MenuTest::CountingCommand;
using MenuTest::kWaitMs;

// The bar is wider than its titles, so the hit tests at x = 398 and 399 land past the last title.
constexpr int kBarWidth = 400;
constexpr int kBarHeight = 22;

class XMenuBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ViewTest::Application();
        bar.SetFrameXYWH(0, 0, kBarWidth, kBarHeight);
        bar.AddMenu("File", &file);
        bar.AddMenu("Window", &window);
        // This title has a null menu; the tests only look at titles 0 and 1.
        bar.AddMenu("Empty", nullptr);
    }

    /** The rectangle a title of the bar's font takes: its text and twice three blanks. */
    static int TitleWidth(const char* title, XFont* font)
    {
        // For example, if "File" measures 24 px and three blanks measure 9 px, the title takes 24
        // + 2 * 9 = 42 px.
        return font->GetStringWidth(title) + 2 * font->GetStringWidth("   ");
    }

    XMenu file{"File", false};
    XMenu window{"Window", false};
    // Declared after both menus, so the bar is destroyed before the menus whose addresses it was
    // given.
    XMenuBar bar{"MainMenuBar"};
};

TEST_F(XMenuBarTest, TitlesAreLaidOutLeftToRightWithoutGaps)
{
    bar.Attach();
    XFont* font = bar.GetFont();
    ASSERT_NE(font, nullptr);
    // Compared by height against a 14-point Arial font.
    EXPECT_EQ(font->GetHeight(), XFont::GetFont("arial", 14, false, false, false)->GetHeight());
    const XMenuBar::MenuInfo* first = bar.GetMenuInfo(0);
    const XMenuBar::MenuInfo* second = bar.GetMenuInfo(1);
    // The first title starts at x = 0 and fills the bar's whole height.
    EXPECT_EQ(first->rect, XRect(0, 0, TitleWidth("File", font), kBarHeight));
    // The second title starts at the first one's right edge, so no pixel lies between them.
    EXPECT_EQ(second->rect,
              XRect(first->rect.right, 0, first->rect.right + TitleWidth("Window", font), kBarHeight));

    // Rectangles are inclusive: the shared edge belongs to the first title.
    EXPECT_EQ(bar.FindEntryAt(XPoint(first->rect.right, 5)), 0);
    // One pixel past the shared edge belongs to the second title.
    EXPECT_EQ(bar.FindEntryAt(XPoint(first->rect.right + 1, 5)), 1);
    // The last column of the bar lies past every title.
    EXPECT_EQ(bar.FindEntryAt(XPoint(kBarWidth - 1, 5)), -1);
}

TEST_F(XMenuBarTest, AClickMakesATitlePendingAndHighlightsIt)
{
    bar.Attach();
    const XRect fileRect = bar.GetMenuInfo(0)->rect;
    // Three pixels inside the left edge of "File".
    bar.MouseDown(XPoint(fileRect.left + 3, 5), XView::kButtonLeft);
    EXPECT_EQ(bar.GetPendingIndex(), 0);
    // The open flag is what the bar highlights.
    EXPECT_TRUE(bar.GetMenuInfo(0)->open);

    // Outside every title nothing is pending and nothing highlighted.
    bar.MouseDown(XPoint(kBarWidth - 2, 5), XView::kButtonLeft);
    // A press outside any title clears the pending index that the previous press set.
    EXPECT_EQ(bar.GetPendingIndex(), -1);
    // Pointer moves count only while a menu is open.
    bar.MouseMoved(XPoint(fileRect.left + 3, 5), XView::kNoButton);
    EXPECT_EQ(bar.GetPendingIndex(), -1);
    // Telling the bar that this menu closed clears its open flag.
    bar.MenuClosed(&file);
    EXPECT_FALSE(bar.GetMenuInfo(0)->open);
}

/** The bar in a window on the screen (under Xvfb in the test run), clicked through the window's
    peer as a user would. */
class MenuBarWindowTest : public XMenuBarTest
{
protected:
    void SetUp() override
    {
        XMenuBarTest::SetUp();
        // The skin tables are loaded only when the build produced them, so the test runs without
        // them too.
        if (SkinTestSupport::BuiltSystemFolder().getChildFile("GlobalColors.dat").existsAsFile())
            SkinTestSupport::LoadSkinTables(SkinTestSupport::BuiltSystemFolder());
        // Set for this test only; TearDown sets it back to null.
        XStyle::SetCurrentStyle(&style);
        root.SetFrameXYWH(60, 60, kBarWidth, 120);
        root.SetBackColor(XRGB(38, 43, 50));
        root.AddChild(&bar);
        bar.SetBackColor(GetColorDictionary().GetColor("menubarBack"));
        bar.SetTextColor(GetColorDictionary().GetColor("menubarFore"));
        root.addToDesktop(juce::ComponentPeer::windowIsTemporary);
        root.Show();
        root.Attach();
        root.toFront(false);
        // The peer must exist and the window must show before the clicks below can be sent through
        // it.
        ASSERT_TRUE(RunLoopUntil([&] { return root.getPeer() != nullptr && root.isShowing(); }, kWaitMs));
    }

    void TearDown() override
    {
        // Root is a member of the derived class, so it is destroyed before the base's bar; the bar
        // is taken out of root first.
        root.RemoveChild(&bar);
        root.removeFromDesktop();
        XStyle::SetCurrentStyle(nullptr);
    }

    void Click(juce::Point<int> point)
    {
        // The pointer moves in with no button, then presses, then releases at the same point.
        for (auto mods : {juce::ModifierKeys(), juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                          juce::ModifierKeys()})
            mouse.Send(point, mods);
    }

    XStyle style;
    XView root;
    // Declared after root, so root is already built when this takes a reference to it.
    GuiTestSupport::PeerMouse mouse{root};
};

TEST_F(MenuBarWindowTest, AClickOnFileOpensItsMenuAndAChoiceRunsItsCommand)
{
    XCommandManager commands;
    CountingCommand save("Save");
    ASSERT_TRUE(save.Register("Save", "Global", "ctrl + S"));
    CountingCommand quit("Quit");
    ASSERT_TRUE(quit.Register("QuitTest", "Global", ""));
    file.AddCommandItem("QuitTest");
    file.AddSpacer();
    file.AddCommandItem("Save");

    bool fileHighlighted = false;
    MenuTest::ModalMenuDriver driver(
        [&](juce::Component& menuWindow)
        {
            // Read while the menu is open, because the bar clears these flags once the menu
            // closes.
            fileHighlighted = bar.GetMenuInfo(0)->open && bar.GetOpenIndex() == 0;
            GuiTestSupport::TakeScreenshot(root, "menubar-file-open");
            GuiTestSupport::TakeScreenshot(menuWindow, "menubar-file-menu");
            // The spacer is not selectable, so index 0 is QuitTest and index 1 is Save.
            MenuTest::ChooseByKeys(menuWindow, 1); // the second selectable item: Save
        });
    const XRect fileRect = bar.GetMenuInfo(0)->rect;
    // The point is 8 px into "File" at half the bar's height (11), converted from the bar's
    // coordinates into root's.
    Click(root.getLocalPoint(&bar, juce::Point<int>(fileRect.left + 8, kBarHeight / 2)));

    // On failure, this reports whether the driver ever acted, that is, whether the menu opened at
    // all.
    EXPECT_TRUE(ViewTest::PumpUntil([&] { return save.runs == 1; }, kWaitMs))
        << "the menu opened: " << driver.HasActed();
    EXPECT_TRUE(fileHighlighted);
    EXPECT_EQ(quit.runs, 0);
    // After the choice, no title is open and the highlight is gone.
    EXPECT_EQ(bar.GetOpenIndex(), -1);
    EXPECT_FALSE(bar.GetMenuInfo(0)->open);
    commands.RemoveCommand(&save);
    commands.RemoveCommand(&quit);
}

} // namespace XMenuBarTests
