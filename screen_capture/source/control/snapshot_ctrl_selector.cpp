// The canvas's side of the annotation selector: the hover codes that pick the cursor, the
// annotation the shapes layer leaves out while the selector edits it, the bars following a
// picked annotation, and the repaint of the selector's frame.
#include "snapshot_ctrl.h"

#include "editor_events.h"
#include "selector.h"

using namespace SOUI;

AnnotationSelector* SSnapshotCtrl::SelectorEditor() const
{
    SSelector* selector = AsSelector(selector_);
    return selector ? selector->Editor() : nullptr;
}

bool SSnapshotCtrl::EditInProgress() const
{
    const AnnotationSelector* editor = SelectorEditor();
    return (mouseDown_ && drawing_) || (editor && editor->EditInProgress());
}

void SSnapshotCtrl::FinishSelectorEdit()
{
    if (AnnotationSelector* editor = SelectorEditor()) editor->FinishEdit();
}

void SSnapshotCtrl::SetHoverCodes(bool hover, int part, int corner, int edge)
{
    selectorHover_ = hover;
    hoverPart_ = part;
    hoverCorner_ = corner;
    hoverEdge_ = edge;
}

void SSnapshotCtrl::SetEditedAnnotation(int index)
{
    if (index == editedIndex_) return;
    editedIndex_ = index;
    RefreshLayers(true, false);
    RepaintAnnotations();
}

void SSnapshotCtrl::AnnotationPicked(int kind, int size, ::Colour colour)
{
    // Once something is drawn, the bars show the picked annotation's tool, colour and size;
    // with no tool chosen its tool becomes the chosen one.
    if (actions_.ActionCount() < 2) return;
    EventActivateOperatorAttr evt(this);
    evt.operatorType = kind;
    evt.size = size;
    evt.color = colour;
    evt.activate = toolActive_ ? 0 : 1;
    FireEvent(evt);
}

void SSnapshotCtrl::RepaintSelection(const RECT& area)
{
    AddDirtyRect(area, 1);
    FlushRedraw();
}
