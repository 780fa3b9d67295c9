#include "stroke_tool.h"

#include "rect_helpers.h"
#include "tool_table.h"

namespace {

// The system's move history up to the move at `at`, newest first (-1: not readable, as for a
// move that no pointer made). The history is asked with 16-bit coordinates as documented; a
// history that keeps negative coordinates whole would not find a point left of or above the
// primary monitor so, and such a point is asked once more as it is.
int ReadMoveHistory(const MoveStamp& at, MOUSEMOVEPOINT (&history)[kMoveHistorySize])
{
    MOUSEMOVEPOINT query = DisplayQuery(at);
    int count =
        GetMouseMovePointsEx(sizeof(MOUSEMOVEPOINT), &query, history, kMoveHistorySize, GMMP_USE_DISPLAY_POINTS);
    if (count < 0 && (at.screen.x < 0 || at.screen.y < 0)) {
        query.x = at.screen.x;
        query.y = at.screen.y;
        count =
            GetMouseMovePointsEx(sizeof(MOUSEMOVEPOINT), &query, history, kMoveHistorySize, GMMP_USE_DISPLAY_POINTS);
    }
    return count;
}

}  // namespace

bool StrokeTool::Pixelated() const
{
    const ToolRow* tool = ToolOfKind(tools_.tool);
    return tool && tool->pixelated;
}

void StrokeTool::Press(POINT p, const MoveStamp& at, const RECT& selection, const RECT& canvas)
{
    trail_.Start(at);
    stroke_.Press(p, tools_.tool, tools_.penSize, selection, canvas, collection_.AnnotationScale());
    if (Pixelated()) layers_.PrepareMosaicSource(tools_.mosaicLevel);
}

RECT StrokeTool::MoveTo(POINT p, bool shiftHeld)
{
    // The slider may have moved since the stroke began: the next points use the new level.
    if (Pixelated() && !layers_.MosaicSourceIsFor(tools_.mosaicLevel)) layers_.PrepareMosaicSource(tools_.mosaicLevel);
    return stroke_.Move(p, shiftHeld);
}

RECT StrokeTool::Move(POINT p, const MoveStamp& at, POINT origin, bool shiftHeld)
{
    if (!stroke_.TracksPath()) return MoveTo(p, shiftHeld);
    if (Pixelated() && !layers_.MosaicSourceIsFor(tools_.mosaicLevel)) layers_.PrepareMosaicSource(tools_.mosaicLevel);
    MOUSEMOVEPOINT history[kMoveHistorySize];
    const int count = ReadMoveHistory(at, history);
    RECT area{};
    for (POINT q : trail_.Take(at, history, count, origin)) {
        const RECT step = stroke_.Move(q, shiftHeld);
        area = IsRectEmpty(&area) ? step : UnionOfNonZero(area, step);
    }
    return area;
}

void StrokeTool::Release(POINT p, bool shiftHeld)
{
    if (auto finished = stroke_.Release(p, shiftHeld)) {
        ToolAttributes attributes;
        attributes.penSize = tools_.penSize;
        attributes.colour = tools_.colour;
        attributes.mosaicLevel = tools_.mosaicLevel;
        attributes.nextMarker = &tools_.nextMarker;
        actions_.Commit(std::move(*finished), attributes);
    }
}

void StrokeTool::PaintPreview(SOUI::IRenderTarget* rt) const
{
    if (!stroke_.Drawing()) return;
    std::shared_ptr<PixelatedPicture> picture;
    if (Pixelated()) picture = collection_.MosaicPicture(tools_.mosaicLevel);
    stroke_.PaintPreview(rt, tools_.colour, picture ? picture->bitmap.get() : nullptr,
                         tools_.nextMarker.Shown(collection_.MarkerSlots()), &collection_.Sprites());
}
