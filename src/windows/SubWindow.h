#pragma once

#include "core/XMessageCodes.h"
#include "core/XString.h"
#include "device/ISubWindow.h"
#include "gui/XPopupWindow.h"

#include <cstdint>

class XPict;

/** The base of every editor window: a skinned popup window of a fixed size taken from its background
    picture (picture + 6 wide, picture + the style's title-bar height + 4 high), whose title bar
    shows the unit's current preset, program name and configuration, and whose content is built by
    the first Show (BuildContent, once in the window's life).

    A window that owns a window-open parameter (ids 70..79 of the main group) names it at
    construction: Show sets it to 1 and Hide (also the close box, Escape and the window manager's
    close request and its minimise box) to 0, as a user change; minimised on its own by the window
    manager the window closes, and minimised with the window it was opened from it counts as closed
    (0) until it is back (1). The application shows and hides the window when that parameter
    changes, so each side tolerates being called back by the other.

    The first Show also applies the current preset's lock mode to every region parameter
    (RegionsManager::ApplyPresetLockMode). Neither that nor what the content's build writes marks the
    preset document changed: the document keeps the mark it had before.

    A concrete window watches its parameters under four-character keys, ends its ParamChanged with
    SubWindow::ParamChanged, and calls XParam::ForgetWatcher(this) first thing in its destructor
    when it owns parameters it watches. Added to a view as a child, the window stays hidden until
    shown.

    Each time it opens, the window takes its place from the main window (the window it was opened
    from, or the one that opened that): the place the user last moved it to, relative to the main
    window, kept in the settings ("leftInMain", "topInMain") across runs; else the main window's area
    below its bars, or, opened from another window, the middle of that window. The place is kept on
    a monitor and below the main window's bars (WindowPlacement). A minimised window comes back
    where it was. GUI thread only; the window is hooked to the application's looper at construction, so
    notifications of other threads arrive on the GUI thread. */
class SubWindow : public XPopupWindow, public ISubWindow
{
public:
    static constexpr int32_t kNoWindowParam = -1;
    /** Where the background picture lies in the content, and what the frame adds to its size. */
    static constexpr int32_t kBackgroundLeft = 2;
    static constexpr int32_t kBackgroundTop = 2;
    static constexpr int32_t kExtraWidth = 6;
    static constexpr int32_t kExtraHeight = 4;
    /** The least strip repainted when a parameter shown in the title bar changes; the whole title
        bar when it is higher (the title's descenders reach below this). */
    static constexpr int32_t kTitleRepaintHeight = 28;

    /** The keys the window watches the title bar's parameters under (the style's paths). */
    static constexpr int32_t kCurrentConfigKey = static_cast<int32_t>(FourCharCode(" cfg"));
    static constexpr int32_t kProgramNameKey = static_cast<int32_t>(FourCharCode(" psn"));
    static constexpr int32_t kCurrentPresetKey = static_cast<int32_t>(FourCharCode(" cps"));

    /** title: the window's title, label and handler name (which also keys its saved position);
        backgroundImage: the skin name of its background picture; windowParamId: its window-open
        parameter (kNoWindowParam: none). The window is hidden, without content. */
    SubWindow(const XString& title, const XString& backgroundImage, int32_t windowParamId = kNoWindowParam);
    /** Stops watching every parameter first. */
    ~SubWindow() override;

    /** The settings values of the place the user gave the window, relative to the main window. */
    static constexpr const char* kLeftInMainValue = "leftInMain";
    static constexpr const char* kTopInMainValue = "topInMain";

    /** Builds the content on the first call (then marks the document clean and applies the lock
        mode), puts the window on the desktop when it is not, takes its place when it was hidden,
        shows it in front (back from minimised) and sets its window-open parameter to 1. */
    void Show() override;
    /** Hides the window and sets its window-open parameter to 0. */
    void Hide() override;
    /** Shown and not minimised. */
    bool IsShown() const override { return IsOpen(); }
    /** The base's, and the place the user gave the window relative to the main window. */
    void SaveWindowPos() override;

    /** The base's show parameter; then, while the window is visible, a value change of a title-bar
        parameter repaints the title bar (TitleStripHeight). */
    void ParamChanged(int32_t code, XParam* param, int32_t key) override;
    const char* GetClassNameText() const override { return "SubWindow"; }

    bool IsContentBuilt() const { return contentBuilt; }
    /** The height of the strip repainted for the title: the title bar's, at least kTitleRepaintHeight. */
    int32_t TitleStripHeight() const;
    /** The background picture, a child of the content view (its size is the window's content size). */
    XPict* GetBackground() const { return background; }

protected:
    /** Keeps the window's place relative to the main window as the user's. */
    void MovedByUser() override;
    /** Minimised on its own (by the window manager), the window closes. Minimised with the window
        it was opened from, it counts as closed: its window-open parameter follows (0 while it is
        minimised, 1 once it is back). */
    void minimisationStateChanged(bool isNowMinimised) override;
    /** Whether the current preset's lock is on ("QM7\currentPresetLockMode" is 1): its graphs then take no
        drag. */
    static bool IsPresetLockOn();

private:
    /** Sets the window-open parameter, when the window has one, as a user change. */
    void SetWindowParam(double value);
    /** Places the window before it opens (see the class comment). */
    void TakePlace();
    /** Reads the user's place from the settings, once. */
    void LoadUserPlace();

    const int32_t windowParamId;
    XPict* background = nullptr; // child of the content view
    bool contentBuilt = false;
    /** The place the user moved the window to, relative to the main window's top-left corner. */
    juce::Point<int> placeInMain;
    bool placedByUser = false;
    bool userPlaceLoaded = false;
};
