#include "scroll_frame.h"

#include "scroll_panel_placement.h"

namespace {

const wchar_t kClass[] = L"screenshot_scroll_frame";

LRESULT CALLBACK StripProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    // The pointer goes through to what lies beneath.
    if (msg == WM_NCHITTEST) return HTTRANSPARENT;
    if (msg == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

ScrollFrame::~ScrollFrame()
{
    for (HWND& strip : strips_)
        if (strip) DestroyWindow(strip);
    if (brush_) DeleteObject(brush_);
}

bool ScrollFrame::Show(const RECT& region, int width, const RECT& monitor, COLORREF colour)
{
    if (!brush_) {
        brush_ = CreateSolidBrush(colour);
        WNDCLASSW wc{};
        wc.lpfnWndProc = StripProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = brush_;
        wc.lpszClassName = kClass;
        RegisterClassW(&wc);
    }
    const std::array<RECT, 4> at = ScrollFrameStrips(region, width, monitor);
    for (size_t i = 0; i < strips_.size(); ++i) {
        const RECT& r = at[i];
        if (!strips_[i])
            strips_[i] = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT, kClass,
                                         L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!strips_[i]) return false;
        if (r.right <= r.left) {
            ShowWindow(strips_[i], SW_HIDE);
            continue;
        }
        SetWindowPos(strips_[i], HWND_TOPMOST, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    return true;
}

void ScrollFrame::Hide()
{
    for (HWND strip : strips_)
        if (strip) ShowWindow(strip, SW_HIDE);
}
