// Freezing one monitor: its physical pixels, layered windows included, copied into a bitmap
// the size of the monitor.
#pragma once

#include <windows.h>

// A 32-bit top-down DIB section with the pixels of the physical rectangle (every one made
// opaque), or null when none could be made. The caller owns it.
HBITMAP CaptureScreenRect(const RECT& physical);
