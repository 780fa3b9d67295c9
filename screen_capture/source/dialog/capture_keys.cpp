#include "capture_keys.h"

#include "selection_geometry.h"

#include <algorithm>
#include <cwchar>

namespace {

bool IsArrow(UINT vk) { return vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN; }

}  // namespace

ArrowTarget ArrowTargetFor(UINT vk, const ArrowState& state, bool ctrl)
{
    if (!IsArrow(vk) || state.pressed || state.typing || state.drawingPicked) return ArrowTarget::None;
    // Before the first press Ctrl means nothing: the pointer steps as without it.
    if (state.regionPending) return ArrowTarget::Pointer;
    return ctrl ? ArrowTarget::RegionEdge : ArrowTarget::Region;
}

POINT ArrowStep(UINT vk, bool shift)
{
    const LONG n = shift ? 10 : 1;
    switch (vk) {
    case VK_LEFT: return POINT{-n, 0};
    case VK_RIGHT: return POINT{n, 0};
    case VK_UP: return POINT{0, -n};
    case VK_DOWN: return POINT{0, n};
    default: return POINT{0, 0};
    }
}

POINT StepPointer(POINT pointer, POINT step, const RECT& monitor)
{
    // A pointer off the monitor (not yet far enough for the dialog to follow) comes back onto it.
    const LONG x = std::clamp(pointer.x + step.x, monitor.left, std::max(monitor.left, monitor.right - 1));
    const LONG y = std::clamp(pointer.y + step.y, monitor.top, std::max(monitor.top, monitor.bottom - 1));
    return POINT{x, y};
}

RECT MoveRegionByStep(const RECT& region, POINT step, const RECT& bounds)
{
    // The drag of the body, with the pointer on the region's top-left pixel.
    const POINT to{region.left + step.x, region.top + step.y};
    return MoveOrResize(kDragMove, region, to, POINT{0, 0}, bounds).selection;
}

RECT ResizeRegionByStep(const RECT& region, POINT step, const RECT& bounds)
{
    RECT r = region;
    r.right = std::clamp(region.right + step.x, std::min(region.left + 1, bounds.right), bounds.right);
    r.bottom = std::clamp(region.bottom + step.y, std::min(region.top + 1, bounds.bottom), bounds.bottom);
    return r;
}

std::wstring HexColourText(BYTE red, BYTE green, BYTE blue)
{
    wchar_t text[16];
    std::swprintf(text, 16, L"#%02X%02X%02X", red, green, blue);
    return text;
}

std::wstring DecimalColourText(BYTE red, BYTE green, BYTE blue)
{
    wchar_t text[32];
    std::swprintf(text, 32, L"%d, %d, %d", red, green, blue);
    return text;
}

const wchar_t* ColourCopiedText() { return L"\u989C\u8272\u5DF2\u590D\u5236"; }
