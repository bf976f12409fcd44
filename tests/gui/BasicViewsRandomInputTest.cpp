/*
 * Fuzzes seven basic view types with random description blocks, then checks that they neither
 * crash nor leak. Each of 150 rounds builds every view fresh, feeds it a block of keys these views
 * read, each with a random type and value, then styles it, draws it, and sends random clicks,
 * drags and wheel turns. Scroll panes also get a child and random scroll calls, and their position
 * must stay in range. After each view is destroyed, the live view count must return to its
 * starting value. A second test checks that a huge tile count is cut down and that a huge line
 * width still lets a circle draw and return.
 */
#include "core/XMessage.h"
#include "gui/JUCECanvas.h"
#include "gui/XCircle.h"
#include "gui/XFill.h"
#include "gui/XFrame.h"
#include "gui/XLine.h"
#include "gui/XPict.h"
#include "gui/XScaler.h"
#include "gui/XScrollPane.h"
#include "gui/XStyle.h"
#include "support/gui/SkinTestSupport.h"
#include "support/gui/ViewTestSupport.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>

namespace BasicViewsRandomInputTests
{
/** Numbers a mistyped description may hold: small, negative and extreme. */
int32_t RandomNumber(std::mt19937& random)
{
    // Zero, the ±1 neighbours, large values and both int32 extremes, for overflow in arithmetic on
    // attributes.
    static const int32_t kEdges[] = {0, 1, -1, 2, 3, 16, 100, -100, 100000, -100000, INT32_MAX, INT32_MIN};
    // Half the draws pick an edge value. The other half are uniform in -100..299, since random() %
    // 400 gives 0..399.
    if (random() % 2 == 0)
        return kEdges[random() % (sizeof kEdges / sizeof kEdges[0])];
    return static_cast<int32_t>(random() % 400) - 100;
}

/** A coordinate: RandomNumber kept to what a window can hold, since frames past the coordinate
    range are the base view's business. */
int32_t RandomCoordinate(std::mt19937& random)
{
    constexpr int32_t kLimit = 100000;
    // Clamps to ±100000, so INT32_MIN becomes -100000 and INT32_MAX becomes 100000, while values
    // in between pass unchanged.
    return std::max(-kLimit, std::min(RandomNumber(random), kLimit));
}

/** A description block of the keys the basic views read, each of a random type and value. */
XMessage RandomBlock(std::mt19937& random)
{
    static const char* const kKeys[] = {"frame",          "imagename",       "currentArrayIndex",
                                        "imageArrayBase", "imageCount",      "tilecount",
                                        "tileDirection",  "param",           "stretch",
                                        "effect",         "effectsize",      "linewidth",
                                        "location",       "framewidth",      "style",
                                        "drawFrame",      "useScrollImages", "stepsize",
                                        "marquee period", "horizontal",      "buttons",
                                        "hasOverview",    "scrollForecolor"};
    static const char* const kTexts[] = {"",
                                         "%d",
                                         "%D%d%s",
                                         "widgets/tile.png",
                                         "widgets/pot/pot",
                                         "vertical",
                                         "sunken",
                                         "marquee",
                                         "showVScroll,showHScroll",
                                         "useImages",
                                         "nonsense",
                                         "255,0,0",
                                         "widgets/leds/redon.png"};
    XMessage block;
    // From 0 to 9 items. Keys are drawn with repetition, so one key may appear twice with
    // different value types.
    const int items = static_cast<int>(random() % 10);
    for (int item = 0; item < items; ++item)
    {
        const char* key = kKeys[random() % (sizeof kKeys / sizeof kKeys[0])];
        // Six value types. The default branch is case 5, a colour.
        switch (random() % 6)
        {
        case 0:
            block.AddInt32(key, RandomNumber(random));
            break;
        case 1:
            block.AddBool(key, random() % 2 == 0);
            break;
        case 2:
            block.AddString(key, kTexts[random() % (sizeof kTexts / sizeof kTexts[0])]);
            break;
        case 3:
            block.AddRect(key, XRect(RandomCoordinate(random), RandomCoordinate(random),
                                     RandomCoordinate(random), RandomCoordinate(random)));
            break;
        case 4:
            block.AddPoint(key, XPoint(RandomCoordinate(random), RandomCoordinate(random)));
            break;
        default:
            // Only the red channel varies, which is enough to give the colour keys varied values.
            block.AddColor(key, XRGB(static_cast<uint8_t>(random()), 0, 0));
            break;
        }
    }
    return block;
}

/** Reads the block, styles, draws on a small canvas and clicks, drags and wheels at random. */
void Exercise(XView& view, XMessage& block, std::mt19937& random)
{
    // The same order as a real build: attributes first, then style, then showing and drawing.
    view.ReadAttributes(block);
    view.ApplyStyle();
    view.setVisible(true);
    JUCECanvas canvas(64, 64);
    view.Draw(canvas);
    for (int event = 0; event < 4; ++event)
    {
        // C++ remainder keeps the sign, so points fall in -299..299. Even INT32_MIN % 300 is
        // defined, because the divisor is not -1.
        const XPoint point(RandomNumber(random) % 300, RandomNumber(random) % 300);
        view.MouseDown(point, XView::kButtonLeft);
        view.MouseMoved(XPoint(point.x + RandomNumber(random) % 50, point.y + RandomNumber(random) % 50),
                        XView::kButtonLeft);
        view.MouseUp(point, XView::kButtonLeft);
        // The wheel delta is -2..2, and zero is included.
        view.MouseWheel(point, RandomNumber(random) % 3);
    }
    view.Draw(canvas);
}

/** The view tree stays whole: every view below view names its parent, and no bounds are inverted. */
void ExpectTreeWhole(XView& view)
{
    const XRect bounds = view.GetBounds();
    EXPECT_LE(bounds.left, bounds.right);
    EXPECT_LE(bounds.top, bounds.bottom);
    // Only children that are XViews are checked. Plain toolkit components, if present, are
    // skipped.
    for (int i = 0; i < view.getNumChildComponents(); ++i)
        if (auto* child = dynamic_cast<XView*>(view.getChildComponent(i)))
        {
            EXPECT_EQ(child->GetParentView(), &view);
            ExpectTreeWhole(*child);
        }
}

TEST(BasicViewsRandomInput, RandomDescriptionBlocksNeitherCrashNorHang)
{
    const juce::File system = SkinTestSupport::BuiltSystemFolder();
    SkinTestSupport::LoadSkinTables(system);
    GetResourceManager().SetBaseFolder(system.getFullPathName().toRawUTF8());
    // The resource manager persists across tests, so the skin folder is added only if no earlier
    // test added it.
    if (GetResourceManager().CountSkinFolders() == 0)
        GetResourceManager().AddSkinFolder(SkinTestSupport::kSkinFolder);
    XStyle style;
    // The style is local, so it is cleared again at the end of the test to leave no pointer to it.
    XStyle::SetCurrentStyle(&style);
    ViewTest::Application();

    // Makers rather than instances, so each round starts from a freshly constructed view with no
    // state left over.
    const std::vector<std::function<std::unique_ptr<XView>()>> makers = {
        [] { return std::make_unique<XPict>(); },
        [] { return std::unique_ptr<XView>(new XFill()); },
        [] { return std::unique_ptr<XView>(new XCircle()); },
        [] { return std::make_unique<XLine>(); },
        [] { return std::make_unique<XFrame>(); },
        [] { return std::make_unique<XScaler>(); },
        [] { return std::make_unique<XScrollPane>(); },
    };
    // Taken before the loop; every destroyed view must bring the count back to exactly this value.
    const int32_t viewsBefore = XView::CountLiveViews();
    // A fixed seed makes any failing round repeat identically.
    std::mt19937 random(20261210);
    for (int round = 0; round < 150; ++round)
    {
        for (const auto& make : makers)
        {
            std::unique_ptr<XView> view = make();
            XMessage block = RandomBlock(random);
            Exercise(*view, block, random);
            if (auto* pane = dynamic_cast<XScrollPane*>(view.get()))
            {
                // The child is passed as a raw pointer. The live view check after reset holds only
                // if the pane deletes it together with itself.
                pane->AddChild(
                    new XView(XRect(0, 0, RandomNumber(random) % 500, RandomNumber(random) % 500)));
                pane->StepScroll(random() % 2 == 0, random() % 2 == 0);
                pane->SetScrollPosition(RandomNumber(random), random() % 2 == 0);
                for (const bool horizontal : {false, true})
                {
                    const int32_t position = pane->GetScrollPosition(horizontal);
                    EXPECT_GE(position, 0);
                    // The position must lie in 0..max(0, range - visible). The max covers content
                    // smaller than the view, where the only valid position is 0.
                    EXPECT_LE(position, std::max(0, pane->GetScrollRange(horizontal) -
                                                        pane->GetVisibleSize(horizontal)));
                }
            }
            ExpectTreeWhole(*view);
            view.reset();
            // Every view made for the round, the bars and children too, is gone with its owner.
            ASSERT_EQ(XView::CountLiveViews(), viewsBefore) << "round " << round;
        }
    }
    XStyle::SetCurrentStyle(nullptr);
}

TEST(BasicViewsRandomInput, HugeTileCountsAndLineWidthsAreCutToWhatCanBeDrawn)
{
    const juce::File system = SkinTestSupport::BuiltSystemFolder();
    GetResourceManager().SetBaseFolder(system.getFullPathName().toRawUTF8());
    if (GetResourceManager().CountSkinFolders() == 0)
        GetResourceManager().AddSkinFolder(SkinTestSupport::kSkinFolder);

    XPict tiles;
    XMessage block;
    block.AddString("imagename", "widgets/tile.png");
    block.AddInt32("tilecount", INT32_MAX);
    tiles.ReadAttributes(block);
    // Together the two expectations imply tiles 16 pixels across: the count is cut so that count ×
    // 16 equals the maximum tiled length.
    EXPECT_EQ(tiles.GetTileCount(), XPict::kMaxTiledLength / 16);
    EXPECT_EQ(tiles.GetWidth(), XPict::kMaxTiledLength);

    std::unique_ptr<XCircle> circle(new XCircle());
    XMessage wide;
    wide.AddRect("frame", XRect(0, 0, 20, 20));
    wide.AddInt32("linewidth", INT32_MAX);
    circle->ReadAttributes(wide);
    JUCECanvas canvas(20, 20);
    // Draw must return even though the requested rings are far wider than the 20-pixel frame.
    circle->Draw(canvas); // returns once the rings reach the centre
    // Only drawing is bounded; the attribute keeps the value exactly as it was read.
    EXPECT_EQ(circle->GetLineWidth(), INT32_MAX);
}

} // namespace BasicViewsRandomInputTests
