#pragma once

/** The check that a call runs on the message thread: the thread of JUCE's message manager while
    one exists. Before the manager is made, after it is gone, and in headless programs and tests
    that never make one, there is no message thread and every thread passes.

    KRX_ASSERT_MESSAGE_THREAD checks only in builds configured with KRX_THREAD_CHECKS=ON (the test
    script's builds): a call from another thread prints where it was made and aborts the process.
    In every other build it compiles to nothing. */
namespace MessageThreadCheck
{
/** True unless a message manager exists and the calling thread is not its thread. */
bool IsOnMessageThread();
/** Prints file and line to the error stream and aborts when IsOnMessageThread is false. */
void Check(const char* file, int line);
} // namespace MessageThreadCheck

#if KRX_THREAD_CHECKS
#define KRX_ASSERT_MESSAGE_THREAD MessageThreadCheck::Check(__FILE__, __LINE__)
#else
#define KRX_ASSERT_MESSAGE_THREAD static_cast<void>(0)
#endif
