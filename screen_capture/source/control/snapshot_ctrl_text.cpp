// The canvas's text tool: a release of the text tool in the region makes a text box there; the
// boxes' creations and frame drags are recorded through the undo glue; a box that loses the
// focus holding nothing goes 50 ms later with its records; after an undo-all every box goes
// at the next press; the visible boxes' text is drawn into the result image.
#include "snapshot_ctrl.h"

#include "editor_events.h"
#include "monitor_list.h"
#include "text_box_geometry.h"

#include <pugixml.hpp>

using namespace SOUI;

namespace {

// The timer that removes boxes left blank, and its delay.
constexpr char kBlankEditorsTimer = 18;
constexpr UINT kBlankEditorsDelayMs = 50;

}  // namespace

void SSnapshotCtrl::OnTimer(char id)
{
    if (id == kBlankEditorsTimer) RemoveBlankEditors();
    FlushRedraw();
}

void SSnapshotCtrl::PlaceTextBox()
{
    textPress_ = false;
    // The release that ends a frame drag makes no new box.
    if (editors_.AnyFrameDragging()) return;
    SApplication* app = SApplication::getSingletonPtr();
    SWindow* made = app ? app->CreateWindowByName(CEdit::GetClassName()) : nullptr;
    if (!made) return;
    if (!made->IsClass(CEdit::GetClassName())) {
        made->Release();
        return;
    }
    auto* edit = static_cast<CEdit*>(made);
    edit->SetOwner(this, this, this);
    InsertChild(edit);
    // The default attributes of "text_edit" from the UI definition; the text services start.
    edit->InitFromXml(pugi::xml_node());
    const int index = editors_.Add(edit);
    edit->SetIndex(index);
    edit->Release();  // held by the canvas (its child) and the list
    // The history, the action list and the bars hear of it; nothing is left to redo.
    actions_.RecordTextCreate(index);
    edit->SetFontSize(fontSize_);
    const float step = ScaleStep(CurrentScale(false));
    edit->PlaceAt(text_box::PlaceNewBox(textPoint_, sel_.current, edit->LineHeight(), step));
    edit->SetTextColor(colour_);
    edit->SetFocus();
}

void SSnapshotCtrl::OnEditorActivated(CEdit* edit)
{
    // The bars show the box's size and colour; with no tool chosen, the text tool too.
    if (actions_.ActionCount() <= 1) return;
    EventActivateOperatorAttr evt(this);
    evt.operatorType = kKindText;
    evt.size = edit->FontHeight();
    evt.color = edit->GetTextColor();
    evt.isText = true;
    evt.activate = toolActive_ ? 0 : 1;
    FireEvent(evt);
}

void SSnapshotCtrl::OnEditorMoved(CEdit* edit, POINT from) { actions_.RecordTextMove(from, edit->Index()); }

void SSnapshotCtrl::OnEditorLeftBlank(CEdit* edit)
{
    blankEditors_.push_back(edit->Index());
    SetTimer(kBlankEditorsTimer, kBlankEditorsDelayMs);
}

void SSnapshotCtrl::RemoveBlankEditors()
{
    KillTimer(kBlankEditorsTimer);
    std::vector<int> queued;
    queued.swap(blankEditors_);
    for (int index : queued) {
        CEdit* edit = editors_.At(index);
        // Typed into again meanwhile: it stays.
        if (!edit || edit->IsFocused() || !edit->Blank()) continue;
        const RECT rect = edit->GetWindowRect();
        actions_.RemoveTextEditor(index);
        editors_.Destroy(index);
        AddDirtyRect(rect, 2);
    }
    FlushRedraw();
}

void SSnapshotCtrl::DiscardTextEditors()
{
    discardEditors_ = false;
    editors_.DestroyAll();
    // A box that lost the focus blank as it went needs no removal any more.
    blankEditors_.clear();
    KillTimer(kBlankEditorsTimer);
}

// A box lets the point through to the annotations drawn over it, to the selected one and its
// handles, and to a drag of the selector.
bool SSnapshotCtrl::AnnotationAt(POINT p)
{
    AnnotationSelector* editor = SelectorEditor();
    if (editor && editor->Dragging()) return true;
    return collection_.HitTest(p) >= 0 || (editor && editor->HitsSelection(p));
}

void SSnapshotCtrl::DrawTextBoxes(HDC dc, POINT origin) const
{
    POINT old{};
    SetViewportOrgEx(dc, -origin.x, -origin.y, &old);
    editors_.ForEach([dc](CEdit* edit) {
        if (edit->IsVisible()) edit->DrawToDC(dc);
    });
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
}
