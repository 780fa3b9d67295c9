// The pinned window's arithmetic, without windows: where the window goes over the captured
// region, how a zoom step changes its size, and the zoom label's text and place. Sizes are
// whole window sizes in desktop pixels, shadow and frame included.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace pin_zoom {

// At 100 % the window is this much wider and taller than the image: 9 pixels of shadow on
// the left and at the top, 8 on the right and 10 at the bottom.
constexpr int kMarginWidth = 17;
constexpr int kMarginHeight = 19;
constexpr int kShadowLeft = 9;
constexpr int kShadowTop = 9;

constexpr int kMinPercent = 10;
constexpr int kMaxPercent = 200;
constexpr int kStepPercent = 10;
// A zoom-out is refused once the window, less 18 pixels, is narrower or lower than these
// (each capped by the image's own size, so a small capture is never refused for being small
// to begin with).
constexpr int kMinWidth = 80;
constexpr int kMinHeight = 40;

// The window over a captured region (desktop pixels): the image lands 1:1 on the region.
RECT PinWindowRect(const RECT& capture);

struct ZoomState {
    int imageWidth = 0, imageHeight = 0;
    int marginWidth = kMarginWidth, marginHeight = kMarginHeight;
    int percent = 100;
};

struct ZoomStep {
    bool changed = false;  // false: the step was refused and nothing moves
    int percent = 100;
    SIZE window{};  // the new window size when changed
};

// The window size at a percentage: trunc((image + margin) x percent / 100) each way, at
// least the effective minimum size. Whole percents keep it exact: 1000 pixels at 80 % are
// 800, not the 799 a float factor that accumulates 0.1 steps would give.
SIZE WindowSizeAt(const ZoomState& state, int percent);

// The zoom a pin opens at when it must fit a work area (a page taller than the monitor): the
// largest step from 100 % down that fits it whole, down to 10 % (which opens even when it
// still does not fit).
int FittingPercent(const ZoomState& state, SIZE workArea);

// The window of a pin that fits a work area: `size` (the window at its opening zoom) placed
// where the pin over `capture` would go, moved onto the work area as far as it has to be.
RECT FittedWindowRect(const RECT& capture, SIZE size, const RECT& workArea);

// One step in or out from the state, given the window's current size. In stops at 200 %,
// out at 10 %, and out also when the current window, less 18 pixels, is below the
// effective minimum size.
ZoomStep Step(const ZoomState& state, SIZE currentWindow, bool zoomIn);

// "W:458 H:350 S:110%": the whole window's size and the percentage.
std::wstring LabelText(SIZE window, int percent);

// The label is shown only while it takes at most half of the window's width.
bool LabelFits(int labelWidth, int windowWidth);

// Where the label goes inside the view, for a window rectangle (desktop pixels) and the
// label's size; monitorAt answers the physical rectangle of the monitor holding a point, or
// all zero. With the window's top-left corner on a monitor: 5 pixels in, or, when the part
// of the window on that monitor is too narrow (low) for the label, 5 pixels past that
// monitor's edge. Otherwise the first corner on a monitor (top-left, top-right,
// bottom-right, bottom-left, 18 pixels in) gives the monitor, and the label goes 5 pixels
// inside the part of the window that monitor shows.
POINT LabelPosition(const RECT& window, SIZE label, const std::function<RECT(POINT)>& monitorAt);

}  // namespace pin_zoom
