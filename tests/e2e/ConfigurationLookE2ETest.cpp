// A look at the configuration list is no change: with the unit unplugged, the user chooses 3-Way
// Stereo (Yes), opens the CONFIGURATION list again and closes it with Escape; a unit in the free
// configuration is plugged in and its data taken. The take asks nothing, the editor stays alive and
// its edits reach the new unit, which is told no configuration of the editor's. Under each window
// manager users meet.

#include "e2e/E2EDialogTitles.h"
#include "e2e/E2EMainWindow.h"
#include "e2e/E2EMenus.h"
#include "e2e/E2EUnitLog.h"
#include "e2e/E2EWindowManagerCase.h"

#include <algorithm>
#include <vector>

using namespace E2EDialogTitles;

namespace
{
constexpr const char* kConfigTitle = "Configuration";
/** The configuration window's drop-down of the configuration (a point inside it, and where its list
    opens below it, in the window) and its list of seven configurations; 3-Way Stereo. */
constexpr int kDropDownX = 218;
constexpr int kDropDownMiddleY = 103;
constexpr int kDropDownBottom = 116;
constexpr int kConfigurationCount = 7;
constexpr int kThreeWayStereo = 1;
/** The wire id of the configuration. */
constexpr int kConfigurationWireId = 60;
constexpr int kAllValuesCommand = E2EUnitLog::kAllValuesCommand;
constexpr int kAllValuesFrames = E2EUnitLog::kAllValuesFrames;
constexpr int kFirstMuteWireId = E2EUnitLog::kFirstMuteWireId;
/** A click's edit goes out with the editor's next send. */
constexpr int kEditAttempts = 10;
constexpr int kEditReachesMs = 2000;

class ConfigurationLookE2ETest : public E2EWindowManagerCase
{
protected:
    /** Clicks the drop-down and waits for its list. */
    std::optional<E2EWindows::Window> OpenConfigurationList(const E2EWindows::Window& config)
    {
        World().Input().Click(config.x + kDropDownX, config.y + kDropDownMiddleY);
        return E2EMenus::WaitForMenuAt(World(), config.x + kDropDownX, config.y + kDropDownBottom);
    }

    bool IsGone(const E2EWindows::Window& popup)
    {
        const std::vector<E2EWindows::Window> popups = World().Windows().Popups();
        return std::none_of(popups.begin(), popups.end(),
                            [&](const E2EWindows::Window& shown) { return shown.id == popup.id; });
    }

    /** Clicks the first MUTE until the unit got its edit; whether one reached it. */
    bool MuteReachesTheUnit(E2EMainWindow& window)
    {
        for (int attempt = 0; attempt < kEditAttempts; ++attempt)
        {
            const int before = World().UnitLog().CountReceivedWire(kFirstMuteWireId);
            window.ClickOutputMute(0);
            if (E2EPoll::Until([&] { return World().UnitLog().CountReceivedWire(kFirstMuteWireId) > before; },
                               kEditReachesMs))
                return true;
        }
        return false;
    }
};
} // namespace

TEST_P(ConfigurationLookE2ETest, AListClosedWithoutAChoiceAsksNothingWhenTheNextUnitIsTaken)
{
    const auto main = StartConnected(kTakeUnitsData);
    ASSERT_TRUE(main);
    ASSERT_TRUE(WaitWhileRunning([&] { return World().UnitLog().CountSent(kAllValuesCommand) >= kAllValuesFrames; },
                                 kStartupMs, true))
        << "the first unit's data never came";
    ASSERT_TRUE(KeyTo(*main, "F2"));
    const auto config = WaitForWindow(kConfigTitle, kActMs);
    ASSERT_TRUE(config);

    // Without a unit, 3-Way Stereo chosen and its question answered Yes.
    World().KillUnit();
    const auto list = OpenConfigurationList(*config);
    ASSERT_TRUE(list) << "the configuration list did not open";
    E2EMenus::ChooseItem(World(), *list, kThreeWayStereo, kConfigurationCount);
    ASSERT_TRUE(AnswerDialog(kConfigChangeTitle, "Return", kActMs));

    // The list opened again and closed with Escape: no choice.
    const auto looked = OpenConfigurationList(*config);
    ASSERT_TRUE(looked) << "the configuration list did not open again";
    ASSERT_TRUE(TypeKey("Escape"));
    ASSERT_TRUE(E2EPoll::Until([&] { return IsGone(*looked); }, kActMs)) << "Escape left the list open";
    Shot("list-closed");
    // Out of the way of the front panel's MUTE buttons.
    ClickEditorWindowCloseBox(*config);
    ASSERT_TRUE(WaitForNoWindow(kConfigTitle));

    // A unit in the free configuration plugged in, its data taken: nothing is asked while it comes.
    ASSERT_TRUE(StartUnit());
    ASSERT_TRUE(ClickDialogButton(kConnectTitle, kTakeUnitsData));
    bool asked = false;
    const bool taken = WaitWhileRunning(
        [&]
        {
            asked = asked || World().Windows().Find(kConfigChangeTitle).has_value();
            return asked || (World().UnitLog().CountSent(kAllValuesCommand) >= kAllValuesFrames &&
                             !World().Windows().Find(kReceivingPresetsTitle).has_value());
        },
        kStartupMs, true);
    Shot("taken");
    EXPECT_FALSE(asked) << "the take asked \"" << kConfigChangeTitle << "\"";
    ASSERT_TRUE(taken) << "the new unit's data never came";

    // The editor lives: an edit reaches the new unit, and no question came meanwhile.
    E2EMainWindow window(World(), *main);
    EXPECT_TRUE(MuteReachesTheUnit(window)) << "no edit reached the unit after the take";
    EXPECT_FALSE(World().Windows().Find(kConfigChangeTitle).has_value());
    EXPECT_TRUE(World().Editor().IsRunning());
    // The unit keeps its own configuration: the editor told it none.
    EXPECT_EQ(World().UnitLog().CountReceivedWire(kConfigurationWireId), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowManagers, ConfigurationLookE2ETest, E2EWindowManagerCase::Managers(),
                         E2EWindowManagerCase::Name);
