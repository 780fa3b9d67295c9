// CSnapshotDlg's commands: one table of what a person can ask of the capture (its key chord,
// its button on the operate bar with the button's tooltip, when it can run, what it does), the
// order in which a key is offered to the parts of the dialog, and the one way the capture ends,
// with what differs between the endings written beside it.
#include "snapshot_dlg.h"

#include "../control/magnifier.h"
#include "../control/selector.h"
#include "../control/snapshot_ctrl.h"
#include "capture_session.h"
#include "file_output.h"
#include "pin_dlg.h"
#include "pin_from_clipboard.h"
#include "scroll_mode.h"

using namespace SOUI;

namespace {

bool KeyDown(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }
bool AsyncKeyDown(int vk) { return (GetAsyncKeyState(vk) & 0x8000) != 0; }

}  // namespace

struct CSnapshotDlg::Command {
    // Its button on the operate bar (null: none), the button's base skin and tooltip, and
    // whether the button sits among the tools (after the drawing tools) or after them.
    const wchar_t* button;
    const wchar_t* skin;
    const wchar_t* tooltip;
    bool amongTools;
    // Its key, and when the key runs it (null: always).
    KeyChord key;
    bool (*keyWhen)(const CaptureState&);
    // The key goes on to the selector and the text box once the command ran (or when it could
    // not run): undo and redo leave the key to a picked-up annotation or the box being typed in.
    bool keyGoesOn;
    // When the button is enabled (null: always).
    bool (*buttonEnabled)(const CaptureState&);
    void (CSnapshotDlg::*run)();
};

// The operate bar's buttons come in this order.
// clang-format off
const CSnapshotDlg::Command CSnapshotDlg::kCommands[] = {
//   button            skin               tooltip                                                  among  key                                       keyWhen    goesOn buttonEnabled    run
    {L"btn_longshot", L"skin_longshot", L"\u957F\u622A\u56FE",                                   true,  {'L', Mod::Down, Mod::Up, Mod::Up},      ScrollingMayStart, false, NothingToUndo, &CSnapshotDlg::StartScrolling},  // 长截图
    {L"btn_revoke",   L"skin_revoke",   L"\u64A4\u9500 (Ctrl+Z), \u91CD\u505A (Ctrl+Y)",          false, {'Z', Mod::Down, Mod::Up},               NotTyping, true,  SomethingToUndo, &CSnapshotDlg::Undo},  // 撤销, 重做
    {nullptr,         nullptr,          nullptr,                                                  false, {'Y', Mod::Down},                        NotTyping, true,  nullptr,         &CSnapshotDlg::Redo},
    {L"btn_rechoose", L"skin_rechoose", L"\u64A4\u9500\u5168\u90E8 (Ctrl+Alt+Z)",                 false, {'Z', Mod::Down, Mod::Down, Mod::Any, true},NotTyping, false, nullptr,         &CSnapshotDlg::UndoAll},  // 撤销全部
    {L"btn_pin",      L"skin_pin",      L"\u56FA\u5B9A (Space)",                                  false, {VK_SPACE},                              NotTyping, false, nullptr,         &CSnapshotDlg::EndAs<Ending::Pin>},  // 固定
    {L"btn_save",     L"skin_save",     L"\u53E6\u5B58\u4E3A (Ctrl+S)",                           false, {'S', Mod::Down},                        nullptr,   false, nullptr,         &CSnapshotDlg::EndAs<Ending::Save>},  // 另存为
    {L"btn_cancel",   L"skin_cancel",   L"\u9000\u51FA (Esc)",                                    false, {},                                      nullptr,   false, nullptr,         &CSnapshotDlg::EndAs<Ending::Cancel>},  // 退出
    {L"btn_finish",   L"skin_finish",   L"\u590D\u5236\u5230\u526A\u5207\u677F (Enter)",          false, {VK_RETURN},                             NotTyping, false, nullptr,         &CSnapshotDlg::EndAs<Ending::Finish>},  // 复制到剪切板
    {nullptr,         nullptr,          nullptr,                                                  false, {VK_ESCAPE},                             Typing,    false, nullptr,         &CSnapshotDlg::EndTyping},
    {nullptr,         nullptr,          nullptr,                                                  false, {VK_ESCAPE},                             NotTyping, false, nullptr,         &CSnapshotDlg::EndAs<Ending::Escape>},
    // The clipboard's picture pinned (a text box being typed in pastes instead).
    {nullptr,         nullptr,          nullptr,                                                  false, {'V', Mod::Down, Mod::Up},               NotTyping, false, nullptr,         &CSnapshotDlg::EndAs<Ending::PinClipboard>},
    // The whole monitor becomes the region.
    {nullptr,         nullptr,          nullptr,                                                  false, {'A', Mod::Down, Mod::Up, Mod::Up},      RegionMayBeWholeMonitor, false, nullptr, &CSnapshotDlg::SelectWholeMonitor},
    // The colour under the loupe as text, "#RRGGBB" or with Shift "R, G, B"; the capture goes on.
    {nullptr,         nullptr,          nullptr,                                                  false, {'C', Mod::Up, Mod::Up, Mod::Up},        LoupeShowing, false, nullptr,      &CSnapshotDlg::CopyColourAsHex},
    {nullptr,         nullptr,          nullptr,                                                  false, {'C', Mod::Up, Mod::Up, Mod::Down},      LoupeShowing, false, nullptr,      &CSnapshotDlg::CopyColourAsDecimal},
};
// clang-format on

struct CSnapshotDlg::EndingRow {
    // What is built and where it goes (null: nothing); false keeps the capture open, and the
    // ending does nothing else.
    bool (CSnapshotDlg::*result)();
    bool stopsWatcher;
    bool forgetsWatcherObservers;
    // The canvas's region events (double click, capturing, moving, captured) are heard no more.
    bool dropsRegionEvents;
    // EndDialog with the code before the loop quits; without, the loop only quits.
    bool endsDialog;
    INT_PTR code;
};

// In the order of Ending.
// clang-format off
const CSnapshotDlg::EndingRow CSnapshotDlg::kEndings[] = {
//   result                        stopsWatcher forgetsObservers dropsRegionEvents endsDialog code
    {&CSnapshotDlg::CopyOrStay,    false,       false,           false,            true,      1},  // Finish: Enter, the button
    {nullptr,                      true,        false,           false,            true,      1},  // DoubleClick: the canvas copied
    {&CSnapshotDlg::RequestPin,    false,       false,           false,            true,      1},  // Pin
    {&CSnapshotDlg::SaveOrStay,    false,       false,           false,            false,     0},  // Save
    {nullptr,                      true,        true,            false,            true,      1},  // Cancel: the button, no monitor left
    {nullptr,                      true,        true,            true,             true,      2},  // Escape
    {nullptr,                      true,        false,           false,            true,      2},  // RightButton, with no region
    {&CSnapshotDlg::RequestClipboardPin, false, false,           false,            true,      1},  // PinClipboard: Ctrl+V
    {&CSnapshotDlg::CopyScrollOrStay, false,    false,           false,            true,      1},  // ScrollFinish: the stitched page
    {&CSnapshotDlg::RequestScrollPin, false,    false,           false,            true,      1},  // ScrollPin
    {&CSnapshotDlg::SaveScrollOrStay, false,    false,           false,            false,     0},  // ScrollSave
};
// clang-format on

bool CSnapshotDlg::TextEditing() const { return canvas_ && canvas_->FocusedEditor(); }

CaptureState CSnapshotDlg::State(bool historyEmpty) const
{
    CaptureState s;
    s.typing = TextEditing();
    s.historyEmpty = historyEmpty;
    const SMagnifier* loupe = AsMagnifier(magnifier_);
    s.loupeShowing = loupe && loupe->Showing();
    s.regionFixed = canvas_ && !canvas_->RegionPending();
    s.nothingDrawn = !canvas_ || canvas_->HistoryCount() <= 1;
    return s;
}

// ---- keys ------------------------------------------------------------------------------------

BOOL CSnapshotDlg::OnKeyDown(UINT vk)
{
    for (KeyTaker taker : kKeyOrder) {
        switch (OfferKey(taker, vk)) {
        case KeyAnswer::Pass: break;
        case KeyAnswer::Taken: return TRUE;
        case KeyAnswer::ToWidget: return FALSE;
        }
    }
    return FALSE;
}

KeyAnswer CSnapshotDlg::OfferKey(KeyTaker taker, UINT vk)
{
    switch (taker) {
    case KeyTaker::InputMethod: return vk == VK_PROCESSKEY ? KeyAnswer::Taken : KeyAnswer::Pass;
    case KeyTaker::Composition:
        // Enter, Space, Esc and Ctrl+Z above all never end or undo anything of the capture.
        if (CEdit* typing = canvas_ ? canvas_->FocusedEditor() : nullptr; typing && typing->Composing()) {
            typing->CompositionKey(vk);
            return KeyAnswer::Taken;
        }
        return KeyAnswer::Pass;
    case KeyTaker::Commands: {
        const Command* command =
            RunKeyCommand(vk, Modifiers{KeyDown(VK_CONTROL), KeyDown(VK_MENU), KeyDown(VK_SHIFT)}, false);
        return command && !command->keyGoesOn ? KeyAnswer::Taken : KeyAnswer::Pass;
    }
    case KeyTaker::Selector: {
        // While an annotation is picked up, the keys are its (arrows nudge it, Delete deletes
        // it, Shift constrains its drag).
        SSelector* selector = AsSelector(selector_);
        if (!selector || !selector->HasSelection()) return KeyAnswer::Pass;
        // The pointer in canvas pixels: the monitor that holds the capture starts at (0, 0).
        POINT cursor{};
        GetCursorPos(&cursor);
        const RECT monitor = session_.CaptureMonitorRect();
        return selector->OnEditKey(vk, POINT{cursor.x - monitor.left, cursor.y - monitor.top}) ? KeyAnswer::Taken
                                                                                               : KeyAnswer::ToWidget;
    }
    case KeyTaker::ShiftState:
        if (vk == VK_SHIFT && canvas_) canvas_->SetShiftHeld(true);
        return KeyAnswer::Pass;
    case KeyTaker::Arrows: return OnArrowKey(vk) ? KeyAnswer::Taken : KeyAnswer::Pass;
    }
    return KeyAnswer::Pass;
}

const CSnapshotDlg::Command* CSnapshotDlg::RunKeyCommand(UINT vk, Modifiers held, bool fromHook)
{
    const Command* command = CommandForKey(kCommands, std::size(kCommands), vk, held, State(), fromHook);
    if (command) (this->*command->run)();
    return command;
}

int CSnapshotDlg::OnKeyboardEvent(int code, WPARAM wParam, LPARAM lParam)
{
    // Ctrl+Alt chords arrive as system keys, so they are caught here, once per press. The key
    // passes on either way. The hook runs before this thread has taken the modifiers' own
    // messages off its queue (a busy machine lags behind by several keys), so the modifiers
    // are read as the keyboard has them, not as the thread last saw them.
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    const bool press = wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN;
    if (key && press && active_ && !scroll_)
        RunKeyCommand(key->vkCode, Modifiers{AsyncKeyDown(VK_CONTROL), AsyncKeyDown(VK_MENU), AsyncKeyDown(VK_SHIFT)},
                      true);
    return kHookPass;
}

void CSnapshotDlg::OnKeyUp(UINT vk)
{
    if (vk != VK_SHIFT) return;
    if (canvas_) canvas_->SetShiftHeld(false);
    if (SSelector* selector = AsSelector(selector_); selector && selector->HasSelection()) selector->ShiftReleased();
}

// ---- buttons ---------------------------------------------------------------------------------

bool CSnapshotDlg::OnButton(const wchar_t* name, int id)
{
    for (const Command& command : kCommands)
        if (command.button && wcscmp(command.button, name) == 0) {
            (this->*command.run)();
            return true;
        }
    return bars_.OnCommand(name, id);
}

std::vector<BarButton> CSnapshotDlg::CommandButtons() const
{
    std::vector<BarButton> buttons;
    for (const Command& command : kCommands)
        if (command.button)
            buttons.push_back(BarButton{command.button, command.skin, command.tooltip, command.amongTools});
    return buttons;
}

void CSnapshotDlg::RefreshCommandButtons(bool historyEmpty, bool repaintNow)
{
    const CaptureState state = State(historyEmpty);
    for (const Command& command : kCommands)
        if (command.button && command.buttonEnabled)
            bars_.EnableButton(command.button, command.buttonEnabled(state), repaintNow);
}

// ---- what the commands do --------------------------------------------------------------------

void CSnapshotDlg::Undo()
{
    if (canvas_) canvas_->Revoke();
}

void CSnapshotDlg::UndoAll()
{
    if (canvas_) canvas_->RevokeAll();
}

void CSnapshotDlg::Redo()
{
    if (canvas_) canvas_->Redo();
}

void CSnapshotDlg::SelectWholeMonitor()
{
    if (canvas_) canvas_->SelectWholeMonitor();
}

void CSnapshotDlg::CopyColourAsHex() { CopyColourUnderPointer(false); }

void CSnapshotDlg::CopyColourAsDecimal() { CopyColourUnderPointer(true); }

void CSnapshotDlg::EndTyping()
{
    if (CEdit* typing = canvas_ ? canvas_->FocusedEditor() : nullptr) typing->KillFocus();
}

// ---- the endings -----------------------------------------------------------------------------

void CSnapshotDlg::End(Ending ending)
{
    const EndingRow& row = kEndings[static_cast<int>(ending)];
    if (ended_) return;
    if (row.result && !(this->*row.result)()) return;
    // Any ending ends the scrolling capture: its frame, panel and hook go.
    scroll_.reset();
    SwitchScreenWatcher& watcher = session_.Watcher();
    if (row.stopsWatcher) watcher.StopSoon();
    if (row.forgetsWatcherObservers) watcher.ClearObservers();
    if (row.dropsRegionEvents && canvas_) {
        canvas_->GetEventSet()->UnsubscribeEvent(kEventRectDbClk, &CSnapshotDlg::OnEventRectDbClk, this);
        canvas_->GetEventSet()->UnsubscribeEvent(kEventCapturing, &CSnapshotDlg::OnEventCapturing, this);
        canvas_->GetEventSet()->UnsubscribeEvent(kEventRectMoving, &CSnapshotDlg::OnEventRectMoving, this);
        canvas_->GetEventSet()->UnsubscribeEvent(kEventRectCaptured, &CSnapshotDlg::OnEventRectCaptured, this);
    }
    ended_ = true;
    if (row.endsDialog) EndDialog(row.code);
    PostQuitMessage(0);
}

bool CSnapshotDlg::CopyOrStay()
{
    // A copy the clipboard refused (another program kept it open all the while) would lose the
    // capture: it stays open instead, to be copied again, saved or pinned.
    return !(canvas_ && canvas_->BuildResult(false) && !canvas_->CopyResult());
}

bool CSnapshotDlg::RequestPin()
{
    if (canvas_) {
        const RECT region = canvas_->Selection();
        ReservePinFirstFrame(SIZE{region.right - region.left, region.bottom - region.top});
    }
    if (canvas_ && canvas_->BuildResult(false)) {
        // The region in desktop pixels: the canvas's origin is the covered monitor's corner.
        RECT capture = canvas_->Selection();
        OffsetRect(&capture, windowRect_.left, windowRect_.top);
        pin_ = PinRequest{canvas_->TakeResult(), capture, false, canvas_->HandOverDrawings()};
    }
    pinRequested_ = true;
    return true;
}

bool CSnapshotDlg::RequestClipboardPin()
{
    POINT pointer{};
    GetCursorPos(&pointer);
    PinRequest request = ClipboardPinRequest(pointer, CurrentMonitorRects());
    if (!request.Valid()) return false;
    pin_ = std::move(request);
    pinRequested_ = true;
    return true;
}

bool CSnapshotDlg::SaveOrStay()
{
    if (saving_) return false;
    // The layout is looked at again once the save dialog is closed.
    saving_ = true;
    const std::wstring path = ShowSaveDialog(m_hWnd, MakeDefaultFileName());
    saving_ = false;
    if (path.empty() || !canvas_) return false;
    // The result image itself is saved (the clipboard may belong to another program by now);
    // it goes to the clipboard as well. A name that cannot be written leaves the capture open.
    return canvas_->BuildResult(true) && SaveBitmapToFile(path, canvas_->Result());
}
