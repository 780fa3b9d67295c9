// What a capture that ends by pinning hands on: the composed picture and the region it was
// taken from, in desktop pixels (for a scrolled page: its first screen's corner and the whole
// picture's size). The capture dialog makes it, the entry point hands it to
// the pinned window, which keeps the picture.
#pragma once

#include "result_image.h"

#include <windows.h>

struct PinRequest {
    OwnedBitmap picture;
    RECT capture{};
    // A picture larger than its monitor (a scrolled page): the pin opens at the largest zoom
    // step that fits the monitor's work area, its label telling the percentage; it copies and
    // saves the whole picture at 100 % all the same.
    bool fitWorkArea = false;

    // A picture and a region with an area: something to pin.
    bool Valid() const { return picture && capture.right > capture.left && capture.bottom > capture.top; }
};
