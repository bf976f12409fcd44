/*
 * Tests the combo box, a text field beside a spinner button that are both bound to one parameter.
 * The fixture builds a styled, attached root view that records which view holds the mouse, and
 * AddBox adds boxes to it with or without the skin's pictures. The tests cover how the field and
 * spinner are laid out, the field's font, and how single presses and held timer ticks step the
 * parameter. They also cover fall-back steps through a table-mapped parameter, the lock texts and
 * a screenshot. The global indexTable links MakeTableParam to TableIndex, so a table parameter
 * reads whichever table was made last.
 */
#include "widgets/XComboBox.h"

#include "WidgetTestSupport.h"
#include "core/FloatParam.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XImage.h"
#include "gui/XPict.h"
#include "gui/XText.h"
#include "support/ParamTestSupport.h"
#include "widgets/XComboBtn.h"
#include "widgets/XComboTextEdit.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace XComboBoxTests
{
using ViewTest::MakeParam;

// Picture resources for the field, the spinner and its two pressed halves. AddBox passes them only
// when asked for pictures, and the tests that ask skip themselves unless the skin is built.
constexpr const char* kField = "widget\\SpinnerMediumTextField.png";
constexpr const char* kSpinner = "widget\\SpinnerSmall.png";
constexpr const char* kSpinnerUp = "widget\\SpinnerSmallUp.png";
constexpr const char* kSpinnerDown = "widget\\SpinnerSmallDown.png";

/** A root whose window holds the mouse capture the test gives it. */
class CapturingRoot final : public XView
{
public:
    // The view this root reports as holding the mouse. Null means no view holds it, so the spinner
    // takes presses.
    XView* captured = nullptr;
    // Both overrides only store and return the field, so a test can make another view the holder
    // without a real window.
    void SetCaptureView(XView* view) override { captured = view; }
    XView* GetCaptureView() override { return captured; }
};

class ComboBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Application() runs before any view is made. skinBuilt records whether the built skin
        // exists, which the picture tests need.
        ViewTest::Application();
        skinBuilt = WidgetTest::UseBuiltSkin();
        // The fixture's style becomes current so the views made in the test take it. TearDown
        // clears it because the style dies with the fixture and must not stay current.
        XStyle::SetCurrentStyle(&style);
        // 300 by 120 holds every box the tests add; the lowest ends at y 90.
        root.SetFrameXYWH(0, 0, 300, 120);
        root.Show();
        root.Attach();
    }
    void TearDown() override { XStyle::SetCurrentStyle(nullptr); }

    /** A box of the frame, without pictures unless the skin is built and asked for. */
    XComboBox* AddBox(XParam* param, const XRect& frame, bool pictures = false)
    {
        // Null picture paths give a box without pictures, whose spinner is square.
        auto* box = pictures ? new XComboBox(frame, param, kField, kSpinner, kSpinnerUp, kSpinnerDown)
                             : new XComboBox(frame, param, nullptr, nullptr, nullptr, nullptr);
        // A box only becomes part of the root's view tree, and so of layout and drawing, through
        // AddChild.
        root.AddChild(box);
        return box;
    }

    // A full click at x 2 and the given y: a left-button down, then an up with no button. The
    // spinner decides the step from the y of the press.
    static void Press(XComboBtn& spinner, int32_t y)
    {
        spinner.MouseDown(XPoint(2, y), XView::kButtonLeft);
        spinner.MouseUp(XPoint(2, y), XView::kButtonNone);
    }

    bool skinBuilt = false;
    XStyle style;
    CapturingRoot root;
};

/** A parameter whose value indices map through a table, so that steps can change nothing. */
std::vector<double> indexTable;
// Index callback with two directions. Direction 1 maps a value to the first index whose table
// entry equals it, or 0 if none does. Any other direction maps an index to its entry, clamping the
// index into 0..count-1. With the table {0, 5, 5, 10}: the value 5 gives index 1, and index 7
// clamps to 3 and gives 10.
void TableIndex(XParam*, double* value, int32_t* index, int32_t direction)
{
    const auto count = static_cast<int32_t>(indexTable.size());
    constexpr int32_t kValueToIndex = 1;
    if (direction == kValueToIndex) // the first index of the value
    {
        *index = 0;
        for (int32_t i = 0; i < count; ++i)
            if (indexTable[i] == *value)
            {
                *index = i;
                break;
            }
        return;
    }
    *value = indexTable[std::clamp(*index, 0, count - 1)];
}

// Replaces the shared table and builds a parameter whose minimum and maximum are the table's first
// and last entries and whose count is its size. The tables used here are listed in ascending order
// for that reason.
std::unique_ptr<FloatParam> MakeTableParam(std::vector<double> table)
{
    indexTable = std::move(table);
    // static, so the ext pointer stored in the description stays valid after this function
    // returns. Each call rewrites the same callback.
    static XParamDescExt ext;
    ext.indexCallback = &TableIndex;
    XParamDesc desc;
    desc.id = 1;
    desc.SetName("Table");
    // Millisecond type with the table entries as its values.
    desc.type = XParamDesc::kTypeMilliseconds;
    desc.min = indexTable.front();
    desc.max = indexTable.back();
    desc.def = desc.min;
    desc.count = static_cast<uint32_t>(indexTable.size());
    desc.ext = &ext;
    return std::make_unique<FloatParam>(desc);
}

TEST_F(ComboBoxTest, BuildsAFieldAndASpinnerAtTheRightEnd)
{
    auto param = MakeParam(0, 99);
    XComboBox* box = AddBox(param.get(), XRect(10, 10, 110, 30));
    EXPECT_TRUE(box->IsTransparent());
    // The box is 100 by 20. Without a picture the spinner is as wide as the box is high, so 100 -
    // 20 leaves 80 for the text.
    EXPECT_EQ(box->GetTextRect(), XRect(0, 0, 80, 20));
    auto* field = dynamic_cast<XComboTextEdit*>(box->GetTextField());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetFrame(), XRect(2, 2, 77, 17))
        << "2 in at the left and top, 3 at the right and bottom";
    EXPECT_EQ(field->GetPot(), param.get());
    ASSERT_NE(box->GetSpinner(), nullptr);
    // The spinner takes the right end, x 80 to 100, over the full height.
    EXPECT_EQ(box->GetSpinner()->GetFrame(), XRect(80, 0, 100, 20)) << "square without a picture";
    EXPECT_EQ(box->GetSpinner()->GetParam(), param.get());
    EXPECT_EQ(box->GetTextFieldPict(), nullptr);

    // A locked parameter gets a plain text, inset 2 at the sides and 3 at the top and bottom.
    auto locked = MakeParam(0, 99, "Locked");
    // The locked flag makes the box not editable and swaps the editable field for a plain XText.
    locked->SetFlags(locked->GetFlags() | XControl::kParamLockedFlag);
    XComboBox* plain = AddBox(locked.get(), XRect(10, 40, 110, 60));
    EXPECT_FALSE(plain->IsEditable());
    auto* text = dynamic_cast<XText*>(plain->GetTextField());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetFrame(), XRect(2, 3, 78, 17));
    // A box with no parameter has nothing to lock, so it stays editable.
    EXPECT_TRUE(AddBox(nullptr, XRect(10, 70, 110, 90))->IsEditable()) << "no parameter";
}

// A window description's view that names a font hands it on to the views read after it; a box's
// field is no view of a description: it draws in its box's font, whichever font a description read
// before it named (a dialog's button font, once the program has asked its first question).
TEST_F(ComboBoxTest, TheFieldDrawsInItsBoxsFontWhateverFontADescriptionNamedBefore)
{
    // Reset here and again at the end, so the font the description names is not handed on to views
    // made by later tests.
    XView::ResetAttributeDefaults();
    XView described;
    XMessage block;
    block.AddString("font", "Liberation Sans,20,1");
    // Reading a description that names a font gives this view that font, and views read after it
    // get it too.
    described.ReadAttributes(block);
    XFont* descriptionFont = described.GetFont();
    ASSERT_NE(descriptionFont, nullptr);
    // A 9-point regular font, distinct from the description's 20-point one. Equal fonts below
    // therefore show that the box's own font reached the field and its editor.
    XFont* boxFont = XFont::GetFont("Liberation Sans", 9, false, false, false);
    ASSERT_NE(boxFont, descriptionFont);

    auto param = MakeParam(0, 99);
    auto* box = new XComboBox(XRect(10, 10, 110, 30), param.get(), nullptr, nullptr, nullptr, nullptr);
    box->SetFont(boxFont);
    root.AddChild(box);
    auto* field = dynamic_cast<XComboTextEdit*>(box->GetTextField());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetFont(), boxFont);
    EXPECT_EQ(field->GetEditor()->GetFont(), boxFont) << "the field's text is drawn in another font";
    XView::ResetAttributeDefaults();
}

TEST_F(ComboBoxTest, TheSpinnersPictureSetsItsSizeAndTheBoxGrowsToIt)
{
    // Needs the real picture sizes, which exist only in the built skin.
    if (!skinBuilt)
        GTEST_SKIP() << "the skin is not built";
    XImage* spinnerImage = GetResourceManager().GetImage(kSpinner);
    ASSERT_NE(spinnerImage, nullptr);
    auto param = MakeParam(0, 99);
    XComboBox* box = AddBox(param.get(), XRect(10, 10, 134, 20), true);
    const int32_t width = spinnerImage->GetWidth();
    // The frame 10..134 gives a box 124 wide. The spinner ends at x 124 and starts its picture's
    // width before that, as tall as the picture.
    EXPECT_EQ(box->GetSpinner()->GetFrame(), XRect(124 - width, 0, 124, spinnerImage->GetHeight()));
    EXPECT_EQ(box->GetHeight(), spinnerImage->GetHeight()) << "a box lower than the picture grows";
    ASSERT_NE(box->GetTextFieldPict(), nullptr);
    EXPECT_EQ(box->GetTextFieldPict()->GetFrame(), XRect(0, 0, 114, 10)) << "on the text origin rectangle";
    EXPECT_TRUE(box->GetTextField()->IsTransparent()) << "the field shows its picture";
}

TEST_F(ComboBoxTest, APressInTheUpperHalfStepsUpAndExactlyHalfWayCountsAsDown)
{
    auto param = MakeParam(0, 99);
    param->SetValue(50, false);
    XComboBox* box = AddBox(param.get(), XRect(0, 0, 100, 20));
    int changes = 0;
    // Counts the box's Changed signal. Every press should fire it once.
    box->Changed().Connect([&] { ++changes; });
    XComboBtn& spinner = *box->GetSpinner();
    struct Case
    {
        int32_t y;
        double expected;
        bool up;
    };
    // The box is 20 high, so the halfway line is y 10. Presses at y 0 and 9 step up (50 to 51,
    // then 52); presses at y 10 and 19 step down (to 51, then 50). IsUp follows the half that was
    // pressed.
    for (const Case& test : {Case{0, 51, true}, Case{9, 52, true}, Case{10, 51, false}, Case{19, 50, false}})
    {
        Press(spinner, test.y);
        EXPECT_EQ(param->GetValue(), test.expected) << "y " << test.y;
        EXPECT_EQ(spinner.IsUp(), test.up) << "y " << test.y;
    }
    EXPECT_EQ(changes, 4) << "every press; the field showing the new value is no change of the user's";

    // While another view holds the mouse the spinner ignores presses.
    XView other;
    // With another view holding the mouse, a press at y 0 must leave the value at 50. Capture is
    // cleared before `other` goes out of scope, so the root does not keep pointing at it.
    root.captured = &other;
    Press(spinner, 0);
    EXPECT_EQ(param->GetValue(), 50);
    root.captured = nullptr;
}

TEST_F(ComboBoxTest, HoldingTheSpinnerStepsOnTheTicksOfItsSchedule)
{
    // Each pair is a tick and what RepeatStep returns for it with 5 as its second argument. 0
    // means that tick does not step.
    const std::pair<int32_t, int32_t> schedule[] = {
        {1, 0},  {6, 0},   {7, 0},   {8, 0},   {9, 1},   {10, 0},  {11, 0},  {12, 1},  {17, 0},  {18, 5},
        {23, 5}, {24, 10}, {31, 10}, {32, 15}, {40, 20}, {47, 20}, {48, 40}, {59, 40}, {60, 80}, {500, 80}};
    for (const auto& [tick, step] : schedule)
        EXPECT_EQ(XComboBtn::RepeatStep(tick, 5), step) << "tick " << tick;

    auto param = MakeParam(0, 1000);
    param->SetValue(500, false);
    XComboBox* box = AddBox(param.get(), XRect(0, 0, 100, 20));
    XComboBtn& spinner = *box->GetSpinner();
    // The press itself steps once (500 to 501) before any tick. The ticks below are driven by
    // calling HandleTimer with the spinner's timer id directly, so no real timer runs.
    spinner.MouseDown(XPoint(2, 2), XView::kButtonLeft);
    ASSERT_EQ(param->GetValue(), 501);
    std::vector<int32_t> steppedOn;
    for (int32_t tick = 1; tick <= 20; ++tick)
    {
        const double before = param->GetValue();
        spinner.HandleTimer(XComboBtn::kSpinTimerId);
        // A tick counts as a step only if it moved the value.
        if (param->GetValue() != before)
            steppedOn.push_back(tick);
    }
    spinner.MouseUp(XPoint(2, 2), XView::kButtonNone);
    // Seven ticks step, each by one, so the value goes from 501 to 508.
    EXPECT_EQ(steppedOn, (std::vector<int32_t>{9, 12, 14, 16, 18, 19, 20}));
    EXPECT_EQ(param->GetValue(), 508);
}

/** Whether every change the parameter told of was the user's edit, and there was one. */
bool OnlyUsersEdits(const std::vector<int32_t>& codes)
{
    // The non-empty check keeps a step that reported nothing from passing as a user's edit.
    return !codes.empty() && std::all_of(codes.begin(), codes.end(),
                                         [](int32_t code) { return code == ParamCode::kChangedByUser; });
}

// Every step is the user's edit, the fall-backs and the direct steps among them.
TEST_F(ComboBoxTest, StepsThatChangeNothingFallBackToTheMinimumOrTheNextValue)
{
    struct Case
    {
        const char* what;
        std::vector<double> table;
        double start;
        int32_t delta;
        double expected;
    };
    // Each case sets its table and start value, steps once by delta and expects the given value.
    const Case cases[] = {
        {"down from a value whose step changes nothing sets the minimum", {0, 5, 5, 10}, 5, -1, 0},
        {"up from the minimum takes the first index with another value", {0, 0, 0, 7, 9}, 0, 1, 7},
        {"up from the minimum of a parameter with one value stops", {3, 3, 3, 3}, 3, 1, 3},
        {"an ordinary step", {0, 5, 10}, 5, 1, 10},
    };
    XComboBox* box = AddBox(nullptr, XRect(0, 0, 100, 20));
    for (const Case& test : cases)
    {
        // A new table and parameter per case; the global table now serves this parameter's index
        // callback.
        auto param = MakeTableParam(test.table);
        param->SetValue(test.start, false);
        ParamTest::Recorder told;
        // The recorder collects the codes the parameter reports while stepping.
        param->AddWatcher(&told, 0, false);
        // A bare spinner on the table parameter, without pictures, separate from any box.
        XComboBtn spinner(XRect(0, 0, 20, 20), nullptr, nullptr, nullptr, param.get());
        spinner.Step(test.delta);
        EXPECT_EQ(param->GetValue(), test.expected) << test.what;
        // A change must be reported, and only as the user's edit. Only the one-value table leaves
        // the value at 3, and then the recorder must not hold only user edits.
        EXPECT_EQ(OnlyUsersEdits(told.Codes()), test.expected != test.start) << test.what;
        // The recorder is declared after the parameter, so it is destroyed first. Removing it here
        // keeps the parameter from holding a destroyed watcher.
        param->RemoveWatcher(&told);
    }
    (void)box;

    // Direct stepping adds to the value and clamps it to the range.
    auto param = MakeParam(0, 10);
    XComboBtn direct(XRect(0, 0, 20, 20), nullptr, nullptr, nullptr, param.get());
    // With direct steps each delta is added and clamped to 0..10: 0 + 3 = 3, 3 + 20 clamps to 10,
    // 10 - 4 = 6, and 6 - 50 clamps to 0.
    direct.SetDirectStep(true);
    ParamTest::Recorder told;
    param->AddWatcher(&told, 0, false);
    for (const auto& [delta, expected] : {std::pair<int32_t, double>{3, 3}, {20, 10}, {-4, 6}, {-50, 0}})
    {
        direct.Step(delta);
        EXPECT_EQ(param->GetValue(), expected) << delta;
    }
    EXPECT_TRUE(OnlyUsersEdits(told.Codes()));
    param->RemoveWatcher(&told);
}

TEST_F(ComboBoxTest, TheSpinnerShowsTheLockTextsAndTakesNoMouseWhileLocked)
{
    const ControlTest::NamedLockModePath named;
    // A parameter on the named lock-mode path. Its value 1 stands for the current preset being
    // locked, as the tooltip below shows.
    auto lockMode = MakeParam(0, 1, "currentPresetLockMode");
    ASSERT_TRUE(lockMode->SetPath("%s", ControlTest::NamedLockModePath::kPath));
    auto param = MakeParam(0, 99);
    XComboBox* box = AddBox(param.get(), XRect(0, 0, 100, 20));
    XComboBtn& spinner = *box->GetSpinner();

    lockMode->SetValue(1, false);
    // The refresh and Pump let the queued update reach the spinner before its tooltip and hilite
    // are read.
    param->Notify(XMsgCode::kRefresh);
    ViewTest::Pump();
    EXPECT_STREQ(spinner.GetTooltipText().CStr(), "Current Preset is Locked");
    EXPECT_FALSE(spinner.IsHilited());

    lockMode->SetValue(0, false);
    // The preset lock is off, but the parameter's own locked flag gives the parameter lock text.
    param->SetFlags(param->GetFlags() | XControl::kParamLockedFlag);
    ViewTest::Pump();
    EXPECT_STREQ(spinner.GetTooltipText().CStr(), "This Parameter is Locked");

    param->SetFlags(param->GetFlags() & ~XControl::kParamLockedFlag);
    ViewTest::Pump();
    EXPECT_TRUE(spinner.GetTooltipText().IsEmpty()) << "the lock text is cleared once both locks end";
    EXPECT_TRUE(spinner.IsHilited());
}

/** Combo boxes in the skin's pictures and colours, one pressed up, for a person to judge. */
TEST_F(ComboBoxTest, ScreenshotOfComboBoxesInTheSkin)
{
    // Needs both the built skin and its tables for the colour names below.
    if (!skinBuilt || !SkinTestSupport::LoadSkinTables(SkinTestSupport::BuiltSystemFolder()))
        GTEST_SKIP() << "the skin is not built";
    root.SetBackColor(GetColorDictionary().GetColor("windowBackground"));
    auto delay = MakeParam(0, 500, "Delay");
    delay->SetValue(120, false);
    auto locked = MakeParam(0, 99, "Locked");
    locked->SetValue(42, false);
    locked->SetFlags(locked->GetFlags() | XControl::kParamLockedFlag);
    XComboBox* pictured = AddBox(delay.get(), XRect(10, 10, 134, 29), true);
    XComboBox* plain = AddBox(delay.get(), XRect(10, 40, 110, 60));
    AddBox(locked.get(), XRect(10, 70, 110, 90));
    // The press is held through the screenshot so that the first box shows its spinner pressed. It
    // also steps the delay from 120 to 121.
    pictured->GetSpinner()->MouseDown(XPoint(2, 2), XView::kButtonLeft);
    ViewTest::Pump();
    // The root shrinks to 150 by 100 for the shot. That still holds every box, which end by x 134
    // and y 90.
    root.setSize(150, 100);
    GuiTestSupport::TakeScreenshot(root, "ComboBoxes");
    pictured->GetSpinner()->MouseUp(XPoint(2, 2), XView::kButtonNone);
    EXPECT_EQ(delay->GetValue(), 121);
    // Without colours of its own the field shows its text in the skin's field colours.
    EXPECT_EQ(plain->GetTextField()->GetForeColor(), GetColorDictionary().GetColor("widgetText"));
    EXPECT_EQ(plain->GetTextField()->GetBackColor(), GetColorDictionary().GetColor("widgetBack"));
}

} // namespace XComboBoxTests
