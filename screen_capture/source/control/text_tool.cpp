#include "text_tool.h"

#include "editor_events.h"
#include "host_scale.h"
#include "text_box_geometry.h"

#include <pugixml.hpp>

using namespace SOUI;

namespace {

// The canvas timer that removes boxes left blank, and its delay.
constexpr char kBlankBoxesTimer = 18;
constexpr UINT kBlankBoxesDelayMs = 50;

}  // namespace

CanvasTextTool::CanvasTextTool(SWindow& canvas, IEditHost& host, ISnapshotRedraw& redraw,
                               const CanvasSelection& selection, const ToolState& tools, TextEditorList& editors,
                               AnnotationActions& actions, std::function<bool(POINT)> annotationAt)
    : canvas_(canvas),
      host_(host),
      redraw_(redraw),
      selection_(selection),
      tools_(tools),
      editors_(editors),
      actions_(actions),
      annotationAt_(std::move(annotationAt))
{
}

void CanvasTextTool::Press(POINT p)
{
    point_ = p;
    pressed_ = true;
}

void CanvasTextTool::Release()
{
    if (!pressed_) return;
    pressed_ = false;
    // The release that ends a frame drag makes no new box.
    if (editors_.AnyFrameDragging()) return;
    CEdit* edit = MakeBox();
    if (!edit) return;
    // The history, the action list and the bars hear of it; nothing is left to redo.
    actions_.RecordTextCreate(edit->Index());
    edit->SetFontSize(tools_.fontSize);
    const float step = ScaleOf(&canvas_).step;
    edit->PlaceAt(text_box::PlaceNewBox(point_, selection_.current, edit->LineHeight(), step));
    edit->SetTextColor(tools_.colour);
    edit->SetFocus();
}

CEdit* CanvasTextTool::MakeBox()
{
    SApplication* app = SApplication::getSingletonPtr();
    SWindow* made = app ? app->CreateWindowByName(CEdit::GetClassName()) : nullptr;
    if (!made) return nullptr;
    if (!made->IsClass(CEdit::GetClassName())) {
        made->Release();
        return nullptr;
    }
    auto* edit = static_cast<CEdit*>(made);
    edit->SetOwner(&host_, &redraw_, this);
    canvas_.InsertChild(edit);
    // The default attributes of "text_edit" from the UI definition; the text services start.
    edit->InitFromXml(pugi::xml_node());
    edit->SetIndex(editors_.Add(edit));
    edit->Release();  // held by the canvas (its child) and the list
    return edit;
}

std::vector<HandedTextBox> CanvasTextTool::HandOver() const
{
    std::vector<HandedTextBox> boxes(editors_.EditorSlots());
    for (int i = 0; i < editors_.EditorSlots(); ++i) {
        CEdit* edit = editors_.At(i);
        if (!edit) continue;
        const SStringW text = edit->GetWindowText();
        boxes[i] = HandedTextBox{true, edit->IsVisible() != FALSE, std::wstring(text.c_str()), edit->GetTextColor(),
                                 edit->FontHeight(), edit->Position()};
    }
    return boxes;
}

void CanvasTextTool::Adopt(const std::vector<HandedTextBox>& boxes)
{
    for (const HandedTextBox& box : boxes) {
        CEdit* edit = box.present ? MakeBox() : nullptr;
        if (!edit) {
            editors_.AddEmpty();
            continue;
        }
        edit->SetFontHeight(box.fontHeight);
        edit->SetTextColor(box.colour);
        edit->SetWindowText(box.text.c_str());
        edit->PlaceAt(box.position);
        if (!box.visible) edit->SetVisible(FALSE);
    }
}

CEdit* CanvasTextTool::BoxAt(POINT p) const
{
    CEdit* found = nullptr;
    // The box made last lies over the others.
    editors_.ForEach([&](CEdit* edit) {
        if (edit->IsVisible() && edit->HitTest(CPoint(p.x, p.y)) == edit) found = edit;
    });
    return found;
}

void CanvasTextTool::BeforePress()
{
    if (discard_) DiscardAll();
}

void CanvasTextTool::OnEditorActivated(CEdit* edit)
{
    // The bars show the box's size and colour; with no tool chosen, the text tool too.
    if (actions_.ActionCount() <= 1) return;
    RaiseToolShown(canvas_, kKindText, edit->FontHeight(), edit->GetTextColor(), true, !tools_.active);
}

void CanvasTextTool::OnEditorMoved(CEdit* edit, POINT from) { actions_.RecordTextMove(from, edit->Index()); }

void CanvasTextTool::OnEditorLeftBlank(CEdit* edit)
{
    blank_.push_back(edit->Index());
    canvas_.SetTimer(kBlankBoxesTimer, kBlankBoxesDelayMs);
}

void CanvasTextTool::OnTimer(char id)
{
    if (id == kBlankBoxesTimer) RemoveBlankBoxes();
}

void CanvasTextTool::RemoveBlankBoxesNow()
{
    if (!blank_.empty()) RemoveBlankBoxes();
}

void CanvasTextTool::RemoveBlankBoxes()
{
    canvas_.KillTimer(kBlankBoxesTimer);
    std::vector<int> queued;
    queued.swap(blank_);
    for (int index : queued) {
        CEdit* edit = editors_.At(index);
        // Typed into again meanwhile: it stays.
        if (!edit || edit->IsFocused() || !edit->Blank()) continue;
        const RECT rect = edit->GetWindowRect();
        actions_.RemoveTextEditor(index);
        editors_.Destroy(index);
        redraw_.AddDirtyRect(rect, 2);
    }
    redraw_.FlushRedraw();
}

void CanvasTextTool::DiscardAll()
{
    discard_ = false;
    editors_.DestroyAll();
    // A box that lost the focus blank as it went needs no removal any more.
    blank_.clear();
    canvas_.KillTimer(kBlankBoxesTimer);
}

void CanvasTextTool::DrawBoxes(HDC dc, POINT origin) const
{
    POINT old{};
    SetViewportOrgEx(dc, -origin.x, -origin.y, &old);
    editors_.ForEach([dc](CEdit* edit) {
        if (edit->IsVisible()) edit->DrawToDC(dc);
    });
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
}
