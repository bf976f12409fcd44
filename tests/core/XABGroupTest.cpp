/*
 * Tests the A/B group: parameters bound to an on/off selector, where changing the selector saves
 * the current values as one side's snapshot and loads the other side's. The fixture adds a gain, a
 * 31-bit integer mask and a text parameter from kTable and gives them non-default values. Binding
 * the selector loads the defaults as side A and keeps those earlier values as side B. Text
 * parameters keep their text across switches. A Recorder watcher checks which code each write
 * produces, and the mask must keep every bit through a switch.
 */
#include "core/XABGroup.h"

#include "XStringPrinter.h"
#include "core/FloatParam.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "support/ParamTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace XABGroupTests
{
using ParamTest::Desc;
using ParamTest::FakeHost;
using ParamTest::Recorder;

/** A 31-bit mask: every bit of it must survive a switch, which single precision would round. */
constexpr double kMask = 2147483647.0 - 2.0;

/** Gain (default -10), a 31-bit mask (default 0) and a text. */
const XParamDesc kTable[] = {
    Desc(XParamDesc::kTypeGain, -96, 12, -10, 1001, 0, "Gain", 1),
    Desc(XParamDesc::kTypeInteger, 0, 2147483647.0, 0, 2147483648u, 0, "Bypass", 2),
    Desc(XParamDesc::kTypeText, 0, 1, 0, 1, 0, "Name", 3),
    XParamDesc(),
};

class XABGroupTest : public ::testing::Test
{
protected:
    // These values are written before any selector is bound, so binding keeps them as side B.
    void SetUp() override
    {
        group.AddParams(kTable, "");
        Gain()->SetValue(-3, false);
        Mask()->SetValue(kMask, false);
        Name()->SetText("Left", false);
    }

    // Gain, Mask and Name look parameters up by the numbers 1, 2 and 3 given last in kTable's
    // rows.
    XParam* Gain() { return group.GetParam(1); }
    XParam* Mask() { return group.GetParam(2); }
    XParam* Name() { return group.GetParam(3); }

    // host is declared first, so it is constructed before the parameters and destroyed after them.
    FakeHost host;
    // The selector uses number 62, outside the group's table.
    FloatParam selector{Desc(XParamDesc::kTypeOnOff, 0, 1, 0, 2, 0, "AB", 62)};
    XABGroup group{"Channel"};
};

TEST_F(XABGroupTest, BindingAtASelectsTheDefaultsAndKeepsTheValuesAsB)
{
    Recorder recorder;
    Gain()->AddWatcher(&recorder, 5, false);

    // Binding loads the defaults and sends the gain a single kValueSet, as a program write.
    group.SetSelector(&selector);
    EXPECT_EQ(group.GetSnapshotSize(), 3);
    EXPECT_EQ(Gain()->GetValue(), -10.0);
    EXPECT_EQ(Mask()->GetValue(), 0.0);
    EXPECT_EQ(Name()->GetText(), "Left") << "text parameters keep their text";
    ASSERT_EQ(recorder.Codes(), std::vector<int32_t>{ParamCode::kValueSet}) << "the program's write";
    EXPECT_NE(Gain()->GetLastChangeTick(), 0u) << "stamped, so the link sends it";

    // The change is made as the user, so the loaded value reaches the watcher as kChangedByUser.
    selector.ChangeValue(1, true); // the user's switch to B: the values from before the binding
    EXPECT_EQ(Gain()->GetValue(), -3.0);
    EXPECT_EQ(Mask()->GetValue(), kMask) << "every bit of the mask";
    EXPECT_EQ(recorder.Codes(), (std::vector<int32_t>{ParamCode::kValueSet, ParamCode::kChangedByUser}))
        << "the user's edit";

    // Once a selector is bound, neither null nor another parameter replaces it.
    group.SetSelector(nullptr);
    FloatParam other(Desc(XParamDesc::kTypeOnOff, 0, 1, 0, 2, 0, "Other", 63));
    group.SetSelector(&other); // bound once: ignored
    EXPECT_EQ(group.GetSelector(), &selector);
    Gain()->RemoveWatcher(&recorder);
}

TEST_F(XABGroupTest, SwitchingThereAndBackRestoresTheValuesOfTheFirstSwitch)
{
    group.SetSelector(&selector);
    Gain()->SetValue(1.5, false); // edits on A
    Mask()->SetValue(12345, false);

    // Switching to B saves 1.5 and 12345 as A's snapshot; the later switch back restores them.
    selector.SetValue(1, true);   // A saved, B loaded
    Gain()->SetValue(-20, false); // edits on B
    Name()->SetText("Right", false);

    selector.SetValue(0, true); // B saved, A loaded
    EXPECT_EQ(Gain()->GetValue(), 1.5);
    EXPECT_EQ(Mask()->GetValue(), 12345.0);
    EXPECT_EQ(Name()->GetText(), "Right");

    Gain()->SetValue(2, false);
    // Setting the selector to the value it already holds switches nothing, so the unsaved gain of
    // 2 stays.
    selector.SetValue(0, true); // the same value again: no notice, no switch
    EXPECT_EQ(Gain()->GetValue(), 2.0);

    selector.SetValue(1, true);
    EXPECT_EQ(Gain()->GetValue(), -20.0);
}

TEST_F(XABGroupTest, SnapshotHelpersAndParametersAddedLaterDisableTheSwitch)
{
    group.SetSelector(&selector);
    Gain()->SetValue(4, false);
    // Copying the current values into both snapshots makes a switch leave the gain at 4.
    group.CopyValuesToSnapshots();
    selector.SetValue(1, true);
    EXPECT_EQ(Gain()->GetValue(), 4.0) << "both sides hold the copied values";
    // Resetting the snapshots puts the defaults back, so the next switch loads -10.
    group.ResetSnapshots();
    selector.SetValue(0, true);
    EXPECT_EQ(Gain()->GetValue(), -10.0);

    FloatParam late(Desc(XParamDesc::kTypeGain, -96, 12, 0, 1001, 0, "Late", 9));
    // A parameter added after binding makes the group size differ from the snapshot size, and
    // switching then stops.
    group.AddParam(&late, 9, false);
    Gain()->SetValue(7, false);
    selector.SetValue(1, true);
    EXPECT_EQ(Gain()->GetValue(), 7.0) << "the size no longer matches: no switch";
}

TEST_F(XABGroupTest, ADestroyedSelectorIsForgotten)
{
    auto shortLived = std::make_unique<FloatParam>(Desc(XParamDesc::kTypeOnOff, 0, 1, 0, 2, 0, "AB2", 64));
    group.SetSelector(shortLived.get());
    EXPECT_EQ(group.GetSelector(), shortLived.get());
    // Destroying the selector makes the group forget it instead of keeping the pointer.
    shortLived.reset();
    EXPECT_EQ(group.GetSelector(), nullptr);
}

TEST_F(XABGroupTest, SwitchesFromAnotherThreadWhileValuesAreRead)
{
    group.SetSelector(&selector);
    std::atomic<bool> done{false};
    std::thread switcher(
        [&]
        {
            // i runs from 1 to 200, so the selector alternates 1, 0, … and the last write, i =
            // 200, selects A.
            for (int i = 1; i <= 200; ++i)
                selector.SetValue(i % 2, true);
            done.store(true);
        });
    double sum = 0;
    // The reads run alongside the switches; sum only keeps them from being skipped.
    while (!done.load())
        sum += Gain()->GetValue() + Mask()->GetValue();
    switcher.join();
    // 200 switches end on A, holding the defaults it was bound with.
    EXPECT_EQ(Gain()->GetValue(), -10.0);
    EXPECT_EQ(Mask()->GetValue(), 0.0);
    (void)sum;
}

} // namespace XABGroupTests
