// The editor's start-up against the simulated unit, as a user meets it, each from launch: the main
// window painted, the connect question shown, and the unit connected ("connected to unit" in the
// status line) after the question is answered at once with "take the unit's data". The program's
// whole start-up (GUI, link, parameter model, main window, connection, the connect hand-shake with
// its fixed waits) as JUCE's runner runs it. Then the hand-shake's waits as the unit saw them,
// between the frames it received. Needs a display (run it under xvfb-run). Real time, at the
// platform clock's scale (1 unless KRX640_TIME_SCALE says otherwise). Fails when the window is not
// painted, the question not asked or the unit not connected; a short run (BenchMode.h) is the same
// run, which takes seconds.

#include "SimEditorBench.h"
#include "app/QM7App.h"
#include "app/UnitConnection.h"
#include "core/Log.h"
#include "core/ParamRegistry.h"
#include "core/XParam.h"
#include "device/DeviceCommWatcher.h"
#include "gui/XDialog.h"
#include "gui/XMainWindow.h"
#include "gui/XOKDialog.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <juce_gui_basics/juce_gui_basics.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr const char* kConnectedStatus = "connected to unit";

uint64_t start = 0;
uint64_t questionAt = 0;
uint64_t paintedAt = 0;
uint64_t connectedAt = 0;

double MsSinceStart(uint64_t at)
{
    return at == 0 ? -1.0 : static_cast<double>(at - start) / 1000.0;
}

/** Looks, whenever the message loop runs, for the main window on the screen (and paints it) and for
    the status line's "connected". */
class Probe final : public juce::Timer
{
public:
    void timerCallback() override
    {
        if (paintedAt == 0)
            LookForTheWindow();
        if (connectedAt == 0 && IsConnected())
            connectedAt = PlatformClock::GetRealMicroseconds();
    }

    QM7App* app = nullptr;

private:
    /** The hand-shake done, every value of the unit received, and the status line says so (the
        unit's answer to the edit buffer's recall says "connected" too, before the values come). */
    bool IsConnected() const
    {
        DeviceCommWatcher* watcher = app != nullptr ? app->GetDeviceWatcher() : nullptr;
        XParam* status = FindParam("%s", "QM7\\Status");
        return watcher != nullptr && status != nullptr && app->GetUnitConnection().IsHandshakeDone() &&
               !watcher->IsReceivingAll() &&
               std::string(status->GetText().CStr()).find(kConnectedStatus) != std::string::npos;
    }

    static void LookForTheWindow()
    {
        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        {
            auto* window = dynamic_cast<XMainWindow*>(juce::Desktop::getInstance().getComponent(i));
            if (window == nullptr || !window->isShowing() || window->getPeer() == nullptr)
                continue;
            window->getPeer()->performAnyPendingRepaintsNow();
            paintedAt = PlatformClock::GetRealMicroseconds();
            return;
        }
    }
};

/** One frame the unit received: when (ms since the unit started) and its command. */
struct Heard
{
    double ms;
    int command;
};

std::vector<Heard> ReadUnitLog(const std::string& path)
{
    std::vector<Heard> heard;
    std::ifstream log(path);
    std::string line;
    while (std::getline(log, line))
    {
        std::istringstream fields(line);
        double ms = 0;
        std::string direction;
        fields >> ms >> direction;
        std::vector<std::string> bytes;
        for (std::string hex; fields >> hex;)
            bytes.push_back(hex);
        if (direction == "received" && bytes.size() > 10)
            heard.push_back({ms, std::stoi(bytes[10], nullptr, 16)});
    }
    return heard;
}

/** The time from the nth frame of command from to the next frame of command to. */
double Gap(const std::vector<Heard>& heard, int from, int nth, int to)
{
    int seen = 0;
    for (size_t i = 0; i < heard.size(); ++i)
    {
        if (heard[i].command != from || ++seen != nth)
            continue;
        for (size_t j = i + 1; j < heard.size(); ++j)
            if (heard[j].command == to)
                return heard[j].ms - heard[i].ms;
    }
    return -1.0;
}
} // namespace

int main()
{
    std::string scratch = "/tmp/krx-startup-bench-XXXXXX";
    if (mkdtemp(&scratch[0]) == nullptr)
        return 1;
    // The settings, the log and the unit's frames go to the scratch folder, which goes at the end.
    struct ScratchRemover
    {
        const std::string& path;
        ~ScratchRemover() { juce::File(path).deleteRecursively(); }
    } removeScratch{scratch};
    setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    SetAppLogFolder(scratch.c_str());
    const std::string unitLog = scratch + "/frames.log";

    SimEditorBench::Unit unit;
    if (!unit.Start({"--log", juce::String(unitLog)}))
    {
        std::printf("the simulated unit could not be started\n");
        return 1;
    }
    // The editor scans once at start: the unit's pipes are there first.
    const juce::File unitFolder = juce::File(std::getenv("KRX640_USB_DIR")).getChildFile("unit0");
    if (!SimEditorBench::WaitUntil(
            [&] {
                return unitFolder.getChildFile("PIPE00").exists() &&
                       unitFolder.getChildFile("PIPE01").exists();
            },
            SimEditorBench::kWaitMs))
    {
        std::printf("the simulated unit's pipes did not appear\n");
        return 1;
    }
    juce::ScopedJuceInitialiser_GUI gui;
    XDialog::SetAnswerHook(
        [](XDialog& dialog)
        {
            auto* box = dynamic_cast<XOKDialog*>(&dialog);
            if (box != nullptr && box->GetDialogTitle() == XString(UnitConnection::kConnectTitle) &&
                questionAt == 0)
                questionAt = PlatformClock::GetRealMicroseconds();
            return XDialog::kOK;
        });
    Probe probe;
    probe.startTimer(1);

    start = PlatformClock::GetRealMicroseconds();
    auto* app = new QM7App();
    probe.app = app;
    app->initialise("");
    const uint64_t initialisedAt = PlatformClock::GetRealMicroseconds();
    if (!app->HasDisplay())
    {
        // The editor has said why on standard error; there is nothing to time.
        XDialog::SetAnswerHook({});
        probe.stopTimer();
        app->shutdown();
        delete app;
        return QM7App::kNoDisplayExitCode;
    }
    SimEditorBench::WaitUntil(
        [&]
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
            return paintedAt != 0 && connectedAt != 0;
        },
        SimEditorBench::kWaitMs);
    std::printf("time scale                                     %9.1f\n", PlatformClock::GetTimeScale());
    std::printf("launch to the start-up's return (initialise)   %9.1f ms\n", MsSinceStart(initialisedAt));
    std::printf("launch to main window painted                  %9.1f ms\n", MsSinceStart(paintedAt));
    std::printf("launch to connect question shown               %9.1f ms\n", MsSinceStart(questionAt));
    std::printf("launch to connected after the answer           %9.1f ms\n", MsSinceStart(connectedAt));
    XDialog::SetAnswerHook({});
    probe.stopTimer();
    app->shutdown();
    delete app;
    unit.Stop();

    // The waits of the hand-shake as the unit saw them (scaled waits: their length / the scale).
    const std::vector<Heard> heard = ReadUnitLog(unitLog);
    constexpr int kGreeting = 3, kDeviceInfo = 1, kCommand12 = 12, kRecallForSaving = 19, kPresetInfo = 13;
    std::printf("at the unit: greeting to device-info request   %9.1f ms\n",
                Gap(heard, kGreeting, 1, kDeviceInfo));
    std::printf("at the unit: edit-buffer recall to command 12  %9.1f ms\n",
                Gap(heard, kRecallForSaving, 1, kCommand12));
    std::printf("at the unit: command 12 to the presets list    %9.1f ms\n",
                Gap(heard, kCommand12, 2, kPresetInfo));
    return questionAt != 0 && paintedAt != 0 && connectedAt != 0 ? 0 : 1;
}
