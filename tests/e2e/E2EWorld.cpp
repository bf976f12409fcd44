/*
 * Builds one case's isolated world inside its own folder: a virtual X server with a window
 * manager, the simulated or emulated unit, and editor processes. All of them start with an
 * environment that points their display, USB folder, configuration and home into that folder. The
 * display comes first, since StartDisplay opens the connection that the input, window and
 * screenshot helpers share and then starts the window manager. StartUsbUnit must run before the
 * editors start, because only then does Environment carry the emulator's variables. WhyEnded turns
 * a process that ended early into a report drawn from the output files.
 */
#include "e2e/E2EWorld.h"

#include "e2e/E2EPoll.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
constexpr const char* kUnitName = "unit0";
constexpr const char* kUmockdevPreload = "libumockdev-preload.so.0";
/** The line in which the USB emulator names its test bed's folder. */
constexpr const char* kTestbedLine = "UMOCKDEV_DIR=";
/** The descriptor on which Xvfb tells the display number it chose. */
constexpr int kDisplayFd = 3;

/** Windows come and go while a case looks at them: a request about a window that has just gone is
    answered with an error, which must not end the test program (Xlib's default handler would). */
int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

bool IsFifo(const std::string& path)
{
    struct stat info
    {
    };
    return stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
}

/** Reads the display number that Xvfb writes to the pipe, waiting up to timeoutMs. */
std::string ReadDisplayNumber(int fd, int timeoutMs)
{
    std::string number;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end)
    {
        pollfd ready{fd, POLLIN, 0};
        // Polls in short slices so the deadline is checked between them; a slice with no data just
        // loops.
        if (poll(&ready, 1, E2EPoll::kPollMs) <= 0)
            continue;
        char buffer[16];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // End of file or a read error gives up at once with an empty number.
        if (got <= 0)
            break;
        number.append(buffer, static_cast<size_t>(got));
        // The text up to the first newline is the number: "99\n" gives "99".
        if (number.find('\n') != std::string::npos)
            return number.substr(0, number.find('\n'));
    }
    return {};
}
} // namespace

E2EWorld::E2EWorld() : unitLog(folder.Child("frames.log"))
{
    for (const char* sub : {"usb", "cfg", "home", "vartmp"})
        mkdir(folder.Child(sub).c_str(), 0755);
    // chmod is used instead of mkdir's mode, which the umask narrows, to give the folder
    // /var/tmp's sticky, world-writable mode 01777.
    chmod(folder.Child("vartmp").c_str(), 01777);
}

E2EWorld::~E2EWorld()
{
    // Editors and the unit end first, then the helpers that hold the display connection are reset
    // before it closes. The window manager and Xvfb end last.
    for (auto& editor : editors)
        editor->Stop(1000);
    unit.Stop(1000);
    screen.reset();
    windows.reset();
    input.reset();
    if (x != nullptr)
        XCloseDisplay(x);
    windowManager.Stop(1000);
    xvfb.Stop(1000);
    // Closing the descriptor releases the shared /var/tmp lock for other cases.
    if (sharedVarTmpLock >= 0)
        close(sharedVarTmpLock);
}

std::map<std::string, std::string> E2EWorld::Environment() const
{
    std::map<std::string, std::string> environment = {{"DISPLAY", displayName},
                                                      {"KRX640_USB_DIR", folder.Child("usb")},
                                                      {"XDG_CONFIG_HOME", folder.Child("cfg")},
                                                      {"HOME", folder.Child("home")},
                                                      {"KRX640_TIME_SCALE", std::to_string(timeScale)}};
    // The emulator's test bed is known only after StartUsbUnit, so processes started earlier get
    // neither of these two variables.
    if (!usbTestbed.empty())
    {
        environment["UMOCKDEV_DIR"] = usbTestbed;
        environment["LD_PRELOAD"] = kUmockdevPreload;
    }
    return environment;
}

const char* E2EWorld::NameOf(WindowManager manager)
{
    switch (manager)
    {
    case WindowManager::metacity:
        return "metacity";
    case WindowManager::xfwm4:
        return "xfwm4";
    case WindowManager::openbox:
        // Openbox, and any value outside the three, falls through to the final return.
        break;
    }
    return "openbox";
}

bool E2EWorld::StartXvfb(std::string& number, std::string& error)
{
    const std::string outputPath = folder.Child("xvfb.out");
    // Up to kXvfbStarts tries, each with a fresh pipe.
    for (int attempt = 1; attempt <= kXvfbStarts; ++attempt)
    {
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0)
        {
            error = std::string("pipe: ") + std::strerror(errno);
            return false;
        }
        E2EProcess::Options options;
        options.arguments = {"/usr/bin/Xvfb",
                             "-displayfd",
                             std::to_string(kDisplayFd),
                             "-screen",
                             "0",
                             std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24",
                             "-nolisten",
                             "tcp",
                             "-noreset"};
        // The pipe's write end becomes the server's descriptor 3, where -displayfd makes it write
        // its display number.
        options.descriptor3 = pipeFds[1];
        options.outputPath = outputPath;
        const bool started = xvfb.Start(options, error);
        // The parent closes its copy of the write end right after the start, so if Xvfb ends
        // without writing, the read sees end of file instead of waiting out kStartMs.
        close(pipeFds[1]);
        number = started ? ReadDisplayNumber(pipeFds[0], kStartMs) : std::string();
        close(pipeFds[0]);
        // A failed start returns with the error Start set; the read end is closed first either
        // way.
        if (!started)
            return false;
        if (!number.empty())
            return true;
        // Servers started side by side may both pick a display number; the one that loses the
        // number ends without telling one, and is started again. One that still runs is stuck.
        if (!xvfb.WaitForExit(kXvfbEndMs))
        {
            // A server stopped as stuck ends the tries and falls through to the report of its
            // output.
            xvfb.Stop(kXvfbEndMs);
            break;
        }
    }
    std::ifstream output(outputPath);
    error = "Xvfb did not tell its display number; it printed: " +
            std::string(std::istreambuf_iterator<char>(output), std::istreambuf_iterator<char>());
    return false;
}

bool E2EWorld::StartDisplay(std::string& error, WindowManager manager)
{
    std::string number;
    if (!StartXvfb(number, error))
        return false;
    displayName = ":" + number;
    // The handler is set before the connection opens and holds for the whole process, so an error
    // about a vanished window never ends the tests.
    XSetErrorHandler(&IgnoreXError);
    x = XOpenDisplay(displayName.c_str());
    if (x == nullptr)
    {
        error = "cannot open the display " + displayName;
        return false;
    }
    // The display repeats no key. A key the server holds down for its auto-repeat delay (660 ms) is
    // typed again, and a display starved of the processor that long between a key's press and its
    // release (a busy machine) typed the key twice, however briefly the case held it.
    XAutoRepeatOff(x);
    input = std::make_unique<E2EInput>(x);
    windows = std::make_unique<E2EWindows>(x);
    screen = std::make_unique<E2EScreenshot>(x);
    // The helpers are made before this check, so the destructor resets them whatever the outcome.
    if (!input->IsAvailable())
    {
        error = "the display has no XTest extension";
        return false;
    }

    E2EProcess::Options managerStart;
    const char* const managerName = NameOf(manager);
    const std::string managerPath = std::string("/usr/bin/") + managerName;
    // xfwm4 ends at once without a session bus: it gets one of its own, which ends with it (the
    // bus, its services and the manager are one process group).
    if (manager == WindowManager::xfwm4)
        managerStart.arguments = {"/usr/bin/dbus-run-session", "--", managerPath, "--sm-client-disable"};
    else
        managerStart.arguments = {managerPath, "--sm-disable"};
    managerStart.environment = Environment();
    managerStart.outputPath = folder.Child(std::string(managerName) + ".out");
    if (!windowManager.Start(managerStart, error))
        return false;
    // Waits until the root holds _NET_SUPPORTING_WM_CHECK with exactly one window, which an EWMH
    // window manager sets once it is running.
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    const bool managed = E2EPoll::Until(
        [&]
        {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            const bool has = XGetWindowProperty(x, DefaultRootWindow(x), check, 0, 1, False, XA_WINDOW, &type,
                                                &format, &count, &after, &data) == Success &&
                             count == 1;
            if (data != nullptr)
                XFree(data);
            return has;
        },
        kStartMs);
    if (!managed)
        error = "the window manager did not come up";
    return managed;
}

bool E2EWorld::UnitPipesExist() const
{
    const std::string unitFolder = folder.Child("usb") + "/" + kUnitName;
    // Both pipes of unit0 must exist as FIFOs: PIPE00 and PIPE01 in its folder under usb.
    return IsFifo(unitFolder + "/PIPE00") && IsFifo(UnitToEditorPipe());
}

std::string E2EWorld::UnitToEditorPipe() const
{
    return folder.Child("usb") + "/" + kUnitName + "/PIPE01";
}

bool E2EWorld::StartUnitProgram(std::vector<std::string> arguments, const std::vector<std::string>& options,
                                std::string& error)
{
    E2EProcess::Options start;
    start.arguments = std::move(arguments);
    start.arguments.insert(start.arguments.end(), options.begin(), options.end());
    start.environment = Environment();
    start.outputPath = UnitOutputPath();
    // A unit killed before leaves its pipes: the new one's log must be there before they count.
    unlink(unitLog.Path().c_str());
    // unitMeantToRun records that the unit should be running, so that WhyEnded can report its
    // exit; it stays false when the start failed.
    unitMeantToRun = unit.Start(start, error);
    return unitMeantToRun;
}

std::string E2EWorld::UnitOutputPath() const
{
    return folder.Child("unit.out");
}

bool E2EWorld::StartUnit(const std::vector<std::string>& options, std::string& error)
{
    if (!StartUnitProgram({TestSupport::BinaryPath("krx640-sim"), "--dir", folder.Child("usb"), "--name",
                           kUnitName, "--log", unitLog.Path()},
                          options, error))
        return false;
    // Stops waiting as soon as the unit ends instead of waiting out kStartMs. The log file must
    // exist too, since it was removed before the start.
    const bool up = E2EPoll::Until(
        [&] { return (UnitPipesExist() && access(unitLog.Path().c_str(), F_OK) == 0) || !unit.IsRunning(); },
        kStartMs);
    // A unit that ended is reported ahead of a timeout, with its exit code and output.
    if (!unit.IsRunning())
        error = WhyEnded(true);
    else if (!up)
        error = "the unit's pipes did not come up";
    return up && unit.IsRunning();
}

bool E2EWorld::StartUsbUnit(const std::vector<std::string>& options, std::string& error)
{
    if (!StartUnitProgram({TestSupport::BinaryPath("krx640-usb-emulator"), "--log", unitLog.Path()}, options,
                          error))
        return false;
    const bool onTheBus = E2EPoll::Until(
        [&]
        {
            std::ifstream file(UnitOutputPath());
            // getline sets eof on a last line that lacks its newline, so a line the emulator is
            // still writing is not taken; the last matching line wins.
            for (std::string line; std::getline(file, line) && !file.eof();)
                if (line.rfind(kTestbedLine, 0) == 0)
                    usbTestbed = line.substr(std::strlen(kTestbedLine));
            return !usbTestbed.empty() || !unit.IsRunning();
        },
        kStartMs);
    if (!unit.IsRunning())
        error = WhyEnded(true);
    else if (!onTheBus)
        error = "the emulated USB unit did not come up";
    return onTheBus && unit.IsRunning();
}

void E2EWorld::SignalUnit(int signal)
{
    // Does nothing once the unit has ended.
    if (unit.IsRunning())
        ::kill(unit.Pid(), signal);
}

void E2EWorld::KillUnit()
{
    // Cleared first, so WhyEnded does not report an exit the case caused as the unit ending.
    unitMeantToRun = false;
    unit.Kill();
}

void E2EWorld::StopUnit()
{
    unitMeantToRun = false;
    unit.Stop();
}

E2EProcess* E2EWorld::StartEditor(std::string& error)
{
    return StartEditor(error, {}, {});
}

E2EProcess* E2EWorld::StartEditor(std::string& error, const std::map<std::string, std::string>& set,
                                  const std::vector<std::string>& unset)
{
    E2EProcess::Options start;
    start.arguments = {TestSupport::BinaryPath("KRX-640")};
    start.environment = Environment();
    // Removals apply before additions, so a name in both lists ends up set to the given value.
    for (const std::string& name : unset)
        start.environment.erase(name);
    for (const auto& [name, value] : set)
        start.environment[name] = value;
    start.unset = unset;
    // The output file is numbered by how many editors are kept. A failed start keeps none, so the
    // next editor reuses the number, and EditorOutput(index) reads the file of editors[index].
    start.outputPath = folder.Child("editor" + std::to_string(editors.size()) + ".out");
    // Uses a private /var/tmp when the platform allows one; otherwise it uses the machine's
    // /var/tmp, taken under a lock shared by all cases.
    if (E2EProcess::CanMakePrivateVarTmp())
        start.privateVarTmp = folder.Child("vartmp");
    else if (!TakeSharedVarTmp(error))
        return nullptr;
    auto editor = std::make_unique<E2EProcess>();
    if (!editor->Start(start, error))
        return nullptr;
    editors.push_back(std::move(editor));
    // editors owns the process; the returned pointer stays valid until the world is destroyed,
    // since growing the vector moves only the unique_ptrs.
    return editors.back().get();
}

std::string E2EWorld::EditorOutput(size_t index) const
{
    std::ifstream file(folder.Child("editor" + std::to_string(index) + ".out"));
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

std::string E2EWorld::EditorsVarTmp() const
{
    return E2EProcess::CanMakePrivateVarTmp() ? folder.Child("vartmp") : std::string("/var/tmp");
}

bool E2EWorld::TakeSharedVarTmp(std::string& error)
{
    // Taken once per world and held until the destructor closes the descriptor.
    if (sharedVarTmpLock >= 0)
        return true;
    const int fd = open(kSharedVarTmpLock, O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
    {
        error = std::string("cannot open ") + kSharedVarTmpLock + ": " + std::strerror(errno);
        return false;
    }
    // A non-blocking lock retried by polling keeps the wait bounded by kSharedVarTmpWaitMs; a wait
    // of 90000 ms would be reported as 90 s.
    if (!E2EPoll::Until([&] { return flock(fd, LOCK_EX | LOCK_NB) == 0; }, kSharedVarTmpWaitMs))
    {
        close(fd);
        error = std::string("no private /var/tmp here, and another case held ") + kSharedVarTmpLock +
                " for " + std::to_string(kSharedVarTmpWaitMs / 1000) + " s";
        return false;
    }
    sharedVarTmpLock = fd;
    return true;
}

std::string E2EWorld::WhyEnded(bool withUnit)
{
    const auto read = [](const std::string& path)
    {
        std::ifstream file(path);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    };
    // The unit is reported only when the caller asks, when it was meant to run and has ended.
    if (withUnit && unitMeantToRun && !unit.IsRunning())
        return "the unit's program ended (exit code " + std::to_string(unit.ExitCode()) + "); it printed:\n" +
               read(UnitOutputPath());
    if (editors.empty())
        return {};
    // Any editor still running means nothing ended early, so no reason is given.
    for (auto& editor : editors)
        if (editor->IsRunning())
            return {};
    // The report is about the most recently kept editor and its output file.
    const size_t last = editors.size() - 1;
    std::string why = "the editor ended (exit code " + std::to_string(editors[last]->ExitCode()) + ")";
    if (!E2EProcess::CanMakePrivateVarTmp())
        why +=
            ", with the machine's /var/tmp (no private one here): another editor may hold its instance lock";
    return why + "; it printed:\n" + EditorOutput(last);
}
