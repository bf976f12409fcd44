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
        dueOpening = opening;
    }
    const auto index = static_cast<size_t>(wireId);
    due[index] = std::max(due[index], values[index]) + 1;
    return {wireId, opening, due[index]};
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
    return values[static_cast<size_t>(ticket.wireId)] >= ticket.answer;
}
