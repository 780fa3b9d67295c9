#include "drawing_surface.h"

#include "editor_events.h"
#include "result_composer.h"
#include "tool_table.h"

using namespace SOUI;

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The pointer message being handled at canvas point p, as the move history records it.
MoveStamp MessageStamp(POINT p, POINT origin)
{
    return MoveStamp{POINT{origin.x + p.x, origin.y + p.y}, static_cast<DWORD>(GetMessageTime())};
}

}  // namespace

DrawingSurface::DrawingSurface(SWindow& window, DrawingHost& host, ISnapshotRedraw& redraw, IEditHost& edit,
                               const RedrawTracker& tracker, const CanvasSelection& selection)
    : window_(window),
      host_(host),
      redraw_(redraw),
      selection_(selection),
      selector_(window, *this, redraw, tracker, selection, actions_, tools_),
      text_(window, edit, redraw, selection, tools_, editors_, actions_,
            [this](POINT p) { return selector_.AnnotationAt(collection_, p); })
{
    // The events the drawing raises from its window, whichever window hosts it: an event set
    // delivers only the events it was told of, and a host's bars follow these two.
    for (int id : {kEventActivateOperatorAttr, kEventPushActionHistory}) window.GetEventSet()->AddEvent(id);
}

void DrawingSurface::AttachSelector() { selector_.Attach(collection_, actions_); }

void DrawingSurface::SetTool(int kind)
{
    tools_.tool = kind;
    tools_.active = kind > 0;
    // The mosaic source is made for the level as the tool is chosen.
    if (const ToolRow* tool = ToolOfKind(kind); tool && tool->pixelated) layers_.PrepareMosaicSource(tools_.mosaicLevel);
}

void DrawingSurface::StartOver()
{
    tools_.StartOver(host_.AnnotationScale());
    drawing_ = false;
    // Whatever the selector held goes with the collection.
    selector_.Show(false);
    selector_.Drop();
    stroke_.Cancel();
    collection_.Clear();
    layers_.Drop();
    actions_.ResetActions();
    text_.DiscardAll();
}

void DrawingSurface::Adopt(DrawingHandOver& handOver)
{
    AdoptDrawings(handOver, collection_, actions_);
    text_.Adopt(handOver.textBoxes);
    handOver.textBoxes.clear();
    layers_.FrozenPictureChanged();
}

void DrawingSurface::DrawLayers()
{
    collection_.RedrawIdMap();
    RefreshLayers(true, true);
}

void DrawingSurface::DropLayers()
{
    layers_.Drop();
    collection_.DropLayers();
}

// ---- a stroke ---------------------------------------------------------------------------------

void DrawingSurface::Press(POINT p)
{
    if (const ToolRow* tool = ToolOfKind(tools_.tool); tool && tool->textBox) {
        // The text tool draws no stroke: its release makes a text box here.
        text_.Press(p);
    } else {
        drawing_ = true;
        const SIZE canvas = host_.CanvasSize();
        stroke_.Press(p, MessageStamp(p, host_.ScreenOrigin()), selection_.current, RECT{0, 0, canvas.cx, canvas.cy});
        if (CEdit* typing = editors_.Focused()) typing->KillFocus();
    }
    // Once something is drawn, a press brings the bars in line with the tool in use.
    if (actions_.ActionCount() > 1) RaiseToolShown(window_, tools_.tool, tools_.penSize, tools_.colour, false, false);
}

void DrawingSurface::Move(POINT p, bool shiftHeld)
{
    const POINT origin = host_.ScreenOrigin();
    const RECT area = host_.TracksMoveHistory() ? stroke_.Move(p, MessageStamp(p, origin), origin, shiftHeld)
                                                : stroke_.MoveTo(p, shiftHeld);
    if (!IsEmpty(area)) RepaintArea(area);
}

void DrawingSurface::Release(POINT p, bool shiftHeld)
{
    if (!stroke_.Drawing()) {
        text_.Release();
        return;
    }
    drawing_ = false;
    stroke_.Release(p, shiftHeld);
    RepaintAnnotations();
}

// ---- layers and painting -----------------------------------------------------------------------

void DrawingSurface::RefreshLayers(bool shapes, bool mosaics)
{
    // The annotation the selector edits is its to draw.
    layers_.Refresh(shapes, mosaics, selector_.Edited());
}

void DrawingSurface::Paint(IRenderTarget* rt, const RECT& clip)
{
    const RECT& s = selection_.current;
    if (IsEmpty(s)) return;
    layers_.Paint(rt, s, clip);
    if (drawing_) stroke_.PaintPreview(rt);
}

void DrawingSurface::RepaintArea(const RECT& area)
{
    redraw_.AddDirtyRect(area, 2);
    redraw_.FlushRedraw();
}

void DrawingSurface::RepaintAnnotations()
{
    if (redraw_.CanRedraw()) RepaintArea(layers_.ChangedArea(selection_.current));
}

bool DrawingSurface::EditInProgress() const { return (host_.PressHeld() && drawing_) || selector_.EditInProgress(); }

void DrawingSurface::HistoryChanged(bool historyEmpty)
{
    EventPushActionHistory evt(&window_);
    evt.historyEmpty = historyEmpty;
    window_.FireEvent(evt);
}

// ---- undo and redo -----------------------------------------------------------------------------

// A box that just lost the keys empty (the undo button took them) goes first, so that the
// undo reaches what the person made last.
void DrawingSurface::Revoke()
{
    text_.RemoveBlankBoxesNow();
    actions_.Revoke();
}

void DrawingSurface::RevokeAll()
{
    text_.RemoveBlankBoxesNow();
    actions_.RevokeAll();
}

void DrawingSurface::Redo()
{
    text_.RemoveBlankBoxesNow();
    actions_.Redo();
}

void DrawingSurface::ClearHistory()
{
    actions_.UndoHistory().ClearAll(false);
    actions_.RedoStackOf().Clear();
}

// ---- the composed picture ----------------------------------------------------------------------

OwnedBitmap DrawingSurface::Compose()
{
    const RECT s = selection_.current;
    IBitmapS* frozen = host_.FrozenPicture();
    if (IsEmpty(s) || !frozen) return nullptr;
    // An annotation being edited goes back into the shapes layer at the geometry shown.
    FinishSelectorEdit();
    // Text boxes that grew with the last key are placed before their text is drawn.
    window_.UpdateLayout();
    // The frozen picture with the mosaic and shapes layers on it and the boxes' text, cut to
    // the selection, into a new bitmap compatible with the screen.
    SApplication* app = SApplication::getSingletonPtr();
    ResultParts parts{frozen, s};
    const auto layers = layers_.Layers();
    parts.layers.assign(layers.begin(), layers.end());
    // The text boxes are drawn by GDI on a context like the display's; without any, neither is made.
    const bool boxes = editors_.VisibleCount() > 0;
    HDC display = boxes ? CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr) : nullptr;
    std::function<void(HDC, POINT)> drawBoxes;
    if (boxes) drawBoxes = [this](HDC dc, POINT origin) { text_.DrawBoxes(dc, origin); };
    OwnedBitmap result(ComposeResultBitmap(app ? app->GetRenderFactory() : nullptr, parts, display, drawBoxes));
    if (display) DeleteDC(display);
    return result;
}
