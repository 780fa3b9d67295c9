#include "wheel_sender.h"

HWND WheelSender::TargetAt(POINT desktop)
{
    HWND window = WindowFromPoint(desktop);
    DWORD process = 0;
    if (window) GetWindowThreadProcessId(window, &process);
    // The program's own windows lie outside the region; one that does not (a panel inside a
    // region with no room around it) is never the page.
    return process == GetCurrentProcessId() ? nullptr : window;
}

bool WheelSender::Step(POINT desktop, ScrollAxis axis, int notches)
{
    HWND window = TargetAt(desktop);
    if (!window || notches == 0) return false;
    const bool sideways = axis == ScrollAxis::Horizontal;
    const int delta = (sideways ? notches : -notches) * WHEEL_DELTA;
    const WPARAM wp = MAKEWPARAM(0, (WORD)(short)delta);
    const LPARAM lp = MAKELPARAM((WORD)(short)desktop.x, (WORD)(short)desktop.y);
    DWORD_PTR answer = 0;
    // Sent, not posted: the page has scrolled (or declined) when it returns, so the take that
    // follows starts from there.
    if (!SendMessageTimeoutW(window, sideways ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL, wp, lp, SMTO_ABORTIFHUNG, 500, &answer))
        return false;
    // And once more a message that does nothing: it is answered when the page's thread is back
    // in its message loop, where the system puts what it drew on the screen (under Wine a
    // window's drawing reaches the X server when its thread next waits for messages).
    SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 500, &answer);
    return true;
}
