#pragma once

class XParam;

/** What the preset document asks of the application's editor windows after it loaded, reset or
    changed parameters: the delay windows' own helper parameters and the front-panel access window's
    tables and rows brought in line.

    The application object implements it and registers itself for its lifetime (SetAppServices);
    until then, and in headless programs, GetAppWindowControl answers with defaults that do nothing.
    Called from the main thread unless an operation says otherwise; an implementation must outlive
    every call. */
class IAppWindowControl
{
public:
    virtual ~IAppWindowControl() = default;

    /** Resets the delay windows' own helper parameters after a load or a new document. */
    virtual void RefreshDelayWindows() = 0;
    /** Updates both tables of the front-panel access window. */
    virtual void RefreshFrontPanelWindow() = 0;
    /** Repaints that parameter's row in the front-panel access window (nothing during start-up).
        Any thread. */
    virtual void RepaintFrontPanelParam(XParam* param) = 0;
};

/** Registers the application's window control (null: back to the defaults); the caller keeps
    ownership. Thread-safe. */
void SetAppWindowControl(IAppWindowControl* windowControl);
/** The registered window control, or the defaults; never null. */
IAppWindowControl& GetAppWindowControl();
