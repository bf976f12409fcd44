/*
 * Reads description items that may be written in more than one type, trying the typed lookup first
 * and then falling back to text; each Find function leaves its output untouched when the key is
 * absent.
 */
#include "gui/DescriptionItems.h"

#include "core/ParamRegistry.h"
#include "core/XMessage.h"
#include "core/XString.h"
#include "core/XStringConversion.h"
#include "gui/XColorDictionary.h"

#include <juce_core/juce_core.h>

bool DescriptionItems::FindFlag(const XMessage& block, const char* key, bool& flag)
{
    int32_t number = 0;
    // Lookups return 0 on success, and a boolean item wins over an integer of the same key.
    if (block.FindBool(key, flag) == 0)
        return true;
    if (block.FindInt32(key, number) != 0)
        return false;
    flag = number != 0;
    return true;
}

juce::StringArray DescriptionItems::Words(const char* text)
{
    juce::StringArray words;
    words.addTokens(ToJuceString(text), ",", "");
    words.trim();
    return words;
}

juce::StringArray DescriptionItems::StyleWords(const XMessage& block)
{
    juce::StringArray words;
    const char* text = nullptr;
    for (int32_t index = 0; block.FindString("style", text, index) == 0; ++index)
        words.addTokens(ToJuceString(text), ",", "");
    words.trim();
    return words;
}

bool DescriptionItems::HasStyleWord(const XMessage& block, const char* word)
{
    return StyleWords(block).contains(ToJuceString(word), true);
}

bool DescriptionItems::FindColour(const XMessage& block, const char* key, XRGB& colour, int32_t index)
{
    if (block.FindColor(key, colour, index) == 0)
        return true;
    const char* text = nullptr;
    if (block.FindString(key, text, index) != 0)
        return false;
    // A dictionary name is tried before the text is parsed as a colour; true is returned whenever
    // the key has text.
    if (GetColorDictionary().FindColor(text, colour) != XColorDictionary::kResultOk)
        colour = XRGB::Parse(text);
    return true;
}

bool DescriptionItems::FindEitherColour(const XMessage& block, const char* first, const char* second,
                                        XRGB& colour)
{
    // The first key wins when both exist, and a failed first lookup leaves colour as it was for
    // the second.
    return FindColour(block, first, colour) || FindColour(block, second, colour);
}

XParam* DescriptionItems::FindParamItem(const XMessage& block, const char* key, int32_t index)
{
    void* pointer = nullptr;
    if (block.FindPointer(key, pointer, index) == 0)
        return static_cast<XParam*>(pointer);
    const char* path = nullptr;
    // The path is passed as the argument of "%s", so percent signs in it are not read as format.
    if (block.FindString(key, path, index) == 0 && path != nullptr && path[0] != '\0')
        return FindParam("%s", path);
    return nullptr;
}
