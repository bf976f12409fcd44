#pragma once

/** Keeps JUCE's message loop from sleeping once the program is to end. JUCE's outer loop on Linux
    only looks at its quit flag after a pass that dispatched something; when the quit is asked for
    from inside nested loops (a dialog run during a looper turn), those loops can take the quit
    message and leave the outer pass reporting nothing, so the outer loop sleeps in poll until the
    next input event. Raised, the wake is a pipe registered with the loop that stays readable: every
    pass then dispatches it and the outer loop sees the quit flag at once.

    Message thread only, once JUCE's message manager runs; Lower (or destruction) takes the pipe off
    the loop. */
class PlatformLoopWake final
{
public:
    PlatformLoopWake() = default;
    ~PlatformLoopWake();
    PlatformLoopWake(const PlatformLoopWake&) = delete;
    PlatformLoopWake& operator=(const PlatformLoopWake&) = delete;

    /** Registers the pipe with the loop and makes it readable; nothing when raised already. */
    void Raise();
    void Lower();

private:
    int readFd = -1;
    int writeFd = -1;
};
