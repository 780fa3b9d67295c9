// CSnapshotDlg's side of a monitor layout change: a monitor removed or added, a resolution or
// position changed. When the monitor the dialog covers is still there as it was, the capture
// goes on undisturbed (the monitor list, the window tree and the watcher follow the new
// layout). When it is gone or changed, the capture starts over on the monitor under the
// pointer with a fresh picture, as the monitor switch before the first press does: a fixed
// region and its drawings go with the picture they were made on. With no monitor left the
// capture ends as a cancel does.
#include "snapshot_dlg.h"

#include "../control/snapshot_ctrl.h"
#include "capture_session.h"
#include "display_layout.h"

namespace {

// Looks in a row that must find no monitor before the capture ends: a read taken while the
// system rebuilds its list could come back empty once.
constexpr int kEmptyLayoutsToEnd = 2;

}  // namespace

void CSnapshotDlg::CheckDisplayLayout()
{
    // While the save dialog is open the capture is left as it is; the next check after it
    // closes finds the change still there (the remembered layout is the old one). Nor again
    // from inside itself (a message sent to the dialog while it moves).
    if (ended_ || saving_ || followingLayout_) return;
    DisplayLayout now;
    if (!session_.Monitors().LayoutChanged(now)) {
        emptyLayouts_ = 0;
        return;
    }

    const MonitorRecord* covering = session_.CaptureMonitor();
    const DisplayMonitor covered{covering ? covering->DeviceName() : std::wstring(), windowRect_};
    POINT pointer{(windowRect_.left + windowRect_.right) / 2, (windowRect_.top + windowRect_.bottom) / 2};
    if (POINT read{}; GetCursorPos(&read)) pointer = read;
    const LayoutDecision decision = DecideAfterLayoutChange(now, covered, pointer);
    if (decision.answer == LayoutAnswer::End && ++emptyLayouts_ < kEmptyLayoutsToEnd) {
        ::SetTimer(m_hWnd, kLookAgainTimer, kLookAgainMs, nullptr);
        return;
    }
    emptyLayouts_ = 0;

    followingLayout_ = true;
    FollowLayout(now, decision);
    followingLayout_ = false;
}

void CSnapshotDlg::FollowLayout(const DisplayLayout& now, const LayoutDecision& decision)
{
    session_.FollowLayout(now);
    // The scrolling capture goes on while its monitor stays as it was; otherwise the dialog
    // comes back first and follows the change as it would have.
    if (decision.answer != LayoutAnswer::Keep) LeaveScrolling();
    switch (decision.answer) {
    case LayoutAnswer::Keep: return;
    case LayoutAnswer::End: End(Ending::Cancel); return;
    case LayoutAnswer::Move: break;
    }
    // After the first press (a region being picked or fixed, drawings, text boxes) the capture
    // goes back to region selection, as the right-button reset does; the switch then gives the
    // canvas the new monitor's picture.
    const bool pressed = session_.Watcher().HoldsMonitor();
    if (pressed || (canvas_ && (canvas_->HistoryCount() > 0 || canvas_->VisibleEditorCount() > 0)))
        ResetToRegionSelection();
    // The watcher refreshes and sweeps the window tree before its switches; so does this one.
    session_.Windows().SweepMonitor(session_.Monitors().RectAt(decision.point));
    OnMonitorSwitch(decision.point);
    // The pointer has not moved, so no move brings the hover candidate under it, and the old
    // region's frame would stay on the new picture until one came. Windows sends a move when
    // a window appears under a still pointer; Wine does not here. One is posted.
    if (POINT cursor{}; GetCursorPos(&cursor) && ScreenToClient(m_hWnd, &cursor))
        PostMessageW(m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(cursor.x, cursor.y));
}
