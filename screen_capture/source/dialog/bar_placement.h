// Where the capture dialog's floating bars go around the region, and what the typed
// position means. Plain C++: rectangles in, positions out (canvas pixels).
#pragma once

#include <windows.h>

// The operate bar of size `bar`, right-aligned with the selection S: below it when there is
// room, else above it beside or over the size label T, else inside its bottom edge. C is the
// canvas (the monitor).
POINT OperateBarPosition(const RECT& selection, const RECT& canvas, const RECT& label, SIZE bar);

// The attribute bar next to the operate bar O: above or below it as room allows. A is the
// attribute bar's current rectangle (its width counts when it has one), `fallbackHeight` the
// height to plan with while it has none, D the dialog's client rectangle. The result keeps
// the bar on D.
POINT AttrBarPosition(const RECT& operateBar, const RECT& attrBar, const RECT& label, const RECT& selection,
                      const RECT& dialog, int fallbackHeight);

// The pinned window's bars while it is edited, a window of size `bars` (desktop pixels):
// below the pin's picture P, right-aligned with it, when its monitor M has room; else above
// it; else inside P over its bottom edge. Always on M.
POINT PinBarsPosition(const RECT& picture, const RECT& monitor, SIZE bars);

// The size label's top-left corner: just above the selection, or at its top inside it when
// there is no room above.
POINT SizeLabelPosition(const RECT& selection, int labelHeight);

// The selection a typed X, Y, W, H asks for on a monitor of the given size: false (nothing
// changes) when W or H is 0 or the rectangle misses the monitor entirely. A negative W or H
// counts from X or Y backwards; a rectangle reaching past the monitor is cut to it.
bool TypedSelection(int x, int y, int w, int h, int monitorWidth, int monitorHeight, RECT* out);
