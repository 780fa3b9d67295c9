#include "line_hashes.h"

namespace {

// A multiply-rotate mix: every pixel and its position along the line change the hash, so a
// line and the same line shifted by a pixel differ.
constexpr uint64_t kPrime = 0x9E3779B97F4A7C15ull;

inline uint64_t Mix(uint64_t h, uint32_t pixel)
{
    h ^= pixel & 0x00FFFFFFu;
    h *= kPrime;
    return (h << 29) | (h >> 35);
}

inline uint64_t Finish(uint64_t h)
{
    h ^= h >> 31;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 29);
}

}  // namespace

LineHashes RowHashes(const PixelRows& take)
{
    LineHashes hashes((size_t)take.height);
    for (int y = 0; y < take.height; ++y) {
        const uint32_t* row = take.Row(y);
        // Four lanes side by side keep the multiplications independent of each other.
        uint64_t h0 = 1, h1 = 2, h2 = 3, h3 = 4;
        int x = 0;
        for (; x + 4 <= take.width; x += 4) {
            h0 = Mix(h0, row[x]);
            h1 = Mix(h1, row[x + 1]);
            h2 = Mix(h2, row[x + 2]);
            h3 = Mix(h3, row[x + 3]);
        }
        for (; x < take.width; ++x) h0 = Mix(h0, row[x]);
        hashes[y] = Finish(h0 ^ (h1 * 3) ^ (h2 * 5) ^ (h3 * 7) ^ (uint64_t)take.width);
    }
    return hashes;
}

LineHashes ColumnHashes(const PixelRows& take)
{
    // Row by row, one running hash per column: the pixels are read in memory order.
    LineHashes hashes((size_t)take.width, 1);
    for (int y = 0; y < take.height; ++y) {
        const uint32_t* row = take.Row(y);
        for (int x = 0; x < take.width; ++x) hashes[x] = Mix(hashes[x], row[x]);
    }
    for (uint64_t& h : hashes) h = Finish(h ^ (uint64_t)take.height);
    return hashes;
}
