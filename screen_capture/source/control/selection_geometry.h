// The geometry of the capture region, without windows: the eight handles, which drag a
// press starts, moving and resizing (with flips across the opposite edge), and the
// rectangle of a drag selection. All in canvas pixels.
#pragma once

#include "annotation_types.h"

#include <windows.h>

#include <array>

// Drag modes: 0-7 the handles (top-left, top, top-right, right, bottom-right, bottom,
// bottom-left, left), 8 moving the region, 9 moving an annotation, 10-12 tool strokes.
enum DragMode {
    kDragNone = -1,
    kDragTopLeft = 0,
    kDragTop = 1,
    kDragTopRight = 2,
    kDragRight = 3,
    kDragBottomRight = 4,
    kDragBottom = 5,
    kDragBottomLeft = 6,
    kDragLeft = 7,
    kDragMove = 8,
    kDragMoveAnnotation = 9,
    kDragShapeTool = 10,
    kDragPenTool = 11,
    kDragMosaicTool = 12,
};

// The 6 x 6 handle squares around the selection grown by one pixel, in handle order.
std::array<RECT, 8> HandleSquares(const RECT& selection);

// What the hit test needs to know about the canvas.
struct HitContext {
    RECT selection{};
    std::array<RECT, 8> handles{};
    bool regionPending = true;
    bool toolActive = false;
    bool drawing = false;
    // The drag mode a press with the chosen tool starts (its tool row's; kDragNone: none).
    int toolDrag = kDragNone;
    // The annotation selector's hover codes (used while its hover flag is set).
    bool selectorHover = false;
    int hoverKind = 0;
    int cornerCode = 0;
    int edgeCode = 0;
};

// The drag mode a press at p would start.
int HitTestSelection(const HitContext& c, POINT p);

struct DragStep {
    RECT selection;
    int mode;
};

// One pointer step of drag mode `mode` (0-8) at p. grab is the press point minus the
// selection's top-left corner (for moves). The result stays inside bounds; a move keeps the
// size; crossing the opposite edge flips the rectangle and mirrors the handle; an edge that
// lands on its opposite is pushed one pixel outward. Other modes change nothing.
DragStep MoveOrResize(int mode, const RECT& selection, POINT p, POINT grab, const RECT& bounds);

// The rectangle from the press point to p, with p clamped into the monitor (edges
// inclusive), normalised. monitor is the desktop rectangle of the covered monitor; press
// and p are canvas pixels of that monitor.
RECT DragSelectionRect(POINT press, POINT p, const RECT& monitor);

// The name of the cursor (in the program's resources) that shows for a drag mode; the mosaic
// tool's follows the pen size. Null for none of the drag modes.
const wchar_t* DragCursorName(int mode, int penSize);
