// The message-thread check: the message manager's thread passes and another thread does not, and
// without a message manager every thread passes (headless programs and tests).

#include "core/MessageThreadCheck.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#include <thread>

namespace MessageThreadCheckTests
{
bool OnMessageThreadFromAnotherThread()
{
    bool passes = false;
    std::thread([&] { passes = MessageThreadCheck::IsOnMessageThread(); }).join();
    return passes;
}

/** A message manager made on the test's thread for the test's length. */
class MessageManagerHere
{
public:
    MessageManagerHere() { juce::MessageManager::getInstance(); }
    ~MessageManagerHere() { juce::MessageManager::deleteInstance(); }
    MessageManagerHere(const MessageManagerHere&) = delete;
    MessageManagerHere& operator=(const MessageManagerHere&) = delete;
};

TEST(MessageThreadCheck, EveryThreadPassesWithoutAMessageManager)
{
    ASSERT_EQ(juce::MessageManager::getInstanceWithoutCreating(), nullptr);
    EXPECT_TRUE(MessageThreadCheck::IsOnMessageThread());
    EXPECT_TRUE(OnMessageThreadFromAnotherThread());
    std::thread([] { MessageThreadCheck::Check(__FILE__, __LINE__); }).join();
}

TEST(MessageThreadCheck, OnlyTheMessageManagersThreadPasses)
{
    MessageManagerHere manager;
    EXPECT_TRUE(MessageThreadCheck::IsOnMessageThread());
    EXPECT_FALSE(OnMessageThreadFromAnotherThread());
    MessageThreadCheck::Check(__FILE__, __LINE__);
    EXPECT_DEATH(std::thread([] { MessageThreadCheck::Check("caller.cpp", 12); }).join(),
                 "caller.cpp:12: called off the message thread");
}

} // namespace MessageThreadCheckTests
