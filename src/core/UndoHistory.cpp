/*
 * Keeps performed operations in an undo list and a redo list, moving each entry between them as it
 * is undone or redone, and tells registered handlers of each step. Every public method takes the
 * history's lock. Push, Undo and Redo tell clients through TellClients, which owns and deletes
 * each message, then call Changed, which renews the current index and notifies the shared history
 * parameter. Process-wide pointers to one history and to that parameter live in atomics beside the
 * class.
 */
#include "core/UndoHistory.h"

#include "core/ThreadServices.h"
#include "core/XHandler.h"
#include "core/XLooper.h"
#include "core/XMessage.h"
#include "core/XMessageCodes.h"
#include "core/XOperation.h"
#include "core/XParam.h"
#include "core/XSmartLock.h"

#include <algorithm>
#include <atomic>

namespace
{
std::atomic<UndoHistory*> processWideHistory{nullptr}; // changed under GetUndoHistoryLock()
std::atomic<XParam*> historyParam{nullptr};

// The static cast holds because entries reach the lists only through Push, which appends
// XOperations, and through Undo and Redo, which move entries between the two lists.
XOperation* AsOperation(XElement* element)
{
    return static_cast<XOperation*>(element);
}
} // namespace

UndoHistory::UndoHistory(uint32_t maxUndoDepthIn) : maxUndoDepth(maxUndoDepthIn) {}

UndoHistory::~UndoHistory() = default;

void UndoHistory::AddClient(XHandler* client)
{
    XSmartLock hold(lock);
    if (client != nullptr && std::find(clients.begin(), clients.end(), client) == clients.end())
        clients.push_back(client);
}

void UndoHistory::RemoveClient(XHandler* client)
{
    XSmartLock hold(lock);
    clients.erase(std::remove(clients.begin(), clients.end(), client), clients.end());
}

void UndoHistory::Push(std::unique_ptr<XOperation> operation)
{
    if (operation == nullptr)
        return;
    XSmartLock hold(lock);
    // The notification is taken before the operation is moved into the list, after which the local
    // pointer is null.
    XMessage* notification = operation->GetNotification(false);
    if (operation->IsUndoable())
    {
        undoList.Append(std::move(operation));
        redoList.RemoveAll();
        // Example: with a depth of 2 and two entries, a third undoable push makes the count 3, so
        // the oldest entry at the head is dropped.
        if (static_cast<uint32_t>(undoList.Count()) > maxUndoDepth)
            undoList.TakeHead();
        TellClients(notification);
    }
    else
    {
        TellClients(notification);
        operation.reset();
    }
    Changed();
}

void UndoHistory::Undo(int count)
{
    XSmartLock hold(lock);
    // Example: undo list [a, b, c] and Undo(2) undo c then b, leaving [a] and a redo list [b, c];
    // Redo(1) then takes b back. A count of 0 or less undoes nothing but still notifies.
    for (int step = 0; step < count && !undoList.IsEmpty(); ++step)
    {
        std::unique_ptr<XElement> entry = undoList.TakeTail();
        XOperation* operation = AsOperation(entry.get());
        operation->Undo();
        redoList.InsertHead(std::move(entry));
        TellClients(operation->GetNotification(true));
    }
    Changed();
}

void UndoHistory::Redo(int count)
{
    XSmartLock hold(lock);
    for (int step = 0; step < count && !redoList.IsEmpty(); ++step)
    {
        std::unique_ptr<XElement> entry = redoList.TakeHead();
        XOperation* operation = AsOperation(entry.get());
        operation->Redo();
        undoList.Append(std::move(entry));
        TellClients(operation->GetNotification(false));
    }
    Changed();
}

void UndoHistory::Clear()
{
    XSmartLock hold(lock);
    undoList.RemoveAll();
    redoList.RemoveAll();
    // Unlike Push, Undo and Redo, Clear tells no clients; it only resets the index and notifies
    // the parameter.
    currentIndex = -1;
    if (XParam* param = GetUndoHistoryParam())
        param->Notify(XMsgCode::kParamValueSet);
}

bool UndoHistory::CanUndo() const
{
    XSmartLock hold(lock);
    return !undoList.IsEmpty();
}

bool UndoHistory::CanRedo() const
{
    XSmartLock hold(lock);
    return !redoList.IsEmpty();
}

XString UndoHistory::GetUndoName() const
{
    XSmartLock hold(lock);
    return undoList.IsEmpty() ? XString(kNoUndoName) : AsOperation(undoList.GetTail())->GetOperationName();
}

XString UndoHistory::GetRedoName() const
{
    XSmartLock hold(lock);
    return redoList.IsEmpty() ? XString(kNoRedoName) : AsOperation(redoList.GetHead())->GetOperationName();
}

int UndoHistory::GetUndoCount() const
{
    XSmartLock hold(lock);
    return undoList.Count();
}

int32_t UndoHistory::GetCurrentIndex() const
{
    XSmartLock hold(lock);
    return currentIndex;
}

void UndoHistory::TellClients(XMessage* message)
{
    // Ownership is taken first so the message is deleted on every return path. A client without a
    // looper, or on this thread, is called directly.
    const std::unique_ptr<XMessage> owned(message);
    if (message == nullptr)
        return;
    const std::vector<XHandler*> snapshot = clients; // a client may leave while it is told
    for (XHandler* client : snapshot)
    {
        XLooper* looper = client->GetLooper();
        if (looper != nullptr && looper->GetThreadId() != CurrentThreadId())
            looper->PostToHandler(message, client, nullptr);
        else
            client->MessageReceived(*message);
    }
}

void UndoHistory::Changed()
{
    // Example: three undo entries give index 2; an empty list gives -1.
    currentIndex = undoList.Count() - 1;
    if (XParam* param = GetUndoHistoryParam())
        param->Notify(XMsgCode::kParamValueSet);
}

UndoHistory* GetUndoHistory()
{
    return processWideHistory.load();
}

void SetUndoHistory(UndoHistory* history)
{
    XSmartLock hold(GetUndoHistoryLock());
    processWideHistory.store(history);
}

XMutex& GetUndoHistoryLock()
{
    // A function-local static is constructed on first use, and C++ makes that initialization
    // thread-safe.
    static XMutex historyLock;
    return historyLock;
}

void SetUndoHistoryParam(XParam* param)
{
    historyParam.store(param);
}

XParam* GetUndoHistoryParam()
{
    return historyParam.load();
}
