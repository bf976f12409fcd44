/*
 * Starts the built installer as a child process and gathers its standard output for the tests.
 * Start builds one command line: optionally setpriv, then a shell that sets the umask, then env,
 * which changes into the working folder, unsets every installer variable and sets only the given
 * ones. Run reads the output to its end, then waits with the launch's time-out and kills on
 * expiry. ReadPrefixThenKill reads a single prefix and always kills. WriteFile and ReadFile are
 * plain file helpers for fixtures.
 */
#include "InstallerProcess.h"

#include "support/TestSupport.h"

#include <juce_core/juce_core.h>

namespace InstallerProcess
{
namespace
{
constexpr const char* kEnvProgram = "/usr/bin/env";
// Each name is passed to env as "-u name", so a value from the test's own environment cannot reach
// the installer; the name=value words come after these, so a variable the caller gives is set
// again.
constexpr const char* kInstallerVariables[] = {
    "KRX640_SETUP_SIM",      "KRX640_SETUP_SIM_LOG", "KRX640_TIME_SCALE", "KRX640_SYSFS_USB_DIR",
    "KRX640_UDEV_RULES_DIR", "KRX640_DRIVER_STORE",  "KRX640_UDEVADM"};
constexpr int kReadChunkBytes = 4096;
/** Takes from a process started as root the right to write, read and change any file. */
constexpr const char* kNoFileOverride[] = {"/usr/bin/setpriv",
                                           "--inh-caps=-dac_override,-dac_read_search,-fowner",
                                           "--bounding-set=-dac_override,-dac_read_search,-fowner", "--"};

// The words nest as wrappers, each exec'ing the next. With asAUser and umask "022" the command
// reads: setpriv ... -- /bin/sh -c "umask 022 && exec \"$0\" \"$@\"" /usr/bin/env -C folder -u ...
// name=value installer args. The shell takes env as $0 and the rest as "$@".
bool Start(juce::ChildProcess& process, const std::vector<std::string>& arguments,
           const Environment& environment, const std::string& workingFolder, const Launch& launch = {})
{
    juce::StringArray command;
    if (launch.asAUser)
        for (const char* word : kNoFileOverride)
            command.add(word);
    if (!launch.umask.empty())
        command.addArray({"/bin/sh", "-c", "umask " + juce::String(launch.umask) + " && exec \"$0\" \"$@\""});
    command.addArray({kEnvProgram, "-C", juce::String(workingFolder)});
    for (const char* name : kInstallerVariables)
        command.addArray({"-u", name});
    for (const auto& [name, value] : environment)
        command.add(juce::String(name) + "=" + juce::String::fromUTF8(value.c_str()));
    command.add(juce::String(TestSupport::BinaryPath("KRX640DriverInstaller")));
    for (const auto& argument : arguments)
        command.add(juce::String::fromUTF8(argument.c_str()));
    return process.start(command, juce::ChildProcess::wantStdOut);
}
} // namespace

Result Run(const std::vector<std::string>& arguments, const Environment& environment,
           const std::string& workingFolder, const Launch& launch)
{
    const int timeoutMs = launch.timeoutMs;
    Result result;
    juce::ChildProcess process;
    result.started = Start(process, arguments, environment, workingFolder, launch);
    if (!result.started)
        return result;
    char chunk[kReadChunkBytes];
    // Output is read until readProcessOutput returns no bytes, before any waiting; each chunk is
    // appended with its exact length, so embedded NUL bytes are kept.
    for (int length; (length = process.readProcessOutput(chunk, kReadChunkBytes)) > 0;)
        result.output.append(chunk, static_cast<size_t>(length));
    result.finished = process.waitForProcessToFinish(timeoutMs);
    if (!result.finished)
    {
        // The second wait lets the killed process end; finished stays false and exitCode keeps its
        // default of -1.
        process.kill();
        process.waitForProcessToFinish(timeoutMs);
        return result;
    }
    result.exitCode = static_cast<int>(process.getExitCode());
    return result;
}

Result ReadPrefixThenKill(const std::vector<std::string>& arguments, const Environment& environment,
                          const std::string& workingFolder, const std::string& expectedPrefix,
                          bool& stillRunning)
{
    Result result;
    stillRunning = false;
    juce::ChildProcess process;
    result.started = Start(process, arguments, environment, workingFolder);
    if (!result.started)
        return result;
    std::string prefix(expectedPrefix.size(), '\0');
    // A single read into a buffer of the prefix's length; a shorter read leaves fewer bytes, and
    // the substr below cuts the buffer to what arrived.
    const int length = process.readProcessOutput(prefix.data(), static_cast<int>(prefix.size()));
    // A negative return is clamped to 0, which gives an empty output.
    result.output = prefix.substr(0, static_cast<size_t>(std::max(length, 0)));
    // Checked after the read, so it tells whether the program still ran once its prefix had
    // arrived.
    stillRunning = process.isRunning();
    process.kill();
    process.waitForProcessToFinish(10000);
    return result;
}

void WriteFile(const std::string& path, const std::string& text)
{
    juce::File(path).replaceWithData(text.data(), text.size());
}

std::string ReadFile(const std::string& path)
{
    juce::MemoryBlock content;
    // A file that cannot be loaded gives the empty string, so a missing file and an empty one read
    // the same.
    if (!juce::File(path).loadFileAsData(content))
        return {};
    return std::string(static_cast<const char*>(content.getData()), content.getSize());
}
} // namespace InstallerProcess
