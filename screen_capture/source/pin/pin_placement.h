// Where a pinned window goes when the monitors change under it (a cable pulled, a laptop's lid
// closed, a monitor switched off or set to a smaller mode), without windows. Rectangles are
// desktop pixels; a monitor is its whole area.
//
// The rule: a pin stays where it is unless the change took some of its picture off the screen
// and less than half of the picture is left on the remaining monitors. Then the whole window,
// shadow included, moves onto the nearest remaining monitor, by as little as it takes; a
// window larger than that monitor keeps its top-left corner on it. So a pin whose monitor
// went away comes back whole, one that still shows most of itself across a seam is left for
// its owner to move, and one its owner tucked half off the screen stays tucked away when some
// other monitor changes.
#pragma once

#include <windows.h>

#include <vector>

namespace pin_placement {

// The picture inside a pinned window at any zoom: the window less its shadow (9 pixels on the
// left and at the top, 8 on the right, 10 at the bottom).
RECT PictureRect(const RECT& window);

// How many pixels of r the monitors show; where monitors overlap (mirrored ones) a pixel
// counts once.
long long VisibleArea(const RECT& r, const std::vector<RECT>& monitors);

// The monitor nearest to r: the one that shows most of it; when none shows any, the one
// closest to r's centre; a tie goes to the earlier one. -1 when there is none.
int NearestMonitor(const RECT& r, const std::vector<RECT>& monitors);

// The window moved by as little as it takes to lie whole on the monitor; one wider (taller)
// than the monitor gets the monitor's left (top) edge.
RECT FitOnMonitor(const RECT& window, const RECT& monitor);

// Where the window goes when the monitors change from `before` to `after` (the rule above);
// the window itself when it stays. An empty `after` (a layout in the middle of changing)
// moves nothing; an empty `before` counts the picture as having been all on the screen.
RECT AfterDisplayChange(const RECT& window, const std::vector<RECT>& before, const std::vector<RECT>& after);

// The monitor holding p, all four edges inclusive, or all zero.
RECT MonitorHolding(const std::vector<RECT>& monitors, POINT p);

// Where a picture pinned from the clipboard goes: centred on the pointer, its window (shadow
// included, as after a display change) moved by as little as it takes to lie whole on the
// pointer's monitor (one larger than the monitor gets its top-left corner on it); centred
// alone when no monitor holds the pointer. The picture's rectangle.
RECT CentredOnPointer(SIZE picture, POINT pointer, const std::vector<RECT>& monitors);

}  // namespace pin_placement
