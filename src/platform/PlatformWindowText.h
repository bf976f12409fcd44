#pragma once

#include <string>

/** A text property of a top-level window, for programs outside that look at the window (the
    end-to-end tests read where the editor's keyboard is so). Written on the platform's own
    connection to the display (PlatformXDisplay), without a round trip. GUI thread; nothing without
    a display. Tested through the keyboard report that writes it, which the end-to-end keys case reads. */
class PlatformWindowText final
{
public:
    /** Sets the window's property name to the UTF-8 text. Nothing for a null handle. */
    static void Set(void* windowHandle, const char* name, const std::string& text);

    PlatformWindowText() = delete;
};
