// Automatic scrolling's wheel steps: a wheel message to the window under a desktop point (the
// region's centre), as the wheel would reach it with the pointer there, whoever has the focus
// and wherever the pointer is. Down the page is a negative vertical wheel, right a positive
// horizontal one.
#pragma once

#include "pixel_rows.h"

#include <windows.h>

class WheelSender {
public:
    // The window a step goes to: the deepest window under the point that is not of this program.
    static HWND TargetAt(POINT desktop);
    // `notches` steps on along the axis (negative: back), delivered and handled before it
    // returns (a page that does not answer within half a second is left to it). False when
    // there is no window there.
    static bool Step(POINT desktop, ScrollAxis axis, int notches);
};
