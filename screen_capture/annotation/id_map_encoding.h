// The id map's colours: every annotation is drawn into the id map in a colour that names it,
// so that a pixel read back says which annotation lies there.
//
//   alpha 255, green 200 (the green tag), blue = id mod 255, red = 8 + 16 * (id div 255)
//
// A highlighter is drawn with red = 16 * (id div 255): its red low nibble is 0, which tells the
// hit test to decide geometrically among the highlighters (their broad translucent bodies
// overlap what lies beneath). 16 x 255 = 4080 ids fit, more than the collection's limit.
#pragma once

#include "annotation_types.h"

#include <cstdint>

constexpr uint8_t kIdGreenTag = 200;
constexpr uint8_t kIdRedTag = 200 & 0x0F;  // 8: only the low four bits of the red tag are used

// The program colour (alpha, blue, green, red) that draws annotation id into the id map.
Colour IdMapColour(int id, bool highlighter);

// The pen width of an annotation in the id map: a little wider than it looks, so that thin
// strokes are easy to pick: 4 for sizes 1 and 3, 6 for 5, otherwise size x 1.4 (truncated).
float IdMapStrokeWidth(int size);

// What an id map pixel says.
struct IdPixel {
    enum Meaning { kNothing, kAnnotation, kHighlighters };
    Meaning meaning = kNothing;
    int id = -1;  // for kAnnotation
};
IdPixel DecodeIdPixel(uint8_t red, uint8_t green, uint8_t blue);
