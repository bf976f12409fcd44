#include "windows/WindowPieces.h"

#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "core/XString.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XPict.h"

namespace WindowPieces
{
int32_t IntegerOf(const XParam* param, int32_t fallback)
{
    return param != nullptr ? static_cast<int32_t>(param->GetValue()) : fallback;
}

XFont* Font(const char* name)
{
    return XFont::GetNamedFont(XString(name), false);
}

XRGB Colour(const char* name)
{
    return GetColorDictionary().GetColor(name);
}

XPict* PictureAt(int32_t left, int32_t top, const char* image)
{
    return new XPict(XRect(left, top, left, top), nullptr, image, true);
}

void AddColourBlocks(XView& parent, XParam* colour, int32_t left, int32_t top, ColourBlocks* blocks)
{
    for (int32_t index = 0; index < kColourBlockCount; ++index)
    {
        XPict* block = PictureAt(left, top, kColourBlocks[index]);
        if (colour != nullptr)
            block->SetShowParam(colour, index);
        parent.AddChild(block);
        if (blocks != nullptr)
            (*blocks)[static_cast<size_t>(index)] = block;
    }
    if (colour != nullptr)
        colour->Notify(static_cast<int32_t>(XMsgCode::kParamValueSet));
}
} // namespace WindowPieces
