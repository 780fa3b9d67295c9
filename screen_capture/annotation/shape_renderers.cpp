/*
 * Opens a surface on a render target for one shape, hands its graphics object to the matching
 * painter and closes it again. The Draw functions share WithSurface for this and differ in their
 * early checks and in whether they look up a scale. Those checks come before the surface is
 * opened, so that a shape with nothing to show does not cost one; the painters test again because
 * they are also called directly.
 */
#include "shape_renderers.h"

#include "monitor_list.h"
#include "shape_painters.h"

#include <gdiplus.h>

namespace {

// The surface lives until paint has returned, so the graphics object must not be kept. If there is
// none, the shape is skipped without an error. The callbacks may capture by reference, as they run
// before this returns.
template <class Paint>
void WithSurface(SOUI::IRenderTarget* rt, const RenderOptions& o, Paint paint)
{
    PaintSurface surface(rt, o);
    if (Gdiplus::Graphics* g = surface.Graphics())
        paint(*g);
}

} // namespace

// Looked up for each shape that scales, so callers do not pass a scale.
float AnnotationScale() { return ScaleStep(CurrentScale(false)); }

uint8_t HighlightAlpha(Colour colour)
{
    // Only the exact value with red 200, green 255, blue 200 and alpha 0xF1 is drawn opaque,
    // because blending would change the numbers read back from a hit map. The same colour with
    // another alpha gets 100 of 255, about 39 percent.
    const bool hitColour = RedOf(colour) == 200 && GreenOf(colour) == 255 && BlueOf(colour) == RedOf(colour);
    return hitColour && AlphaOf(colour) == 0xF1 ? 255 : 100;
}

void DrawRectangle(SOUI::IRenderTarget* rt, const RECT& r, float width, Colour colour, const RenderOptions& o)
{
    const float s = AnnotationScale();
    WithSurface(rt, o, [&](Gdiplus::Graphics& g) { PaintRectangle(g, r, width, colour, s); });
}

void DrawEllipse(SOUI::IRenderTarget* rt, const RECT& r, float width, Colour colour, const RenderOptions& o)
{
    const float s = AnnotationScale();
    WithSurface(rt, o, [&](Gdiplus::Graphics& g) { PaintEllipse(g, r, width, colour, s); });
}

void DrawLine(SOUI::IRenderTarget* rt, POINT a, POINT b, float width, Colour colour, const RenderOptions& o)
{
    if (a.x == b.x && a.y == b.y)
        return;
    const float s = AnnotationScale();
    WithSurface(rt, o, [&](Gdiplus::Graphics& g) { PaintLine(g, a, b, width, colour, s); });
}

void DrawArrow(SOUI::IRenderTarget* rt, POINT tail, POINT head, float size, Colour colour, const RenderOptions& o)
{
    if (tail.x == head.x && tail.y == head.y)
        return;
    WithSurface(rt, o, [&](Gdiplus::Graphics& g) { PaintArrow(g, tail, head, size, colour); });
}

void DrawStroke(SOUI::IRenderTarget* rt, const PointList& points, float width, Colour colour, const RenderOptions& o)
{
    // Only an empty list stops here; a single point is turned away by PaintStroke.
    if (points.empty())
        return;
    const float s = AnnotationScale();
    WithSurface(rt, o, [&](Gdiplus::Graphics& g) { PaintStroke(g, points, width, colour, s); });
}

void DrawHighlight(SOUI::IRenderTarget* rt, POINT a, POINT b, float size, Colour colour, const RenderOptions& o)
{
    if (a.x == b.x && a.y == b.y)
        return;
    const float s = AnnotationScale();
    WithSurface(rt, o, [&](Gdiplus::Graphics& g) {
        // The size is cut to a whole number before the base width is chosen, and the alpha passed
        // here replaces the colour's own.
        PaintHighlight(g, a, b, static_cast<int>(size), colour, HighlightAlpha(colour), s);
    });
}

void DrawDot(SOUI::IRenderTarget* rt, POINT centre, int radius, float outlineWidth, Colour outline, Colour fill,
             const RenderOptions& o)
{
    // No scale is applied: radius and outline width must arrive at their final size.
    WithSurface(rt, o, [&](Gdiplus::Graphics& g) { PaintDot(g, centre, radius, outlineWidth, outline, fill); });
}

void DrawMosaicStroke(SOUI::IRenderTarget* rt, const PointList& points, Gdiplus::Bitmap* picture, int size,
                      POINT textureOffset, const RenderOptions& o)
{
    if (points.empty() || !picture)
        return;
    const float s = AnnotationScale();
    // The picture is only borrowed and must stay alive until the call returns.
    WithSurface(rt, o, [&](Gdiplus::Graphics& g) { PaintMosaicStroke(g, points, picture, size, textureOffset, s); });
}
