// The canvas's text boxes in the order they were made. A record of the undo history names a
// box by its index here; a box that goes leaves its slot empty, so indices keep their meaning.
// This is what the undo glue sees of them (TextEditorSeam).
#pragma once

#include "text_edit.h"
#include "text_editor_seam.h"

#include <functional>
#include <vector>

class TextEditorList : public TextEditorSeam {
public:
    TextEditorList() = default;
    ~TextEditorList() override;
    TextEditorList(const TextEditorList&) = delete;
    TextEditorList& operator=(const TextEditorList&) = delete;

    // Keeps a reference to the box; its index.
    int Add(CEdit* edit);
    // A slot whose box went; its index.
    int AddEmpty();
    // The box at index, or null (out of range, or gone).
    CEdit* At(int index) const;
    // The box that holds the keyboard focus, or null.
    CEdit* Focused() const;
    int VisibleCount() const;
    bool AnyFrameDragging() const;
    // Every box that is there, in order.
    void ForEach(const std::function<void(CEdit*)>& f) const;
    // The box goes (hidden, taken off the canvas, released); its slot stays, empty.
    void Destroy(int index);
    void DestroyAll();

    // TextEditorSeam
    int EditorSlots() const override { return static_cast<int>(slots_.size()); }
    bool EditorAlive(int index) const override { return At(index) != nullptr; }
    void HideEditor(int index) override;
    void ShowEditor(int index) override;
    POINT EditorPosition(int index) const override;
    void PlaceEditor(int index, POINT position) override;
    RECT EditorRect(int index) const override;

private:
    std::vector<CEdit*> slots_;  // one reference each; null where the box went
};
