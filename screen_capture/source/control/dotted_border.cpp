#include "dotted_border.h"

#include <algorithm>

namespace {

// A dot at this distance along the outline: two pixels of every four, from the start.
bool DotAt(long long along)
{
    const long long phase = ((along % 4) + 4) % 4;
    return phase < 2;
}

}  // namespace

bool DottedBorderCovers(const RECT& r, int x, int y)
{
    const long long w = r.right - r.left, h = r.bottom - r.top;
    if (w < 0 || h < 0) return false;
    const bool top = y == r.top - 1 || y == r.top, bottom = y == r.bottom - 1 || y == r.bottom;
    const bool left = x == r.left - 1 || x == r.left, right = x == r.right - 1 || x == r.right;
    const bool acrossX = x >= r.left - 1 && x <= r.right, acrossY = y >= r.top - 1 && y <= r.bottom;
    // How far along the top edge and down the right one the pixel lies (the corners' squares
    // at the ends).
    const long long alongX = std::clamp<long long>(x - r.left, 0, w), alongY = std::clamp<long long>(y - r.top, 0, h);
    return (top && acrossX && DotAt(alongX)) ||                        // left to right
           (right && acrossY && DotAt(w + alongY)) ||                  // top to bottom
           (bottom && acrossX && DotAt(w + h + (w - alongX))) ||       // right to left
           (left && acrossY && DotAt(2 * w + h + (h - alongY)));       // bottom to top
}

std::array<RECT, 4> DottedBorderBands(const RECT& r)
{
    return {RECT{r.left - 1, r.top - 1, r.right + 1, r.top + 1}, RECT{r.left - 1, r.bottom - 1, r.right + 1, r.bottom + 1},
            RECT{r.left - 1, r.top + 1, r.left + 1, r.bottom - 1}, RECT{r.right - 1, r.top + 1, r.right + 1, r.bottom - 1}};
}
