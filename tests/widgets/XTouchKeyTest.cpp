/*
 * Tests touch keys. A held key sends its message at the press and then repeats from a set number
 * of timer ticks on, and a press outside the frame does nothing. A key without a message sets its
 * parameter instead, either while held or as a toggle. The fixture's AddKey reads style and
 * parameter attributes, adds the key to the tree and can aim a message at a recorder. Sent
 * messages reach the recorder only when the event loop runs, so the tests pump before they count.
 */
#include "widgets/XTouchKey.h"

#include "WidgetTestSupport.h"
#include "core/XMessage.h"

#include <gtest/gtest.h>

namespace XTouchKeyTests
{
using ControlTest::Recorder;
using ViewTest::MakeParam;
using WidgetTest::WidgetTree;

constexpr uint32_t kKeyMessage = FourCharCode("keyA");

class TouchKeyTest : public WidgetTree
{
protected:
    // The frame 10,10,50,40 makes the key 40 by 30. Mouse points are in the key's own coordinates,
    // so 40,30 is its bottom-right corner and 60,5 lies to its right.
    XTouchKey* AddKey(XParam* param, bool withMessage, const char* style = nullptr)
    {
        auto* key = new XTouchKey();
        key->SetFrame(XRect(10, 10, 50, 40));
        XMessage block;
        if (style != nullptr)
            block.AddString("style", style);
        if (param != nullptr)
            block.AddPointer("param", param);
        key->ReadAttributes(block);
        root.AddChild(key);
        if (withMessage)
        {
            key->SetMessage(new XMessage(kKeyMessage, 0));
            key->SetTarget(&recorder, &ViewTest::Application());
        }
        return key;
    }

    // The number of messages the recorder has taken from the loop so far.
    size_t Sent() const { return recorder.messages.size(); }

    Recorder recorder{"keys"};
};

TEST_F(TouchKeyTest, HoldingAKeySendsAtThePressThenFromTheFifthTick)
{
    XTouchKey* key = AddKey(nullptr, true);
    EXPECT_TRUE(key->IsTransparent());
    EXPECT_TRUE(key->IsMomentary());
    key->MouseDown(XPoint(5, 5), XView::kButtonLeft);
    ASSERT_TRUE(key->IsDown());
    EXPECT_TRUE(XTouchKey::IsAnyKeyHeld());
    // The message from the press arrives only through the event loop, so the test pumps until it
    // is there.
    ASSERT_TRUE(ViewTest::PumpUntil([&] { return Sent() >= 1; }, 5000));
    // With the real timer stopped, only the hand-called HandleTimer ticks below can cause repeats.
    key->StopTimer(XTouchKey::kRepeatTimerId); // tick by hand from here on
    recorder.messages.clear();

    for (int tick = 1; tick <= XTouchKey::kTicksBeforeRepeat; ++tick)
        key->HandleTimer(XTouchKey::kRepeatTimerId);
    ViewTest::Pump();
    EXPECT_EQ(Sent(), 0u) << "nothing during the first four ticks";
    // Ticks five and six each send one repeat, so two messages are expected, both with the key's
    // message code.
    key->HandleTimer(XTouchKey::kRepeatTimerId);
    key->HandleTimer(XTouchKey::kRepeatTimerId);
    ASSERT_TRUE(ViewTest::PumpUntil([&] { return Sent() >= 2; }, 5000));
    EXPECT_EQ(recorder.messages[0].GetWhat(), kKeyMessage);

    key->MouseUp(XPoint(5, 5), XView::kButtonLeft);
    EXPECT_FALSE(key->IsDown());
    EXPECT_FALSE(XTouchKey::IsAnyKeyHeld());
    // Release clears the repeat count, so a later hold starts its count again from zero.
    EXPECT_EQ(key->GetRepeatCount(), 0);
    key->HandleTimer(XTouchKey::kRepeatTimerId);
    ViewTest::Pump();
    EXPECT_EQ(Sent(), 2u) << "no repeat once released";
}

TEST_F(TouchKeyTest, TheRepeatTimerRepeatsAHeldKey)
{
    XTouchKey* key = AddKey(nullptr, true);
    key->MouseDown(XPoint(5, 5), XView::kButtonLeft);
    // This test lets the real repeat timer run, waiting up to 10 seconds for the press plus two
    // repeats.
    EXPECT_TRUE(ViewTest::PumpUntil([&] { return Sent() >= 3; }, 10000)) << "the press and two repeats";
    key->MouseUp(XPoint(5, 5), XView::kButtonLeft);
}

TEST_F(TouchKeyTest, APressOutsideDoesNothingAndBlocksNothing)
{
    XTouchKey* key = AddKey(nullptr, true);
    key->MouseDown(XPoint(60, 5), XView::kButtonLeft);
    EXPECT_FALSE(key->IsDown());
    EXPECT_FALSE(XTouchKey::IsAnyKeyHeld());
    key->MouseDown(XPoint(40, 30), XView::kButtonLeft); // the edges belong to the key
    EXPECT_TRUE(key->IsDown());
    key->MouseUp(XPoint(40, 30), XView::kButtonLeft);
    ASSERT_TRUE(ViewTest::PumpUntil([&] { return Sent() >= 1; }, 5000));
    // The outside press sent nothing, and the inside press and release sent exactly one message.
    EXPECT_EQ(Sent(), 1u);
}

TEST_F(TouchKeyTest, KeysWithoutAMessageDriveTheirParameter)
{
    auto held = MakeParam(0, 1, "held");
    auto toggled = MakeParam(0, 1, "toggled");
    XTouchKey* momentary = AddKey(held.get(), false);
    XTouchKey* toggle = AddKey(toggled.get(), false, "NotMomentary");
    EXPECT_FALSE(toggle->IsMomentary());

    // A momentary key holds its parameter at 1 only while pressed and sets it back to 0 at the
    // release.
    momentary->MouseDown(XPoint(5, 5), XView::kButtonLeft);
    EXPECT_EQ(held->GetValue(), 1.0);
    momentary->MouseUp(XPoint(5, 5), XView::kButtonLeft);
    EXPECT_EQ(held->GetValue(), 0.0);

    // The toggle key flips its parameter at each press and release: 0 to 1 the first time, 1 to 0
    // the second.
    toggle->MouseDown(XPoint(5, 5), XView::kButtonLeft);
    toggle->MouseUp(XPoint(5, 5), XView::kButtonLeft);
    EXPECT_EQ(toggled->GetValue(), 1.0) << "stays on at the release";
    toggle->MouseDown(XPoint(5, 5), XView::kButtonLeft);
    toggle->MouseUp(XPoint(5, 5), XView::kButtonLeft);
    EXPECT_EQ(toggled->GetValue(), 0.0);
}

} // namespace XTouchKeyTests
