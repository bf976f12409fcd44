/*
 * Starts one program in a forked child and tracks it until it ends. Start prepares every string
 * and pointer array before the fork, so the child only redirects descriptors, joins its own
 * process group, arms the parent-death signal, optionally binds a private /var/tmp and calls
 * execve. Reap is the one place that learns of the child's end: it records the exit code and kills
 * what is left of the group. IsRunning, WaitForExit, Stop and Kill all go through it. pid, running
 * and exitCode change only in Start and Reap.
 */
#include "e2e/E2EProcess.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr int kPollMs = 10;

/** Writes a message to the child's error output and ends the child; async-signal-safe. */
[[noreturn]] void ChildFail(const char* what)
{
    // errno is saved first because the writes below may change it.
    const int error = errno;
    (void)!write(STDERR_FILENO, what, std::strlen(what));
    const char* reason = std::strerror(error);
    (void)!write(STDERR_FILENO, ": ", 2);
    (void)!write(STDERR_FILENO, reason, std::strlen(reason));
    (void)!write(STDERR_FILENO, "\n", 1);
    // _exit rather than exit, so the forked copy runs none of the parent's atexit handlers and
    // flushes none of its stdio buffers.
    _exit(127);
}

std::vector<std::string> MergedEnvironment(const std::map<std::string, std::string>& overrides,
                                           const std::vector<std::string>& unset)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text(*entry);
        // An entry with no '=' takes its whole text as the name.
        const std::string name = text.substr(0, text.find('='));
        // A name found in overrides or unset is dropped here, so each override appears once. For
        // example, inherited HOME=/a with the override HOME=/b gives only HOME=/b.
        if (overrides.count(name) == 0 && std::find(unset.begin(), unset.end(), name) == unset.end())
            merged.push_back(text);
    }
    for (const auto& [name, value] : overrides)
        merged.push_back(name + "=" + value);
    return merged;
}

/** In the calling child: a mount namespace of its own with folder bound over /var/tmp. The step
    that failed (errno tells why), null when it worked. Only system calls: async-signal-safe. */
const char* MakePrivateVarTmp(const char* folder)
{
    if (unshare(CLONE_NEWNS) != 0)
        return "unshare";
    // Marking the whole tree private first keeps the bind below from spreading back into the
    // parent's mount namespace.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "mount private";
    if (mount(folder, "/var/tmp", nullptr, MS_BIND, nullptr) != 0)
        return "bind /var/tmp";
    return nullptr;
}

// The pointers point into texts, so texts must outlive their use and must not grow. The trailing
// null ends the array as execve requires.
std::vector<char*> Pointers(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}
} // namespace

E2EProcess::~E2EProcess()
{
    Stop(500);
}

bool E2EProcess::CanMakePrivateVarTmp()
{
    // The static is set once per test program. The attempt runs in a throwaway child, so the
    // caller's own namespace never changes.
    static const bool can = []
    {
        const pid_t child = fork();
        if (child == 0)
            _exit(MakePrivateVarTmp("/tmp") == nullptr ? 0 : 1);
        int status = 0;
        // A failed fork (child < 0) or an abnormal end of the child counts as not possible.
        return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    }();
    return can;
}

bool E2EProcess::Start(const Options& options, std::string& error)
{
    if (running)
    {
        error = "the process runs already";
        return false;
    }
    if (options.arguments.empty())
    {
        error = "no program given";
        return false;
    }
    // Everything the child needs is made before the fork: the child only makes system calls.
    std::vector<std::string> arguments = options.arguments;
    std::vector<std::string> environment = MergedEnvironment(options.environment, options.unset);
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);
    const std::string output = options.outputPath.empty() ? "/dev/null" : options.outputPath;
    const std::string varTmp = options.privateVarTmp;
    const int descriptor3 = options.descriptor3;
    const pid_t parent = getpid();

    const pid_t child = fork();
    if (child < 0)
    {
        error = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    if (child == 0)
    {
        setpgid(0, 0);
        // The child gets SIGKILL when the test program dies.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
            ChildFail("prctl");
        // The parent may have died before the signal was armed.
        if (getppid() != parent)
            _exit(127);
        // O_CLOEXEC closes this descriptor at execve. The dup2 copies below do not carry that
        // flag, so standard output and error stay open.
        const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (out < 0)
            ChildFail("open output");
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        if (descriptor3 >= 0)
            dup2(descriptor3, 3);
        const int none = open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (none >= 0)
            dup2(none, STDIN_FILENO);
        if (!varTmp.empty())
        {
            if (const char* failed = MakePrivateVarTmp(varTmp.c_str()))
                ChildFail(failed);
        }
        // execve returns only when it fails.
        execve(argv[0], argv.data(), envp.data());
        ChildFail("execve");
    }
    // Also set here, so that a signal to the group cannot race the child's own setpgid.
    setpgid(child, child);
    pid = child;
    running = true;
    exitCode = -1;
    return true;
}

void E2EProcess::Reap(bool block)
{
    if (!running)
        return;
    int status = 0;
    // With WNOHANG the result is 0 while the child still runs, and running stays true.
    const pid_t result = waitpid(pid, &status, block ? 0 : WNOHANG);
    if (result == pid)
    {
        running = false;
        // A signalled end maps to 128 plus the signal, so SIGKILL (9) gives 137.
        exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        // What the program left of its group (helpers it started) goes with it.
        kill(-pid, SIGKILL);
    }
    else if (result < 0 && errno == ECHILD)
    {
        running = false;
    }
}

bool E2EProcess::IsRunning()
{
    Reap(false);
    return running;
}

bool E2EProcess::WaitForExit(int timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (IsRunning())
    {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kPollMs));
    }
    return true;
}

void E2EProcess::Stop(int graceMs)
{
    if (!IsRunning())
        return;
    // A negative pid sends the signal to the whole process group, helpers included.
    kill(-pid, SIGTERM);
    if (!WaitForExit(graceMs))
        Kill();
}

void E2EProcess::Kill()
{
    if (!running)
        return;
    kill(-pid, SIGKILL);
    Reap(true);
}
