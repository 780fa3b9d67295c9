// The drawing of a numbered step marker on a prepared GDI+ graphics object (see PaintSurface):
// the disc and its tail as one filled outline, opaque in the marker's colour, and its number
// on top in a bold face, black or white by which reads better on that colour, centred on the
// disc by its ink. Whole pixels place the number, so the marker looks the same wherever it
// lies (the canvas and the result draw it at different origins).
#pragma once

#include "annotation_types.h"

#include <windows.h>

namespace Gdiplus {
class Graphics;
}  // namespace Gdiplus

// The marker with its disc centred on `centre` and its tail (if tailEnd lies outside the disc)
// ending at tailEnd. In the id map (idMap) the disc and the tail are drawn in the colour with
// the tail's outline kMarkerTailHitWidth wide, and no number.
void PaintMarker(Gdiplus::Graphics& g, POINT centre, POINT tailEnd, int penSize, int number, Colour colour, float scale,
                 bool idMap);
