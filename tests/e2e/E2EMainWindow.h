#pragma once

#include "e2e/E2EWindows.h"

#include <string>

class E2EWorld;

/** The editor's main window as a user reaches it: its menu bar, its toolbar's buttons and its
    close box in the window manager's frame. Positions follow the window's layout: a 24-pixel menu
    bar on top, the toolbar under it (36 pixels, buttons from 2 pixels in, each as wide as its skin
    image). */
class E2EMainWindow final
{
public:
    static constexpr int kMenuBarHeight = 24;
    static constexpr int kToolbarHeight = 36;
    /** The File menu's last item. */
    static constexpr const char* kFileExitItem = "Exit";

    E2EMainWindow(E2EWorld& world, const E2EWindows::Window& window) : world(world), window(window) {}

    /** Opens the File menu and clicks its item (only the last item, Exit, is known by place). */
    bool ChooseFileMenuItem(const std::string& item);
    /** Clicks the close box of the frame the window manager draws around the window. */
    bool ClickCloseBox();
    /** Clicks the toolbar's window button number index, in the toolbar's order: Configuration,
        System Overview, Input PEQ, Input GEQ, Input Delay, Crossover, Output PEQ, Output Delay,
        Output Levels, Frequency Response. */
    void ClickWindowButton(int index);

private:
    E2EWorld& world;
    E2EWindows::Window window;
};
