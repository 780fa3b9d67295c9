/*
 * Averages a picture block by block and writes flat colour, either in place on a GDI+ bitmap or
 * from a toolkit bitmap into a buffer of its own. Both routes end in PixelatePixels, which takes
 * its block boundaries from BlockEdges. MosaicSource sits in front of the second route and returns
 * a kept copy when the picture address and level match.
 */
#include "pixelate.h"

#include <gdiplus.h>

#include <algorithm>
#include <vector>

namespace {

// Where the blocks along one axis of `length` pixels begin, and the end: a block starts at
// every multiple of b from `origin` on; the first and the last may be cut by the picture.
std::vector<int> BlockEdges(int length, int b, int origin)
{
    std::vector<int> edges{0};
    // The remainder brings the origin to the first edge inside the picture: length 10, b 4 and
    // origin 6 give edges 0, 2, 6, 10. A remainder of zero or below gets one more b, so origin -1
    // gives 0, 3, 7, 10 and edge 0 is not listed twice.
    int next = origin % b;
    if (next <= 0) next += b;
    for (; next < length; next += b) edges.push_back(next);
    edges.push_back(length);
    return edges;
}

}  // namespace

void PixelatePixels(const uint8_t* src, int srcStride, uint8_t* dst, int dstStride, int width, int height, int level,
                    POINT grid)
{
    if (width <= 0 || height <= 0) return;
    const int b = std::max(level, 1);
    const std::vector<int> xs = BlockEdges(width, b, grid.x);
    const std::vector<int> ys = BlockEdges(height, b, grid.y);
    const int columns = static_cast<int>(xs.size()) - 1;
    const int rows = static_cast<int>(ys.size()) - 1;

    // The block averages first (a column-by-row table), then one pass that writes them.
    struct Sum {
        uint32_t blue = 0, green = 0, red = 0;
    };
    // Reading the source ends before writing starts, which is what lets src and dst be the same
    // buffer.
    std::vector<uint32_t> average(static_cast<size_t>(columns) * rows);
    std::vector<Sum> sums(columns);
    for (int k = 0; k < rows; ++k) {
        std::fill(sums.begin(), sums.end(), Sum{});
        const int y0 = ys[k];
        const int y1 = ys[k + 1];
        for (int y = y0; y < y1; ++y) {
            const uint8_t* row = src + static_cast<ptrdiff_t>(y) * srcStride;
            for (int i = 0; i < columns; ++i) {
                Sum& s = sums[i];
                for (int x = xs[i]; x < xs[i + 1]; ++x) {
                    const uint8_t* p = row + x * 4;
                    s.blue += p[0];
                    s.green += p[1];
                    s.red += p[2];
                }
            }
        }
        for (int i = 0; i < columns; ++i) {
            // The edges rise strictly, so no block is empty and the divisions below never divide
            // by zero.
            const uint32_t count = static_cast<uint32_t>(xs[i + 1] - xs[i]) * (y1 - y0);
            const Sum& s = sums[i];
            average[static_cast<size_t>(k) * columns + i] =
                0xFF000000u | (s.red / count) << 16 | (s.green / count) << 8 | (s.blue / count);
        }
    }
    for (int k = 0; k < rows; ++k) {
        const uint32_t* blocks = average.data() + static_cast<size_t>(k) * columns;
        for (int y = ys[k]; y < ys[k + 1]; ++y) {
            // On little-endian Windows the packed value lies in memory as blue, green, red, 0xFF,
            // the byte order read above.
            auto* row = reinterpret_cast<uint32_t*>(dst + static_cast<ptrdiff_t>(y) * dstStride);
            for (int i = 0; i < columns; ++i) std::fill(row + xs[i], row + xs[i + 1], blocks[i]);
        }
    }
}

void Pixelate(Gdiplus::Bitmap* bitmap, int level)
{
    if (!bitmap) return;
    const int w = static_cast<int>(bitmap->GetWidth());
    const int h = static_cast<int>(bitmap->GetHeight());
    Gdiplus::Rect whole(0, 0, w, h);
    Gdiplus::BitmapData data{};
    if (bitmap->LockBits(&whole, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite, PixelFormat32bppRGB,
                         &data) != Gdiplus::Ok)
        return;
    auto* bits = static_cast<uint8_t*>(data.Scan0);
    PixelatePixels(bits, data.Stride, bits, data.Stride, w, h, level);
    bitmap->UnlockBits(&data);
}

std::shared_ptr<PixelatedPicture> MakePixelatedPicture(SOUI::IBitmapS* picture, int level, POINT grid)
{
    if (!picture || picture->Width() <= 0 || picture->Height() <= 0) return nullptr;
    const auto* source = static_cast<const uint8_t*>(picture->GetPixelBits());
    if (!source) return nullptr;
    const int w = picture->Width();
    const int h = picture->Height();
    // Pixelated straight into a buffer of our own that the GDI+ bitmap then reads in place:
    // locking a bitmap's bits for writing makes a second copy of the whole monitor.
    auto out = std::make_shared<PixelatedPicture>();
    out->pixels.resize(static_cast<size_t>(w) * h * 4);
    PixelatePixels(source, w * 4, out->pixels.data(), w * 4, w, h, level, grid);
    // The bitmap points into this vector, so it must not be resized afterwards; as the later
    // member, bitmap is destroyed before pixels.
    out->bitmap = std::make_shared<Gdiplus::Bitmap>(w, h, w * 4, PixelFormat32bppRGB, out->pixels.data());
    if (out->bitmap->GetLastStatus() != Gdiplus::Ok) return nullptr;
    out->level = level;
    return out;
}

std::shared_ptr<PixelatedPicture> MosaicSource::For(SOUI::IBitmapS* picture, int level, POINT grid)
{
    if (!picture) return nullptr;
    for (size_t i = 0; i < kept_.size(); ++i) {
        if (kept_[i].madeFrom == picture && kept_[i].picture->level == level) {
            // Moves the hit to the front and keeps the others in order: A, B, C with a hit on C
            // becomes C, A, B. Level and the trimming below rely on this order.
            std::rotate(kept_.begin(), kept_.begin() + static_cast<ptrdiff_t>(i),
                        kept_.begin() + static_cast<ptrdiff_t>(i) + 1);
            return kept_.front().picture;
        }
    }
    std::shared_ptr<PixelatedPicture> made = MakePixelatedPicture(picture, level, grid);
    if (!made) return nullptr;
    kept_.insert(kept_.begin(), Kept{made, picture});
    // Drops the entry at the back; a caller still holding its shared pointer keeps that copy
    // alive.
    if (kept_.size() > capacity_) kept_.resize(capacity_);
    return made;
}
