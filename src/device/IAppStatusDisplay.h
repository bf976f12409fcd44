#pragma once

#include "core/XString.h"

#include <cstdint>

/** What the device link and the global tables show through the application: the status bar's text,
    the toolbar's compare button and the picture of the unit's front-panel display.

    The application object implements it and registers itself for its lifetime (SetAppServices);
    until then, and in headless programs, GetAppStatusDisplay answers with defaults that show
    nothing. Any thread may call it; an implementation must outlive every call. */
class IAppStatusDisplay
{
public:
    virtual ~IAppStatusDisplay() = default;

    /** Sets the status-bar text parameter Status (id 61) to a prefix plus text, every ':' replaced by
        '|', with notification. */
    virtual void SetStatusText(const XString& text) = 0;
    /** Show or hide the toolbar's compare button (hidden while all parameters travel). */
    virtual void ShowCompareButton() = 0;
    virtual void HideCompareButton() = 0;
    /** Plots the 8 bits of one front-panel display byte into the display picture, bit 7 at x. */
    virtual void DrawDisplayColumn(int32_t row, int32_t x, int32_t bits) = 0;
};

/** Registers the application's status and display (null: back to the defaults); the caller keeps
    ownership. Thread-safe. */
void SetAppStatusDisplay(IAppStatusDisplay* statusDisplay);
/** The registered status and display, or the defaults; never null. */
IAppStatusDisplay& GetAppStatusDisplay();
