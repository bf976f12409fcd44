#pragma once

#include "core/XString.h"
#include "device/UnitLossBook.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class UnitMessages;
class UsbLinkManager;
class XView;

/** The units the editor no longer opens because each was lost every time it exchanged data with
    it (an endpoint that halts again after every clear, say), and the advice that tells the user what
    to do about each.

    The link's loss book (UnitLossBook) counts each unit's openings lost before their exchange was whole
    (UnitExchange tells it when one is) and holds a unit back after kMaxLostOpenings of them in a row,
    until it has left the bus. Each advice is known by the held device's path, as the book knows it, and is
    withdrawn once that device is no longer held back, whatever other unit is served or held
    meanwhile. An advice is opened without a loop of its own: nothing waits for it, and a loss told
    while a job's progress window runs (the presets list) must not hold that job's end. Message
    thread only (checked in the test builds). */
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

    /** Has link hold back each unit lost kMaxLostOpenings openings in a row. */
    explicit HeldBackUnits(UsbLinkManager& link);

    /** Takes the units the link held back since the last call, each to be told (TellNextAdvice): how
        many. */
    size_t TakeNewlyHeldBack();
    /** Opens the advice about the next unit held back and not told yet, while it is still held back
        (a modal message whose subject is the unit's path), and returns at once. */
    void TellNextAdvice(UnitMessages& messages, XView* parent);
    /** At most once per kCheckMs while an advice is up: lets go of the units held back that have left
        the bus, and withdraws their advices. */
    void WithdrawAdvicesOfUnitsLetGo(UnitMessages& messages);

private:
    UsbLinkManager& link;
    /** Units held back whose advice is yet to be told. */
    std::vector<UnitLossBook::HeldDevice> toTell;
    /** When the pulse last looked whether a unit held back has left. */
    uint32_t lastCheck = 0;
};
