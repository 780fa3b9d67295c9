/*
 * Draws each shape with pens and brushes made for the one call, taking polygons, widths and angles
 * from the shape arithmetic. The functions leave the transform and smoothing of the graphics
 * object as they find them, so the same code serves the screen and the hit map, which needs its
 * shifted origin and unblended colours. Strokes without any length or with too few points are
 * turned away before a pen is made.
 */
#include "shape_painters.h"

#include "shape_geometry.h"

#include <gdiplus.h>

#include <algorithm>

#include <vector>

using namespace Gdiplus;

namespace {

Color GdiplusColour(Colour c) { return Color(static_cast<ARGB>(ToGdiplusArgb(c))); }

// Pens are made with width 1 and then given their width; caps and joins stay GDI+'s flat ones.
struct WidePen : Pen {
    WidePen(Colour colour, float width) : Pen(GdiplusColour(colour), 1.0f) { SetWidth(width); }
};

std::vector<Point> ToGdiplusPoints(const PointList& points)
{
    std::vector<Point> out;
    out.reserve(points.size());
    for (const POINT& p : points) out.emplace_back(static_cast<INT>(p.x), static_cast<INT>(p.y));
    return out;
}

}  // namespace

void PaintRectangle(Graphics& g, const RECT& r, float width, Colour colour, float scale)
{
    WidePen pen(colour, scale * width);
    // GDI+ takes a width and a height here, not the far corner. The pen is centred on the edge, so
    // half of its width falls outside r.
    g.DrawRectangle(&pen, static_cast<INT>(r.left), static_cast<INT>(r.top), static_cast<INT>(r.right - r.left),
                    static_cast<INT>(r.bottom - r.top));
}

void PaintEllipse(Graphics& g, const RECT& r, float width, Colour colour, float scale)
{
    WidePen pen(colour, scale * width);
    g.DrawEllipse(&pen, static_cast<INT>(r.left), static_cast<INT>(r.top), static_cast<INT>(r.right - r.left),
                  static_cast<INT>(r.bottom - r.top));
}

void PaintLine(Graphics& g, POINT a, POINT b, float width, Colour colour, float scale)
{
    if (a.x == b.x && a.y == b.y) return;
    WidePen pen(colour, scale * width);
    g.DrawLine(&pen, static_cast<INT>(a.x), static_cast<INT>(a.y), static_cast<INT>(b.x), static_cast<INT>(b.y));
}

void PaintArrow(Graphics& g, POINT tail, POINT head, float size, Colour colour)
{
    if (tail.x == head.x && tail.y == head.y) return;
    const auto polygon = ArrowPolygon(tail, head, size);
    Point points[6];
    for (size_t i = 0; i < polygon.size(); ++i)
        points[i] = Point(static_cast<INT>(polygon[i].x), static_cast<INT>(polygon[i].y));
    // The colour's own alpha is replaced, so a translucent colour still gives a solid arrow.
    SolidBrush brush(GdiplusColour(WithAlpha(colour, 255)));
    // FillPolygon closes the outline itself, from the last inner point back to the tail.
    g.FillPolygon(&brush, points, 6, FillModeAlternate);
}

void PaintStroke(Graphics& g, const PointList& points, float width, Colour colour, float scale)
{
    // DrawLines needs at least two points.
    if (points.size() < 2) return;
    WidePen pen(colour, scale * width);
    const std::vector<Point> p = ToGdiplusPoints(points);
    g.DrawLines(&pen, p.data(), static_cast<INT>(p.size()));
}

void PaintHighlight(Graphics& g, POINT a, POINT b, int size, Colour colour, uint8_t alpha, float scale)
{
    if (a.x == b.x && a.y == b.y) return;
    const int width = HighlighterPenWidth(size, scale);
    const Colour translucent = WithAlpha(colour, alpha);
    // HighlighterPenWidth has already applied the scale, so it must not be multiplied in again
    // here.
    WidePen pen(translucent, static_cast<float>(width));
    g.DrawLine(&pen, static_cast<INT>(a.x), static_cast<INT>(a.y), static_cast<INT>(b.x), static_cast<INT>(b.y));
    SolidBrush brush(GdiplusColour(translucent));
    const CapAngles caps = HighlighterCapAngles(a, b);
    const INT half = width / 2;
    // The line ends flat at the point and the half disc continues from there. A full disc would
    // cover the line's end a second time, and the translucent colour would look darker there. At
    // width 16 the box runs from 8 left of the point to 8 right of it.
    g.FillPie(&brush, static_cast<INT>(a.x) - half, static_cast<INT>(a.y) - half, width, width, caps.atFirst, 180.0f);
    g.FillPie(&brush, static_cast<INT>(b.x) - half, static_cast<INT>(b.y) - half, width, width, caps.atSecond, 180.0f);
}

void PaintDot(Graphics& g, POINT centre, int radius, float outlineWidth, Colour outline, Colour fill)
{
    WidePen pen(outline, outlineWidth);
    SolidBrush brush(GdiplusColour(fill));
    const INT x = static_cast<INT>(centre.x) - radius;
    const INT y = static_cast<INT>(centre.y) - radius;
    // DrawEllipse and FillEllipse get the same box, so the outline stays centred on the edge of
    // the filled disc.
    g.DrawEllipse(&pen, x, y, 2 * radius, 2 * radius);
    g.FillEllipse(&brush, x, y, 2 * radius, 2 * radius);
}

void PaintMosaicStroke(Graphics& g, const PointList& points, Bitmap* picture, int size, POINT textureOffset,
                       float scale)
{
    if (points.empty() || !picture) return;
    // The texture is only the part of the picture the stroke can reach: a brush over the
    // whole picture costs a copy of the whole monitor for every stroke drawn.
    const int width = MosaicStrokeWidth(size, scale);
    // Half the pen on either side of the points, with two pixels to spare.
    const int reach = width / 2 + 2;
    LONG left = points[0].x, top = points[0].y, right = left, bottom = top;
    for (const POINT& q : points) {
        left = std::min(left, q.x);
        top = std::min(top, q.y);
        right = std::max(right, q.x);
        bottom = std::max(bottom, q.y);
    }
    // Device points minus the offset are picture points.
    const INT x0 = std::max<INT>(0, left - reach - textureOffset.x);
    const INT y0 = std::max<INT>(0, top - reach - textureOffset.y);
    const INT x1 = std::min<INT>(static_cast<INT>(picture->GetWidth()), right + reach + 1 - textureOffset.x);
    const INT y1 = std::min<INT>(static_cast<INT>(picture->GetHeight()), bottom + reach + 1 - textureOffset.y);
    // The stroke lies wholly outside the picture, and there is no part to make a texture from.
    if (x1 <= x0 || y1 <= y0) return;
    TextureBrush brush(picture, WrapModeTile, Rect(x0, y0, x1 - x0, y1 - y0));
    // The brush starts at the corner of the cut-out part, so x0 must be added back: column 183
    // lands at 183 + 300 = 483, the left end of the reach. With the offset alone the mosaic would
    // be shifted against the picture beneath.
    brush.TranslateTransform(static_cast<REAL>(textureOffset.x + x0), static_cast<REAL>(textureOffset.y + y0));
    // The pen takes its ink from the texture, and its width is already scaled.
    Pen pen(&brush, static_cast<REAL>(width));
    GraphicsPath path;
    const std::vector<Point> p = ToGdiplusPoints(points);
    path.AddLines(p.data(), static_cast<INT>(p.size()));
    g.DrawPath(&pen, &path);
}
