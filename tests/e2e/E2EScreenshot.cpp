/*
 * Reads rectangles of the root window through Xlib into JUCE RGB images, saves images as PNG files
 * under the screenshot folder, and compares images pixel by pixel. Grab is the only method that
 * reads the screen, and GrabScreen passes it the whole screen. CountDifferentPixels and
 * CountPixelsNear both judge pixels with Near, which has a per-channel tolerance.
 */
#include "e2e/E2EScreenshot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdlib>

namespace
{
bool Near(juce::Colour first, juce::Colour second, int tolerance)
{
    // Red, green and blue are compared separately and alpha is ignored. With tolerance 2,
    // (10,10,10) is near (12,9,10) but not (13,10,10).
    return std::abs(first.getRed() - second.getRed()) <= tolerance &&
           std::abs(first.getGreen() - second.getGreen()) <= tolerance &&
           std::abs(first.getBlue() - second.getBlue()) <= tolerance;
}
} // namespace

juce::Image E2EScreenshot::Grab(int x, int y, int width, int height) const
{
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    // A rectangle that reaches past any screen edge gives an invalid image, not a clipped one. On
    // a 1920-pixel-wide screen, x 1900 with width 46 fails.
    if (width <= 0 || height <= 0 || x < 0 || y < 0 || x + width > screenWidth || y + height > screenHeight)
        return {};
    // XSync waits until the server has handled every earlier request, so the shot shows what they
    // drew.
    XSync(display, False);
    XImage* shot = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned int>(width),
                             static_cast<unsigned int>(height), AllPlanes, ZPixmap);
    if (shot == nullptr)
        return {};
    juce::Image image(juce::Image::RGB, width, height, false);
    {
        juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
            {
                const unsigned long pixel = XGetPixel(shot, column, row);
                // Red is taken from bits 16 to 23 of the pixel value, green from bits 8 to 15 and
                // blue from bits 0 to 7.
                pixels.setPixelColour(column, row,
                                      juce::Colour(static_cast<juce::uint8>((pixel >> 16) & 0xFF),
                                                   static_cast<juce::uint8>((pixel >> 8) & 0xFF),
                                                   static_cast<juce::uint8>(pixel & 0xFF)));
            }
    }
    XDestroyImage(shot);
    return image;
}

juce::Image E2EScreenshot::GrabScreen() const
{
    return Grab(0, 0, DisplayWidth(display, DefaultScreen(display)),
                DisplayHeight(display, DefaultScreen(display)));
}

std::string E2EScreenshot::Save(const juce::Image& image, const std::string& name)
{
    if (!image.isValid())
        return {};
    const juce::File folder = juce::File(KRX_SCREENSHOT_DIR).getChildFile("e2e");
    folder.createDirectory();
    const juce::File file = folder.getChildFile(juce::String(name) + ".png");
    // FileOutputStream appends to an existing file, so the old file is removed first and the PNG
    // holds only this image.
    file.deleteFile();
    juce::FileOutputStream stream(file);
    juce::PNGImageFormat png;
    if (!stream.openedOk() || !png.writeImageToStream(image, stream))
        return {};
    return file.getFullPathName().toStdString();
}

bool E2EScreenshot::Alike(const juce::Image& first, const juce::Image& second)
{
    return CountDifferentPixels(first, second) == 0;
}

int E2EScreenshot::CountDifferentPixels(const juce::Image& first, const juce::Image& second, int tolerance)
{
    // Returns -1, never a count, for an invalid image or for sizes that differ. A caller testing
    // "> 0" therefore reads a failed grab as "no difference".
    if (!first.isValid() || !second.isValid() || first.getBounds() != second.getBounds())
        return -1;
    int count = 0;
    for (int row = 0; row < first.getHeight(); ++row)
        for (int column = 0; column < first.getWidth(); ++column)
            count += Near(first.getPixelAt(column, row), second.getPixelAt(column, row), tolerance) ? 0 : 1;
    return count;
}

int E2EScreenshot::CountPixelsNear(const juce::Image& image, juce::Colour colour, int tolerance)
{
    int count = 0;
    for (int row = 0; row < image.getHeight(); ++row)
        for (int column = 0; column < image.getWidth(); ++column)
            count += Near(image.getPixelAt(column, row), colour, tolerance) ? 1 : 0;
    return count;
}
