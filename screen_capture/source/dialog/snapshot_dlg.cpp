#include "snapshot_dlg.h"

#include "../control/editor_events.h"
#include "../control/magnifier.h"
#include "toolbar_tables.h"
#include "../control/selector.h"
#include "../control/snapshot_ctrl.h"
#include "bitmap_conversions.h"
#include "capture_keys.h"
#include "capture_session.h"
#include "clipboard_output.h"
#include "file_output.h"
#include "pin_dlg.h"
#include "wine_detection.h"
#if SCREENSHOT_WIDGET_GEOMETRY
#include "widget_geometry_reply.h"
#endif

#include <windowsx.h>

#include <cstdio>

using namespace SOUI;

namespace {

bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
bool AsyncKeyDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

// The host's own timers stay below the toolkit's widget timers (0x100 and up).
constexpr UINT_PTR kBuildToolbarsTimer = 0x7E;
constexpr UINT_PTR kPreparePinTimer = 0x7C;

// The events of the canvas the dialog subscribes to, in subscription order.
constexpr int kCanvasEvents[] = {kEventCapturing, kEventRectMoving,         kEventRectCaptured,
                                 kEventRectDbClk, kEventRectMoveHiddenAttr, kEventRectMoveShowAttr};

}  // namespace

CSnapshotDlg::CSnapshotDlg(CaptureSession& session) : SHostDialog(L"LAYOUT:XML_DLG_SCREENSHOT"), session_(session) {}

MonitorScale CSnapshotDlg::Scale() const { return session_.Scale(); }

std::unique_ptr<CPinDlg> CSnapshotDlg::TakePreparedPin() { return std::move(preparedPin_); }

CSnapshotDlg::~CSnapshotDlg()
{
    session_.Watcher().RemoveObserver(this);
    GlobalHookManager::Instance()->RemoveHookObserver(this);
    // Deactivation removed the preventer; make sure before it goes.
    GlobalHookManager::Instance()->RemoveKeyPreventer(WindowAndDirectionKeyPrevent::Instance());
    WindowAndDirectionKeyPrevent::DeleteInstance();
}

BOOL CSnapshotDlg::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
#if SCREENSHOT_WIDGET_GEOMETRY
    if (msg == WM_COPYDATA && lp && ReplyWithWidgetGeometry(*this, (HWND)wp, *(const COPYDATASTRUCT*)lp)) {
        result = TRUE;
        return TRUE;
    }
#endif
    switch (msg) {
    case WM_INITDIALOG:
        OnInitDialog();
        result = 1;
        return TRUE;
    case WM_ERASEBKGND: result = 1; return TRUE;
    case WM_KEYDOWN: result = 0; return OnKeyDown((UINT)wp);
    case WM_KEYUP: OnKeyUp((UINT)wp); return FALSE;
    case WM_LBUTTONDBLCLK: result = 0; return OnDoubleClick(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
    case WM_RBUTTONUP: result = 0; return OnRightButtonUp();
    case WM_ACTIVATE: OnActivate(LOWORD(wp) != WA_INACTIVE); return FALSE;
    case WM_TIMER:
        if (wp == kLookAgainTimer) {
            ::KillTimer(hwnd, kLookAgainTimer);
            CheckDisplayLayout();
            result = 0;
            return TRUE;
        }
        if (wp == kPreparePinTimer) {
            ::KillTimer(hwnd, kPreparePinTimer);
            if (!preparedPin_ && !ended_) preparedPin_ = PreparePinWindow();
            result = 0;
            return TRUE;
        }
        if (wp != kBuildToolbarsTimer) return FALSE;
        ::KillTimer(hwnd, kBuildToolbarsTimer);
        EnsureToolbars();
        WatchDisplayChanges();
        // Then, when nothing else waits, the window a pin ending would show.
        ::SetTimer(hwnd, kPreparePinTimer, 0, nullptr);
        result = 0;
        return TRUE;
    case WM_DISPLAYCHANGE:
        CheckDisplayLayout();
        // The toolkit sees it too.
        return FALSE;
    case kMsgDisplayChanged:
        CheckDisplayLayout();
        result = 0;
        return TRUE;
    case kMsgSwitchScreen:
        // The watcher read the pointer before it sent this; a press that came meanwhile (its
        // message waits behind this one) fixes the dialog on this monitor.
        if (!session_.Watcher().HoldsMonitor()) OnMonitorSwitch(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)});
        result = 0;
        return TRUE;
    }
    return FALSE;
}

// ---- initialisation --------------------------------------------------------------------------

void CSnapshotDlg::OnInitDialog()
{
    // The window and its children are made while the start-up capture runs; what comes now
    // reads the capture's picture, so it waits for it here. Meanwhile the buffer of the first
    // frame is made ready at the size of the monitor it will cover (the monitors and the
    // capture's point are known before the dialog is made).
    canvas_ = FindChildByName2<SSnapshotCtrl>(L"snapshot");
    if (canvas_) canvas_->UseSession(session_);
    if (const MonitorRecord* record = session_.CapturedMonitor()) {
        const RECT& physical = record->PhysicalRect();
        PrepareBackBuffer(CSize(physical.right - physical.left, physical.bottom - physical.top));
        // With the window list complete, the window under the pointer is picked for the first
        // frame while the capture still runs.
        session_.WaitForWindowList();
        if (canvas_) {
            canvas_->SetScreenRect(physical);
            canvas_->PickUnderPointer();
        }
    }
    session_.WaitForScreenImage();
    if (canvas_) {
        canvas_->InitChildren();
        selector_ = canvas_->Selector();
        magnifier_ = canvas_->Magnifier();
    }

    PlaceOnMonitor();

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
    ChooseDot(kStartDot);
    OnFontSizeChosen(kStartFontRow);
    ChooseColour(kStartColourIndex);

    GetWindowRect(m_hWnd, &windowRect_);
    if (canvas_) canvas_->SetScreenRect(windowRect_);
    session_.Watcher().AddObserver(this);
    GlobalHookManager::Instance()->AddHookObserver(this);
    // Timer messages come after paints: the bars are built once the picture is on the screen.
    // The watch for display changes starts then too.
    ::SetTimer(m_hWnd, kBuildToolbarsTimer, 0, nullptr);
}

void CSnapshotDlg::WatchDisplayChanges()
{
    // Windows announces a new monitor layout with WM_DISPLAYCHANGE; under Wine the watch
    // tells of one. A change since the start-up task noted the layout (while the start-up
    // capture ran, or since) is looked for now.
    if (RunningUnderWine()) displayWatch_.Start(m_hWnd, kMsgDisplayChanged);
    CheckDisplayLayout();
}

void CSnapshotDlg::PrepareFirstFrame(CaptureSession& session)
{
    if (const MonitorRecord* record = session.CapturedMonitor()) {
        const RECT& physical = record->PhysicalRect();
        ReserveFirstOpaqueBuffer(CSize(physical.right - physical.left, physical.bottom - physical.top));
    }
}

void CSnapshotDlg::PlaceOnMonitor()
{
    MonitorRecord* record = session_.CapturedMonitor();
    if (!record) return;
    const RECT& physical = record->PhysicalRect();
    const int w = physical.right - physical.left, h = physical.bottom - physical.top;
    if (canvas_) {
        canvas_->SetCanvasSize(w, h);
        canvas_->SetFrozenImage(record->Image());
    }
    if (selector_) selector_->EnableWindow(TRUE);
    if (SMagnifier* loupe = AsMagnifier(magnifier_)) loupe->ShowOver(record->Image(), w, h, false);
    SetWindowPos(m_hWnd, HWND_TOPMOST, physical.left, physical.top, w, h, SWP_SHOWWINDOW);
    SetForegroundWindow(m_hWnd);
    // Keys must come here even when another window of the desktop held the keyboard.
    ::SetFocus(m_hWnd);
}

// ---- keys and mouse --------------------------------------------------------------------------

bool CSnapshotDlg::TextEditing() const { return canvas_ && canvas_->FocusedEditor(); }

BOOL CSnapshotDlg::OnKeyDown(UINT vk)
{
    // A key an input method took for its composition: nothing for the capture.
    if (vk == VK_PROCESSKEY) return TRUE;
    // While the box being typed in composes, every key is the composition's (Enter, Space,
    // Esc and Ctrl+Z above all never end or undo anything of the capture).
    if (CEdit* typing = canvas_ ? canvas_->FocusedEditor() : nullptr; typing && typing->Composing()) {
        typing->CompositionKey(vk);
        return TRUE;
    }
    const bool ctrl = KeyDown(VK_CONTROL);
    const bool typing = TextEditing();
    // Ctrl+S saves even while typing; the other keys that end or edit the capture belong to
    // the text while a text box holds the keyboard.
    if (vk == 'S' && ctrl) {
        EndSave();
        return TRUE;
    }
    switch (vk) {
    case VK_RETURN:
        if (typing) break;
        EndFinish();
        return TRUE;
    case 'Z':
        if (ctrl && !KeyDown(VK_MENU) && !typing && canvas_) canvas_->Revoke();
        break;
    case 'Y':
        if (ctrl && !typing && canvas_) canvas_->Redo();
        break;
    case VK_SPACE:
        if (typing) break;
        EndPin();
        return TRUE;
    case VK_ESCAPE:
        if (typing) {
            canvas_->FocusedEditor()->KillFocus();
            return TRUE;
        }
        EndEscape();
        return TRUE;
    }
    // While an annotation is picked up, the keys are its (arrows nudge it, Delete deletes it,
    // Shift constrains its drag).
    if (SSelector* selector = AsSelector(selector_); selector && selector->HasSelection()) {
        // The pointer in canvas pixels: the monitor that holds the capture starts at (0, 0).
        POINT cursor{};
        GetCursorPos(&cursor);
        const RECT monitor = session_.CaptureMonitorRect();
        return selector->OnEditKey(vk, POINT{cursor.x - monitor.left, cursor.y - monitor.top}) ? TRUE : FALSE;
    }
    if (vk == VK_SHIFT && canvas_) canvas_->SetShiftHeld(true);
    if (OnArrowKey(vk)) return TRUE;
    if (vk == 'C' && !ctrl && !KeyDown(VK_MENU) && CopyColourUnderPointer(KeyDown(VK_SHIFT))) return TRUE;
    return FALSE;
}

bool CSnapshotDlg::OnArrowKey(UINT vk)
{
    if (!canvas_) return false;
    ArrowState state;
    state.regionPending = canvas_->RegionPending();
    state.pressed = canvas_->Pressed();
    SSelector* selector = AsSelector(selector_);
    state.drawingPicked = selector && selector->HasSelection();
    state.typing = TextEditing();
    const POINT step = ArrowStep(vk, KeyDown(VK_SHIFT));
    const RECT canvas{0, 0, windowRect_.right - windowRect_.left, windowRect_.bottom - windowRect_.top};
    switch (ArrowTargetFor(vk, state, KeyDown(VK_CONTROL))) {
    case ArrowTarget::None: return false;
    case ArrowTarget::Pointer: StepPointerBy(step); return true;
    case ArrowTarget::Region: canvas_->StepRegionTo(MoveRegionByStep(canvas_->Selection(), step, canvas)); return true;
    case ArrowTarget::RegionEdge:
        canvas_->StepRegionTo(ResizeRegionByStep(canvas_->Selection(), step, canvas));
        return true;
    }
    return false;
}

void CSnapshotDlg::StepPointerBy(POINT step)
{
    POINT cursor{};
    if (!GetCursorPos(&cursor)) return;
    const POINT to = StepPointer(cursor, step, windowRect_);
    // The real pointer moves, so that a click or a drag goes on from where the keys left it.
    SetCursorPos(to.x, to.y);
    // Whether the mouse hook hears a moved pointer and a move message follows differs between
    // systems: the loupe is told, and the canvas gets the move a real one would bring (a second
    // one at the same point changes nothing).
    if (SMagnifier* loupe = AsMagnifier(magnifier_)) loupe->FollowPointer(to);
    POINT client = to;
    if (ScreenToClient(m_hWnd, &client)) PostMessageW(m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y));
}

bool CSnapshotDlg::CopyColourUnderPointer(bool decimal)
{
    SMagnifier* loupe = AsMagnifier(magnifier_);
    BYTE red = 0, green = 0, blue = 0;
    if (!loupe || !loupe->Showing() || !loupe->ColourUnderPointer(red, green, blue)) return false;
    // The colour the panel shows, which is the frozen picture's. The capture goes on.
    const std::wstring text = decimal ? DecimalColourText(red, green, blue) : HexColourText(red, green, blue);
    if (CopyTextToClipboard(text, m_hWnd)) loupe->ShowNote(ColourCopiedText());
    return true;
}

void CSnapshotDlg::OnKeyUp(UINT vk)
{
    if (vk != VK_SHIFT) return;
    if (canvas_) canvas_->SetShiftHeld(false);
    if (SSelector* selector = AsSelector(selector_); selector && selector->HasSelection()) selector->ShiftReleased();
}

BOOL CSnapshotDlg::OnDoubleClick(POINT p)
{
    if (ended_) return TRUE;
    // Inside the text box being typed in, a double click selects a word there.
    if (CEdit* typing = canvas_ ? canvas_->FocusedEditor() : nullptr) {
        if (typing->Host() && typing->Host()->AllowEdit() && typing->GetWindowRect().PtInRect(p)) return FALSE;
    }
    // A double click on the bars is two clicks on them, never the end of the capture.
    if (attrBar_ && attrBar_->IsVisible() && attrBar_->GetWindowRect().PtInRect(p)) return TRUE;
    if (operateBar_ && operateBar_->IsVisible() && operateBar_->GetWindowRect().PtInRect(p)) {
        for (int id = kToolButtonFirst; id <= kToolButtonLast; ++id) {
            SWindow* b = toolButtons_[id - kToolButtonFirst];
            if (b && b->GetWindowRect().PtInRect(p)) ChooseTool(id);
        }
        return TRUE;
    }
    if (canvas_) canvas_->DoubleClick();
    return TRUE;
}

BOOL CSnapshotDlg::OnRightButtonUp()
{
    const int records = canvas_ ? canvas_->HistoryCount() : 0;
    // Something drawn or a text box showing: the click goes on to the widgets.
    if (records > 1 || (canvas_ && canvas_->VisibleEditorCount() > 0)) return FALSE;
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
        canvas_->ClearHistory();
        canvas_->Reset();
        canvas_->FlushRedraw();
        EventPushActionHistory evt(canvas_);
        evt.historyEmpty = true;
        canvas_->FireEvent(evt);
    }
    for (SWindow* w : {sizeLabel_, operateBar_, attrBar_})
        if (w) w->SetVisible(FALSE, TRUE);
    ChooseDot(kStartDot);
    ChooseColour(kResetColourIndex);
    CheckToolButton(-1);
    if (mosaicSlider_) mosaicSlider_->SetValue(ToolState::kStartMosaicLevel);
    if (canvas_) canvas_->Tools().mosaicLevel = ToolState::kStartMosaicLevel;
    OnFontSizeChosen(kResetFontRow);
    currentToolButton_ = -1;
    cachedSelection_ = RECT{};
}

void CSnapshotDlg::OnActivate(bool active)
{
    GlobalHookManager* hooks = GlobalHookManager::Instance();
    if (active)
        hooks->AddKeyPreventer(WindowAndDirectionKeyPrevent::Instance());
    else
        hooks->RemoveKeyPreventer(WindowAndDirectionKeyPrevent::Instance());
    active_ = active;
}

int CSnapshotDlg::OnKeyboardEvent(int code, WPARAM wParam, LPARAM lParam)
{
    // Ctrl+Alt+Z arrives as a system key, so it is caught here: it undoes everything, once per
    // press. The key passes on either way. The hook runs before this thread has taken the
    // modifiers' own messages off its queue (a busy machine lags behind by several keys), so
    // the modifiers are read as the keyboard has them, not as the thread last saw them.
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    const bool press = wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN;
    if (key && press && key->vkCode == 'Z' && AsyncKeyDown(VK_CONTROL) && AsyncKeyDown(VK_MENU) && active_ &&
        !TextEditing() && canvas_)
        canvas_->RevokeAll();
    return kHookPass;
}

// ---- monitor switch --------------------------------------------------------------------------

void CSnapshotDlg::OnSwitchScreen(int distanceX, int distanceY, POINT pointer)
{
    if (m_hWnd)
        SendMessageW(m_hWnd, kMsgSwitchScreen, MAKEWPARAM(distanceX, distanceY), MAKELPARAM(pointer.x, pointer.y));
}

void CSnapshotDlg::OnMonitorSwitch(POINT p)
{
    // The pointer was read before the message came; the monitor there may be gone since.
    if (ended_ || !session_.Monitors().At(p)) return;
    session_.CaptureMonitorAt(p);
    MonitorRecord* record = session_.CaptureMonitor();
    if (!record) return;
    const RECT physical = record->PhysicalRect();
    session_.Watcher().SetCurrentMonitor(physical);
    const int w = physical.right - physical.left, h = physical.bottom - physical.top;
    {
        std::unique_lock<std::mutex> paint, loupeLock;
        if (canvas_) paint = std::unique_lock<std::mutex>(canvas_->PaintLock());
        SMagnifier* loupe = AsMagnifier(magnifier_);
        if (loupe) loupeLock = std::unique_lock<std::mutex>(loupe->Lock());
        if (canvas_) canvas_->SetScreenRect(physical);
        // The dialog is not hidden while its picture is replaced: hiding hands the activation
        // (and the keyboard) to another window, and under Wine keys pressed after the move
        // then went nowhere. It is moved once the new picture is in place and painted at once.

        // The new monitor's picture replaces every earlier one.
        HBITMAP grabbed = session_.TakePendingCapture();
        SAutoRefPtr<IBitmapS> image;
        image.Attach(BitmapFromCapture(grabbed, w, h));
        session_.LetGoOfPictures();
        record->SetImage(image);

        if (canvas_) {
            // A fresh, empty collection for the new monitor.
            canvas_->Collection().Clear();
            canvas_->SetCanvasSize(w, h);
            canvas_->SetFrozenImage(image);
            canvas_->SetFullRedraw();
        }
        if (selector_) selector_->EnableWindow(TRUE);
        // At the new monitor's scale.
        if (loupe) loupe->ShowOver(image, w, h, true);
    }
    session_.Watcher().WaitForSweep();
    windowRect_ = physical;
    // With the new monitor's windows swept, the window under the pointer stands out from the
    // first frame there.
    if (canvas_) canvas_->PickUnderPointer();
    SetWindowPos(m_hWnd, HWND_TOPMOST, physical.left, physical.top, w, h, SWP_SHOWWINDOW);
    SetForegroundWindow(m_hWnd);
    ::SetFocus(m_hWnd);
    if (canvas_) canvas_->FlushRedraw();
    UpdateWindow(m_hWnd);

    // The scale-aware bars apply their sizes and skins for the new monitor's scale.
    if (SNotifyCenter* centre = SNotifyCenter::getSingletonPtr()) {
        EventSwitchScreen evt(nullptr);
        centre->FireEventSync(&evt);
    }
    barFirstPlacement_ = true;
}

// ---- canvas events ---------------------------------------------------------------------------

bool CSnapshotDlg::OnEventCapturing(SEvtArgs*)
{
    EnsureToolbars();
    if (!canvas_ || EqualRect(&canvas_->Selection(), &cachedSelection_)) return true;
    cachedSelection_ = canvas_->Selection();
    if (sizeLabel_ && !sizeLabel_->IsVisible()) sizeLabel_->SetVisible(TRUE, TRUE);
    RefreshSizeLabel();
    return true;
}

bool CSnapshotDlg::OnEventRectMoving(SEvtArgs*)
{
    EnsureToolbars();
    RefreshSizeLabel();
    PlaceOperateBar();
    return true;
}

bool CSnapshotDlg::OnEventRectCaptured(SEvtArgs*)
{
    EnsureToolbars();
    for (SWindow* w : {sizeLabel_, operateBar_})
        if (w && !w->IsVisible()) w->SetVisible(TRUE, TRUE);
    RefreshSizeLabel();
    PlaceOperateBar();
    if (SMagnifier* loupe = AsMagnifier(magnifier_)) loupe->Freeze();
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
        PlaceAttrBar();
        attrBar_->SetVisible(TRUE, TRUE);
        attrBarHiddenByMove_ = false;
    }
    return true;
}

void CSnapshotDlg::OnPushActionHistory(EventPushActionHistory* e)
{
    EnsureToolbars();
    if (revokeButton_) revokeButton_->EnableWindow(e->historyEmpty ? FALSE : TRUE, TRUE);
    if (e->historyEmpty && currentToolButton_ == -1 && canvas_) canvas_->Tools().active = false;
}

void CSnapshotDlg::OnRevoke()
{
    if (canvas_) canvas_->Revoke();
}

void CSnapshotDlg::OnRevokeAll()
{
    if (canvas_) canvas_->RevokeAll();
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
    // A copy the clipboard refused (another program kept it open all the while) would lose the
    // capture: it stays open instead, to be copied again, saved or pinned.
    if (canvas_ && canvas_->BuildResult(false) && !canvas_->CopyResult()) return;
    Finish(1);
}

void CSnapshotDlg::EndDoubleClick()
{
    if (ended_) return;
    session_.Watcher().StopSoon();
    Finish(1);
}

void CSnapshotDlg::EndPin()
{
    if (ended_) return;
    if (canvas_) {
        const RECT region = canvas_->Selection();
        ReservePinFirstFrame(SIZE{region.right - region.left, region.bottom - region.top});
    }
    if (canvas_ && canvas_->BuildResult(false)) {
        // The region in desktop pixels: the canvas's origin is the covered monitor's corner.
        RECT capture = canvas_->Selection();
        OffsetRect(&capture, windowRect_.left, windowRect_.top);
        pin_ = PinRequest{canvas_->TakeResult(), capture};
    }
    pinRequested_ = true;
    Finish(1);
}

void CSnapshotDlg::EndSave()
{
    if (ended_ || saving_) return;
    // The layout is looked at again once the save dialog is closed.
    saving_ = true;
    const std::wstring path = ShowSaveDialog(m_hWnd, MakeDefaultFileName());
    saving_ = false;
    if (path.empty() || !canvas_) return;
    // The result image itself is saved (the clipboard may belong to another program by now);
    // it goes to the clipboard as well.
    if (!canvas_->BuildResult(true)) return;
    if (SaveBitmapToFile(path, canvas_->Result())) {
        ended_ = true;
        PostQuitMessage(0);
    }
}

void CSnapshotDlg::EndCancel()
{
    if (ended_) return;
    session_.Watcher().StopSoon();
    session_.Watcher().ClearObservers();
    Finish(1);
}

void CSnapshotDlg::EndEscape()
{
    if (ended_) return;
    session_.Watcher().StopSoon();
    session_.Watcher().ClearObservers();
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
    session_.Watcher().StopSoon();
    Finish(2);
}
