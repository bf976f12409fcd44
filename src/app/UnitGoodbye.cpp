#include "app/UnitGoodbye.h"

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
    if (!IsUnitThere())
        return false;
    // The user's last word before the goodbye: nothing waits for the sender's next tick.
    parts.watcher->SendKeptChangesNow();
    parts.watcher->SendCommand3();
    return true;
}

bool UnitGoodbye::IsUnitThere() const
{
    // Asked of the connection the goodbye speaks through (of its link, in the program).
    return parts.connection != nullptr && parts.watcher != nullptr && parts.connection->IsConnected();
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
    stage = Stage::said;
    const std::function<void()> next = std::exchange(then, nullptr);
    if (next)
        next();
}

void UnitGoodbye::SayAtShutdown(const Parts& editorParts)
{
    KRX_ASSERT_MESSAGE_THREAD;
    // A close under way ends here; its message is not waited for.
    if (closeThread.joinable())
    {
        closeThread.join();
        stage = Stage::said;
    }
    if (stage == Stage::said)
        return;
    steps.Cancel();
    if (stage == Stage::notAsked || stage == Stage::asked)
        parts = editorParts;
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
    if (IsUnitThere())
        PlatformClock::Sleep(kGoodbyeWaitMs);
    CloseLink(link, parts);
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
