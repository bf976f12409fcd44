/*
 * Checks QM7DelayGraph, the scale drawn under the output delay window: the name, grid step and
 * pixel distance of each delay unit, how temperature shifts distance units, and what it draws when
 * the scale or unit is unusable. The fixture makes a units parameter and a temperature parameter
 * bound to the temperature path, and AddGraph builds a graph at origin 130 with offset 13 and a
 * scale of 469 pixels to 880 ms. Tests read the graph's accessors or render it on black and
 * collect the lit columns of the bottom row, where the grid lines end.
 */
#include "widgets/QM7DelayGraph.h"

#include "WidgetTestSupport.h"
#include "device/DelayUnits.h"
#include "device/ParamPaths.h"
#include "gui/XColorDictionary.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace QM7DelayGraphTests
{
using ViewTest::MakeParam;
using WidgetTest::Pixel;

// The output delay window's scale (880 ms over 469 pixels, delay 0 at column 130), moved 13 further
// by an origin offset.
constexpr int32_t kOrigin = 130;
constexpr int32_t kOffset = 13;
constexpr int32_t kDivisor = 469;
constexpr double kValue = 880.0;

class DelayGraphTest : public WidgetTest::WidgetTree
{
protected:
    void SetUp() override
    {
        WidgetTest::WidgetTree::SetUp();
        // The unit range 0 to 5 covers the six units tested; a unit past it needs SetMax first.
        units = MakeParam(0, 5, "OutDelayUnits");
        temperature = MakeParam(-20, 50, "Temp");
        // The graph finds the temperature through this path, so the binding must succeed before
        // any distance is converted.
        ASSERT_TRUE(temperature->SetPath("%s", ParamPaths::kTemperature));
        temperature->SetValue(20, false);
        // The root is wide enough to hold the 515-pixel graph.
        root.SetFrameXYWH(0, 0, 520, 120);
    }

    QM7DelayGraph* AddGraph()
    {
        // The graph keeps a raw pointer to the units parameter, which the fixture owns and can
        // drop to test a graph that outlives it.
        auto* graph = new QM7DelayGraph(XRect(0, 0, 515, 100), kOrigin, units.get());
        graph->SetOriginOffset(kOffset);
        graph->SetScale(kDivisor, kValue);
        root.AddChild(graph);
        return graph;
    }

    /** What the graph draws on black. */
    static juce::Image Render(QM7DelayGraph& graph)
    {
        JUCECanvas canvas(graph.GetWidth(), graph.GetHeight());
        // A black fill means any non-black pixel is the graph's own drawing.
        canvas.FillRectColour(graph.GetBounds(), XRGB(0, 0, 0));
        graph.Draw(canvas);
        // The copy gives the caller image data that does not share storage with the canvas.
        return canvas.GetImage().createCopy();
    }

    /** The columns of the bottom row that the scale's lines colour. */
    static std::vector<int> LineColumns(QM7DelayGraph& graph)
    {
        const juce::Image drawn = Render(graph);
        std::vector<int> columns;
        for (int x = 0; x < drawn.getWidth(); ++x)
            if (Pixel(drawn, x, drawn.getHeight() - 1) != juce::Colours::black)
                columns.push_back(x);
        return columns;
    }

    std::unique_ptr<FloatParam> units;
    std::unique_ptr<FloatParam> temperature;
};

TEST_F(DelayGraphTest, EachUnitHasItsNameGridStepAndDistanceInPixels)
{
    QM7DelayGraph* graph = AddGraph();
    // About 1.876 ms per pixel.
    const double msPerPixel = kValue / kDivisor;
    struct Case
    {
        int32_t unit;
        const char* name;
        int32_t step;
        double stepMs;
    };
    // Every step is the same distance in two units: 100000 us is 100 ms, 1000 in is 1000/12 ft,
    // and 2500 cm is 25 m.
    const Case cases[] = {
        {0, "ms", 100, 100.0},
        {1, "us", 100000, 100.0},
        {2, "ft", 100, FeetToDelayMs(100)},
        {3, "in", 1000, FeetToDelayMs(1000 / 12.0)},
        {4, "m", 25, MetersToDelayMs(25)},
        {5, "cm", 2500, MetersToDelayMs(25)},
    };
    for (const Case& test : cases)
    {
        units->SetValue(test.unit, false);
        EXPECT_EQ(graph->GetUnit(), test.unit);
        EXPECT_STREQ(QM7DelayGraph::GetUnitName(test.unit).CStr(), test.name);
        EXPECT_EQ(graph->GetGridStep(), test.step) << test.name;
        // Worked for ms: 100 / 1.876 is 53.3, truncated to 53 pixels.
        EXPECT_EQ(graph->ToPixels(test.step), static_cast<int32_t>(test.stepMs / msPerPixel)) << test.name;
        // Negative steps convert to the mirror value, so lines left of zero match those to the
        // right.
        EXPECT_EQ(graph->ToPixels(-test.step), -graph->ToPixels(test.step)) << test.name;
    }
    // Units outside 0 to 5 fall back to the placeholder name.
    EXPECT_STREQ(QM7DelayGraph::GetUnitName(6).CStr(), "---");
    EXPECT_STREQ(QM7DelayGraph::GetUnitName(-1).CStr(), "---");
}

TEST_F(DelayGraphTest, TheTemperatureMovesTheDistancesButNotTheTimes)
{
    QM7DelayGraph* graph = AddGraph();
    for (int32_t unit = 0; unit <= 5; ++unit)
    {
        units->SetValue(unit, false);
        // The previous unit left the temperature at -10, so each pass starts warm again.
        temperature->SetValue(20, false);
        const std::vector<int> warm = LineColumns(*graph);
        const int32_t warmStep = graph->ToPixels(graph->GetGridStep());
        temperature->SetValue(-10, false);
        const std::vector<int> cold = LineColumns(*graph);
        // Units from feet on are distances; times must not move when the temperature changes.
        const bool distance = unit >= QM7DelayGraph::kUnitFeet;
        EXPECT_EQ(warm != cold, distance) << QM7DelayGraph::GetUnitName(unit).CStr();
        // Sound is slower in the cold: the same distance takes longer.
        if (distance)
        {
            EXPECT_GT(graph->ToPixels(graph->GetGridStep()), warmStep);
        }
    }
}

TEST_F(DelayGraphTest, MicrosecondsDrawTheirLinesWhereTheSameTimesInMillisecondsFall)
{
    QM7DelayGraph* graph = AddGraph();
    units->SetValue(QM7DelayGraph::kUnitMs, false);
    const std::vector<int> ms = LineColumns(*graph);
    units->SetValue(QM7DelayGraph::kUnitUs, false);
    // 100000 us is 100 ms, so both units put their lines in the same columns.
    EXPECT_EQ(LineColumns(*graph), ms);
    // The zero line, then lines right and left of it every 53 pixels, inside the view.
    ASSERT_FALSE(ms.empty());
    // The zero line sits at the origin plus the offset, column 143.
    const int32_t x0 = kOrigin + kOffset;
    EXPECT_NE(std::find(ms.begin(), ms.end(), x0), ms.end());
    EXPECT_NE(std::find(ms.begin(), ms.end(), x0 + 53), ms.end());
    EXPECT_NE(std::find(ms.begin(), ms.end(), x0 - 53), ms.end());
    // The count follows from converting each multiple of 100 ms on its own: 700 ms is 373 pixels,
    // column 516, outside the 515-pixel view, and 300 ms to the left would be column -16.
    EXPECT_EQ(ms.size(), 9u) << "zero, 6 to the right of it (700 ms is past 515 pixels), 2 to the left";
}

TEST_F(DelayGraphTest, AScaleWithoutDistanceOrAnUnknownUnitDrawsNoGrid)
{
    QM7DelayGraph* graph = AddGraph();
    // A zero divisor makes every distance 0 pixels, so the run of lines cannot advance and only
    // the zero line is drawn.
    graph->SetScale(0, kValue);
    EXPECT_EQ(graph->ToPixels(100), 0);
    EXPECT_EQ(LineColumns(*graph), (std::vector<int>{kOrigin + kOffset}))
        << "only the zero line; the runs end";
    // A zero value range also leaves just the zero line.
    graph->SetScale(kDivisor, 0.0);
    EXPECT_EQ(LineColumns(*graph).size(), 1u);

    graph->SetScale(kDivisor, kValue);
    units->SetValue(5, false);
    // Raising the maximum lets 9 stand without being clamped, giving a unit the graph does not
    // know.
    units->SetMax(9);
    units->SetValue(9, false);
    EXPECT_EQ(graph->ToPixels(100), 0);
    const juce::Image drawn = Render(*graph);
    // With an unknown unit even the zero line is missing: the whole picture stays black.
    for (int x = 0; x < drawn.getWidth(); ++x)
        for (int y = 0; y < drawn.getHeight(); ++y)
            ASSERT_EQ(Pixel(drawn, x, y), juce::Colours::black) << "nothing drawn at " << x << "," << y;
}

TEST_F(DelayGraphTest, AGraphWithoutAUnitsParameterShowsMilliseconds)
{
    // Without a units parameter the graph shows milliseconds and draws as transparent.
    auto* graph = new QM7DelayGraph(XRect(0, 0, 200, 60), 20, nullptr);
    root.AddChild(graph);
    EXPECT_EQ(graph->GetUnit(), QM7DelayGraph::kUnitMs);
    EXPECT_TRUE(graph->IsTransparent());
    QM7DelayGraph* bound = AddGraph();
    units->SetValue(QM7DelayGraph::kUnitFeet, false);
    units.reset(); // a graph whose parameter goes keeps drawing, in milliseconds
    EXPECT_EQ(bound->GetUnit(), QM7DelayGraph::kUnitMs);
    // Dropping the parameter falls back to milliseconds, not to the feet last set, and the grid
    // still draws.
    EXPECT_FALSE(LineColumns(*bound).empty());
}

/** The output delay window's scale in feet on the skin's background, for a person to judge. */
TEST_F(DelayGraphTest, ScreenshotOfTheScaleInFeet)
{
    // The screenshot needs the built skin's colours, so without them the test is skipped.
    if (!WidgetTest::UseBuiltSkin() || !SkinTestSupport::LoadSkinTables(SkinTestSupport::BuiltSystemFolder()))
        GTEST_SKIP() << "the skin is not built";
    root.SetBackColor(GetColorDictionary().GetColor("windowBackground"));
    units->SetValue(QM7DelayGraph::kUnitFeet, false);
    AddGraph();
    ViewTest::Pump();
    GuiTestSupport::TakeScreenshot(root, "DelayGraphFeet");
}

} // namespace QM7DelayGraphTests
