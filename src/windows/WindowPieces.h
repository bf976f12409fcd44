#pragma once

#include "core/XRGB.h"
#include "core/XRect.h"
#include "device/UnitShape.h"

#include <array>
#include <cstdint>

class XFont;
class XParam;
class XPict;
class XView;

/** Small pieces the editor windows and their panels build with: the skin's named fonts and colours,
    pictures sized to their images, an output's colour blocks, the equaliser windows' common frames,
    and what their watchers read keys and parameters with. GUI thread. */
namespace WindowPieces
{
/** One colour per output. */
constexpr int32_t kColourBlockCount = UnitShape::kOutputCount;
/** The colour blocks' pictures by colour index (the value of ParamPaths::kOutputColourFormat). */
constexpr const char* kColourBlocks[kColourBlockCount] = {
    "colorblocks\\red.png",     "colorblocks\\yellow.png", "colorblocks\\blue.png",
    "colorblocks\\magenta.png", "colorblocks\\green.png",  "colorblocks\\purple.png",
};
using ColourBlocks = std::array<XPict*, kColourBlockCount>;

/** The equaliser windows' "EQ on" and "EQ flat" buttons, top right. */
constexpr XRect kEqOnFrame(560, 9, 676, 37);
constexpr XRect kEqFlatFrame(676, 9, 792, 37);
/** The response graph of the parametric equaliser windows. */
constexpr XRect kPeqGraphFrame(41, 58, 779, 370);

/** The index (key - familyKey) of a key of a family of count keys: a band, input or output; -1 when
    key is not of the family. */
constexpr int32_t IndexInFamily(int32_t key, int32_t familyKey, int32_t count)
{
    const int32_t index = key - familyKey;
    return index >= 0 && index < count ? index : -1;
}
/** A parameter's value as an integer; fallback for a null parameter. */
int32_t IntegerOf(const XParam* param, int32_t fallback);

/** The skin's font of that name; null when there is none (none is made). */
XFont* Font(const char* name);
/** The skin's colour of that name. */
XRGB Colour(const char* name);
/** A picture whose top left corner is left, top and whose size is its image's. */
XPict* PictureAt(int32_t left, int32_t top, const char* image);

/** An output's colour blocks, stacked at left, top in parent, each shown while colour holds its
    index; colour is then told once, so that its block shows. A null colour leaves them unbound.
    blocks, when given, receives them by colour index. */
void AddColourBlocks(XView& parent, XParam* colour, int32_t left, int32_t top,
                     ColourBlocks* blocks = nullptr);
} // namespace WindowPieces
