#include "pin_picture_map.h"

#include "pin_placement.h"

namespace pin_map {

namespace {

// Division rounded towards minus infinity (the divisor is positive).
long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The first destination offset d with SourceIndex(d) >= index.
int FirstDest(int index, int source, int dest) { return (int)-FloorDiv(-(long long)index * dest, source); }

}  // namespace

RECT PictureRect(SIZE window) { return pin_placement::PictureRect(RECT{0, 0, window.cx, window.cy}); }

PictureMap MapFor(SIZE window, SIZE picture) { return PictureMap{PictureRect(window), picture}; }

int SourceIndex(int destOffset, int source, int dest)
{
    if (dest <= 0) return 0;
    return (int)FloorDiv((long long)destOffset * source, dest);
}

POINT ToPicture(const PictureMap& map, POINT client)
{
    const RECT& r = map.shown;
    return POINT{SourceIndex(client.x - r.left, map.picture.cx, r.right - r.left),
                 SourceIndex(client.y - r.top, map.picture.cy, r.bottom - r.top)};
}

POINT ToClient(const PictureMap& map, POINT picture)
{
    const RECT& r = map.shown;
    if (map.picture.cx <= 0 || map.picture.cy <= 0) return POINT{r.left, r.top};
    return POINT{r.left + FirstDest(picture.x, map.picture.cx, r.right - r.left),
                 r.top + FirstDest(picture.y, map.picture.cy, r.bottom - r.top)};
}

}  // namespace pin_map
