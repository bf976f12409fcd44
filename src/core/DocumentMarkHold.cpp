#include "core/DocumentMarkHold.h"

namespace
{
/** The holds living on this thread. */
thread_local int documentMarkHolds = 0;
} // namespace

DocumentMarkHold::DocumentMarkHold()
{
    ++documentMarkHolds;
}

DocumentMarkHold::~DocumentMarkHold()
{
    --documentMarkHolds;
}

bool DocumentMarkHold::IsHeld()
{
    return documentMarkHolds > 0;
}
