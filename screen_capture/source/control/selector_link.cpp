/*
 * Connects the canvas with its selector child in both directions. Calls from the canvas go to the
 * selector's editor, which is looked up on each call and may be null; the editor's callbacks come
 * back through SelectorHost and become stored hover codes, layer refreshes, bar events or dirty
 * areas. Attach has to run first: until it finds a selector, the calls that need one do nothing or
 * answer false or null.
 */
#include "selector_link.h"

#include "editor_events.h"
#include "selector.h"

using namespace SOUI;

SelectorLink::SelectorLink(SWindow& canvas, ActionHost& host, ISnapshotRedraw& redraw, const RedrawTracker& tracker,
                           const CanvasSelection& selection, const AnnotationActions& actions, const ToolState& tools)
    : canvas_(canvas),
      host_(host),
      redraw_(redraw),
      tracker_(tracker),
      selection_(selection),
      actions_(actions),
      tools_(tools)
{
}

void SelectorLink::Attach(GraphicCollection& collection, AnnotationActions& actions)
{
    SWindow* s = canvas_.FindChildByName(L"selector");
    // A child of that name but another class is ignored, which keeps the later casts valid.
    selector_ = (s && s->IsClass(L"selector")) ? s : nullptr;
    if (SSelector* selector = AsSelector(selector_))
        selector->Attach(collection, actions, *this, &canvas_, selection_.current);
}

AnnotationSelector* SelectorLink::Editor() const
{
    SSelector* selector = AsSelector(selector_);
    return selector ? selector->Editor() : nullptr;
}

void SelectorLink::Show(bool shown)
{
    if (!selector_) return;
    selector_->SetVisible(shown ? TRUE : FALSE, TRUE);
    selector_->SetAttribute(L"display", shown ? L"true" : L"false");
}

void SelectorLink::Drop()
{
    if (AnnotationSelector* editor = Editor()) editor->Drop();
    // Set directly rather than through SetEditedAnnotation, so this line asks for no layer refresh
    // or repaint.
    edited_ = -1;
    // The part, corner and edge codes may stay stale, since the hit test reads them only while the
    // hover flag is set.
    hover_ = false;
}

bool SelectorLink::EditInProgress() const
{
    const AnnotationSelector* editor = Editor();
    return editor && editor->EditInProgress();
}

void SelectorLink::FinishEdit()
{
    if (AnnotationSelector* editor = Editor()) editor->FinishEdit();
}

void SelectorLink::FillHover(HitContext& c) const
{
    c.selectorHover = hover_;
    c.hoverKind = hoverPart_;
    c.cornerCode = hoverCorner_;
    c.edgeCode = hoverEdge_;
}

bool SelectorLink::AnnotationAt(GraphicCollection& collection, POINT p) const
{
    AnnotationSelector* editor = Editor();
    // During a drag every point counts as a hit, even where no annotation lies under the pointer.
    if (editor && editor->Dragging()) return true;
    return collection.HitTest(p) >= 0 || (editor && editor->HitsSelection(p));
}

void SelectorLink::SetHoverCodes(bool hover, int part, int corner, int edge)
{
    hover_ = hover;
    hoverPart_ = part;
    hoverCorner_ = corner;
    hoverEdge_ = edge;
}

void SelectorLink::SetEditedAnnotation(int index)
{
    // A repeated index would only redraw the same layers. The new index is stored before the
    // refresh, because the shapes layer leaves out the annotation being edited.
    if (index == edited_) return;
    edited_ = index;
    host_.RefreshLayers(true, false);
    host_.RepaintAnnotations();
}

void SelectorLink::AnnotationPicked(int kind, int size, ::Colour colour)
{
    // Once something is drawn, the bars show the picked annotation's tool, colour and size;
    // with no tool chosen its tool becomes the chosen one.
    if (actions_.ActionCount() < 2) return;
    RaiseToolShown(canvas_, kind, size, colour, false, !tools_.active);
}

void SelectorLink::RepaintSelection(const RECT& area)
{
    // The area has to be marked before the flush, or this flush would not include it.
    redraw_.AddDirtyRect(area, 1);
    redraw_.FlushRedraw();
}
