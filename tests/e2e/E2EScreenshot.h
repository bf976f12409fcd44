#pragma once

// The X connection, without X11 headers, whose macros clash with other headers.
typedef struct _XDisplay Display;
#include <juce_graphics/juce_graphics.h>
#include <string>

/** What the screen shows: grabs a rectangle of the display's root window (all windows as drawn on
    top of each other) into an image, and saves images as PNG files in build/screenshots/e2e/, where
    a person can look at what a case saw. Compare regions or colours at points, never a whole
    stored picture. Does not own the display connection. */
class E2EScreenshot final
{
public:
    explicit E2EScreenshot(Display* display) : display(display) {}

    /** The rectangle of the screen; an invalid image when it lies outside the screen. */
    juce::Image Grab(int x, int y, int width, int height) const;
    /** The whole screen. */
    juce::Image GrabScreen() const;

    /** Saves the image as build/screenshots/e2e/<name>.png; the path, empty when it failed. */
    static std::string Save(const juce::Image& image, const std::string& name);
    /** How many pixels of two images of one size differ by more than tolerance in a channel. */
    static int CountDifferentPixels(const juce::Image& first, const juce::Image& second, int tolerance = 8);
    /** Whether two images of one size show the same picture: no pixel differs beyond the tolerance. */
    static bool Alike(const juce::Image& first, const juce::Image& second);
    /** How many pixels of the image lie within tolerance of the colour. */
    static int CountPixelsNear(const juce::Image& image, juce::Colour colour, int tolerance = 8);

private:
    Display* display;
};
