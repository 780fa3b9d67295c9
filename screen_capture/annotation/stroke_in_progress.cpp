/*
 * Follows one stroke from press to release. Press fixes the tool, pen size, scale and both
 * rectangles; Move then either appends to the point list or replaces the end point, as the kind's
 * traits decide, and widens the repaint area. Release makes one last Move before it judges whether
 * the stroke adds anything.
 */
#include "stroke_in_progress.h"

#include "annotation_kinds.h"
#include "paint_surface.h"
#include "rect_helpers.h"
#include "shape_geometry.h"

#include <gdiplus.h>

#include <algorithm>
#include <utility>

namespace {

POINT ClampInto(POINT p, const RECT& r)
{
    // std::clamp is undefined when the upper bound is below the lower, so the bound is raised
    // first: with left 50 and right 40, every x becomes 50.
    return POINT{std::clamp(p.x, r.left, std::max(r.left, r.right)), std::clamp(p.y, r.top, std::max(r.top, r.bottom))};
}

bool SamePoint(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

}  // namespace

void StrokeInProgress::Press(POINT p, int tool, int penSize, const RECT& selection, const RECT& canvas, float scale)
{
    drawing_ = true;
    penSize_ = penSize;
    scale_ = scale;
    selection_ = selection;
    canvas_ = canvas;
    strokeArea_ = RECT{};
    shape_ = GraphicMetaData{};
    shape_.kind = static_cast<uint32_t>(tool);
    shape_.size = penSize;
    const POINT start = ClampInto(p, selection);
    shape_.first = start;
    shape_.second = start;
    // Point lists begin at the press point, so that the first segment is drawn too.
    const KindTraits* traits = FindKind(tool);
    if (traits && traits->family->pointList) shape_.points.push_back(start);
}

RECT StrokeInProgress::Move(POINT p, bool shiftHeld)
{
    const KindTraits* traits = FindKind(static_cast<int>(shape_.kind));
    if (!drawing_ || !traits) return RECT{};
    const POINT q = ClampInto(p, selection_);
    RECT area;
    if (traits->family->pointList) {
        // Only the new segment changes the picture: the points before it are drawn already.
        // Its box grows by how far a drawing of this kind reaches beyond its points (joins
        // included), so the segment's joint with the one before is repainted too.
        const POINT last = shape_.points.back();
        // A repeated point is dropped, so a click without movement keeps a single point and
        // Release finds nothing to add.
        if (!SamePoint(q, last)) shape_.points.push_back(q);
        area = InflateAndClamp(NormalisedRect(last, q), traits->reach(penSize_, scale_) + 5, canvas_);
        // The caller gets just the new segment's box, while strokeArea_ gathers the boxes of the
        // whole stroke.
        strokeArea_ = IsRectEmpty(&strokeArea_) ? area : UnionOfNonZero(area, strokeArea_);
        return area;
    } else {
        // Shift is applied afresh to the clamped pointer on each move, so letting go of it returns
        // the end to the pointer. Kinds without a constrain function ignore it.
        shape_.second = shiftHeld && traits->constrain ? traits->constrain(shape_.first, q) : q;
        area =
            InflateAndClamp(NormalisedRect(shape_.first, shape_.second), traits->strokeMargin(penSize_) + 5, canvas_);
    }
    // The whole shape moves with its end, so the places it has left need repainting too. The area
    // only grows during a stroke: dragged out to x 300 and back to 100, it still reaches 300.
    if (!IsRectEmpty(&strokeArea_)) area = UnionOfNonZero(area, strokeArea_);
    strokeArea_ = area;
    return area;
}

std::optional<GraphicMetaData> StrokeInProgress::Release(POINT p, bool shiftHeld)
{
    if (!drawing_) return std::nullopt;
    // Must run while drawing_ is still true, since Move tracks nothing otherwise and the release
    // point would be lost.
    Move(p, shiftHeld);
    drawing_ = false;
    strokeArea_ = RECT{};
    const KindTraits* traits = FindKind(static_cast<int>(shape_.kind));
    if (!traits) return std::nullopt;
    const bool adds = traits->family->pointList ? shape_.points.size() >= 2
                                                : traits->clickAdds || !SamePoint(shape_.first, shape_.second);
    if (!adds) return std::nullopt;
    GraphicMetaData finished = std::move(shape_);
    // The move leaves shape_ with contents not to be relied on, so it is reset before Tool or
    // Points can read it.
    shape_ = GraphicMetaData{};
    return finished;
}

bool StrokeInProgress::TracksPath() const
{
    const KindTraits* traits = FindKind(static_cast<int>(shape_.kind));
    return drawing_ && traits && traits->family->pointList;
}

void StrokeInProgress::Cancel()
{
    drawing_ = false;
    strokeArea_ = RECT{};
    shape_ = GraphicMetaData{};
}

void StrokeInProgress::PaintPreview(SOUI::IRenderTarget* rt, Colour colour, Gdiplus::Bitmap* mosaicPicture,
                                    int markerNumber, MarkerSprites* sprites) const
{
    const KindTraits* traits = FindKind(static_cast<int>(shape_.kind));
    if (!drawing_ || !traits) return;
    // The same test as in Release, so the preview appears just when letting go at the current
    // point would add a shape.
    if (traits->family->pointList ? shape_.points.size() < 2
                                  : !traits->clickAdds && SamePoint(shape_.first, shape_.second))
        return;
    RenderOptions options;
    options.clip = selection_;
    PaintSurface surface(rt, options);
    if (Gdiplus::Graphics* g = surface.Graphics())
        traits->preview(*g, shape_,
                        PreviewStyle{colour, penSize_, scale_, mosaicPicture, markerNumber, surface.Pixels(), sprites});
}
