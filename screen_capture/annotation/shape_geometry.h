// The arithmetic of the shapes, apart from any drawing: normalised rectangles, the arrow's
// polygon, the highlighter's pen and end caps, the mosaic brush width, and the Shift
// constraints of a stroke being dragged out.
#pragma once

#include <windows.h>

#include <array>

// The rectangle spanned by two points: (min x, min y, max x, max y).
RECT NormalisedRect(POINT a, POINT b);

// The arrow's outer (barb) and inner lengths for a size: 20/18 for 1, 28/26 for 3, 40/37 for
// anything else (5, and the wider id-map widths).
struct ArrowLengths {
    float outer;
    float inner;
};
ArrowLengths ArrowLengthsFor(float size);

// The filled arrow: tail, inner point, barb, head, barb, inner point. The shaft tapers from the
// barbs to a point at the tail; the head's barbs are 30 degrees off the shaft.
std::array<POINT, 6> ArrowPolygon(POINT tail, POINT head, float size);

// Base width of the broad brushes (highlighter and mosaic) by pen size: 10, 20, else 30.
int BroadBrushBase(int size);

// The highlighter's pen: the base width times the scale factor, truncated, made even.
int HighlighterPenWidth(int size, float scale);

// Start angles (GDI+ degrees, clockwise from the x axis) of the half discs that round the
// highlighter's ends, each on the outer side of its end.
struct CapAngles {
    float atFirst;
    float atSecond;
};
CapAngles HighlighterCapAngles(POINT first, POINT second);

// The mosaic brush: the base width times the scale factor, truncated.
int MosaicStrokeWidth(int size, float scale);

// Shift held while dragging: the point that makes the rectangle from press a square (the
// shorter side wins, so the square stays within the press point's and p's box, and with it
// within the selection p was clamped to).
POINT ConstrainToSquare(POINT press, POINT p);

// Shift held while dragging a line, an arrow or a highlighter: the direction from press is
// snapped to the nearest multiple of 45 degrees; the result stays within the box of press and p.
POINT ConstrainTo45Degrees(POINT press, POINT p);
