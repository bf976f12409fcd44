#include "device/ValueRequestAnswers.h"

#include <algorithm>

ValueRequestAnswers::Ticket ValueRequestAnswers::Ask(int wireId, uint32_t opening)
{
    if (!IsWireId(wireId))
        return {};
    std::lock_guard<std::mutex> hold(lock);
    if (opening != dueOpening)
    {
        // The unit of another opening owes nothing of what was asked before.
        due = values;
        unsure.fill(false);
        dueOpening = opening;
    }
    const auto index = static_cast<size_t>(wireId);
    due[index] = std::max(due[index], values[index]) + 1;
    return {wireId, opening, due[index], values[index]};
}

void ValueRequestAnswers::Withdraw(const Ticket& ticket)
{
    if (!IsWireId(ticket.wireId) || ticket.answer == 0)
        return;
    std::lock_guard<std::mutex> hold(lock);
    const auto index = static_cast<size_t>(ticket.wireId);
    if (ticket.opening == dueOpening && due[index] == ticket.answer)
        --due[index];
}

void ValueRequestAnswers::CountValue(int wireId)
{
    if (!IsWireId(wireId))
        return;
    std::lock_guard<std::mutex> hold(lock);
    ++values[static_cast<size_t>(wireId)];
}

uint32_t ValueRequestAnswers::CountValues(int wireId) const
{
    if (!IsWireId(wireId))
        return 0;
    std::lock_guard<std::mutex> hold(lock);
    return values[static_cast<size_t>(wireId)];
}

bool ValueRequestAnswers::IsAnswered(const Ticket& ticket, uint32_t openingNow) const
{
    if (!IsWireId(ticket.wireId) || ticket.answer == 0 || ticket.opening != openingNow)
        return false;
    std::lock_guard<std::mutex> hold(lock);
    const auto index = static_cast<size_t>(ticket.wireId);
    return values[index] >= ticket.answer;
}

ValueRequestAnswers::WaitEnd ValueRequestAnswers::EndWait(const Ticket& ticket, uint32_t openingNow)
{
    if (!IsWireId(ticket.wireId) || ticket.answer == 0 || ticket.opening != openingNow)
        return WaitEnd::unanswered;
    std::lock_guard<std::mutex> hold(lock);
    const auto index = static_cast<size_t>(ticket.wireId);
    if (ticket.opening != dueOpening)
        return WaitEnd::unanswered; // asked again of a later opening's unit, which never heard it
    if (values[index] >= ticket.answer)
    {
        unsure[index] = false;
        return WaitEnd::answered;
    }
    if (values[index] == ticket.valuesBefore)
        return WaitEnd::unanswered; // the unit answered nothing since: what was due stays due
    // The unit answers in order: what came since the request went was the rest of the answers due
    // before it, or, had the unit left one of those out, its own. Whichever it was, the next value
    // may be an answer due before the next request, so everything due stays due.
    unsure[index] = true;
    return WaitEnd::unknown;
}

bool ValueRequestAnswers::MayEndWait(const Ticket& ticket, uint32_t openingNow) const
{
    if (!IsWireId(ticket.wireId) || ticket.answer == 0 || ticket.opening != openingNow)
        return false;
    std::lock_guard<std::mutex> hold(lock);
    const auto index = static_cast<size_t>(ticket.wireId);
    if (values[index] >= ticket.answer)
        return true;
    return ticket.opening == dueOpening && unsure[index] && values[index] > ticket.valuesBefore;
}
