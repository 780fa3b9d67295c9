#include "scroll_mode.h"

#include "global_hooks.h"
#include "line_hashes.h"
#include "wheel_sender.h"

namespace {

// The part of a monitor's picture (from the monitor's corner) under a desktop rectangle.
PixelRows Part(const PixelRows& monitor, const RECT& monitorRect, const RECT& r)
{
    const int x = r.left - monitorRect.left, y = r.top - monitorRect.top;
    const int w = r.right - r.left, h = r.bottom - r.top;
    if (!monitor.bits || x < 0 || y < 0 || x + w > monitor.width || y + h > monitor.height) return PixelRows{};
    return PixelRows{monitor.Row(y) + x, w, h, monitor.stride};
}

}  // namespace

ScrollMode::ScrollMode(HWND dialog, const ScaleSource& scale)
    : dialog_(dialog),
      scale_(scale),
      filter_([dialog](ScrollCommand c) { PostMessageW(dialog, kMsgScrollCommand, (WPARAM)c, 0); },
              [dialog](PersonInput input, POINT at) {
                  PostMessageW(dialog, kMsgInput, (WPARAM)input, MAKELPARAM((short)at.x, (short)at.y));
              })
{
}

ScrollMode::~ScrollMode()
{
    KillTimer(dialog_, kTakeTimer);
    KillTimer(dialog_, kStepTimer);
    if (hooked_) {
        GlobalHookManager::Instance()->RemoveHookObserver(&filter_);
        GlobalHookManager::Instance()->RemoveMouseObserver(&filter_);
    }
    frame_.Hide();
    panel_.reset();
}

bool ScrollMode::Start(const RECT& region, const RECT& monitor, const PixelRows& frozen, const PixelRows& covered)
{
    region_ = region;
    monitor_ = monitor;
    // The panel and the frame at the scale of the bars.
    const float step = scale_.Scale().step;
    frameWidth_ = ScrollFrameWidth(step);
    place_ = PlaceScrollPanel(region, monitor, CScrollPanel::SizeAt(step), frameWidth_, ScrollPanelGap(step));
    driver_ = std::make_unique<ScrollDriver>(place_.take);
    frozen_ = RowHashes(Part(frozen, monitor, place_.take));
    covered_ = RowHashes(Part(covered, monitor, place_.take));

    const HWND dialog = dialog_;
    panel_ = std::make_unique<CScrollPanel>(
        [dialog](ScrollCommand c) { PostMessageW(dialog, kMsgScrollCommand, (WPARAM)c, 0); }, &scale_);
    if (!panel_->Make()) return false;
    panel_->ShowAt(place_.panel);
    frame_.Show(region, frameWidth_, monitor, kFrameColour);

    GlobalHookManager::Instance()->AddHookObserver(&filter_);
    GlobalHookManager::Instance()->AddMouseObserver(&filter_);
    hooked_ = true;
    HandKeyboardToPage();
    SetTimer(dialog_, kTakeTimer, kTakeEveryMs, nullptr);
    OnTake();
    return true;
}

void ScrollMode::KeepAbove()
{
    // Without a window manager Wine raises a window made active over every other, topmost or
    // not: the page, given the keyboard, could lie over the frame and the panel. Raised again
    // whenever another window becomes the active one (a window manager keeps them above anyway).
    const HWND active = GetForegroundWindow();
    if (active == lastActive_) return;
    lastActive_ = active;
    frame_.Show(region_, frameWidth_, monitor_, kFrameColour);
    if (panel_) panel_->ShowAt(place_.panel);
}

void ScrollMode::HandKeyboardToPage() const
{
    // The page's own keys scroll it too, and a key goes to the window with the keyboard.
    const POINT centre{(region_.left + region_.right) / 2, (region_.top + region_.bottom) / 2};
    if (HWND page = WheelSender::TargetAt(centre)) SetForegroundWindow(GetAncestor(page, GA_ROOT));
}

bool ScrollMode::OnMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    switch (msg) {
    case kMsgInput:
        OnInput(static_cast<PersonInput>(wp), POINT{(short)LOWORD(lp), (short)HIWORD(lp)});
        return true;
    case kMsgStep: OnStep(); return true;
    case WM_TIMER:
        if (wp == kTakeTimer) {
            OnTake();
            return true;
        }
        if (wp == kStepTimer) {
            KillTimer(dialog_, kStepTimer);
            OnStep();
            return true;
        }
        return false;
    }
    return false;
}

void ScrollMode::OnInput(PersonInput input, POINT at)
{
    // A click on the panel is the panel's button, not the person taking over the page.
    if (input == PersonInput::Press && PtInRect(&place_.panel, at)) return;
    if (!driver_ || !driver_->Running()) return;
    driver_->Interrupt();
    ShowProgress(false);
}

void ScrollMode::OnTake()
{
    if (paused_ || finished_ || !driver_) return;
    KeepAbove();
    if (!driver_->Begun()) {
        if (driver_->BeginWhenLive(frozen_, covered_)) ShowProgress(true);
        return;
    }
    if (driver_->Running()) return;
    ShowProgress(driver_->TakeByHand());
}

void ScrollMode::ToggleAuto()
{
    if (paused_ || finished_ || !driver_ || !driver_->Begun()) return;
    if (driver_->Running()) {
        driver_->Interrupt();
    } else {
        driver_->StartAuto();
        if (driver_->Running()) ScheduleStep();
    }
    ShowProgress(false);
}

void ScrollMode::OnStep()
{
    if (paused_ || finished_ || !driver_ || !driver_->Running()) return;
    ShowProgress(driver_->Advance());
    if (driver_->Running()) ScheduleStep();
}

void ScrollMode::ScheduleStep()
{
    // A posted message comes before the thread's input: with input waiting (a click on the
    // panel), the step waits behind it on a timer, which comes after.
    if (HIWORD(GetQueueStatus(QS_INPUT)))
        SetTimer(dialog_, kStepTimer, 0, nullptr);
    else
        PostMessageW(dialog_, kMsgStep, 0, 0);
}

void ScrollMode::Pause(bool paused)
{
    if (paused == paused_) return;
    paused_ = paused;
    GlobalHookManager* hooks = GlobalHookManager::Instance();
    // The save dialog's keys are its own, and nothing topmost of the mode lies over it.
    if (paused) {
        if (driver_ && driver_->Running()) driver_->Interrupt();
        if (hooked_) hooks->RemoveHookObserver(&filter_);
        frame_.Hide();
        if (panel_) ShowWindow(panel_->GetHwnd(), SW_HIDE);
    } else {
        if (hooked_) hooks->AddHookObserver(&filter_);
        frame_.Show(region_, frameWidth_, monitor_, kFrameColour);
        if (panel_) panel_->ShowAt(place_.panel);
    }
    ShowProgress(false);
}

HBITMAP ScrollMode::Finished()
{
    if (!finished_ && driver_ && driver_->Begun()) {
        if (driver_->Running()) driver_->Interrupt();
        KillTimer(dialog_, kTakeTimer);
        finished_ = driver_->Stitcher().TakeBitmap();
        // The stitcher's picture is gone: the panel shows the finished one.
        ShowProgress(true);
    }
    return finished_.get();
}

OwnedBitmap ScrollMode::TakeFinished()
{
    Finished();
    if (panel_) panel_->SetPicture(PixelRows{}, SIZE{});
    shownBits_ = nullptr;
    return std::move(finished_);
}

ScrollState ScrollMode::State() const { return driver_ ? driver_->State() : ScrollState::ByHand; }

void ScrollMode::ShowProgress(bool pictureChanged)
{
    if (!panel_ || !driver_ || !driver_->Begun()) return;
    PixelRows picture;
    SIZE size{};
    if (finished_) {
        DIBSECTION dib{};
        if (GetObjectW(finished_.get(), sizeof dib, &dib) == sizeof dib) {
            size = SIZE{dib.dsBm.bmWidth, dib.dsBm.bmHeight};
            picture = PixelRows{static_cast<const uint32_t*>(dib.dsBm.bmBits), (int)size.cx, (int)size.cy, size.cx};
        }
    } else {
        picture = driver_->Stitcher().Picture();
        size = driver_->Stitcher().PictureSize();
    }
    // The stitcher's picture moves when it starts (until then it is the first take) and may
    // change in place (a few lines taken from the newest take).
    const bool changed =
        pictureChanged || picture.bits != shownBits_ || size.cx != shownSize_.cx || size.cy != shownSize_.cy;
    if (changed) {
        panel_->SetPicture(picture, size);
        shownBits_ = picture.bits;
        shownSize_ = size;
    }
    if (driver_->State() != shownState_ || changed) {
        shownState_ = driver_->State();
        panel_->SetState(shownState_);
        // Painted now: the steps of automatic scrolling, posted one after another, would keep
        // the panel's paint waiting until they stop.
        UpdateWindow(panel_->GetHwnd());
    }
}
