#include "selection_frame.h"

#include "redraw_tracker.h"

#include <gdiplus.h>

#include <algorithm>
#include <array>

using namespace SOUI;

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// How far the border's pen and its dots reach beyond the border's edges.
constexpr int kBandMargin = 4;

// Premultiplied source over premultiplied destination.
DWORD BlendPremultiplied(DWORD src, DWORD dst)
{
    const DWORD a = src >> 24;
    if (a == 255) return src;
    const DWORD inv = 255 - a;
    DWORD out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const DWORD d = (dst >> shift) & 0xFF;
        const DWORD v = ((src >> shift) & 0xFF) + (d * inv + 127) / 255;
        out |= (v > 255 ? 255 : v) << shift;
    }
    return out;
}

// The rows and columns within kBandMargin pixels of a rectangle's edges, as spans of offsets
// into a width x height target; a 2-pixel pen along the edges stays inside them.
template <class F>
void ForEachBandSpan(const RECT& b, int width, int height, F f)
{
    const int m = kBandMargin;
    for (int y = std::max<int>(b.top - m, 0); y < std::min<int>(b.bottom + m, height); ++y) {
        const int x0 = std::max<int>(b.left - m, 0), x1 = std::min<int>(b.right + m, width);
        if (y < b.top + m || y >= b.bottom - m || b.left + m >= b.right - m) {
            if (x0 < x1) f(y * width + x0, y * width + x1);
        } else {
            const int l1 = std::min<int>(b.left + m, width), r0 = std::max<int>(b.right - m, 0);
            if (x0 < l1) f(y * width + x0, y * width + l1);
            if (r0 < x1) f(y * width + r0, y * width + x1);
        }
    }
}

// The dotted border drawn by GDI+ on `part` of a target, in the target's coordinates, and
// nowhere else: `at` is the part's top-left pixel, `stride` the pixels a row. GDI+ is handed the
// part alone as its surface: under Wine its renderer fills a buffer as large as a shape's
// bounding box cut to the surface (the clip does not cut it), so a border around a whole 8K
// monitor drawn over the whole target took a 127 MiB buffer every time.
void DrawDottedBorder(DWORD* at, int stride, const RECT& part, DWORD colour, const RECT& border)
{
    if (IsEmpty(part)) return;
    Gdiplus::Bitmap surface(part.right - part.left, part.bottom - part.top, stride * 4, PixelFormat32bppPARGB,
                            reinterpret_cast<BYTE*>(at));
    Gdiplus::Graphics g(&surface);
    g.TranslateTransform((Gdiplus::REAL)-part.left, (Gdiplus::REAL)-part.top);
    Gdiplus::Pen pen(Gdiplus::Color(colour), 2);
    pen.SetDashStyle(Gdiplus::DashStyleDot);
    g.DrawRectangle(&pen, (int)border.left, (int)border.top, (int)(border.right - border.left),
                    (int)(border.bottom - border.top));
}

// The border drawn around a selection: a pixel further out once the region is fixed.
RECT BorderAround(const RECT& selection, bool fixed)
{
    RECT border = selection;
    if (fixed) InflateRect(&border, 1, 1);
    return border;
}

// The four strips along a rectangle's edges, together the pixels ForEachBandSpan walks, cut
// to the target.
std::array<RECT, 4> BandStrips(const RECT& b, int width, int height)
{
    const int m = kBandMargin;
    const RECT target{0, 0, width, height};
    std::array<RECT, 4> strips{RECT{b.left - m, b.top - m, b.right + m, b.top + m},
                               RECT{b.left - m, b.bottom - m, b.right + m, b.bottom + m},
                               RECT{b.left - m, b.top + m, b.left + m, b.bottom - m},
                               RECT{b.right - m, b.top + m, b.right + m, b.bottom - m}};
    // (Around a border less than two margins high the top and bottom strips overlap and the
    // sides have no rows; drawing the same opaque dots twice changes nothing.)
    for (RECT& s : strips)
        if (IsEmpty(s) || !IntersectRect(&s, &s, &target)) s = RECT{};
    return strips;
}

}  // namespace

void SelectionFramePainter::PaintDimming(IRenderTarget* rt, const RECT& canvas, const RECT& selection, const RECT& clip)
{
    // Blended by the render target (cheaper than GDI+ over a whole monitor; the target's clip
    // limits it to the repaint). A paint inside the selection has nothing to dim.
    const RECT& s = selection;
    if (!IsEmpty(s) && clip.left >= s.left && clip.top >= s.top && clip.right <= s.right && clip.bottom <= s.bottom)
        return;
    const COLORREF32 dim = RGBA(0, 0, 0, 120);
    for (const RECT& band : BandsAround(canvas, s)) rt->FillSolidRect(&band, dim);
}

void SelectionFramePainter::PrepareBorder(const RECT& selection, bool fixed, int width, int height)
{
    if (IsEmpty(selection) || width <= 0 || height <= 0) return;
    BorderPixelsFor(width, height, BorderAround(selection, fixed));
}

void SelectionFramePainter::PaintFrame(IRenderTarget* rt, const RECT& selection, bool fixed,
                                       const std::array<RECT, 8>& handles, const RECT& clip)
{
    // The border and the handle dots lie within 8 pixels of the selection's edges: a paint
    // that misses that band (a bar following the region, the region's inside) skips them.
    const RECT border = BorderAround(selection, fixed);
    RECT outer = border, inner = border, touched{};
    InflateRect(&outer, 8, 8);
    InflateRect(&inner, -8, -8);
    const bool nearEdges =
        IntersectRect(&touched, &outer, &clip) &&
        !(clip.left >= inner.left && clip.top >= inner.top && clip.right <= inner.right && clip.bottom <= inner.bottom);
    HDC dc = rt->GetDC(0);
    if (!IsEmpty(selection) && nearEdges)
        Paint(static_cast<IBitmapS*>(rt->GetCurrentObject(OT_BITMAP)), border, handles, clip);
    rt->ReleaseDC(dc);
}

void SelectionFramePainter::Paint(IBitmapS* target, const RECT& border, const std::array<RECT, 8>& handles,
                                  const RECT& clip)
{
    if (!target || target->Width() <= 0 || target->Height() <= 0) return;
    // GDI+ straight on the target's premultiplied pixels, clipped as the target is: the
    // same pixels as through its device context, without the copies in and out of it.
    auto* px = static_cast<DWORD*>(target->LockPixelBits());
    PaintBorder(target, px, border, clip);
    PaintDots(target, px, handles, clip);
    target->UnlockPixelBits(px);
}

void SelectionFramePainter::PaintBorder(IBitmapS* target, DWORD* px, const RECT& border, const RECT& clip)
{
    if (const BorderPixels* cached = BorderPixelsFor(target->Width(), target->Height(), border)) {
        // The border's own pixels, set to its (opaque) colour where the clip allows.
        const int stride = target->Width();
        for (const POINT& at : cached->covered) {
            const int x = border.left + at.x, y = border.top + at.y;
            if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom)
                px[y * stride + x] = borderColour_;
        }
        return;
    }
    RECT reach = border, part{};
    InflateRect(&reach, kBandMargin, kBandMargin);
    const RECT targetRect{0, 0, target->Width(), target->Height()};
    const int stride = target->Width();
    if (IntersectRect(&part, &reach, &clip) && IntersectRect(&part, &part, &targetRect))
        DrawDottedBorder(px + (size_t)part.top * stride + part.left, stride, part, borderColour_, border);
}

void SelectionFramePainter::PaintDots(IBitmapS* target, DWORD* px, const std::array<RECT, 8>& handles, const RECT& clip)
{
    // One white disc shape, drawn by GDI+ once and then replayed where this paint reaches
    // (setting GDI+ up over the whole target costs more than a repaint).
    const int stride = target->Width(), rows = target->Height();
    for (const RECT& h : handles) {
        if (IsEmpty(h)) continue;
        const RECT dot{h.left - 2, h.top - 2, h.right + 2, h.bottom + 2};
        RECT hit{};
        if (!IntersectRect(&hit, &dot, &clip)) continue;
        for (const DotPixel& d : DotPixelsFor(dot.right - dot.left, dot.bottom - dot.top)) {
            const int x = dot.left + d.x, y = dot.top + d.y;
            if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom || x < 0 || y < 0 || x >= stride ||
                y >= rows)
                continue;
            DWORD& out = px[y * stride + x];
            out = BlendPremultiplied(d.colour, out);
        }
    }
}

const std::vector<SelectionFramePainter::DotPixel>& SelectionFramePainter::DotPixelsFor(int width, int height)
{
    for (const DotShape& shape : dotCache_)
        if (shape.width == width && shape.height == height) return shape.pixels;
    // GDI+ fills the disc on a blank picture of its own size; every pixel it touched is kept
    // with its premultiplied colour.
    DotShape shape;
    shape.width = width;
    shape.height = height;
    std::vector<DWORD> scratch((size_t)width * height, 0u);
    {
        Gdiplus::Bitmap surface(width, height, width * 4, PixelFormat32bppPARGB,
                                reinterpret_cast<BYTE*>(scratch.data()));
        Gdiplus::Graphics g(&surface);
        Gdiplus::SolidBrush white(Gdiplus::Color(255, 255, 255, 255));
        g.FillEllipse(&white, 0, 0, width, height);
    }
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (DWORD c = scratch[(size_t)y * width + x]) shape.pixels.push_back(DotPixel{x, y, c});
    dotCache_.push_back(std::move(shape));
    return dotCache_.back().pixels;
}

const SelectionFramePainter::BorderPixels* SelectionFramePainter::BorderPixelsFor(int w, int h, const RECT& border)
{
    const int bw = border.right - border.left, bh = border.bottom - border.top;
    // A dotted border starts its pattern at its own corner, so one of the same size drawn
    // elsewhere covers the same pixels moved along, as long as neither is cut by the target's
    // edges (a region being moved draws the same border at every step).
    const int m = kBandMargin;
    const bool whole = border.left >= m && border.top >= m && border.right + m <= w && border.bottom + m <= h;
    for (const BorderPixels& b : borderCache_) {
        if (b.targetWidth != w || b.targetHeight != h) continue;
        if (EqualRect(&b.border, &border)) return &b;
        if (whole && b.whole && b.border.right - b.border.left == bw && b.border.bottom - b.border.top == bh) return &b;
    }
    // Not seen yet: GDI+ draws the border alone on blank strips along its edges (no target is
    // needed: one can be made ahead of the first paint), and what it covered is kept.
    BorderPixels entry;
    entry.border = border;
    entry.targetWidth = w;
    entry.targetHeight = h;
    entry.whole = whole;
    bool exact = true;
    std::vector<DWORD> scratch;
    for (const RECT& strip : BandStrips(border, w, h)) {
        if (IsEmpty(strip)) continue;
        const int sw = strip.right - strip.left, sh = strip.bottom - strip.top;
        scratch.assign((size_t)sw * sh, 0u);
        DrawDottedBorder(scratch.data(), sw, strip, borderColour_, border);
        for (int y = 0; y < sh; ++y)
            for (int x = 0; x < sw; ++x) {
                const DWORD c = scratch[(size_t)y * sw + x];
                if (!c) continue;
                // Only whole-pixel coverage in the border's own colour can be replayed.
                if (c != borderColour_) exact = false;
                entry.covered.push_back(POINT{strip.left + x - border.left, strip.top + y - border.top});
            }
    }
    if (!exact) return nullptr;
    if (borderCache_.size() >= 4) borderCache_.erase(borderCache_.begin());
    borderCache_.push_back(std::move(entry));
    return &borderCache_.back();
}
