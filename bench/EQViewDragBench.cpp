// Time of one mouse move of a band drag in the EQ view: the view changes the band's gain and frequency,
// recomputes that band's row and adds it to the cached sum of the others. Printed per move for a view of
// 6 bands (an output's parametric bands and crossover) and one of 90 bands, at two widths. Fails when a
// drag computes no band's row (it moved nothing and measured nothing); a short run (BenchMode.h)
// makes a tenth of the moves.

#include "../tests/widgets/EQViewTestSupport.h"
#include "BenchMode.h"
#include "core/FloatParam.h"
#include "core/XParam.h"
#include "device/ParamPaths.h"
#include "platform/PlatformClock.h"
#include "widgets/XEQView.h"

#include <cstdio>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <tuple>

namespace
{
const int moves = BenchMode::Pick(2000, 200);

/** One drag's moves timed; false when the drag computed no row. */
bool MeasureDrag(int bandCount, int width, int height)
{
    XEQView view(XRect(0, 0, width, height));
    EQViewTest::Bands bands(bandCount);
    bands.BindTo(view);
    for (int band = 0; band < bandCount; ++band)
        bands[band].Set(band % 3, static_cast<double>(band % 7) - 3.0, 30.0 * (1 + band * 7 % 600), 1.4);
    view.UpdateCurves();

    const XRect ball = view.BallRect(0);
    const XPoint start((ball.left + ball.right) / 2, (ball.top + ball.bottom) / 2);
    view.MouseDown(start, XView::kButtonLeft);
    const int64_t rowsBefore = view.GetComputedRowCount();
    const uint64_t begin = PlatformClock::GetRealMicroseconds();
    for (int move = 1; move <= moves; ++move)
    {
        // Back and forth over a third of the view, always a new pixel in both directions.
        const int offset = move % 200;
        view.MouseMoved(XPoint(start.x + offset, start.y - offset / 4), XView::kButtonLeft);
    }
    const uint64_t elapsed = PlatformClock::GetRealMicroseconds() - begin;
    view.MouseUp(start, XView::kButtonNone);
    const double rowsPerMove = static_cast<double>(view.GetComputedRowCount() - rowsBefore) / moves;
    std::printf(
        "EQ view drag, %2d bands x %4d px: %8.1f us per mouse move (%.2f band rows computed per move)\n",
        bandCount, width - 2 * XEQView::kInnerMargin, static_cast<double>(elapsed) / moves, rowsPerMove);
    return rowsPerMove > 0.0;
}
} // namespace

int main()
{
    juce::ScopedJuceInitialiser_GUI gui;
    FloatParam lock;
    lock.SetPath("%s", ParamPaths::kEditCompareLock);
    lock.SetValue(1.0, false);
    bool computed = true;
    for (const auto& [bands, width, height] : {std::tuple{6, 604, 304}, std::tuple{6, 1004, 404},
                                               std::tuple{90, 604, 304}, std::tuple{90, 1004, 404}})
        computed = MeasureDrag(bands, width, height) && computed;
    if (!computed)
        std::fprintf(stderr, "EQViewDragBench: a drag moved no band\n");
    return computed ? 0 : 1;
}
