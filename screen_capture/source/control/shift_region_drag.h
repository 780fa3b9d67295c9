// The capture region dragged with Shift held, without windows: a new region stays square, a
// corner handle keeps the region's proportions. All in canvas pixels, edges inclusive as in
// selection_geometry.
#pragma once

#include "selection_geometry.h"

#include <windows.h>

// A new region from the press point towards p, square: its side is the larger of the two
// extents, cut to what fits on the monitor in the drag's direction (an extent of 0 goes the
// way with more room). monitor is the desktop rectangle of the covered monitor, press and p
// canvas pixels of it, as DragSelectionRect takes them.
RECT SquareDragSelectionRect(POINT press, POINT p, const RECT& monitor);

// A corner handle (kDragTopLeft, kDragTopRight, kDragBottomRight, kDragBottomLeft) dragged to p:
// the region keeps the proportions it had at the press (`atPress`), its opposite corner stays,
// its size follows the larger of the pointer's two extents in proportion, cut to what fits in
// bounds; past the opposite corner it flips, and the mode is the corner now dragged. It never
// collapses: each side is at least one pixel. Any other mode changes nothing.
DragStep ProportionalCornerResize(int corner, const RECT& atPress, POINT p, const RECT& bounds);
