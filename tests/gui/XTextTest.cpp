/*
 * Exercises XText, the label view, inside a shown and attached 300 by 200 root view. The tests
 * cover word wrapping of labels and multiline texts that wrap only when shown. They also cover the
 * timed auto-show of a parameter-bound text, the colour drawn when disabled, a fixed label versus
 * a parameter's value text, and mouse tracking that drags a parameter or posts a value-entry
 * message. ManualClock replaces the application's tick clock so timer expiry can be stepped
 * exactly. Lines splits a label at CRLF so wrapped output can be checked line by line.
 */
#include "gui/XText.h"

#include "ControlTestSupport.h"
#include "core/ITickClock.h"
#include "gui/JUCECanvas.h"
#include "gui/XViewCursors.h"

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace XTextTests
{
using ControlTest::Recorder;
using ViewTest::Application;
using ViewTest::MakeParam;
using ViewTest::Pump;
using ViewTest::PumpUntil;

/** The application looper's timers run on this clock while the object lives. */
class ManualClock final : public ITickClock
{
public:
    // Installing on construction and clearing on destruction ties the application's timers to this
    // clock for the object's lifetime only, so the application never reads a destroyed clock.
    ManualClock() { Application().SetTickClock(this); }
    ~ManualClock() override { Application().SetTickClock(nullptr); }
    uint32_t GetTickCount() override { return now.load(); }
    // Atomic, so a write from the test and a read through GetTickCount cannot tear.
    std::atomic<uint32_t> now{100000};
};

// Splits at every CRLF pair and keeps empty pieces: "a\r\nb" gives {"a","b"}, an empty label gives
// one empty string, and a trailing CRLF gives an empty last line.
std::vector<std::string> Lines(const XString& text)
{
    std::vector<std::string> lines;
    const std::string all = text.CStr();
    size_t start = 0;
    // Each search resumes two characters past the previous match, skipping both the CR and the LF.
    for (size_t end = all.find("\r\n"); end != std::string::npos; end = all.find("\r\n", start))
    {
        lines.push_back(all.substr(start, end - start));
        start = end + 2;
    }
    // The text after the last break, or the whole text when there is none, is always the final
    // line.
    lines.push_back(all.substr(start));
    return lines;
}

class TextTree : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Touches the shared test application before any view is made.
        Application();
        root.SetFrameXYWH(0, 0, 300, 200);
        root.SetBackColor(XRGB(220, 220, 220));
        root.Show();
        root.Attach();
    }

    XView root;
};

TEST_F(TextTree, WrappingBreaksAtBlanksWithinTheWidthAndKeepsWhatCannotBreak)
{
    XText text(XRect(0, 0, 100, 60), "");
    const std::string sentence = "The quick brown fox jumps over the lazy dog again and again";
    text.SetWrappedLabel(sentence.c_str());
    const std::vector<std::string> lines = Lines(text.GetLabel());
    // More than two lines shows that the 100-pixel width really forced breaks.
    ASSERT_GT(lines.size(), 2u);
    std::string joined;
    for (const std::string& line : lines)
    {
        // Only lines holding a blank must fit: a single word wider than 100 pixels cannot be
        // broken, so it may overflow.
        if (line.find(' ') != std::string::npos)
        {
            EXPECT_LE(text.MeasureText(line.c_str()), 100) << line;
        }
        EXPECT_FALSE(line.empty() || line.back() == ' ') << "no trailing blanks: '" << line << "'";
        // Joining with one blank must rebuild the sentence, so each break replaces exactly one
        // blank and no word is split or lost.
        joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, sentence);

    struct Case
    {
        const char* text;
        const char* firstLine;
        bool unchanged;
    };
    // A text that fits on one line and an unbreakable word are left as given. An existing CRLF is
    // kept as a break, with "Gain" still first, while the long remainder is wrapped so the label
    // changes. An empty label stays empty.
    const Case cases[] = {{"Hi there", "Hi there", true},
                          {"Pneumonoultramicroscopicsilicovolcanoconiosis", nullptr, true},
                          {"Gain\r\nThe quick brown fox jumps over the lazy dog", "Gain", false},
                          {"", "", true}};
    for (const Case& c : cases)
    {
        text.SetWrappedLabel(c.text);
        if (c.unchanged)
        {
            EXPECT_EQ(text.GetLabel(), c.text);
        }
        // nullptr marks the case whose first line is not checked on its own.
        if (c.firstLine != nullptr)
        {
            EXPECT_EQ(Lines(text.GetLabel()).front(), c.firstLine) << c.text;
        }
    }
}

TEST_F(TextTree, AMultiLineTextWrapsItsChangedLabelWhenShown)
{
    auto* text = new XText(XRect(0, 0, 90, 80), "");
    XMessage block;
    block.AddString("style", "multiline");
    text->ReadAttributes(block);
    root.AddChild(text, true);
    text->SetForeColor(XRGB(0, 0, 0));
    // The false argument leaves the label unwrapped here; the multiline text wraps it only once
    // shown, as the next two checks prove.
    text->SetLabel(XString("Output levels of every channel follow the master"), false);
    EXPECT_FALSE(text->GetLabel().Contains("\r\n"));
    text->Show();
    EXPECT_TRUE(text->GetLabel().Contains("\r\n"));
    GuiTestSupport::TakeScreenshot(root, "XTextWrapped");
}

TEST_F(TextTree, AutoShowAppearsOnAUserChangeForTwoSeconds)
{
    ManualClock clock;
    auto param = MakeParam(0, 10);
    auto* text = new XText(XRect(0, 0, 60, 20), param.get(), XRGB(255, 255, 255), XView::kJustifyLeft);
    XMessage block;
    block.AddString("style", "autoshow");
    text->ReadAttributes(block);
    ASSERT_TRUE(text->IsAutoShow());
    root.AddChild(text);
    // An autoshow text is hidden as soon as it is added.
    EXPECT_FALSE(text->isVisible()) << "hidden until a change";

    // SetValue is a program change and leaves the text hidden; only ChangeValue, the user path,
    // shows it.
    param->SetValue(3, true);
    Pump();
    EXPECT_FALSE(text->isVisible()) << "a program change does not show it";

    param->ChangeValue(4, true);
    EXPECT_TRUE(text->isVisible());
    // At kAutoShowMs - 1 ticks after the change the text is still shown; one tick more reaches
    // kAutoShowMs and a later pump hides it.
    clock.now += XText::kAutoShowMs - 1;
    Pump();
    EXPECT_TRUE(text->isVisible());
    clock.now += 1;
    EXPECT_TRUE(PumpUntil([&] { return !text->isVisible(); }, 5000));

    // Reading the same autoshow block does not turn auto-show on for a text with a plain label.
    XText unbound(XRect(0, 0, 60, 20), "label");
    unbound.ReadAttributes(block);
    EXPECT_FALSE(unbound.IsAutoShow()) << "only a bound text shows itself";
}

TEST_F(TextTree, ADisabledTextDimsItsColourOrLightensOneTooDark)
{
    auto disabling = MakeParam(0, 1);
    struct Case
    {
        XRGB colour;
        XRGB drawn;
    };
    // The first case expects each channel halved, 200,100,50 to 100,50,25. The darker two expect
    // every channel raised by one amount, 55 and then 100, with 200 + 55 capped at 255.
    const Case cases[] = {{XRGB(200, 100, 50), XRGB(100, 50, 25)},
                          {XRGB(40, 200, 100), XRGB(95, 255, 155)},
                          {XRGB(20, 60, 100), XRGB(120, 160, 200)}};
    for (const Case& c : cases)
    {
        XText text(XRect(0, 0, 60, 20), "Gain", c.colour, XView::kJustifyLeft);
        text.SetDrawShadow(true);
        text.Show();
        JUCECanvas enabled(60, 20);
        text.Draw(enabled);
        EXPECT_EQ(enabled.GetForeColor(), c.colour);
        // After the disabling parameter is bound, the next draw is expected in the disabled
        // colour.
        text.SetDisableParam(disabling.get(), 0);
        JUCECanvas disabled(60, 20);
        text.Draw(disabled);
        EXPECT_EQ(disabled.GetForeColor(), c.drawn);
    }
}

TEST_F(TextTree, TheTextShowsItsLabelOrItsParametersValueText)
{
    auto param = MakeParam(0, 10);
    param->SetValue(7, false);
    auto* label = new XText(XRect(10, 10, 110, 30), "Gain", XRGB(20, 20, 20), XView::kJustifyLeft);
    // Bound to param, this text shows the application's menu label for value 7 instead of a fixed
    // label.
    auto* value = new XText(XRect(10, 40, 110, 60), param.get(), XRGB(200, 30, 30), XView::kJustifyCentred);
    auto* opaque = new XText(XRect(10, 70, 110, 90), "Opaque", XRGB(255, 255, 255), XView::kJustifyRight);
    opaque->SetBackColor(XRGB(0, 0, 120));
    XMessage block;
    block.AddString("style", "nonTransparent");
    block.AddBool("drawShadow", true);
    // nonTransparent makes the text paint its own background, so the blue must appear at (12,72),
    // two pixels inside its frame.
    opaque->ReadAttributes(block);
    for (XText* text : {label, value, opaque})
        root.AddChild(text);
    EXPECT_EQ(label->GetDisplayText(), "Gain");
    EXPECT_EQ(value->GetDisplayText(), Application().GetParamMenuLabel(param.get(), 7));
    EXPECT_FALSE(value->GetDisplayText().IsEmpty());
    EXPECT_TRUE(label->IsTransparent());
    // A plain label takes no touch, and, as the unbound case below shows, no mouse either.
    EXPECT_FALSE(label->HasTouch());

    const juce::Image picture = GuiTestSupport::TakeScreenshot(root, "XTextVariants");
    EXPECT_EQ(picture.getPixelAt(12, 72), juce::Colour(0, 0, 120)) << "the opaque text erases its bounds";
}

TEST_F(TextTree, ATrackingTextDragsItsParameterAndAClickAsksForValueEntry)
{
    Recorder entry("h31Entry");
    entry.Bind(XText::kTextClickedMessage);
    auto param = MakeParam(0, 99);
    param->SetValue(50, false);
    auto* text = new XText(XRect(0, 0, 40, 20), param.get(), XRGB(0, 0, 0), XView::kJustifyLeft);
    XMessage block;
    block.AddInt32("trackmouse", 1);
    text->ReadAttributes(block);
    root.AddChild(text);
    EXPECT_TRUE(text->WantsMouse());
    // A tracking text shows an up-down resize cursor.
    EXPECT_EQ(text->GetCursorTool(XPoint(1, 1)), XViewCursors::kToolUpDownResize);

    EXPECT_TRUE(text->MouseDown(XPoint(5, 10), XView::kButtonLeft));
    text->MouseMoved(XPoint(5, 6), XView::kButtonLeft);
    // 100 steps (0 to 99) over the 40-pixel height is 2.5 steps a pixel, so moving from y 10 to y
    // 6 raises 50 by 10 to 60.
    EXPECT_EQ(param->GetValue(), 60) << "4 pixels up at 100 steps over 40 pixels";
    text->MouseUp(XPoint(5, 6), XView::kButtonNone);
    // Once the button is up, moving with no button must leave the value alone.
    text->MouseMoved(XPoint(5, 0), XView::kNoButton);
    EXPECT_EQ(param->GetValue(), 60) << "no drag after the release";

    // The value-entry message arrives through the message loop, so the recorder is pumped until it
    // comes; it carries the parameter and the root as the window.
    EXPECT_TRUE(text->Click(XPoint(1, 1)));
    ASSERT_TRUE(PumpUntil([&] { return !entry.messages.empty(); }, 5000));
    EXPECT_EQ(entry.messages.front().GetPointer("param"), param.get());
    EXPECT_EQ(entry.messages.front().GetPointer("pView"), &root);

    XText unbound(XRect(0, 0, 40, 20), "label");
    // Without a parameter a click is not handled.
    EXPECT_FALSE(unbound.Click(XPoint(1, 1)));
    EXPECT_FALSE(unbound.WantsMouse());
}

} // namespace XTextTests
