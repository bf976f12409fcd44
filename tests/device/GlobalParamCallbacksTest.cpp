// The global and system tables loaded as the application loads them, and the callbacks their rows
// carry.

#include "core/FloatParam.h"
#include "core/ParamRegistry.h"
#include "core/XParamGroup.h"
#include "device/GlobalParamTables.h"
#include "device/IParamSendingState.h"
#include "device/IPresetEntries.h"
#include "support/AppServicesStandIn.h"

#include <atomic>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace GlobalParamCallbacksTests
{
using namespace GlobalParamTables;

/** The presets manager's entries, as a test sets them. */
class PresetEntriesStandIn final : public IPresetEntries
{
public:
    PresetEntriesStandIn() { SetPresetEntries(this); }
    ~PresetEntriesStandIn() override { SetPresetEntries(nullptr); }

    // Returns false for an index with no entry. Name and flags are separate optional outputs, and
    // each is written only when its pointer is not null.
    bool GetPresetEntry(int32_t index, XString* name, int32_t* flags) override
    {
        const auto found = entries.find(index);
        if (found == entries.end())
            return false;
        if (name != nullptr)
            *name = found->second.first.c_str();
        if (flags != nullptr)
            *flags = found->second.second;
        return true;
    }

    // Keyed by preset index, with a pair of name and flags. The test below shows location 5
    // reading entry 4 and 26 reading entry 25, so an entry's index is the shown value minus one.
    std::map<int32_t, std::pair<std::string, int32_t>> entries;
};

/** The device watcher's sending state, as a test sets it. */
class SendingStateStandIn final : public IParamSendingState
{
public:
    SendingStateStandIn() { SetParamSendingState(this); }
    ~SendingStateStandIn() override { SetParamSendingState(nullptr); }

    bool IsParamSendingSuspended() override { return suspended.load(); }

    // A test sets this flag directly. While it is true, the edit mode row takes changes without
    // asking the services.
    std::atomic<bool> suspended{false};
};

/** The application's groups with the five tables loaded under their prefixes. */
class GlobalTables : public ::testing::Test
{
protected:
    // The preset info table is loaded twice, into two groups under different prefixes, so each
    // group gets its own parameters. SetGroups then lets the services' GetParam, GetPresetParam
    // and GetSlaveParam resolve ids to the rows loaded here.
    GlobalTables()
        : mainGroup("main"), presetGroup("preset"), comparePresetGroup("presetComapreMode"),
          slaveGroup("slave")
    {
        mainGroup.AddParams(AppStateParamTable, kAppStatePrefix);
        mainGroup.AddParams(UnitSettingsParamTable, kUnitSettingsPrefix);
        mainGroup.AddParams(GlobalSettingsParamTable, kGlobalSettingsPrefix);
        presetGroup.AddParams(PresetInfoParamTable, kPresetInfoPrefix);
        comparePresetGroup.AddParams(PresetInfoParamTable, kComparePresetInfoPrefix);
        slaveGroup.AddParams(SlaveStatusParamTable, kSlaveStatusPrefix);
        services.SetGroups(&mainGroup, &presetGroup, &comparePresetGroup, &slaveGroup);
    }

    // Passes the path as an argument to a "%s" format, so a backslash or percent sign in it is
    // never read as format text. A missing path records a failure naming the path, but the test
    // does not stop there.
    static XParam* Param(const char* path)
    {
        XParam* param = FindParam("%s", path);
        EXPECT_NE(param, nullptr) << path;
        return param;
    }
    static double Value(const char* path) { return Param(path)->GetValue(); }
    // Gives the text shown for any value without setting that value, so one row can be checked
    // against many values.
    static std::string Text(const char* path, double value)
    {
        return Param(path)->GetDisplayTextOf(value).CStr();
    }

    AppServicesStandIn services;
    XParamGroup mainGroup;
    XParamGroup presetGroup;
    XParamGroup comparePresetGroup;
    XParamGroup slaveGroup;
};

TEST_F(GlobalTables, LoadUnderTheirPrefixesAndAreReachedById)
{
    // The main group holds exactly the three tables' rows added together, so loading them under
    // different prefixes lost or merged none.
    EXPECT_EQ(mainGroup.CountParams(), kAppStateRowCount + kUnitSettingsRowCount + kGlobalSettingsRowCount);
    EXPECT_EQ(presetGroup.CountParams(), kPresetInfoRowCount);
    EXPECT_EQ(comparePresetGroup.CountParams(), kPresetInfoRowCount);
    EXPECT_EQ(slaveGroup.CountParams(), kSlaveStatusRowCount);

    // Each id lookup through the services must land on the same object as the lookup by path.
    EXPECT_EQ(services.GetParam(GlobalParamTables::kCurrentPresetId), Param("QM7_KOVA\\CurrentPreset"));
    EXPECT_EQ(services.GetParam(GlobalParamTables::kDisplayLoadingId), Param("QM7\\displayloading"));
    EXPECT_EQ(services.GetParam(GlobalParamTables::kGlobalDirtyId), Param("global\\GlobalDirty"));
    EXPECT_EQ(services.GetPresetParam(GlobalParamTables::kCurrentConfigId), Param("preset\\CurrentConfig"));
    EXPECT_EQ(services.GetSlaveParam(GlobalParamTables::kSlavedChanConfigId),
              Param("QM7_slave\\slavedChanConfig"));
    // The compare group's copy of the preset row is a distinct parameter, not a shared one.
    EXPECT_NE(Param("presetComapreMode\\CurrentConfig"), Param("preset\\CurrentConfig"));
    // Absent ids give a detached parameter, never null.
    XParam* detached = services.GetParam(9999);
    ASSERT_NE(detached, nullptr);
    // Repeated lookups of an absent id return the same detached object, so a caller may compare or
    // keep the pointer.
    EXPECT_EQ(detached, services.GetParam(9999));
    EXPECT_TRUE(detached->GetFullPath().IsEmpty());

    // Text rows are text parameters; the misspelt names are the registered ones.
    EXPECT_EQ(Param("QM7\\Status")->GetValueKind(), XParam::kKindText);
    EXPECT_EQ(Param("preset\\programName")->GetValueKind(), XParam::kKindText);
    EXPECT_NE(FindParam("QM7\\TempFarenheit"), nullptr);
    EXPECT_NE(FindParam("QM7\\TempCelcuis"), nullptr);
    EXPECT_EQ(Value("preset\\PresetName3"), 538976288.0);
    // These three checks read the rows' starting values as the tables load them.
    EXPECT_EQ(Value("preset\\CurrentConfig"), 4.0);
    EXPECT_EQ(Value("preset\\ColorChan6"), 5.0);
    EXPECT_EQ(Value("global\\ListenMode"), 1.0);
}

TEST_F(GlobalTables, TextsOfTheRows)
{
    struct Case
    {
        const char* path;
        double value;
        const char* text;
    };
    // Preset values 1 to 20 show as U01–U20, and 21 and up as F followed by the value minus 20 (80
    // gives F60). Zero shows "None", values past a list show "---", and Temp shows one decimal
    // (21.25 gives "21.2").
    const Case cases[] = {
        {"QM7_KOVA\\CurrentPreset", 5, "U05"},
        {"QM7_KOVA\\CurrentPreset", 21, "F01"},
        {"QM7_KOVA\\CurrentPreset", 80, "F60"},
        {"QM7_KOVA\\CurrentPreset", 0, "None"},
        {"QM7_KOVA\\CurrentPreset", 20, "U20"},
        {"QM7_KOVA\\Contact3Preset", 0, "None"},
        {"QM7_KOVA\\Contact3Preset", 22, "F02"},
        {"QM7_KOVA\\MasterSlaveMode", 0, "Master"},
        {"QM7_KOVA\\MasterSlaveMode", 1, "Slave"},
        {"preset\\CurrentConfig", 0, "2-Way Stereo + FR"},
        {"preset\\CurrentConfig", 3, "5-way + FR"},
        {"preset\\CurrentConfig", 4, "Free Configuration"},
        {"preset\\CurrentConfig", 6, "4W Stereo-Mono Sub/LF"},
        {"preset\\CurrentConfig", 7, "---"},
        {"global\\TempUnits", 0, "Fahrenheit"},
        {"global\\TempUnits", 1, "Celsius"},
        {"global\\TempUnits", 2, "---"},
        {"global\\OutDelayUnits", 3, "Inches"},
        {"global\\InDelayUnits", 5, "Centimeters"},
        {"global\\XOverDelayUnits", -1, "---"},
        {"global\\ThresholdUnits", 1, "Volts"},
        {"global\\InputMode", 1, "Digital"},
        {"global\\Temp", 21.25, "21.2"},
        {"QM7\\TempCelcuis", 20, "20.0"},
    };
    // Each failing case prints its path and value, because many cases share one path.
    for (const Case& c : cases)
        EXPECT_EQ(Text(c.path, c.value), c.text) << c.path << " " << c.value;
}

TEST_F(GlobalTables, FahrenheitAndCelsiusAreTwoViewsOfTemp)
{
    XParam* fahrenheit = Param("QM7\\TempFarenheit");
    XParam* celsius = Param("QM7\\TempCelcuis");
    // Both views start from one Temp of 20 Celsius: 20 × 9/5 + 32 gives 68 Fahrenheit.
    EXPECT_DOUBLE_EQ(fahrenheit->GetValue(), 68.0);
    EXPECT_DOUBLE_EQ(celsius->GetValue(), 20.0);

    Param("global\\TempUnits")->SetValue(0, true);
    Param("global\\Temp")->SetValue(0, true);
    // The view's own stored value is 68 already, so only Temp changes.
    fahrenheit->ChangeValue(68, true);
    // Typing 68 into the Fahrenheit view stores (68 − 32) × 5/9 = 20 in Temp.
    EXPECT_DOUBLE_EQ(Value("global\\Temp"), 20.0);
    EXPECT_DOUBLE_EQ(celsius->GetValue(), 20.0);

    Param("global\\TempUnits")->SetValue(1, true);
    EXPECT_TRUE(celsius->ChangeValue(25, true));
    EXPECT_DOUBLE_EQ(Value("global\\Temp"), 25.0);
    // Celsius 25 read back through the Fahrenheit view gives 25 × 1.8 + 32 = 77.
    EXPECT_DOUBLE_EQ(fahrenheit->GetValue(), 77.0);

    // A value is read in the scale of the view typed into, whatever TempUnits says.
    EXPECT_TRUE(fahrenheit->ChangeValue(50, true));
    // 50 typed as Fahrenheit gives (50 − 32) × 5/9 = 10, even though TempUnits is set to Celsius.
    EXPECT_DOUBLE_EQ(Value("global\\Temp"), 10.0);
    Param("global\\TempUnits")->SetValue(0, true);
    EXPECT_TRUE(celsius->ChangeValue(30, true));
    EXPECT_DOUBLE_EQ(Value("global\\Temp"), 30.0);
    // 30 typed as Celsius while TempUnits says Fahrenheit is still stored as 30, and the
    // Fahrenheit view then reads 86.
    EXPECT_DOUBLE_EQ(fahrenheit->GetValue(), 86.0);
}

TEST_F(GlobalTables, AConfigurationChangeNeedsANewValueAndTheConfirmation)
{
    XParam* config = Param("preset\\CurrentConfig");
    // The row already holds 4, so the change returns false before any question is asked.
    EXPECT_FALSE(config->ChangeValue(4, true));
    EXPECT_EQ(services.configurationQuestions.load(), 0);

    services.configurationAnswer = false;
    // A refused confirmation rejects the change and leaves 4 in place, yet it still counts as a
    // question.
    EXPECT_FALSE(config->ChangeValue(2, true));
    EXPECT_EQ(config->GetValue(), 4.0);
    EXPECT_EQ(services.configurationQuestions.load(), 1);

    services.configurationAnswer = true;
    // Once the answer is yes, the same change is taken; the count now covers both the refused and
    // the accepted change.
    EXPECT_TRUE(config->ChangeValue(2, true));
    EXPECT_EQ(config->GetValue(), 2.0);
    // The program's own writes pass no callback.
    EXPECT_TRUE(config->SetValue(5, true));
    EXPECT_EQ(services.configurationQuestions.load(), 2);
    // The unit's value (change tracking off, as the watcher writes it) is the unit's: unasked.
    services.configurationAnswer = false;
    // With change tracking off, the value is taken even though the answer is no, and no question
    // is counted.
    config->SetChangeTracking(false);
    EXPECT_TRUE(config->ChangeValue(1, true));
    config->SetChangeTracking(true);
    EXPECT_EQ(config->GetValue(), 1.0);
    EXPECT_EQ(services.configurationQuestions.load(), 2);
}

TEST_F(GlobalTables, WithoutAUnitTheUiIsLockedAndNothingLoads)
{
    XParam* lock = Param("QM7\\lockUIForEditCompare");
    XParam* loading = Param("QM7\\displayloading");
    // Loading is raised first so that its clearing by usbActive becomes visible.
    loading->SetValue(1, true);
    Param("QM7\\usbActive")->SetValue(0, true);
    // With no connection the UI locks and loading is cleared.
    EXPECT_EQ(lock->GetValue(), 1.0);
    EXPECT_EQ(loading->GetValue(), 0.0);

    Param("QM7\\usbActive")->SetValue(1, true);
    EXPECT_EQ(loading->GetValue(), 1.0);
    // While connected, the lock follows ListenMode: 0 unlocks and 1 locks again.
    Param("global\\ListenMode")->SetValue(0, true);
    EXPECT_EQ(lock->GetValue(), 0.0);
    Param("global\\ListenMode")->SetValue(1, true);
    EXPECT_EQ(lock->GetValue(), 1.0);

    // A user's change of usbActive to 0 says so in the status bar and clears the loading flag.
    EXPECT_TRUE(Param("QM7\\usbActive")->ChangeValue(0, true));
    ASSERT_EQ(services.StatusTexts().size(), 1u);
    EXPECT_EQ(services.StatusTexts()[0], "no connection...");
    Param("QM7\\usbActive")->SetValue(1, true);
    EXPECT_EQ(loading->GetValue(), 0.0);
    // These two further changes, made with false as the second argument, add only one more status
    // text between them.
    EXPECT_TRUE(Param("QM7\\usbActive")->ChangeValue(0, false));
    EXPECT_TRUE(Param("QM7\\usbActive")->ChangeValue(1, false));
    EXPECT_EQ(services.StatusTexts().size(), 2u);
}

TEST_F(GlobalTables, EditModeDrivesChannelLinkingUnlessSendingIsSuspended)
{
    SendingStateStandIn sending;
    XParam* editMode = Param("QM7_KOVA\\globalEditMode");
    XParam* linking = Param("QM7\\enableChannelLinking");

    // Moving into the other edit mode is taken without a question and turns channel linking off.
    EXPECT_TRUE(editMode->ChangeValue(1, true));
    EXPECT_EQ(linking->GetValue(), 0.0);
    EXPECT_EQ(services.editModeQuestions.load(), 0);

    services.editModeAnswer = false;
    // Going back to standard edit asks first. A "no" keeps mode 1 and leaves linking off.
    EXPECT_FALSE(editMode->ChangeValue(0, true));
    EXPECT_EQ(editMode->GetValue(), 1.0);
    EXPECT_EQ(linking->GetValue(), 0.0);

    services.editModeAnswer = true;
    EXPECT_TRUE(editMode->ChangeValue(0, true));
    EXPECT_EQ(linking->GetValue(), 1.0);
    // Both the refused change and the accepted one counted as questions.
    EXPECT_EQ(services.editModeQuestions.load(), 2);

    // Standard edit chosen again changes nothing and asks nothing; the unit's standard edit (change
    // tracking off) is taken unasked.
    services.editModeAnswer = false;
    // The value is already 0, so the change returns false and nothing is asked.
    EXPECT_FALSE(editMode->ChangeValue(0, true));
    EXPECT_TRUE(editMode->ChangeValue(1, true));
    editMode->SetChangeTracking(false);
    // Change tracking off marks the unit's own write, which is taken even though the answer is
    // still no.
    EXPECT_TRUE(editMode->ChangeValue(0, true));
    editMode->SetChangeTracking(true);
    EXPECT_EQ(linking->GetValue(), 1.0);
    EXPECT_EQ(services.editModeQuestions.load(), 2);

    // While the watcher's sending is off, the change is taken as it comes.
    sending.suspended = true;
    // With sending suspended, both directions go through unasked even though the answer stays no.
    EXPECT_TRUE(editMode->ChangeValue(1, true));
    EXPECT_TRUE(editMode->ChangeValue(0, true));
    EXPECT_EQ(linking->GetValue(), 1.0);
    EXPECT_EQ(services.editModeQuestions.load(), 2);
}

TEST_F(GlobalTables, TheAbSwitchSuspendsLinkingForTheLengthOfAnEdit)
{
    XParam* toolbarAB = Param("QM7\\ToolbarAB");
    XParam* linking = Param("QM7\\enableChannelLinking");
    linking->SetValue(1, true);
    // BeginEdit alone turns linking off before any value changes.
    toolbarAB->BeginEdit();
    EXPECT_EQ(linking->GetValue(), 0.0);
    EXPECT_TRUE(toolbarAB->ChangeValue(1, true));
    // EndEdit turns linking back on after the edit that BeginEdit started.
    toolbarAB->EndEdit();
    EXPECT_EQ(linking->GetValue(), 1.0);

    // An end without a begin leaves linking as it is.
    linking->SetValue(0, true);
    // Linking stays at 0 here, so EndEdit restores linking only after a matching BeginEdit, not to
    // a fixed value.
    toolbarAB->EndEdit();
    EXPECT_EQ(linking->GetValue(), 0.0);
}

TEST_F(GlobalTables, WindowRowsLeaveTheirWindowsToTheApplicationsWatch)
{
    // The application shows and hides the windows on every value change of these rows; the rows
    // themselves ask the services for nothing, so a window is never shown twice for one edit.
    XParam* crossover = Param("QM7\\WndCrossover");
    crossover->BeginEdit();
    EXPECT_TRUE(crossover->ChangeValue(1, true));
    crossover->EndEdit();
    EXPECT_TRUE(Param("QM7\\WndOutputFreqResp")->SetValue(1, true));
    // No service call was recorded for either the edit or the program's write.
    EXPECT_TRUE(services.TakeCalls().empty());
}

TEST_F(GlobalTables, ANewCurrentPresetIsAnnounced)
{
    XParam* current = Param("QM7_KOVA\\CurrentPreset");
    EXPECT_TRUE(current->ChangeValue(5, true));
    // Choosing the preset already current returns false, and the hook does not fire.
    EXPECT_FALSE(current->ChangeValue(5, true));
    EXPECT_TRUE(current->SetValue(7, true));
    const std::vector<int32_t> expected = {5};
    // Only the user's change reached the hook; the program's SetValue of 7 did not.
    EXPECT_EQ(services.PresetHooks(), expected);
}

TEST_F(GlobalTables, PresetLocationsAndTheLockedStateComeFromThePresets)
{
    XParam* store = Param("QM7\\storeMemLocation");
    XParam* locked = Param("QM7\\currentPresetLockMode");
    XParam* current = Param("QM7_KOVA\\CurrentPreset");
    // With no entries registered, the location shows only its number.
    EXPECT_STREQ(store->GetDisplayTextOf(5).CStr(), "U05");
    current->SetValue(5, true);
    EXPECT_EQ(locked->GetValue(), 0.0);

    PresetEntriesStandIn presets;
    presets.entries[4] = {"Club", 0x4};
    presets.entries[25] = {"Hall", 0x1};
    EXPECT_STREQ(store->GetDisplayTextOf(5).CStr(), "U05 Club");
    EXPECT_STREQ(Param("QM7\\recallMemLocation")->GetDisplayTextOf(26).CStr(), "F06 Hall");
    EXPECT_STREQ(Param("QM7_KOVA\\Contact1Preset")->GetDisplayTextOf(6).CStr(), "U06");
    EXPECT_STREQ(Param("QM7_KOVA\\Contact1Preset")->GetDisplayTextOf(0).CStr(), "None");
    // With entry 4 registered, current preset 5 reads as locked without current being set again.
    EXPECT_EQ(locked->GetValue(), 1.0);
    current->SetValue(26, true);
    EXPECT_EQ(locked->GetValue(), 0.0);
    // Of the entries tried, only the one with flags 0x4 reads as locked; preset 6 has no entry at
    // all.
    current->SetValue(6, true);
    EXPECT_EQ(locked->GetValue(), 0.0);
}

} // namespace GlobalParamCallbacksTests
