/*
 * Implements process-wide message ports. Each port is a singly linked FIFO of heap blocks, each a
 * header followed by its copied bytes, plus a counting semaphore that is signalled once per write.
 * Every free function takes the one table lock, finds the port by id and works on its queue; ids
 * come from a counter that only grows. ReadPort is the only function that releases the lock while
 * it waits. It waits on a copy of the port's semaphore, then looks the port up again by id,
 * because DeletePort may have run meanwhile and signalled each counted waiting reader.
 */
#include "core/XMsgPort.h"

#include "core/LongToPtrMap.h"
#include "core/XMemory.h"
#include "core/XMutex.h"
#include "core/XResult.h"
#include "core/XSemaphore.h"
#include "core/XSmartLock.h"
#include "platform/PlatformClock.h"

#include <cstring>
#include <limits>
#include <new>

namespace
{
// Time-outs above this (2^31-1 ms, about 24.8 days) mean waiting forever; at or below it, the
// remaining wait always fits the int32_t that XSemaphore::Wait takes.
constexpr uint32_t kLongestTimedWaitMs = static_cast<uint32_t>(std::numeric_limits<int32_t>::max());

/** The process-wide port table. Never destroyed, so ports stay usable while the process exits. */
struct PortTable
{
    XMutex lock;                                 // guards everything below and every port
    std::unique_ptr<LongToPtrMap<XMsgPort>> map; // made on first use
    // Advanced only after a port has entered the map, so a failed CreatePort uses up no id;
    // DeleteAllPorts leaves it alone, so ids keep growing.
    int32_t nextId = 1;

    LongToPtrMap<XMsgPort>& Map()
    {
        // Built lazily, and again after DeleteAllPorts has reset it.
        if (map == nullptr)
            map = std::make_unique<LongToPtrMap<XMsgPort>>();
        return *map;
    }
    // Lookups never build the map: with no map, every id is unknown.
    XMsgPort* Find(int32_t port) { return map != nullptr ? map->Find(port) : nullptr; }
};

PortTable& Table()
{
    // A function-local static, made once on first call under C++ static-initialisation rules and
    // never deleted.
    static PortTable* const table = new PortTable();
    return *table;
}
} // namespace

// The payload follows the header in the same allocation, so Bytes and BytesOf both point just past
// the struct.
struct XMsgPort::Block
{
    Block* next;
    int32_t length;
    uint32_t code;

    uint8_t* Bytes() { return reinterpret_cast<uint8_t*>(this + 1); }
};

// capacity is declared before semaphore, so the semaphore is built from the already clamped value;
// a capacity of 0 or -5 gives 1.
XMsgPort::XMsgPort(int32_t portId, const char* portName, int32_t portCapacity)
    : id(portId), capacity(portCapacity < 1 ? 1 : portCapacity),
      semaphore(std::make_unique<XSemaphore>(capacity))
{
    if (portName != nullptr)
        std::strncpy(name, portName, kMaxNameLength);
    // strncpy writes no terminator when the name has 31 or more characters, so the last byte is
    // set here; with a null name the zero-filled array stays "".
    name[kMaxNameLength] = 0;
}

XMsgPort::~XMsgPort()
{
    while (oldest != nullptr)
        DropOldest();
}

// Example: 10 bytes take one allocation of sizeof(Block) + 10; the nothrow form gives null instead
// of throwing when memory runs out.
XMsgPort::Block* XMsgPort::MakeBlock(uint32_t code, const void* data, int32_t length)
{
    // With null data nothing may be read, so the block is empty whatever length says.
    if (data == nullptr)
        length = 0;
    void* memory = ::operator new(sizeof(Block) + static_cast<size_t>(length), std::nothrow);
    if (memory == nullptr)
        return nullptr;
    auto* block = new (memory) Block{nullptr, length, code};
    if (length > 0)
        std::memcpy(block->Bytes(), data, static_cast<size_t>(length));
    return block;
}

void XMsgPort::FreeBlock(Block* block)
{
    if (block == nullptr)
        return;
    // Mirrors MakeBlock: the header is destroyed in place and the raw memory goes back through
    // operator delete, not delete.
    block->~Block();
    ::operator delete(block);
}

void XMsgPort::Append(Block* block)
{
    block->next = nullptr;
    if (newest != nullptr)
        newest->next = block;
    else
        oldest = block;
    newest = block;
    ++count;
}

void XMsgPort::DropOldest()
{
    Block* block = oldest;
    if (block == nullptr)
        return;
    oldest = block->next;
    // Emptying the list also clears the tail, so the next Append starts a new list at oldest.
    if (oldest == nullptr)
        newest = nullptr;
    --count;
    FreeBlock(block);
}

// Example: codes 5, 7, 9 with range 6..8 keep 5, unlink 7 so that 5 links to 9, keep 9; count goes
// from 3 to 2 and 1 is returned.
int32_t XMsgPort::DropCodes(uint32_t firstCode, uint32_t lastCode)
{
    int32_t dropped = 0;
    Block* kept = nullptr; // the last block kept so far
    for (Block* block = oldest; block != nullptr;)
    {
        Block* next = block->next;
        if (block->code < firstCode || block->code > lastCode)
        {
            kept = block;
            block = next;
            continue;
        }
        (kept != nullptr ? kept->next : oldest) = next;
        // The statement above makes the last kept block, or the list head when none is kept yet,
        // skip this block; if it was the tail, the tail moves back to the last kept block, or to
        // null when every block was dropped.
        if (newest == block)
            newest = kept;
        --count;
        ++dropped;
        FreeBlock(block);
        // More blocks than the capacity may be queued, so the count may already be 0.
        semaphore->Wait(0);
        block = next;
    }
    return dropped;
}

uint32_t XMsgPort::CodeOf(const Block* block)
{
    return block->code;
}

int32_t XMsgPort::LengthOf(const Block* block)
{
    return block->length;
}

const uint8_t* XMsgPort::BytesOf(const Block* block)
{
    return reinterpret_cast<const uint8_t*>(block + 1);
}

// Each signal lets one waiting reader wake; that reader relocks, no longer finds the port under
// its id, and fails.
void XMsgPort::WakeWaitingReaders()
{
    for (int32_t i = 0; i < waitingReaders; ++i)
        semaphore->Signal();
}

int32_t CreatePort(const char* name, int32_t capacity)
{
    PortTable& table = Table();
    XSmartLock hold(table.lock);
    // A null from the nothrow new, or a refused map entry, returns -1; the unique_ptr then deletes
    // any port that was made.
    auto port = std::unique_ptr<XMsgPort>(new (std::nothrow) XMsgPort(table.nextId, name, capacity));
    if (port == nullptr || !table.Map().Add(port->GetId(), port.get()))
        return -1;
    ++table.nextId;
    // The map now holds the only pointer; the port is freed by DeletePort or DeleteAllPorts.
    return port.release()->GetId();
}

int32_t WritePort(int32_t port, uint32_t code, const void* data, int32_t length, uint32_t /*timeoutMs*/)
{
    if (length < 0)
        return -1;
    // The block is allocated and filled before the lock is taken, so the copy does not hold up
    // other port users.
    XMsgPort::Block* block = XMsgPort::MakeBlock(code, data, length);
    if (block == nullptr)
        return -1;
    PortTable& table = Table();
    XSmartLock hold(table.lock);
    XMsgPort* target = table.Find(port);
    if (target == nullptr)
    {
        XMsgPort::FreeBlock(block);
        return -1;
    }
    target->Append(block);
    // One signal per appended block, so a waiting reader wakes for it.
    target->GetSemaphore().Signal();
    return 0;
}

namespace
{
/** Moves the oldest block of port into buffer and code; false (block kept) when buffer cannot grow.
    Runs under the table lock. */
bool TakeOldest(XMsgPort& port, uint32_t* code, XMemory* buffer)
{
    // ReadPort calls this only after seeing a non-null Oldest.
    const XMsgPort::Block* block = port.Oldest();
    const int32_t length = XMsgPort::LengthOf(block);
    if (buffer != nullptr)
    {
        // A nonzero SetSize means the buffer could not grow; the block has not been touched yet,
        // so it stays queued.
        if (buffer->SetSize(length) != 0)
            return false;
        if (length > 0)
            std::memcpy(buffer->GetData(), XMsgPort::BytesOf(block), static_cast<size_t>(length));
    }
    if (code != nullptr)
        *code = XMsgPort::CodeOf(block);
    // Dropped only after its bytes and code are copied out, because DropOldest frees the memory
    // they live in.
    port.DropOldest();
    return true;
}
} // namespace

int32_t ReadPort(int32_t port, uint32_t* code, XMemory* buffer, uint32_t timeoutMs)
{
    PortTable& table = Table();
    // Example: kPortWaitForever (0xFFFFFFFF) exceeds 0x7FFFFFFF and so waits without limit.
    const bool waitForever = timeoutMs > kLongestTimedWaitMs;
    const uint32_t start = PlatformClock::GetTickCount();
    bool countTaken = false; // a signal of the semaphore already stands for the block we take

    table.lock.Lock();
    for (;;)
    {
        XMsgPort* source = table.Find(port);
        if (source == nullptr)
            break;
        if (source->Oldest() != nullptr)
        {
            // More blocks than the capacity may be queued, so the count may already be 0.
            if (!countTaken)
                source->GetSemaphore().Wait(0);
            // On failure the signal taken for this block, by Wait(0) or by the wake-up, is given
            // back, because the block stays queued.
            if (!TakeOldest(*source, code, buffer))
            {
                source->GetSemaphore().Signal();
                break;
            }
            table.lock.Unlock();
            return 0;
        }

        // Example: a 100 ms time-out with 30 ms gone waits 70 ms more; with 120 ms gone it waits
        // 0, one last try that does not block.
        const uint32_t elapsed = PlatformClock::TicksSince(start, PlatformClock::GetTickCount());
        const int32_t waitMs = waitForever            ? XSemaphore::kWaitForever
                               : elapsed >= timeoutMs ? 0
                                                      : static_cast<int32_t>(timeoutMs - elapsed);
        // The copy shares the semaphore, so it stays valid when the port is deleted meanwhile.
        XSemaphore semaphore(source->GetSemaphore());
        // Counted under the lock so that DeletePort signals once for this reader.
        source->AddWaitingReader();
        table.lock.Unlock();
        // The table lock is free during the wait, so writers can append and DeletePort can run.
        const int32_t waitResult = semaphore.Wait(waitMs);
        table.lock.Lock();

        // The earlier pointer may be freed by now, so the port is looked up again by id.
        source = table.Find(port);
        if (source != nullptr)
            source->RemoveWaitingReader();
        // A time-out or a failed wait ends the read; after a signal the loop checks the queue
        // again, because another reader may already have taken the block.
        if (waitResult != XSemaphore::kSignalled)
            break;
        countTaken = true;
    }
    table.lock.Unlock();
    return XResult::kFailed;
}

int32_t RemovePortBlocks(int32_t port, uint32_t firstCode, uint32_t lastCode)
{
    PortTable& table = Table();
    XSmartLock hold(table.lock);
    XMsgPort* target = table.Find(port);
    return target != nullptr ? target->DropCodes(firstCode, lastCode) : -1;
}

int32_t DeletePort(int32_t port)
{
    PortTable& table = Table();
    XSmartLock hold(table.lock);
    XMsgPort* target = table.Find(port);
    if (target == nullptr)
        return -1;
    // map is non-null here, because Find returned a port. Removing the id first means any woken
    // reader finds no port.
    table.map->Remove(port);
    target->WakeWaitingReaders();
    delete target;
    return 0;
}

void DeleteAllPorts()
{
    PortTable& table = Table();
    XSmartLock hold(table.lock);
    if (table.map == nullptr)
        return;
    // Ports are deleted during the walk but the nodes stay in the map until RemoveAll, so NextNode
    // still has valid nodes to follow.
    for (BinaryTree::Node* node = table.map->FirstNode(); node != nullptr; node = BinaryTree::NextNode(node))
    {
        XMsgPort* port = LongToPtrMap<XMsgPort>::GetNodeValue(node);
        port->WakeWaitingReaders();
        delete port;
    }
    table.map->RemoveAll();
    // Dropping the map makes the next Map() call build a fresh one.
    table.map.reset();
}

XString GetPortName(int32_t port)
{
    PortTable& table = Table();
    XSmartLock hold(table.lock);
    const XMsgPort* target = table.Find(port);
    // The name is copied into an XString while the lock is still held.
    return target != nullptr ? XString(target->GetName()) : XString();
}

int32_t CountPortBlocks(int32_t port)
{
    PortTable& table = Table();
    XSmartLock hold(table.lock);
    const XMsgPort* target = table.Find(port);
    return target != nullptr ? target->GetCount() : -1;
}
