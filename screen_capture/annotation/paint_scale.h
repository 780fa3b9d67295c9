// How the annotations are painted on the monitor the capture is on: the scale their pen
// widths are multiplied by (the shape painters take it as an argument), and the
// highlighter's alpha.
#pragma once

#include "annotation_types.h"

#include <cstdint>

// The scale step of the monitor that holds the capture: 2 at scale 1.5 and above, 1.25 at
// 1.25 and above, else 1.
float AnnotationScale();

// The highlighter's alpha for a colour: 100, except for the selector's hit colour (red 200,
// green 255, blue 200) whose own alpha is 0xF1: that one is drawn opaque, so the selector's
// hit map holds the highlighter's whole body.
uint8_t HighlightAlpha(Colour colour);
