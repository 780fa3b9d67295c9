#include "annotation_kinds.h"

#include "graphic_collection.h"
#include "graphic_pred.h"
#include "id_map_encoding.h"
#include "marker_geometry.h"
#include "marker_painter.h"
#include "marker_sequence.h"
#include "rect_helpers.h"
#include "selector_geometry.h"
#include "shape_geometry.h"
#include "shape_painters.h"
#include "paint_scale.h"

#include <gdiplus.h>

#include <algorithm>
#include <utility>

namespace {

using Command = History::CommandPack;

// ---- the two-point family ------------------------------------------------------------------

RECT TwoPointBounds(const GraphicMetaData& a) { return NormalisedRect(a.first, a.second); }

// Both ends shift alike, so size and direction are kept: (10,10)-(30,20) moved by (5,-2) becomes
// (15,8)-(35,18).
void TwoPointMove(GraphicMetaData& a, int dx, int dy)
{
    a.first.x += dx;
    a.first.y += dy;
    a.second.x += dx;
    a.second.y += dy;
}

// The points are stored in drawn order, not normalised, because sorting them would lose the
// direction of a line or arrow.
void TwoPointCopyTo(const GraphicMetaData& a, Command& c)
{
    c.first = a.first;
    c.second = a.second;
}

// The counterpart of TwoPointCopyTo. It replaces the points only; colour and size stay as they
// are.
void TwoPointTakeFrom(GraphicMetaData& a, const Command& c)
{
    a.first = c.first;
    a.second = c.second;
}

// Five kinds share this family, so the record has to carry the kind; the point-list version passes
// none.
void TwoPointRecordReshape(History& h, const GraphicMetaData& a, int id)
{
    h.RecordReshape(a, static_cast<int>(a.kind), id);
}

bool TwoPointAdd(GraphicCollection& c, const Command& command)
{
    return c.AddShape(command.annotationKind, command.first, command.second, command.dx, command.colour,
                      command.runStart);
}

// Filled by position, so the order must follow the declaration of GeometryFamily. The leading flag
// is false here and true for the family that stores a point list.
const GeometryFamily kTwoPoint = {
    false, TwoPointBounds, TwoPointMove, TwoPointCopyTo, TwoPointTakeFrom, TwoPointRecordReshape, TwoPointAdd};

// The step marker: its disc moves, its tail's end stays where it points.
void MarkerMove(GraphicMetaData& a, int dx, int dy) { MoveMarker(a.first, a.second, dx, dy); }

const GeometryFamily kMarkerPoints = {
    false, TwoPointBounds, MarkerMove, TwoPointCopyTo, TwoPointTakeFrom, TwoPointRecordReshape, TwoPointAdd};

// ---- the point-list family -----------------------------------------------------------------

RECT PointListBounds(const GraphicMetaData& a) { return PointsBounds(a.points); }

// Changes the points in place; an empty list is left empty.
void PointListMove(GraphicMetaData& a, int dx, int dy)
{
    for (POINT& p : a.points) {
        p.x += dx;
        p.y += dy;
    }
}

void PointListCopyTo(const GraphicMetaData& a, Command& c) { c.points = a.points; }

void PointListTakeFrom(GraphicMetaData& a, const Command& c) { a.points = c.points; }

void PointListRecordReshape(History& h, const GraphicMetaData& a, int id) { h.RecordReshapeStroke(a.points, id); }

// The command is const, so its points are passed on without being moved out. As in TwoPointAdd, dx
// is the pen size.
bool PointListAdd(GraphicCollection& c, const Command& command)
{
    return c.AddStroke(command.points, command.dx, command.colour);
}

const GeometryFamily kPointList = {
    true, PointListBounds, PointListMove, PointListCopyTo, PointListTakeFrom, PointListRecordReshape, PointListAdd};

// ---- painting ------------------------------------------------------------------------------

void PaintRectangleKind(Gdiplus::Graphics& g, const GraphicMetaData& a, const ShapePaint& s)
{
    // A drag may go in any direction: from (30,40) to (10,20) the rectangle is still left 10, top
    // 20, right 30, bottom 40.
    PaintRectangle(g, NormalisedRect(a.first, a.second), s.width, s.colour, s.scale);
}

void PaintEllipseKind(Gdiplus::Graphics& g, const GraphicMetaData& a, const ShapePaint& s)
{
    PaintEllipse(g, NormalisedRect(a.first, a.second), s.width, s.colour, s.scale);
}

void PaintLineKind(Gdiplus::Graphics& g, const GraphicMetaData& a, const ShapePaint& s)
{
    // The end points go in as drawn, since a normalised rectangle would flip a rising line into a
    // falling one.
    PaintLine(g, a.first, a.second, s.width, s.colour, s.scale);
}

void PaintArrowKind(Gdiplus::Graphics& g, const GraphicMetaData& a, const ShapePaint& s)
{
    // The scale is not passed on here, and ArrowReach likewise ignores it.
    PaintArrow(g, a.first, a.second, s.width, s.colour);
}

void PaintPenKind(Gdiplus::Graphics& g, const GraphicMetaData& a, const ShapePaint& s)
{
    PaintStroke(g, a.points, s.width, s.colour, s.scale);
}

// In the id map the highlighter is opaque: its exact id colour covers what lies beneath, and
// the hit test then decides among the highlighters by geometry.
void PaintHighlighterKind(Gdiplus::Graphics& g, const GraphicMetaData& a, const ShapePaint& s)
{
    PaintHighlight(g, a.first, a.second, static_cast<int>(s.width), s.colour, s.idMap ? 255 : HighlightAlpha(s.colour),
                   s.scale);
}

// The marker in the id map is its hit area (the disc and the tail grown), in any colour map.
void PaintMarkerKind(Gdiplus::Graphics& g, const GraphicMetaData& a, const ShapePaint& s)
{
    if (s.idMap)
        PaintMarkerHitArea(g, a.first, a.second, a.size, s.colour, s.scale);
    else if (s.sprites)
        PaintMarker(g, s.pixels, a.first, a.second, a.size, a.number, s.colour, s.scale, *s.sprites);
}

float IdWidth(int size) { return IdMapStrokeWidth(size); }

// Half the widest pen, and 2 pixels for smoothing: a straight line has no joins.
int PenReach(int size, float scale)
{
    // The cast drops the fraction, and the third pixel makes up for it: with a widest pen of 7 at
    // scale 1, 3.5 becomes 3 and the reach is 6. MitredReach subtracts the same 3 before
    // multiplying, so a change here must be made there too.
    return static_cast<int>(std::max(static_cast<float>(size), IdMapStrokeWidth(size)) * scale / 2) + 3;
}
// Outlines turn: their joins are mitred, and a sharp turn (a free-hand zigzag, the ends of a
// flat ellipse, a rectangle without height) reaches up to GDI+'s miter limit (10) times half
// the pen beyond its points.
int MitredReach(int size, float scale) { return 10 * (PenReach(size, scale) - 3) + 3; }
// The barbs of the widest head are 40 long from the head, whatever the arrow's own length.
int ArrowReach(int, float) { return 42; }
// The integer halving loses up to half a pixel, which the added 2 covers along with smoothing:
// width 15 gives 7 + 2 = 9 for a true half of 7.5.
int HighlighterReach(int size, float scale) { return HighlighterPenWidth(size, scale) / 2 + 2; }
// Halved and padded in the same way, but from the mosaic's own stroke width.
int MosaicReach(int size, float scale) { return MosaicStrokeWidth(size, scale) / 2 + 2; }
// For kinds that are hit at their plain size, without the width IdMapStrokeWidth would give.
float KeepSize(int size) { return static_cast<float>(size); }

// Builds the predicate for this one point and applies it to the annotation at once. Only the
// highlighter has such a test in its row.
bool HitsHighlighter(const GraphicMetaData& a, POINT p) { return HighlightPred(p)(a); }

// The disc at the largest scale step, whatever this monitor's: the stroke's margin knows no scale.
int MarkerStrokeMargin(int penSize) { return MarkerReach(penSize, 2.0f); }

// ---- the stroke being dragged out ----------------------------------------------------------

int PenMargin(int penSize) { return penSize + 2; }

// Arrow heads and the broad brushes reach further beyond their points.
int BroadMargin(int penSize) { return ByPenSize(penSize, 12, 22, 32); }

// The painter is a template argument, so each use becomes an ordinary function that fits the
// table, and a stroke being dragged goes through the same painter as the finished shape. The last
// value, false, says this is not the id map, so a highlighter keeps its translucent alpha.
template <void (*Paint)(Gdiplus::Graphics&, const GraphicMetaData&, const ShapePaint&)>
void PreviewShape(Gdiplus::Graphics& g, const GraphicMetaData& stroke, const PreviewStyle& style)
{
    Paint(g, stroke, ShapePaint{style.colour, static_cast<float>(style.penSize), style.scale, false});
}

void PreviewMarker(Gdiplus::Graphics& g, const GraphicMetaData& stroke, const PreviewStyle& style)
{
    if (style.sprites)
        PaintMarker(g, style.pixels, stroke.first, stroke.second, style.penSize, style.markerNumber, style.colour,
                    style.scale, *style.sprites);
}

// Mosaic strokes take their pixels from a picture rather than a colour, so they cannot use
// PreviewShape.
void PreviewMosaic(Gdiplus::Graphics& g, const GraphicMetaData& stroke, const PreviewStyle& style)
{
    PaintMosaicStroke(g, stroke.points, style.mosaicPicture, style.penSize, POINT{0, 0}, style.scale);
}

// Serves all five two-point kinds; the stroke itself says which one is added.
bool CommitShape(GraphicCollection& c, GraphicMetaData&& stroke, const ToolAttributes& tool)
{
    return c.AddShape(static_cast<int>(stroke.kind), stroke.first, stroke.second, tool.penSize, tool.colour);
}

// A marker takes the next number's run start (given back should the collection refuse it); a
// tail's end that lies inside the disc is no tail, and is kept on the centre.
bool CommitMarker(GraphicCollection& c, GraphicMetaData&& stroke, const ToolAttributes& tool)
{
    if (!MarkerShapeFor(stroke.first, stroke.second, tool.penSize, c.AnnotationScale()).hasTail)
        stroke.second = stroke.first;
    NextMarkerNumber none;
    NextMarkerNumber& next = tool.nextMarker ? *tool.nextMarker : none;
    const NextMarkerNumber before = next;
    const int runStart = next.TakeRunStart(c.MarkerSlots());
    if (c.AddShape(static_cast<int>(stroke.kind), stroke.first, stroke.second, tool.penSize, tool.colour, runStart))
        return true;
    next = before;
    return false;
}

// The point list is handed over, not copied, so the caller must not read the stroke's points
// afterwards.
bool CommitPen(GraphicCollection& c, GraphicMetaData&& stroke, const ToolAttributes& tool)
{
    return c.AddStroke(std::move(stroke.points), tool.penSize, tool.colour);
}

// The level takes the place of the colour, and the mosaic goes in through its own add call.
bool CommitMosaic(GraphicCollection& c, GraphicMetaData&& stroke, const ToolAttributes& tool)
{
    return c.AddMosaic(std::move(stroke.points), tool.penSize, tool.mosaicLevel);
}

// clang-format off
const KindTraits kKinds[] = {
//   kind              family          graphic box    geomHit numbered clickAdds paint                 idMapWidth reach             hits             margin              constrain              preview                              commit        edit              editHitWidth editBody
    {kKindRectangle,   &kTwoPoint,     true,   true,  false,  false,   false,    PaintRectangleKind,   IdWidth,   MitredReach,      nullptr,         PenMargin,          ConstrainToSquare,     PreviewShape<PaintRectangleKind>,    CommitShape,  &kFourPointEdit,  IdWidth,     kBodyCode},
    {kKindEllipse,     &kTwoPoint,     true,   true,  false,  false,   false,    PaintEllipseKind,     IdWidth,   MitredReach,      nullptr,         PenMargin,          ConstrainToSquare,     PreviewShape<PaintEllipseKind>,      CommitShape,  &kFourPointEdit,  IdWidth,     kBodyCode},
    {kKindLine,        &kTwoPoint,     true,   false, false,  false,   false,    PaintLineKind,        IdWidth,   PenReach,         nullptr,         PenMargin,          ConstrainTo45Degrees,  PreviewShape<PaintLineKind>,         CommitShape,  &kTwoPointEdit,   IdWidth,     kBodyCode},
    {kKindArrow,       &kTwoPoint,     true,   false, false,  false,   false,    PaintArrowKind,       IdWidth,   ArrowReach,       nullptr,         BroadMargin,        ConstrainTo45Degrees,  PreviewShape<PaintArrowKind>,        CommitShape,  &kTwoPointEdit,   IdWidth,     kBodyCode},
    {kKindPen,         &kPointList,    true,   false, false,  false,   false,    PaintPenKind,         IdWidth,   MitredReach,      nullptr,         PenMargin,          nullptr,               PreviewShape<PaintPenKind>,          CommitPen,    &kMultiPointEdit, KeepSize,    kBodyCode},
    {kKindHighlighter, &kTwoPoint,     true,   false, true,   false,   false,    PaintHighlighterKind, KeepSize,  HighlighterReach, HitsHighlighter, BroadMargin,        ConstrainTo45Degrees,  PreviewShape<PaintHighlighterKind>,  CommitShape,  &kTwoPointEdit,   KeepSize,    kHighlighterBodyCode},
    {kKindMosaic,      &kPointList,    false,  false, false,  false,   false,    nullptr,              nullptr,   MosaicReach,      nullptr,         BroadMargin,        nullptr,               PreviewMosaic,                       CommitMosaic, nullptr,          nullptr,     0},
    {kKindMarker,      &kMarkerPoints, true,   false, false,  true,    true,     PaintMarkerKind,      KeepSize,  MarkerReach,      nullptr,         MarkerStrokeMargin, ConstrainTo45Degrees,  PreviewMarker,                       CommitMarker, &kMarkerEdit,     KeepSize,    kBodyCode},
};
// clang-format on

}  // namespace

// The result points into the constant table: it stays valid for the whole run and must not be
// freed. The rows are searched by kind, so their order does not matter.
const KindTraits* FindKind(int kind)
{
    for (const KindTraits& traits : kKinds)
        if (traits.kind == kind) return &traits;
    // Callers rely on null for a kind without a row: Commit then refuses the stroke, and
    // RecordReshape records nothing.
    return nullptr;
}
