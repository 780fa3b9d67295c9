// How the annotations are painted: the highlighter's alpha. (Their pen widths are multiplied
// by the scale step of the monitor they are drawn on, which the shape painters take as an
// argument: the collection's owner tells it.)
#pragma once

#include "annotation_types.h"

#include <cstdint>

// The highlighter's alpha for a colour: 100, except for the selector's hit colour (red 200,
// green 255, blue 200) whose own alpha is 0xF1: that one is drawn opaque, so the selector's
// hit map holds the highlighter's whole body.
uint8_t HighlightAlpha(Colour colour);
