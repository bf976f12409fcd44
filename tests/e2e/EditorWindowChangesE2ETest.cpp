// One change in each editor window, made with the mouse as a user makes it, reaches the unit with the
// value the control now shows: the control's picture changes as the unit's value arrives, and where a
// second click puts the control back, the unit gets its first value back and the control its first
// picture.

#include "e2e/E2ECase.h"
#include "e2e/E2EMainWindow.h"
#include "e2e/E2EMenus.h"
#include "e2e/E2EPoll.h"

#include <algorithm>
#include <sstream>

namespace
{
constexpr int kTimeScale = 4;
/** The unit's command that sets a preset's flags (the Presets window's lock): its payload is the
    preset's number and the flags, four bytes from the least significant. */
constexpr int kPresetFlagsCommand = 15;
constexpr size_t kPresetFlagsAt = 1;
/** The square around a control's point whose picture shows its state. */
constexpr int kControlHalfSize = 8;

enum class Gesture
{
    /** A click on the control. */
    Click,
    /** The overview's context menus: output 1's limiter block copied onto output 2's. */
    PasteLimiterBlock
};

/** A change's value that is output 1's limiter bypass as the levels window left it (the paste). */
constexpr int kAsOutputOnesLimiter = -1;
/** A change's value back that says the control is not clicked back. */
constexpr int kNoClickBack = -1;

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
    /** Whether the control's state travels in the set-parameter frame's flags, not its value. */
    bool inFlags;
    /** The value of the control's new state, which the unit must get (a fresh unit's values). */
    int value;
    /** The value a second click sends, putting the control back to its first state and picture. */
    int valueBack;
};

/** The overview's limiter blocks of outputs 1 and 2 (the level column, rows from the bottom), a
    point of each clear of its fader and its LED. */
constexpr int kLimiterBlockX = 683;
constexpr int kFirstOutputLimiterY = 498;
constexpr int kSecondOutputLimiterY = 424;
/** The blocks' context menus: "Copy ... block", "Paste ... block". */
constexpr int kBlockMenuItems = 2;

/** Output 1's limiter bypass, which the levels window changes and the overview's paste copies. */
constexpr int kOutputOneLimiterWireId = 309;

// In order: the overview pastes the limiter change the levels window made to output 1. A fresh unit is
// in the free configuration in standard edit, which the Configuration window's first show leaves as
// it is; its EQ bands are not bypassed; its delays, crossover and limiters are.
const Change kChanges[] = {
    {"Configuration", "F2", nullptr, "FULL EDIT", Gesture::Click, 268, 169, 8, -1, false, 1, kNoClickBack},
    {"INPUT PARAMETRIC EQ", "F4", nullptr, "band 1's BYPASS", Gesture::Click, 125, 581, 116, -1, false, 1, 0},
    {"Input Graphic Eq", "F5", nullptr, "the first band's bypass", Gesture::Click, 49, 440, 157, -1, false, 1,
     0},
    {"Input Delay", "F6", nullptr, "input A's BYPASS", Gesture::Click, 312, 520, 161, -1, false, 0, 1},
    {"Crossover", "F7", nullptr, "FR 1's BYPASS", Gesture::Click, 53, 573, 269, -1, false, 0, 1},
    {"Output Parametric Eq", "F8", nullptr, "band 1's BYPASS", Gesture::Click, 66, 571, 297, -1, false, 1, 0},
    {"Output Delay", "F9", nullptr, "FR 1's BYPASS", Gesture::Click, 54, 565, 304, -1, false, 0, 1},
    // Clicked once only: the overview copies this state.
    {"Limiters and Levels", "F10", nullptr, "FR 1's limiter BYPASS", Gesture::Click, 77, 447,
     kOutputOneLimiterWireId, -1, false, 0, kNoClickBack},
    {"SYSTEM OVERVIEW", "F3", nullptr, "output 1's limiter block pasted onto output 2's",
     Gesture::PasteLimiterBlock, 0, 0, 361, -1, false, kAsOutputOnesLimiter, kNoClickBack},
    {"Output Frequency Response", "F11", nullptr, "FR 1's MUTE", Gesture::Click, 725, 557, 305, -1, false, 1,
     0},
    // The region's lock bit on each of its parameters (wire id 65 the first).
    {"Front Panel Access", "F12", nullptr, "the first region's Lock", Gesture::Click, 38, 124, 65, -1, true,
     4, 0},
    {"Contact Closure", nullptr, "Contact Closure", "RS-232 control", Gesture::Click, 75, 72, 15, -1, false,
     1, kNoClickBack},
    // The preset flags' lock bit.
    {"Presets", nullptr, "Presets", "U01's Lock", Gesture::Click, 38, 65, -1, kPresetFlagsCommand, false, 4,
     0},
};

class EditorWindowChangesE2ETest : public E2ECase
{
protected:
    /** What the unit has received for the change so far: the values (or flags) in order. */
    std::vector<int> Received(const Change& change)
    {
        std::vector<int> values;
        if (change.wireId >= 0)
        {
            for (const E2EUnitLog::Frame& frame : World().UnitLog().ReceivedWire(change.wireId))
                values.push_back(change.inFlags ? frame.Flags() : static_cast<int>(frame.Value()));
            return values;
        }
        for (const E2EUnitLog::Frame& frame : World().UnitLog().Received())
            if (frame.command == change.command && frame.payload.size() >= kPresetFlagsAt + sizeof(int32_t))
                values.push_back(frame.payload[kPresetFlagsAt] | frame.payload[kPresetFlagsAt + 1] << 8 |
                                 frame.payload[kPresetFlagsAt + 2] << 16 |
                                 frame.payload[kPresetFlagsAt + 3] << 24);
        return values;
    }

    /** The value the unit must receive for the change. */
    int Expected(const Change& change)
    {
        if (change.value != kAsOutputOnesLimiter)
            return change.value;
        const auto given = World().UnitLog().ReceivedWire(kOutputOneLimiterWireId);
        return given.empty() ? kAsOutputOnesLimiter : static_cast<int>(given.back().Value());
    }

    /** Waits for a value beyond the first count the unit received for the change; it, or nothing. */
    std::optional<int> WaitForValue(const Change& change, size_t count)
    {
        std::vector<int> values;
        if (!WaitWhileRunning([&] { return (values = Received(change)).size() > count; }, kActMs))
            return std::nullopt;
        return values.back();
    }

    /** The control's picture once it holds still: the square around its point, or for the paste
        output 2's limiter block. */
    juce::Image ControlPicture(const Change& change, const E2EWindows::Window& window)
    {
        const bool pasted = change.gesture == Gesture::PasteLimiterBlock;
        const int x = window.x + (pasted ? kLimiterBlockX : change.x) - kControlHalfSize;
        const int y = window.y + (pasted ? kSecondOutputLimiterY : change.y) - kControlHalfSize;
        return WaitUntilSteady(
            [&] { return World().Screen().Grab(x, y, 2 * kControlHalfSize, 2 * kControlHalfSize); });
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
            ASSERT_TRUE(menu.has_value()) << "no block menu";
            EXPECT_TRUE(E2EMenus::ChooseItem(World(), *menu, item, kBlockMenuItems))
                << "the block menu's item " << item << " did not show highlighted under the pointer";
            // The user sees the menu close before going on to the next block.
            const auto menuShown = [&]
            {
                const auto popups = World().Windows().Popups();
                return std::any_of(popups.begin(), popups.end(),
                                   [&](const E2EWindows::Window& popup) { return popup.id == menu->id; });
            };
            ASSERT_TRUE(E2EPoll::Until([&] { return !menuShown(); }, kActMs))
                << "the block menu stayed after its item " << item << " was clicked";
        };
        chooseFromBlockMenu(kFirstOutputLimiterY, 0);
        chooseFromBlockMenu(kSecondOutputLimiterY, 1);
    }

    static std::string Show(const std::vector<int>& values)
    {
        std::ostringstream text;
        for (const int value : values)
            text << value << " ";
        return text.str();
    }
};
} // namespace

TEST_F(EditorWindowChangesE2ETest, OneChangeInEachEditorWindowReachesTheUnitWithTheControlsNewState)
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
        // The pointer rests on the control before and after, so that the pictures differ by the
        // control's state alone.
        if (change.gesture == Gesture::Click)
            World().Input().MoveTo(window->x + change.x, window->y + change.y);
        const juce::Image before = ControlPicture(change, *window);
        const size_t sent = Received(change).size();

        const int expected = Expected(change);
        Perform(change, *window);
        const std::optional<int> value = WaitForValue(change, sent);
        Shot(change.title);
        ASSERT_TRUE(value) << change.control << " sent the unit nothing";
        EXPECT_EQ(*value, expected) << change.control << " sent " << Show(Received(change));
        if (change.gesture == Gesture::Click)
        {
            EXPECT_FALSE(E2EScreenshot::Alike(before, ControlPicture(change, *window)))
                << change.control << " does not show its new state";
        }
        if (change.valueBack != kNoClickBack)
        {
            const std::vector<int> values = Received(change);
            Perform(change, *window);
            const std::optional<int> back = WaitForValue(change, values.size());
            ASSERT_TRUE(back) << change.control << " clicked back sent the unit nothing";
            EXPECT_EQ(*back, change.valueBack)
                << change.control << " clicked back sent " << Show(Received(change));
            EXPECT_TRUE(E2EScreenshot::Alike(before, ControlPicture(change, *window)))
                << change.control << " clicked back does not show its first state";
        }
        ClickEditorWindowCloseBox(*window);
        ASSERT_TRUE(WaitForNoWindow(change.title)) << "not closed by its close box";
    }
}
