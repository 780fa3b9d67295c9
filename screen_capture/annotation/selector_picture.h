// What the annotation selector draws: the annotation it edits, at the geometry of the drag in
// progress, and its handles, either in the annotation's own colours (on the screen) or in hit
// codes (into the selector's hit map). A picture is a value: the hit map's worker draws its
// own copy and reads nothing the interface thread may change meanwhile.
#pragma once

#include "annotation_kinds.h"
#include "graphic_meta_data.h"
#include "selector_geometry.h"

#include <windows.h>

namespace Gdiplus {
class Graphics;
}

struct SelectionPicture {
    GraphicMetaData shape;  // the annotation at its dragged geometry, in its own colour
    const KindTraits* traits = nullptr;
    bool hitMode = false;
    bool handlesShown = false;
    HandleLayout handles;        // around the frame's current corners
    Colour twoPointOutline = 0;  // hit mode: the outline of two-point end dots (reads as body)
    float scale = 1;
};

// The picture of an edit: the annotation as the drag has it now, and its handles.
// offsets: a four-point frame's handle offsets, updated as they persist between draws.
SelectionPicture MakeSelectionPicture(const GraphicMetaData& annotation, const EditState& edit, bool handlesShown,
                                      bool hitMode, float scale, HandleOffsets& offsets);

// The area a hit map covers for a frame: grown by 100 pixels, within the canvas.
RECT HitArea(const Corners& frame, const RECT& canvas);

// Draws the picture. The caller has set the graphics object's origin and clip (and, for the
// hit map, no smoothing). On the screen, a marker is written into the surface's pixels with
// the collection's discs; the hit map needs neither.
void PaintSelection(Gdiplus::Graphics& g, const SelectionPicture& picture, const SurfacePixels& pixels = {},
                    MarkerSprites* sprites = nullptr);
