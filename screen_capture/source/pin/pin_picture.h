// The pinned window's picture: the capture's picture as a 32-bit top-down DIB section, every
// pixel opaque, which the window shows, copies and saves.
#pragma once

#include "result_image.h"

#include <windows.h>

#include <cstdint>

// The picture's pixels (0xAARRGGBB, rows top to bottom, `stride` pixels apart; a picture
// inside a larger one has rows longer than its width).
struct PinnedPixels {
    const uint32_t* bits = nullptr;
    int width = 0, height = 0;
    int stride = 0;
};

class PinnedPicture {
public:
    PinnedPicture() = default;
    // The image's top-left width x height (the image goes; none when it cannot be copied). A
    // 32-bit DIB section of that size is kept as it is: its rows are to run top-down and its
    // pixels to be opaque, as the capture's results are.
    PinnedPicture(OwnedBitmap image, int width, int height);
    PinnedPicture(PinnedPicture&&) = default;
    PinnedPicture& operator=(PinnedPicture&&) = default;

    // Null when there is none.
    HBITMAP Bitmap() const { return bitmap_.get(); }
    const PinnedPixels& Pixels() const { return pixels_; }

private:
    OwnedBitmap bitmap_;
    PinnedPixels pixels_;
};
