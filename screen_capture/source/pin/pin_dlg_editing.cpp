// The pinned window while it is edited: the bars beside it, the pointer and the keys handed to
// its drawing at the picture's pixels, and the picture composed again when editing ends.
#include "pin_dlg.h"

#include "editor_events.h"
#include "pin_bars.h"
#include "pin_canvas.h"
#include "pin_drawing_window.h"
#include "pin_picture_map.h"
#include "pin_placement.h"
#include "pin_view.h"
#include "selector.h"

#include <windowsx.h>

using namespace SOUI;

namespace {

bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

// The pin's commands on the operate bar, after its drawing tools, and what each runs.
struct PinBarCommand {
    BarButton button;
    void (CPinDlg::*run)();
};
// clang-format off
const PinBarCommand kPinBarCommands[] = {
    {{L"btn_revoke",   L"skin_revoke",   L"\u64A4\u9500 (Ctrl+Z)",                    false}, &CPinDlg::Undo},  // 撤销
    {{L"btn_redo",     L"skin_redo",     L"\u91CD\u505A (Ctrl+Y)",                    false}, &CPinDlg::Redo},  // 重做
    {{L"btn_rechoose", L"skin_rechoose", L"\u64A4\u9500\u5168\u90E8 (Ctrl+Alt+Z)",    false}, &CPinDlg::UndoAll},  // 撤销全部
    {{L"btn_copy",     L"skin_copy",     L"\u590D\u5236\u5230\u526A\u5207\u677F (Ctrl+C)", false}, &CPinDlg::Copy},  // 复制到剪切板
    {{L"btn_save",     L"skin_save",     L"\u53E6\u5B58\u4E3A (Ctrl+S)",              false}, &CPinDlg::Save},  // 另存为
    {{L"btn_cancel",   L"skin_cancel",   L"\u5173\u95ED",                             false}, &CPinDlg::Quit},  // 关闭
    {{L"btn_finish",   L"skin_finish",   L"\u5B8C\u6210\u7F16\u8F91 (Space)",         false}, &CPinDlg::EndEditing},  // 完成编辑
};
// clang-format on

std::vector<BarButton> PinBarButtons()
{
    std::vector<BarButton> buttons;
    for (const PinBarCommand& c : kPinBarCommands) buttons.push_back(c.button);
    return buttons;
}

}  // namespace

// ---- beginning and ending ----------------------------------------------------------------------

void CPinDlg::BeginEditing()
{
    if (editing_ || !canvas_ || !view_ || !ready_) return;
    if (!canvas_->Adopted()) canvas_->Adopt(std::move(drawings_), picture_.Pixels(), Scale().step);
    if (!canvas_->Adopted()) return;
    canvas_->BeginEditing(picture_.Pixels());
    if (!canvas_->Editing()) return;
    editing_ = true;
    // The same pixels as before: nothing of the pin to repaint.
    view_->SetPicture(canvas_->Shown());
    MakeEditingWindows();
    ShowDrawingWindow();
    RECT wr{};
    ::GetWindowRect(m_hWnd, &wr);
    const RECT monitor = pin_placement::MonitorHolding(monitors_, POINT{(wr.left + wr.right) / 2, (wr.top + wr.bottom) / 2});
    canvas_->SetMonitor(monitor);
    bars_->Show(PictureOnScreen(), monitor);
    RefreshUndoButtons();
    // The drawings are taken up once the bars are on the screen; a press or key that comes
    // first finds them ready all the same (PrepareEditing).
    ::PostMessageW(m_hWnd, kPrepareEditingMessage, 0, 0);
}

void CPinDlg::PrepareEditing()
{
    if (!editing_ || canvas_->Prepared()) return;
    canvas_->Prepare();
    RefreshUndoButtons();
}

void CPinDlg::EndEditing()
{
    if (!editing_) return;
    if (editPress_) {
        editPress_ = false;
        ::ReleaseCapture();
    }
    EndTyping();
    ComposePicture();
    editing_ = false;
    if (bars_) bars_->Hide();
    canvas_->EndEditing();
    view_->SetPicture(picture_.Pixels());
    view_->Invalidate();
    // The pin shows the drawings itself before their window goes.
    RedrawNow();
    if (drawingWindow_) drawingWindow_->Hide();
}

void CPinDlg::MakeEditingWindows()
{
    if (!canvas_) return;
    if (!bars_) {
        bars_ = std::make_unique<CPinBars>(this, [this](const wchar_t* name) { RunBarCommand(name); });
        bars_->Make(m_hWnd, *canvas_, AsSelector(canvas_->Surface().Selector()), PinBarButtons());
    }
    if (!drawingWindow_) {
        drawingWindow_ = std::make_unique<PinDrawingWindow>(m_hWnd);
        drawingWindow_->Make();
    }
}

void CPinDlg::ShowDrawingWindow()
{
    if (opacityPercent_ < 100) {
        if (drawingWindow_ && drawingWindow_->Shown()) {
            drawingWindow_->Hide();
            view_->Invalidate();
        }
        return;
    }
    if (!drawingWindow_) return;
    if (!drawingWindow_->Shown()) {
        const RECT& region = canvas_->Region();
        drawingWindow_->Show(PictureOnScreen(), canvas_->Shown(), canvas_->ShownTarget(),
                             POINT{region.left, region.top});
    }
}

void CPinDlg::FollowPicture()
{
    const RECT picture = PictureOnScreen();
    if (bars_) bars_->Follow(picture);
    if (drawingWindow_) drawingWindow_->Follow(picture);
}

void CPinDlg::ComposePicture()
{
    // Nothing taken up yet, nothing changed: the picture is what it was.
    if (!canvas_ || !canvas_->Prepared()) return;
    OwnedBitmap composed = canvas_->Compose();
    if (!composed) return;
    const SIZE size = canvas_->PictureSize();
    picture_ = PinnedPicture(std::move(composed), size.cx, size.cy);
    // While editing the view keeps showing the drawing itself.
    if (!editing_ && view_) view_->SetPicture(picture_.Pixels());
}

void CPinDlg::Undo()
{
    PrepareEditing();
    if (canvas_ && editing_) {
        canvas_->Surface().Revoke();
        // A text box put back or hidden is not the layers': it shows when the region does.
        canvas_->RepaintRegion();
    }
    RefreshUndoButtons();
}

void CPinDlg::UndoAll()
{
    PrepareEditing();
    if (canvas_ && editing_) {
        canvas_->Surface().RevokeAll();
        // A text box put back or hidden is not the layers': it shows when the region does.
        canvas_->RepaintRegion();
    }
    RefreshUndoButtons();
}

void CPinDlg::Redo()
{
    PrepareEditing();
    if (canvas_ && editing_) {
        canvas_->Surface().Redo();
        // A text box put back or hidden is not the layers': it shows when the region does.
        canvas_->RepaintRegion();
    }
    RefreshUndoButtons();
}

void CPinDlg::RunBarCommand(const wchar_t* name)
{
    for (const PinBarCommand& c : kPinBarCommands)
        if (wcscmp(c.button.name, name) == 0) return (this->*c.run)();
}

void CPinDlg::RefreshUndoButtons()
{
    if (!bars_ || !canvas_) return;
    const DrawingSurface& surface = canvas_->Surface();
    const bool undo = surface.Actions().UndoHistory().Count() > 1;
    bars_->Bars().EnableButton(L"btn_revoke", undo, true);
    bars_->Bars().EnableButton(L"btn_rechoose", undo, true);
    bars_->Bars().EnableButton(L"btn_redo", !surface.Actions().RedoStackOf().Empty(), true);
}

bool CPinDlg::OnCanvasHistory(SEvtArgs* e)
{
    if (bars_) bars_->Bars().HistoryChanged(static_cast<EventPushActionHistory*>(e)->historyEmpty);
    RefreshUndoButtons();
    return true;
}

bool CPinDlg::OnCanvasAnnotation(SEvtArgs* e)
{
    if (bars_) bars_->Bars().SyncToAnnotation(static_cast<EventActivateOperatorAttr*>(e));
    return true;
}

// ---- keys ------------------------------------------------------------------------------------

bool CPinDlg::OnTypingKey(UINT msg, WPARAM wp, LPARAM lp)
{
    CEdit* typing = canvas_ ? canvas_->FocusedEditor() : nullptr;
    if (!typing) return false;
    // Esc ends the typing (a second one leaves editing); every other key is the box's, as on
    // the capture: Space types a blank.
    if (msg == WM_KEYDOWN && wp == VK_ESCAPE)
        EndTyping();
    else
        typing->SendSwndMessage(msg, wp, lp);
    // The box is not painted by the toolkit here: its text shows when the region does.
    canvas_->RepaintRegion();
    return true;
}

void CPinDlg::EndTyping()
{
    if (CEdit* typing = canvas_ ? canvas_->FocusedEditor() : nullptr) {
        typing->KillFocus();
        canvas_->RepaintRegion();
    }
}

bool CPinDlg::OnEditingKey(UINT vk)
{
    PrepareEditing();
    const bool ctrl = KeyDown(VK_CONTROL), alt = KeyDown(VK_MENU);
    if (vk == VK_SHIFT) {
        canvas_->SetShiftHeld(true);
        return false;
    }
    if ((vk == VK_SPACE && !ctrl) || vk == VK_ESCAPE) {
        EndEditing();
        return true;
    }
    if (ctrl && vk == 'Z') {
        alt ? UndoAll() : Undo();
        return true;
    }
    if (ctrl && vk == 'Y') {
        Redo();
        return true;
    }
    // A picked-up drawing takes the arrows and Delete; with none the arrows move the pin.
    SSelector* selector = AsSelector(canvas_->Surface().Selector());
    if (!ctrl && selector && selector->HasSelection()) {
        POINT pointer{};
        ::GetCursorPos(&pointer);
        ::ScreenToClient(m_hWnd, &pointer);
        if (selector->OnEditKey(vk, CanvasPoint(pointer))) return true;
    }
    return false;
}

// ---- the pointer -----------------------------------------------------------------------------

POINT CPinDlg::CanvasPoint(POINT client) const
{
    const SIZE picture = canvas_->PictureSize();
    const pin_map::PictureMap map = pin_map::MapFor(WindowSize(), picture);
    return canvas_->FromPicture(pin_map::ToPicture(map, client));
}

RECT CPinDlg::PictureOnScreen() const
{
    RECT r = pin_map::PictureRect(WindowSize());
    POINT origin{0, 0};
    ::ClientToScreen(m_hWnd, &origin);
    OffsetRect(&r, origin.x, origin.y);
    return r;
}

bool CPinDlg::RouteToDrawing(UINT msg, WPARAM wp, LPARAM lp)
{
    PrepareEditing();
    SWindow* selector = canvas_ ? canvas_->Surface().Selector() : nullptr;
    if (!selector) return false;
    const POINT client{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    const RECT shown = pin_map::PictureRect(WindowSize());
    const bool inside = PtInRect(&shown, client) != FALSE;
    if (msg == WM_LBUTTONDOWN && !inside) return false;
    if (msg == WM_LBUTTONUP && !editPress_) return false;
    if (msg == WM_LBUTTONDOWN) {
        editPress_ = true;
        ::SetCapture(m_hWnd);
    }
    // At 100 % the screen shows the canvas pixel for pixel: the move history maps back.
    const SIZE picture = canvas_->PictureSize();
    const SIZE onScreen{shown.right - shown.left, shown.bottom - shown.top};
    const RECT& region = canvas_->Region();
    POINT origin{shown.left - region.left, shown.top - region.top};
    ::ClientToScreen(m_hWnd, &origin);
    canvas_->SetScreenMapping(origin, onScreen.cx == picture.cx && onScreen.cy == picture.cy);
    canvas_->SetShiftHeld(KeyDown(VK_SHIFT));
    const POINT p = CanvasPoint(client);
    if (!canvas_->RouteToTextBox(msg, p)) selector->SendSwndMessage(msg, wp, MAKELPARAM(p.x, p.y));
    if (msg == WM_LBUTTONUP) {
        editPress_ = false;
        if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    }
    // A move outside the picture with nothing pressed is not the drawing's.
    return msg != WM_MOUSEMOVE || inside || editPress_;
}

bool CPinDlg::RightClickTaken()
{
    PrepareEditing();
    // A right click drops a picked-up drawing, as on the capture; with none it is the menu's.
    SSelector* selector = canvas_ ? AsSelector(canvas_->Surface().Selector()) : nullptr;
    return selector && selector->HasSelection() && selector->Editor()->RightButtonUp();
}

bool CPinDlg::OnEditingCursor()
{
    POINT client{};
    ::GetCursorPos(&client);
    ::ScreenToClient(m_hWnd, &client);
    const RECT shown = pin_map::PictureRect(WindowSize());
    if (!PtInRect(&shown, client)) return false;
    const wchar_t* name = canvas_->CursorAt(CanvasPoint(client));
    SApplication* app = SApplication::getSingletonPtr();
    HCURSOR cursor = (name && app) ? app->LoadCursor(name) : nullptr;
    ::SetCursor(cursor ? cursor : ::LoadCursorW(nullptr, IDC_ARROW));
    return true;
}

void CPinDlg::RepaintCanvasArea(const RECT& area)
{
    if (!view_ || !canvas_) return;
    const RECT& region = canvas_->Region();
    const pin_map::PictureMap map = pin_map::MapFor(WindowSize(), canvas_->PictureSize());
    const POINT from = pin_map::ToClient(map, POINT{area.left - region.left, area.top - region.top});
    const POINT to = pin_map::ToClient(map, POINT{area.right - region.left, area.bottom - region.top});
    // A pixel more each way: a zoomed-out pixel may show on the column before its first.
    CRect client(from.x - 1, from.y - 1, to.x + 1, to.y + 1);
    if (drawingWindow_ && drawingWindow_->Shown()) {
        client.OffsetRect(-map.shown.left, -map.shown.top);
        drawingWindow_->Invalidate(client);
        return;
    }
    view_->InvalidateRect(client);
}
