// One change in each editor window, made with the mouse as a user makes it, reaches the unit: the
// unit's log shows the frame that carries it.

#include "e2e/E2ECase.h"
#include "e2e/E2EMainWindow.h"
#include "e2e/E2EMenus.h"

namespace
{
constexpr int kTimeScale = 4;
/** A change goes out with the editor's next 100 ms send; a window that has only just shown may
    miss the first click, so a user clicks again after a while. */
constexpr int kClickAttempts = 3;
constexpr int kReachMs = E2ECase::kActMs / kClickAttempts;
/** The unit's command that sets a preset's flags (the Presets window's lock). */
constexpr int kPresetFlagsCommand = 15;

enum class Gesture
{
    /** A click on the control. */
    Click,
    /** The overview's context menus: output 1's limiter block copied onto output 2's. */
    PasteLimiterBlock
};

struct Change
{
    const char* title;
    /** The function key that opens the window, or the Window menu's item when there is none. */
    const char* key;
    const char* menuItem;
    const char* control;
    Gesture gesture;
    /** The control, in the window. */
    int x;
    int y;
    /** What the unit receives: a set-parameter frame for the wire id, or the command (wire id -1). */
    int wireId;
    int command;
};

/** The overview's limiter blocks of outputs 1 and 2 (the level column, rows from the bottom), a
    point of each clear of its fader and its LED. */
constexpr int kLimiterBlockX = 683;
constexpr int kFirstOutputLimiterY = 498;
constexpr int kSecondOutputLimiterY = 424;
/** The blocks' context menus: "Copy ... block", "Paste ... block". */
constexpr int kBlockMenuItems = 2;

// In order: the overview pastes the limiter change the levels window made to output 1.
const Change kChanges[] = {
    {"Configuration", "F2", nullptr, "STANDARD EDIT", Gesture::Click, 268, 145, 8, -1},
    {"INPUT PARAMETRIC EQ", "F4", nullptr, "band 1's BYPASS", Gesture::Click, 125, 581, 116, -1},
    {"Input Graphic Eq", "F5", nullptr, "the first band's bypass", Gesture::Click, 49, 464, 157, -1},
    {"Input Delay", "F6", nullptr, "input A's BYPASS", Gesture::Click, 312, 520, 161, -1},
    {"Crossover", "F7", nullptr, "FR 1's BYPASS", Gesture::Click, 53, 573, 269, -1},
    {"Output Parametric Eq", "F8", nullptr, "band 1's BYPASS", Gesture::Click, 66, 571, 297, -1},
    {"Output Delay", "F9", nullptr, "FR 1's BYPASS", Gesture::Click, 54, 565, 304, -1},
    {"Limiters and Levels", "F10", nullptr, "FR 1's limiter BYPASS", Gesture::Click, 77, 447, 309, -1},
    {"SYSTEM OVERVIEW", "F3", nullptr, "output 1's limiter block pasted onto output 2's",
     Gesture::PasteLimiterBlock, 0, 0, 361, -1},
    {"Output Frequency Response", "F11", nullptr, "FR 1's MUTE", Gesture::Click, 725, 557, 305, -1},
    {"Front Panel Access", "F12", nullptr, "the first region's Lock", Gesture::Click, 38, 124, 65, -1},
    {"Contact Closure", nullptr, "Contact Closure", "RS-232 control", Gesture::Click, 75, 72, 15, -1},
    {"Presets", nullptr, "Presets", "U01's Lock", Gesture::Click, 38, 65, -1, kPresetFlagsCommand},
};

class EditorWindowChangesE2ETest : public E2ECase
{
protected:
    int CountReached(const Change& change)
    {
        return change.wireId >= 0 ? World().UnitLog().CountReceivedWire(change.wireId)
                                  : World().UnitLog().CountReceived(change.command);
    }

    void Perform(const Change& change, const E2EWindows::Window& window)
    {
        if (change.gesture == Gesture::Click)
        {
            World().Input().Click(window.x + change.x, window.y + change.y);
            return;
        }
        // Right click, the block's menu opens at the pointer.
        const auto chooseFromBlockMenu = [&](int blockY, int item)
        {
            World().Input().MoveTo(window.x + kLimiterBlockX, window.y + blockY);
            World().Input().Click(window.x + kLimiterBlockX, window.y + blockY, 3);
            const auto menu = E2EMenus::WaitForMenuAt(World(), window.x + kLimiterBlockX, window.y + blockY);
            if (menu)
                E2EMenus::ChooseItem(World(), *menu, item, kBlockMenuItems);
            EXPECT_TRUE(menu.has_value()) << "no block menu";
        };
        chooseFromBlockMenu(kFirstOutputLimiterY, 0);
        chooseFromBlockMenu(kSecondOutputLimiterY, 1);
    }
};
} // namespace

TEST_F(EditorWindowChangesE2ETest, OneChangeInEachEditorWindowReachesTheUnit)
{
    World().SetTimeScale(kTimeScale);
    const auto main = StartConnected(kTakeUnitsData);
    ASSERT_TRUE(main);
    ASSERT_TRUE(WaitForUnitFrames(E2EUnitLog::kRequestAllCommand, 1));
    E2EMainWindow mainWindow(World(), *main);
    for (const Change& change : kChanges)
    {
        SCOPED_TRACE(change.title);
        if (change.key != nullptr)
            ASSERT_TRUE(KeyTo(*main, change.key));
        else
            ASSERT_TRUE(mainWindow.ChooseWindowMenuItem(change.menuItem));
        const auto window = WaitForWindow(change.title, kActMs);
        ASSERT_TRUE(window) << "not opened";
        const int before = CountReached(change);
        bool reached = false;
        for (int attempt = 0; attempt < kClickAttempts && !reached; ++attempt)
        {
            Perform(change, *window);
            reached = E2EPoll::Until([&] { return CountReached(change) > before; }, kReachMs);
        }
        Shot(change.title);
        EXPECT_TRUE(reached) << change.control << " sent the unit nothing";
        ClickEditorWindowCloseBox(*window);
        ASSERT_TRUE(WaitForNoWindow(change.title)) << "not closed by its close box";
    }
}
