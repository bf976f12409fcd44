/*
 * Ejects a removable volume through udisksctl. FindDevice reads the mount table to map a folder to
 * its /dev block device. Unmount and PowerOff each run the tool through RunTool and turn its exit
 * status and captured words into a result code with ToolResult. RunTool spawns the program with
 * its input from /dev/null, either piping both output streams into ReadAll or discarding them, and
 * then waits for it to exit. SaysBusy tells a busy refusal from other failures, and only Unmount
 * reports it as kBusy.
 */
#include "platform/PlatformVolumeEjector.h"

#include "platform/PlatformFileSystem.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// The process environment, handed to the child so that the tool runs with the caller's
// environment.
extern char** environ;

namespace
{
constexpr char kTool[] = "udisksctl";

std::string NormalisedMountPoint(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path.empty() ? std::string("/") : path;
}

/** Words of the tool (and of the system under it) that mean the device is in use. */
constexpr const char* kBusyMarks[] = {"DeviceBusy", "target is busy", "device is busy",
                                      "Device or resource busy"};

// Status 0 is kOk and RunTool's -1 is kNoTool; any other exit is kBusy or kFailed, depending on
// the busy words. For example, status 1 with no output gives kFailed and the message "udisksctl
// ended with status 1."
int32_t ToolResult(int status, const std::string& output, std::string& message)
{
    if (status == 0)
        return PlatformVolumeEjector::kOk;
    if (status < 0)
    {
        message = std::string("The program ") + kTool + " could not be run.";
        return PlatformVolumeEjector::kNoTool;
    }
    message =
        output.empty() ? std::string(kTool) + " ended with status " + std::to_string(status) + "." : output;
    return PlatformVolumeEjector::SaysBusy(output) ? PlatformVolumeEjector::kBusy
                                                   : PlatformVolumeEjector::kFailed;
}
/** Everything the descriptor gives until its end, the first kMaxMessageBytes kept, blanks at the
    end dropped. */
std::string ReadAll(int descriptor)
{
    std::string text;
    char buffer[512];
    for (;;)
    {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // Reading goes on past the limit, discarding bytes, so the pipe is drained to its end. The
        // min keeps room at 0 rather than wrapping once text is full.
        const size_t room = PlatformVolumeEjector::kMaxMessageBytes -
                            std::min(text.size(), PlatformVolumeEjector::kMaxMessageBytes);
        text.append(buffer, std::min(room, static_cast<size_t>(got)));
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    return text;
}
} // namespace

int32_t PlatformVolumeEjector::FindDevice(const std::string& mountPoint, std::string& device)
{
    std::ifstream table("/proc/self/mounts");
    const std::string text((std::istreambuf_iterator<char>(table)), std::istreambuf_iterator<char>());
    const std::string wanted = NormalisedMountPoint(mountPoint);
    for (const PlatformFileSystem::MountEntry& entry : PlatformFileSystem::ParseMountTable(text))
    {
        // The first entry at the folder whose source is a /dev path wins; sources outside /dev (a
        // tmpfs, say) are skipped.
        if (entry.mountPoint == wanted && entry.device.rfind("/dev/", 0) == 0)
        {
            device = entry.device;
            return kOk;
        }
    }
    return kFailed;
}

int32_t PlatformVolumeEjector::Unmount(const std::string& device, std::string& message)
{
    std::string output;
    const int status = RunTool(kTool, "unmount", "-b", device.c_str(), &output);
    return ToolResult(status, output, message);
}

int32_t PlatformVolumeEjector::PowerOff(const std::string& device, std::string& message)
{
    std::string output;
    const int status = RunTool(kTool, "power-off", "-b", device.c_str(), &output);
    const int32_t result = ToolResult(status, output, message);
    // Powering off never waits for a busy device: every refusal is final.
    return result == kBusy ? kFailed : result;
}

bool PlatformVolumeEjector::SaysBusy(const std::string& message)
{
    for (const char* mark : kBusyMarks)
        if (message.find(mark) != std::string::npos)
            return true;
    return false;
}

PlatformVolumeEjector& PlatformVolumeEjector::System()
{
    static PlatformVolumeEjector ejector;
    return ejector;
}

int PlatformVolumeEjector::RunTool(const char* program, const char* firstArgument, const char* secondArgument,
                                   const char* thirdArgument, std::string* output)
{
    int pipeEnds[2] = {-1, -1};
    // O_CLOEXEC keeps the pipe's own ends out of the child, while the dup2 copies onto its output
    // and error output stay open across the exec.
    if (output != nullptr && ::pipe2(pipeEnds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
    {
        for (const int end : pipeEnds)
            if (end >= 0)
                ::close(end);
        return -1;
    }
    // Standard input is /dev/null, so the tool never waits on the terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (output != nullptr)
    {
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    }
    else
    {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    char* arguments[] = {const_cast<char*>(program), const_cast<char*>(firstArgument),
                         const_cast<char*>(secondArgument), const_cast<char*>(thirdArgument), nullptr};
    pid_t child = 0;
    const int started = posix_spawnp(&child, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (output != nullptr)
    {
        ::close(pipeEnds[1]);
        if (started == 0)
            *output = ReadAll(pipeEnds[0]);
        ::close(pipeEnds[0]);
    }
    if (started != 0)
        return -1;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
    {
        if (errno != EINTR)
            return -1;
    }
    // A tool ended by a signal also gives -1, the same as one that never started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
