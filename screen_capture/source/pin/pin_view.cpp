#include "pin_view.h"

#include "paint_area.h"
#include "pin_opacity.h"
#include "pin_picture_map.h"

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace SOUI;

namespace {

const wchar_t* const kFlashColours[] = {L"#00bd33", L"#ffe274", L"#0cb0fe"};

// For each of `to` destination pixels, the source pixel it shows (nearest, as a
// colour-on-colour stretch picks them).
std::vector<int> SourceIndices(int from, int to, int firstDest, int count)
{
    std::vector<int> map((size_t)std::max(count, 0));
    for (int i = 0; i < count; ++i) map[i] = std::min(from - 1, pin_map::SourceIndex(firstDest + i, from, to));
    return map;
}

}  // namespace

CPinView::CPinView() = default;

CPinView::~CPinView() = default;

void CPinView::SetBorderColour(const std::wstring& colour)
{
    if (colour == borderColour_) return;
    borderColour_ = colour;
    // Only the frame changes: it is repainted, not the picture inside it.
    SetAttribute(L"colorBkgnd", colour, TRUE);
    const CRect r = GetWindowRect();
    const int w = kFrameWidth;
    InvalidateRect(CRect(r.left, r.top, r.right, r.top + w));
    InvalidateRect(CRect(r.left, r.bottom - w, r.right, r.bottom));
    InvalidateRect(CRect(r.left, r.top, r.left + w, r.bottom));
    InvalidateRect(CRect(r.right - w, r.top, r.right, r.bottom));
}

void CPinView::SetOpacity(BYTE alpha)
{
    if (alpha == alpha_) return;
    alpha_ = alpha;
    Invalidate();
}

int NextFlashColour(int shown, std::chrono::milliseconds elapsed, std::chrono::milliseconds interval)
{
    if (shown >= kFlashColourCount - 1) return kFlashDone;
    // The next colour is due (shown + 2) intervals after the start.
    const bool late = elapsed > interval * (shown + 3);
    return late ? kFlashColourCount - 1 : shown + 1;
}

void CPinView::StartFlash()
{
    flashStart_ = std::chrono::steady_clock::now();
    flashRunning_ = SetTimer(kFlashTimer, kFlashMs);
}

CRect CPinView::PictureRect() const
{
    CRect r = GetWindowRect();
    r.DeflateRect(1, 1, 1, 1);
    return r;
}

BOOL CPinView::OnEraseBkgnd(IRenderTarget* rt)
{
    // The frame only: the background is never filled (the picture covers it).
    if (m_style.crBkgnd == CR_INVALID) return TRUE;
    SApplication* app = SApplication::getSingletonPtr();
    SAutoRefPtr<IPenS> pen;
    const COLORREF32 colour = pin_opacity::Fade(m_style.crBkgnd, alpha_);
    if (!app || !app->GetRenderFactory()->CreatePen(PS_SOLID_S, colour, kFrameWidth, &pen)) return TRUE;
    SAutoRefPtr<IRenderObj> old;
    rt->SelectObject(pen, &old);
    const CRect frame = GetClientRect();
    rt->DrawRectangle(&frame);
    rt->SelectDefaultObject(OT_PEN);
    return TRUE;
}

void PaintStretched(const PinnedPixels& picture, const RECT& dest, const RECT& visible, BYTE alpha, uint32_t* target,
                    int stride, POINT origin)
{
    const int width = visible.right - visible.left, height = visible.bottom - visible.top;
    const int destWidth = dest.right - dest.left, destHeight = dest.bottom - dest.top;
    if (!picture.bits || width <= 0 || height <= 0) return;
    const std::vector<int> columns = SourceIndices(picture.width, destWidth, visible.left - dest.left, width);
    const std::vector<int> rows = SourceIndices(picture.height, destHeight, visible.top - dest.top, height);
    // Faded, each channel is premultiplied, as a layered window's buffer holds its pixels: by
    // a table rather than a division a channel.
    uint32_t faded[256];
    if (alpha != 255)
        for (uint32_t c = 0; c < 256; ++c) faded[c] = c * alpha / 255;
    const bool oneToOne = destWidth == picture.width;
    for (int y = 0; y < height; ++y) {
        const uint32_t* from = picture.bits + (size_t)rows[y] * picture.stride;
        uint32_t* row = target + (size_t)(visible.top - origin.y + y) * stride + (visible.left - origin.x);
        if (y > 0 && rows[y] == rows[y - 1]) {
            // Zoomed in, a source row shows on several rows in a row.
            std::copy(row - stride, row - stride + width, row);
            continue;
        }
        if (alpha == 255 && oneToOne) {
            std::copy(from + columns[0], from + columns[0] + width, row);
            continue;
        }
        for (int x = 0; x < width; ++x) {
            const uint32_t px = from[columns[x]];
            if (alpha == 255)
                row[x] = px | 0xFF000000u;
            else
                row[x] = ((uint32_t)alpha << 24) | (faded[(px >> 16) & 0xFF] << 16) | (faded[(px >> 8) & 0xFF] << 8) |
                         faded[px & 0xFF];
        }
    }
}

void CPinView::OnPaint(IRenderTarget* rt)
{
    // The picture's pixels go straight into the window's buffer: an opaque copy (1:1 at
    // 100 %), each destination pixel taking its nearest source pixel when zoomed.
    auto* target = static_cast<IBitmapS*>(rt->GetCurrentObject(OT_BITMAP));
    const CRect dest = PictureRect();
    if (!picture_.bits || !target || dest.IsRectEmpty()) return;
    CRect visible;
    if (!VisiblePart(rt, target, dest, &visible)) return;
    auto* to = static_cast<uint32_t*>(target->LockPixelBits());
    PaintStretched(picture_, dest, visible, alpha_, to, target->Width(), POINT{0, 0});
    target->UnlockPixelBits(to);
}

void CPinView::OnTimer(char id)
{
    if (id != kFlashTimer) return;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - flashStart_);
    const int next = NextFlashColour(flashIndex_ - 1, elapsed, std::chrono::milliseconds(kFlashMs));
    if (next == kFlashDone) {
        flashIndex_ = kFlashColourCount;
        KillTimer(kFlashTimer);
        flashRunning_ = false;
        return;
    }
    SetBorderColour(kFlashColours[next]);
    flashIndex_ = next + 1;
}

void CPinView::OnDestroy()
{
    if (flashRunning_) KillTimer(kFlashTimer);
    flashRunning_ = false;
}
