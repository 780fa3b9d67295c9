// The launch benchmark's floor: the least a Windows program can do on the way a capture
// takes to its first frame. One topmost popup window over the first monitor, titled as the
// capture dialog, painted one dimmed colour; Esc ends it. No capture, no toolkit, no
// resources: what is left is Wine's own cost of starting a program and showing a window.
//
// With --capture it also does the least a capture tool must do on top: one BitBlt of the
// first monitor into a DIB section on a second thread while the window is made, the pixels
// dimmed, and the window shown with that picture once it is there.
#include <windows.h>

#include <cstdint>
#include <cwchar>
#include <thread>

namespace {

// The launch benchmark's root colour (0x60, 0x80, 0xA0) with black at alpha 120 over it,
// as the capture dims its frozen picture.
constexpr COLORREF kDimmed = RGB(0x33, 0x44, 0x55);

HDC g_picture = nullptr;  // the dimmed capture, when there is one
int g_width = 0, g_height = 0;

// The first monitor into a new DIB section, every channel dimmed as black at alpha 120 over
// it does; the section is left selected into g_picture.
void CaptureDimmed()
{
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = g_width;
    bi.bmiHeader.biHeight = -g_height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP section = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(memory, section);
    BitBlt(memory, 0, 0, g_width, g_height, screen, 0, 0, SRCCOPY | CAPTUREBLT);
    ReleaseDC(nullptr, screen);
    GdiFlush();
    auto* p = static_cast<uint8_t*>(bits);
    for (size_t i = 0, n = (size_t)g_width * g_height * 4; i < n; ++i) p[i] = (uint8_t)(p[i] * 135 / 255);
    g_picture = memory;
}

LRESULT CALLBACK FloorProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (g_picture) {
            const RECT& r = ps.rcPaint;
            BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, g_picture, r.left, r.top, SRCCOPY);
        } else {
            HBRUSH brush = CreateSolidBrush(kDimmed);
            FillRect(dc, &ps.rcPaint, brush);
            DeleteObject(brush);
        }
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

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    // The capture runs per-monitor aware; so does the floor, so that both cover the same
    // physical pixels.
    SetProcessDPIAware();
    // The first monitor: the primary one, at the origin of the virtual screen.
    g_width = GetSystemMetrics(SM_CXSCREEN);
    g_height = GetSystemMetrics(SM_CYSCREEN);
    std::thread capture;
    if (commandLine && std::wcsstr(commandLine, L"--capture")) capture = std::thread(CaptureDimmed);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = FloorProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = L"launch_floor";
    RegisterClassExW(&wc);
    HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, L"launch_floor", L"screenshotdlg", WS_POPUP, 0, 0, g_width, g_height,
                                nullptr, nullptr, instance, nullptr);
    if (capture.joinable()) capture.join();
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
