#include "device/UnitSession.h"

#include "device/TWRPCUSBConnection.h"

UnitSession::UnitSession(TWRPCUSBConnection* linkConnection) : connection(linkConnection) {}

bool UnitSession::IsConnected() const
{
    return connection != nullptr && connection->IsConnected();
}

uint32_t UnitSession::GetLinkOpenCount() const
{
    return connection != nullptr ? connection->GetLinkOpenCount() : 0;
}

bool UnitSession::IsOpeningServed(int64_t opening) const
{
    return opening != kNoSession && IsConnected() && GetLinkOpenCount() == opening;
}

void UnitSession::Greet(uint32_t opening)
{
    greetedOpening.store(opening);
}

bool UnitSession::IsGreetedServed() const
{
    return IsOpeningServed(greetedOpening.load());
}

bool UnitSession::Begin(uint32_t answeredOpening)
{
    // Looked at before it begins: should another unit come in its place right after, the session is
    // that of the answered unit, which the link no longer serves, and nothing reaches the new one.
    if (!IsOpeningServed(answeredOpening))
        return false;
    answered.store(answeredOpening);
    return true;
}

int64_t UnitSession::ServedOpening() const
{
    const int64_t opening = answered.load();
    return IsOpeningServed(opening) ? opening : kNoSession;
}

const char* UnitSession::WhyUnitLost() const
{
    const int64_t opening = answered.load();
    if (opening == kNoSession || IsOpeningServed(opening))
        return nullptr;
    return IsConnected() ? "another unit came in its unit's place" : "its unit went";
}
