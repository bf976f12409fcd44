/*
 * Checks a slider: how its frame sets orientation, knob and pixel range; how points map to
 * normalised values and pixel positions; what presses, drags, the fine modifier and keys do to a
 * bound parameter; the messages it sends and its begin and end edit signals; its drawing; and the
 * type words that create it and related widgets. SliderTest places each slider at 10,10 in the
 * widget tree and binds an optional parameter as its pot. Aim points the slider's message at a
 * Recorder, so tests pump the loop before counting what arrived.
 */
#include "widgets/XSlider.h"

#include "WidgetTestSupport.h"
#include "core/XKeyPress.h"
#include "core/XMessage.h"
#include "gui/DescriptionTestSupport.h"
#include "gui/GuiHelpers.h"
#include "gui/ViewFactory.h"
#include "widgets/WidgetViewTypes.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace XSliderTests
{
using ControlTest::HeldKey;
using ControlTest::Recorder;
using DescriptionTest::RectText;
using ViewTest::MakeParam;
using ViewTest::PumpUntil;
using WidgetTest::WidgetTree;

// The message each aimed slider sends; the drag test checks that the last recorded one carries it.
constexpr uint32_t kSliderMessage = FourCharCode("sldr");

class SliderTest : public WidgetTree
{
protected:
    XSlider* AddSlider(int width, int height, XParam* param = nullptr)
    {
        // The frame is offset by 10, but the knob rectangles and points below are in the slider's
        // own coordinates.
        auto* slider = Add(new XSlider(), XRect(10, 10, 10 + width, 10 + height));
        slider->SetPot(param);
        return slider;
    }

    /** Sends the slider's message to the recorder. */
    void Aim(XSlider* slider)
    {
        slider->SetMessage(new XMessage(kSliderMessage));
        // The recorder receives the slider's messages through the event loop, which is why the
        // tests pump before counting.
        slider->SetTarget(&recorder, nullptr);
    }

    Recorder recorder{"h34SliderRecorder"};
};

TEST_F(SliderTest, OrientationKnobAndPixelRangeFollowTheFrame)
{
    struct Case
    {
        int width;
        int height;
        int32_t thumbHeight;
        int32_t knobOffset;
        bool vertical;
        const char* knobAtZero;
        int32_t range;
    };
    // Without a knob image the knob is 15 long on a horizontal slider and a quarter of the height
    // on a vertical one; thumbheight replaces that length and knoboffset shifts the knob across.
    // The range is the length minus the knob: 115 - 15 = 100, 200 - 50 = 150, 200 - 20 = 180. A
    // slider is vertical only when it is taller than wide, and the knob at 0 sits at the left end
    // or at the bottom.
    const Case cases[] = {
        {40, 40, 0, 0, false, "0,0,15,40", 25},     // equal sides: horizontal
        {39, 40, 0, 0, true, "0,30,39,40", 30},     // a quarter of the height
        {115, 20, 0, 0, false, "0,0,15,20", 100},   // no knob image: 15 wide
        {20, 200, 0, 0, true, "0,150,20,200", 150}, // 200 high: knob 50
        {20, 200, 20, 0, true, "0,180,20,200", 180}, {20, 200, 20, 3, true, "3,180,23,200", 180},
        {12, 10, 0, 0, false, "-3,0,12,10", 0}, // a knob longer than the track leaves no range
    };
    for (const Case& c : cases)
    {
        XSlider* slider = AddSlider(c.width, c.height);
        XMessage block;
        block.AddInt32("thumbheight", c.thumbHeight);
        block.AddInt32("knoboffset", c.knobOffset);
        // Both keys are read even when zero, and zero leaves the default knob in place.
        slider->ReadAttributes(block);
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(slider->IsVertical(), c.vertical);
        EXPECT_EQ(RectText(slider->GetKnobRect(0)), c.knobAtZero);
        EXPECT_EQ(slider->GetPixelRange(), c.range);
    }
    XSlider* slider = AddSlider(115, 20);
    // 105 + 15 would end at 120, past the 115-pixel frame, so the knob is pulled back to end at
    // 115.
    EXPECT_EQ(RectText(slider->GetKnobRect(105)), "100,0,115,20") << "moved back at the right end";
    XSlider* vertical = AddSlider(20, 200);
    // 170 is past the 150-pixel range, so the knob stops at the top, 0..50.
    EXPECT_EQ(RectText(vertical->GetKnobRect(170)), "0,0,20,50") << "moved down at the top";
}

TEST_F(SliderTest, PointsMapToValuesAndPositionsAlongTheTrack)
{
    auto param = MakeParam(0, 100);
    XSlider* horizontal = AddSlider(115, 20, param.get()); // half knob 7, range 100
    XSlider* vertical = AddSlider(20, 200, param.get());   // half knob 25, range 150
    struct Case
    {
        XSlider* slider;
        XPoint point;
        float normalised;
    };
    // The cases fit (point minus half the knob) over the range, limited to 0..1 and turned over
    // for a vertical slider: (57 - 7) / 100 = 0.5, and 1 - (100 - 25) / 150 = 0.5.
    const Case cases[] = {{horizontal, {3, 5}, 0.0f},  {horizontal, {7, 5}, 0.0f},
                          {horizontal, {57, 5}, 0.5f}, {horizontal, {110, 5}, 1.0f},
                          {vertical, {5, 10}, 1.0f},   {vertical, {5, 25}, 1.0f},
                          {vertical, {5, 100}, 0.5f},  {vertical, {5, 190}, 0.0f}};
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.slider->PointToNormalised(c.point), c.normalised)
            << (c.slider == vertical ? "vertical " : "horizontal ") << c.point.x << "," << c.point.y;

    // With the value at 0 the knob covers 0..15 on the horizontal slider.
    param->SetValue(0, true);
    EXPECT_EQ(horizontal->PointToPosition(XPoint(5, 5)), 0) << "on the knob: the shown position";
    // Positions are pixels along the track: 0.5 of 100 is 50 here, and 0.5 of the vertical
    // slider's 150 is 75 below.
    EXPECT_EQ(horizontal->PointToPosition(XPoint(57, 5)), 50);
    EXPECT_EQ(horizontal->PointToPosition(XPoint(200, 5)), 0) << "outside the bounds";
    EXPECT_EQ(vertical->PointToPosition(XPoint(5, 100)), 75);
    XSlider* unbound = AddSlider(115, 20);
    // A slider without a parameter reports 0 for a point on its track.
    EXPECT_EQ(unbound->PointToPosition(XPoint(57, 5)), 0);

    XSlider* noRange = AddSlider(12, 10);
    // 12 pixels wide with a 15-pixel knob gives a range of 0; the point still maps to the middle.
    EXPECT_FLOAT_EQ(noRange->PointToNormalised(XPoint(6, 5)), 0.5f) << "no division by a zero range";
}

TEST_F(SliderTest, APressJumpsOnTheTrackButNotOnTheKnobUnlessOnlyTheKnobTakesInput)
{
    auto param = MakeParam(0, 100);
    XSlider* slider = AddSlider(115, 20, param.get());
    int begins = 0;
    int ends = 0;
    // Counters for the edit signals; an accepted press opens one edit and its release closes it.
    slider->GetBeginEditSignal().Connect([&] { ++begins; });
    slider->GetEndEditSignal().Connect([&] { ++ends; });

    // Pressing on the knob starts a drag without changing the value.
    slider->MouseDown(XPoint(5, 5), XView::kButtonLeft);
    EXPECT_EQ(param->GetValue(), 0) << "on the knob";
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_FALSE(IsMousePointerShown()) << "hidden while dragging";
    slider->MouseUp(XPoint(5, 5), XView::kButtonNone);
    EXPECT_TRUE(IsMousePointerShown());
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);

    slider->MouseDown(XPoint(57, 5), XView::kButtonLeft);
    EXPECT_EQ(param->GetValue(), 50) << "on the track: jumps to the point";
    slider->MouseUp(XPoint(57, 5), XView::kButtonNone);

    // From here presses off the knob are refused; the knob is at 50..65 and 100 lies past it.
    slider->SetOnlyHandleKnobInput(true);
    slider->MouseDown(XPoint(100, 5), XView::kButtonLeft);
    EXPECT_EQ(param->GetValue(), 50);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(begins, 2) << "a refused press begins no edit";
    slider->MouseUp(XPoint(100, 5), XView::kButtonNone);
    EXPECT_EQ(ends, 2) << "and its release ends none";
    EXPECT_TRUE(IsMousePointerShown());
    // The option is also reachable as a named property.
    const XPropertyInfo* info = XSlider::GetClassPropertyTable()->FindProperty("OnlyHandleKnobInput");
    ASSERT_NE(info, nullptr);
}

TEST_F(SliderTest, ADragSendsItsMessagePerMoveAndAtTheReleaseButAStillReleaseSendsNothing)
{
    auto param = MakeParam(0, 100);
    XSlider* slider = AddSlider(115, 20, param.get());
    Aim(slider);

    slider->MouseDown(XPoint(5, 5), XView::kButtonLeft);
    // The value changes from elsewhere during the press; the release at the press point counts as
    // no movement.
    param->SetValue(20, true);
    slider->MouseUp(XPoint(5, 5), XView::kButtonNone);
    ViewTest::Pump();
    EXPECT_TRUE(recorder.messages.empty()) << "no movement: no message";
    EXPECT_EQ(param->GetValue(), 20) << "and the value is not set again from the point";

    // The knob at 20 covers 20..35, so 27 grabs it; each pixel is one unit, since 100 pixels span
    // 0..100.
    slider->MouseDown(XPoint(27, 5), XView::kButtonLeft); // on the knob at 20
    slider->MouseMoved(XPoint(37, 5), XView::kButtonLeft);
    EXPECT_EQ(param->GetValue(), 30);
    slider->MouseMoved(XPoint(47, 5), XView::kButtonRight);
    EXPECT_EQ(param->GetValue(), 30) << "other buttons do not drag";
    // The move to 67 sends the second message; the release at 87 gives 87 - 7 = 80.
    slider->MouseMoved(XPoint(67, 5), XView::kButtonLeft);
    slider->MouseUp(XPoint(87, 5), XView::kButtonNone);
    EXPECT_EQ(param->GetValue(), 80) << "the release sets the value from its point";
    // Messages arrive asynchronously; after three have come, one more pump shows that no fourth
    // follows.
    ASSERT_TRUE(PumpUntil([&] { return recorder.messages.size() >= 3; }, 5000));
    ViewTest::Pump();
    EXPECT_EQ(recorder.messages.size(), 3u) << "two moves and the release";
    EXPECT_EQ(recorder.messages.back().GetWhat(), kSliderMessage);

    // After the release, even a left-button move no longer drags.
    slider->MouseMoved(XPoint(100, 5), XView::kButtonLeft);
    EXPECT_EQ(param->GetValue(), 80) << "no drag after the release";
}

TEST_F(SliderTest, TheFineWheelModifierDragsRelativelyAndAnUnboundSliderMovesItsPosition)
{
    auto param = MakeParam(0, 100);
    // 50 on a 150-pixel range puts the knob at pixel position 75.
    param->SetValue(50, false);
    XSlider* vertical = AddSlider(20, 200, param.get());
    {
        // HeldKey holds the modifier for the block's scope and lets it go at its end.
        HeldKey alt("alt");
        vertical->MouseDown(XPoint(10, 80), XView::kButtonLeft); // on the knob (50 -> 75 pixels)
        // With the modifier each pixel is one step relative to the press, not the absolute point:
        // 6 up gives 56, then 2 down gives 54.
        vertical->MouseMoved(XPoint(10, 74), XView::kButtonLeft);
        EXPECT_EQ(param->GetValue(), 56) << "6 pixels up, one step each";
        vertical->MouseMoved(XPoint(10, 76), XView::kButtonLeft);
        EXPECT_EQ(param->GetValue(), 54);
        vertical->MouseUp(XPoint(10, 76), XView::kButtonNone);
    }

    XSlider* unbound = AddSlider(115, 20);
    // A slider without a parameter still drags and keeps its own position.
    unbound->MouseDown(XPoint(5, 5), XView::kButtonLeft);
    unbound->MouseMoved(XPoint(57, 5), XView::kButtonLeft);
    EXPECT_EQ(unbound->GetPosition(), 57) << "the share of the whole track length";
    unbound->MouseUp(XPoint(57, 5), XView::kButtonNone);
    EXPECT_TRUE(IsMousePointerShown());
}

TEST_F(SliderTest, KeysStepTheParameterAndPageKeysReachTheEnds)
{
    auto param = MakeParam(0, 100);
    XSlider* slider = AddSlider(115, 20, param.get());
    int begins = 0;
    slider->GetBeginEditSignal().Connect([&] { ++begins; });
    struct Case
    {
        double start;
        int32_t key;
        double expected;
    };
    // Arrows step by 1 and page keys by 10, each limited to 0..100: 95 + 10 stops at 100 and 4 -
    // 10 at 0.
    const Case cases[] = {{50, XKeyCode::kUp, 51},       {50, XKeyCode::kDown, 49},
                          {50, XKeyCode::kPageUp, 60},   {95, XKeyCode::kPageUp, 100},
                          {100, XKeyCode::kPageUp, 100}, {4, XKeyCode::kPageDown, 0},
                          {50, XKeyCode::kPageDown, 40}, {0, XKeyCode::kDown, 0}};
    for (const Case& c : cases)
    {
        param->SetValue(c.start, false);
        XKeyInfo modifiers = 0;
        EXPECT_TRUE(slider->HandleKeyPress(c.key, modifiers));
        EXPECT_EQ(param->GetValue(), c.expected) << "from " << c.start << " key " << c.key;
    }
    // Every handled key begins an edit, even at the ends where the value does not change: eight
    // cases, eight begins.
    EXPECT_EQ(begins, 8);
    XKeyInfo modifiers = 0;
    EXPECT_FALSE(slider->HandleKeyPress('a', modifiers)) << "other keys are not the slider's";
    XSlider* unbound = AddSlider(115, 20);
    // Without a parameter the slider does not take arrow keys.
    EXPECT_FALSE(unbound->HandleKeyPress(XKeyCode::kUp, modifiers));
}

TEST_F(SliderTest, TheValueMovesTheKnobAndTheDrawingShowsIt)
{
    auto param = MakeParam(0, 100);
    XSlider* slider = AddSlider(115, 20, param.get());
    // 100 of 0..100 fills the whole 100-pixel range.
    param->SetValue(100, true);
    EXPECT_EQ(slider->GetPosition(), 100);
    slider->SetForeColor(XRGB(200, 40, 40));
    const juce::Image picture = WidgetTest::Render(*slider);
    // Pixel 101 lies inside the knob, which now covers 100..115, and pixel 5 lies outside it.
    EXPECT_EQ(WidgetTest::Pixel(picture, 101, 3), juce::Colour(200, 40, 40)) << "the knob at 100..115";
    EXPECT_NE(WidgetTest::Pixel(picture, 5, 3), juce::Colour(200, 40, 40));
    EXPECT_TRUE(slider->IsTransparent()) << "no track image: transparent";
}

TEST_F(SliderTest, TheTypeWordsCreateTheWidgetsAndDescriptionsSetTheirKeys)
{
    // The factory and the step list are reset here and again at the end, so registrations made
    // here do not carry into other tests.
    XView::ResetClassFactory();
    ViewFactory::ResetSteps();
    WidgetViewTypes::Install();
    RegisterViewTypes();
    struct Case
    {
        const char* word;
        const char* className;
    };
    // The words match whatever their case.
    const Case cases[] = {
        {"Slider", "XSlider"}, {"FADERBAR", "XFaderBar"}, {"meterStick", "XMeterStick"}, {"pot", "XPot"}};
    for (const Case& c : cases)
    {
        std::unique_ptr<XView> view(XView::CreateViewByName(c.word));
        const XView& created = *view;
        // typeid gives the dynamic class of the created view; the check looks for the class name
        // inside that name.
        const std::string name = typeid(created).name();
        EXPECT_NE(name.find(c.className), std::string::npos) << c.word << " made " << name;
    }

    XSlider* slider = AddSlider(20, 100);
    XMessage block;
    // The style words are separated by commas, and their case and the spaces between them do not
    // matter.
    block.AddString("style", "DrawText, simplerender");
    block.AddRect("textrect", XRect(1, 2, 3, 4));
    slider->ReadAttributes(block);
    EXPECT_TRUE(slider->DrawsText());
    EXPECT_TRUE(slider->IsSimpleRender());
    EXPECT_EQ(RectText(slider->GetTextRect()), "1,2,3,4");
    XView::ResetClassFactory();
    ViewFactory::ResetSteps();
}

} // namespace XSliderTests
