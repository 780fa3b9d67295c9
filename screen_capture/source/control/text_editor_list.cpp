/*
 * Holds the text boxes as counted pointers in a vector that only grows: a removed box leaves null
 * behind, so an index given out once is never reused. Most access goes through At, which also
 * hides a box whose window is already destroyed though its slot is still set.
 */
#include "text_editor_list.h"

using namespace SOUI;

TextEditorList::~TextEditorList()
{
    // The canvas destroys its children; the list only lets go of its references.
    for (CEdit* edit : slots_)
        if (edit) edit->Release();
}

int TextEditorList::Add(CEdit* edit)
{
    edit->AddRef();
    slots_.push_back(edit);
    return static_cast<int>(slots_.size()) - 1;
}

int TextEditorList::AddEmpty()
{
    slots_.push_back(nullptr);
    return static_cast<int>(slots_.size()) - 1;
}

CEdit* TextEditorList::At(int index) const
{
    if (index < 0 || index >= static_cast<int>(slots_.size())) return nullptr;
    CEdit* edit = slots_[index];
    // The list's reference keeps a destroyed box's memory valid, so asking IsDestroyed here is
    // sound.
    return edit && !edit->IsDestroyed() ? edit : nullptr;
}

CEdit* TextEditorList::Focused() const
{
    for (CEdit* edit : slots_)
        if (edit && !edit->IsDestroyed() && edit->IsFocused()) return edit;
    return nullptr;
}

int TextEditorList::VisibleCount() const
{
    int n = 0;
    // The && chain yields a bool, so each box adds 0 or 1.
    for (CEdit* edit : slots_) n += edit && !edit->IsDestroyed() && edit->IsVisible();
    return n;
}

bool TextEditorList::AnyFrameDragging() const
{
    for (CEdit* edit : slots_)
        if (edit && !edit->IsDestroyed() && edit->FrameDragging()) return true;
    return false;
}

void TextEditorList::ForEach(const std::function<void(CEdit*)>& f) const
{
    // Going by index, with the count read again each round, lets f add or destroy boxes, which
    // could invalidate a vector iterator.
    for (int i = 0; i < EditorSlots(); ++i)
        if (CEdit* edit = At(i)) f(edit);
}

void TextEditorList::Destroy(int index)
{
    if (index < 0 || index >= static_cast<int>(slots_.size()) || !slots_[index]) return;
    CEdit* edit = slots_[index];
    // Emptied first, so code that runs while the box hides and goes already gets null from At.
    slots_[index] = nullptr;
    if (!edit->IsDestroyed()) {
        edit->SetVisible(FALSE);
        edit->DestroyWindow();
    }
    edit->Release();
}

void TextEditorList::DestroyAll()
{
    // The slots stay: after three boxes, the next Add returns 3.
    for (int i = 0; i < EditorSlots(); ++i) Destroy(i);
}

void TextEditorList::HideEditor(int index)
{
    if (CEdit* edit = At(index)) edit->SetVisible(FALSE);
}

void TextEditorList::ShowEditor(int index)
{
    if (CEdit* edit = At(index)) edit->SetVisible(TRUE);
}

POINT TextEditorList::EditorPosition(int index) const
{
    CEdit* edit = At(index);
    return edit ? edit->Position() : POINT{};
}

void TextEditorList::PlaceEditor(int index, POINT position)
{
    if (CEdit* edit = At(index)) edit->PlaceAt(position);
}

RECT TextEditorList::EditorRect(int index) const
{
    CEdit* edit = At(index);
    return edit ? RECT(edit->GetWindowRect()) : RECT{};
}
