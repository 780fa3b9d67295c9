// CPinView ("pasteView"): the pinned window's picture. It paints the picture its window
// gives it stretched to the view inside a 2-pixel frame in the colour of its "colorBkgnd"
// (used for the frame, never as a fill), and flashes that frame green, yellow and blue once
// after the window opens. Picture and frame fade together with the window's opacity.
#pragma once

#include "pin_picture.h"

#include <souistd.h>

#include <chrono>
#include <cstdint>
#include <string>

// The frame's flash: three colours, one an interval, from the flash's start.
constexpr int kFlashColourCount = 3;
constexpr int kFlashDone = -2;
// The colour a flash tick shows, given the one shown last (-1: none yet) and the time since
// the flash began: the next in turn, or, when the tick comes more than an interval late (the
// last step's repaint held the thread: under Wine a large pin's frame costs the whole
// window), the last colour at once; kFlashDone once the last has been shown.
int NextFlashColour(int shown, std::chrono::milliseconds elapsed, std::chrono::milliseconds interval);

// The picture stretched over `dest` (nearest pixels, as pin_map maps them), painted where it
// meets `visible` into 32-bit pixels whose (0, 0) is the point `origin` of dest's coordinates
// (`stride` pixels a row), opaque, or faded and premultiplied with an alpha below 255.
void PaintStretched(const PinnedPixels& picture, const RECT& dest, const RECT& visible, BYTE alpha, uint32_t* target,
                    int stride, POINT origin);

class CPinView : public SOUI::SWindow {
    SOUI_CLASS_NAME(CPinView, SOUI::SWindow, L"pasteView")
public:
    static constexpr char kFlashTimer = 0;
    static constexpr UINT kFlashMs = 400;
    static constexpr int kFrameWidth = 2;

    CPinView();
    ~CPinView() override;

    // Sets "colorBkgnd" to the colour when it differs (case-sensitive) from the last one set.
    void SetBorderColour(const std::wstring& colour);
    const std::wstring& BorderColour() const { return borderColour_; }
    // Starts the one-time flash (view timer 0, every 400 ms).
    void StartFlash();
    bool FlashRunning() const { return flashRunning_; }
    int FlashIndex() const { return flashIndex_; }

    // The pixels it shows (the pinned window keeps them).
    void SetPicture(const PinnedPixels& picture) { picture_ = picture; }
    // The alpha the picture and the frame are painted with (255: opaque); repaints on a change.
    void SetOpacity(BYTE alpha);
    BYTE Opacity() const { return alpha_; }

    // Where the picture goes: the view less one pixel on each side.
    SOUI::CRect PictureRect() const;

protected:
    void OnPaint(SOUI::IRenderTarget* rt) override;
    BOOL OnEraseBkgnd(SOUI::IRenderTarget* rt) override;
    void OnTimer(char id) override;
    void OnDestroy() override;

private:
    bool flashRunning_ = false;
    int flashIndex_ = 0;
    std::chrono::steady_clock::time_point flashStart_{};
    BYTE alpha_ = 255;
    std::wstring borderColour_;
    PinnedPixels picture_;
};
