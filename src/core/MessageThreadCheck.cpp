/*
 * A thread passes when no JUCE message manager exists, without creating one, or when it is the
 * manager's thread; otherwise Check reports the place and aborts.
 */
#include "core/MessageThreadCheck.h"

#include <cstdio>
#include <cstdlib>
#include <juce_events/juce_events.h>

bool MessageThreadCheck::IsOnMessageThread()
{
    const juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager == nullptr || manager->isThisTheMessageThread();
}

void MessageThreadCheck::Check(const char* file, int line)
{
    if (IsOnMessageThread())
        return;
    std::fprintf(stderr, "%s:%d: called off the message thread\n", file, line);
    std::fflush(stderr);
    std::abort();
}
