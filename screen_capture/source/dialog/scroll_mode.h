// The scrolling capture while it runs, for the capture dialog: the frame just outside the
// region, the panel beside it, the hook's filter that takes the mode's keys, and the driver
// that takes the live screen and stitches, run from the dialog's messages (a timer by hand; one
// posted step after another while scrolling automatically, input first). The dialog has hidden
// itself, so the page under the region scrolls and shows; the mode hands every command (a key
// the filter took, a click on the panel) back to the dialog as a posted kMsgScrollCommand, so
// that an ending never runs inside the hook or the panel's own click.
#pragma once

#include "monitor_scale.h"
#include "result_image.h"
#include "scroll_driver.h"
#include "scroll_frame.h"
#include "scroll_key_filter.h"
#include "scroll_panel.h"
#include "scroll_panel_placement.h"

#include <windows.h>

#include <memory>

// Posted to the dialog: a ScrollCommand in wParam.
constexpr UINT kMsgScrollCommand = WM_APP + 0x20;

class ScrollMode {
public:
    // Messages and timers of the mode on the dialog's window (the dialog's own timers are below
    // 0x80, the toolkit's widgets' from 0x100).
    static constexpr UINT kMsgInput = WM_APP + 0x21;  // the person's input: PersonInput, the point
    static constexpr UINT kMsgStep = WM_APP + 0x22;   // the next step of automatic scrolling
    static constexpr UINT_PTR kTakeTimer = 0x90;      // a take by hand
    static constexpr UINT_PTR kStepTimer = 0x91;      // a step that waited for the person's input
    static constexpr UINT kTakeEveryMs = 30;
    // The frame's colour: the region's border in the capture.
    static constexpr COLORREF kFrameColour = RGB(20, 120, 255);

    // Over the dialog's window, at the dialog's scale.
    ScrollMode(HWND dialog, const ScaleSource& scale);
    // The hook filter, the frame, the panel and the timers go.
    ~ScrollMode();
    ScrollMode(const ScrollMode&) = delete;
    ScrollMode& operator=(const ScrollMode&) = delete;

    // The region and its monitor in desktop pixels; `frozen` and `covered` the monitor's frozen
    // picture and what the dialog showed over it (both from the monitor's corner). Shows the
    // frame and the panel, hands the keyboard to the page under the region and starts taking.
    // False when the panel cannot be made.
    bool Start(const RECT& region, const RECT& monitor, const PixelRows& frozen, const PixelRows& covered);

    // A message of the dialog's window that is the mode's; true when it was.
    bool OnMessage(UINT msg, WPARAM wp, LPARAM lp);
    // "自动滚动" and A: automatic scrolling starts, or stops when it runs.
    void ToggleAuto();
    // While the save dialog is open: no takes, no keys taken, automatic scrolling stopped.
    void Pause(bool paused);

    // The stitched picture, finished: the stitching stops there and the panel goes on showing
    // it. Null when nothing was taken (or memory ran out).
    HBITMAP Finished();
    OwnedBitmap TakeFinished();
    // The desktop rectangle taken (the region, less the rows under a panel inside it): the
    // picture's first screen, where a pin of it opens.
    const RECT& Taken() const { return place_.take; }

    // For tests and the widget query: the panel and the frame.
    CScrollPanel* Panel() const { return panel_.get(); }
    const ScrollFrame& Frame() const { return frame_; }
    ScrollState State() const;

private:
    void OnInput(PersonInput input, POINT at);
    void OnTake();
    void OnStep();
    void ScheduleStep();
    void ShowProgress(bool pictureChanged);
    void HandKeyboardToPage() const;
    void KeepAbove();

    HWND dialog_;
    const ScaleSource& scale_;
    RECT region_{}, monitor_{};
    int frameWidth_ = 1;
    ScrollPanelPlace place_;
    std::unique_ptr<ScrollDriver> driver_;
    LineHashes frozen_, covered_;
    ScrollFrame frame_;
    std::unique_ptr<CScrollPanel> panel_;
    ScrollKeyFilter filter_;
    bool hooked_ = false;
    bool paused_ = false;
    HWND lastActive_ = nullptr;  // the active window when the frame and panel were last raised
    OwnedBitmap finished_;
    // What the panel shows, to tell when the picture changed.
    const uint32_t* shownBits_ = nullptr;
    SIZE shownSize_{};
    ScrollState shownState_ = ScrollState::ByHand;
};
