/*
 * Implements the small helpers the editor windows share. They read a parameter as an integer, look
 * up skin fonts and colours, and place pictures sized to their images. They also set a view's
 * property by name and stack an output's colour blocks, each bound to the output's colour
 * parameter.
 */
#include "windows/WindowPieces.h"

#include "core/ParamEdits.h"
#include "core/ParamRegistry.h"
#include "core/XMessageCodes.h"
#include "core/XParam.h"
#include "core/XString.h"
#include "device/ParamPaths.h"
#include "gui/XColorDictionary.h"
#include "gui/XFont.h"
#include "gui/XPict.h"
#include "gui/XView.h"

namespace WindowPieces
{
int32_t IntegerOf(const XParam* param, int32_t fallback)
{
    // The static_cast truncates toward zero: 2.9 gives 2 and -0.5 gives 0.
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

int32_t OutputColourIndex(int32_t output, int32_t fallback)
{
    const XParam* index = FindParam(ParamPaths::kOutputColourFormat, output + 1);
    const int32_t colour = index != nullptr ? ParamEdits::TruncToInt(index->GetValue()) : fallback;
    // Any index outside 0..5 becomes 0, including an out-of-range fallback. For example, a stored
    // 7 gives 0.
    return colour >= 0 && colour < kColourBlockCount ? colour : 0;
}

void SetProperty(XView& view, const char* name, const XVariant& value)
{
    if (XProperty* property = view.FindProperty(name))
        property->SetFromVariant(value);
}

void AddColourBlocks(XView& parent, XParam* colour, int32_t left, int32_t top, ColourBlocks* blocks)
{
    for (int32_t index = 0; index < kColourBlockCount; ++index)
    {
        // All blocks share one position. With a colour parameter, each block shows only for its
        // own index, so one block is visible at a time.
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
