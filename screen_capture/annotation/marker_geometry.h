// The arithmetic of a numbered step marker, apart from any drawing: a filled disc centred on
// the press point with its number inside, and, when the marker was dragged out, a thin
// tapered tail from the disc's edge to the release point. Its first point is the disc's
// centre, its second the tail's end (equal to the centre when it has no tail).
#pragma once

#include "annotation_types.h"

#include <windows.h>

#include <array>
#include <vector>

// The disc's diameter in pixels: 22, 30 or 40 for pen size 1, 3 or 5 (40 for any other) times
// the scale step, truncated, as every pen size is scaled.
int MarkerDiameter(int penSize, float scale);

struct MarkerPoint {
    float x, y;
};

// The marker's outline. The tail is a triangle whose base ends lie on the disc's edge, a
// quarter of the diameter apart, and whose point is the tail's end; there is a tail only when
// that end lies outside the disc.
struct MarkerShape {
    MarkerPoint centre;
    float radius;
    bool hasTail;
    std::array<MarkerPoint, 3> tail;  // base end, tail's end, base end
};
MarkerShape MarkerShapeFor(POINT centre, POINT tailEnd, int penSize, float scale);

// A circle as a polygon in steps fine enough (a 96-gon) that no one sees its corners, whichever
// GDI+ draws it (some flatten a drawn ellipse into a few straight sides).
std::vector<MarkerPoint> CirclePolygon(MarkerPoint centre, float radius);
// The tail grown by `by` on every side, its corners rounded: what the hit test takes as the
// tail, for the id map.
std::vector<MarkerPoint> GrownTail(const MarkerShape& shape, float by);

// The tail's outline is this wide in the id map: its point is too thin to hit exactly.
constexpr float kMarkerTailHitWidth = 4.0f;

// A marker moved by (dx, dy): its disc moves and the end of its tail stays where it points; a
// marker without a tail (its end on its centre) moves whole.
void MoveMarker(POINT& centre, POINT& tailEnd, int dx, int dy);

// Whether a point is on the marker: in its disc, or within half the hit width of its tail.
bool MarkerHits(const MarkerShape& shape, POINT p);

// How far the marker's drawing reaches beyond the rectangle of its two points: the disc's
// radius, the slack of its tail in the id map, and the smoothing's pixel.
int MarkerReach(int penSize, float scale);

// The number's face: a bold em of this many pixels for the disc; a number whose drawn width
// passes MarkerTextWidthLimit is shrunk to fit that width.
float MarkerFaceSize(int diameter);
float MarkerTextWidthLimit(int diameter);

// Whether the number reads better in black than in white on the disc's colour (its alpha
// aside: the disc is drawn opaque).
bool MarkerNumberInBlack(Colour disc);
// The number's colour on a disc: opaque black or white.
Colour MarkerNumberColour(Colour disc);
