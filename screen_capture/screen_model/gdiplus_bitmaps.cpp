/*
 * Wraps GDI bitmaps in GDI+ ones to copy them, read their pixels or set their alpha. Two of the
 * conversions use the flat GDI+ functions with an owning pointer, which disposes of the wrapper on
 * every return path; the third uses the Bitmap class and returns shared ownership. On failure the
 * round trip gives back its input, while the other two return null.
 */
#include "gdiplus_bitmaps.h"

#include <gdiplus.h>

#include <cstring>

using namespace Gdiplus;

namespace {

// The capture is opaque; this colour only fills where GDI+ finds transparency.
constexpr ARGB kRoundTripBackground = 0xFFFF0000;

struct GpBitmapDeleter {
    void operator()(GpBitmap* b) const { DllExports::GdipDisposeImage(b); }
};
using GpBitmapPtr = std::unique_ptr<GpBitmap, GpBitmapDeleter>;

GpBitmapPtr WrapHbitmap(HBITMAP h)
{
    GpBitmap* bitmap = nullptr;
    if (!h || DllExports::GdipCreateBitmapFromHBITMAP(h, nullptr, &bitmap) != Ok) return nullptr;
    return GpBitmapPtr(bitmap);
}

}  // namespace

HBITMAP RoundTripHbitmap(HBITMAP h)
{
    GpBitmapPtr bitmap = WrapHbitmap(h);
    // The caller can get its own handle back, so it must compare the two before deleting both.
    if (!bitmap) return h;
    HBITMAP copy = nullptr;
    if (DllExports::GdipCreateHBITMAPFromBitmap(bitmap.get(), &copy, kRoundTripBackground) != Ok || !copy) return h;
    return copy;
}

std::unique_ptr<uint8_t[]> HbitmapToPixels(HBITMAP h, int* width, int* height, int* channels)
{
    GpBitmapPtr bitmap = WrapHbitmap(h);
    if (!bitmap) return nullptr;
    UINT w = 0, hgt = 0;
    DllExports::GdipGetImageWidth(bitmap.get(), &w);
    DllExports::GdipGetImageHeight(bitmap.get(), &hgt);
    // The out-arguments are written before the pixels are locked, so they can be set even when the
    // result is null.
    if (width) *width = static_cast<int>(w);
    if (height) *height = static_cast<int>(hgt);
    if (channels) *channels = 4;

    const size_t rowBytes = static_cast<size_t>(w) * 4;
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[rowBytes * hgt]);
    Rect whole(0, 0, static_cast<INT>(w), static_cast<INT>(hgt));
    BitmapData data{};
    if (DllExports::GdipBitmapLockBits(bitmap.get(), &whole, ImageLockModeRead, PixelFormat32bppARGB, &data) != Ok) {
        return nullptr;
    }
    // Rows without padding are copied as one block. Otherwise each row is copied alone, with a
    // signed offset because a stride may be negative.
    if (data.Stride == static_cast<INT>(rowBytes)) {
        std::memcpy(pixels.get(), data.Scan0, rowBytes * hgt);
    } else {
        const auto* source = static_cast<const uint8_t*>(data.Scan0);
        for (UINT y = 0; y < hgt; ++y)
            std::memcpy(pixels.get() + y * rowBytes, source + static_cast<ptrdiff_t>(y) * data.Stride, rowBytes);
    }
    DllExports::GdipBitmapUnlockBits(bitmap.get(), &data);
    return pixels;
}

std::shared_ptr<Bitmap> HbitmapToAlphaBitmap(HBITMAP h, uint8_t a)
{
    if (!h) return nullptr;
    auto source = std::make_shared<Bitmap>(h, nullptr);
    if (source->GetLastStatus() != Ok) return nullptr;
    const INT w = static_cast<INT>(source->GetWidth());
    const INT hgt = static_cast<INT>(source->GetHeight());
    // The clone is converted to a format that has an alpha byte, whatever format the source has.
    std::shared_ptr<Bitmap> clone(source->Clone(0, 0, w, hgt, PixelFormat32bppARGB));
    if (!clone || clone->GetLastStatus() != Ok) return nullptr;
    Rect whole(0, 0, w, hgt);
    BitmapData data{};
    if (clone->LockBits(&whole, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB, &data) != Ok)
        return nullptr;
    for (INT y = 0; y < hgt; ++y) {
        auto* row = static_cast<uint8_t*>(data.Scan0) + static_cast<ptrdiff_t>(y) * data.Stride;
        // Bytes lie as B, G, R, A, so the fourth is alpha. The colours stay as they are, since
        // this format is not premultiplied.
        for (INT x = 0; x < w; ++x) row[x * 4 + 3] = a;
    }
    clone->UnlockBits(&data);
    return clone;
}
