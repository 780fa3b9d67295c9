// The picture on the clipboard, as a pin takes it: CF_DIB in any form GDI draws (1 to 32 bits
// a pixel, colour tables, bit fields, run-length coding, bottom-up or top-down rows, the
// longer headers), else CF_BITMAP, copied into a new 32-bit top-down DIB section, every pixel
// opaque. The caller owns the bitmap.
#pragma once

#include <windows.h>

#include <cstddef>

// Whether the clipboard holds a picture in one of those formats (it need not be opened).
bool ClipboardHasPicture();

// The clipboard's picture and its size; null when it holds none, cannot be opened, or holds
// one too large (over 16384 pixels a side or 64 megapixels) or malformed.
HBITMAP ReadClipboardPicture(SIZE* size);

// A packed DIB (header, bit masks, colour table, rows) of `bytes` bytes as such a section;
// null for one that is cut short, compressed as JPEG or PNG, or too large.
HBITMAP PictureFromPackedDib(const void* dib, size_t bytes, SIZE* size);
