/*
 * Copies a desktop rectangle into a bitmap whose memory the program reads directly. Take rejects
 * an empty area, has Fit supply a buffer of the right size, then blits into it; a change of size
 * replaces the buffer, so views handed out before are dead.
 */
#include "region_take.h"

#include "bitmap_conversions.h"

RegionTake::~RegionTake()
{
    // A bitmap cannot be deleted while a DC holds it, so the DC gets its first one back before
    // anything goes.
    if (memory_) {
        SelectObject(memory_, old_);
        DeleteDC(memory_);
    }
    if (bitmap_) DeleteObject(bitmap_);
}

bool RegionTake::Fit(int width, int height)
{
    if (bitmap_ && width == width_ && height == height_) return true;
    if (memory_) {
        SelectObject(memory_, old_);
        DeleteDC(memory_);
        memory_ = nullptr;
    }
    if (bitmap_) DeleteObject(bitmap_);
    // Cleared first, so a failed creation leaves an empty view and the next call tries again.
    bitmap_ = nullptr;
    bits_ = nullptr;
    width_ = height_ = 0;
    const BITMAPINFO bi = TopDownBitmapInfo(width, height);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_) return false;
    memory_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(memory_, bitmap_);
    bits_ = static_cast<uint32_t*>(bits);
    width_ = width;
    height_ = height;
    return true;
}

bool RegionTake::Take(const RECT& r)
{
    const int width = r.right - r.left, height = r.bottom - r.top;
    if (width <= 0 || height <= 0 || !Fit(width, height)) return false;
    // The DC of the whole virtual screen with the region as the source, layered windows
    // included: the same pixels on any monitor, at negative coordinates too.
    HDC screen = GetDC(nullptr);
    BitBlt(memory_, 0, 0, width, height, screen, r.left, r.top, SRCCOPY | CAPTUREBLT);
    ReleaseDC(nullptr, screen);
    // GDI may batch the blit; the flush completes it before the memory is read.
    GdiFlush();
    return true;
}
