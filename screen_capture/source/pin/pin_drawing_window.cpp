#include "pin_drawing_window.h"

#include "bitmap_conversions.h"
#include "pin_view.h"

#include <windowsx.h>

namespace {

constexpr wchar_t kClassName[] = L"ScreenshotPinDrawing";

ATOM RegisterDrawingClass(WNDPROC proc)
{
    static ATOM atom = 0;
    if (atom) return atom;
    WNDCLASSEXW wc{sizeof(wc)};
    // Double clicks come as the pin's own (Ctrl+double click).
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    atom = RegisterClassExW(&wc);
    return atom;
}

}  // namespace

PinDrawingWindow::~PinDrawingWindow()
{
    if (hwnd_) DestroyWindow(hwnd_);
    DropBuffer();
}

void PinDrawingWindow::DropBuffer()
{
    if (memory_) {
        SelectObject(memory_, oldBitmap_);
        DeleteDC(memory_);
    }
    if (buffer_) DeleteObject(buffer_);
    memory_ = nullptr;
    buffer_ = nullptr;
    bits_ = nullptr;
    bufferSize_ = SIZE{};
}

bool PinDrawingWindow::Show(const RECT& picture, const PinnedPixels& pixels, SOUI::IRenderTarget* source,
                            POINT origin)
{
    pixels_ = pixels;
    source_ = source;
    origin_ = origin;
    if (!Make()) return false;
    SetWindowPos(hwnd_, HWND_TOPMOST, picture.left, picture.top, picture.right - picture.left,
                 picture.bottom - picture.top, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(hwnd_, nullptr, FALSE);
    UpdateWindow(hwnd_);
    return true;
}

bool PinDrawingWindow::Make()
{
    if (hwnd_) return true;
    if (!RegisterDrawingClass(&PinDrawingWindow::Proc)) return false;
    hwnd_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClassName, kClassName, WS_POPUP, 0, 0,
                            1, 1, pin_, nullptr, GetModuleHandleW(nullptr), this);
    return hwnd_ != nullptr;
}

void PinDrawingWindow::Hide()
{
    if (hwnd_) ShowWindow(hwnd_, SW_HIDE);
    // A still pin holds no copy of its picture here.
    DropBuffer();
    source_ = nullptr;
}

void PinDrawingWindow::Follow(const RECT& picture)
{
    if (!Shown()) return;
    RECT now{};
    GetWindowRect(hwnd_, &now);
    const bool resized = now.right - now.left != picture.right - picture.left ||
                         now.bottom - now.top != picture.bottom - picture.top;
    SetWindowPos(hwnd_, nullptr, picture.left, picture.top, picture.right - picture.left, picture.bottom - picture.top,
                 SWP_NOACTIVATE | SWP_NOZORDER);
    if (resized) InvalidateRect(hwnd_, nullptr, FALSE);
}

void PinDrawingWindow::Invalidate(const RECT& area)
{
    if (hwnd_) InvalidateRect(hwnd_, &area, FALSE);
}

void PinDrawingWindow::Paint()
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd_, &ps);
    RECT client{};
    GetClientRect(hwnd_, &client);
    const SIZE size{client.right, client.bottom};
    RECT area{};
    if (!IntersectRect(&area, &ps.rcPaint, &client) || !pixels_.bits) {
        EndPaint(hwnd_, &ps);
        return;
    }
    if (source_ && size.cx == pixels_.width && size.cy == pixels_.height) {
        // At 100 %: straight from where the pixels are.
        HDC from = source_->GetDC(0);
        BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, from, origin_.x + area.left,
               origin_.y + area.top, SRCCOPY);
        source_->ReleaseDC(from);
        DropBuffer();
        EndPaint(hwnd_, &ps);
        return;
    }
    if (size.cx != bufferSize_.cx || size.cy != bufferSize_.cy) {
        DropBuffer();
        BITMAPINFO info = TopDownBitmapInfo(size.cx, size.cy);
        void* bits = nullptr;
        memory_ = CreateCompatibleDC(dc);
        buffer_ = memory_ ? CreateDIBSection(memory_, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
        if (buffer_ && bits) {
            oldBitmap_ = SelectObject(memory_, buffer_);
            bits_ = static_cast<uint32_t*>(bits);
            bufferSize_ = size;
        } else {
            DropBuffer();
        }
    }
    if (bits_) {
        // The part to repaint drawn as the pin's view draws it, then copied in one go.
        PaintStretched(pixels_, client, area, 255, bits_, size.cx, POINT{0, 0});
        BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory_, area.left, area.top,
               SRCCOPY);
    }
    EndPaint(hwnd_, &ps);
}

LRESULT PinDrawingWindow::PassOn(UINT msg, WPARAM wp, LPARAM lp)
{
    POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    ClientToScreen(hwnd_, &p);
    ScreenToClient(pin_, &p);
    return SendMessageW(pin_, msg, wp, MAKELPARAM(p.x, p.y));
}

LRESULT CALLBACK PinDrawingWindow::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTW*)lp)->lpCreateParams);
    auto* self = reinterpret_cast<PinDrawingWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    switch (msg) {
    case WM_PAINT: self->Paint(); return 0;
    case WM_ERASEBKGND: return 1;
    // A click here makes the pin the active window (as a click on it would), not this one.
    case WM_MOUSEACTIVATE:
        if (GetActiveWindow() != self->pin_) SetActiveWindow(self->pin_);
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: return self->PassOn(msg, wp, lp);
    // The wheel's point is on the screen already; keys that reach this window (the system
    // made it active after a menu over it closed) are the pin's too.
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR: return SendMessageW(self->pin_, msg, wp, lp);
    // The pin keeps the activation and the keyboard.
    case WM_ACTIVATE:
        if (LOWORD(wp) != WA_INACTIVE) SetActiveWindow(self->pin_);
        return 0;
    case WM_SETFOCUS: SetFocus(self->pin_); return 0;
    case WM_SETCURSOR: return SendMessageW(self->pin_, msg, (WPARAM)self->pin_, lp);
    case WM_NCDESTROY: SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0); break;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}
