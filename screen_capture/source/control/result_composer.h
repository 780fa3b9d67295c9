// The finished capture's picture, made without a window: the selected part of the frozen
// picture with the drawings' layers over it, then whatever the caller draws last (the text
// boxes' text). The canvas paints its layers with the same PaintLayer.
#pragma once

#include <souistd.h>

#include <windows.h>

#include <functional>
#include <vector>

// A layer of drawings and the canvas pixels it covers.
struct ResultLayer {
    SOUI::IBitmapS* bitmap = nullptr;  // null: nothing drawn
    RECT area{};
};

struct ResultParts {
    SOUI::IBitmapS* frozen = nullptr;  // the monitor's picture, canvas pixels
    RECT selection{};                  // the region, canvas pixels
    std::vector<ResultLayer> layers;   // the lowest first
};

// The part of a layer that lies in the selection and the clip, drawn where it belongs on a
// target whose (0, 0) is the canvas point `origin`.
void PaintLayer(SOUI::IRenderTarget* rt, const ResultLayer& layer, const RECT& selection, const RECT& clip,
                POINT origin = POINT{0, 0});

// The selection's part of the frozen picture with the layers over it (no dimming, border,
// handles or stroke preview) in a new 32-bit top-down DIB section of the selection's size,
// every pixel opaque (the caller owns it), with drawOver(dc, origin) drawing last on a device
// context compatible with `like` whose (0, 0) is the canvas point `origin` (the selection's
// top-left corner); an empty drawOver draws nothing. Null for an empty selection, no picture
// or no render factory.
HBITMAP ComposeResultBitmap(SOUI::IRenderFactory* factory, const ResultParts& parts, HDC like,
                            const std::function<void(HDC dc, POINT origin)>& drawOver);
