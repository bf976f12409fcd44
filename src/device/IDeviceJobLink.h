#pragma once

#include "device/IPresetLink.h"
#include "device/LinkFrameCounts.h"
#include "device/ValueRequestAnswers.h"

#include <cstdint>

class XParam;

/** What the device jobs ask of the device watcher and its link: besides the preset requests and the
    preset-handler slot of IPresetLink, the few other requests they send, the hold of the watcher's
    sender, its live wire map and the link's counts of the frames it was given. DeviceJobLink
    implements it over the application's watcher; tests play it with fakes. Any thread may call
    it. */
class IDeviceJobLink : public IPresetLink
{
public:
    /** The link's opening whose unit session is under way with its unit there; -1 when none
        (DeviceCommWatcher::GetUnitSession): the unit a send-all goes to. */
    virtual int64_t GetUnitSession() = 0;
    /** Command 6 with the parameter's live wire id, for the unit of the link's opening number
        opening: the ticket of the unit's answer (IsAnswered), empty when the request was not sent
        (also once another opening is counted). */
    virtual ValueRequestAnswers::Ticket SendParamIdCommand(XParam* param, uint32_t opening) = 0;
    /** Command 5 with the parameter's value (nothing for ids that are never sent). */
    virtual void SendParamValue(XParam* param, int wireId) = 0;
    /** As SendParamValue, unless the unit's answer with every value is awaited: nothing is sent then,
        and false (DeviceCommWatcher::SendParamValueUnlessReceiving). */
    virtual bool SendParamValueUnlessReceiving(XParam* param, int wireId) = 0;
    /** Command 19, a 1000 ms wait, command 12 (0): the unit answers with the preset's values as a
        compare answer (0: its edit buffer). */
    virtual void RecallPresetForSaving(unsigned presetNumber) = 0;
    /** Command 7: the unit sends every value back. */
    virtual void RequestAllParams() = 0;
    /** Command 21 for the unit of the link's opening number opening (nothing once another opening
        is counted): true begins a send-all, false ends it. */
    virtual void SendBulkBracket(bool begin, uint32_t opening) = 0;

    /** Holds the watcher's sender of changed parameters: what changes meanwhile is sent once the
        hold ends (DeviceCommWatcher::HoldSending). The jobs' hold is one, however often it is taken. */
    virtual void HoldSending() = 0;
    /** Ends the jobs' hold: what was kept goes out at the sender's next tick, unless another owner
        holds the sender still. */
    virtual void ReleaseSending() = 0;

    /** The live parameter of a wire id, null when the map has none. */
    virtual XParam* GetLiveParam(int wireId) = 0;
    /** The link's counts of frames queued for the unit, settled (taken or lost) and lost so far. */
    virtual LinkFrameCounts GetFrameCounts() = 0;
    /** Takes the frames queued as the firstFrame-th to the lastFrame-th (numbered as GetFrameCounts
        counts them) that the link has not begun to write off its queue: settled as lost, never
        written; the frames before and after them keep their order. How many were taken off. */
    virtual uint32_t DropUnwrittenFrames(uint32_t firstFrame, uint32_t lastFrame) = 0;
    /** Whether the unit has answered the request of the ticket (SendParamIdCommand), on the link's
        opening it went to: the unit answers in order, so its answer shows that it read what came
        before the request. An answer still due to an earlier request does not count. */
    virtual bool IsAnswered(const ValueRequestAnswers::Ticket& ticket) = 0;
    /** The wait for the ticket's answer has run out: how it ended (ValueRequestAnswers::EndWait). */
    virtual ValueRequestAnswers::WaitEnd EndAnswerWait(const ValueRequestAnswers::Ticket& ticket) = 0;
    /** Whether the wait for the ticket's answer may end before it runs out
        (ValueRequestAnswers::MayEndWait). */
    virtual bool MayEndAnswerWait(const ValueRequestAnswers::Ticket& ticket) = 0;
};
