/*
 * Lets a test drive real windows from its own thread and look at the result. Waiting alternates
 * between draining the message queue and polling a condition, so handlers run on the test's
 * thread. The input functions queue events through SendInput and return at once, so a caller must
 * pump before checking their effect.
 */
#include "test_support.h"

namespace testsupport {

void PumpPending()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Put WM_QUIT back so that an outer message loop still sees it.
            PostQuitMessage((int)msg.wParam);
            return;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool PumpUntil(const std::function<bool()>& cond, int timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        PumpPending();
        if (cond()) return true;
        // Unsigned subtraction stays right when the tick count wraps; the condition gets one last
        // look at the deadline.
        if ((int)(GetTickCount() - start) > timeoutMs) return cond();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

LogCapture::LogCapture()
{
    SOUI::SLogSetObserver([this](const std::wstring& line) { lines.push_back(line); });
}

LogCapture::~LogCapture() { SOUI::SLogSetObserver(nullptr); }

bool LogCapture::Contains(const std::wstring& text) const
{
    for (auto& l : lines)
        if (l.find(text) != std::wstring::npos) return true;
    return false;
}

DWORD PixelAt(SOUI::IBitmapS* bmp, int x, int y)
{
    const DWORD* bits = (const DWORD*)bmp->GetPixelBits();
    return bits[(size_t)y * bmp->Width() + x];
}

void MovePointer(int x, int y)
{
    SetCursorPos(x, y);
    INPUT in = {};
    in.type = INPUT_MOUSE;
    // Absolute coordinates run from 0 to 65535: on a screen 1920 wide, x = 1919 gives 65535.
    in.mi.dx = (LONG)((x * 65535.0) / (GetSystemMetrics(SM_CXSCREEN) - 1));
    in.mi.dy = (LONG)((y * 65535.0) / (GetSystemMetrics(SM_CYSCREEN) - 1));
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    SendInput(1, &in, sizeof(in));
}

void MouseButton(bool left, bool down)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = left ? (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP)
                         : (down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP);
    SendInput(1, &in, sizeof(in));
}

void KeyPress(WORD vk)
{
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
}

}  // namespace testsupport
