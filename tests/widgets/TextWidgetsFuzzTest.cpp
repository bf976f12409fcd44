/*
 * Fuzzes six text and number widgets. Each round builds one widget from a random attribute block,
 * optionally bound to a 0..100 parameter, then sends it random keys and clicks. After each step it
 * checks that the parameter stays in its range and that an edit view's caret and selection stay
 * within its text. The fixed seed makes every run replay the same sequence. After a warm-up round,
 * the count of live views must not grow, so a round that leaves a view behind fails.
 */
#include "WidgetTestSupport.h"
#include "core/XKeyPress.h"
#include "core/XMessage.h"
#include "widgets/MasterTimeView.h"
#include "widgets/XCheckBox.h"
#include "widgets/XSpinner.h"
#include "widgets/XTextEditView.h"
#include "widgets/XTimeView.h"
#include "widgets/XTouchKey.h"

#include <gtest/gtest.h>

namespace TextWidgetsFuzzTests
{
using ViewTest::MakeParam;

// Real attribute names of these widgets, so random blocks reach their parsing code.
const char* const kKeys[] = {"text",        "style",           "timeformat", "displaySubframes", "imagename",
                             "buttonwidth", "separatorwidth",  "isRadio",    "hilitebackcolor",  "textcolor",
                             "color1",      "hiliteforecolor", "label",      "textjustify",      "frame"};
const char* const kTexts[] = {"",
                              "noframe,numeric",
                              "readonly",
                              "password, inspinner",
                              "fancyRender",
                              "smpte",
                              "BBT",
                              "samples",
                              "notmomentary",
                              "12:34:56:78",
                              "99:99:99",
                              "widgets\\checkBoxDim.png",
                              "center",
                              "x,y,,,"};

// Each block has 0 to 7 entries with random keys and value types, so a key may repeat or carry a
// value of an unexpected type.
XMessage RandomBlock(juce::Random& random)
{
    XMessage block;
    const int count = random.nextInt(8);
    for (int i = 0; i < count; ++i)
    {
        const char* key = kKeys[random.nextInt(juce::numElementsInArray(kKeys))];
        switch (random.nextInt(4))
        {
        case 0:
            block.AddString(key, kTexts[random.nextInt(juce::numElementsInArray(kTexts))]);
            break;
        case 1:
            // Integers fall in -100..299, including negative values.
            block.AddInt32(key, random.nextInt(400) - 100);
            break;
        case 2:
            block.AddBool(key, random.nextBool());
            break;
        default:
            // Only the red part varies.
            block.AddColor(key, XRGB(static_cast<uint8_t>(random.nextInt(256)), 10, 10));
            break;
        }
    }
    return block;
}

// The caller's nextInt(6) gives 0..5, so each kind is reached, with 5 making a touch key.
XControl* NewWidget(int kind)
{
    switch (kind)
    {
    case 0:
        return new XTextEditView();
    case 1:
        return new XTimeView();
    case 2:
        return new MasterTimeView();
    case 3:
        return new XSpinner();
    case 4:
        return new XCheckBox();
    default:
        return new XTouchKey();
    }
}

class TextWidgetsFuzz : public WidgetTest::WidgetTree
{
};

TEST_F(TextWidgetsFuzz, RandomDescriptionsKeysAndGesturesNeitherCrashNorHang)
{
    auto param = MakeParam(0, 100);
    // The fixed seed makes the widgets, blocks and gestures the same in every run.
    juce::Random random(4036);
    constexpr int kSettledRound = 50;
    int32_t viewsSettled = 0;
    const int32_t keys[] = {XKeyCode::kLeft,   XKeyCode::kRight,  XKeyCode::kUp,     XKeyCode::kDown,
                            XKeyCode::kHome,   XKeyCode::kEnd,    XKeyCode::kTab,    XKeyCode::kBackspace,
                            XKeyCode::kDelete, XKeyCode::kReturn, XKeyCode::kEscape, XKeyCode::kPageUp};
    for (int round = 0; round < 300; ++round)
    {
        SCOPED_TRACE(round);
        XControl* view = NewWidget(random.nextInt(6));
        // Widths 0..159 and heights 0..59 include zero-sized frames.
        view->SetFrame(XRect(0, 0, random.nextInt(160), random.nextInt(60)));
        XMessage block = RandomBlock(random);
        if (random.nextBool())
            block.AddPointer("param", param.get());
        view->ReadAttributes(block);
        root.AddChild(view);
        WidgetTest::Render(*view);
        view->FocusChanged(true);
        for (int step = 0; step < 20; ++step)
        {
            XKeyInfo modifiers = random.nextInt(4) == 0 ? XKeyMod::kShift : 0;
            // Either one of the twelve special keys or a printable ASCII code from 32 to 126.
            const int32_t key = random.nextBool() ? keys[random.nextInt(12)] : 32 + random.nextInt(95);
            view->HandleKeyPress(key, modifiers);
            // Points range over -10..169 by -10..59, so some fall outside the frame.
            const XPoint point(random.nextInt(180) - 10, random.nextInt(70) - 10);
            view->MouseDown(point, XView::kButtonLeft);
            view->MouseUp(point, XView::kButtonLeft);
            // The value stays in its parameter's range, and the caret and selection in the text.
            EXPECT_GE(param->GetValue(), 0.0);
            EXPECT_LE(param->GetValue(), 100.0);
            if (auto* text = dynamic_cast<XTextEditView*>(view))
                if (XTextEditView::XTextEdit* editor = text->GetEditor())
                    for (const XPoint& at :
                         {editor->GetCaret(), editor->GetSelectionStart(), editor->GetSelectionEnd()})
                    {
                        EXPECT_GE(at.x, 0);
                        // Caret and selection positions are measured by their x, which must stay
                        // within the text's length.
                        EXPECT_LE(at.x, editor->GetText().Length());
                    }
        }
        if (auto* text = dynamic_cast<XTextEditView*>(view))
            text->CommitText();
        WidgetTest::Render(*view);
        // The view is taken out of the tree before it is deleted.
        root.RemoveChild(view);
        delete view;
        // Views a widget kind makes once and keeps for all may appear in the first rounds;
        // after them no round leaves a view behind.
        if (round == kSettledRound)
        {
            // The count is taken after round 50, once views a kind keeps for all may already
            // exist.
            viewsSettled = XView::CountLiveViews();
        }
        else if (round > kSettledRound)
        {
            EXPECT_LE(XView::CountLiveViews(), viewsSettled) << "a view of the widget stayed behind";
        }
    }
    ViewTest::Pump();
}

} // namespace TextWidgetsFuzzTests
