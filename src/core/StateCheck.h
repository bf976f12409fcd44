#pragma once

/** The check that an object's state holds what its code counts on (a move of a state machine that
    its table allows, say), where a broken one would only show later and elsewhere.

    KRX_ASSERT_STATE(condition) checks only in builds configured with KRX_THREAD_CHECKS=ON (the test
    script's builds), as KRX_ASSERT_MESSAGE_THREAD does: a condition that does not hold prints it
    with where it was checked and aborts the process. In every other build it compiles to nothing. */
namespace StateCheck
{
/** Prints the condition, file and line to the error stream and aborts when holds is false. */
void Check(bool holds, const char* condition, const char* file, int line);
} // namespace StateCheck

#if KRX_THREAD_CHECKS
#define KRX_ASSERT_STATE(condition) StateCheck::Check((condition), #condition, __FILE__, __LINE__)
#else
#define KRX_ASSERT_STATE(condition) static_cast<void>(0)
#endif
