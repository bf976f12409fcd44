/*
 * Tests a driver installer executable end to end by running it as a child process whose
 * environment points it at a simulated setup-services scenario file, a call log and a time scale.
 * Each run gets a fresh temporary folder holding the scenario, and afterwards the console output,
 * exit code and logged calls are compared against expectations. The table-driven test covers the
 * order of attempts (unit identifier, pause, bootloader identifier, pause, copy into the store)
 * and how each result code is reported. The other tests check that a message appears before its
 * pause, that random folder arguments are printed whole or refused by length, and that an unusable
 * scenario ends the run with the setup exit code.
 */
#include "InstallerProcess.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace DriverInstallerTests
{
const std::string kUnitId = "USB\\Vid_7B3D&PID_A701";
const std::string kBootloaderId = "USB\\Vid_03EB&PID_6124";
// Going by the pause test's comment this runs the simulated pauses 1000 times faster than real
// time, while the log still records their nominal length.
const std::string kTimeScaleFast = "1000";
// Printed instead of the Installing line when the folder exceeds kLongestFolder bytes.
const std::string kTooLongMessage = "Driver Install Error: Folder path too long\n";
// The longest folder whose joined path ('\', "krx640usb.Inf" and the terminating zero) fits 260 bytes.
constexpr size_t kLongestFolder = 260 - 1 - 13 - 1;
/** Exit codes: the driver in place, not in place, a scenario the simulation cannot use. */
constexpr int kInstalled = 0;
constexpr int kNotInstalled = 1;
// Expected for every scenario in the last test, together with empty output.
constexpr int kBadTestSetup = 2;

/** Call log lines: an install for an identifier with a path, a pause, a copy into the store. */
std::string InstallUnit(const std::string& path)
{
    // The path is logged with backslashes as joined, while the console line shows it with forward
    // slashes.
    return "UpdateDriverForPlugAndPlayDevicesA " + kUnitId + " " + path + " 1";
}
std::string InstallBootloader(const std::string& path)
{
    return "UpdateDriverForPlugAndPlayDevicesA " + kBootloaderId + " " + path + " 1";
}
// One pause is logged after each failed attempt, so the count of these lines shows how many
// attempts failed.
const std::string kPause = "Sleep 4000";
std::string CopyToStore(const std::string& path)
{
    return "SetupCopyOEMInfA " + path + " (null) 1 0";
}

// Appends a newline after each entry, so the result matches the call log read back from the file
// byte for byte.
std::string Lines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

struct Outcome
{
    std::string output;
    // Stays -1 unless the run reports an exit code.
    int exitCode = -1;
    std::string calls;
};

/** Runs the installer with the simulated setup services in a fresh folder. */
Outcome RunSimulated(const std::vector<std::string>& arguments, const std::string& scenario,
                     const std::string& timeScale = kTimeScaleFast)
{
    // A new folder per run keeps one case's scenario and call log from leaking into the next.
    TestSupport::TempFolder folder;
    InstallerProcess::WriteFile(folder.Child("scenario"), scenario);
    // The temporary folder is also the installer's working directory, and the call log is read
    // back from it after the run.
    const auto result = InstallerProcess::Run(arguments,
                                              {{"KRX640_SETUP_SIM", folder.Child("scenario")},
                                               {"KRX640_SETUP_SIM_LOG", folder.Child("calls")},
                                               {"KRX640_TIME_SCALE", timeScale}},
                                              folder.Path());
    // A run that fails to start or finish is reported here, but the Outcome is still returned so
    // the other expectations also report.
    EXPECT_TRUE(result.started && result.finished);
    return {result.output, result.exitCode, InstallerProcess::ReadFile(folder.Child("calls"))};
}

TEST(DriverInstallerTest, EveryRoadPrintsItsMessagesPausesAndCopiesInOrder)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> arguments;
        std::string scenario;
        std::string expectedOutput;
        std::vector<std::string> expectedCalls;
        int exitCode = kInstalled;
    };
    const std::string bare = "krx640usb.Inf";
    const std::string setup = "E:\\Setup\\krx640usb.Inf";
    const std::string notFound = "Driver Install Error: File not found: " + bare + "\n";
    // 245 bytes: 245 + 1 + 13 + 1 = 260.
    const std::string longestFolder(kLongestFolder, 'a');
    const std::string longestPath = longestFolder + "\\" + bare;
    const std::string longestShown = longestFolder + "/" + bare;

    // Scenario lines pair an identifier with ok or a result code, "store N" sets the copy result,
    // and the cases treat an unlisted identifier as no attached device. Unknown codes print as
    // signed 32-bit values: 0xE0000203 is 3758096899, and subtracting 2^32 gives -536870397. The
    // copy is expected only when the bootloader attempt finds no device. A bootloader failure for
    // any other reason, including code 0, ends the run without it.
    const Case cases[] = {
        {"no argument, unit installed",
         {},
         kUnitId + " ok\n",
         "Installing krx640usb.Inf\nPhase 3\n",
         {InstallUnit(bare)}},
        {"folder argument, unit installed",
         {"E:\\Setup"},
         kUnitId + " ok\n",
         "Installing E:/Setup/krx640usb.Inf\nPhase 3\n",
         {InstallUnit(setup)}},
        {"only the first argument is read",
         {"E:\\Setup", "F:\\Other"},
         kUnitId + " ok\n",
         "Installing E:/Setup/krx640usb.Inf\nPhase 3\n",
         {InstallUnit(setup)}},
        {"a trailing backslash is kept",
         {"E:\\Setup\\"},
         kUnitId + " ok\n",
         "Installing E:/Setup//krx640usb.Inf\nPhase 3\n",
         {InstallUnit("E:\\Setup\\\\krx640usb.Inf")}},
        {"code 0 on the unit: no better driver, bootloader not tried",
         {},
         kUnitId + " 0\n",
         "Installing krx640usb.Inf\nDriver Install Error: Specified driver no Better\nPhase 3\n",
         {InstallUnit(bare), kPause}},
        {"only the bootloader attached",
         {},
         kBootloaderId + " ok\n",
         "Installing krx640usb.Inf\nPhase 3\n",
         {InstallUnit(bare), kPause, InstallBootloader(bare)}},
        {"neither attached: two silent pauses, then the copy",
         {"E:\\Setup"},
         "# nothing attached\n",
         "Installing E:/Setup/krx640usb.Inf\nPhase 3\n",
         {InstallUnit(setup), kPause, InstallBootloader(setup), kPause, CopyToStore(setup)}},
        {"neither attached, and the copy fails",
         {},
         std::string("store 5\n"),
         "Installing krx640usb.Inf\nDriver Install Error: Unknown error [5]\nPhase 3\n",
         {InstallUnit(bare), kPause, InstallBootloader(bare), kPause, CopyToStore(bare), kPause},
         kNotInstalled},
        {"missing package: the message twice, no copy",
         {},
         kUnitId + " 2\n" + kBootloaderId + " 2\n",
         "Installing krx640usb.Inf\n" + notFound + notFound + "Phase 3\n",
         {InstallUnit(bare), kPause, InstallBootloader(bare), kPause},
         kNotInstalled},
        {"unknown code prints negative, on a line of its own",
         {},
         kUnitId + " 0xE0000203\n",
         "Installing krx640usb.Inf\nDriver Install Error: Unknown error [-536870397]\nPhase 3\n",
         {InstallUnit(bare), kPause, InstallBootloader(bare), kPause, CopyToStore(bare)}},
        {"unknown code, then another message; both fail: no copy",
         {},
         kUnitId + " 5\n" + kBootloaderId + " 1004\n",
         "Installing krx640usb.Inf\nDriver Install Error: Unknown error [5]\nDriver Install Error: Invalid "
         "Flags\nPhase 3\n",
         {InstallUnit(bare), kPause, InstallBootloader(bare), kPause},
         kNotInstalled},
        {"both fail, the second not for a missing device: no copy",
         {},
         kUnitId + " 1004\n" + kBootloaderId + " 0xE0000235\n",
         "Installing krx640usb.Inf\nDriver Install Error: Invalid Flags\nDriver Install Error: non-64 bit "
         "app\nPhase 3\n",
         {InstallUnit(bare), kPause, InstallBootloader(bare), kPause},
         kNotInstalled},
        {"code 0 on the bootloader is not a missing device: no copy",
         {},
         kUnitId + " 0xE000020B\n" + kBootloaderId + " 0\n",
         "Installing krx640usb.Inf\nDriver Install Error: Specified driver no Better\nPhase 3\n",
         {InstallUnit(bare), kPause, InstallBootloader(bare), kPause}},
        {"printf directives in the folder are printed as they are",
         {"%s%d%n"},
         kUnitId + " 2\n" + kBootloaderId + " ok\n",
         "Installing %s%d%n/krx640usb.Inf\nDriver Install Error: File not found: %s%d%n/krx640usb.Inf\n"
         "Phase 3\n",
         {InstallUnit("%s%d%n\\krx640usb.Inf"), kPause, InstallBootloader("%s%d%n\\krx640usb.Inf")}},
        {"the longest folder that fits",
         {longestFolder},
         kUnitId + " ok\n",
         "Installing " + longestShown + "\nPhase 3\n",
         {InstallUnit(longestPath)}},
        {"one byte longer is refused",
         {longestFolder + "a"},
         kUnitId + " ok\n",
         kTooLongMessage + "Phase 3\n",
         {kPause},
         kNotInstalled},
    };
    // Each case starts its own installer process with its own folder.
    for (const auto& c : cases)
    {
        // Adds the case name to any failure reported inside the loop.
        SCOPED_TRACE(c.name);
        const auto outcome = RunSimulated(c.arguments, c.scenario);
        EXPECT_EQ(outcome.output, c.expectedOutput);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        // The whole log is compared as one string, so both the order of calls and any extra call
        // count as mismatches.
        EXPECT_EQ(outcome.calls, Lines(c.expectedCalls));
    }
}

TEST(DriverInstallerTest, EachMessageIsOnTheConsoleBeforeItsPause)
{
    // The call log is not requested here; only console timing matters.
    TestSupport::TempFolder folder;
    InstallerProcess::WriteFile(folder.Child("scenario"), kUnitId + " 0\n");
    const std::string expected =
        "Installing krx640usb.Inf\nDriver Install Error: Specified driver no Better\n";
    // At a fifth of real speed the pause lasts 20 s: a buffered message would only come at the end.
    bool stillRunning = false;
    // The helper stops the installer once the expected prefix has been read and sets stillRunning.
    // If stillRunning is true, the message arrived during the 20 s pause rather than at exit.
    const auto result = InstallerProcess::ReadPrefixThenKill(
        {}, {{"KRX640_SETUP_SIM", folder.Child("scenario")}, {"KRX640_TIME_SCALE", "0.2"}}, folder.Path(),
        expected, stillRunning);
    EXPECT_EQ(result.output, expected);
    // If the message only arrived after the pause ended, the process would no longer be running
    // and this would fail.
    EXPECT_TRUE(stillRunning);
}

TEST(DriverInstallerTest, RandomFolderArgumentsArePrintedWholeOrRefused)
{
    // Single characters, and whole UTF-8 sequences for two letters beyond ASCII.
    const std::vector<std::string> letters = {"a", "X", "0", " ", "\\", "/",        ":",
                                              ".", "-", "%", "$", "'",  "\"",       "*",
                                              "?", "&", "|", "<", "~",  "\xc3\xa9", "\xe2\x82\xac"};
    // A fixed seed makes the 24 folders the same on every run, so a failure can be reproduced.
    std::mt19937 random(640);
    // Lengths up to 320 straddle the 245-byte limit, so both the printed and the refused outcome
    // occur.
    std::uniform_int_distribution<size_t> length(1, 320);
    std::uniform_int_distribution<size_t> letter(0, letters.size() - 1);
    constexpr int kRuns = 24;
    for (int run = 0; run < kRuns; ++run)
    {
        std::string folder;
        const size_t wanted = length(random);
        // Multi-byte letters can overshoot the wanted length by up to two bytes. For example, 244
        // bytes plus the three-byte euro sign gives 247, which is refused.
        while (folder.size() < wanted)
            folder += letters[letter(random)];
        SCOPED_TRACE(folder);
        const auto outcome = RunSimulated({folder}, kUnitId + " ok\n");
        std::string shown = folder;
        // Only the backslashes change on the console, and every other byte, including % and
        // quotes, must appear unchanged.
        std::replace(shown.begin(), shown.end(), '\\', '/');
        // Compares bytes, not characters, matching the byte limit the installer enforces.
        const bool fits = folder.size() <= kLongestFolder;
        const std::string expected =
            fits ? "Installing " + shown + "/krx640usb.Inf\nPhase 3\n" : kTooLongMessage + "Phase 3\n";
        EXPECT_EQ(outcome.output, expected);
        // A refused folder is expected to exit with kNotInstalled, not kBadTestSetup.
        EXPECT_EQ(outcome.exitCode, fits ? kInstalled : kNotInstalled);
    }
}

TEST(DriverInstallerTest, AnUnusableScenarioStopsBeforeTouchingTheSystem)
{
    TestSupport::TempFolder folder;
    // Each entry breaks the scenario format: a result that is neither ok nor a number, a line with
    // no result, and a code above 32 bits.
    const std::vector<std::pair<const char*, std::string>> badScenarios = {
        {"unknown result word", kUnitId + " maybe\n"},
        {"missing result", kUnitId + "\n"},
        {"code too large", kUnitId + " 0x1FFFFFFFF\n"}};
    for (const auto& [name, scenario] : badScenarios)
    {
        SCOPED_TRACE(name);
        // The same folder is reused and the scenario file is overwritten before each run.
        InstallerProcess::WriteFile(folder.Child("scenario"), scenario);
        // No call log or time scale is passed, since these runs are expected to end before any
        // simulated call.
        const auto result =
            InstallerProcess::Run({}, {{"KRX640_SETUP_SIM", folder.Child("scenario")}}, folder.Path());
        // Not even the Installing line may appear, so the scenario must be rejected before any
        // output.
        EXPECT_EQ(result.output, "");
        EXPECT_EQ(result.exitCode, kBadTestSetup);
    }
    // Names a scenario file that was never written, which must also be treated as an unusable
    // setup.
    const auto missing =
        InstallerProcess::Run({}, {{"KRX640_SETUP_SIM", folder.Child("absent")}}, folder.Path());
    EXPECT_EQ(missing.output, "");
    EXPECT_EQ(missing.exitCode, kBadTestSetup);
}

} // namespace DriverInstallerTests
