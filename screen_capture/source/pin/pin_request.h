// What a capture that ends by pinning hands on: the composed picture and the region it was
// taken from, in desktop pixels. The capture dialog makes it, the entry point hands it to
// the pinned window, which keeps the picture.
#pragma once

#include "result_image.h"

#include <windows.h>

struct PinRequest {
    OwnedBitmap picture;
    RECT capture{};

    // A picture and a region with an area: something to pin.
    bool Valid() const { return picture && capture.right > capture.left && capture.bottom > capture.top; }
};
