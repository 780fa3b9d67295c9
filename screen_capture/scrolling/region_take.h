// Taking the region from the live screen: one BitBlt of the desktop rectangle from the screen's
// DC (as the start-up capture freezes a monitor) into a buffer kept from take to take. The
// alpha bytes are left as GDI leaves them; the stitched picture makes its pixels opaque.
#pragma once

#include "pixel_rows.h"

#include <windows.h>

class RegionTake {
public:
    RegionTake() = default;
    ~RegionTake();
    RegionTake(const RegionTake&) = delete;
    RegionTake& operator=(const RegionTake&) = delete;

    // Takes the rectangle (desktop pixels). False when it has no area or no buffer can be made.
    bool Take(const RECT& desktop);
    // The last take; valid until the next.
    PixelRows Pixels() const { return PixelRows{bits_, width_, height_, width_}; }

private:
    bool Fit(int width, int height);

    HBITMAP bitmap_ = nullptr;
    HDC memory_ = nullptr;
    HGDIOBJ old_ = nullptr;
    uint32_t* bits_ = nullptr;
    int width_ = 0, height_ = 0;
};
