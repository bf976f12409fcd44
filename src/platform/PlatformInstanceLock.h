#pragma once

#include <functional>
#include <string>

/** The machine-wide lock that lets one copy of a program run at a time, and the way a later start
    asks the running copy to come to the front. The lock is a file in a folder all users share
    (/var/tmp unless told otherwise) held with an exclusive flock while this object holds it: the
    kernel lets it go when the process ends, however it ends. Beside it a FIFO carries the later
    starts' requests; the holder reads them on JUCE's message thread (Listen).

    Made, acquired and destroyed on the main thread; Listen and StopListening on JUCE's message
    thread once its message manager runs. Failures (an unwritable folder) count as "not held"
    and are reported by Acquire's result and error text. */
class PlatformInstanceLock final
{
public:
    static constexpr const char* kDefaultFolder = "/var/tmp";

    PlatformInstanceLock(const std::string& name, const std::string& folder = kDefaultFolder);
    /** The file that holds the lock of that name in the folder. */
    static std::string LockFilePath(const std::string& name, const std::string& folder = kDefaultFolder);
    ~PlatformInstanceLock();
    PlatformInstanceLock(const PlatformInstanceLock&) = delete;
    PlatformInstanceLock& operator=(const PlatformInstanceLock&) = delete;

    /** Takes the lock; false when another process holds it (or the file could not be made, with
        the reason in Error). */
    bool Acquire();
    bool IsHeld() const { return lockFd >= 0; }
    const std::string& Error() const { return error; }

    /** Asks the holder to come to the front; false when no holder listens. */
    bool AskHolderToFront() const;

    /** While held: calls onRequest on the message thread once for each burst of requests. */
    void Listen(std::function<void()> onRequest);
    void StopListening();

    /** The lock this process holds, null when none; the program's parts reach it through this. */
    static PlatformInstanceLock* Held();

private:
    void DrainRequests();

    std::string lockPath;
    std::string fifoPath;
    std::string error;
    int lockFd = -1;
    int fifoFd = -1;
    std::function<void()> requestHandler;
};
