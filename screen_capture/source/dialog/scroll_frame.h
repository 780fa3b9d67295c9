// The frame that marks the region while the scrolling capture runs: four thin topmost strips
// just outside the region (ScrollFrameStrips), windows that take no input and never the focus,
// so that the pointer and the wheel over the region reach the page and nothing of the program
// is in the pixels taken.
#pragma once

#include <windows.h>

#include <array>

class ScrollFrame {
public:
    ScrollFrame() = default;
    ~ScrollFrame();
    ScrollFrame(const ScrollFrame&) = delete;
    ScrollFrame& operator=(const ScrollFrame&) = delete;

    // Shows the frame `width` pixels wide around the region (desktop pixels) on its monitor.
    bool Show(const RECT& region, int width, const RECT& monitor, COLORREF colour);
    void Hide();
    // The strips' windows (for tests).
    const std::array<HWND, 4>& Strips() const { return strips_; }

private:
    std::array<HWND, 4> strips_{};
    HBRUSH brush_ = nullptr;
};
