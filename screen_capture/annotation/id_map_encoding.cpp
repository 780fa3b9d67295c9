/*
 * Packs an annotation's id into a colour and unpacks it from a pixel read back.
 */
#include "id_map_encoding.h"

namespace {
constexpr float kHitWidthFactor = 1.4f;
}  // namespace

Colour IdMapColour(int id, bool highlighter)
{
    // Id 300 gives high 1, blue 45 and red 24, which DecodeIdPixel reads as 45 + 255 * 1.
    const int high = id / 255;
    const uint8_t red = static_cast<uint8_t>((highlighter ? 0 : kIdRedTag) + 16 * high);
    return MakeColour(red, kIdGreenTag, static_cast<uint8_t>(id % 255), 255);
}

float IdMapStrokeWidth(int size)
{
    if (size == 1 || size == 3) return 4.0f;
    if (size == 5) return 6.0f;
    return static_cast<float>(static_cast<int>(static_cast<float>(size) * kHitWidthFactor));
}

IdPixel DecodeIdPixel(uint8_t red, uint8_t green, uint8_t blue)
{
    // Green 0 skips the highlighter answer and ends as kNothing.
    if ((red & 0x0F) != 0 || green == 0) {
        if (green != kIdGreenTag) return IdPixel{};
        return IdPixel{IdPixel::kAnnotation, blue + 255 * (red / 16)};
    }
    return IdPixel{IdPixel::kHighlighters, -1};
}
