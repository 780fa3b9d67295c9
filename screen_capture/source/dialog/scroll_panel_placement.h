// Where the scrolling capture's panel and frame go around the region, in desktop pixels,
// window-free. The frame lies just outside the region, so nothing of the program is ever in
// the pixels taken; the panel goes as the operate bar does: right-aligned with the region,
// below it, else above it, else inside its bottom edge, on the region's monitor. Inside, the
// rows it covers are left out of the takes.
#pragma once

#include <windows.h>

#include <array>

// The four strips of a frame `width` pixels wide around the region (top, bottom, left, right),
// cut to the monitor; a strip off the monitor is empty.
std::array<RECT, 4> ScrollFrameStrips(const RECT& region, int width, const RECT& monitor);

struct ScrollPanelPlace {
    RECT panel{};
    bool inside = false;
    // The part of the region the takes cover: all of it, or with the panel inside, the rows
    // above the panel.
    RECT take{};
};

// `gap`: the room between the frame and the panel, `frame` the frame's width (both scaled
// like the panel).
ScrollPanelPlace PlaceScrollPanel(const RECT& region, const RECT& monitor, SIZE panel, int frame, int gap);

// The frame's width and the gap at a scale step: 2 and 4 pixels at 100 %.
int ScrollFrameWidth(float scale);
int ScrollPanelGap(float scale);
