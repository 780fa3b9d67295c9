// CSnapshotDlg's side of the scrolling capture: it starts over the fixed region with nothing
// drawn on it, the dialog hidden so that the page under the region scrolls on the live screen;
// the mode's commands come back here, where Enter, Space and Ctrl+S end the capture through the
// endings' table with the stitched picture, and Esc shows the dialog again over its frozen
// picture, the region, the bars and the loupe as they were left.
#include "snapshot_dlg.h"

#include "../control/snapshot_ctrl.h"
#include "clipboard_output.h"
#include "file_output.h"
#include "scroll_mode.h"

using namespace SOUI;

namespace {

PixelRows PixelsOf(const IBitmapS* picture)
{
    if (!picture || !picture->GetPixelBits()) return PixelRows{};
    return PixelRows{static_cast<const uint32_t*>(picture->GetPixelBits()), picture->Width(), picture->Height(),
                     picture->Width()};
}

}  // namespace

void CSnapshotDlg::StartScrolling()
{
    if (scroll_ || ended_ || !canvas_) return;
    RECT region = canvas_->Selection();
    if (IsRectEmpty(&region)) return;
    OffsetRect(&region, windowRect_.left, windowRect_.top);
    auto mode = std::make_unique<ScrollMode>(m_hWnd, *this);
    // What the dialog showed over the region stays on the screen until the page has drawn
    // itself again: the mode waits for the page, never stitching the dialog's pixels.
    ::ShowWindow(m_hWnd, SW_HIDE);
    if (!mode->Start(region, windowRect_, PixelsOf(canvas_->FrozenImage()), PixelsOf(GetBackBuffer()))) {
        ShowOverMonitor();
        return;
    }
    scroll_ = std::move(mode);
}

void CSnapshotDlg::LeaveScrolling()
{
    if (!scroll_) return;
    scroll_.reset();
    ShowOverMonitor();
}

void CSnapshotDlg::ShowOverMonitor()
{
    SetWindowPos(m_hWnd, HWND_TOPMOST, windowRect_.left, windowRect_.top, windowRect_.right - windowRect_.left,
                 windowRect_.bottom - windowRect_.top, SWP_SHOWWINDOW);
    SetForegroundWindow(m_hWnd);
    ::SetFocus(m_hWnd);
}

void CSnapshotDlg::OnScrollCommand(ScrollCommand command)
{
    // A command posted before the mode ended comes to nothing.
    if (!scroll_ || ended_) return;
    switch (command) {
    case ScrollCommand::Finish: End(Ending::ScrollFinish); return;
    case ScrollCommand::Pin: End(Ending::ScrollPin); return;
    case ScrollCommand::Save: End(Ending::ScrollSave); return;
    case ScrollCommand::AutoScroll: scroll_->ToggleAuto(); return;
    case ScrollCommand::Cancel: LeaveScrolling(); return;
    }
}

// A scrolling capture that never saw the page on the live screen (the region animated all the
// while) has no picture of its own: its endings end as the region's would, never with nothing.

bool CSnapshotDlg::CopyScrollOrStay()
{
    // As a region's copy: one the clipboard refused leaves the capture open.
    HBITMAP picture = scroll_ ? scroll_->Finished() : nullptr;
    if (!picture) return CopyOrStay();
    return CopyBitmapToClipboard(picture);
}

bool CSnapshotDlg::RequestScrollPin()
{
    if (!scroll_ || !scroll_->Finished()) return RequestPin();
    BITMAP size{};
    GetObjectW(scroll_->Finished(), sizeof size, &size);
    // At the region's corner, the whole page's size, zoomed to fit the work area.
    const RECT& at = scroll_->Taken();
    pin_ = PinRequest{scroll_->TakeFinished(), RECT{at.left, at.top, at.left + size.bmWidth, at.top + size.bmHeight},
                      true};
    pinRequested_ = true;
    return true;
}

bool CSnapshotDlg::SaveScrollOrStay()
{
    if (saving_ || !scroll_) return false;
    saving_ = true;
    scroll_->Pause(true);
    const std::wstring path = ShowSaveDialog(m_hWnd, MakeDefaultFileName());
    scroll_->Pause(false);
    saving_ = false;
    if (path.empty()) return false;
    HBITMAP picture = scroll_->Finished();
    if (!picture) return canvas_ && canvas_->BuildResult(true) && SaveBitmapToFile(path, canvas_->Result());
    // As a region's save: the picture goes to the clipboard as well; a name that cannot be
    // written leaves the capture open.
    CopyBitmapToClipboard(picture);
    return SaveBitmapToFile(path, picture);
}
