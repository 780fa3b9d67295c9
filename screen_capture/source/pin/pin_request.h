// What a capture that ends by pinning hands on: the composed picture and the region it was
// taken from, in desktop pixels (for a scrolled page: its first screen's corner and the whole
// picture's size), and the drawings as records over the region's picture without them (none
// for a picture from the clipboard or a scrolled page). The capture dialog makes it, the entry
// point hands it to the pinned window, which keeps the picture and edits the drawings.
#pragma once

#include "drawing_hand_over.h"
#include "result_image.h"

#include <windows.h>

#include <memory>

struct PinRequest {
    OwnedBitmap picture;
    RECT capture{};
    // A picture larger than its monitor (a scrolled page): the pin opens at the largest zoom
    // step that fits the monitor's work area, its label telling the percentage; it copies and
    // saves the whole picture at 100 % all the same.
    bool fitWorkArea = false;
    std::unique_ptr<DrawingHandOver> drawings;

    // A picture and a region with an area: something to pin.
    bool Valid() const { return picture && capture.right > capture.left && capture.bottom > capture.top; }
};
