// The main window stays where the user left it: its frame is saved at quit and restored at the next
// start, launch after launch, and a drag on the unit's picture does not move it.

#include "e2e/E2ECase.h"
#include "e2e/E2EDialogs.h"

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

TEST_F(E2ECase, ADragOnTheUnitsPictureLeavesTheMainWindowInPlace)
{
    World().SetTimeScale(kTimeScale);
    const auto main = StartConnected(kTakeUnitsData);
    ASSERT_TRUE(main);
    // The front panel's display and the compare washes over the unit's picture ignore the mouse.
    struct Start
    {
        int x, y;
    };
    for (const Start& start : {Start{300, 180}, Start{700, 120}})
    {
        World().Input().Drag(main->x + start.x, main->y + start.y, main->x + start.x + 120,
                             main->y + start.y + 90);
        const auto after = World().Windows().Refresh(main->id);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->x, main->x);
        EXPECT_EQ(after->y, main->y);
    }
    Shot("after-drags");
}
