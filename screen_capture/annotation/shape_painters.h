// The drawing of each shape on a prepared GDI+ graphics object (see PaintSurface). Widths
// are given before scaling; the scale factor multiplies the pen widths where the shape's
// rules say so. Colours are program colours (alpha, blue, green, red). They keep no state.
#pragma once

#include "annotation_types.h"

#include <windows.h>

namespace Gdiplus {
class Bitmap;
class Graphics;
}  // namespace Gdiplus

// Outline of the rectangle (left, top) - (right, bottom); pen width scale * width.
void PaintRectangle(Gdiplus::Graphics& g, const RECT& r, float width, Colour colour, float scale);
// The ellipse inscribed in the rectangle; pen width scale * width.
void PaintEllipse(Gdiplus::Graphics& g, const RECT& r, float width, Colour colour, float scale);
// Nothing when the points are equal.
void PaintLine(Gdiplus::Graphics& g, POINT a, POINT b, float width, Colour colour, float scale);
// The filled arrow from tail to head, always opaque; the size picks the head (not scaled).
void PaintArrow(Gdiplus::Graphics& g, POINT tail, POINT head, float size, Colour colour);
// Lines through the points; nothing for fewer than two.
void PaintStroke(Gdiplus::Graphics& g, const PointList& points, float width, Colour colour, float scale);
// The broad straight stroke with half-disc ends, in the colour with the given alpha.
void PaintHighlight(Gdiplus::Graphics& g, POINT a, POINT b, int size, Colour colour, uint8_t alpha, float scale);
// A circle of radius r: stroked with the outline colour, then filled (the fill covers the
// outline's inner half). The outline width is not scaled.
void PaintDot(Gdiplus::Graphics& g, POINT centre, int radius, float outlineWidth, Colour outline, Colour fill);
// The mosaic brush along the points: the pixelated picture as a tiled texture, shifted by
// textureOffset, under a pen of the mosaic width for the pen size.
void PaintMosaicStroke(Gdiplus::Graphics& g, const PointList& points, Gdiplus::Bitmap* picture, int size,
                       POINT textureOffset, float scale);
