/*
 * Supplies the integer-key behaviour of LongToPtrMapBase: keys are stored by value, compared as
 * signed 32-bit numbers, need no freeing and are shown as decimal text; values are stored as plain
 * pointers that the map never frees.
 */
#include "core/LongToPtrMap.h"

#include <cstdio>

namespace
{
constexpr int kIntegerKeyTextSize = 16;
}

LongToPtrMapBase::~LongToPtrMapBase()
{
    RemoveAll();
}

const char* LongToPtrMapBase::KeyToText(Key key) const
{
    // Per-thread buffer: the returned text stays valid only until the same thread's next call.
    thread_local char text[kIntegerKeyTextSize];
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(key));
    return text;
}

void LongToPtrMapBase::FreeKey(Key) {}

void LongToPtrMapBase::FreeValue(void*) {}

bool LongToPtrMapBase::CopyKey(Node* node, Key key)
{
    node->key = key;
    return true;
}

bool LongToPtrMapBase::SetValue(Node* node, void* value)
{
    return StorePointer(node, value);
}

int LongToPtrMapBase::Compare(Key a, Key b) const
{
    // Signed comparison, so negative keys sort before positive ones.
    const auto left = static_cast<int32_t>(a);
    const auto right = static_cast<int32_t>(b);
    return left < right ? -1 : (left > right ? 1 : 0);
}
