// The compare covers of every editor window: how many each window lays over its content, shown only
// in compare mode.

#include "windows/CompareOverlay.h"

#include "WindowTestSupport.h"
#include "gui/XText.h"
#include "windows/EditorWindows.h"
#include "windows/InputDelayWindow.h"
#include "windows/InputParameterLinkWindow.h"
#include "windows/SubWindowRegistry.h"

#include <gtest/gtest.h>

namespace CompareOverlayTests
{
class CompareOverlayTest : public WindowTest::WindowTestBase
{
};

/** The window's compare covers among its content's children, and how many of them are visible. */
struct Covers
{
    int count = 0;
    int visible = 0;
};

// Counts only the direct children of the content view; a cover nested deeper in the tree is not
// seen. A child counts when it is an XText whose tooltip equals CompareOverlay::kTooltip.
Covers CoversOf(SubWindow& window)
{
    Covers covers;
    for (juce::Component* child : window.GetContentView()->getChildren())
    {
        const auto* text = dynamic_cast<const XText*>(child);
        // XText labels with any other tooltip are ordinary content and are skipped.
        if (text == nullptr || text->GetTooltipText() != CompareOverlay::kTooltip)
            continue;
        ++covers.count;
        if (text->isVisible())
            ++covers.visible;
    }
    return covers;
}

TEST_F(CompareOverlayTest, EveryWindowLaysItsCoversOverItsContentOnlyInCompareMode)
{
    SubWindowRegistry registry;
    EditorWindows::Register(registry);
    struct Case
    {
        const char* name;
        int covers;
    };
    // The rows' order matters: the loop below pushes windows in this order, so windows[index]
    // pairs with cases[index].
    const Case cases[] = {
        {EditorWindows::kConfiguration, 1},     {EditorWindows::kCrossover, 2},
        {EditorWindows::kInputParametricEq, 2}, {EditorWindows::kInputGraphicEq, 3},
        {EditorWindows::kInputDelay, 1},        {EditorWindows::kOutputDelay, 1},
        {EditorWindows::kSystemOverview, 0},    {EditorWindows::kOutputParametricEq, 3},
        {EditorWindows::kLimitersAndLevels, 8}, {EditorWindows::kFrequencyResponse, 1},
        {EditorWindows::kFrontPanelAccess, 1},  {EditorWindows::kPresets, 1},
        {EditorWindows::kContactClosure, 1},
    };
    // A window registered without a row here makes the counts differ and stops the test.
    ASSERT_EQ(registry.Count(), static_cast<int32_t>(std::size(cases))) << "a window without a row here";
    std::vector<SubWindow*> windows;
    for (const Case& c : cases)
    {
        SubWindow* window = registry.Get(c.name);
        ASSERT_NE(window, nullptr) << c.name;
        // Shown on screen first so that the content, and its covers, exist before counting.
        ASSERT_TRUE(WindowTest::ShowOnScreen(*window)) << c.name;
        windows.push_back(window);
    }
    // The input linking window of the input delay stands for the three input windows' linking windows.
    InputParameterLinkWindow* linkWindow =
        registry.Get<InputDelayWindow>(EditorWindows::kInputDelay)->GetLinkWindow();
    ASSERT_NE(linkWindow, nullptr);
    ASSERT_TRUE(WindowTest::ShowOnScreen(*linkWindow));

    // True comes first, so the false pass checks that covers hide again after compare mode ends,
    // not only that they start hidden.
    for (const bool compareMode : {true, false})
    {
        WindowTest::SetCompareMode(compareMode);
        for (size_t index = 0; index < windows.size(); ++index)
        {
            const Covers covers = CoversOf(*windows[index]);
            // The count is the same in both modes: covers always exist, and only their visibility
            // follows compare mode.
            EXPECT_EQ(covers.count, cases[index].covers) << cases[index].name;
            // For example, kLimitersAndLevels expects 8 visible in compare mode and 0 out of it,
            // with a count of 8 both times.
            EXPECT_EQ(covers.visible, compareMode ? cases[index].covers : 0)
                << cases[index].name << (compareMode ? " in" : " out of") << " compare mode";
        }
        const Covers linkCovers = CoversOf(*linkWindow);
        // The linking window expects exactly one cover.
        EXPECT_EQ(linkCovers.count, 1);
        EXPECT_EQ(linkCovers.visible, compareMode ? 1 : 0);
    }
}

} // namespace CompareOverlayTests
