// Every editor window as a user opens it: by its function key and by its toolbar button; the
// function key closes it again.

#include "e2e/E2ECase.h"
#include "e2e/E2EMainWindow.h"

namespace
{
constexpr int kTimeScale = 4;
constexpr int kNoButton = -1;

struct EditorWindow
{
    const char* key;
    int toolbarButton; // E2EMainWindow::ClickWindowButton's index, kNoButton for none
    const char* title;
};

constexpr EditorWindow kWindows[] = {
    {"F2", 0, "Configuration"},
    {"F3", 1, "SYSTEM OVERVIEW"},
    {"F4", 2, "INPUT PARAMETRIC EQ"},
    {"F5", 3, "Input Graphic Eq"},
    {"F6", 4, "Input Delay"},
    {"F7", 5, "Crossover"},
    {"F8", 6, "Output Parametric Eq"},
    {"F9", 7, "Output Delay"},
    {"F10", 8, "Limiters and Levels"},
    {"F11", 9, "Output Frequency Response"},
    {"F12", kNoButton, "Front Panel Access"},
};
} // namespace

TEST_F(E2ECase, EveryEditorWindowOpensByItsFunctionKeyAndItsToolbarButton)
{
    World().SetTimeScale(kTimeScale);
    const auto main = StartConnected(kTakeUnitsData);
    ASSERT_TRUE(main);
    E2EMainWindow mainWindow(World(), *main);
    for (const EditorWindow& window : kWindows)
    {
        SCOPED_TRACE(window.title);
        ASSERT_TRUE(KeyTo(*main, window.key));
        auto opened = WaitForWindow(window.title, kActMs);
        ASSERT_TRUE(opened) << "not opened by " << window.key;
        Shot(window.key);
        // The key closes the window from the window itself too.
        ASSERT_TRUE(KeyTo(*opened, window.key));
        EXPECT_TRUE(WaitForNoWindow(window.title)) << "not closed by " << window.key;
        if (window.toolbarButton == kNoButton)
            continue;
        mainWindow.ClickWindowButton(window.toolbarButton);
        opened = WaitForWindow(window.title, kActMs);
        ASSERT_TRUE(opened) << "not opened by its toolbar button";
        ASSERT_TRUE(KeyTo(*opened, window.key));
        EXPECT_TRUE(WaitForNoWindow(window.title));
    }
}
