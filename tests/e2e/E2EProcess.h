#pragma once

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

/** One program that an end-to-end case starts: its own process group, ended with the group by
    Stop or the destructor, and killed by the kernel when the test program dies (the parent-death
    signal), so no case leaves a process behind, whether it passes, fails or is killed.

    The child gets the test program's environment with the given variables set on top (and those
    named left out), writes its standard output and error to files, and may get a private /var/tmp:
    a mount namespace of its own in which a folder of the case is bound over /var/tmp, so that each
    case's editor has its own instance lock. That needs the right to mount and a root that is a mount
    point (not so in a chroot or a container without mount rights): CanMakePrivateVarTmp says whether
    this machine gives it. Not thread-safe: one case's thread starts and stops its processes. */
class E2EProcess final
{
public:
    struct Options
    {
        std::vector<std::string> arguments; // the program's path first
        std::map<std::string, std::string> environment;
        std::vector<std::string> unset; // variables of the test program's environment left out
        std::string outputPath;         // standard output and error, appended; /dev/null when empty
        std::string privateVarTmp;      // bound over /var/tmp when not empty
        int descriptor3 = -1;           // handed to the child as its descriptor 3 when not -1
    };

    E2EProcess() = default;
    ~E2EProcess();
    E2EProcess(const E2EProcess&) = delete;
    E2EProcess& operator=(const E2EProcess&) = delete;

    /** Whether a child can get a private /var/tmp here; asked once per test program by a child
        that tries it. */
    static bool CanMakePrivateVarTmp();

    /** Starts the program; false, with the reason in error, when it could not be started. */
    bool Start(const Options& options, std::string& error);
    /** SIGTERM to the group, then SIGKILL after graceMs; waits for the process. Nothing when it is
        not running. */
    void Stop(int graceMs = 2000);
    /** SIGKILL to the group at once, as a crash or a pulled plug would end it. */
    void Kill();
    /** Whether the process still runs (reaps it when it has ended). */
    bool IsRunning();
    /** Waits up to timeoutMs for the process to end by itself; true when it has. */
    bool WaitForExit(int timeoutMs);
    /** The exit code after an exit, 128 + the signal after a signal, -1 while running or unknown. */
    int ExitCode() const { return exitCode; }
    pid_t Pid() const { return pid; }

private:
    void Reap(bool block);

    pid_t pid = -1;
    bool running = false;
    int exitCode = -1;
};
