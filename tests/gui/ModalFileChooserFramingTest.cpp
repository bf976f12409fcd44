// The file chooser shows where it was placed, centred over the window it was opened from, also when
// the window manager is slow to carry out what the program asks of its window: the case plays such
// a window manager itself, on a display without one.

#include "gui/ModalFileChooser.h"
#include "support/gui/GuiTestSupport.h"
#include "support/gui/LateWindowManager.h"
#include "support/gui/OpenerWindow.h"

#include <gtest/gtest.h>
#include <string>

namespace ModalFileChooserFramingTests
{
/** A bound on each step: a window of the program's own process. */
constexpr int kStepMs = 10000;

TEST(ModalFileChooserFraming,
     TheChooserShowsCentredOverItsOpenerWhenTheWindowManagerCarriesOutItsRequestsLate)
{
    TestSupport::TempFolder folder;
    OpenerWindow opener;
    ASSERT_TRUE(GuiTestSupport::RunLoopUntil([&] { return opener.isShowing(); }, kStepMs));

    // A busy window manager, slow to carry out what the program asks of the chooser's window: to
    // place it at the screen's corner, where it is made, then over the opener, then to show it.
    LateWindowManager manager;
    if (!manager.IsManaging())
        GTEST_SKIP() << "another window manager runs on the display: the case plays one itself";
    ModalFileChooser chooser("Save As...", ModalFileChooser::Mode::saveFile, juce::File(folder.Path()),
                             "*.qm7", "new.qm7");
    juce::Component& window = chooser.GetWindow();
    const unsigned long handle = OpenerWindow::HandleOf(window);
    ASSERT_TRUE(manager.RunLoopUntil([&] { return manager.AskedToPlace(handle); }, kStepMs))
        << "the toolkit asked no place for the chooser's window";
    DrawnMark mark;
    mark.setBounds(0, 0, 1, 1);
    window.addAndMakeVisible(mark);
    chooser.Launch(&opener, [](const juce::File&) {});
    // The manager carries out the corner place once the chooser is placed over the opener and shown:
    // the toolkit hears of it and reads the window there before it first draws the window.
    manager.PlaceFirst(handle);
    ASSERT_TRUE(manager.RunLoopUntil([&] { return mark.drawn; }, kStepMs))
        << "the toolkit never drew the chooser";

    // The manager catches up with the rest.
    manager.CatchUp();
    int x = 0;
    int y = 0;
    ASSERT_TRUE(manager.RunLoopUntil(
        [&]
        { return manager.ShownPlace(handle, x, y) && juce::Point<int>(x, y) == window.getScreenPosition(); },
        kStepMs))
        << "the window system and the toolkit never agreed where the chooser is";
    const juce::Rectangle<int> shown(x, y, window.getWidth(), window.getHeight());
    GuiTestSupport::TakeScreenshot(window, "chooser-placed-by-a-late-window-manager");
    EXPECT_EQ(shown.getCentre().toString().toStdString(),
              opener.getScreenBounds().getCentre().toString().toStdString())
        << "the chooser shows at " << shown.toString() << " over the opener at "
        << opener.getScreenBounds().toString();
}

} // namespace ModalFileChooserFramingTests
