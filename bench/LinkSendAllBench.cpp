// The send-all of the connect hand-shake against the simulated unit, without and with its meter
// readings and display, and against the emulated unit on USB: how long every value takes to leave
// for the unit, against the pump's pace of one frame per 5 ms turn (goal: within 1.1 x frames x 5 ms).
// The USB runs need umockdev's preload library: the program starts itself again under it. Fails when
// a unit does not answer or a send-all does not end; a short run (BenchMode.h) makes one run of each.
//
// usage: bench_LinkSendAllBench [runs]

#include "BenchMode.h"
#include "SimEditorBench.h"
#include "device/DeviceJobLink.h"
#include "device/SendAllParamsJob.h"
#include "device/WireId.h"
#include "support/usb/EmulatedUsbUnit.h"

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr const char* kName = "LinkSendAllBench";
constexpr double kGoalFactor = 1.1;

/** One send-all of the connected editor: its time in ms and the values it sent. */
template <typename Editor> bool TimeSendAll(Editor& editor, double& elapsedMs, int& values)
{
    DeviceJobLink jobLink(&editor.watcher);
    SendAllParamsJob job(&jobLink);
    const uint64_t start = PlatformClock::GetRealMicroseconds();
    job.SendAllParams();
    elapsedMs = static_cast<double>(PlatformClock::GetRealMicroseconds() - start) / 1000.0;
    values = 0;
    for (int wireId = 0; wireId < WireIdSpace::kCount; ++wireId)
        values += DeviceCommWatcher::ShouldSendParam(editor.watcher.GetLiveParam(wireId), wireId) ? 1 : 0;
    return job.HasFinished();
}

/** One send-all to the simulated unit's pipes; false when the unit could not be reached. */
bool RunOnce(bool meters, double& elapsedMs, int& values)
{
    SimEditorBench::Unit unit;
    if (!unit.Start(meters ? juce::StringArray{"--meters"} : juce::StringArray{}))
        return false;
    SimEditorBench::Editor<> editor;
    return editor.Connect() && TimeSendAll(editor, elapsedMs, values);
}

/** One send-all to the emulated unit on USB (with an empty pipe folder). */
bool RunOverUsbOnce(double& elapsedMs, int& values)
{
    const juce::File emptyFolder = juce::File::createTempFile("krx640-bench-usb");
    emptyFolder.createDirectory();
    ::setenv("KRX640_USB_DIR", emptyFolder.getFullPathName().toRawUTF8(), 1);
    bool done = false;
    {
        EmulatedUsbUnit unit; // before the editor's link starts libusb
        unit.Plug();
        SimEditorBench::Editor<> editor;
        done = editor.Connect() && TimeSendAll(editor, elapsedMs, values);
    }
    emptyFolder.deleteRecursively();
    return done;
}

void Report(const char* what, int run, int values, double elapsedMs)
{
    const double goalMs = kGoalFactor * values * UsbLinkManager::kPumpTurnMs;
    std::printf("%s: send-all %s, run %d: %d values in %.0f ms (%.2f ms a value); goal %.0f ms: %s\n", kName,
                what, run + 1, values, elapsedMs, elapsedMs / values, goalMs,
                elapsedMs <= goalMs ? "met" : "missed");
}
} // namespace

int main(int argc, char** argv)
{
    EmulatedUsbUnit::RestartUnderTestBed(argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : BenchMode::Pick(3, 1);
    for (const bool meters : {false, true})
    {
        for (int run = 0; run < runs; ++run)
        {
            double elapsedMs = 0.0;
            int values = 0;
            if (!RunOnce(meters, elapsedMs, values) || values == 0)
                return SimEditorBench::Fail(kName, "the simulated unit did not answer");
            Report(meters ? "over the pipes with meters" : "over the pipes without meters", run, values,
                   elapsedMs);
        }
    }
    for (int run = 0; run < runs; ++run)
    {
        double elapsedMs = 0.0;
        int values = 0;
        if (!EmulatedUsbUnit::RunsUnderTestBed() || !RunOverUsbOnce(elapsedMs, values) || values == 0)
            return SimEditorBench::Fail(kName, "the emulated unit on USB did not answer");
        Report("over emulated USB", run, values, elapsedMs);
    }
    return 0;
}
