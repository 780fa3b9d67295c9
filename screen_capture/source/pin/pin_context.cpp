/*
 * Keeps the process's one pinned capture: a region that is stored and handed back as it is, and a
 * picture copied out of the caller's bitmap. The bitmap handle and the view of its pixels are set
 * together and cleared together, because the view points into the bitmap's own memory. A picture
 * already held wins over a new one until it is released.
 */
#include "pin_context.h"

#include "bitmap_conversions.h"

namespace {

// Main thread only.
RECT g_capture{};
HBITMAP g_pinned = nullptr;
PinnedPixels g_pixels;

}  // namespace

void SetPinCaptureRect(const RECT& rect) { g_capture = rect; }

RECT PinCaptureRect() { return g_capture; }

bool TakePinnedPicture(HBITMAP image, int width, int height)
{
    if (g_pinned) {
        // The image is used up on this path too, so the caller must not touch it after the call,
        // whatever comes back.
        if (image) DeleteObject(image);
        return true;
    }
    if (!image || width <= 0 || height <= 0) {
        if (image) DeleteObject(image);
        return false;
    }
    const BITMAPINFO bi = TopDownBitmapInfo(width, height);
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HBITMAP pinned = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC from = CreateCompatibleDC(screen);
    HDC to = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (pinned) {
        HGDIOBJ oldFrom = SelectObject(from, image);
        HGDIOBJ oldTo = SelectObject(to, pinned);
        BitBlt(to, 0, 0, width, height, from, 0, 0, SRCCOPY);
        SelectObject(from, oldFrom);
        SelectObject(to, oldTo);
        // GDI may still hold the blit in its batch; it has to reach the memory before the loop
        // works on it.
        GdiFlush();
        // GDI leaves the alpha bytes as it likes; the capture is opaque.
        auto* p = static_cast<uint32_t*>(bits);
        for (size_t i = 0, n = (size_t)width * height; i < n; ++i) p[i] |= 0xFF000000u;
    }
    DeleteDC(from);
    DeleteDC(to);
    DeleteObject(image);
    if (!pinned) return false;
    g_pinned = pinned;
    g_pixels = PinnedPixels{static_cast<const uint32_t*>(bits), width, height};
    return true;
}

HBITMAP PinnedBitmap() { return g_pinned; }

PinnedPixels PinnedPicturePixels() { return g_pixels; }

void ReleasePinnedPicture()
{
    if (g_pinned) DeleteObject(g_pinned);
    g_pinned = nullptr;
    g_pixels = PinnedPixels{};
}
