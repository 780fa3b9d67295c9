// The canvas's dirty-rectangle bookkeeping, without windows: every change adds a rectangle,
// a flush hands one rectangle to invalidate and remembers the area it covered (grown by a
// margin for borders, handle dots and anti-aliased strokes), which the next paint limits
// itself to while the hover candidate follows the pointer.
#pragma once

#include <windows.h>

#include <vector>

struct CanvasSelection {
    RECT current{};
    RECT previous{};
    bool changed = false;  // the selection changed since the last flush
};

// The parts of `outer` around `inner` (above, below, left, right), the empty ones left out;
// all of outer when inner is empty.
std::vector<RECT> BandsAround(const RECT& outer, const RECT& inner);

class RedrawTracker {
public:
    void SetCanvasSize(int width, int height) { canvas_ = RECT{0, 0, width, height}; }
    const RECT& Canvas() const { return canvas_; }

    // mode 0 widens the area to cover a selection change.
    void AddDirtyRect(RECT rect, int mode, const CanvasSelection& selection);

    // The rectangle to invalidate now (empties the dirty rectangle and clears the selection's
    // changed flag). loupe is the magnifier's area while it shows (empty otherwise); margin
    // is the scaled 45-pixel margin. When only the selection changed, `unchanged` receives the
    // part of the result whose pixels stay as they were: inside both the old and the new
    // selection, clear of their borders and handles (empty otherwise).
    RECT Flush(CanvasSelection& selection, bool& fullRedraw, const RECT& loupe, int margin, RECT* unchanged = nullptr);

    const RECT& Dirty() const { return dirty_; }
    const RECT& LastInvalidated() const { return lastInvalidated_; }
    void SetLastInvalidated(const RECT& r) { lastInvalidated_ = r; }
    void ClearLastInvalidated() { lastInvalidated_ = RECT{}; }

private:
    RECT canvas_{};
    RECT dirty_{};
    RECT lastInvalidated_{};
};
