#pragma once

#include "core/XString.h"

#include <cstdint>
#include <vector>

class UnitMessages;
class UsbLinkManager;
class XView;

/** The units the editor no longer opens because each was lost every time it exchanged data with
    it (an endpoint that halts again after every clear, say): their count of lost openings, their
    holds on the link and the advice that tells the user what to do.

    A greeted unit's exchange runs from its greeting until the take or the send it was asked for is
    whole (or the user chose neither, or it never answered). A unit lost before that, kMaxLostOpenings
    openings in a row, is held back (UsbLinkManager::HoldBackDevice) until it has left the bus, and its
    advice is told. Each advice is known by the held device's path, as the hold is, and is withdrawn
    once that device is no longer held back, whatever other unit is served or held meanwhile.
    Message thread only. */
class HeldBackUnits final
{
public:
    /** Openings in a row lost before their exchange was whole, after which the unit is held back. */
    static constexpr int32_t kMaxLostOpenings = 3;
    /** How often the pulse looks whether a unit held back has left the bus, while its advice is up. */
    static constexpr uint32_t kCheckMs = 1000;

    /** The advice (ShellTexts' kHeldBackText) for the unit at place; the text as it is when the place
        cannot be told. */
    static XString AdviceText(const XString& place);

    explicit HeldBackUnits(UsbLinkManager& link);

    /** A hand-shake greeted the unit at path (as the link knows it) and place: its exchange began. */
    void NoteGreeted(const XString& path, const XString& place);
    /** The greeted unit's exchange is whole: its lost openings start anew. */
    void NoteExchangeWhole();
    bool IsExchangePending() const { return exchangePending; }
    /** The greeted unit was lost: counted when its exchange was not whole, and held back after
        kMaxLostOpenings such openings in a row. True when it was held back now: TellNextAdvice then
        tells the user. */
    bool NoteLoss();
    /** Runs the advice about the next unit held back and not told yet, while it is still held back
        (a modal message whose subject is the unit's path). */
    void TellNextAdvice(UnitMessages& messages, XView* parent);
    /** At most once per kCheckMs while an advice is up: lets go of the units held back that have left
        the bus, and withdraws their advices. */
    void WithdrawAdvicesOfUnitsLetGo(UnitMessages& messages);

private:
    struct Unit
    {
        XString path;
        XString place;
    };

    UsbLinkManager& link;
    /** The unit greeted last, whose exchange may be pending. */
    Unit greeted;
    bool exchangePending = false;
    /** Openings in a row lost before their exchange was whole. */
    int32_t lostOpenings = 0;
    /** Units held back whose advice is yet to be told. */
    std::vector<Unit> toTell;
    /** When the pulse last looked whether a unit held back has left. */
    uint32_t lastCheck = 0;
};
