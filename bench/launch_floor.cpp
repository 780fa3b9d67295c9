// The launch benchmark's floor: the least a Windows program can do on the way a capture
// takes to its first frame. One topmost popup window over the first monitor, titled as the
// capture dialog, painted one dimmed colour; Esc ends it. No capture, no toolkit, no
// resources: what is left is Wine's own cost of starting a program and showing a window.
#include <windows.h>

namespace {

// The launch benchmark's root colour (0x60, 0x80, 0xA0) with black at alpha 120 over it,
// as the capture dims its frozen picture.
constexpr COLORREF kDimmed = RGB(0x33, 0x44, 0x55);

LRESULT CALLBACK FloorProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH brush = CreateSolidBrush(kDimmed);
        FillRect(dc, &ps.rcPaint, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_KEYDOWN:
        if (wp == VK_ESCAPE) DestroyWindow(hwnd);
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    // The capture runs per-monitor aware; so does the floor, so that both cover the same
    // physical pixels.
    SetProcessDPIAware();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = FloorProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"launch_floor";
    RegisterClassExW(&wc);
    // The first monitor: the primary one, at the origin of the virtual screen.
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, L"launch_floor", L"screenshotdlg", WS_POPUP, 0, 0, w, h, nullptr,
                                nullptr, instance, nullptr);
    if (!hwnd) return 1;
    ShowWindow(hwnd, SW_SHOW);
    SetForegroundWindow(hwnd);
    SetFocus(hwnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
