// Pixelation for the mosaic brush: the frozen picture cut into level x level blocks, each
// filled with the average colour of its pixels. The blocks start at the picture's (0, 0), or
// at a grid point given (a picture cut from a monitor keeps the monitor's blocks); blocks the
// picture's edges cut are averaged over the pixels they really hold.
#pragma once

#include <souistd.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Gdiplus {
class Bitmap;
}

// Pixelates a 32-bit picture (bytes blue, green, red, unused) from src into dst, which may be
// the same buffer. Strides are in bytes. Every written pixel is opaque. A level below 1 counts as 1.
// A block starts at `grid` and every level pixels from it in both directions.
void PixelatePixels(const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int width, int height, int level,
                    POINT grid = POINT{0, 0});

// Pixelates a GDI+ bitmap in place (through 32-bit RGB locks).
void Pixelate(Gdiplus::Bitmap* bitmap, int level);

// A pixelated copy of the frozen picture and the level it was made with.
struct PixelatedPicture {
    // The pixels are kept here and the bitmap reads them in place (no copy inside GDI+).
    std::vector<uint8_t> pixels;
    std::shared_ptr<Gdiplus::Bitmap> bitmap;
    int level = 0;
};

// A pixelated copy of the picture; null for a missing or empty picture.
std::shared_ptr<PixelatedPicture> MakePixelatedPicture(SOUI::IBitmapS* picture, int level, POINT grid = POINT{0, 0});

// Keeps pixelated copies of a picture, each made once for its level: a new copy is made only
// for a level (or a picture) not kept yet, and the least recently used one then goes when
// more than `capacity` are kept. The canvas keeps one for the stroke being drawn; the
// collection keeps a few, so that redrawing strokes of different levels does not pixelate
// the whole picture again for each of them.
class MosaicSource {
public:
    explicit MosaicSource(size_t capacity = 1) : capacity_(capacity < 1 ? 1 : capacity) {}
    // The copy for this picture and level, blocks from `grid`; null when the picture is
    // missing. The picture is told apart by its address (its grid goes with it): call Reset
    // when the frozen picture changes.
    std::shared_ptr<PixelatedPicture> For(SOUI::IBitmapS* picture, int level, POINT grid = POINT{0, 0});
    // The level of the copy used last; 0 when none is kept.
    int Level() const { return kept_.empty() ? 0 : kept_.front().picture->level; }
    void Reset() { kept_.clear(); }

private:
    struct Kept {
        std::shared_ptr<PixelatedPicture> picture;
        const void* madeFrom;
    };
    size_t capacity_;
    std::vector<Kept> kept_;  // most recently used first
};
