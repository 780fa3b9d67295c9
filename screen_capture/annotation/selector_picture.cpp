/*
 * Turns an edit in progress into a self-contained picture and paints it, by one route for the
 * screen and the hit map. MakeSelectionPicture settles geometry, colour and handles;
 * PaintSelection then works from the picture alone, without the EditState. A kind with no edit
 * family keeps its stored geometry and paints nothing.
 */
#include "selector_picture.h"

#include "rect_helpers.h"
#include "shape_painters.h"

#include <gdiplus.h>

namespace {

constexpr int kHitAreaMargin = 100;

}  // namespace

SelectionPicture MakeSelectionPicture(const GraphicMetaData& annotation, const EditState& edit, bool handlesShown,
                                      bool hitMode, float scale, HandleOffsets& offsets)
{
    SelectionPicture p;
    p.traits = FindKind(static_cast<int>(annotation.kind));
    p.hitMode = hitMode;
    p.handlesShown = handlesShown;
    p.scale = scale;
    p.shape = annotation;
    p.shape.visible = true;
    if (!p.traits || !p.traits->edit) return p;
    const EditFamily& family = *p.traits->edit;
    // The shape itself: the corners of the annotation (a rectangle normalised), or the
    // stroke's points carried along with the frame.
    const Corners corners = DragCorners(edit, false);
    if (family.mode == DrawMode::kMultiPoint) {
        p.shape.points = ResizedPoints(annotation.points, edit);
    } else if (family.mode == DrawMode::kFourPoint) {
        const RECT r = Normalised(corners);
        p.shape.first = POINT{r.left, r.top};
        p.shape.second = POINT{r.right, r.bottom};
    } else {
        p.shape.first = corners.first;
        p.shape.second = corners.second;
    }
    if (hitMode) {
        p.shape.colour = p.traits->editBody;
        p.twoPointOutline = kEndOutlineCode;
    }
    if (handlesShown) {
        // Handles go around the frame, not the shape: with pen size 3 a four-point frame lies 3
        // pixels outside the rectangle on every side.
        Corners frame = DragCorners(edit, true);
        if (family.pullsHandlesIn) frame = PullHandlesIn(frame, edit.pen, offsets);
        p.handles = family.handles(frame);
    }
    return p;
}

RECT HitArea(const Corners& frame, const RECT& canvas)
{
    // A drag may have crossed the corners, so they are ordered first: (300,200)-(150,260) becomes
    // 150,200,300,260 and grows to 50,100,400,360 before the canvas limits it.
    return InflateAndClamp(Normalised(frame), kHitAreaMargin, canvas);
}

void PaintSelection(Gdiplus::Graphics& g, const SelectionPicture& p, const SurfacePixels& pixels,
                    MarkerSprites* sprites)
{
    if (!p.traits || !p.traits->paint || !p.traits->edit) return;
    const float width = p.hitMode ? p.traits->editHitWidth(p.shape.size) : static_cast<float>(p.shape.size);
    p.traits->paint(g, p.shape, ShapePaint{p.shape.colour, width, p.scale, p.hitMode, pixels, sprites});
    if (!p.handlesShown) return;
    const HandleStyle style = HandleStyleFor(p.scale, p.hitMode);
    // Lines go down before the dots, so where they overlap the hit map holds the dot's corner or
    // edge code and not body.
    for (int i = 0; i < p.handles.lineCount; ++i) {
        const Corners& line = p.handles.lines[static_cast<size_t>(i)];
        PaintLine(g, line.first, line.second, style.lineWidth, p.hitMode ? kBodyCode : kHandleOutline, p.scale);
    }
    const bool ends = p.traits->edit->mode == DrawMode::kTwoPoint;
    for (int i = 0; i < p.handles.dotCount; ++i) {
        const HandleDot& d = p.handles.dots[static_cast<size_t>(i)];
        Colour outline = kHandleOutline, fill = kHandleFill;
        if (p.hitMode) {
            fill = HitCodeColour(d.part, d.which);
            // Outside two-point kinds the outline carries the dot's own code and widens its grab
            // area: at scale 1, radius 9 plus the outer half of an 8 pixel outline reaches 13
            // pixels.
            outline = ends ? p.twoPointOutline : fill;
        }
        PaintDot(g, d.centre, style.radius, style.outline, outline, fill);
    }
}
