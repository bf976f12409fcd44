/*
 * Tests the GUI helpers against fakes and against the real desktop. FakeMonitors and FakeChooser
 * install themselves as the global monitor list and colour chooser while they exist.
 * ChooserPresser drives the real colour dialog through a ModalDialogDriver. The tests cover
 * monitor lookup and centring, the pointer and wait-cursor state seen through GuiViewServices,
 * colour choosing, a debug console fed from threads, and the view inspector's fields and mark.
 */
#include "gui/GuiHelpers.h"

#include "gui/GuiViewServices.h"
#include "gui/IColourChooser.h"
#include "gui/IMonitorList.h"
#include "gui/JUCEColourChooser.h"
#include "gui/XDebugConsole.h"
#include "gui/XViewExplorer.h"
#include "support/gui/ViewTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <juce_gui_extra/juce_gui_extra.h>
#include <thread>
#include <vector>

namespace GuiHelpersTests
{
class FakeMonitors final : public IMonitorList
{
public:
    // Registered for its lifetime; once the destructor sets the list back to null, the helpers
    // report the test display's real monitors, as the end of the monitor test shows.
    explicit FakeMonitors(std::vector<XRect> areasIn) : areas(std::move(areasIn)) { SetMonitorList(this); }
    ~FakeMonitors() override { SetMonitorList(nullptr); }
    std::vector<XRect> GetWorkAreas() override { return areas; }
    std::vector<XRect> areas;
};

class FakeChooser final : public IColourChooser
{
public:
    FakeChooser() { SetColourChooser(this); }
    ~FakeChooser() override { SetColourChooser(nullptr); }
    // Records the colour it was offered and fills chosen only when confirm is set; the alpha of 7
    // shows whether the caller forces the result opaque.
    bool Choose(const XRGB& initialIn, XRGB& chosen) override
    {
        initial = initialIn;
        if (confirm)
            chosen = XRGB(1, 2, 3, 7);
        return confirm;
    }
    bool confirm = false;
    XRGB initial;
};

/** Sets a colour in the colour dialog and presses one of its buttons as soon as it is modal. */
class ChooserPresser final
{
public:
    ChooserPresser(const char* buttonName, juce::Colour colour)
        : driver(
              [buttonName, colour](juce::Component& modal)
              {
                  // Both the selector and the button are found by the names JUCEColourChooser
                  // gives them; if either is missing, that step is skipped.
                  if (auto* selector = dynamic_cast<juce::ColourSelector*>(
                          GuiTestSupport::FindNamed(modal, JUCEColourChooser::kSelectorName)))
                      selector->setCurrentColour(colour);
                  if (auto* button =
                          dynamic_cast<juce::Button*>(GuiTestSupport::FindNamed(modal, buttonName)))
                      button->triggerClick();
                  return true;
              })
    {
    }

private:
    GuiTestSupport::ModalDialogDriver driver;
};

TEST(GuiHelpersTest, MonitorAreasComeFromTheMonitorList)
{
    {
        FakeMonitors monitors({XRect(0, 0, 1920, 1040), XRect(1920, 0, 3200, 1024)});
        EXPECT_EQ(GetMonitorCount(), 2);
        EXPECT_EQ(GetMonitorArea(1), XRect(1920, 0, 3200, 1024));
        // An index that is too large or negative falls back to the first monitor.
        EXPECT_EQ(GetMonitorArea(5), XRect(0, 0, 1920, 1040));
        EXPECT_EQ(GetMonitorArea(-1), XRect(0, 0, 1920, 1040));

        // A dialog whose parent window lies on the second monitor is fitted to that monitor.
        XView window(XRect(2000, 100, 2400, 400));
        // The window lies inside the second area, so that area is returned; a window on no
        // monitor, or no window at all, gets the first.
        EXPECT_EQ(GetWindowArea(&window), XRect(1920, 0, 3200, 1024));
        XView offScreen(XRect(5000, 5000, 5100, 5100));
        EXPECT_EQ(GetWindowArea(&offScreen), XRect(0, 0, 1920, 1040));
        EXPECT_EQ(GetWindowArea(nullptr), XRect(0, 0, 1920, 1040));
    }
    {
        FakeMonitors none({});
        EXPECT_EQ(GetMonitorCount(), 0);
        EXPECT_EQ(GetMonitorArea(0), kFallbackMonitorArea);
        // With no monitors, a window's area also falls back to 0,0,1024,768.
        EXPECT_EQ(GetWindowArea(nullptr), XRect(0, 0, 1024, 768));
    }
    // The display of the test's X server.
    ASSERT_GE(GetMonitorCount(), 1);
    EXPECT_EQ(GetMonitorArea(5), GetMonitorArea(0));
    const XRect area = GetMonitorArea(0);
    EXPECT_GT(area.right - area.left, 0);
    EXPECT_GT(area.bottom - area.top, 0);
}

TEST(GuiHelpersTest, CenterRectInKeepsTheSizeAndClampsAtZero)
{
    // (400 − 100) / 2 = 150 and (300 − 50) / 2 = 125; next, 1920 + (1280 − 100) / 2 = 2510 and
    // (1024 − 50) / 2 = 487; last, a rect larger than the area would start at −100, so it is
    // clamped to 0 and keeps its size.
    EXPECT_EQ(CenterRectIn(XRect(0, 0, 100, 50), XRect(0, 0, 400, 300)), XRect(150, 125, 250, 175));
    EXPECT_EQ(CenterRectIn(XRect(5, 5, 105, 55), XRect(1920, 0, 3200, 1024)), XRect(2510, 487, 2610, 537));
    EXPECT_EQ(CenterRectIn(XRect(0, 0, 500, 400), XRect(0, 0, 300, 200)), XRect(0, 0, 500, 400));
}

TEST(GuiHelpersTest, PointerFlagWaitCursorAndPointerPlacement)
{
    IViewServices& services = GetGuiViewServices();
    EXPECT_TRUE(IsMousePointerShown());
    HideMousePointer();
    EXPECT_FALSE(IsMousePointerShown());
    // The helper's flag and the services' cursor state agree.
    EXPECT_FALSE(services.IsCursorShown());
    ShowMousePointer();
    EXPECT_TRUE(services.IsCursorShown());

    EXPECT_FALSE(IsBusy());
    ShowWaitCursor();
    EXPECT_TRUE(IsBusy());
    EXPECT_TRUE(services.IsWaitCursorOn());
    HideWaitCursor();
    EXPECT_FALSE(IsBusy());
    EXPECT_FALSE(services.IsWaitCursorOn());

    // A drag puts the pointer back where it started.
    const juce::Point<int> start(123, 234);
    SetMousePosition(start.x, start.y);
    // The pointer is moved through the desktop, so the loop runs until the desktop reports the new
    // position.
    EXPECT_TRUE(
        GuiTestSupport::RunLoopUntil([&] { return juce::Desktop::getMousePosition() == start; }, 5000));
    SetMousePosition(40, 50);
    EXPECT_TRUE(GuiTestSupport::RunLoopUntil(
        [&] { return juce::Desktop::getMousePosition() == juce::Point<int>(40, 50); }, 5000));
}

TEST(GuiHelpersTest, ColourChooserSetsAnOpaqueColourOnlyWhenConfirmed)
{
    FakeChooser chooser;
    XRGB colour(10, 20, 30, 40);
    EXPECT_FALSE(ChooseSystemColour(colour));
    EXPECT_EQ(colour, XRGB(10, 20, 30, 40));
    // The chooser is offered the colour with its alpha forced to 255; on cancel, the caller's
    // colour is left unchanged.
    EXPECT_EQ(chooser.initial, XRGB(10, 20, 30, 255));
    chooser.confirm = true;
    EXPECT_TRUE(ChooseSystemColour(colour));
    // The confirmed colour's RGB is copied, but alpha is set to 255 rather than the chooser's 7.
    EXPECT_EQ(colour, XRGB(1, 2, 3, 255));
}

TEST(GuiHelpersTest, TheDialogReturnsFalseOnCancelAndTheColourOnOk)
{
    XRGB colour(10, 20, 30, 40);
    {
        // Scoped to this block so that the OK presser below is the only driver for the second
        // dialog.
        ChooserPresser cancel(JUCEColourChooser::kCancelButtonName, juce::Colour(200, 100, 50));
        EXPECT_FALSE(ChooseSystemColour(colour));
    }
    EXPECT_EQ(colour, XRGB(10, 20, 30, 40));

    ChooserPresser ok(JUCEColourChooser::kOkButtonName, juce::Colour(200, 100, 50));
    EXPECT_TRUE(ChooseSystemColour(colour));
    EXPECT_EQ(colour, XRGB(200, 100, 50, 255));
    EXPECT_EQ(JUCEColourChooser::GetCustomColour(0), XRGB(255, 255, 255));
}

TEST(GuiHelpersTest, DebugConsoleKeepsLinesUntilItHasAnEditor)
{
    XDebugConsole console;
    FlushDebugConsole(nullptr);
    console.AddLine("first");
    FlushDebugConsole(&console);
    // Without an editor a flush keeps the line queued; a null console is also accepted.
    EXPECT_EQ(console.CountQueuedLines(), 1);

    juce::TextEditor editor;
    editor.setMultiLine(true);
    console.SetEditor(&editor);
    console.AddLine("second");
    FlushDebugConsole(&console);
    EXPECT_EQ(console.CountQueuedLines(), 0);
    // Once an editor is set, a flush appends the queued lines in order, each followed by a
    // newline.
    EXPECT_EQ(editor.getText(), "first\nsecond\n");

    // Threads queue while the GUI thread flushes: every line arrives once.
    constexpr int kThreads = 4;
    constexpr int kLines = 50;
    std::atomic<int> running{kThreads};
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back(
            [&console, &running, t]
            {
                for (int i = 0; i < kLines; ++i)
                    console.AddLine(XString(t * 1000 + i));
                --running;
            });
    // Flushing runs while the writers still add lines; the flush after join collects what remains.
    while (running > 0)
        FlushDebugConsole(&console);
    for (auto& writer : writers)
        writer.join();
    FlushDebugConsole(&console);
    EXPECT_EQ(console.CountQueuedLines(), 0);
    juce::StringArray lines;
    lines.addLines(editor.getText());
    lines.removeEmptyStrings();
    // The 2 earlier lines plus 4 × 50 = 202; removing empty strings discards the blank entry left
    // after the final newline.
    EXPECT_EQ(lines.size(), 2 + kThreads * kLines);
    // Detached before the editor on the stack is destroyed.
    console.SetEditor(nullptr);
}

TEST(GuiHelpersTest, InspectorListsTheTargetsFrameAndMarksIt)
{
    ViewTest::Application();
    GuiViewServices& services = GetGuiViewServices();
    // Installs the GUI services globally for the inspector; they are removed again at the end.
    IViewServices::Set(&services);
    XView window(XRect(0, 0, 300, 200));
    auto* target = new XView(XRect(10, 20, 60, 45));
    window.AddChild(target);

    // Closed, the inspector ignores presses.
    services.InspectorSelectView(target);
    EXPECT_EQ(XViewExplorer::Get().GetTarget(), nullptr);

    XViewExplorer::Get().Open();
    ASSERT_TRUE(XViewExplorer::Get().IsOpen());
    ShowWaitCursor();
    // While the wait cursor is shown, a press on a view is also ignored.
    services.InspectorSelectView(target);
    EXPECT_EQ(XViewExplorer::Get().GetTarget(), nullptr);
    HideWaitCursor();
    services.InspectorSelectView(target);

    XViewExplorer& inspector = XViewExplorer::Get();
    ASSERT_EQ(inspector.GetTarget(), target);
    // The fields show left, top, width and height: 10, 20, 60 − 10 = 50 and 45 − 20 = 25.
    ASSERT_EQ(inspector.CountFields(), 4);
    const char* const values[] = {"10", "20", "50", "25"};
    for (int i = 0; i < 4; ++i)
    {
        juce::TextEditor* field = inspector.GetField(i);
        EXPECT_EQ(field->getText(), values[i]) << i;
        // Stacked 30 apart from y = 35, each 130 wide and 15 high.
        EXPECT_EQ(field->getBounds(), juce::Rectangle<int>(60, 35 + 30 * i, 130, 15)) << i;
    }
    EXPECT_EQ(inspector.GetField(0)->getName(), "X-Pos");
    // The target's frame grown by 3 on each side: 10 − 3 = 7, 20 − 3 = 17, 50 + 6 = 56 and 25 + 6
    // = 31.
    EXPECT_EQ(inspector.GetMarkBounds(), juce::Rectangle<int>(7, 17, 56, 31));

    // A view inside the inspector itself is never its target.
    XView inside;
    inspector.GetWindow()->addChildComponent(inside);
    InspectView(&inside);
    EXPECT_EQ(inspector.GetTarget(), target);
    inspector.GetWindow()->removeChildComponent(&inside);

    window.RemoveChild(target);
    delete target;
    // Deleting the target clears it from the inspector.
    EXPECT_EQ(inspector.GetTarget(), nullptr);
    CloseViewInspector();
    IViewServices::Set(nullptr);
}

} // namespace GuiHelpersTests
