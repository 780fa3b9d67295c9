#include "result_composer.h"

#include "bitmap_conversions.h"

#include <cstdint>

using namespace SOUI;

void PaintLayer(IRenderTarget* rt, const ResultLayer& layer, const RECT& selection, const RECT& clip, POINT origin)
{
    if (!layer.bitmap) return;
    CRect part;
    if (!part.IntersectRect(CRect(layer.area), CRect(selection)) || !part.IntersectRect(part, CRect(clip))) return;
    CRect src = part;
    src.OffsetRect(-layer.area.left, -layer.area.top);
    part.OffsetRect(-origin.x, -origin.y);
    rt->DrawBitmapEx(&part, layer.bitmap, &src, EM_NULL);
}

SAutoRefPtr<IRenderTarget> ComposeRegion(IRenderFactory* factory, const ResultParts& parts)
{
    const RECT& s = parts.selection;
    const int w = s.right - s.left, h = s.bottom - s.top;
    SAutoRefPtr<IRenderTarget> rt;
    if (w <= 0 || h <= 0 || !parts.frozen || !factory || !factory->CreateRenderTarget(&rt, w, h)) return nullptr;
    const CRect whole(0, 0, w, h);
    CRect src(s);
    rt->DrawBitmapEx(&whole, parts.frozen, &src, EM_NULL);
    const POINT origin{s.left, s.top};
    for (const ResultLayer& layer : parts.layers) PaintLayer(rt, layer, s, s, origin);
    return rt;
}

HBITMAP ComposeResultBitmap(IRenderFactory* factory, const ResultParts& parts, HDC like,
                            const std::function<void(HDC dc, POINT origin)>& drawOver)
{
    SAutoRefPtr<IRenderTarget> rt = ComposeRegion(factory, parts);
    if (!rt) return nullptr;
    const RECT& s = parts.selection;
    const int w = s.right - s.left, h = s.bottom - s.top;
    // A DIB section rather than a bitmap compatible with the screen: under Wine the latter's
    // pixels come from the process's C heap, which keeps a freed picture's memory for good,
    // and a pinned window takes a section over as it is.
    const BITMAPINFO bi = TopDownBitmapInfo(w, h);
    void* bits = nullptr;
    HBITMAP result = CreateDIBSection(like, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!result) return nullptr;
    HDC memory = CreateCompatibleDC(like);
    HGDIOBJ old = SelectObject(memory, result);
    HDC composed = rt->GetDC(0);
    BitBlt(memory, 0, 0, w, h, composed, 0, 0, SRCCOPY);
    rt->ReleaseDC(composed);
    if (drawOver) drawOver(memory, POINT{s.left, s.top});
    SelectObject(memory, old);
    DeleteDC(memory);
    GdiFlush();
    // GDI leaves the alpha bytes as it likes; the capture is opaque.
    auto* p = static_cast<uint32_t*>(bits);
    for (size_t i = 0, n = (size_t)w * h; i < n; ++i) p[i] |= 0xFF000000u;
    return result;
}
