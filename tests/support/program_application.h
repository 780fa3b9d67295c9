// What the tests and benchmarks of the program's own windows share: the application set up as the
// program sets it up (the program's resources, compiled into the test program, its widgets, the
// notify centre, the screen model and a capture session over it), this thread's key state, the
// clipboard, and a bitmap's pixels.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <vector>

class CaptureSession;
class SApplication2;

class ProgramApplication {
public:
    // With `freezeFirstMonitor`, the first monitor's picture is taken and converted, as the
    // start-up capture does before a capture dialog opens over it.
    explicit ProgramApplication(bool freezeFirstMonitor);
    ~ProgramApplication();
    ProgramApplication(const ProgramApplication&) = delete;
    ProgramApplication& operator=(const ProgramApplication&) = delete;

    SApplication2& App();
    // The capture the program's windows are made over.
    CaptureSession& Session();

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Dispatches this thread's waiting messages. A quit message (a capture's or a pin's ending)
// is passed over: the test goes on.
void PumpMessages();

// This thread's key state as GetKeyState reads it (the dialogs and the text services do).
void HoldKey(int vk, bool down);

bool PutOnClipboard(UINT format, const void* data, size_t size);

// 0x00RRGGBB of a COLORREF.
DWORD Rgb(COLORREF c);

// A bitmap's pixels, top-down.
struct Pixels {
    int width = 0, height = 0;
    std::vector<DWORD> bits;  // 0x00RRGGBB
    DWORD At(int x, int y) const { return bits[(size_t)y * width + x] & 0xFFFFFF; }
};
Pixels ReadPixels(HBITMAP bitmap);
