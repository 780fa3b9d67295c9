// What the tests share: comparisons for RECT and POINT, waiting for a
// condition, and real coloured windows on the bench.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>

inline bool operator==(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& os, const RECT& r)
{
    return os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
inline bool operator==(const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }
inline std::ostream& operator<<(std::ostream& os, const POINT& p) { return os << "(" << p.x << "," << p.y << ")"; }

// Pumps this thread's messages and polls the condition until it holds or the time is up.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(10));

// A top-level popup window filled with one colour, shown without activation.
class ColouredWindow {
public:
    ColouredWindow(const RECT& rect, COLORREF colour, const wchar_t* className = L"screen_test_window",
                   bool show = true, HWND parent = nullptr, const wchar_t* title = L"");
    ~ColouredWindow();
    ColouredWindow(const ColouredWindow&) = delete;
    ColouredWindow& operator=(const ColouredWindow&) = delete;

    HWND Handle() const { return window_; }
    RECT Rect() const;
    // Waits until the screen shows the window's colour at its centre.
    bool WaitShown() const;

private:
    HWND window_ = nullptr;
    COLORREF colour_;
};

// The colour the screen shows at a desktop point.
COLORREF ScreenPixel(POINT p);

// A Unix path handed to a test program as it appears to Windows programs under Wine.
std::wstring WindowsPath(const std::string& path);

// Starts xdotool with the given arguments on the bench's X server (Wine starts Unix
// programs too). It cannot be waited for: the caller waits for the input's effect.
bool Xdotool(const std::wstring& arguments);

// The test program's command-line argument at index (after GoogleTest has taken its own),
// a Unix path, as Windows programs under Wine see it; empty when there is none.
std::wstring PathArgument(size_t index);

// Another program holding the clipboard open (tests/capture/clipboard_holder, a text on it)
// from construction until Release or destruction.
class HeldClipboard {
public:
    explicit HeldClipboard(const std::wstring& holderPath);
    ~HeldClipboard();
    HeldClipboard(const HeldClipboard&) = delete;
    HeldClipboard& operator=(const HeldClipboard&) = delete;

    // The holder has the clipboard open.
    bool Held() const { return held_; }
    // It closes the clipboard and ends; waits for that.
    void Release();

private:
    HANDLE opened_ = nullptr, close_ = nullptr;
    PROCESS_INFORMATION process_{};
    bool held_ = false;
};
