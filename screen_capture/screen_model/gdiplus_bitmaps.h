// Conversions between GDI bitmap handles and GDI+ bitmaps. GDI+ must have been started.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

namespace Gdiplus {
class Bitmap;
}

// A fresh 32-bit device-independent copy of h (the caller owns it); h itself when GDI+
// cannot wrap it.
HBITMAP RoundTripHbitmap(HBITMAP h);

// The pixels of h as 32-bit B, G, R, A rows, top to bottom, width * 4 bytes a row, no
// padding. The out-arguments that are given receive the width, the
// height and 4. Null when h cannot be read.
std::unique_ptr<uint8_t[]> HbitmapToPixels(HBITMAP h, int* width, int* height, int* channels);

// A copy of h whose every pixel has the alpha byte a; empty for a null handle.
std::shared_ptr<Gdiplus::Bitmap> HbitmapToAlphaBitmap(HBITMAP h, uint8_t a);
