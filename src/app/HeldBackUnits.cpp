/*
 * Tracks units the link's loss book has held back and tells the user about each one through a
 * modal advice. TakeNewlyHeldBack queues the units newly held back, and TellNextAdvice opens one
 * advice per call, oldest first. WithdrawAdvicesOfUnitsLetGo runs at most once per kCheckMs from
 * the pulse. It asks the link to release units that have gone, then closes their advices.
 */
#include "app/HeldBackUnits.h"

#include "app/ShellDialogs.h"
#include "app/ShellTexts.h"
#include "app/UnitMessages.h"
#include "core/MessageThreadCheck.h"
#include "device/UsbLinkManager.h"
#include "gui/XErrorDialog.h"
#include "platform/PlatformClock.h"

#include <memory>
#include <string>
#include <vector>

XString HeldBackUnits::AdviceText(const XString& place)
{
    const char* const advice = UnitConnectionTexts::kHeldBackText;
    if (place.IsEmpty())
        return XString(advice);
    // The advice begins with the words that name the unit.
    static constexpr size_t kNamingWords = std::char_traits<char>::length("The unit");
    static_assert(
        std::char_traits<char>::compare(UnitConnectionTexts::kHeldBackText, "The unit", kNamingWords) == 0);
    XString text;
    text.Format("The unit at %s%s", place.CStr(), advice + kNamingWords);
    return text;
}

HeldBackUnits::HeldBackUnits(UsbLinkManager& usbLink) : link(usbLink)
{
    KRX_ASSERT_MESSAGE_THREAD;
    // The threshold is set before any unit is counted, so the book holds a unit back from the
    // first loss run.
    link.GetLossBook().HoldBackAfter(kMaxLostOpenings);
}

size_t HeldBackUnits::TakeNewlyHeldBack()
{
    KRX_ASSERT_MESSAGE_THREAD;
    const std::vector<UnitLossBook::HeldDevice> held = link.GetLossBook().TakeNewlyHeldBack();
    toTell.insert(toTell.end(), held.begin(), held.end());
    return held.size();
}

void HeldBackUnits::TellNextAdvice(UnitMessages& messages, XView* parent)
{
    KRX_ASSERT_MESSAGE_THREAD;
    if (toTell.empty())
        return;
    const UnitLossBook::HeldDevice unit = toTell.front();
    // Removed before the check: a unit that has left is dropped, not kept for a later turn.
    toTell.erase(toTell.begin());
    // Told only while it is held back: it may have left before the advice's turn came.
    if (!link.GetLossBook().IsHeld(unit.path))
        return;
    messages.Open(ShellDialogs::UnitHeldBack(AdviceText(unit.place)), parent,
                  UnitMessages::Kind::heldBackAdvice, unit.path);
}

void HeldBackUnits::WithdrawAdvicesOfUnitsLetGo(UnitMessages& messages)
{
    KRX_ASSERT_MESSAGE_THREAD;
    // With no advice up there is nothing to withdraw, and the link is not asked to let go either.
    if (!messages.IsOpen(UnitMessages::Kind::heldBackAdvice))
        return;
    const uint32_t now = PlatformClock::GetTickCount();
    if (PlatformClock::TicksSince(lastCheck, now) < kCheckMs)
        return;
    lastCheck = now;
    // While another unit is served no scan runs that would find a unit held back gone.
    link.LetGoOfHeldBackGone();
    // Every open advice whose path the book no longer holds closes, not only the advice for the
    // last unit let go.
    messages.WithdrawIf(UnitMessages::Kind::heldBackAdvice,
                        [this](const XString& path) { return !link.GetLossBook().IsHeld(path); });
}
