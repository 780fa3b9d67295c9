// Where the pinned window's picture lies in the window at any zoom, and the way between a
// point of the window and the picture's own pixels. The view paints by it and drawing on the
// pin maps the pointer by it, so what is drawn lands on the pixel the pointer showed.
#pragma once

#include <windows.h>

namespace pin_map {

// The picture's rectangle in the window's client area: 9 pixels in from the left and the
// top, 8 from the right and 10 from the bottom, whatever the zoom (the view's frame and the
// shadow keep their size; the picture takes the rest).
RECT PictureRect(SIZE window);

// A picture of `picture` pixels shown stretched over `shown` (client pixels).
struct PictureMap {
    RECT shown{};
    SIZE picture{};
};
PictureMap MapFor(SIZE window, SIZE picture);

// The source pixel a destination pixel shows when `source` pixels are stretched over `dest`:
// the nearest, trunc(d x source / dest), rounded towards minus infinity for a point before
// the start. Not clamped: a point past the end maps past the picture on the same scale.
int SourceIndex(int destOffset, int source, int dest);

// The picture pixel under a client point (a pointer position); outside the picture the
// same scale goes on, so a stroke that leaves the picture keeps its direction (the drawing
// clips it).
POINT ToPicture(const PictureMap& map, POINT client);
// The first client pixel that shows a picture pixel (the top-left of its block when zoomed
// in).
POINT ToClient(const PictureMap& map, POINT picture);

}  // namespace pin_map
