// The canvas's annotation side: a stroke from press to release with its preview, the layers
// the collection draws, undo and redo through the undo glue, and the result image.
#include "snapshot_ctrl.h"

#include "clipboard_output.h"
#include "editor_events.h"
#include "result_composer.h"
#include "tool_table.h"

using namespace SOUI;

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Where the canvas's point (0, 0) is on the screen.
POINT ScreenOrigin(HWND host)
{
    POINT origin{0, 0};
    ClientToScreen(host, &origin);
    return origin;
}

// The pointer message being handled at canvas point p, as the move history records it.
MoveStamp MessageStamp(POINT p, POINT origin)
{
    return MoveStamp{POINT{origin.x + p.x, origin.y + p.y}, static_cast<DWORD>(GetMessageTime())};
}

}  // namespace

// ---- a stroke ---------------------------------------------------------------------------------

void SSnapshotCtrl::StartStroke(POINT p)
{
    if (const ToolRow* tool = ToolOfKind(tools_.tool); tool && tool->textBox) {
        // The text tool draws no stroke: its release makes a text box here.
        text_.Press(p);
    } else {
        drawing_ = true;
        stroke_.Press(p, MessageStamp(p, ScreenOrigin(GetHostHwnd())), sel_.current, RECT{0, 0, width_, height_});
        if (CEdit* typing = editors_.Focused()) typing->KillFocus();
    }
    // Once something is drawn, a press brings the bars in line with the tool in use.
    if (actions_.ActionCount() > 1) RaiseToolShown(*this, tools_.tool, tools_.penSize, tools_.colour, false, false);
}

void SSnapshotCtrl::ContinueStroke(POINT p)
{
    const POINT origin = ScreenOrigin(GetHostHwnd());
    const RECT area = stroke_.Move(p, MessageStamp(p, origin), origin, shiftHeld_);
    if (!IsEmpty(area)) RepaintArea(area);
}

void SSnapshotCtrl::FinishStroke(POINT p)
{
    drawing_ = false;
    stroke_.Release(p, shiftHeld_);
    RepaintAnnotations();
}

// ---- layers and painting -----------------------------------------------------------------------

void SSnapshotCtrl::RefreshLayers(bool shapes, bool mosaics)
{
    // The annotation the selector edits is its to draw.
    layers_.Refresh(shapes, mosaics, selector_.Edited());
}

void SSnapshotCtrl::PaintAnnotations(IRenderTarget* rt, const CRect& clip)
{
    const RECT& s = sel_.current;
    if (IsEmpty(s)) return;
    layers_.Paint(rt, s, clip);
    if (drawing_) stroke_.PaintPreview(rt);
}

void SSnapshotCtrl::RepaintArea(const RECT& area)
{
    AddDirtyRect(area, 2);
    FlushRedraw();
}

void SSnapshotCtrl::RepaintAnnotations()
{
    if (CanRedraw()) RepaintArea(layers_.ChangedArea(sel_.current));
}

bool SSnapshotCtrl::EditInProgress() const { return (mouseDown_ && drawing_) || selector_.EditInProgress(); }

void SSnapshotCtrl::FinishSelectorEdit() { selector_.FinishEdit(); }

void SSnapshotCtrl::HistoryChanged(bool historyEmpty)
{
    EventPushActionHistory evt(this);
    evt.historyEmpty = historyEmpty;
    FireEvent(evt);
}

// ---- undo and redo -----------------------------------------------------------------------------

// A box that just lost the keys empty (the undo button took them) goes first, so that the
// undo reaches what the person made last.
void SSnapshotCtrl::Revoke()
{
    text_.RemoveBlankBoxesNow();
    actions_.Revoke();
}

void SSnapshotCtrl::RevokeAll()
{
    text_.RemoveBlankBoxesNow();
    actions_.RevokeAll();
}

void SSnapshotCtrl::Redo()
{
    text_.RemoveBlankBoxesNow();
    actions_.Redo();
}

void SSnapshotCtrl::ClearHistory()
{
    actions_.UndoHistory().ClearAll(false);
    actions_.RedoStackOf().Clear();
}

// ---- the result --------------------------------------------------------------------------------

bool SSnapshotCtrl::BuildResult(bool copyToClipboard)
{
    const RECT s = sel_.current;
    if (IsEmpty(s) || !frozen_) return false;
    // The result comes now: nothing more is made ahead for it.
    KillTimer(kReserveResultTimer);
    // An annotation being edited goes back into the shapes layer at the geometry shown.
    FinishSelectorEdit();
    // Text boxes that grew with the last key are placed before their text is drawn.
    UpdateLayout();
    // The frozen picture with the mosaic and shapes layers on it and the boxes' text, cut to
    // the selection, into a new bitmap compatible with the screen.
    SApplication* app = SApplication::getSingletonPtr();
    ResultParts parts{frozen_, s};
    const auto layers = layers_.Layers();
    parts.layers.assign(layers.begin(), layers.end());
    // The text boxes are drawn by GDI on a context like the display's; without any, neither is made.
    const bool boxes = editors_.VisibleCount() > 0;
    HDC display = boxes ? CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr) : nullptr;
    std::function<void(HDC, POINT)> drawBoxes;
    if (boxes) drawBoxes = [this](HDC dc, POINT origin) { text_.DrawBoxes(dc, origin); };
    OwnedBitmap result(ComposeResultBitmap(app ? app->GetRenderFactory() : nullptr, parts, display, drawBoxes));
    if (display) DeleteDC(display);
    if (!result) return false;
    result_ = std::move(result);
    if (copyToClipboard) CopyResult();
    return true;
}

void SSnapshotCtrl::ReserveResultSoon() { SetTimer(kReserveResultTimer, kReserveResultDelayMs); }

void SSnapshotCtrl::ReserveResult()
{
    const RECT& s = sel_.current;
    if (IsEmpty(s) || !frozen_) return;
    // Up to a region of 2560 x 1600 (16 MB): a larger one made ahead would add much to what the
    // capture holds while it waits (a whole 7680 x 4320 monitor 132 MB), for an ending that
    // may not come; its ending maps the pages itself.
    if ((size_t)(s.right - s.left) * (s.bottom - s.top) > kMaxReservedResultPixels) return;
    if (auto* factory = SApplication::GdiRenderFactory())
        factory->ReserveBuffer(CSize(s.right - s.left, s.bottom - s.top));
}

bool SSnapshotCtrl::CopyResult() { return result_ && CopyBitmapToClipboard(result_.get()); }
