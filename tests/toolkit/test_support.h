// Helpers shared by the toolkit tests: message pumping with a bounded wait, log capture,
// pixel reading.
#pragma once
#include "souistd.h"
#include <functional>

namespace testsupport {

// Pumps messages until `cond` holds or `timeoutMs` passes; true when it held.
bool PumpUntil(const std::function<bool()>& cond, int timeoutMs = 5000);
// Pumps whatever is queued now.
void PumpPending();

// Collects log lines while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    bool Contains(const std::wstring& text) const;
    std::vector<std::wstring> lines;
};

// Pixel (x, y) of a bitmap as 0xAARRGGBB (premultiplied, as stored).
DWORD PixelAt(SOUI::IBitmapS* bmp, int x, int y);
inline DWORD Argb(int a, int r, int g, int b) { return ((DWORD)a << 24) | (r << 16) | (g << 8) | b; }

// Moves the real pointer and presses buttons through SendInput.
void MovePointer(int x, int y);
void MouseButton(bool left, bool down);
void KeyPress(WORD vk);

}  // namespace testsupport
