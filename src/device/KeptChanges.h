#pragma once

#include "device/ParamReading.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <vector>

class UnitValueBook;
class XParam;

/** The changes the device watcher's sender keeps while a send-all runs (which reads and sends every
    value itself as it goes). While keeping, the sender sends nothing and keeps instead each change it
    collects, by wire id, with the change's stamp; once it stops keeping, the sender's next pass sends
    every kept change once, with the parameter's value then, unless the unit holds that value already
    (UnitValueBook: the send-all carried it, or the unit set it itself). A kept change made again
    while sending was off goes as every change made then does (ForgetChangedAgain); one the link
    refuses is dropped, and the log says so. Which changes the sender collects, and for which unit,
    is the watcher's rule (DeviceCommWatcher).

    StartKeeping, StopKeeping and IsKeeping: any thread. The kept changes are the sender's, one
    caller at a time (the watcher calls them under its sender lock). */
class KeptChanges final
{
public:
    void StartKeeping() { keeping.store(true); }
    void StopKeeping() { keeping.store(false); }
    bool IsKeeping() const { return keeping.load(); }

    /** Keeps the change of param (of the wire id) that the sender collected, stamped stamp, in place of
        one kept before for the wire id. */
    void Keep(XParam* param, int wireId, uint32_t stamp);
    /** The parameter of the wire id is stamped stamp now, after a change made while sending was off:
        its kept change goes, unless it is that change itself. */
    void ForgetChangedAgain(int wireId, uint32_t stamp);
    bool HasKept() const { return !kept.empty(); }
    /** Drops every kept change; adds its wire id to droppedWireIds. */
    void DropAll(std::set<int>& droppedWireIds);

    /** What SendKept needs of the sender: the live parameter of a wire id (null: none), and the send
        of a value to the unit (whether the link took it). */
    struct Outlet
    {
        std::function<XParam*(int wireId)> liveParam;
        std::function<bool(const ParamReading& reading, int wireId)> send;
    };
    /** Sends each kept change whose parameter is still the live one of its wire id, read now, unless
        book says the unit holds that value and those flags; then forgets them all. Each reading sent
        or not (the book, a refusal) is added to handled, for the pass that follows to leave alone. */
    void SendKept(const UnitValueBook& book, const Outlet& outlet, std::vector<ParamReading>& handled);

    /** A parameter as it reads now. */
    static ParamReading ReadNow(const XParam* param);

private:
    struct KeptChange
    {
        XParam* param; // not owned
        uint32_t stamp;
    };
    std::atomic<bool> keeping{false};
    std::map<int, KeptChange> kept; // by wire id
};
