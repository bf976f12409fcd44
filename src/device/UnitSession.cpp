#include "device/UnitSession.h"

bool UnitSession::IsUnitThere(bool linkUp, uint32_t linkOpening) const
{
    return ServedOpening(linkUp, linkOpening) != kNoSession;
}

int64_t UnitSession::ServedOpening(bool linkUp, uint32_t linkOpening) const
{
    const int64_t opening = answeredOpening.load();
    return opening != kNoSession && linkUp && linkOpening == opening ? opening : kNoSession;
}

const char* UnitSession::WhyUnitLost(bool linkUp, uint32_t linkOpening) const
{
    const int64_t opening = answeredOpening.load();
    if (opening == kNoSession || (linkUp && linkOpening == opening))
        return nullptr;
    return linkUp ? "another unit came in its unit's place" : "its unit went";
}
