#include "pin_picture.h"

#include "bitmap_conversions.h"

namespace {

// The pixels of a 32-bit DIB section of exactly width x height; null for any other bitmap.
// Its rows are taken to run top-down, as the capture's results do: GDI reports a top-down
// section's height as positive (Wine does too), so the header cannot tell the order.
uint32_t* SectionPixels(HBITMAP bitmap, int width, int height)
{
    DIBSECTION section{};
    if (GetObjectW(bitmap, sizeof(section), &section) != sizeof(section)) return nullptr;
    const BITMAPINFOHEADER& h = section.dsBmih;
    if (!section.dsBm.bmBits || h.biBitCount != 32 || h.biCompression != BI_RGB || h.biWidth != width ||
        (h.biHeight != height && h.biHeight != -height))
        return nullptr;
    return static_cast<uint32_t*>(section.dsBm.bmBits);
}

}  // namespace

PinnedPicture::PinnedPicture(OwnedBitmap image, int width, int height)
{
    if (!image || width <= 0 || height <= 0) return;
    // The capture's result is such a section, opaque already: taken over as it is, so that
    // the pinned window costs no second picture and no copy.
    if (uint32_t* bits = SectionPixels(image.get(), width, height)) {
        pixels_ = PinnedPixels{bits, width, height, width};
        bitmap_ = std::move(image);
        return;
    }
    const BITMAPINFO bi = TopDownBitmapInfo(width, height);
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP pinned = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (pinned) {
        HGDIOBJ oldFrom = SelectObject(from, image.get());
        HGDIOBJ oldTo = SelectObject(to, pinned);
        BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
        GdiFlush();
        // GDI leaves the alpha bytes as it likes; the capture is opaque.
        auto* p = static_cast<uint32_t*>(bits);
        for (size_t i = 0, n = (size_t)width * height; i < n; ++i) p[i] |= 0xFF000000u;
    }
    DeleteDC(from);
    DeleteDC(to);
    if (!pinned) return;
    bitmap_.reset(pinned);
    pixels_ = PinnedPixels{static_cast<const uint32_t*>(bits), width, height, width};
}
