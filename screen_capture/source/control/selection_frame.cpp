#include "selection_frame.h"

#include "dotted_border.h"
#include "redraw_tracker.h"

#include <gdiplus.h>

#include <algorithm>

using namespace SOUI;

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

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

// The border drawn around a selection: a pixel further out once the region is fixed.
RECT BorderAround(const RECT& selection, bool fixed)
{
    RECT border = selection;
    if (fixed) InflateRect(&border, 1, 1);
    return border;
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
    // Straight on the target's premultiplied pixels, clipped as the target is: the same pixels
    // as through its device context, without the copies in and out of it.
    auto* px = static_cast<DWORD*>(target->LockPixelBits());
    PaintBorder(target, px, border, clip);
    PaintDots(target, px, handles, clip);
    target->UnlockPixelBits(px);
}

void SelectionFramePainter::PaintBorder(IBitmapS* target, DWORD* px, const RECT& border, const RECT& clip)
{
    // Only the bands along the outline are looked at: a paint of a band of an 8K canvas costs
    // its share of the border's length.
    const int stride = target->Width();
    const RECT reach{std::max<LONG>(clip.left, 0), std::max<LONG>(clip.top, 0),
                     std::min<LONG>(clip.right, target->Width()), std::min<LONG>(clip.bottom, target->Height())};
    for (const RECT& band : DottedBorderBands(border)) {
        RECT part{};
        if (!IntersectRect(&part, &band, &reach)) continue;
        for (int y = part.top; y < part.bottom; ++y)
            for (int x = part.left; x < part.right; ++x)
                if (DottedBorderCovers(border, x, y)) px[(size_t)y * stride + x] = borderColour_;
    }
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
