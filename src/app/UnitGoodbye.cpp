#include "app/UnitGoodbye.h"

#include "core/Log.h"
#include "core/MessageThreadCheck.h"
#include "core/XLooper.h"
#include "core/XMessage.h"
#include "device/DeviceCommWatcher.h"
#include "device/SendAllParamsJob.h"
#include "device/TWRPCUSBConnection.h"
#include "device/UsbLinkManager.h"
#include "platform/PlatformClock.h"

#include <memory>
#include <utility>

UnitGoodbye::UnitGoodbye(XLooper& looper, UsbLinkManager& usbLink)
    : XHandler("unitGoodbye"), link(usbLink), steps(&looper, "goodbyeSteps")
{
    KRX_ASSERT_MESSAGE_THREAD;
    looper.AddHandler(this);
}

UnitGoodbye::~UnitGoodbye()
{
    // The close posts to this handler: it ends before the handler leaves the looper.
    if (closeThread.joinable())
        closeThread.join();
    if (XLooper* attachedTo = GetLooper())
        attachedTo->RemoveHandler(this);
}

void UnitGoodbye::MessageReceived(XMessage& message)
{
    KRX_ASSERT_MESSAGE_THREAD;
    if (message.GetWhat() != kMsgLinkClosed)
    {
        XHandler::MessageReceived(message);
        return;
    }
    if (closeThread.joinable())
        closeThread.join();
    if (stage == Stage::closing)
        Finish();
}

void UnitGoodbye::Ask(std::function<void()> next)
{
    KRX_ASSERT_MESSAGE_THREAD;
    if (stage == Stage::said)
    {
        next();
        return;
    }
    if (stage != Stage::notAsked)
        return;
    stage = Stage::asked;
    then = std::move(next);
}

void UnitGoodbye::Say(const Parts& editorParts)
{
    KRX_ASSERT_MESSAGE_THREAD;
    if (stage != Stage::asked)
        return;
    parts = editorParts;
    stage = Stage::endingSendAll;
    spoken.endedSendAll = parts.sendAll != nullptr && parts.sendAll->IsRunning();
    if (parts.sendAll == nullptr)
    {
        Speak();
        return;
    }
    // It stops queuing, takes its values still queued off the link and closes the load; only then
    // do the user's changes and the goodbye follow, behind the end of the load. None starts after.
    parts.sendAll->EndForQuit();
    if (!parts.sendAll->IsRunning())
    {
        Speak();
        return;
    }
    sendAllEnd = SendAllEndWait();
    AwaitSendAllEnd();
}

std::unique_ptr<UnitAnswerWait> UnitGoodbye::SendAllEndWait()
{
    return std::make_unique<UnitAnswerWait>(kSendAllEndWaitMs, kSendAllEndWaitMs);
}

void UnitGoodbye::AwaitSendAllEnd()
{
    if (parts.sendAll->IsRunning() && !sendAllEnd->HasPassed())
    {
        steps.RunAfter(kSendAllEndPollMs, [this] { AwaitSendAllEnd(); });
        return;
    }
    sendAllEnd.reset();
    Speak();
}

void UnitGoodbye::Speak()
{
    if (!SpeakNow())
    {
        Close();
        return;
    }
    steps.RunAfter(kGoodbyeWaitMs, [this] { Close(); });
}

bool UnitGoodbye::SpeakNow()
{
    stage = Stage::spoken;
    if (parts.connection == nullptr || parts.watcher == nullptr)
        return false;
    // The frames' numbers, so that the end can tell which of them the unit took.
    const uint32_t beforeChanges = parts.connection->GetLinkFrameCounts().queued;
    // The user's last word before the goodbye: nothing waits for the sender's next tick. Both go to
    // the unit of the session alone, never to one that came in its place.
    parts.watcher->GetSender().SendKeptChangesNow();
    const uint32_t throughChanges = parts.connection->GetLinkFrameCounts().queued;
    if (!parts.watcher->SendGoodbye())
        return false;
    spoken.toUnit = true;
    spoken.beforeChanges = beforeChanges;
    spoken.throughChanges = throughChanges;
    spoken.throughGoodbye = parts.connection->GetLinkFrameCounts().queued;
    return true;
}

void UnitGoodbye::Close()
{
    stage = Stage::closing;
    if (!parts.linkOpened)
    {
        Finish();
        return;
    }
    // A unit that takes no frames holds the close for its whole drain: the windows go on meanwhile.
    closeThread = std::thread(
        [this]
        {
            CloseLink(link, parts);
            PostCode(kMsgLinkClosed);
        });
}

void UnitGoodbye::Finish()
{
    // Told while the goodbye is still under way: a quit asked again meanwhile waits for this one.
    if (parts.linkOpened)
        FindUnsaid();
    if (unsaid.Any() && parts.tellUnsaid)
        parts.tellUnsaid(unsaid);
    stage = Stage::said;
    const std::function<void()> next = std::exchange(then, nullptr);
    if (next)
        next();
}

void UnitGoodbye::FindUnsaid()
{
    unsaid = {};
    if (!spoken.toUnit || parts.connection == nullptr)
        return;
    // Frames leave in order and none of these is dropped on the way: each one numbered above the
    // last the unit took was lost with the close.
    const uint32_t taken = parts.connection->GetLinkFrameCounts().lastTaken;
    unsaid.loadEnd = spoken.endedSendAll && taken < spoken.beforeChanges;
    unsaid.changes = spoken.throughChanges > spoken.beforeChanges && taken < spoken.throughChanges;
    unsaid.goodbye = taken < spoken.throughGoodbye;
    if (unsaid.Any())
        LogFormatted(nullptr, "UnitGoodbye: the unit did not take before the quit:%s%s%s",
                     unsaid.loadEnd ? " the end of its bulk load;" : "",
                     unsaid.changes ? " the user's last changes;" : "", unsaid.goodbye ? " the goodbye" : "");
}

void UnitGoodbye::SayAtShutdown(const Parts& editorParts)
{
    KRX_ASSERT_MESSAGE_THREAD;
    // A close under way ends here; its message is not waited for.
    if (closeThread.joinable())
    {
        closeThread.join();
        FindUnsaid();
        stage = Stage::said;
    }
    if (stage == Stage::said)
        return;
    steps.Cancel();
    if (stage == Stage::notAsked || stage == Stage::asked)
    {
        parts = editorParts;
        spoken.endedSendAll = parts.sendAll != nullptr && parts.sendAll->IsRunning();
    }
    if (stage != Stage::spoken)
    {
        if (parts.sendAll != nullptr)
            parts.sendAll->EndForQuit();
        if (parts.sendAll != nullptr && parts.sendAll->IsRunning())
        {
            for (const std::unique_ptr<UnitAnswerWait> wait = SendAllEndWait();
                 parts.sendAll->IsRunning() && !wait->HasPassed();)
                PlatformClock::Sleep(kSendAllEndPollMs);
        }
        SpeakNow();
    }
    // A goodbye spoken already has its wait finished here.
    if (spoken.toUnit)
        PlatformClock::Sleep(kGoodbyeWaitMs);
    CloseLink(link, parts);
    if (parts.linkOpened)
        FindUnsaid();
    stage = Stage::said;
}

void UnitGoodbye::CloseLink(UsbLinkManager& link, const Parts& parts)
{
    if (!parts.linkOpened)
        return;
    // No reconnect may open the link again behind the goodbye: the reader ends before the link.
    link.SetAutoReconnect(false);
    if (parts.connection != nullptr)
        parts.connection->Stop();
    link.Close();
}
