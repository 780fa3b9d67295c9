// SMagnifier ("magnifier"): while the user picks the region, a loupe beside the pointer shows
// the frozen picture around it enlarged, with a crosshair, and under it a panel with the
// pointer's position, the colour of the pixel under it and the double-click hint.
//
// It lies over the whole canvas and lets the mouse through; it follows the pointer through the
// program's low-level mouse hook (GlobalHookManager), so it moves even while the canvas has
// the mouse captured. It only records the position and posts a message to the magnifier's
// own message window (at most one waits at a time): the move, the placement and the repaint
// happen there, on the user-interface thread, outside the hook, so the hook never holds up
// the pointer of the rest of the desktop. Its arithmetic is in magnifier_geometry.
#pragma once

#include "global_hooks.h"
#include "magnifier_geometry.h"
#include "self_adaption.h"
#include "snapshot_redraw.h"
#include "switch_screen_watcher.h"

#include <souistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class CaptureSession;

class SMagnifier : public SOUI::SWindow,
                   public SwitchScreenObserver,
                   public SelfAdaptionInterface,
                   public GlobalHookObserver {
    SOUI_CLASS_NAME(SMagnifier, SOUI::SWindow, L"magnifier")
public:
    SMagnifier();
    ~SMagnifier() override;

    // width_, height_, offset_x_, offset_y_, target_width_, target_height_, info_height_: kept
    // as written and applied at the scale step of the monitor the host covers.
    HRESULT SetAttribute(const SOUI::SStringW& name, const SOUI::SStringW& value, BOOL loading = FALSE) override;

    // The capture it shows: the loupe follows the capture monitor and hears of the watcher's
    // switches. Set before the loupe shows (the canvas hands it on).
    void Attach(CaptureSession& session);
    // The frozen picture of the monitor the dialog covers; with reapply the sizes are applied
    // again at that monitor's scale first.
    void SetSource(SOUI::IBitmapS* source, bool reapply);
    void SetArea(const RECT& area) { area_ = area; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    void SetStopped(bool stopped) { stopped_ = stopped; }
    bool Stopped() const { return stopped_; }
    void SetRedraw(ISnapshotRedraw* redraw) { redraw_ = redraw; }
    // Held while painting, and by the capture dialog while it moves to another monitor.
    std::mutex& Lock() { return lock_; }

    // The steps of a capture, as the dialog and the canvas take them:
    // over a monitor's picture (w x h): source, area, enabled, the whole monitor covered, the
    // loupe at the cursor;
    void ShowOver(SOUI::IBitmapS* picture, int width, int height, bool reapply);
    // the region is fixed: stopped, the hook removed, hidden;
    void Freeze();
    // back to region selection: the hook again, not stopped, the loupe at the cursor, shown.
    void StartOver();

    // Reads the cursor into the pointer and places the loupe there.
    void PlaceAtCursor();
    // The loupe goes to a desktop point at once, as the hook's message would take it there (for
    // a pointer the program moved itself).
    void FollowPointer(POINT desktop);
    POINT Pointer() const { return pointer_; }
    // The loupe is up over a picture (the region is being picked).
    bool Showing() const;
    // The colour of the frozen pixel under the pointer, as the panel shows it; false when the
    // pointer is off the picture.
    bool ColourUnderPointer(BYTE& red, BYTE& green, BYTE& blue) const;
    // The panel shows `note` in place of its hint for about a second (a copied colour).
    void ShowNote(const std::wstring& note);
    const RECT& Loupe() const { return loupe_; }
    // The view with its panel while the loupe shows, else empty.
    RECT ShownArea() const;
    const LoupeSizes& Sizes() const { return sizes_; }
    float Step() const { return step_; }

    // The loupe hears the mouse hook from now on (the hook is there while someone listens),
    // or no more.
    void InstallHook();
    void RemoveHook();
    // GlobalHookObserver, for every mouse event of the desktop: a move's position is recorded
    // and, unless one is waiting, a message posted. Every event passes on.
    int OnMouseEvent(int code, WPARAM wParam, LPARAM lParam) override;

    // SwitchScreenObserver (watcher thread): the loupe is placed and painted again, at the new
    // monitor's sizes, once the dialog has moved.
    void GetSwitchDistance(int& x, int& y) override
    {
        x = 50;
        y = 50;
    }
    void OnSwitchScreen(int distanceX, int distanceY, POINT pointer) override;

    // SelfAdaptionInterface
    void ReapplyBaseAttributes() override;
    HRESULT SetScaledAttribute(const SOUI::SStringW& name, const SOUI::SStringW& value, BOOL loading) override;

protected:
    BOOL OnEraseBkgnd(SOUI::IRenderTarget*) override { return TRUE; }
    void OnPaint(SOUI::IRenderTarget* rt) override;
    void OnTimer(char id) override;

private:
    static LRESULT CALLBACK MessageProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    // The message: the loupe goes to the latest recorded position.
    void OnPointerRecorded();
    void MoveTo(POINT pointer);
    void Place();
    void Repaint();
    void RepaintPanel();
    void DropNote();
    void DrawEnlarged(SOUI::IRenderTarget* rt, const RECT& clip);
    void DrawPanel(SOUI::IRenderTarget* rt);

    LoupeSizes sizes_;
    int monitorWidth_ = 0, monitorHeight_ = 0;
    RECT monitor_{};  // desktop rectangle of the monitor the pointer is converted with
    POINT pointer_{};
    SOUI::SAutoRefPtr<SOUI::IBitmapS> source_;
    RECT loupe_{};
    RECT previous_{};
    RECT area_{};
    bool hasSource_ = false;
    bool enabled_ = false;
    std::atomic<bool> stopped_{false};
    std::wstring fontFace_ = L"\u5B8B\u4F53";  // 宋体
    std::mutex lock_;
    std::atomic<bool> timerStarted_{false};
    std::atomic<bool> dirty_{false};
    BaseAttributes base_;  // the sizes as written, for re-scaling
    float step_ = 1.0f;    // the step the sizes were last applied at
    ISnapshotRedraw* redraw_ = nullptr;
    CaptureSession* session_ = nullptr;
    std::wstring note_;  // in place of the hint until its timer ends it

    HWND messages_ = nullptr;
    std::atomic<uint64_t> recorded_{0};
    std::atomic<bool> recordPending_{false};
};

// The magnifier behind a widget found under its tag, or null.
inline SMagnifier* AsMagnifier(SOUI::SWindow* w)
{
    return w && w->IsClass(SMagnifier::GetClassName()) ? static_cast<SMagnifier*>(w) : nullptr;
}
