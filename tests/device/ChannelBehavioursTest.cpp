// The channel behaviours on the eight live channel groups and the global settings, built as the
// application builds them: linking of inputs and outputs, crossover coupling, the amplifier table
// against the limiter threshold, and the texts of thresholds, amplifiers and delays.

#include "device/ChannelBehaviours.h"

#include "core/FloatParam.h"
#include "core/IAsyncKeyState.h"
#include "core/ParamRegistry.h"
#include "core/XParamGroup.h"
#include "device/AmplifierTables.h"
#include "device/ChannelInput.h"
#include "device/ChannelLinking.h"
#include "device/ChannelOutput.h"
#include "device/ChannelParamTables.h"
#include "device/DelayUnits.h"
#include "device/GlobalParamTables.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace ChannelBehavioursTests
{
constexpr int kOutputs = 6;
// The flag makes an input row copy to the other input even where the configuration, edit mode or
// linking switch keeps the pair apart. Holding Shift still stops the copy, as the cases below
// show.
constexpr int32_t kAlwaysLinked = XParamDesc::kFlagCopiedToOtherInput;

/** A keyboard whose Shift key the test holds. */
class FakeKeyboard final : public IAsyncKeyState
{
public:
    // Installs itself as the key-state source when built and removes itself when destroyed. Every
    // behaviour that asks about Shift during a test therefore reads this object.
    FakeKeyboard() { InstallAsyncKeyState(this); }
    ~FakeKeyboard() override { InstallAsyncKeyState(nullptr); }
    // Only Shift can read as down, and only while the test sets it; every other key reads as up.
    bool IsDown(Key key) override { return key == Key::Shift && shift.load(); }

    // Atomic, so the test body's writes and reads from the edit threads of the threaded test below
    // do not race.
    std::atomic<bool> shift{false};
};

// Looks a parameter up by its full group\\name path. A missing path fails the current test with
// the path in the message and returns null.
XParam* Param(const char* path)
{
    XParam* param = FindParam("%s", path);
    EXPECT_NE(param, nullptr) << path;
    return param;
}

double Value(const char* path)
{
    return Param(path)->GetValue();
}

void Set(const char* path, double value)
{
    // A program write, not an edit. No behaviour copies it to a linked channel, as the input case
    // with a program write that reaches no one shows.
    Param(path)->SetValue(value, false);
}

std::string TextOf(const char* path, double value)
{
    // Formats a value the parameter need not hold, in the units the global settings select at that
    // moment.
    return Param(path)->GetDisplayTextOf(value).CStr();
}

/** The global settings, both inputs and the six outputs, with the behaviours registered; inputs and
    outputs linked (configuration 0, standard edit mode, linking on), Shift up. */
class ChannelBehavioursTest : public ::testing::Test
{
protected:
    // Members are built in declaration order, so the behaviours and the fake keyboard exist before
    // any group and are destroyed after all of them. The global tables go into the groups named
    // main and preset under their tables' prefixes.
    ChannelBehavioursTest() : mainGroup("main"), presetGroup("preset")
    {
        mainGroup.AddParams(AppStateParamTable, GlobalParamTables::kAppStatePrefix);
        mainGroup.AddParams(UnitSettingsParamTable, GlobalParamTables::kUnitSettingsPrefix);
        mainGroup.AddParams(GlobalSettingsParamTable, GlobalParamTables::kGlobalSettingsPrefix);
        presetGroup.AddParams(PresetInfoParamTable, GlobalParamTables::kPresetInfoPrefix);
        inputA = std::make_unique<ChannelInput>("InputA");
        inputB = std::make_unique<ChannelInput>("InputB");
        // Outputs are numbered from 1, Output1 to Output6, the same numbers that linkedChannel
        // holds and the helpers return.
        for (int n = 1; n <= kOutputs; ++n)
        {
            XString name;
            name.Format("Output%d", n);
            outputs.push_back(std::make_unique<ChannelOutput>(name));
        }
        // Configuration 0, standard edit mode and linking on: the state in which input rows and
        // output links both copy edits.
        Linking(0, 0, 1);
    }

    /** CurrentConfig, globalEditMode and enableChannelLinking, set as the program sets them. */
    static void Linking(double config, double editMode, double enabled)
    {
        Set("preset\\CurrentConfig", config);
        Set("QM7_KOVA\\globalEditMode", editMode);
        Set("QM7\\enableChannelLinking", enabled);
    }

    // Registered as the current channel behaviours for as long as it lives, as the next test
    // checks. Declared first so that it outlives every group.
    ChannelBehaviours behaviours;
    FakeKeyboard keyboard;
    XParamGroup mainGroup;
    XParamGroup presetGroup;
    std::unique_ptr<ChannelInput> inputA;
    std::unique_ptr<ChannelInput> inputB;
    std::vector<std::unique_ptr<ChannelOutput>> outputs;
};

TEST(ChannelBehavioursRegistration, RegisteredForItsLifetime)
{
    // Whatever GetChannelBehaviours returns while none is registered. It must come back once the
    // scoped instance ends.
    IChannelBehaviours* defaults = &GetChannelBehaviours();
    {
        ChannelBehaviours behaviours;
        EXPECT_EQ(&GetChannelBehaviours(), &behaviours);
    }
    EXPECT_EQ(&GetChannelBehaviours(), defaults);
}

TEST_F(ChannelBehavioursTest, InputEditsFollowToTheOtherInputByConfigurationModeShiftAndFlag)
{
    struct Case
    {
        double config;
        double editMode;
        double linkingOn;
        bool shift;
        bool alwaysLinked;
        bool copied;
    };
    // Configurations 0 and 5 link the inputs; 2, 3 and 4 do not, and edit mode 1 or linking off
    // also keeps them apart. The always-linked flag copies across all of these. Shift held stops
    // the copy even in a linked configuration and even for a flagged row (3, 0, 1, Shift, flag
    // gives no copy).
    const Case cases[] = {
        {0, 0, 1, false, false, true},  {0, 0, 1, true, false, false},  {3, 0, 1, false, false, false},
        {3, 0, 1, false, true, true},   {3, 0, 1, true, true, false},   {2, 0, 1, false, false, false},
        {4, 0, 1, false, false, false}, {5, 0, 1, false, false, true},  {0, 1, 1, false, false, false},
        {0, 1, 1, false, true, true},   {0, 0, 0, false, false, false}, {0, 0, 0, false, true, true},
    };
    XParam* gainA = Param("InputA\\Band2Gain");
    XParam* gainB = Param("InputB\\Band2Gain");
    // The row's own flags are kept so that each case starts from them and a flag added in one case
    // never leaks into the next.
    const int32_t rowFlags = gainA->GetFlags();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "config " << c.config << " mode " << c.editMode << " linking "
                                        << c.linkingOn << " shift " << c.shift << " flag " << c.alwaysLinked);
        Linking(c.config, c.editMode, c.linkingOn);
        keyboard.shift = c.shift;
        gainA->SetFlags(c.alwaysLinked ? rowFlags | kAlwaysLinked : rowFlags);
        // Both inputs start each case at 0, so a 6.5 on input B can only come from this case's
        // edit.
        gainA->SetValue(0, false);
        gainB->SetValue(0, false);

        // ChangeValue with tracking on is a user edit, the kind the behaviours copy. It returns
        // true even where the copy is withheld.
        EXPECT_TRUE(gainA->ChangeValue(6.5, true));
        EXPECT_EQ(gainA->GetValue(), 6.5);
        EXPECT_EQ(gainB->GetValue(), c.copied ? 6.5 : 0.0);
    }

    // Input B's edits reach input A the same way; program writes reach nobody.
    Linking(0, 0, 1);
    keyboard.shift = false;
    EXPECT_TRUE(Param("InputB\\delayTime")->ChangeValue(12.5, true));
    EXPECT_EQ(Value("InputA\\delayTime"), 12.5);
    // SetValue, even with its second argument true, is no edit, so input A keeps the 12.5 from the
    // edit above.
    Param("InputB\\delayTime")->SetValue(3, true);
    EXPECT_EQ(Value("InputA\\delayTime"), 12.5);
}

TEST_F(ChannelBehavioursTest, AGeqBandBypassSetsItsBitAndTheOtherInputsAtTheEndOfTheEdit)
{
    // Band 07 is the seventh view, so it owns bit 6 of the mask: 1 << 6 = 64.
    XParam* bandB = Param("InputB\\GEQbypass07");
    XParam* bandA = Param("InputA\\GEQbypass07");
    // Inside an edit the edited input's mask changes at once. The copy to the other input waits
    // for EndEdit.
    bandB->BeginEdit();
    EXPECT_TRUE(bandB->ChangeValue(1, true));
    EXPECT_EQ(Value("InputB\\GEQBandBypass"), 64.0);
    EXPECT_EQ(bandB->GetValue(), 1.0);
    EXPECT_EQ(Value("InputA\\GEQBandBypass"), 0.0) << "the other input follows at the end of the edit";
    bandB->EndEdit();
    EXPECT_EQ(Value("InputA\\GEQBandBypass"), 64.0);
    EXPECT_EQ(bandA->GetValue(), 1.0);

    // Unlinked inputs keep their own masks, unless the band is always linked.
    Linking(3, 0, 1);
    // Band 01 owns bit 0, so input A's mask goes from 64 to 64 + 1 = 65. With configuration 3,
    // input B keeps its 64.
    Param("InputA\\GEQbypass01")->ChangeValue(1, true);
    // Ending the edit is where a copy would be made; with the inputs apart, input B's mask is left
    // alone.
    Param("InputA\\GEQbypass01")->EndEdit();
    EXPECT_EQ(Value("InputA\\GEQBandBypass"), 65.0);
    EXPECT_EQ(Value("InputB\\GEQBandBypass"), 64.0);
    // With the flag on band 07 alone, clearing that band clears bit 6 on both inputs: A goes from
    // 65 to 1 and B from 64 to 0. Only that band's bit is copied, not A's whole mask, which would
    // have given B a 1.
    bandA->SetFlags(bandA->GetFlags() | kAlwaysLinked);
    bandA->ChangeValue(0, true);
    bandA->EndEdit();
    EXPECT_EQ(Value("InputA\\GEQBandBypass"), 1.0);
    EXPECT_EQ(Value("InputB\\GEQBandBypass"), 0.0);
}

TEST_F(ChannelBehavioursTest, OutputEditsFollowToTheLinkedOutputAndMuteOnlyWithShift)
{
    // Output 2 copies to output 3 and output 3 to output 4, a chain of two one-way links.
    Set("Output2\\linkedChannel", 3);
    Set("Output3\\linkedChannel", 4);
    EXPECT_TRUE(Param("Output2\\band1Gain")->ChangeValue(4, true));
    EXPECT_EQ(Value("Output3\\band1Gain"), 4.0);
    EXPECT_EQ(Value("Output4\\band1Gain"), 0.0) << "a copy does not cascade";
    EXPECT_TRUE(Param("Output3\\outputPolarity")->ChangeValue(1, true));
    EXPECT_EQ(Value("Output4\\outputPolarity"), 1.0);
    EXPECT_EQ(Value("Output2\\outputPolarity"), 0.0) << "links go one way";

    // Holding Shift stops the copy for ordinary output rows, as it does for inputs.
    keyboard.shift = true;
    Param("Output2\\band1Gain")->ChangeValue(5, true);
    EXPECT_EQ(Value("Output3\\band1Gain"), 4.0);
    keyboard.shift = false;
    // Linking off stops output copies too. It is switched back on before the mute cases.
    Set("QM7\\enableChannelLinking", 0);
    Param("Output2\\band1Gain")->ChangeValue(6, true);
    EXPECT_EQ(Value("Output3\\band1Gain"), 4.0);
    Set("QM7\\enableChannelLinking", 1);

    // Mute is the one output row that follows only while Shift is held.
    Param("Output2\\outputMute")->ChangeValue(1, true);
    EXPECT_EQ(Value("Output3\\outputMute"), 0.0);
    keyboard.shift = true;
    // Going to 0 first makes the following 1 differ from the value held, so both steps are real
    // edits made with Shift down.
    Param("Output2\\outputMute")->ChangeValue(0, true);
    Param("Output2\\outputMute")->ChangeValue(1, true);
    EXPECT_EQ(Value("Output3\\outputMute"), 1.0);
    // With linking off, the mute stays apart even while Shift is still held, and output 3 keeps
    // its 1.
    Set("QM7\\enableChannelLinking", 0);
    Param("Output2\\outputMute")->ChangeValue(0, true);
    EXPECT_EQ(Value("Output3\\outputMute"), 1.0);
}

TEST_F(ChannelBehavioursTest, AnOutputLinkedToItselfStillReportsItsOwnEdit)
{
    // A link to the output's own number must not copy onto itself. The edit lands once, and
    // LinkedOutputParam reports no partner for it.
    Set("Output4\\linkedChannel", 4);
    EXPECT_TRUE(Param("Output4\\band1Gain")->ChangeValue(3, true));
    EXPECT_EQ(Value("Output4\\band1Gain"), 3.0);
    EXPECT_EQ(LinkedOutputParam(Param("Output4\\band1Gain")), nullptr);
}

// An edit of a crossover filter is coupled to its neighbour's, or refused where the neighbour is
// missing, by the filter mode. A value that is no edit (from the unit, a sync or a load: change
// tracking off) is taken exactly as it comes: the neighbour's own value comes with it.
TEST_F(ChannelBehavioursTest, CrossoverFiltersAreCoupledToTheNeighbourByTheFilterMode)
{
    struct Case
    {
        int output;
        double mode;
        const char* name;
        double proposed;
        bool accepted;
        double expected;
        const char* partner; // null: no partner may change
        double partnerExpected;
        // False turns change tracking off for the call, so the value arrives as no edit. The last
        // four cases use it, among them output 1 in mode 4, which is refused above as an edit.
        bool edit = true;
    };
    // Each case gives the output, filter mode, row, proposed value, whether it is accepted, the
    // value the row then holds, and the one other crossover row allowed to change, with its value.
    // Mode 5 couples a hipass to the previous output's lopass and a lopass to the next output's
    // hipass. There 25000 and 5 are clamped to 20000 and 20, and the partner takes the clamped
    // value. Mode 4 couples only the hipass, modes 3 and 6 couple the type rows on one side, and
    // mode 2 couples nothing.
    const Case cases[] = {
        {3, 5, "hipassFreq", 25000, true, 20000, "Output2\\lopassFreq", 20000},
        {3, 5, "hipassFreq", 5, true, 20, "Output2\\lopassFreq", 20},
        {3, 5, "lopassFreq", 5000, true, 5000, "Output4\\hipassFreq", 5000},
        {3, 4, "hipassFreq", 300, true, 300, "Output2\\lopassFreq", 300},
        {3, 4, "lopassFreq", 5000, true, 5000, nullptr, 0},
        {3, 6, "hipassFreq", 300, true, 300, nullptr, 0},
        {3, 6, "lopassTypeQ", 9, true, 9, "Output4\\hipassTypeQ", 9},
        {3, 3, "hipassTypeQ", 11, true, 11, "Output2\\lopassTypeQ", 11},
        {3, 2, "hipassFreq", 300, true, 300, nullptr, 0},
        {1, 4, "hipassFreq", 300, false, 120, nullptr, 0},
        {6, 7, "lopassFreq", 300, false, 1000, nullptr, 0},
        {3, 5, "hipassFreq", 250, true, 250, nullptr, 0, false},
        {2, 5, "lopassFreq", 4000, true, 4000, nullptr, 0, false},
        {1, 4, "hipassFreq", 250, true, 250, nullptr, 0, false},
        {6, 7, "lopassTypeQ", 9, true, 9, nullptr, 0, false},
    };
    // The four rows a filter mode couples. They are checked on every output, so a stray copy
    // anywhere shows up.
    const char* crossoverRows[] = {"hipassTypeQ", "hipassFreq", "lopassTypeQ", "lopassFreq"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "output " << c.output << " mode " << c.mode << " " << c.name
                                        << (c.edit ? "" : ", no edit"));
        // Every crossover row of every output goes back to its default. Each case then starts from
        // the same state, and the checks below can compare against GetDefault.
        for (auto& output : outputs)
            for (const char* row : crossoverRows)
                output->FindParamByName(row)->ResetToDefault();
        XString path;
        path.Format("Output%d\\chFilterMode", c.output);
        Set(path.CStr(), c.mode);
        path.Format("Output%d\\%s", c.output, c.name);
        XParam* param = Param(path.CStr());

        // Tracking is off for this one call only and is restored before any value is read.
        param->SetChangeTracking(c.edit);
        // Output 1 has no previous output and output 6 no next one, so an edit that needs that
        // neighbour is refused. The row keeps its default: 120 for hipassFreq, 1000 for
        // lopassFreq.
        EXPECT_EQ(param->ChangeValue(c.proposed, true), c.accepted);
        param->SetChangeTracking(true);
        EXPECT_EQ(param->GetValue(), c.expected);
        for (int n = 1; n <= kOutputs; ++n)
            for (const char* row : crossoverRows)
            {
                XString other;
                other.Format("Output%d\\%s", n, row);
                if (other.EqualsNoCase(path))
                    continue;
                const bool isPartner = c.partner != nullptr && other.EqualsNoCase(c.partner);
                EXPECT_EQ(Value(other.CStr()),
                          isPartner ? c.partnerExpected : Param(other.CStr())->GetDefault())
                    << other.CStr();
            }
        // The edited row is put back by a program write, which couples nothing, and the mode is
        // returned to 0 before the next case resets the rest.
        Set(path.CStr(), 0);
        path.Format("Output%d\\chFilterMode", c.output);
        Set(path.CStr(), 0);
    }

    // Without channel linking nothing is coupled or refused.
    Set("QM7\\enableChannelLinking", 0);
    // The same edit that mode 4 on output 1 refused above is taken once linking is off.
    Set("Output1\\chFilterMode", 4);
    EXPECT_TRUE(Param("Output1\\hipassFreq")->ChangeValue(300, true));
}

TEST_F(ChannelBehavioursTest, AnAmplifierMovesTheThresholdAndAManualThresholdDropsIt)
{
    Set("Output2\\linkedChannel", 3);
    XParam* amplifier = Param("Output2\\OutChLimAmpIndex");
    XParam* threshold = Param("Output2\\limitThreshold");

    // Entry 0 (offset 500) to entry 10 (offset 1000): +5 dB, here and on the linked output.
    threshold->SetValue(12, false);
    amplifier->SetValue(0, false);
    // Table offsets are in hundredths of a dB: (1000 - 500) / 100 = 5, so 12 becomes 17. The
    // linked output 3 takes both the index and the moved threshold.
    EXPECT_TRUE(amplifier->ChangeValue(10, true));
    EXPECT_EQ(amplifier->GetValue(), 10.0);
    EXPECT_EQ(threshold->GetValue(), 17.0);
    EXPECT_EQ(Value("Output3\\limitThreshold"), 17.0);
    EXPECT_EQ(Value("Output3\\OutChLimAmpIndex"), 10.0);

    // Capped at the threshold's maximum.
    threshold->SetValue(18, false);
    amplifier->SetValue(0, false);
    // 18 + 5 = 23 would pass the threshold's maximum, so the threshold stops at 21.
    EXPECT_TRUE(amplifier->ChangeValue(10, true));
    EXPECT_EQ(threshold->GetValue(), 21.0);

    // Entry 21 has a negative offset: 10 (offset 1000) to 21 (-300) is -13 dB.
    EXPECT_TRUE(amplifier->ChangeValue(21, true));
    // The move starts from the capped 21, not from 23: 21 - 13 = 8.
    EXPECT_EQ(threshold->GetValue(), 8.0);

    // A threshold typed by hand drops the amplifier choice on both outputs.
    EXPECT_TRUE(threshold->ChangeValue(15, true));
    // -1 is the no-amplifier value that the rows start with. The linked output takes it together
    // with the typed 15.
    EXPECT_EQ(amplifier->GetValue(), -1.0);
    EXPECT_EQ(Value("Output3\\OutChLimAmpIndex"), -1.0);
    EXPECT_EQ(Value("Output3\\limitThreshold"), 15.0);

    // An index beyond the table is stored as the last model, and the threshold moves by its offset.
    threshold->SetValue(10, false);
    EXPECT_TRUE(amplifier->ChangeValue(40, true));
    EXPECT_EQ(amplifier->GetValue(), 31.0);
    EXPECT_EQ(threshold->GetValue(), 17.0);

    // Values from the unit (tracking off) are taken as they are.
    amplifier->SetChangeTracking(false);
    amplifier->ChangeValue(10, true);
    amplifier->SetChangeTracking(true);
    EXPECT_EQ(amplifier->GetValue(), 10.0);
    EXPECT_EQ(threshold->GetValue(), 17.0);
    threshold->SetChangeTracking(false);
    threshold->ChangeValue(5, true);
    threshold->SetChangeTracking(true);
    EXPECT_EQ(threshold->GetValue(), 5.0);
    EXPECT_EQ(amplifier->GetValue(), 10.0);

    // Outside an output group there is no threshold to move: refused.
    const XParamDesc* row = Param("Output1\\OutChLimAmpIndex")->GetDesc();
    // A parameter built from the same row but in no group. It finds no threshold to move, refuses
    // the edit, and keeps the row's -1.
    FloatParam lone(*row);
    EXPECT_FALSE(lone.ChangeValue(3, true));
    EXPECT_EQ(lone.GetValue(), -1.0);
}

TEST_F(ChannelBehavioursTest, AnABSwitchKeepsEachSidesAmplifierAndThreshold)
{
    // Linking off keeps output 3 out of this test, so only output 2's two sides are compared.
    Set("QM7\\enableChannelLinking", 0);
    // SetSelector takes a FloatParam, hence the cast; the assertion ends the test if the switch is
    // of another kind.
    auto* selector = dynamic_cast<FloatParam*>(Param("QM7\\ToolbarAB"));
    ASSERT_NE(selector, nullptr);
    ChannelOutput& output = *outputs[1];
    output.SetSelector(selector); // side A, at the defaults
    XParam* amplifier = Param("Output2\\OutChLimAmpIndex");
    XParam* threshold = Param("Output2\\limitThreshold");

    threshold->SetValue(12, false);
    amplifier->SetValue(0, false);
    ASSERT_TRUE(amplifier->ChangeValue(10, true)); // side A: amplifier 10, threshold 17
    ASSERT_EQ(threshold->GetValue(), 17.0);

    // Side B has never been written, so after the switch the amplifier reads its default of -1.
    selector->ChangeValue(1, true); // to B: the defaults
    EXPECT_EQ(amplifier->GetValue(), -1.0);
    threshold->ChangeValue(9, true); // side B: a threshold by hand

    selector->ChangeValue(0, true); // back to A: both values as they were
    EXPECT_EQ(amplifier->GetValue(), 10.0);
    EXPECT_EQ(threshold->GetValue(), 17.0);
    // Each side keeps its pair as it was left: side A has amplifier 10 with threshold 17, side B
    // no amplifier with the hand-typed 9.
    selector->ChangeValue(1, true);
    EXPECT_EQ(amplifier->GetValue(), -1.0);
    EXPECT_EQ(threshold->GetValue(), 9.0);
}

TEST_F(ChannelBehavioursTest, ThresholdAndAmplifierTexts)
{
    // In dBu a threshold shows two decimals and its unit.
    EXPECT_EQ(TextOf("Output1\\limitThreshold", 21), "21.00 dBu");
    EXPECT_EQ(TextOf("Output1\\limitThreshold", -8.5), "-8.50 dBu");
    Set("global\\ThresholdUnits", 1);
    // In volts a level reads as 0.7746 V times 10^(dBu / 20), with three decimals. So 21 dBu is
    // 0.7746 × 11.22 = 8.691 V, and -9 dBu is 0.7746 × 0.3548 = 0.275 V.
    EXPECT_EQ(TextOf("Output1\\limitThreshold", 21), "8.691 V");
    EXPECT_EQ(TextOf("Output1\\limitThreshold", -9), "0.275 V");
    EXPECT_EQ(TextOf("Output1\\limitThreshold", 0), "0.775 V");
    // Between steps a threshold shows its own voltage, not its nearest step's (5.5 dBu, 1.459 V).
    EXPECT_EQ(TextOf("Output1\\limitThreshold", 5.74), "1.500 V");

    // -1, the no-amplifier value, and 33, past the table, both show three dashes. A fresh row
    // holds -1 and shows the same.
    EXPECT_EQ(TextOf("Output1\\OutChLimAmpIndex", -1), "---");
    EXPECT_EQ(TextOf("Output1\\OutChLimAmpIndex", 33), "---");
    EXPECT_EQ(TextOf("Output1\\OutChLimAmpIndex", 10), AmplifierLimitTable[10].name);
    EXPECT_EQ(Param("Output1\\OutChLimAmpIndex")->GetDisplayText(), "---");
    // AmplifierName treats 32 apart from the indexes outside the table: 32 gives an empty name,
    // while -1 and 33 give Other.
    EXPECT_STREQ(AmplifierName(32).CStr(), "");
    EXPECT_STREQ(AmplifierName(-1).CStr(), "Other");
    EXPECT_STREQ(AmplifierName(33).CStr(), "Other");
    EXPECT_EQ(AmplifierThresholdOffset(21), -300);
    EXPECT_EQ(AmplifierThresholdOffset(33), 0);
    // Entries 0 to 31 each need a name of their own, not empty and unlike every entry before them.
    for (int index = 0; index < 32; ++index)
    {
        EXPECT_GT(std::strlen(AmplifierLimitTable[index].name), 0u) << index;
        for (int other = 0; other < index; ++other)
            EXPECT_STRNE(AmplifierLimitTable[index].name, AmplifierLimitTable[other].name);
    }
}

TEST_F(ChannelBehavioursTest, DelaysReadInTheirRowsUnitAtTheAirTemperature)
{
    struct Case
    {
        double unit;
        const char* text;
    };
    // 10 ms at the default temperature covers 3.43 m at 343 m/s. That reads as 3.4 m, 343 cm, 135
    // inch (343 / 2.54) and 11 feet (3.43 / 0.3048 = 11.25).
    const Case cases[] = {{0, "10.00 ms"}, {1, "10000 us"}, {2, "11 feet"},
                          {3, "135 inch"}, {4, "3.4 m"},    {5, "343 cm"}};
    for (const Case& c : cases)
    {
        Set("global\\OutDelayUnits", c.unit);
        EXPECT_EQ(TextOf("Output1\\delayTime", 10), c.text) << c.unit;
    }
    Set("global\\OutDelayUnits", 0);
    // Each of the three delay rows follows its own units setting: input delays in metres,
    // crossover delays in feet, output delays back in milliseconds.
    Set("global\\InDelayUnits", 4);
    Set("global\\XOverDelayUnits", 2);
    EXPECT_EQ(TextOf("InputB\\delayTime", 10), "3.4 m");
    EXPECT_EQ(TextOf("Output6\\xoverDelayTime", 10), "11 feet");
    EXPECT_EQ(TextOf("Output6\\delayTime", 10), "10.00 ms");
    // Temp is in degrees Celsius. At 60 the speed of sound is about 366 m/s, so 10 ms is 3.66 m,
    // shown as 3.7 m.
    Set("global\\Temp", 60);
    EXPECT_EQ(TextOf("InputB\\delayTime", 10), "3.7 m");
}

TEST_F(ChannelBehavioursTest, TheVoltsOfTheThresholdStepsAreTheirLevelsInDbu)
{
    for (int step = 0; step < AmplifierTables::kThresholdStepCount; ++step)
    {
        // The steps are half a dB apart, starting at -9 dBu. The table holds millivolts, and the
        // tolerance lets each entry be rounded to a whole millivolt, with 1e-9 to spare for the
        // floating-point sum.
        const double dbu = -9.0 + 0.5 * step;
        const double millivolts = 1000.0 * AmplifierTables::kDbuReferenceVolts * std::pow(10.0, dbu / 20.0);
        EXPECT_NEAR(ThresholdVoltsTable[step], millivolts, 0.5 + 1e-9) << dbu << " dBu";
    }
}

TEST_F(ChannelBehavioursTest, TheTextAFieldShowsTypedBackShowsTheSameAndKeepsAStepsLevel)
{
    // Each threshold step, in dBu and in volts: its text typed back is that very level, so that
    // entering what the field shows changes nothing (and keeps the amplifier chosen).
    XParam* threshold = Param("Output2\\limitThreshold");
    for (double units : {0.0, 1.0})
    {
        Set("global\\ThresholdUnits", units);
        for (int step = 0; step < AmplifierTables::kThresholdStepCount; ++step)
        {
            const double level = threshold->IndexToValue(step);
            const XString shown = threshold->GetDisplayTextOf(level);
            // The value first moves to the far end of the range, -9 when the step is 21 and 21
            // otherwise. ChangeText then has to move it back to the step.
            threshold->SetValue(level == 21 ? -9 : 21, false);
            // In volts the text shown is rounded to three decimals. Even so, it must read back as
            // the exact step level, not as the level of the rounded voltage.
            EXPECT_TRUE(threshold->ChangeText(shown.CStr(), true)) << shown.CStr();
            EXPECT_EQ(threshold->GetValue(), level) << shown.CStr();
        }
    }
    // Thresholds between steps in volts, typed or from the unit: the text shown typed back changes
    // nothing (no edit, so nothing for the unit), also where it reads as a step's text.
    struct Held
    {
        const char* typed; // null: the unit's value
        double dbu;
        const char* shown;
    };
    // 1.5 V is 20 log10(1.5 / 0.7746) = 5.7403 dBu; 5.502 dBu reads as the 5.5 dBu step, 1.459 V.
    const Held held[] = {{"1.5", 5.7403, "1.500 V"},
                         {"1.5 V", 5.7403, "1.500 V"},
                         {nullptr, 5.74, "1.500 V"},
                         {nullptr, 5.502, "1.459 V"}};
    Set("global\\ThresholdUnits", 1.0);
    for (const Held& h : held)
    {
        SCOPED_TRACE(h.typed != nullptr ? h.typed : h.shown);
        // Starting from -9 gives every entry a known value to change from.
        threshold->SetValue(-9, false);
        if (h.typed != nullptr)
            EXPECT_TRUE(threshold->ChangeText(h.typed, true));
        else
            threshold->SetValue(h.dbu, false);
        const double before = threshold->GetValue();
        EXPECT_NEAR(before, h.dbu, 1e-4);
        const XString shown = threshold->GetDisplayText();
        EXPECT_STREQ(shown.CStr(), h.shown);
        // The text shown is what the field already holds, so typing it is no edit. ChangeText
        // returns false and keeps the value, even for 5.502, whose text is the 5.5 step's.
        EXPECT_FALSE(threshold->ChangeText(shown.CStr(), true)) << "an edit";
        EXPECT_EQ(threshold->GetValue(), before);
    }

    // Delays in every unit of their rows, at two temperatures: the text typed back shows again.
    struct Row
    {
        const char* delay;
        const char* units;
    };
    const Row rows[] = {{"InputA\\delayTime", "global\\InDelayUnits"},
                        {"Output1\\xoverDelayTime", "global\\XOverDelayUnits"},
                        {"Output1\\delayTime", "global\\OutDelayUnits"}};
    for (const Row& row : rows)
    {
        XParam* delay = Param(row.delay);
        // -7 degrees changes the speed of sound, so the distance units read differently than at
        // 20.
        for (double celsius : {20.0, -7.0})
        {
            Set("global\\Temp", celsius);
            for (int32_t unit = 0; unit < DelayUnits::kUnitCount; ++unit)
            {
                Set(row.units, unit);
                for (double ms : {0.02, 3.7, 17.33})
                {
                    const XString shown = delay->GetDisplayTextOf(ms);
                    // Moved to the maximum first, so typing the text back has to change the value.
                    delay->SetValue(delay->GetMax(), false);
                    EXPECT_TRUE(delay->ChangeText(shown.CStr(), true)) << row.delay << " " << shown.CStr();
                    // Compared as text, not as value: a text rounded in a distance unit need not
                    // give back the same milliseconds, only the same display.
                    EXPECT_EQ(delay->GetDisplayText(), shown) << row.delay << " " << shown.CStr();
                }
            }
        }
    }
}

TEST_F(ChannelBehavioursTest, AFieldsOwnTextTypedBackIsTheValueItHoldsToTheLastDigit)
{
    // Values whose text is no number, or shows fewer digits than the value holds: that text typed
    // back is read (never refused) and changes nothing, so nothing goes to the unit.
    struct Held
    {
        const char* param;
        double value; // NaN: the parameter's floor
    };
    const Held held[] = {{"Output1\\outputGain", std::nan("")},
                         {"Output2\\delayTime", 3.700031},
                         {"InputA\\delayTime", 0.300003},
                         {"Output3\\limitThreshold", 5.502}};
    for (const Held& h : held)
    {
        XParam* param = Param(h.param);
        const double value = std::isnan(h.value) ? param->GetMin() : h.value;
        param->SetValue(value, false);
        const double before = param->GetValue();
        const XString shown = param->GetDisplayText();
        SCOPED_TRACE(std::string(h.param) + " " + shown.CStr());
        // Starts at -1, so a ReadEntry that left it untouched would not match.
        double read = -1.0;
        // ReadEntry gets the text with a leading blank and must still read it. It returns the
        // exact value held, not the rounded number the text shows: a held 3.700031 ms comes back
        // as 3.700031.
        EXPECT_TRUE(dynamic_cast<FloatParam*>(param->GetSelf())
                        ->ReadEntry((std::string(" ") + shown.CStr()).c_str(), read));
        EXPECT_EQ(read, before);
        EXPECT_FALSE(param->ChangeText(shown.CStr(), true)) << "an edit";
        EXPECT_EQ(param->GetValue(), before);
    }
}

TEST_F(ChannelBehavioursTest, RandomTextsTypedIntoThresholdsAndDelaysLeaveAValueInRangeOrNone)
{
    // Texts of numbers, signs, blanks and the letters of the units, in every unit of each row.
    static const char kAlphabet[] = "0123456789..--+  eEVvdBumsfetinchr";
    // A fixed seed, so every run types the same texts and a failure repeats.
    std::mt19937 random(640);
    // sizeof counts the closing NUL, so the last real letter sits at sizeof - 2.
    std::uniform_int_distribution<size_t> letter(0, sizeof kAlphabet - 2);
    // Lengths start at 0, so the empty text is typed too.
    std::uniform_int_distribution<int> length(0, 12);
    struct Row
    {
        const char* param;
        const char* units;
        int unitCount;
    };
    const Row rows[] = {{"Output1\\limitThreshold", "global\\ThresholdUnits", 2},
                        {"InputB\\delayTime", "global\\InDelayUnits", DelayUnits::kUnitCount},
                        {"Output3\\xoverDelayTime", "global\\XOverDelayUnits", DelayUnits::kUnitCount},
                        {"Output6\\delayTime", "global\\OutDelayUnits", DelayUnits::kUnitCount}};
    for (const Row& row : rows)
    {
        XParam* param = Param(row.param);
        for (int unit = 0; unit < row.unitCount; ++unit)
        {
            Set(row.units, unit);
            for (int round = 0; round < 500; ++round)
            {
                std::string text;
                for (int n = length(random); n > 0; --n)
                    text += kAlphabet[letter(random)];
                const double before = param->GetValue();
                const bool taken = param->ChangeText(text.c_str(), true);
                const double after = param->GetValue();
                EXPECT_TRUE(std::isfinite(after)) << text;
                EXPECT_GE(after, param->GetMin()) << text;
                EXPECT_LE(after, param->GetMax()) << text;
                // A refused text must not touch the value. An accepted one may also leave it
                // unchanged, so that case is not checked.
                if (!taken)
                {
                    EXPECT_EQ(after, before) << row.param << " \"" << text << "\"";
                }
            }
        }
    }
}

TEST_F(ChannelBehavioursTest, HelpersFindOutputsLinksModesAndThePreset)
{
    struct Case
    {
        const char* path;
        int number;
    };
    // Only Output1 to Output6, in any case, give a number. Seven, zero, twelve, no digit, a
    // compare twin's name and an input all give 0, and then the index is -1.
    const Case cases[] = {{"Output3\\x", 3},
                          {"output5\\x", 5},
                          {"Output7\\x", 0},
                          {"Output0\\x", 0},
                          {"Output12\\x", 0},
                          {"Output\\x", 0},
                          {"CompreOutputChannel3\\x", 0},
                          {"InputA\\y", 0}};
    // Any output row serves, since only the path set on each lone parameter decides the result.
    const XParamDesc* row = Param("Output1\\band1Gain")->GetDesc();
    for (const Case& c : cases)
    {
        FloatParam lone(*row);
        ASSERT_TRUE(lone.SetPath("%s", c.path));
        EXPECT_EQ(OutputNumberOfParam(&lone), c.number) << c.path;
        EXPECT_EQ(OutputIndexOfParam(&lone), c.number - 1) << c.path;
    }
    EXPECT_EQ(OutputNumberOfParam(Param("Output6\\label")), 6);
    EXPECT_EQ(OutputNumberOfParam(nullptr), 0);

    XParam* gain = Param("Output2\\band1Gain");
    // No link is set yet, so the gain has no linked counterpart.
    EXPECT_EQ(LinkedOutputParam(gain), nullptr);
    Set("Output2\\linkedChannel", 5);
    EXPECT_EQ(LinkedOutputParam(gain), Param("Output5\\band1Gain"));
    // The link stays set, but with linking off no partner is reported.
    Set("QM7\\enableChannelLinking", 0);
    EXPECT_EQ(LinkedOutputParam(gain), nullptr);

    Set("Output4\\chFilterMode", 6);
    EXPECT_EQ(GetChannelFilterMode(4), 6);
    // There is no output 7, so its mode reads as 0.
    EXPECT_EQ(GetChannelFilterMode(7), 0);
    Set("QM7_KOVA\\CurrentPreset", 23);
    EXPECT_EQ(GetCurrentPresetNumber(), 23);
    EXPECT_EQ(DelayUnitsFor(Param("InputA\\Band7Type")), 0) << "id 8 of an input is no delay";
    Set("global\\OutDelayUnits", 3);
    EXPECT_EQ(DelayUnitsFor(Param("Output1\\delayTime")), 3);
}

// No fixture here, so none of the global switches exist. The pairs count as linked and linking as
// on, while the preset number and the filter mode read 0.
TEST(ChannelLinkingWithoutGlobals, MissingSwitchesLeaveEverythingLinked)
{
    EXPECT_TRUE(AreChannelPairsLinked());
    EXPECT_TRUE(IsChannelLinkingEnabled());
    EXPECT_EQ(GetCurrentPresetNumber(), 0);
    EXPECT_EQ(GetChannelFilterMode(1), 0);
}

TEST_F(ChannelBehavioursTest, EditsOnSeveralThreadsKeepLinkedChannelsEqual)
{
    // 400 rounds is even, so each thread ends on an odd round: the gain ends at -3 and the input
    // delay at 399 % 50 = 49.
    constexpr int kRounds = 400;
    Set("Output2\\linkedChannel", 3);
    // One thread edits a linked output. The other edits an input while switching the temperature
    // and formatting a delay, so linking, formatting and the temperature are all in use at the
    // same moment.
    std::thread outputEdits(
        []
        {
            XParam* gain = FindParam("Output2\\band1Gain");
            for (int round = 0; round < kRounds; ++round)
                gain->ChangeValue(round % 2 == 0 ? 3.0 : -3.0, true);
        });
    std::thread inputEdits(
        []
        {
            XParam* delay = FindParam("InputA\\delayTime");
            for (int round = 0; round < kRounds; ++round)
            {
                delay->ChangeValue(round % 50, true);
                FindParam("global\\Temp")->SetValue(round % 2 == 0 ? 20.0 : 30.0, false);
                EXPECT_FALSE(FindParam("Output1\\delayTime")->GetDisplayTextOf(10).IsEmpty());
            }
        });
    outputEdits.join();
    inputEdits.join();
    // Whatever the interleaving, after both joins each linked pair must hold the same value.
    EXPECT_EQ(Value("Output3\\band1Gain"), Value("Output2\\band1Gain"));
    EXPECT_EQ(Value("InputB\\delayTime"), Value("InputA\\delayTime"));
}

} // namespace ChannelBehavioursTests
