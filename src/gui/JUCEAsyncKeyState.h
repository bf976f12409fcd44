#pragma once

#include "core/IAsyncKeyState.h"

#include <atomic>

/** The asynchronous key state: on the message thread the modifier keys as the toolkit has them and
    the mouse buttons the window system has held now (PlatformPointerButtons); on other threads the
    reading last taken on the message thread (the toolkit's state may only be read there). The GUI
    application installs the process-wide instance at start-up (Install) and removes it at exit
    (Uninstall). */
class JUCEAsyncKeyState final : public IAsyncKeyState
{
public:
    bool IsDown(Key key) override;

    /** Installs the process-wide instance as the asynchronous key state. */
    static void Install();
    /** Removes it again when it is the installed one. */
    static void Uninstall();

private:
    /** The toolkit's modifier flags as last read on the message thread. */
    std::atomic<int> lastReading{0};
};
