// GDI+ drawing straight onto the pixels of a toolkit render target's selected bitmap
// (premultiplied BGRA, which is GDI+'s PARGB), clipped as the target is and, when given one,
// to the annotation clip rectangle. One surface serves any number of shapes, so a layer is
// redrawn with one graphics object.
#pragma once

#include "annotation_types.h"

#include <souistd.h>

#include <cstdint>
#include <memory>
#include <optional>

namespace Gdiplus {
class Bitmap;
class Graphics;
}  // namespace Gdiplus

struct RenderOptions {
    // The annotation clip rectangle: the capture region in canvas pixels, which what is drawn
    // over the capture (the stroke being dragged out, the selected annotation) is cut to; an
    // empty region lets nothing through. Unset for what is drawn whole (layers, id maps, hit
    // maps).
    std::optional<RECT> clip;
    // No smoothing: every pixel gets exactly the colour given or stays as it was (id maps and
    // hit maps, whose colours are read back as numbers).
    bool exact = false;
    // The canvas point that lands on the target's (0, 0): a layer covering an area of the
    // canvas is drawn with the area's top-left corner here.
    POINT origin{0, 0};
};

// The pixels a surface draws on, for painters that write them themselves (premultiplied
// BGRA, top-down rows of `width`); what the graphics object clips to applies to them too.
struct SurfacePixels {
    uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;
};

class PaintSurface {
public:
    PaintSurface(SOUI::IRenderTarget* target, const RenderOptions& options);
    ~PaintSurface();
    PaintSurface(const PaintSurface&) = delete;
    PaintSurface& operator=(const PaintSurface&) = delete;

    // Null when the target has no bitmap with pixels (nothing can be drawn).
    Gdiplus::Graphics* Graphics() const { return graphics_.get(); }
    SurfacePixels Pixels() const;

private:
    SOUI::SAutoRefPtr<SOUI::IBitmapS> bitmap_;
    void* bits_ = nullptr;
    std::unique_ptr<Gdiplus::Bitmap> surface_;
    std::unique_ptr<Gdiplus::Graphics> graphics_;
};
