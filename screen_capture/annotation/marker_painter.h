// The drawing of a numbered step marker on a paint surface: its tail, then its disc with the
// number on it, opaque in the marker's colour, smoothed; the number in a bold face (drawn by
// GDI+), black or white by which reads better on that colour, centred on the disc by its ink.
// Whole pixels place the disc and the number, so the marker looks the same wherever it lies
// (the canvas and the result draw it at different origins).
#pragma once

#include "annotation_types.h"
#include "paint_surface.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

namespace Gdiplus {
class Graphics;
}  // namespace Gdiplus

// The discs with their numbers, drawn once for each colour, diameter and number and kept:
// repainting markers (a run renumbered after a delete, say) then copies pixels instead of
// drawing text, which costs GDI+ many times more. Their owner (the annotation collection)
// hands them to the painter; plain pixels, so they outlive nothing they need.
class MarkerSprites {
public:
    // Premultiplied ARGB, size x size, the disc's centre on pixel (centre, centre).
    struct Sprite {
        int size = 0;
        int centre = 0;
        std::vector<uint32_t> pixels;
    };

    const Sprite& Disc(Colour colour, int diameter, int number);
    size_t Count() const { return sprites_.size(); }

private:
    std::map<std::tuple<Colour, int, int>, Sprite> sprites_;
    size_t bytes_ = 0;
};

// The marker with its disc centred on `centre` and its tail (if tailEnd lies outside the disc)
// ending at tailEnd, in its colour, the number on the disc. Written into the surface's pixels
// where the graphics object draws (its translation and clip): GDI+ under Wine costs about
// as much for each shape as for a hundred of these pixels' worth, and does not smooth shapes.
void PaintMarker(Gdiplus::Graphics& g, const SurfacePixels& pixels, POINT centre, POINT tailEnd, int penSize,
                 int number, Colour colour, float scale, MarkerSprites& sprites);
// The marker as the hit test takes it, in one colour (the id map): the disc, and the tail as
// wide as kMarkerTailHitWidth beyond its outline.
void PaintMarkerHitArea(Gdiplus::Graphics& g, POINT centre, POINT tailEnd, int penSize, Colour colour, float scale);
