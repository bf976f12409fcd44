/*
 * Fuzzes the slider, fader bar, meter stick and pot. Each round builds one of them with a random
 * frame and a random description block: keys from all these widgets, with values of random types.
 * The round then binds a random parameter and drives it with mouse, key and wheel gestures and
 * out-of-range positions, rendering before and after. The test passes when nothing crashes or
 * hangs. A fixed seed makes every round reproducible, and SCOPED_TRACE reports the round that
 * fails.
 */
#include "WidgetTestSupport.h"
#include "core/XKeyPress.h"
#include "core/XMessage.h"
#include "widgets/XFaderBar.h"
#include "widgets/XMeterStick.h"
#include "widgets/XPot.h"
#include "widgets/XSlider.h"

#include <climits>
#include <gtest/gtest.h>
#include <memory>

namespace WidgetAttributesFuzzTests
{
using ViewTest::MakeParam;

// Keys of all four widget kinds are mixed, so each widget also receives keys meant for the others.
const char* const kKeys[] = {
    "knoboffset",   "thumbheight", "style",           "textrect",  "imagename", "effect",
    "effectsize",   "effectcolor", "hiliteforecolor", "color1",    "nubImage",  "peakparam",
    "inverseValue", "peakColor",   "center",          "radius",    "valuetext", "imageArrayBase",
    "imageCount",   "type",        "simButtonImage",  "paramDelta"};
// Edge texts: empty, odd spacing and case, separators alone, paths that exist and do not, and
// printf-style directives.
const char* const kTexts[] = {"",
                              "sunken",
                              "posNegDraw,inverted",
                              " growFromCenter , DASHED",
                              "panning",
                              "simButton,noline",
                              "drawtext,simplerender",
                              "pan",
                              "fan",
                              "widgets/pot/smallpot",
                              "widgets/faderbar/hbarnub.png",
                              "widgets/faderbar/hbartrack.png",
                              "widgets/slider/vknob.png",
                              "no\\such\\thing",
                              ",,,",
                              "%s%d%n"};
// Zero, small values, 16-bit bounds, a value just past 16 bits, and the int32 extremes.
const int32_t kNumbers[] = {0, -1, 1, 2, 4, 15, 31, 200, 32767, -32768, 65536, INT_MAX, INT_MIN};

int32_t Number(juce::Random& random)
{
    // One draw in four takes any int from the generator; the rest pick from kNumbers.
    return random.nextInt(4) == 0 ? random.nextInt()
                                  : kNumbers[random.nextInt(juce::numElementsInArray(kNumbers))];
}

/** A description block of random keys with values of random types. */
XMessage RandomBlock(juce::Random& random)
{
    XMessage block;
    // Zero to seven items. Keys can repeat, so one block may carry the same key twice with
    // different types.
    const int count = random.nextInt(8);
    for (int item = 0; item < count; ++item)
    {
        const char* key = kKeys[random.nextInt(juce::numElementsInArray(kKeys))];
        // Values 0 to 6; 6 falls to the float case.
        switch (random.nextInt(7))
        {
        case 0:
            block.AddInt32(key, Number(random));
            break;
        case 1:
            block.AddString(key, kTexts[random.nextInt(juce::numElementsInArray(kTexts))]);
            break;
        case 2:
            block.AddRect(key, XRect(Number(random), Number(random), Number(random), Number(random)));
            break;
        case 3:
            block.AddPoint(key, XPoint(Number(random), Number(random)));
            break;
        case 4:
            // Only the red channel varies.
            block.AddColor(key, XRGB(static_cast<uint8_t>(random.nextInt(256)), 0, 0));
            break;
        case 5:
            block.AddBool(key, random.nextBool());
            break;
        default:
            // Dividing by 3 gives fractional values; large ints lose precision as floats.
            block.AddFloat(key, static_cast<float>(Number(random)) / 3.0f);
            break;
        }
    }
    return block;
}

// Kinds 0 to 2 pick a class by number; any other kind makes a pot.
XView* NewWidget(int kind)
{
    switch (kind)
    {
    case 0:
        return new XSlider();
    case 1:
        return new XFaderBar();
    case 2:
        return new XMeterStick();
    default:
        return new XPot();
    }
}

class WidgetAttributesFuzz : public WidgetTest::WidgetTree
{
};

TEST_F(WidgetAttributesFuzz, RandomDescriptionsAndGesturesNeitherCrashNorHang)
{
    WidgetTest::UseBuiltSkin();
    auto param = MakeParam(0, 100);
    auto toggle = MakeParam(0, 1);
    juce::Random random(34034);
    constexpr int kRounds = 1000;
    for (int round = 0; round < kRounds; ++round)
    {
        SCOPED_TRACE(round);
        XView* view = NewWidget(random.nextInt(4));
        // Widths and heights run 0 to 159, so zero-sized frames are included.
        const int width = random.nextInt(160);
        const int height = random.nextInt(160);
        view->SetFrame(XRect(0, 0, width, height));
        XMessage block = RandomBlock(random);
        view->ReadAttributes(block);
        root.AddChild(view);
        auto* control = dynamic_cast<XControl*>(view);
        // All four kinds derive from XControl, so the cast must succeed.
        ASSERT_NE(control, nullptr);
        const int binding = random.nextInt(3);
        // binding 0 leaves the widget unbound, 1 binds the 0..100 parameter, and 2 binds the 0..1
        // toggle.
        control->SetPot(binding == 0 ? nullptr : binding == 1 ? param.get() : toggle.get());
        // The value changes whether or not the widget is bound to this parameter.
        param->SetValue(random.nextInt(101), true);

        WidgetTest::Render(*view);
        for (int gesture = 0; gesture < 6; ++gesture)
        {
            // Points run from -20 to 179, so presses land inside, outside or on the edge of the
            // frame.
            const XPoint point(random.nextInt(200) - 20, random.nextInt(200) - 20);
            const int32_t button = random.nextBool() ? XView::kButtonLeft : XView::kButtonRight;
            view->MouseDown(point, button);
            // The move stays within 20 pixels of the press on each axis.
            view->MouseMoved(XPoint(point.x + random.nextInt(41) - 20, point.y + random.nextInt(41) - 20),
                             button);
            // The release reports no button, unlike the press.
            view->MouseUp(point, XView::kButtonNone);
            XKeyInfo modifiers = 0;
            view->HandleKeyPress(random.nextBool() ? XKeyCode::kPageUp : XKeyCode::kDown, modifiers);
            // Wheel steps run from -2 to 2, including zero.
            view->MouseWheel(point, random.nextInt(5) - 2);
        }
        // Positions from -500 to 499 go well past either parameter's range.
        control->SetPosition(random.nextInt(1000) - 500);
        WidgetTest::Render(*view);
        // The view is taken out of the tree before it is deleted, so the root no longer lists it.
        root.RemoveChild(view);
        delete view;
    }
}

} // namespace WidgetAttributesFuzzTests
