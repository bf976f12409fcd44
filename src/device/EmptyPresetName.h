#pragma once

#include "core/XString.h"

/** True when a preset name marks an empty preset slot: exactly "?" or "?" followed by blanks only. */
bool IsEmptyPresetName(const XString& name);
