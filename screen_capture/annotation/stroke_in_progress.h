// The stroke being dragged out on the canvas, from press to release: the points it tracks
// (clamped to the selection), what Shift does to it, the area to repaint as it grows, its
// preview, and the finished stroke handed to AnnotationActions::Commit. No window: the canvas
// forwards its pointer events and paints the preview.
//
//   press   Press(p, tool, penSize, selection, canvas, scale)
//   move    area = Move(p, shiftHeld); AddDirtyRect(area, 2); FlushRedraw()
//   paint   PaintPreview(renderTarget, colour, mosaicPicture)
//   release if (auto stroke = Release(p, shiftHeld)) actions.Commit(std::move(*stroke), tool)
//
// Shift makes rectangles and ellipses square (circles) and turns lines, arrows, highlighters
// and a marker's tail in steps of 45 degrees; pens and mosaics follow the pointer as they are.
// The text tool has a path of its own: the canvas starts no stroke for it.
#pragma once

#include "annotation_types.h"
#include "graphic_meta_data.h"

#include <souistd.h>

#include <optional>

namespace Gdiplus {
class Bitmap;
}
class MarkerSprites;

class StrokeInProgress {
public:
    // A press inside the selection starts a stroke of the tool (any tool: one outside 1 to 7
    // tracks nothing and finishes as nothing), drawn at the monitor's scale step.
    void Press(POINT p, int tool, int penSize, const RECT& selection, const RECT& canvas, float scale = 1.0f);
    // The pointer moved to p (clamped into the selection, edges included). Returns the area
    // to repaint: this stroke's area united with the last one; empty when nothing is tracked.
    RECT Move(POINT p, bool shiftHeld);
    // The button was released at p: the finished stroke (kind, points), or nothing when it
    // adds nothing (no drawing tool, a two-point stroke that ends where it began unless its
    // kind is made by a click, a point list that never left its press point). The stroke is over either way.
    std::optional<GraphicMetaData> Release(POINT p, bool shiftHeld);
    // Abandons the stroke.
    void Cancel();

    bool Drawing() const { return drawing_; }
    // The stroke keeps every point it passes (pens, highlighters, mosaics), not only the last.
    bool TracksPath() const;
    int Tool() const { return static_cast<int>(shape_.kind); }
    POINT PressPoint() const { return shape_.first; }
    // The tracked end of a two-point stroke (the press point until the first move).
    POINT CurrentPoint() const { return shape_.second; }
    const PointList& Points() const { return shape_.points; }
    // The area the stroke was last repainted in (empty when none).
    RECT StrokeArea() const { return strokeArea_; }

    // Draws the preview onto the canvas's render target, cut to the selection the stroke is
    // drawn in: the shape in the colour and pen size, a mosaic from the pixelated picture, a
    // step marker with the number it will take and the collection's discs.
    void PaintPreview(SOUI::IRenderTarget* rt, Colour colour, Gdiplus::Bitmap* mosaicPicture, int markerNumber = 0,
                      MarkerSprites* sprites = nullptr) const;

private:
    bool drawing_ = false;
    int penSize_ = 1;
    float scale_ = 1.0f;
    RECT selection_{};
    RECT canvas_{};
    RECT strokeArea_{};
    // kind = tool; first = press point; second = current point; points for pen and mosaic.
    GraphicMetaData shape_;
};
