#include "snapshot_dlg.h"

#include "../control/editor_events.h"
#include "../control/magnifier.h"
#include "../control/selector.h"
#include "../control/snapshot_ctrl.h"
#include "bitmap_conversions.h"
#include "capture_keys.h"
#include "capture_session.h"
#include "clipboard_output.h"
#include "pin_dlg.h"
#include "scroll_mode.h"
#include "wine_detection.h"
#if SCREENSHOT_WIDGET_GEOMETRY
#include "widget_geometry_reply.h"
#endif

#include <windowsx.h>

using namespace SOUI;

namespace {

bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// The host's own timers stay below the toolkit's widget timers (0x100 and up).
constexpr UINT_PTR kBuildToolbarsTimer = 0x7E;
constexpr UINT_PTR kPreparePinTimer = 0x7C;

// An event of the canvas the dialog subscribes to, and its handler.
struct CanvasEvent {
    int id;
    bool (CSnapshotDlg::*handler)(SEvtArgs*);
};

}  // namespace

CSnapshotDlg::CSnapshotDlg(CaptureSession& session) : SHostDialog(L"LAYOUT:XML_DLG_SCREENSHOT"), session_(session) {}

MonitorScale CSnapshotDlg::Scale() const { return session_.Scale(); }

std::unique_ptr<CPinDlg> CSnapshotDlg::TakePreparedPin() { return std::move(preparedPin_); }

CSnapshotDlg::~CSnapshotDlg()
{
    scroll_.reset();
    session_.Watcher().RemoveObserver(this);
    GlobalHookManager::Instance()->RemoveHookObserver(this);
    // Deactivation removed the preventer; make sure before it goes.
    GlobalHookManager::Instance()->RemoveKeyPreventer(WindowAndDirectionKeyPrevent::Instance());
    WindowAndDirectionKeyPrevent::DeleteInstance();
}

BOOL CSnapshotDlg::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
#if SCREENSHOT_WIDGET_GEOMETRY
    if (AnswerWidgetGeometry(*this, msg, wp, lp, result)) return TRUE;
#endif
    if (scroll_ && scroll_->OnMessage(msg, wp, lp)) {
        result = 0;
        return TRUE;
    }
    switch (msg) {
    case kMsgScrollCommand:
        OnScrollCommand(static_cast<ScrollCommand>(wp));
        result = 0;
        return TRUE;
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
            if (!preparedPin_ && !ended_) preparedPin_ = PreparePinWindow(&session_);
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
    bars_.Attach(canvas_, AsSelector(selector_));

    PlaceOnMonitor();

    const CanvasEvent canvasEvents[] = {
        {kEventCapturing, &CSnapshotDlg::OnEventCapturing},
        {kEventRectMoving, &CSnapshotDlg::OnEventRectMoving},
        {kEventRectCaptured, &CSnapshotDlg::OnEventRectCaptured},
        {kEventRectDbClk, &CSnapshotDlg::OnEventRectDbClk},
        {kEventRectMoveHiddenAttr, &CSnapshotDlg::OnEventRectMoveHiddenAttr},
        {kEventRectMoveShowAttr, &CSnapshotDlg::OnEventRectMoveShowAttr},
    };
    if (canvas_)
        for (const CanvasEvent& e : canvasEvents) canvas_->SubscribeEvent(e.id, e.handler, this);
    bars_.ChooseDot(kStartDot);
    bars_.OnFontSizeChosen(kStartFontRow);
    bars_.ChooseColour(kStartColourIndex);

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

BOOL CSnapshotDlg::OnDoubleClick(POINT p)
{
    if (ended_) return TRUE;
    // Inside the text box being typed in, a double click selects a word there.
    if (CEdit* typing = canvas_ ? canvas_->FocusedEditor() : nullptr) {
        if (typing->Host() && typing->Host()->AllowEdit() && typing->GetWindowRect().PtInRect(p)) return FALSE;
    }
    // A double click on the bars is two clicks on them, never the end of the capture.
    if (bars_.TakeDoubleClick(p)) return TRUE;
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
    End(Ending::RightButton);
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
    bars_.StartOver();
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
    bars_.MonitorChanged();
}

// ---- canvas events ---------------------------------------------------------------------------

bool CSnapshotDlg::OnEventCapturing(SEvtArgs*)
{
    EnsureToolbars();
    bars_.RegionPicking();
    return true;
}

bool CSnapshotDlg::OnEventRectMoving(SEvtArgs*)
{
    EnsureToolbars();
    bars_.RegionMoving();
    return true;
}

bool CSnapshotDlg::OnEventRectCaptured(SEvtArgs*)
{
    EnsureToolbars();
    bars_.RegionFixed();
    if (SMagnifier* loupe = AsMagnifier(magnifier_)) loupe->Freeze();
    if (selector_) {
        selector_->SetVisible(TRUE, TRUE);
        selector_->SetAttribute(L"display", L"true");
    }
    return true;
}

bool CSnapshotDlg::OnEventRectDbClk(SEvtArgs*)
{
    End(Ending::DoubleClick);
    return true;
}

bool CSnapshotDlg::OnEventRectMoveHiddenAttr(SEvtArgs*)
{
    bars_.HideAttrBarForMove();
    return true;
}

bool CSnapshotDlg::OnEventRectMoveShowAttr(SEvtArgs*)
{
    bars_.ShowAttrBarAfterMove();
    return true;
}

void CSnapshotDlg::OnPushActionHistory(EventPushActionHistory* e)
{
    EnsureToolbars();
    RefreshCommandButtons(e->historyEmpty, true);
    bars_.HistoryChanged(e->historyEmpty);
}

void CSnapshotDlg::OnAnnotationShown(EventActivateOperatorAttr* e)
{
    EnsureToolbars();
    bars_.SyncToAnnotation(e);
}

void CSnapshotDlg::OnMosaicSlider(EventSliderPos* e) { bars_.OnMosaicSlider(e->nPos); }

void CSnapshotDlg::EnsureToolbars()
{
    if (bars_.Built()) return;
    bars_.EnsureBuilt(CommandButtons());
    // Nothing to undo until something is drawn.
    RefreshCommandButtons(!canvas_ || canvas_->HistoryCount() <= 1, false);
}
