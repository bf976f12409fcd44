#pragma once

#include "e2e/E2EInput.h"
#include "e2e/E2EProcess.h"
#include "e2e/E2EScreenshot.h"
#include "e2e/E2EUnitLog.h"
#include "e2e/E2EWindows.h"
#include "support/TestSupport.h"

// The X connection, without X11 headers, whose macros clash with other headers.
typedef struct _XDisplay Display;
#include <map>
#include <memory>
#include <string>
#include <vector>

/** The machine one end-to-end case runs on, made for it alone: a folder of its own (device folder
    usb/, settings in cfg/ and home/, a private /var/tmp in vartmp/), a virtual display (Xvfb) with a
    window manager on it (openbox, metacity as on a GNOME-style desktop, or xfwm4), the simulated unit
    (build/bin/krx640-sim --log) and the editors (build/bin/KRX-640) it starts. Cases on separate
    worlds can run at the same time.

    Where no private /var/tmp can be made (no right to mount, a root that is no mount point), the
    editors use the machine's /var/tmp: the world then holds kSharedVarTmpLock from its first editor
    on, so that worlds of any test program take turns, and an editor that meets another one's
    instance lock there ends at once, which WhyEnded reports.

    Each program runs in a process group of its own and dies with the test program; the world ends
    them all when it goes (editors first, the display last). The world's programs write their
    standard output and error to <folder>/<program>.out. One world per case, used on the case's
    thread. */
class E2EWorld final
{
public:
    static constexpr int kScreenWidth = 1280;
    static constexpr int kScreenHeight = 1024;
    /** How long a program of the world may take to come up. A display starts in a second or two,
        but on a loaded machine (other cases, other builds) its start, which compiles its keymap,
        has taken more than ten: the bound only ends a world that will not come up at all. */
    static constexpr int kStartMs = 60000;
    /** The lock file that worlds without a private /var/tmp take turns on. */
    static constexpr const char* kSharedVarTmpLock = "/var/tmp/krx640-e2e.lock";
    /** How long a world waits for its turn on the machine's /var/tmp: another case's whole run. */
    static constexpr int kSharedVarTmpWaitMs = 240000;

    /** The window managers a world can run. openbox keeps a window's group above the group and
        never drops a transient; metacity, like the managers of GNOME-style desktops, keeps only a
        transient above its owner; xfwm4 (Xfce's) hands the keyboard from window to window on its
        own schedule, and runs on a session bus of its own (dbus-run-session). */
    enum class WindowManager
    {
        openbox,
        metacity,
        xfwm4
    };
    /** The window manager's program name ("openbox", "metacity", "xfwm4"). */
    static const char* NameOf(WindowManager manager);

    E2EWorld();
    ~E2EWorld();
    E2EWorld(const E2EWorld&) = delete;
    E2EWorld& operator=(const E2EWorld&) = delete;

    /** Makes every program of the world run this many times faster (KRX640_TIME_SCALE), for the
        programs started from now on. 1 unless set. */
    void SetTimeScale(int scale) { timeScale = scale; }

    /** The display with the window manager; false, with the reason in error, when either did not
        come up within kStartMs. */
    bool StartDisplay(std::string& error, WindowManager manager = WindowManager::openbox);
    /** The simulated unit on the world's device folder, with the options; waits until its pipes
        are there. A unit that ran before is started anew on the same pipes (its log starts anew). */
    bool StartUnit(const std::vector<std::string>& options, std::string& error);
    /** The unit on an emulated USB bus instead (build/bin/krx640-usb-emulator, logging to the
        same log): the editors started from now on find it through libusb, under umockdev's preload
        library, with the emulator's options (--held). Waits until the unit is on the bus. */
    bool StartUsbUnit(const std::vector<std::string>& options, std::string& error);
    /** Sends the unit's program the signal (SIGUSR1 lets a held emulated unit go). */
    void SignalUnit(int signal);
    /** Ends the unit as a pulled plug would: SIGKILL, its pipes left behind. */
    void KillUnit();
    /** Ends the unit orderly (SIGTERM: it removes its pipes). */
    void StopUnit();
    bool IsUnitRunning() { return unit.IsRunning(); }

    /** Starts one more editor with the world's folders on the display; null, with the reason in
        error, when it could not be started. Editors of one world share its /var/tmp, so the second
        one meets the first one's instance lock. */
    E2EProcess* StartEditor(std::string& error);
    /** As StartEditor, with the world's environment changed for this editor: the variables of set
        set on top, those of unset left out. */
    E2EProcess* StartEditor(std::string& error, const std::map<std::string, std::string>& set,
                            const std::vector<std::string>& unset);
    /** Why the world's programs cannot come up any more, empty while they can: every editor
        started has ended, or (withUnit) the unit's program ended though the case did not end it.
        Names the program, its exit code and what it printed. */
    std::string WhyEnded(bool withUnit);
    /** The editor started as number index (0 the first). */
    E2EProcess& Editor(size_t index = 0) { return *editors.at(index); }
    size_t EditorCount() const { return editors.size(); }
    /** What the editor started as number index printed (standard output and error). */
    std::string EditorOutput(size_t index = 0) const;

    Display* X() const { return x; }
    E2EInput& Input() { return *input; }
    E2EWindows& Windows() { return *windows; }
    E2EScreenshot& Screen() { return *screen; }
    const E2EUnitLog& UnitLog() const { return unitLog; }
    const std::string& Folder() const { return folder.Path(); }
    /** The folder the editors see as /var/tmp: the world's own, or the machine's where no private
        one can be made. */
    std::string EditorsVarTmp() const;
    /** The editor's settings folder (XDG_CONFIG_HOME). */
    std::string ConfigFolder() const { return folder.Child("cfg"); }
    /** The unit's pipe from the unit to the editor (PIPE01), which the editor reads. */
    std::string UnitToEditorPipe() const;

private:
    /** How many times Xvfb is started when it ends without telling its display number. */
    static constexpr int kXvfbStarts = 3;
    /** How long an Xvfb that told no display number is given to end. */
    static constexpr int kXvfbEndMs = 2000;

    /** Starts Xvfb, which chooses a free display number and tells it on a pipe; false, with the
        reason and what Xvfb printed in error, when it could not be started or told no number. */
    bool StartXvfb(std::string& number, std::string& error);
    /** Starts a unit program with its arguments and the case's options, its output in
        UnitOutputPath, after removing the log a unit before it left. */
    bool StartUnitProgram(std::vector<std::string> arguments, const std::vector<std::string>& options,
                          std::string& error);
    std::string UnitOutputPath() const;
    /** Takes this world's turn on the machine's /var/tmp; false, with the reason, when it did not
        come within kSharedVarTmpWaitMs. */
    bool TakeSharedVarTmp(std::string& error);
    std::map<std::string, std::string> Environment() const;
    bool UnitPipesExist() const;

    TestSupport::TempFolder folder;
    int timeScale = 1;
    std::string displayName;
    std::string usbTestbed; // umockdev's folder of the emulated USB bus; empty without one
    E2EProcess xvfb;
    E2EProcess windowManager;
    E2EProcess unit;
    bool unitMeantToRun = false; // started, and not ended by the case
    int sharedVarTmpLock = -1;   // the descriptor holding kSharedVarTmpLock, -1 until taken
    std::vector<std::unique_ptr<E2EProcess>> editors;
    Display* x = nullptr;
    std::unique_ptr<E2EInput> input;
    std::unique_ptr<E2EWindows> windows;
    std::unique_ptr<E2EScreenshot> screen;
    E2EUnitLog unitLog;
};
