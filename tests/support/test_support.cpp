/*
 * Lets tests work with real windows, the screen and other processes. WaitUntil is the shared wait,
 * which keeps this thread's windows painting while it polls. A ColouredWindow stores its colour in
 * the window's user data, where the window procedure finds it, and WaitShown compares that colour
 * with the screen. HeldClipboard works with a child process through two named events, one to learn
 * that the clipboard is open and one to ask for its release.
 */
#include "test_support.h"

#include <set>
#include <vector>

#include <gtest/gtest.h>
#include <thread>

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        MSG msg;
        // Windows of this thread paint only when their messages are dispatched, so a condition on
        // screen contents depends on this loop.
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        // Tested before the deadline, so the condition gets at least one try even with a limit of
        // zero.
        if (condition()) return true;
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

namespace {

// Every test window paints itself in the colour kept in its user data.
LRESULT CALLBACK ColouredWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND) {
        RECT r{};
        GetClientRect(window, &r);
        HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(window, GWLP_USERDATA)));
        FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
        DeleteObject(brush);
        // Nonzero tells Windows that the background is done.
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterClassOnce(const wchar_t* className)
{
    static std::set<std::wstring> registered;
    // insert reports false for a name already in the set; registering that class again would fail.
    if (!registered.insert(className).second) return;
    WNDCLASSW wc{};
    wc.lpfnWndProc = ColouredWindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = className;
    RegisterClassW(&wc);
}

}  // namespace

ColouredWindow::ColouredWindow(const RECT& rect, COLORREF colour, const wchar_t* className, bool show, HWND parent,
                               const wchar_t* title)
    : colour_(colour)
{
    RegisterClassOnce(className);
    // A child is visible from creation and ignores show; a popup starts hidden until ShowWindow
    // below.
    const DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_POPUP;
    window_ = CreateWindowExW(parent ? 0 : WS_EX_TOOLWINDOW, className, title, style, rect.left, rect.top,
                              rect.right - rect.left, rect.bottom - rect.top, parent, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
    // The colour arrives only after creation, and an erase before that would have used 0, black.
    // The invalidation that follows asks for a fresh erase.
    SetWindowLongPtrW(window_, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
    InvalidateRect(window_, nullptr, TRUE);
    if (show && !parent) {
        ShowWindow(window_, SW_SHOWNOACTIVATE);
        SetWindowPos(window_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    // Paints now rather than at the next pump: DefWindowProcW answers WM_PAINT, and that brings
    // the WM_ERASEBKGND handled above.
    UpdateWindow(window_);
}

ColouredWindow::~ColouredWindow() { DestroyWindow(window_); }

RECT ColouredWindow::Rect() const
{
    RECT r{};
    GetWindowRect(window_, &r);
    return r;
}

bool ColouredWindow::WaitShown() const
{
    // Read once, before the wait, in screen coordinates for child windows too. A window that moves
    // meanwhile is still looked for at its old centre.
    const RECT r = Rect();
    const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    return WaitUntil([&] { return ScreenPixel(centre) == colour_; });
}

COLORREF ScreenPixel(POINT p)
{
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, p.x, p.y);
    ReleaseDC(nullptr, screen);
    return c;
}

std::wstring WindowsPath(const std::string& path)
{
    // Wine maps drive Z: to the Unix root by default, so /tmp/a.png becomes Z:\tmp\a.png.
    std::wstring out = L"Z:";
    for (char c : path) out += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return out;
}

bool Xdotool(const std::wstring& arguments)
{
    // A modifiable string, because CreateProcessW may write to its command line. The first word is
    // the program's own name.
    std::wstring commandLine = L"/usr/bin/xdotool " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    // Wine runs a Unix program without giving back usable process handles: they must be
    // neither waited for nor closed. The caller waits for the input's effect instead.
    return CreateProcessW(L"Z:\\usr\\bin\\xdotool", commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &process) != FALSE;
}

std::wstring PathArgument(size_t index)
{
    const std::vector<std::string> args = testing::internal::GetArgvs();
    // Index 0 is the test program itself.
    return index < args.size() ? WindowsPath(args[index]) : std::wstring();
}

HeldClipboard::HeldClipboard(const std::wstring& holderPath)
{
    // The process id keeps test programs that run at the same time from sharing events.
    const std::wstring name = L"clipboard_holder_" + std::to_wstring(GetCurrentProcessId());
    // Both events are manual-reset and start unset; once set they stay so, and a signal that comes
    // before the wait is not lost.
    opened_ = CreateEventW(nullptr, TRUE, FALSE, (name + L"_open").c_str());
    close_ = CreateEventW(nullptr, TRUE, FALSE, (name + L"_close").c_str());
    std::wstring commandLine = L"clipboard_holder " + name;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    // With an empty path, a failed start or no signal within 10 seconds, held_ stays false, which
    // callers see through Held.
    if (!holderPath.empty() && CreateProcessW(holderPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0,
                                              nullptr, nullptr, &startup, &process_))
        held_ = WaitForSingleObject(opened_, 10000) == WAIT_OBJECT_0;
}

HeldClipboard::~HeldClipboard()
{
    // Must come first, since Release still signals close_ and waits for the child.
    Release();
    if (opened_) CloseHandle(opened_);
    if (close_) CloseHandle(close_);
}

void HeldClipboard::Release()
{
    if (close_) SetEvent(close_);
    if (process_.hProcess) {
        WaitForSingleObject(process_.hProcess, 10000);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
        // Clearing the handles makes a second Release, such as the destructor's, skip the wait and
        // the closing.
        process_ = PROCESS_INFORMATION{};
    }
    held_ = false;
}
