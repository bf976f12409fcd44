// The main window stays where the user left it: its frame is saved at quit and restored at the next
// start, launch after launch, and a drag on the unit's picture or a compare wash does not move it.

#include "e2e/E2ECase.h"
#include "e2e/E2EDialogTitles.h"
#include "e2e/E2EDialogs.h"
#include "e2e/E2EMainWindow.h"

using namespace E2EDialogTitles;

namespace
{
constexpr int kTimeScale = 4;
constexpr int kLaunches = 6;
/** The editor ends after Yes within a few (scaled) seconds. */
constexpr int kQuitMs = 10000;

struct Frame
{
    int x, y, width, height;
    bool operator==(const Frame& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
};

std::ostream& operator<<(std::ostream& out, const Frame& frame)
{
    return out << frame.width << "x" << frame.height << "+" << frame.x << "+" << frame.y;
}
} // namespace

TEST_F(E2ECase, SixLaunchesLeaveTheMainWindowAtTheSamePlaceAndSize)
{
    World().SetTimeScale(kTimeScale);
    std::vector<Frame> frames;
    for (int launch = 0; launch < kLaunches; ++launch)
    {
        SCOPED_TRACE(launch);
        E2EProcess* editor = StartEditor();
        ASSERT_NE(editor, nullptr);
        // No unit: the editor says so once.
        ASSERT_TRUE(ClickDialogButton(kNoHardwareTitle, E2EDialogs::kOkDialogOk));
        const auto main = WaitForWindow(kMainTitle);
        ASSERT_TRUE(main);
        frames.push_back({main->x, main->y, main->width, main->height});
        // A window that has only just shown may miss the first key: a user presses again.
        bool asked = false;
        for (int attempt = 0; attempt < 3 && !asked; ++attempt)
            asked = KeyTo(*main, "ctrl+q") && WaitForWindow(kQuitTitle, kActMs / 3).has_value();
        ASSERT_TRUE(asked);
        ASSERT_TRUE(ClickDialogButton(kQuitTitle, E2EDialogs::kOkCancelOk, kActMs));
        ASSERT_TRUE(editor->WaitForExit(kQuitMs));
    }
    for (const Frame& frame : frames)
        EXPECT_EQ(frame, frames.front());
}

TEST_F(E2ECase, ADragOnTheUnitsPictureOrACompareWashLeavesTheMainWindowInPlace)
{
    World().SetTimeScale(kTimeScale);
    const auto main = StartConnected(kTakeUnitsData);
    ASSERT_TRUE(main);
    E2EMainWindow window(World(), *main);
    // Drags from the front panel's display and from an output's meters: views of the unit's picture
    // that ignore the mouse in edit mode, and under the "Compare Mode" washes, which ignore it too,
    // in compare mode.
    struct Start
    {
        int x, y;
    };
    const auto dragFromEach = [&](const char* mode)
    {
        for (const Start& start : {Start{300, 180}, Start{700, 120}})
        {
            SCOPED_TRACE(std::string(mode) + " from " + std::to_string(start.x) + "," +
                         std::to_string(start.y));
            World().Input().Drag(main->x + start.x, main->y + start.y, main->x + start.x + 120,
                                 main->y + start.y + 90);
            const auto after = World().Windows().Refresh(main->id);
            ASSERT_TRUE(after);
            EXPECT_EQ(after->x, main->x);
            EXPECT_EQ(after->y, main->y);
        }
    };
    dragFromEach("edit mode");
    Shot("after-drags-in-edit-mode");

    const juce::Image editMode = WaitUntilSteady([&] { return window.GrabCompareButton(); });
    ASSERT_TRUE(editMode.isValid());
    window.ClickCompareButton();
    ASSERT_TRUE(E2EPoll::Until(
        [&] { return E2EScreenshot::CountDifferentPixels(window.GrabCompareButton(), editMode) > 0; },
        kActMs))
        << "the compare button did not light";
    ASSERT_TRUE(WaitUntilSteady([&] { return window.GrabCompareButton(); }).isValid());
    dragFromEach("compare mode");
    Shot("after-drags-in-compare-mode");
}
