/*
 * Copies the top-left part of a bitmap into a DIB section and keeps the new handle with a view of
 * its pixels; a bad size or a failed creation leaves both empty.
 */
#include "pin_picture.h"

#include "bitmap_conversions.h"

PinnedPicture::PinnedPicture(OwnedBitmap image, int width, int height)
{
    if (!image || width <= 0 || height <= 0) return;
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
        // A bitmap still selected into a device context cannot be deleted, and `image` is freed on
        // return.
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
    // The view points into memory owned by bitmap_.
    pixels_ = PinnedPixels{static_cast<const uint32_t*>(bits), width, height};
}
