/*
 * Needs '?' first and then only the space character; tabs and other blanks make the name
 * non-empty.
 */
#include "device/EmptyPresetName.h"

bool IsEmptyPresetName(const XString& name)
{
    if (name.CharAt(0) != '?')
        return false;
    for (int index = 1; index < name.Length(); ++index)
        if (name.CharAt(static_cast<unsigned>(index)) != ' ')
            return false;
    return true;
}
