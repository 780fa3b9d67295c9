// The pinned window's opacity, without windows: Ctrl+wheel steps it by 10 % between 100 %
// and 20 % (a pin never fades out of sight), and what the window paints with it.
#pragma once

#include <windows.h>

#include <string>

namespace pin_opacity {

constexpr int kMaxPercent = 100;
constexpr int kMinPercent = 20;
constexpr int kStepPercent = 10;

struct OpacityStep {
    bool changed = false;  // false at the limit: nothing changes
    int percent = kMaxPercent;
};

// One step from `percent`: up makes the pin more opaque.
OpacityStep Step(int percent, bool up);

// The alpha a percent paints with: 255 at 100 %, rounded to the nearest.
BYTE Alpha(int percent);

// A colour's own alpha (the top byte of 0xAA......) faded by the window's alpha.
DWORD Fade(DWORD colour, BYTE alpha);

// "不透明度 80%": what the zoom label shows after a step.
std::wstring LabelText(int percent);

}  // namespace pin_opacity
