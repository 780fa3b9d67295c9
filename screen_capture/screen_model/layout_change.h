// What the screen model does when the monitor layout changed during a capture: the monitor
// list stands for the new layout, the capture point is looked up in it again, the window
// tree takes the new desktop bounds and the windows' rectangles now, and the switch-screen
// watcher runs when there are two or more monitors. Where the capture dialog goes is its own
// decision (DecideAfterLayoutChange); it follows the layout first, then moves.
#pragma once

#include "display_layout.h"

// Main thread only; other threads may read the list meanwhile.
void FollowDisplayLayout(const DisplayLayout& now);
