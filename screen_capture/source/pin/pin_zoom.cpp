/*
 * Stateless arithmetic that places, sizes and zooms a pinned window and puts its zoom label
 * somewhere visible. The caller holds the current percentage and window size and passes them in.
 * Step and FittingPercent both take their sizes from WindowSizeAt, so a zoom step and an opening
 * zoom of the same percentage give the same window. Monitors are reached only through the callback
 * given to LabelPosition.
 */
#include "pin_zoom.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pin_zoom {

namespace {

// Marks a point that lies on no monitor. A monitor whose corner is at (0, 0) still passes as real,
// since its right and bottom are not zero.
bool IsAllZero(const RECT& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

int EffectiveMinWidth(const ZoomState& s) { return std::min(kMinWidth, s.imageWidth); }
int EffectiveMinHeight(const ZoomState& s) { return std::min(kMinHeight, s.imageHeight); }

}  // namespace

RECT PinWindowRect(const RECT& capture)
{
    // A capture of (100, 200)-(500, 600) gives a 417 x 419 window at (91, 191)-(508, 610).
    const int width = (capture.right - capture.left) + kMarginWidth;
    const int height = (capture.bottom - capture.top) + kMarginHeight;
    const int left = capture.left - kShadowLeft, top = capture.top - kShadowTop;
    return RECT{left, top, left + width, top + height};
}

SIZE WindowSizeAt(const ZoomState& s, int percent)
{
    // The cast comes before the multiplication, so the product is 64-bit. A 1000-pixel image with
    // margin 17 at 110 % gives 111870 / 100 = 1118.
    const long long w = (long long)(s.imageWidth + s.marginWidth) * percent / 100;
    const long long h = (long long)(s.imageHeight + s.marginHeight) * percent / 100;
    return SIZE{std::max<LONG>((LONG)w, EffectiveMinWidth(s)), std::max<LONG>((LONG)h, EffectiveMinHeight(s))};
}

int FittingPercent(const ZoomState& s, SIZE workArea)
{
    // The smallest step is left out of the loop because it is returned untested. A 1000 x 3000
    // image on a 1920 x 1040 work area is 1207 high at 40 % and 905 at 30 %, so 30 is returned.
    for (int percent = 100; percent > kMinPercent; percent -= kStepPercent) {
        const SIZE size = WindowSizeAt(s, percent);
        if (size.cx <= workArea.cx && size.cy <= workArea.cy) return percent;
    }
    return kMinPercent;
}

RECT FittedWindowRect(const RECT& capture, SIZE size, const RECT& workArea)
{
    const RECT at = PinWindowRect(capture);
    // Onto the work area: its right and bottom edges first, so that a window larger than the
    // work area keeps its top-left corner on it.
    LONG left = std::min<LONG>(at.left, workArea.right - size.cx);
    LONG top = std::min<LONG>(at.top, workArea.bottom - size.cy);
    left = std::max(left, workArea.left);
    top = std::max(top, workArea.top);
    return RECT{left, top, left + size.cx, top + size.cy};
}

ZoomStep Step(const ZoomState& s, SIZE current, bool zoomIn)
{
    ZoomStep r;
    r.percent = s.percent;
    // This tests the window's actual size, not the one the percentage implies. With a minimum of
    // 80, a width of 97 is refused (79 left) and 98 passes. A refused step leaves r.window at
    // zero, so read it only when changed is set.
    if (!zoomIn && (current.cx - 18 < EffectiveMinWidth(s) || current.cy - 18 < EffectiveMinHeight(s))) return r;
    if (zoomIn ? s.percent >= kMaxPercent : s.percent <= kMinPercent) return r;
    r.percent = std::min(kMaxPercent, s.percent + (zoomIn ? kStepPercent : -kStepPercent));
    r.window = WindowSizeAt(s, r.percent);
    r.changed = true;
    return r;
}

std::wstring LabelText(SIZE window, int percent)
{
    wchar_t text[64];
    // Three ints of at most 11 characters and the fixed text need 42 characters, well inside the
    // buffer.
    std::swprintf(text, 64, L"W:%d H:%d S:%d%%", (int)window.cx, (int)window.cy, percent);
    return text;
}

bool LabelFits(int labelWidth, int windowWidth) { return labelWidth * 2 <= windowWidth; }

POINT LabelPosition(const RECT& window, SIZE label, const std::function<RECT(POINT)>& monitorAt)
{
    const RECT here = monitorAt(POINT{window.left, window.top});
    if (!IsAllZero(here)) {
        // The width from the window's left edge to the monitor's right edge: on a 0-1920 monitor a
        // window at 1900 has 20 left, so a 100-wide label goes to x = 25.
        const int roomX = (here.right - here.left) - std::abs(window.left - here.left);
        const int roomY = (here.bottom - here.top) - std::abs(window.top - here.top);
        return POINT{roomX <= label.cx ? roomX + 5 : 5, roomY <= label.cy ? roomY + 5 : 5};
    }
    const POINT corners[] = {{window.left, window.top},
                             {window.right - 18, window.top},
                             {window.right - 18, window.bottom - 18},
                             {window.left, window.bottom - 18}};
    RECT monitor{};
    for (const POINT& c : corners) {
        monitor = monitorAt(c);
        if (!IsAllZero(monitor)) break;
    }
    if (IsAllZero(monitor)) return POINT{5, 5};
    // The part of the window left of or above the monitor is off the screen: the label goes
    // past it.
    return POINT{std::max(0L, monitor.left - window.left) + 5, std::max(0L, monitor.top - window.top) + 5};
}

}  // namespace pin_zoom
