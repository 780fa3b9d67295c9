// The region before it is fixed, without windows: it follows the pointer, as the hover
// candidate (the window under the pointer) or as a drag from the press, until a release fixes
// it. All in canvas pixels but where said.
#pragma once

#include "redraw_tracker.h"

#include <windows.h>

class RegionPick {
public:
    explicit RegionPick(CanvasSelection& selection) : sel_(selection) {}

    // The window under the pointer (desktop pixels), cut to the canvas's monitor `screen`
    // (desktop pixels), becomes the candidate.
    void Hover(const RECT& window, const RECT& screen);
    // A drag from press to p, within `monitor`: the candidate goes (true: it showed, and the
    // canvas is repainted whole), the dragged rectangle (a square one with Shift) becomes the
    // selection.
    bool DragTo(POINT press, POINT p, const RECT& monitor, bool square = false);
    // The release fixes the region (true: a candidate showed, and the canvas is repainted
    // whole).
    bool Fix();
    // No candidate any more (the region was typed in).
    void Forget() { candidate_ = false; }
    // What a change of the selection repaints: the new selection, with the old one and the
    // border's reach around both.
    RECT ChangedArea() const;

private:
    CanvasSelection& sel_;
    bool candidate_ = false;  // the selection is the hover candidate
};
