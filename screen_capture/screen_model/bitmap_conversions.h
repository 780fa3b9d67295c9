// Conversions between GDI bitmaps and the toolkit's bitmaps. They use the application's render
// factory, so the toolkit application must exist.
#pragma once

#include <windows.h>

#include <functional>

#include <souistd.h>

// The header of a 32-bit top-down DIB of width x height (no colour table).
BITMAPINFO TopDownBitmapInfo(int width, int height);

// A new toolkit bitmap of w x h with the pixels of h (copied from its top-left corner), or
// null for a null handle or a negative size. done(handle) is called once the pixels are
// copied, and only then. The caller owns the result's reference.
SOUI::IBitmapS* BitmapFromHbitmap(HBITMAP handle, int width, int height, const std::function<void(HBITMAP)>& done);

// A new GDI bitmap with b's pixels (the caller owns it), or null for null.
HBITMAP HbitmapFromBitmap(SOUI::IBitmapS* b);

// The toolkit bitmap of a capture of width x height: the capture itself when it is a 32-bit
// top-down DIB section of that size (CaptureScreenRect makes one), taken over without a copy;
// otherwise an opaque copy, and the capture deleted. Either way the capture is no longer the
// caller's; the result's reference is. Null for a null capture.
SOUI::IBitmapS* BitmapFromCapture(HBITMAP capture, int width, int height);
