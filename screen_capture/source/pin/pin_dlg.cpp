#include "pin_dlg.h"

#include "capture_keys.h"
#include "clipboard_picture.h"
#include "pin_from_clipboard.h"
#include "pin_opacity.h"
#include "clipboard_output.h"
#include "file_output.h"
#if SCREENSHOT_LAYERED_BUFFER
#include "layered_buffer_reply.h"
#endif
#include "editor_events.h"
#include "pin_bars.h"
#include "pin_canvas.h"
#include "pin_drawing_window.h"
#include "pin_picture.h"
#include "pin_picture_map.h"
#include "pin_placement.h"
#include "pin_settings.h"
#include "pin_view.h"
#include "repeating_shadow.h"
#include "selector.h"
#include "wine_detection.h"

#include <shellapi.h>
#include <windowsx.h>

#include <cstdio>
#include <vector>

using namespace SOUI;

namespace {

// The launcher, like the page opener and the monitor source below, sits in a static local: it
// starts out as the real one on first use, and the reference lets the setter replace it for the
// whole process.
CPinDlg::Launcher& LauncherSlot()
{
    static CPinDlg::Launcher launcher = &CPinDlg::LaunchProgram;
    return launcher;
}

void OpenPage(const std::wstring& page)
{
    ShellExecuteW(nullptr, L"open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

CPinDlg::PageOpener& OpenerSlot()
{
    static CPinDlg::PageOpener opener = &OpenPage;
    return opener;
}

CPinDlg::MonitorSource& MonitorSlot()
{
    static CPinDlg::MonitorSource source = &CurrentMonitorRects;
    return source;
}

RECT SystemWorkArea(POINT p)
{
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(MonitorFromPoint(p, MONITOR_DEFAULTTONEAREST), &info)) return RECT{};
    return info.rcWork;
}

CPinDlg::WorkAreaSource& WorkAreaSlot()
{
    static CPinDlg::WorkAreaSource source = &SystemWorkArea;
    return source;
}

// The high bit tells whether the key was down as of the message being handled, so Ctrl+C still
// counts when Ctrl is up again by the time a queued C is read.
bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// This program's file; empty when the path does not fit (a path cut short names another file).
std::wstring OwnPath()
{
    std::vector<wchar_t> path(32768);
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), (DWORD)path.size());
    return length > 0 && length < path.size() ? std::wstring(path.data(), length) : std::wstring();
}

// The format must take exactly one int; 64 characters are ample for the colour and position texts
// built here.
std::wstring Format(const wchar_t* format, int a)
{
    wchar_t text[64];
    std::swprintf(text, 64, format, a);
    return text;
}

// Under Wine a cached device context keeps the surface of the window it last drew on (the
// capture dialog's: as large as its monitor) until the context is handed out again. Taking
// every cached context at once, and giving them back, points them all at the desktop.
void ReleaseCachedWindowSurfaces()
{
    HDC contexts[16];
    for (HDC& dc : contexts) dc = GetDCEx(nullptr, nullptr, DCX_CACHE | DCX_WINDOW);
    for (HDC dc : contexts)
        if (dc) ReleaseDC(nullptr, dc);
}

// Only a web address is ever opened.
bool IsWebAddress(const std::wstring& page)
{
    return _wcsnicmp(page.c_str(), L"https://", 8) == 0 || _wcsnicmp(page.c_str(), L"http://", 7) == 0;
}

}  // namespace

// ---- construction ----------------------------------------------------------------------------

CPinDlg::CPinDlg(PinRequest request, const ScaleSource* scale) : CPinDlg(scale) { Adopt(std::move(request)); }

CPinDlg::CPinDlg(const ScaleSource* scale) : SHostWnd(L"LAYOUT:XML_DLG_PIN"), scale_(scale)
{
    SetIdleBufferRelease(kIdleBufferReleaseMs);
}

void CPinDlg::Adopt(PinRequest request)
{
    capture_ = request.capture;
    fitWorkArea_ = request.fitWorkArea;
    drawings_ = std::move(request.drawings);
    // A hand-over with nothing in it would keep a second copy of the picture for as long as the
    // pin lives; editing starts from the pin's own picture instead.
    if (drawings_ && drawings_->Empty()) drawings_.reset();
    picture_ =
        PinnedPicture(std::move(request.picture), capture_.right - capture_.left, capture_.bottom - capture_.top);
}

CPinDlg::~CPinDlg()
{
    displayWatch_.Stop();
    // The bars' and the drawing's windows are the pin's to own: they go first.
    bars_.reset();
    drawingWindow_.reset();
    DestroyWindow();
}

void CPinDlg::SetMargins(int width, int height)
{
    zoom_.marginWidth = width;
    zoom_.marginHeight = height;
}

void CPinDlg::OnInitDialog()
{
    const RECT& r = capture_;
    zoom_.imageWidth = r.right - r.left;
    zoom_.imageHeight = r.bottom - r.top;
    ready_ = true;
    label_ = FindChildByName(L"text_zoom");
    if (label_ && !label_->IsClass(SStatic::GetClassName())) label_ = nullptr;
    view_ = FindChildByName2<CPinView>(L"realwnddlg");
    shadow_ = FindChildByName2<SRepeatingShadow>(L"repeatingShadow");
    tipBkgnd_ = FindChildByName(L"copy_bkgnd");
    tipText_ = FindChildByName(L"copy_tips");
    canvas_ = FindChildByName2<SPinCanvas>(L"pinCanvas");
    if (canvas_) {
        canvas_->SubscribeEvent(kEventPushActionHistory, &CPinDlg::OnCanvasHistory, this);
        canvas_->SubscribeEvent(kEventActivateOperatorAttr, &CPinDlg::OnCanvasAnnotation, this);
        canvas_->SetRepaint([this](const RECT& area) { RepaintCanvasArea(area); });
    }
    if (view_) {
        view_->SetPicture(picture_.Pixels());
        view_->StartFlash();
    }
    monitors_ = MonitorSlot()();
    if (canvas_) ::PostMessageW(m_hWnd, kMakeEditingWindowsMessage, 0, 0);
    // Windows tells the window of a display change itself; Wine tells no window.
    if (RunningUnderWine()) displayWatch_.Start(m_hWnd, kDisplayChangedMessage);
}

SIZE CPinDlg::WindowSize() const
{
    RECT wr{};
    ::GetWindowRect(m_hWnd, &wr);
    return SIZE{wr.right - wr.left, wr.bottom - wr.top};
}

// ---- messages --------------------------------------------------------------------------------

BOOL CPinDlg::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
    result = 0;
    switch (msg) {
    case WM_INITDIALOG: OnInitDialog(); return TRUE;
    case WM_CLOSE:
        DestroyWindow();
        Quit();
        return TRUE;
    case WM_KEYDOWN: {
        const bool ctrl = KeyDown(VK_CONTROL);
        if (editing_ && (OnTypingKey(msg, wp, lp) || OnEditingKey((UINT)wp))) return TRUE;
        if (wp == VK_SPACE && !ctrl)
            BeginEditing();
        else if (wp == VK_ESCAPE)
            Quit();
        else if (ctrl && wp == 'C')
            Copy();
        else if (ctrl && wp == 'S')
            Save();
        else if (ctrl && (wp == VK_ADD || wp == VK_OEM_PLUS))
            ZoomStep(true);
        else if (ctrl && (wp == VK_SUBTRACT || wp == VK_OEM_MINUS))
            ZoomStep(false);
        else if (!ctrl && (wp == VK_LEFT || wp == VK_RIGHT || wp == VK_UP || wp == VK_DOWN))
            MoveBy(ArrowStep((UINT)wp, KeyDown(VK_SHIFT)));
        else
            return FALSE;
        return TRUE;
    }
    case WM_CHAR:
        return editing_ && OnTypingKey(msg, wp, lp);
    case WM_KEYUP:
        if (editing_ && OnTypingKey(msg, wp, lp)) return TRUE;
        if (editing_ && wp == VK_SHIFT && canvas_) {
            canvas_->SetShiftHeld(false);
            if (SSelector* selector = AsSelector(canvas_->Surface().Selector())) selector->ShiftReleased();
        }
        return FALSE;
    case WM_LBUTTONDOWN:
        if (editing_ && RouteToDrawing(msg, wp, lp)) return TRUE;
        BeginDrag(ScreenPoint(lp));
        return TRUE;
    case WM_MOUSEMOVE:
        if (editing_ && !dragging_ && RouteToDrawing(msg, wp, lp)) return TRUE;
        if (!dragging_) return FALSE;
        DragTo(ScreenPoint(lp));
        return TRUE;
    case WM_LBUTTONUP:
        if (editing_ && RouteToDrawing(msg, wp, lp)) return TRUE;
        if (dragging_) ::ReleaseCapture();  // ends the drag through WM_CAPTURECHANGED
        return FALSE;
    case WM_CAPTURECHANGED:
        if ((HWND)lp != hwnd) dragging_ = false;
        return FALSE;
    case WM_LBUTTONDBLCLK:
        // With Ctrl held it edits the pin; while editing the second click is a press.
        if (wp & MK_CONTROL) {
            if (!editing_) BeginEditing();
            return TRUE;
        }
        if (editing_) {
            if (!RouteToDrawing(WM_LBUTTONDOWN, wp, lp)) BeginDrag(ScreenPoint(lp));
            return TRUE;
        }
        Copy();
        Quit();
        return TRUE;
    case WM_SETCURSOR:
        if (editing_ && LOWORD(lp) == HTCLIENT && OnEditingCursor()) {
            result = TRUE;
            return TRUE;
        }
        return FALSE;
    case WM_RBUTTONUP:
        if (editing_ && RightClickTaken()) return TRUE;
        ShowContextMenu();
        return TRUE;
    case WM_COMMAND:
        if (HIWORD(wp) != 0) return FALSE;
        OnCommand(LOWORD(wp));
        return TRUE;
    case WM_MOUSEWHEEL: {
        SetLook(true);
        const short delta = GET_WHEEL_DELTA_WPARAM(wp);
        result = 1;
        if (delta == 0) return TRUE;
        // With Ctrl held the wheel fades the pin rather than zooming it.
        if (GET_KEYSTATE_WPARAM(wp) & MK_CONTROL)
            OpacityStep(delta > 0);
        else
            result = ZoomStep(delta > 0);
        return TRUE;
    }
    case WM_ACTIVATE:
        // The look only; the host's default handling gives the window the focus.
        if (LOWORD(wp) == WA_INACTIVE) {
            SetLook(false);
        } else {
            SetLook(true);
            if (LOWORD(wp) == WA_CLICKACTIVE) ::SetFocus(hwnd);
        }
        return FALSE;
    case WM_TIMER:
        if (wp == kLabelTimer)
            OnLabelTimer();
        else if (wp == kTipTimer)
            OnTipTimer();
        else if (wp == kRetryTimer)
            OnRetryTimer();
        else
            return FALSE;
        return TRUE;
    }
    if (msg == kPrepareEditingMessage) {
        PrepareEditing();
        return TRUE;
    }
    if (msg == kMakeEditingWindowsMessage) {
        MakeEditingWindows();
        return TRUE;
    }
    if (msg == WM_DISPLAYCHANGE || msg == kDisplayChangedMessage) {
        OnDisplayChange();
        // The toolkit sees WM_DISPLAYCHANGE too.
        return msg == kDisplayChangedMessage;
    }
#if SCREENSHOT_LAYERED_BUFFER
    if (msg == LayeredBufferRequestMessage()) {
        result = ReplyWithLayeredBuffer(*this, (HWND)wp);
        return TRUE;
    }
#endif
    return FALSE;
}

// ---- drag ------------------------------------------------------------------------------------
//
// The window follows the pointer by itself rather than through the system's move loop. That
// loop starts from wherever the pointer is when it begins, so moves made while the press was
// still queued were lost (a busy machine dropped the start of a quick drag), and with a window
// manager Wine hands the loop to the manager, which keeps the keyboard from the window after
// the click. Every position here is the one carried by the mouse message itself.

POINT CPinDlg::ScreenPoint(LPARAM lp) const
{
    // The coordinates are signed: while the capture is held the pointer can be left of or above
    // the window, and LOWORD would read -5 as 65531.
    POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    ::ClientToScreen(m_hWnd, &pt);
    return pt;
}

void CPinDlg::BeginDrag(POINT pointer)
{
    RECT wr{};
    ::GetWindowRect(m_hWnd, &wr);
    // Both starting points are kept for the whole drag, so each move is worked out afresh and a
    // skipped one costs nothing. With the press at (500,300) and the window at (400,200), a
    // pointer at (530,290) puts the window at (430,190).
    dragPress_ = pointer;
    dragOrigin_ = POINT{wr.left, wr.top};
    ::SetCapture(m_hWnd);
    // A drag ends through the loss of the capture, so it may begin only when the capture was
    // really obtained.
    dragging_ = ::GetCapture() == m_hWnd;
}

void CPinDlg::MoveBy(POINT step)
{
    RECT wr{};
    ::GetWindowRect(m_hWnd, &wr);
    ::SetWindowPos(m_hWnd, nullptr, wr.left + step.x, wr.top + step.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    FollowPicture();
}

void CPinDlg::DragTo(POINT pointer)
{
    const int x = dragOrigin_.x + (pointer.x - dragPress_.x);
    const int y = dragOrigin_.y + (pointer.y - dragPress_.y);
    RECT wr{};
    ::GetWindowRect(m_hWnd, &wr);
    if (wr.left == x && wr.top == y) return;
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    FollowPicture();
}

// ---- zoom ------------------------------------------------------------------------------------

LRESULT CPinDlg::ZoomStep(bool zoomIn)
{
    const pin_zoom::ZoomStep step = pin_zoom::Step(zoom_, WindowSize(), zoomIn);
    if (!step.changed) {
        // A refused step still counts as one: the label stays as long as after any.
        KeepLabel();
        return 1;
    }
    zoom_.percent = step.percent;
    // Above 100 % every step would otherwise take a new, larger buffer from the system,
    // whose first touch of each page costs more than painting it: one buffer of the largest
    // window serves all of them (and goes with the rest when the window is idle).
    const SIZE largest = step.percent > 100 ? pin_zoom::WindowSizeAt(zoom_, pin_zoom::kMaxPercent) : SIZE{0, 0};
    SetBufferCapacity(CSize(largest.cx, largest.cy));
    RECT wr{};
    ::GetWindowRect(m_hWnd, &wr);
    ::MoveWindow(m_hWnd, wr.left, wr.top, step.window.cx, step.window.cy, TRUE);
    ShowLabel(pin_zoom::LabelText(step.window, step.percent));
    FollowPicture();
    // At once, rather than at the next turn of the loop: the new size and picture reach the
    // screen together.
    RedrawNow();
    return 1;
}

void CPinDlg::SetWorkAreaSource(WorkAreaSource source)
{
    WorkAreaSlot() = source ? source : WorkAreaSource(&SystemWorkArea);
}

RECT CPinDlg::WorkAreaAt(POINT p) { return WorkAreaSlot()(p); }

RECT CPinDlg::OpeningRect(const RECT& capture, bool fitWorkArea, int* percent)
{
    *percent = 100;
    const RECT atRegion = pin_zoom::PinWindowRect(capture);
    if (!fitWorkArea) return atRegion;
    // The monitor where the page's first screen was taken.
    const RECT work = WorkAreaAt(POINT{capture.left, capture.top});
    if (work.right <= work.left || work.bottom <= work.top) return atRegion;
    pin_zoom::ZoomState state;
    state.imageWidth = capture.right - capture.left;
    state.imageHeight = capture.bottom - capture.top;
    *percent = pin_zoom::FittingPercent(state, SIZE{work.right - work.left, work.bottom - work.top});
    return pin_zoom::FittedWindowRect(capture, pin_zoom::WindowSizeAt(state, *percent), work);
}

void CPinDlg::OpenAtPercent(int percent)
{
    if (percent == 100) return;
    zoom_.percent = percent;
    ShowLabel(pin_zoom::LabelText(WindowSize(), percent));
}

void CPinDlg::OpacityStep(bool up)
{
    const pin_opacity::OpacityStep step = pin_opacity::Step(opacityPercent_, up);
    opacityPercent_ = step.percent;
    if (step.changed) {
        // The picture with its frame and the shadow fade; the label and the copy tip stay
        // readable.
        const BYTE alpha = pin_opacity::Alpha(opacityPercent_);
        if (view_) view_->SetOpacity(alpha);
        if (shadow_) shadow_->SetOpacity(alpha);
        if (editing_) ShowDrawingWindow();
    }
    ShowLabel(pin_opacity::LabelText(opacityPercent_));
    RedrawNow();
}

void CPinDlg::KeepLabel()
{
    if (!labelTimerRunning_) {
        ::SetTimer(m_hWnd, kLabelTimer, kLabelTimerMs, nullptr);
        labelTimerRunning_ = true;
    }
    lastLabel_ = std::chrono::steady_clock::now();
    labelPending_ = true;
}

void CPinDlg::ShowLabel(const std::wstring& text)
{
    KeepLabel();
    if (!label_) return;
    RECT wr{};
    ::GetWindowRect(m_hWnd, &wr);
    const SIZE window{wr.right - wr.left, wr.bottom - wr.top};
    label_->SetVisible(TRUE, FALSE);
    label_->SetWindowText(text);
    label_->UpdateLayout();
    const CRect labelRect = label_->GetWindowRect();
    if (!pin_zoom::LabelFits(labelRect.Width(), window.cx)) return;
    const POINT at = pin_zoom::LabelPosition(wr, labelRect.Size(),
                                             [this](POINT p) { return pin_placement::MonitorHolding(monitors_, p); });
    wchar_t pos[32];
    std::swprintf(pos, 32, L"%d,%d", (int)at.x, (int)at.y);
    label_->SetAttribute(L"pos", pos, FALSE);
}

void CPinDlg::OnLabelTimer()
{
    if (std::chrono::steady_clock::now() - lastLabel_ > std::chrono::milliseconds(kLabelHideDelayMs)) {
        if (label_) label_->SetVisible(FALSE, TRUE);
        ::KillTimer(m_hWnd, kLabelTimer);
        labelTimerRunning_ = false;
    }
    if (labelPending_ && label_) {
        if (!pin_zoom::LabelFits(label_->GetWindowRect().Width(), WindowSize().cx)) {
            label_->SetVisible(FALSE, TRUE);
            label_->SetAttribute(L"display", L"0", FALSE);
        } else {
            label_->SetAttribute(L"display", L"1", FALSE);
        }
    }
    labelPending_ = false;
}

// ---- copy and its tip ------------------------------------------------------------------------

void CPinDlg::Copy()
{
    if (editing_) ComposePicture();
    CopyBitmapToClipboard(picture_.Bitmap());
    const bool showing = tipBkgnd_ && tipBkgnd_->IsVisible();
    if (tip_.Copy(showing) != pin_tip::CopyTipAnimation::CopyResult::Started || !tipBkgnd_) return;
    tipBkgnd_->SetAttribute(L"colorBkgnd", L"rgba(10,10,10,0)", FALSE);
    tipBkgnd_->SetVisible(TRUE, FALSE);
    ::SetTimer(m_hWnd, kTipTimer, pin_tip::kTickMs, nullptr);
    tipTimerRunning_ = true;
    tipBkgnd_->SetAttribute(L"pos", Format(L"22,%d,@110,@35", tip_.StartOffset()), FALSE);
}

void CPinDlg::OnTipTimer()
{
    const pin_tip::TipFrame f = tip_.Tick();
    if (tipBkgnd_) {
        tipBkgnd_->SetAttribute(L"colorBkgnd", Format(L"rgba(10,10,10,%d)", f.alpha), FALSE);
        if (f.moved) tipBkgnd_->SetAttribute(L"pos", Format(L"22,%d,@110,@35", -f.y), FALSE);
    }
    // The last frame is applied like the others before the tip is hidden and its timer stopped.
    if (!f.finished) return;
    if (tipBkgnd_) {
        tipBkgnd_->SetAttribute(L"colorBkgnd", L"rgba(10,10,10,0)", FALSE);
        tipBkgnd_->SetVisible(FALSE, FALSE);
    }
    ::KillTimer(m_hWnd, kTipTimer);
    tipTimerRunning_ = false;
}

// ---- save, retry, about, the menu ------------------------------------------------------------

void CPinDlg::Save()
{
    if (editing_) ComposePicture();
    const std::wstring path = ShowSaveDialog(m_hWnd, MakeDefaultFileName());
    if (!path.empty()) SaveBitmapToFile(path, picture_.Bitmap());
}

void CPinDlg::Retry()
{
    // Asking again during the wait neither starts the delay over nor leads to a second launch.
    if (retryPending_) return;
    // The new capture freezes the desktop: this window leaves it first, and the system is
    // given a moment to take it off the screen.
    retryPending_ = true;
    ::ShowWindow(m_hWnd, SW_HIDE);
    ::SetTimer(m_hWnd, kRetryTimer, kRetryDelayMs, nullptr);
}

void CPinDlg::OnRetryTimer()
{
    ::KillTimer(m_hWnd, kRetryTimer);
    retryPending_ = false;
    const std::wstring program = OwnPath();
    if (!program.empty() && LauncherSlot()(program, L"")) {
        Quit();
        return;
    }
    // The new capture did not start: the pinned picture stays.
    ShowWindow(SW_SHOWNORMAL);
}

void CPinDlg::PasteAsPin()
{
    // The new process reads the clipboard itself; this one only looks whether there is
    // something for it to pin.
    if (!ClipboardHasPicture()) return;
    const std::wstring program = OwnPath();
    if (!program.empty()) LauncherSlot()(program, kPinClipboardSwitch);
}

bool CPinDlg::LaunchProgram(const std::wstring& program, const std::wstring& parameters)
{
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof(info);
    // No message box when it fails: the pinned window just comes back.
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.lpFile = program.c_str();
    info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    info.nShow = SW_SHOW;
    if (!ShellExecuteExW(&info)) return false;
    if (info.hProcess) {
        WaitForInputIdle(info.hProcess, 1000);
        CloseHandle(info.hProcess);
    }
    return true;
}

// An empty function puts the default back, so the slot never holds one that throws when called.
// The other two setters do the same.
void CPinDlg::SetLauncher(Launcher launcher) { LauncherSlot() = launcher ? launcher : Launcher(&LaunchProgram); }

void CPinDlg::SetPageOpener(PageOpener opener) { OpenerSlot() = opener ? opener : PageOpener(&OpenPage); }

std::wstring CPinDlg::ProductPage()
{
    // A setting that is not a web address is treated as no page at all, which also removes the
    // menu item.
    const std::wstring page = SCREENSHOT_PRODUCT_URL;
    return IsWebAddress(page) ? page : std::wstring();
}

void CPinDlg::PrepareMenu(SMenu& menu, const std::wstring& page)
{
    if (page.empty() && menu.GetHMenu()) DeleteMenu(menu.GetHMenu(), kCmdAbout, MF_BYCOMMAND);
}

void CPinDlg::ShowContextMenu()
{
    POINT at{};
    GetCursorPos(&at);
    SMenu menu;
    if (!menu.LoadMenu(L"SMenu:pin_menu")) return;
    PrepareMenu(menu, ProductPage());
    // Without flags the choice comes back as a WM_COMMAND to this window, not as a return value,
    // and so ends up in OnCommand.
    menu.TrackPopupMenu(0, at.x, at.y, m_hWnd, 100);
    menu.DestroyMenu();
}

void CPinDlg::OnCommand(int id)
{
    switch (id) {
    case kCmdCopy: Copy(); break;
    case kCmdSave: Save(); break;
    case kCmdAbout: {
        const std::wstring page = ProductPage();
        if (!page.empty()) OpenerSlot()(page);
        break;
    }
    case kCmdRetry: Retry(); break;
    case kCmdPaste: PasteAsPin(); break;
    case kCmdEdit:
        if (editing_)
            EndEditing();
        else
            BeginEditing();
        break;
    case kCmdExit: Quit(); break;
    }
}

void CPinDlg::Quit()
{
    if (bars_) bars_->Hide();
    if (drawingWindow_) drawingWindow_->Hide();
    quitRequested_ = true;
    PostQuitMessage(0);
}

// ---- display changes ------------------------------------------------------------------------

void CPinDlg::SetMonitorSource(MonitorSource source)
{
    MonitorSlot() = source ? source : MonitorSource(&CurrentMonitorRects);
}

void CPinDlg::OnDisplayChange()
{
    std::vector<RECT> now = MonitorSlot()();
    // Between two steps of a change there may be no monitor at all: the next notice comes.
    if (now.empty()) return;
    RECT wr{};
    ::GetWindowRect(m_hWnd, &wr);
    const RECT to = pin_placement::AfterDisplayChange(wr, monitors_, now);
    monitors_ = std::move(now);
    if (to.left == wr.left && to.top == wr.top) return;
    ::SetWindowPos(m_hWnd, nullptr, to.left, to.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    FollowPicture();
}

// ---- looks -----------------------------------------------------------------------------------

void CPinDlg::SetLook(bool active)
{
    // Shadow and border change together or not at all.
    if (!shadow_ || !view_ || !ready_ || !shadowSwitching_) return;
    shadow_->SwitchLook(active ? SRepeatingShadow::kActiveImage : SRepeatingShadow::kDefaultImage);
    view_->SetBorderColour(active ? L"#1DE0FF" : L"RGB(100,100,100)");
}

// ---- the second loop -------------------------------------------------------------------------

void ReservePinFirstFrame(SIZE picture)
{
    const RECT window = pin_zoom::PinWindowRect(RECT{0, 0, picture.cx, picture.cy});
    SHostWnd::ReserveFirstBuffer(CSize(window.right - window.left, window.bottom - window.top));
}

bool ShowPinWindow(CPinDlg& pin)
{
    int percent = 100;
    const RECT window = CPinDlg::OpeningRect(pin.Capture(), pin.FitsWorkArea(), &percent);
    const int width = window.right - window.left, height = window.bottom - window.top;
    if (pin.GetHwnd())
        ::SetWindowPos(pin.GetHwnd(), nullptr, window.left, window.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    else if (!pin.Create(nullptr, WS_POPUP, WS_EX_TOPMOST, window.left, window.top, width, height))
        return false;
    pin.SetMargins(pin_zoom::kMarginWidth, pin_zoom::kMarginHeight);
    SendMessageW(pin.GetHwnd(), WM_INITDIALOG, 0, 0);
    pin.OpenAtPercent(percent);
    pin.ShowWindow(SW_SHOWNORMAL);
    return true;
}

std::unique_ptr<CPinDlg> PreparePinWindow(const ScaleSource* scale)
{
    auto pin = std::make_unique<CPinDlg>(scale);
    // Hidden until its picture comes; ShowPinWindow gives it its place and size.
    if (!pin->Create(nullptr, WS_POPUP, WS_EX_TOPMOST, 0, 0, 1, 1)) return nullptr;
    // Its shadow's two looks as well, so that the show only draws them.
    if (auto* shadow = pin->FindChildByName2<SRepeatingShadow>(L"repeatingShadow")) shadow->PrepareLooks();
    return pin;
}

std::unique_ptr<CPinDlg> ShowPin(PinRequest request, std::unique_ptr<CPinDlg> prepared, const ScaleSource* scale)
{
    std::unique_ptr<CPinDlg> pin = std::move(prepared);
    if (pin && pin->GetHwnd() && !pin->Ready())
        pin->Adopt(std::move(request));
    else
        pin = std::make_unique<CPinDlg>(std::move(request), scale);
    if (!ShowPinWindow(*pin)) return nullptr;
    return pin;
}

int RunPinWindow(CPinDlg& pin)
{
    // The capture dialog is gone by now: the contexts that still point at its surface let go,
    // and so do the bitmaps reserved for the capture that nobody took.
    ReleaseCachedWindowSurfaces();
    if (auto* factory = SApplication::GdiRenderFactory()) factory->DropReservedBuffers();
    if (pin.QuitRequested() || !pin.GetHwnd()) return 0;
    return SApplication::getSingleton().Run(pin.GetHwnd());
}
