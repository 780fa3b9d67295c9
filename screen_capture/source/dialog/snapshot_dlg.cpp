#include "snapshot_dlg.h"

#include "../control/editor_events.h"
#include "../control/result_image.h"
#include "../control/snapshot_ctrl.h"
#include "bitmap_conversions.h"
#include "desktop_capture.h"
#include "file_output.h"
#include "monitor_list.h"
#include "screen_image_future.h"

#include <windowsx.h>

#include <cstdio>

using namespace SOUI;

namespace {

bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// The events of the canvas the dialog subscribes to, in subscription order.
constexpr int kCanvasEvents[] = {kEventCapturing, kEventRectMoving, kEventRectCaptured, kEventRectDbClk,
                                 kEventRectMoveHiddenAttr, kEventRectMoveShowAttr};

}  // namespace

CSnapshotDlg::CSnapshotDlg() : SHostDialog(L"LAYOUT:XML_DLG_SCREENSHOT") {}

CSnapshotDlg::~CSnapshotDlg()
{
    SwitchScreenWatcher::Instance()->RemoveObserver(this);
    GlobalHookManager::Instance()->RemoveHookObserver(this);
    // Deactivation removed the preventer; make sure before it goes.
    GlobalHookManager::Instance()->RemoveKeyPreventer(WindowAndDirectionKeyPrevent::Instance());
    WindowAndDirectionKeyPrevent::DeleteInstance();
}

BOOL CSnapshotDlg::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
    switch (msg) {
    case WM_INITDIALOG:
        OnInitDialog();
        result = 1;
        return TRUE;
    case WM_ERASEBKGND:
        result = 1;
        return TRUE;
    case WM_KEYDOWN:
        result = 0;
        return OnKeyDown((UINT)wp);
    case WM_KEYUP:
        OnKeyUp((UINT)wp);
        return FALSE;
    case WM_LBUTTONDBLCLK:
        OnDoubleClick();
        result = 0;
        return TRUE;
    case WM_RBUTTONUP:
        result = 0;
        return OnRightButtonUp();
    case WM_ACTIVATE:
        OnActivate(LOWORD(wp) != WA_INACTIVE);
        return FALSE;
    case kMsgSwitchScreen:
        OnMonitorSwitch(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        result = 0;
        return TRUE;
    }
    return FALSE;
}

// ---- initialisation --------------------------------------------------------------------------

void CSnapshotDlg::OnInitDialog()
{
    canvas_ = FindChildByName2<SSnapshotCtrl>(L"snapshot");
    sizeLabel_ = FindChildByName(L"text_title");
    operateBar_ = FindChildByName(L"operate_bar");
    attrBar_ = FindChildByName(L"attrbar");
    revokeButton_ = FindChildByName(L"btn_revoke");
    if (canvas_) {
        canvas_->InitChildren();
        selector_ = canvas_->Selector();
        magnifier_ = canvas_->Magnifier();
    }

    PlaceOnMonitor(false);

    if (canvas_)
        for (int id : kCanvasEvents) {
            bool (CSnapshotDlg::*handler)(SEvtArgs*) = nullptr;
            switch (id) {
            case kEventCapturing: handler = &CSnapshotDlg::OnEventCapturing; break;
            case kEventRectMoving: handler = &CSnapshotDlg::OnEventRectMoving; break;
            case kEventRectCaptured: handler = &CSnapshotDlg::OnEventRectCaptured; break;
            case kEventRectDbClk: handler = &CSnapshotDlg::OnEventRectDbClk; break;
            case kEventRectMoveHiddenAttr: handler = &CSnapshotDlg::OnEventRectMoveHiddenAttr; break;
            case kEventRectMoveShowAttr: handler = &CSnapshotDlg::OnEventRectMoveShowAttr; break;
            }
            canvas_->SubscribeEvent(id, handler, this);
        }
    penSize_ = 3;

    GetWindowRect(m_hWnd, &windowRect_);
    if (canvas_) {
        canvas_->SetScreenRect(windowRect_);
        canvas_->SetDialog(this);
    }
    SwitchScreenWatcher::Instance()->AddObserver(this);
    GlobalHookManager::Instance()->AddHookObserver(this);
}

void CSnapshotDlg::PlaceOnMonitor(bool switching)
{
    // The monitor whose picture was taken, not the one under the pointer now: the pointer may
    // have moved on since, and another monitor's record has no picture yet. The watcher then
    // follows the pointer there with a fresh one.
    MonitorRecord* record = Monitors().size() == 1 ? MonitorAt(POINT{0, 0}) : MonitorAt(CapturePoint());
    if (!switching) WaitForScreenImage();
    if (!record) return;
    const RECT& physical = record->PhysicalRect();
    const int w = physical.right - physical.left, h = physical.bottom - physical.top;
    if (canvas_) {
        canvas_->SetCanvasSize(w, h);
        canvas_->SetFrozenImage(record->Image());
    }
    if (selector_) selector_->EnableWindow(TRUE);
    if (magnifier_) magnifier_->Move(0, 0, w, h);
    SetWindowPos(m_hWnd, HWND_TOPMOST, physical.left, physical.top, w, h, SWP_SHOWWINDOW);
    SetForegroundWindow(m_hWnd);
    // Keys must come here even when another window of the desktop held the keyboard.
    ::SetFocus(m_hWnd);
}

// ---- keys and mouse --------------------------------------------------------------------------

BOOL CSnapshotDlg::OnKeyDown(UINT vk)
{
    // No text editors yet: nothing holds the keyboard for typing.
    const bool ctrl = KeyDown(VK_CONTROL);
    if (vk == 'S' && ctrl) {
        EndSave();
        return TRUE;
    }
    switch (vk) {
    case VK_RETURN: EndFinish(); return TRUE;
    case VK_SPACE: EndPin(); return TRUE;
    case VK_ESCAPE: EndEscape(); return TRUE;
    case VK_SHIFT:
        if (canvas_) canvas_->SetShiftHeld(true);
        break;
    }
    return FALSE;
}

void CSnapshotDlg::OnKeyUp(UINT vk)
{
    if (vk == VK_SHIFT && canvas_) canvas_->SetShiftHeld(false);
}

void CSnapshotDlg::OnDoubleClick()
{
    if (ended_) return;
    if (canvas_) canvas_->DoubleClick();
}

BOOL CSnapshotDlg::OnRightButtonUp()
{
    const int records = canvas_ ? canvas_->ActionCount() : 0;
    if (records > 1) return FALSE;
    if (records == 1) {
        ResetToRegionSelection();
        return TRUE;
    }
    EndRightButton();
    return TRUE;
}

void CSnapshotDlg::ResetToRegionSelection()
{
    if (canvas_) {
        canvas_->Reset();
        canvas_->FlushRedraw();
        EventPushActionHistory evt(canvas_);
        evt.historyEmpty = true;
        canvas_->FireEvent(evt);
    }
    for (SWindow* w : {sizeLabel_, operateBar_, attrBar_})
        if (w) w->SetVisible(FALSE, TRUE);
    penSize_ = 3;
    currentToolButton_ = -1;
}

void CSnapshotDlg::OnActivate(bool active)
{
    GlobalHookManager* hooks = GlobalHookManager::Instance();
    if (active) hooks->AddKeyPreventer(WindowAndDirectionKeyPrevent::Instance());
    else hooks->RemoveKeyPreventer(WindowAndDirectionKeyPrevent::Instance());
    active_ = active;
}

int CSnapshotDlg::OnKeyboardEvent(int code, WPARAM wParam, LPARAM lParam)
{
    // Ctrl+Alt+Z arrives as a system key; it would undo every annotation. Nothing is drawn
    // before annotations exist, so the key only passes on.
    return kHookPass;
}

void CSnapshotDlg::OnFontSizeChosen(int index) {}

// ---- monitor switch --------------------------------------------------------------------------

void CSnapshotDlg::OnSwitchScreen(int distanceX, int distanceY, POINT pointer)
{
    if (m_hWnd)
        SendMessageW(m_hWnd, kMsgSwitchScreen, MAKEWPARAM(distanceX, distanceY), MAKELPARAM(pointer.x, pointer.y));
}

void CSnapshotDlg::OnMonitorSwitch(POINT p)
{
    if (ended_) return;
    CaptureMonitorAt(p);
    MonitorRecord* record = MonitorAt(CapturePoint());
    if (!record) return;
    const RECT physical = record->PhysicalRect();
    SwitchScreenWatcher::Instance()->SetCurrentMonitor(physical);
    const int w = physical.right - physical.left, h = physical.bottom - physical.top;
    {
        std::unique_lock<std::mutex> paint;
        if (canvas_) paint = std::unique_lock<std::mutex>(canvas_->PaintLock());
        if (canvas_) canvas_->SetScreenRect(physical);
        ::ShowWindow(m_hWnd, SW_HIDE);

        // The new monitor's picture replaces every earlier one.
        HBITMAP grabbed = TakePendingCapture();
        SAutoRefPtr<IBitmapS> image;
        image.Attach(BitmapFromHbitmap(grabbed, w, h, [](HBITMAP h) { DeleteObject(h); }));
        for (MonitorRecord* m : Monitors()) m->SetImage(nullptr);
        record->SetImage(image);

        if (canvas_) {
            canvas_->SetCanvasSize(w, h);
            canvas_->SetFrozenImage(image);
            canvas_->SetFullRedraw();
        }
        if (selector_) selector_->EnableWindow(TRUE);
        if (magnifier_) magnifier_->Move(0, 0, w, h);
    }
    windowRect_ = physical;
    SetWindowPos(m_hWnd, HWND_TOPMOST, physical.left, physical.top, w, h, SWP_SHOWWINDOW);
    SetForegroundWindow(m_hWnd);
    ::ShowWindow(m_hWnd, SW_SHOW);
    if (canvas_) canvas_->FlushRedraw();

    if (SNotifyCenter* centre = SNotifyCenter::getSingletonPtr()) {
        EventSwitchScreen evt(nullptr);
        centre->FireEventSync(&evt);
    }
    barFirstPlacement_ = true;
}

// ---- canvas events ---------------------------------------------------------------------------

bool CSnapshotDlg::OnEventCapturing(SEvtArgs*)
{
    if (!canvas_ || EqualRect(&canvas_->Selection(), &cachedSelection_)) return true;
    cachedSelection_ = canvas_->Selection();
    if (sizeLabel_ && !sizeLabel_->IsVisible()) sizeLabel_->SetVisible(TRUE, TRUE);
    RefreshSizeLabel();
    return true;
}

bool CSnapshotDlg::OnEventRectMoving(SEvtArgs*)
{
    RefreshSizeLabel();
    PlaceOperateBar();
    return true;
}

bool CSnapshotDlg::OnEventRectCaptured(SEvtArgs*)
{
    for (SWindow* w : {sizeLabel_, operateBar_})
        if (w && !w->IsVisible()) w->SetVisible(TRUE, TRUE);
    RefreshSizeLabel();
    PlaceOperateBar();
    if (magnifier_) magnifier_->SetVisible(FALSE, TRUE);
    if (selector_) {
        selector_->SetVisible(TRUE, TRUE);
        selector_->SetAttribute(L"display", L"true");
    }
    return true;
}

bool CSnapshotDlg::OnEventRectDbClk(SEvtArgs*)
{
    EndDoubleClick();
    return true;
}

bool CSnapshotDlg::OnEventRectMoveHiddenAttr(SEvtArgs*)
{
    if (attrBar_ && attrBar_->IsVisible()) {
        attrBarHiddenByMove_ = true;
        attrBar_->SetVisible(FALSE, TRUE);
    }
    return true;
}

bool CSnapshotDlg::OnEventRectMoveShowAttr(SEvtArgs*)
{
    if (attrBarHiddenByMove_ && attrBar_) {
        attrBar_->SetVisible(TRUE, TRUE);
        attrBarHiddenByMove_ = false;
    }
    return true;
}

void CSnapshotDlg::OnPushActionHistory(EventPushActionHistory* e)
{
    if (!revokeButton_) return;
    revokeButton_->EnableWindow(e->historyEmpty ? FALSE : TRUE, TRUE);
    if (e->historyEmpty && currentToolButton_ == -1 && canvas_) canvas_->SetToolActive(false);
}

void CSnapshotDlg::RefreshSizeLabel()
{
    if (!sizeLabel_ || !canvas_) return;
    const RECT& s = canvas_->Selection();
    wchar_t text[64];
    swprintf(text, 64, L"%d \u00D7 %d", (int)(s.right - s.left), (int)(s.bottom - s.top));
    sizeLabel_->SetWindowText(text);
    const CRect label = sizeLabel_->GetWindowRect();
    int y = s.top - 1 - label.Height();
    if (y < 0) y = s.top;
    sizeLabel_->Move(s.left, y, label.Width(), label.Height());
}

void CSnapshotDlg::PlaceOperateBar()
{
    if (!operateBar_ || !canvas_) return;
    const RECT& s = canvas_->Selection();
    const CSize size = operateBar_->GetDesiredSize();
    int x = s.right - size.cx;
    if (x < 0) x = 0;
    int y = s.bottom + 10;
    operateBar_->Move(x, y, size.cx, size.cy);
}

// ---- endings ---------------------------------------------------------------------------------

void CSnapshotDlg::Finish(INT_PTR code)
{
    ended_ = true;
    EndDialog(code);
    PostQuitMessage(0);
}

void CSnapshotDlg::EndFinish()
{
    if (ended_) return;
    if (canvas_) canvas_->BuildResult(true);
    Finish(1);
}

void CSnapshotDlg::EndDoubleClick()
{
    if (ended_) return;
    SwitchScreenWatcher::Instance()->stop = true;
    Finish(1);
}

void CSnapshotDlg::EndPin()
{
    if (ended_) return;
    if (canvas_) {
        canvas_->BuildResult(false);
        pinnedRect_ = canvas_->Selection();
    }
    pinRequested_ = true;
    Finish(1);
}

void CSnapshotDlg::EndSave()
{
    if (ended_) return;
    const std::wstring path = ShowSaveDialog(m_hWnd, MakeDefaultFileName());
    if (path.empty() || !canvas_) return;
    // The result image itself is saved (the clipboard may belong to another program by now);
    // it goes to the clipboard as well.
    if (!canvas_->BuildResult(true)) return;
    if (SaveBitmapToFile(path, ResultImage())) {
        ended_ = true;
        PostQuitMessage(0);
    }
}

void CSnapshotDlg::EndCancel()
{
    if (ended_) return;
    SwitchScreenWatcher::Instance()->stop = true;
    SwitchScreenWatcher::Instance()->ClearObservers();
    Finish(1);
}

void CSnapshotDlg::EndEscape()
{
    if (ended_) return;
    SwitchScreenWatcher::Instance()->stop = true;
    SwitchScreenWatcher::Instance()->ClearObservers();
    if (canvas_) {
        canvas_->GetEventSet()->UnsubscribeEvent(kEventRectDbClk, &CSnapshotDlg::OnEventRectDbClk, this);
        canvas_->GetEventSet()->UnsubscribeEvent(kEventCapturing, &CSnapshotDlg::OnEventCapturing, this);
        canvas_->GetEventSet()->UnsubscribeEvent(kEventRectMoving, &CSnapshotDlg::OnEventRectMoving, this);
        canvas_->GetEventSet()->UnsubscribeEvent(kEventRectCaptured, &CSnapshotDlg::OnEventRectCaptured, this);
    }
    Finish(2);
}

void CSnapshotDlg::EndRightButton()
{
    if (ended_) return;
    SwitchScreenWatcher::Instance()->stop = true;
    Finish(2);
}
