#pragma once

#include "e2e/E2EWindows.h"

#include <juce_graphics/juce_graphics.h>
#include <optional>
#include <string>

class E2EWorld;

/** The editor's main window as a user reaches it: its menu bar, its toolbar's buttons, the front
    panel's MUTE buttons and gain faders, the status line and its close box in the window manager's frame.
    Positions follow the window's layout: a 24-pixel menu bar on top, the toolbar under it (36
    pixels, buttons from 2 pixels in, each as wide as its skin image), the unit's front panel under
    that, the 22-pixel status bar at the bottom. */
class E2EMainWindow final
{
public:
    static constexpr int kMenuBarHeight = 24;
    static constexpr int kToolbarHeight = 36;
    static constexpr int kStatusBarHeight = 22;
    /** The File menu's last item. */
    static constexpr const char* kFileExitItem = "Exit";
    /** The Window menu's items, in order. */
    static constexpr const char* kWindowMenuItems[] = {
        "Configuration",       "System Overview",    "Input Parametric Eq",  "Input Graphic Eq",
        "Input Delay",         "Crossover",          "Output Parametric Eq", "Output Delay",
        "Limiters and Levels", "Frequency Response", "Front Panel Access",   "Presets",
        "Contact Closure"};

    E2EMainWindow(E2EWorld& world, const E2EWindows::Window& window) : world(world), window(window) {}

    /** Opens the File menu and clicks its item (only the last item, Exit, is known by place). */
    bool ChooseFileMenuItem(const std::string& item);
    /** Opens the Window menu and clicks the item (one of kWindowMenuItems). */
    bool ChooseWindowMenuItem(const std::string& item);
    /** Clicks the close box of the frame the window manager draws around the window. */
    bool ClickCloseBox();
    /** Clicks the toolbar's window button number index, in the toolbar's order: Configuration,
        System Overview, Input PEQ, Input GEQ, Input Delay, Crossover, Output PEQ, Output Delay,
        Output Levels, Frequency Response. */
    void ClickWindowButton(int index);
    /** The toolbar's window button number index as it shows now: lit while its window is open. */
    juce::Image GrabWindowButton(int index) const;
    /** Drags the window by the title bar of the frame the window manager draws, so that its client
        area's top-left goes to x, y; the window as it then stands (the manager may stop it short at
        a screen edge), none when it did not settle. */
    std::optional<E2EWindows::Window> DragTo(int x, int y);
    /** Clicks the toolbar's compare button, which switches the unit between edit and compare mode
        (shown while a unit is connected). */
    void ClickCompareButton();
    /** The toolbar's compare button as it shows now: lit in compare mode. */
    juce::Image GrabCompareButton() const;
    /** Clicks the MUTE button of the front panel's output number index (0 the first). */
    void ClickOutputMute(int index);
    /** The MUTE button of the front panel's output number index as it shows now: lit while muted. */
    juce::Image GrabOutputMute(int index) const;
    /** Drags the gain fader of the front panel's output number index from the middle of its track
        some way up, as a user moves it. */
    void DragOutputFader(int index);
    /** The gain fader of the front panel's output number index as it shows now. */
    juce::Image GrabOutputFader(int index) const;
    /** The status bar as it shows now (the program's version and its status text). */
    juce::Image GrabStatusLine() const;
    /** The front panel's USB light as it shows now: lit while a unit is connected. */
    juce::Image GrabUsbLight() const;

private:
    E2EWorld& world;
    E2EWindows::Window window;
};
