/*
 * Reports a failed state condition with its location, then aborts.
 */
#include "core/StateCheck.h"

#include <cstdio>
#include <cstdlib>

void StateCheck::Check(bool holds, const char* condition, const char* file, int line)
{
    if (holds)
        return;
    std::fprintf(stderr, "%s:%d: %s does not hold\n", file, line, condition);
    std::fflush(stderr);
    std::abort();
}
