#pragma once

/** The mouse buttons the window system has held now, asked on the platform's own connection to the
    display (PlatformXDisplay), so that the asking leaves the toolkit's own record of the buttons
    alone: JUCE's real-time query marks its record stale, and then stamps the next pointer event it
    handles with the buttons held at that later moment, so that a move handled late on a busy machine
    (the pointer's way to a button) became a press where the pointer only passed. GUI thread. */
class PlatformPointerButtons final
{
public:
    static constexpr int kLeft = 1;
    static constexpr int kRight = 2;
    static constexpr int kMiddle = 4;

    /** The buttons held (kLeft, kRight, kMiddle); 0 without a display. */
    static int Held();

    PlatformPointerButtons() = delete;
};
