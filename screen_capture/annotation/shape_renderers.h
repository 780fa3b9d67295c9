// The shape renderers: each draws one shape onto a toolkit render target with GDI+. The
// canvas uses them for the stroke being dragged out, the annotation selector for its handles
// and hit map, the collection for its layers. Geometry is in canvas pixels; unless the
// options say no-clip, the drawing is cut to the annotation clip rectangle. Pen widths are
// multiplied by the scale factor of the monitor the capture is on (AnnotationScale), except
// the arrow's head and the dot's outline.
#pragma once

#include "annotation_types.h"
#include "paint_surface.h"

#include <souistd.h>

#include <windows.h>

namespace Gdiplus {
class Bitmap;
}

// The scale step of the monitor that holds the capture: 2 at scale 1.5 and above, 1.25 at
// 1.25 and above, else 1.
float AnnotationScale();

void DrawRectangle(SOUI::IRenderTarget* rt, const RECT& r, float width, Colour colour, const RenderOptions& o = {});
void DrawEllipse(SOUI::IRenderTarget* rt, const RECT& r, float width, Colour colour, const RenderOptions& o = {});
void DrawLine(SOUI::IRenderTarget* rt, POINT a, POINT b, float width, Colour colour, const RenderOptions& o = {});
// Always opaque, whatever the colour's alpha; the size (1, 3, else) picks the head.
void DrawArrow(SOUI::IRenderTarget* rt, POINT tail, POINT head, float size, Colour colour,
               const RenderOptions& o = {});
void DrawStroke(SOUI::IRenderTarget* rt, const PointList& points, float width, Colour colour,
                const RenderOptions& o = {});
// Translucent (alpha 100) whatever the colour's alpha, except the selector's hit colour
// (see HighlightAlpha). Even pen width 10, 20 or 30 (by size) times the scale, round ends.
void DrawHighlight(SOUI::IRenderTarget* rt, POINT a, POINT b, float size, Colour colour, const RenderOptions& o = {});
void DrawDot(SOUI::IRenderTarget* rt, POINT centre, int radius, float outlineWidth, Colour outline, Colour fill,
             const RenderOptions& o = {});
// The mosaic brush along the points, painted from the pixelated picture.
void DrawMosaicStroke(SOUI::IRenderTarget* rt, const PointList& points, Gdiplus::Bitmap* picture, int size,
                      POINT textureOffset, const RenderOptions& o = {});

// The highlighter's alpha for a colour: 100, except for the selector's hit colour (red 200,
// green 255, blue 200) whose own alpha is 0xF1: that one is drawn opaque, so the selector's
// hit map holds the highlighter's whole body.
uint8_t HighlightAlpha(Colour colour);
