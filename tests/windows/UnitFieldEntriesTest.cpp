// Numbers typed into the fields that show a value in a unit of the user's choice: the limiter
// threshold (dBu or volts) and the input, crossover and output delays (milliseconds, microseconds,
// feet, inches, metres, centimetres). Each is read in the unit its field shows, with or without that
// unit typed after it, is the user's edit of the channel's value, and reaches the simulated unit
// for that channel and for the channel linked to it in standard edit; or it is refused, says so and
// changes nothing.

#include "DelayWindowTestSupport.h"
#include "WindowTestSupport.h"
#include "core/XMessageCodes.h"
#include "device/ChannelBehaviours.h"
#include "device/ChannelInput.h"
#include "device/ChannelLists.h"
#include "device/ChannelParamTables.h"
#include "device/DeviceCommand.h"
#include "support/ParamTestSupport.h"
#include "widgets/XComboBox.h"
#include "widgets/XTextEditView.h"
#include "windows/ChannelDelayWindow.h"
#include "windows/CrossOverWindow.h"
#include "windows/DelayPanel.h"
#include "windows/InputDelayWindow.h"
#include "windows/OutputLevelsWindow.h"
#include "windows/OutputPanel.h"
#include "windows/XOverPanel.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace UnitFieldEntriesTests
{
using WindowTest::Param;

/** Expected of an entry that is refused. */
constexpr double kRefused = std::numeric_limits<double>::quiet_NaN();
/** Milliseconds that sound takes for one metre and one foot at 20 degrees (343.2 m/s). */
constexpr double kMsPerMetre = 1000.0 / 343.2;
constexpr double kMsPerFoot = kMsPerMetre / 3.2808;

/** The field kinds, each a window with its channel 1's field (output 1, input A) and the channel
    linked to it (output 4, input B). */
enum class Field
{
    Threshold,
    InputDelay,
    CrossoverDelay,
    OutputDelay
};

struct Case
{
    Field field;
    /** The unit the field shows: global\ThresholdUnits or the window's delay units. */
    int32_t unit;
    const char* typed;
    /** The value the unit must get, in dBu or ms; kRefused when the entry is refused. */
    double expected;
};

// clang-format off
const Case kCases[] = {
    // Threshold in dBu (0) and volts (1): 2 V is 20 log10(2 / 0.7746) = 8.23909 dBu; 0.975 V is what
    // the step of 2 dBu shows.
    {Field::Threshold, 0, "2", 2.0},
    {Field::Threshold, 0, "-3.50 dBu", -3.5},
    {Field::Threshold, 0, "2 V", kRefused},
    {Field::Threshold, 1, "2", 8.23909},
    {Field::Threshold, 1, "2.000 V", 8.23909},
    {Field::Threshold, 1, "0.975 V", 2.0},
    {Field::Threshold, 1, "2 dBu", kRefused},
    {Field::Threshold, 1, "0", kRefused},
    {Field::Threshold, 1, "loud", kRefused},
    // Delays in each unit: 0 ms, 1 us, 2 feet, 3 inches, 4 metres, 5 centimetres.
    {Field::InputDelay, 0, "3", 3.0},
    {Field::InputDelay, 0, "3.00 ms", 3.0},
    {Field::InputDelay, 0, "3 us", kRefused},
    {Field::InputDelay, 1, "1500 us", 1.5},
    {Field::InputDelay, 2, "3", 3 * kMsPerFoot},
    {Field::InputDelay, 3, "36.0 inches", 3 * kMsPerFoot},
    {Field::InputDelay, 4, "1", kMsPerMetre},
    {Field::InputDelay, 4, "1 m", kRefused},
    {Field::InputDelay, 5, "30.0 cm", 0.3 * kMsPerMetre},
    {Field::CrossoverDelay, 0, "2.5", 2.5},
    {Field::CrossoverDelay, 1, "1500", 1.5},
    {Field::CrossoverDelay, 2, "3.00 feet", 3 * kMsPerFoot},
    {Field::CrossoverDelay, 3, "36", 3 * kMsPerFoot},
    {Field::CrossoverDelay, 4, "1.00 meters", kMsPerMetre},
    {Field::CrossoverDelay, 5, "30", 0.3 * kMsPerMetre},
    {Field::CrossoverDelay, 5, "30 ms", kRefused},
    {Field::OutputDelay, 0, "-3.5 ms", -3.5},
    {Field::OutputDelay, 1, "1500", 1.5},
    {Field::OutputDelay, 2, "3", 3 * kMsPerFoot},
    {Field::OutputDelay, 3, "36 inches", 3 * kMsPerFoot},
    {Field::OutputDelay, 4, "1", kMsPerMetre},
    {Field::OutputDelay, 5, "30 cm", 0.3 * kMsPerMetre},
    {Field::OutputDelay, 5, "thirty", kRefused},
};
// clang-format on

/** What a kind of field shows, where, and which parameters its entries change. */
struct FieldKind
{
    const char* name;
    const char* unitsPath;
    /** The parameter of channel 0 and of the channel linked to it. */
    XParam* own;
    XParam* linked;
    /** A value that no case expects, set before each case. */
    double start;
};

FieldKind KindOf(Field field)
{
    namespace T = ChannelParamTables;
    switch (field)
    {
    case Field::Threshold:
        return {"threshold", "global\\ThresholdUnits", OutputParam(0, T::kLimitThresholdId),
                OutputParam(3, T::kLimitThresholdId), -5.0};
    case Field::InputDelay:
        return {"input delay", "global\\InDelayUnits", GetInputChannel(0)->GetParam(T::kInputDelayId),
                GetInputChannel(1)->GetParam(T::kInputDelayId), 0.5};
    case Field::CrossoverDelay:
        return {"crossover delay", "global\\XOverDelayUnits", OutputParam(0, T::kCrossoverDelayId),
                OutputParam(3, T::kCrossoverDelayId), 0.5};
    case Field::OutputDelay:
    default:
        return {"output delay", "global\\OutDelayUnits", OutputParam(0, T::kOutputDelayId),
                OutputParam(3, T::kOutputDelayId), 0.5};
    }
}

/** Against the simulated unit; fields are typed into as the delay windows' tests type (a double
    click, the keys, Return). */
class UnitFieldEntriesSimTest : public DelayWindowTest::SimTest<DelayWindowTest::OutputDelay>
{
protected:
    /** The last value the unit received for param; NaN when it received none. */
    double LastAtUnit(XParam* param) const
    {
        const int32_t wireId = editor->watcher.FindLiveWireId(param);
        // A set-parameter payload: the wire id, the kind, the value's four bytes, the flags.
        constexpr size_t kValueAt = 3;
        constexpr size_t kPayloadSize = 8;
        double last = std::numeric_limits<double>::quiet_NaN();
        for (const FrameBytes::Sent& frame : UnitReceived(kCmdSetParamValue))
            if (frame.payload.size() >= kPayloadSize && FrameBytes::U16At(frame.payload, 0) == wireId)
                last = DelayWindowTest::FloatAt(frame.payload, kValueAt);
        return last;
    }

    /** Waits until the unit's last value of both params is value; whether it came. */
    bool UnitGets(const FieldKind& kind, double value)
    {
        constexpr double kFloatSlack = 1e-4;
        return ViewTest::PumpUntil(
            [&]
            {
                return std::abs(LastAtUnit(kind.own) - value) < kFloatSlack &&
                       std::abs(LastAtUnit(kind.linked) - value) < kFloatSlack;
            },
            WindowTest::kWaitMs);
    }

    ChannelBehaviours behaviours; // the texts, entries and links of the channel rows, as the program has them
};

/** The field of channel 0 that shows unit, in the window of its kind. */
XTextEditView* FieldOf(juce::Component& window, Field field, int32_t unit)
{
    XComboBox* box = nullptr;
    if (field == Field::Threshold)
        box = static_cast<OutputLevelsWindow&>(window).GetPanel(0)->GetThresholdBox();
    else if (field == Field::InputDelay)
        box = static_cast<InputDelayWindow&>(window).GetDelayBox(0, unit);
    else if (field == Field::CrossoverDelay)
        box = static_cast<CrossOverWindow&>(window).GetPanel(0)->GetDelayBox(unit);
    else
        box = static_cast<ChannelDelayWindow&>(window).GetPanel(0)->GetDelayBox(unit);
    return box != nullptr ? dynamic_cast<XTextEditView*>(box->GetTextField()) : nullptr;
}

std::unique_ptr<SubWindow> MakeWindow(Field field)
{
    switch (field)
    {
    case Field::Threshold:
        return std::make_unique<OutputLevelsWindow>();
    case Field::InputDelay:
        return std::make_unique<InputDelayWindow>();
    case Field::CrossoverDelay:
        return std::make_unique<CrossOverWindow>();
    case Field::OutputDelay:
    default:
        return std::make_unique<ChannelDelayWindow>();
    }
}

TEST_F(UnitFieldEntriesSimTest, ANumberIsReadInTheUnitItsFieldShowsAndReachesTheUnitForBothChannelsOfAPair)
{
    ASSERT_TRUE(ConnectEditor());
    WindowTest::SetCompareMode(false);
    Param("global\\temp")->SetValue(20, true);
    // Standard edit in "3-Way Stereo": the inputs are a pair, and output 1 is paired with output 4.
    Param("QM7_KOVA\\globalEditMode")->SetValue(0, true);
    Param("preset\\CurrentConfig")->SetValue(1, true);
    Param("QM7\\enableChannelLinking")->SetValue(1, true);
    Param("Output1\\linkedChannel")->SetValue(4, true);
    Param("Output4\\linkedChannel")->SetValue(1, true);
    InputDelayWindow::GetDelayLinkFlag().SetValue(0, true);

    std::unique_ptr<SubWindow> window;
    Field shown = Field::Threshold;
    for (const Case& c : kCases)
    {
        if (window == nullptr || shown != c.field)
        {
            window.reset();
            window = MakeWindow(c.field);
            shown = c.field;
            ASSERT_TRUE(WindowTest::ShowOnScreen(*window));
        }
        const FieldKind kind = KindOf(c.field);
        const std::string label =
            std::string(kind.name) + " in unit " + std::to_string(c.unit) + ", \"" + c.typed + "\"";
        // Both channels start where no case ends, as the unit has them.
        kind.own->SetValue(kind.start, true);
        kind.linked->SetValue(kind.start, true);
        ASSERT_TRUE(UnitGets(kind, kind.start)) << label;
        Param(kind.unitsPath)->SetValue(c.unit, true);
        XTextEditView* field = FieldOf(*window, c.field, c.unit);
        ASSERT_NE(field, nullptr) << label;
        ASSERT_TRUE(field->IsVisible()) << label;

        ParamTest::Recorder heard;
        kind.own->AddWatcher(&heard, 0, false);
        const size_t dialogsBefore = rig->dialogs.dialogs.size();
        GuiTestSupport::PeerMouse mouse(*window);
        TypeIntoField(*window, mouse, *field, c.typed);
        if (std::isnan(c.expected))
        {
            EXPECT_TRUE(ViewTest::PumpUntil([&] { return rig->dialogs.dialogs.size() > dialogsBefore; },
                                            WindowTest::kWaitMs))
                << label << " is refused and says so";
            EXPECT_EQ(kind.own->GetValue(), kind.start) << label;
            EXPECT_EQ(kind.linked->GetValue(), kind.start) << label;
        }
        else
        {
            EXPECT_NEAR(kind.own->GetValue(), c.expected, 1e-4) << label;
            EXPECT_NEAR(kind.linked->GetValue(), c.expected, 1e-4) << label;
            EXPECT_TRUE(UnitGets(kind, c.expected))
                << label << ": the unit has " << LastAtUnit(kind.own) << " and " << LastAtUnit(kind.linked);
            EXPECT_EQ(rig->dialogs.dialogs.size(), dialogsBefore) << label;
            const std::vector<int32_t> codes = heard.Codes();
            EXPECT_NE(std::find(codes.begin(), codes.end(), ParamCode::kChangedByUser), codes.end())
                << label << " is the user's edit";
        }
        kind.own->RemoveWatcher(&heard);
    }
}

TEST_F(UnitFieldEntriesSimTest, AThresholdTypedInVoltsShowsItsOwnVoltageWhichTypedBackSendsNothing)
{
    ASSERT_TRUE(ConnectEditor());
    WindowTest::SetCompareMode(false);
    Param("global\\ThresholdUnits")->SetValue(1, true);
    std::unique_ptr<SubWindow> window = MakeWindow(Field::Threshold);
    ASSERT_TRUE(WindowTest::ShowOnScreen(*window));
    XTextEditView* field = FieldOf(*window, Field::Threshold, 1);
    ASSERT_NE(field, nullptr);
    XParam* threshold = OutputParam(0, ChannelParamTables::kLimitThresholdId);
    // Output 2's gain, set after the text typed back: frames reach the unit in order, so once it has
    // that value it has every threshold the editor sent before it.
    XParam* later = OutputParam(1, ChannelParamTables::kOutputGainId);
    const auto unitHas = [&](XParam* param, double value)
    {
        return ViewTest::PumpUntil([&] { return std::abs(LastAtUnit(param) - value) < 1e-4; },
                                   WindowTest::kWaitMs);
    };
    const auto thresholdsSent = [&]
    {
        const int32_t wireId = editor->watcher.FindLiveWireId(threshold);
        size_t count = 0;
        for (const FrameBytes::Sent& frame : UnitReceived(kCmdSetParamValue))
            count += FrameBytes::U16At(frame.payload, 0) == wireId ? 1 : 0;
        return count;
    };

    // 1.5 V is 20 log10(1.5 / 0.7746) = 5.7403 dBu, between the steps of 5.5 (1.459 V) and 6 dBu.
    GuiTestSupport::PeerMouse mouse(*window);
    TypeIntoField(*window, mouse, *field, "1.5");
    ASSERT_TRUE(unitHas(threshold, 5.7403));
    EXPECT_STREQ(field->GetText().CStr(), "1.500 V");
    const size_t sentBefore = thresholdsSent();

    TypeIntoField(*window, mouse, *field, field->GetText().CStr());
    later->ChangeValue(-12.0, true);
    ASSERT_TRUE(unitHas(later, -12.0));
    EXPECT_EQ(thresholdsSent(), sentBefore) << "the unit has " << LastAtUnit(threshold);
    EXPECT_NEAR(threshold->GetValue(), 5.7403, 1e-4);
}

} // namespace UnitFieldEntriesTests
