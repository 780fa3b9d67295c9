/*
 * Paints a picture, shrunk to fit, by writing 32-bit pixels straight into the bitmap of the
 * current paint. SetPicture only stores the picture and invalidates; the scaling happens in
 * OnPaint, for the visible part alone.
 */
#include "scroll_preview.h"

#include "paint_area.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace SOUI;

RECT FitPicture(const RECT& area, int width, int height)
{
    const int aw = area.right - area.left, ah = area.bottom - area.top;
    if (width <= 0 || height <= 0 || aw <= 0 || ah <= 0) return RECT{};
    // The smaller of the two ratios, at most 1, in whole pixels (at least one each way).
    int w = width, h = height;
    // Compares width / height with aw / ah by cross-multiplying, in 64 bits because tall pictures
    // make large products. A 1000x50000 picture in a 200x100 area is bound by height and becomes
    // 2x100.
    if ((long long)width * ah > (long long)height * aw) {
        if (width > aw) w = aw, h = (int)std::max(1LL, (long long)height * aw / width);
    } else if (height > ah) {
        h = ah, w = (int)std::max(1LL, (long long)width * ah / height);
    }
    const int left = area.left + (aw - w) / 2, top = area.top + (ah - h) / 2;
    return RECT{left, top, left + w, top + h};
}

void SScrollPreview::SetPicture(const PixelRows& picture)
{
    picture_ = picture;
    Invalidate();
}

CRect SScrollPreview::PictureRect() const
{
    const CRect r = GetWindowRect();
    return CRect(FitPicture(r, picture_.width, picture_.height));
}

void SScrollPreview::OnPaint(IRenderTarget* rt)
{
    SWindow::OnPaint(rt);
    auto* target = static_cast<IBitmapS*>(rt->GetCurrentObject(OT_BITMAP));
    const CRect dest = PictureRect();
    if (!picture_.bits || !target || dest.IsRectEmpty()) return;
    CRect visible;
    if (!VisiblePart(rt, target, dest, &visible)) return;
    // Only the pixels shown are read: a picture tens of thousands of rows long costs what the
    // widget's own area does.
    std::vector<int> columns((size_t)visible.Width());
    // Measured from the fitted rectangle's left edge, not the visible one's, so a partial repaint
    // picks the same columns as a full one. With 1000 columns shown in 100 pixels, a paint
    // starting 40 pixels in begins at column 400.
    for (int x = 0; x < visible.Width(); ++x)
        columns[x] = (int)((long long)(visible.left - dest.left + x) * picture_.width / dest.Width());
    auto* to = static_cast<uint32_t*>(target->LockPixelBits());
    const int stride = target->Width();
    for (int y = 0; y < visible.Height(); ++y) {
        const int row = (int)((long long)(visible.top - dest.top + y) * picture_.height / dest.Height());
        const uint32_t* from = picture_.Row(row);
        uint32_t* line = to + (size_t)(visible.top + y) * stride + visible.left;
        // Setting the top byte makes each pixel opaque whatever alpha the picture holds.
        for (int x = 0; x < visible.Width(); ++x) line[x] = from[columns[x]] | 0xFF000000u;
    }
    target->UnlockPixelBits(to);
}
