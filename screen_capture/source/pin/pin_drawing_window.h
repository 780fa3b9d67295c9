// While a pin is edited, its picture with the drawings shows in this opaque window laid
// exactly over the pin's picture. Under Wine every UpdateLayeredWindow copies the pin's whole
// surface whatever part changed, so a pen move repainted through the pin would cost its size;
// this window repaints only what changed. It is owned by the pin and never active: the
// pointer's messages over it go on to the pin (at the pin's client points), which keeps the
// keys.
#pragma once

#include "pin_picture.h"

#include <souistd.h>

#include <windows.h>

#include <cstdint>

class PinDrawingWindow {
public:
    explicit PinDrawingWindow(HWND pin) : pin_(pin) {}
    ~PinDrawingWindow();
    PinDrawingWindow(const PinDrawingWindow&) = delete;
    PinDrawingWindow& operator=(const PinDrawingWindow&) = delete;

    // The window, hidden (the pin has it made ahead, while it is idle).
    bool Make();
    // Shows the pixels stretched over `picture` (desktop pixels), over the pin. At 100 % they
    // are copied straight from `source`, which holds them at `origin`.
    bool Show(const RECT& picture, const PinnedPixels& pixels, SOUI::IRenderTarget* source, POINT origin);
    void Hide();
    bool Shown() const { return hwnd_ && IsWindowVisible(hwnd_); }
    // The pin's picture moved or was zoomed.
    void Follow(const RECT& picture);
    // Repaints a rectangle of its client area (the picture's place, top-left at 0, 0).
    void Invalidate(const RECT& area);
    HWND Hwnd() const { return hwnd_; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    void Paint();
    // A pointer message at a point of this window, handed to the pin at its own client point.
    LRESULT PassOn(UINT msg, WPARAM wp, LPARAM lp);

    HWND pin_;
    HWND hwnd_ = nullptr;
    PinnedPixels pixels_;
    SOUI::SAutoRefPtr<SOUI::IRenderTarget> source_;
    POINT origin_{};
    // What it shows, kept at the window's size: a repaint draws its part there and copies it.
    HDC memory_ = nullptr;
    HBITMAP buffer_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    uint32_t* bits_ = nullptr;
    SIZE bufferSize_{};
    void DropBuffer();
};
