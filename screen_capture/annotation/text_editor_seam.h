// What the undo glue needs of the canvas's text editors. The canvas keeps its editors in a
// list in creation order and implements this; a record names an editor by its index there.
// A slot whose editor was destroyed stays in the list, empty, so that indices keep their
// meaning.
#pragma once

#include <windows.h>

class TextEditorSeam {
public:
    virtual ~TextEditorSeam() = default;
    // Slots in the list, empty ones included.
    virtual int EditorSlots() const = 0;
    // Whether the slot at index still holds an editor.
    virtual bool EditorAlive(int index) const = 0;
    // Hide (with a repaint) and show again: undo and redo of a text box's creation.
    virtual void HideEditor(int index) = 0;
    virtual void ShowEditor(int index) = 0;
    // Where the editor sits ("pos": its top-left corner in canvas pixels), and a new place.
    virtual POINT EditorPosition(int index) const = 0;
    virtual void PlaceEditor(int index, POINT position) = 0;
    // Its rectangle on the canvas (what to repaint).
    virtual RECT EditorRect(int index) const = 0;
};
