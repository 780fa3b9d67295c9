// The pinned capture, one per process: the region it was taken from (desktop pixels) and the
// picture the pinned window shows, copies and saves. The pinned window fills it before its
// layout is built; its view reads it when it is created.
#pragma once

#include <windows.h>

#include <cstdint>

// The captured region, desktop pixels.
void SetPinCaptureRect(const RECT& rect);
RECT PinCaptureRect();

// Makes the pinned picture from an image: its top-left width x height copied into a new
// 32-bit top-down DIB section, every pixel opaque. The image itself is deleted (the pinned
// window takes the result image over). Does nothing when a pinned picture exists already;
// false when there is none afterwards.
bool TakePinnedPicture(HBITMAP image, int width, int height);
// Null when there is none.
HBITMAP PinnedBitmap();

// The pinned picture's pixels (0xAARRGGBB, rows top to bottom, width pixels a row).
struct PinnedPixels {
    const uint32_t* bits = nullptr;
    int width = 0, height = 0;
};
PinnedPixels PinnedPicturePixels();

// Deletes the pinned picture and clears its slot.
void ReleasePinnedPicture();
