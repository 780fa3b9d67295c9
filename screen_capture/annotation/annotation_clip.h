// The annotation clip rectangle: the capture region in canvas pixels, kept once for the
// process. The capture dialog sets it to the selection while the region moves and whenever a
// tool is chosen; the paint surfaces clip to it unless told not to. Until it is set it is
// empty, and clipped drawing draws nothing.
#pragma once

#include <windows.h>

struct AnnotationClip {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    RECT AsRect() const { return RECT{x, y, x + width, y + height}; }
};

void SetAnnotationClip(const AnnotationClip& clip);
// The same from a selection rectangle (left, top, right, bottom).
void SetAnnotationClipRect(const RECT& selection);
AnnotationClip CurrentAnnotationClip();
