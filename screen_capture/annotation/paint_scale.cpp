/*
 * Picks the highlighter's alpha by an exact colour match, alpha included.
 */
#include "paint_scale.h"

uint8_t HighlightAlpha(Colour colour)
{
    const bool hitColour = RedOf(colour) == 200 && GreenOf(colour) == 255 && BlueOf(colour) == RedOf(colour);
    return hitColour && AlphaOf(colour) == 0xF1 ? 255 : 100;
}
