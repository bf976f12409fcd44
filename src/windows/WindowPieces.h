#pragma once

#include "core/XRGB.h"
#include "core/XRect.h"
#include "device/UnitShape.h"

#include <array>
#include <cstdint>

class XFont;
class XParam;
class XPict;
class XVariant;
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

/** The skin's colour names of the output colours, by colour index. */
constexpr const char* kOutputColourNames[kColourBlockCount] = {
    "outputColor1", "outputColor2", "outputColor3", "outputColor4", "outputColor5", "outputColor6"};
/** The colour index that the output's (0..5) colour parameter holds; fallback when there is no such
    parameter, and 0 for an index outside the colours. */
int32_t OutputColourIndex(int32_t output, int32_t fallback);

/** The equaliser windows' "EQ on" and "EQ flat" buttons, top right. */
constexpr XRect kEqOnFrame(560, 9, 676, 37);
constexpr XRect kEqFlatFrame(676, 9, 792, 37);
/** The response graph of the parametric equaliser windows. */
constexpr XRect kPeqGraphFrame(41, 58, 779, 370);

/** The parametric equaliser windows' dB range button, sized to its image. */
constexpr XRect kPeqRangeButtonAt(15, 54, 15, 54);
/** The parametric equaliser graphs' focused band: its ball's colour, and the radius of the balls shown. */
constexpr XRGB kPeqFocusBallColour(0, 204, 0, 240);
constexpr uint32_t kPeqBallRadius = 4;

/** The input equaliser windows' tabs, one per input: frames, captions, the unlit and lit images, and
    the bar below them in the selected input's colour. */
constexpr XRect kInputTabFrames[UnitShape::kInputCount] = {XRect(20, 16, 135, 41), XRect(140, 16, 255, 41)};
constexpr const char* kInputTabCaptions[UnitShape::kInputCount] = {"INPUT A", "INPUT B"};
constexpr const char* kInputTabImage = "InputParametricEq\\InputEqTabGrey.png";
constexpr const char* kInputTabLitImages[UnitShape::kInputCount] = {"InputParametricEq\\InputEqTabOrange.png",
                                                                    "InputParametricEq\\InputEqTabCyan.png"};
constexpr const char* kInputTabBarImages[UnitShape::kInputCount] = {
    "InputParametricEq\\InputTabBarOrange.png", "InputParametricEq\\InputEqTabBarCyan.png"};

/** The index (key - familyKey) of a key of a family of count keys: a band, input or output; -1 when
    key is not of the family. */
constexpr int32_t IndexInFamily(int32_t key, int32_t familyKey, int32_t count)
{
    const int32_t index = key - familyKey;
    return index >= 0 && index < count ? index : -1;
}
/** A frame of that size whose top left corner is x, y. */
constexpr XRect Box(int32_t x, int32_t y, int32_t width, int32_t height)
{
    return XRect(x, y, x + width, y + height);
}
/** A frame at x, y that a picture or an imaged button sizes to its image. */
constexpr XRect At(int32_t x, int32_t y)
{
    return XRect(x, y, x, y);
}
/** A parameter's value as an integer; fallback for a null parameter. */
int32_t IntegerOf(const XParam* param, int32_t fallback);

/** The skin's font of that name; null when there is none (none is made). */
XFont* Font(const char* name);
/** The skin's colour of that name. */
XRGB Colour(const char* name);
/** A picture whose top left corner is left, top and whose size is its image's. */
XPict* PictureAt(int32_t left, int32_t top, const char* image);

/** Sets the view's property of that name from the value; nothing when the view has no such property. */
void SetProperty(XView& view, const char* name, const XVariant& value);

/** An output's colour blocks, stacked at left, top in parent, each shown while colour holds its
    index; colour is then told once, so that its block shows. A null colour leaves them unbound.
    blocks, when given, receives them by colour index. */
void AddColourBlocks(XView& parent, XParam* colour, int32_t left, int32_t top,
                     ColourBlocks* blocks = nullptr);
} // namespace WindowPieces
