#pragma once

#include "core/XRGB.h"
#include "device/UnitShape.h"

#include <array>
#include <cstdint>

class XFont;
class XParam;
class XPict;
class XView;

/** Small pieces the editor windows and their panels build with: the skin's named fonts and colours,
    pictures sized to their images, and an output's colour blocks. GUI thread. */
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
