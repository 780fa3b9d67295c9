#include "result_composer.h"

#include <SDibSection.h>

#include <algorithm>
#include <cstdint>

using namespace SOUI;

void PaintLayer(IRenderTarget* rt, const ResultLayer& layer, const RECT& selection, const RECT& clip, POINT origin)
{
    if (!layer.bitmap) return;
    CRect part;
    if (!part.IntersectRect(CRect(layer.area), CRect(selection)) || !part.IntersectRect(part, CRect(clip))) return;
    CRect src = part;
    // The source is taken while part is still in canvas pixels. With a layer at x = 100, a part at
    // 130 and an origin of 120, it reads from x = 30 and draws at 10.
    src.OffsetRect(-layer.area.left, -layer.area.top);
    part.OffsetRect(-origin.x, -origin.y);
    rt->DrawBitmapEx(&part, layer.bitmap, &src, EM_NULL);
}

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

// The frozen picture's pixels under the selection, row by row into the result's (top-down,
// `width` pixels a row), opaque; what the selection has beyond the picture stays black and
// transparent. True when the picture covered the whole selection.
bool CopyFrozenPart(IBitmapS* frozen, const RECT& selection, uint32_t* to, int width)
{
    CRect part;
    if (!part.IntersectRect(CRect(selection), CRect(0, 0, frozen->Width(), frozen->Height()))) return false;
    const auto* from = static_cast<const uint32_t*>(frozen->GetPixelBits());
    if (!from) return false;
    for (int y = part.top; y < part.bottom; ++y) {
        const uint32_t* row = from + (size_t)y * frozen->Width() + part.left;
        std::transform(row, row + part.Width(), to + (size_t)(y - selection.top) * width + (part.left - selection.left),
                       [](uint32_t pixel) { return pixel | kOpaque; });
    }
    return EqualRect(&part, &selection) != FALSE;
}

}  // namespace

HBITMAP ComposeResultBitmap(IRenderFactory* factory, const ResultParts& parts, HDC like,
                            const std::function<void(HDC dc, POINT origin)>& drawOver)
{
    const RECT& s = parts.selection;
    const int w = s.right - s.left, h = s.bottom - s.top;
    if (w <= 0 || h <= 0 || !parts.frozen || !factory) return nullptr;
    // Everything is drawn straight into the result: a 32-bit top-down DIB section. Not a bitmap
    // compatible with the screen: under Wine the latter's pixels come from the process's C
    // heap, which keeps a freed picture's memory for good; and a pinned window takes a section
    // over as it is. One picture of the region's size and one pass over it for each part.
    // A bitmap reserved for it while the capture waited has its pages already (a new one of a
    // whole monitor spends more on them than on the copy).
    auto* gdi = dynamic_cast<SRenderFactory_GDI*>(factory);
    SAutoRefPtr<IBitmapS> picture = gdi ? gdi->TakeReservedBuffer(CSize(w, h)) : nullptr;
    if (!picture && (!factory->CreateBitmap(&picture) || !picture || FAILED(picture->Init(w, h, nullptr))))
        return nullptr;
    auto* pixels = static_cast<uint32_t*>(picture->LockPixelBits());
    const bool covered = CopyFrozenPart(parts.frozen, s, pixels, w);
    picture->UnlockPixelBits(pixels);
    const bool drawn = std::any_of(parts.layers.begin(), parts.layers.end(),
                                   [](const ResultLayer& layer) { return layer.bitmap != nullptr; });
    SAutoRefPtr<IRenderTarget> rt;
    if (drawn && factory->CreateRenderTarget(&rt, 1, 1)) {
        rt->SelectObject(picture, nullptr);
        const POINT origin{s.left, s.top};
        for (const ResultLayer& layer : parts.layers) PaintLayer(rt, layer, s, s, origin);
        rt->SelectDefaultObject(OT_BITMAP, nullptr);
    }
    HBITMAP result = DetachDibSection(picture);
    if (!result) return nullptr;
    if (drawOver) {
        HDC memory = CreateCompatibleDC(like);
        HGDIOBJ old = SelectObject(memory, result);
        drawOver(memory, POINT{s.left, s.top});
        SelectObject(memory, old);
        DeleteDC(memory);
        GdiFlush();
    }
    // GDI leaves the alpha bytes as it likes; the capture is opaque. A picture nothing was
    // drawn on came opaque from the copy (a pinned 1920x1080 capture: one pass less over it).
    if (drawn || drawOver || !covered)
        for (size_t i = 0, n = (size_t)w * h; i < n; ++i) pixels[i] |= kOpaque;
    return result;
}
