// The capture's text tool: a release of the text tool in the region makes a text box there;
// the boxes' creations and frame drags are recorded through the undo glue; a box that loses
// the focus holding nothing goes 50 ms later with its records; after an undo-all every box
// goes at the next press; the visible boxes' text is drawn into the result image. The boxes
// are children of the canvas and kept in its list.
#pragma once

#include "annotation_actions.h"
#include "drawing_hand_over.h"
#include "redraw_tracker.h"
#include "snapshot_redraw.h"
#include "text_edit.h"
#include "text_editor_list.h"
#include "tool_state.h"

#include <souistd.h>

#include <functional>
#include <vector>

class CanvasTextTool : public ITextEditOwner {
public:
    // The canvas: the boxes' parent, owner of the tool's timer, sender of its events to the
    // bars. annotationAt(p): whether an annotation (or the selector's grip) is under p.
    CanvasTextTool(SOUI::SWindow& canvas, IEditHost& host, ISnapshotRedraw& redraw, const CanvasSelection& selection,
                   const ToolState& tools, TextEditorList& editors, AnnotationActions& actions,
                   std::function<bool(POINT)> annotationAt);

    // A press of the text tool in the region; its release makes a box there.
    void Press(POINT p);
    void CancelPress() { pressed_ = false; }
    // The release of a press: the box, unless there was no press or it ended a frame drag.
    void Release();
    // Every press on the canvas comes here first: after an undo-all the boxes go now.
    void BeforePress();
    void DiscardAtNextPress() { discard_ = true; }
    void DiscardAll();
    // Boxes that lost the focus blank go now, not at their timer: an undo or redo then
    // reaches what the person made last.
    void RemoveBlankBoxesNow();
    // The canvas's timer `id` fired.
    void OnTimer(char id);
    // The visible boxes' text, drawn into a result whose (0, 0) is the canvas point origin.
    void DrawBoxes(HDC dc, POINT origin) const;
    // Every slot's box as a hand-over holds it (canvas pixels).
    std::vector<HandedTextBox> HandOver() const;
    // The boxes handed over, made in their slots as they were; the history and the action
    // list that name them come with the hand-over.
    void Adopt(const std::vector<HandedTextBox>& boxes);
    // The box at p (the one made last over the others; an annotation over it takes the point),
    // or null: dragged by its frame, typed in where its text is.
    CEdit* BoxAt(POINT p) const;

    // ITextEditOwner
    RECT EditRegion() const override { return selection_.current; }
    void OnEditorActivated(CEdit* edit) override;
    void OnEditorMoved(CEdit* edit, POINT from) override;
    void OnEditorLeftBlank(CEdit* edit) override;
    bool AnnotationAt(POINT p) override { return annotationAt_(p); }

private:
    void RemoveBlankBoxes();
    // A new box on the canvas in the next slot, with the UI definition's attributes.
    CEdit* MakeBox();

    SOUI::SWindow& canvas_;
    IEditHost& host_;
    ISnapshotRedraw& redraw_;
    const CanvasSelection& selection_;
    const ToolState& tools_;
    TextEditorList& editors_;
    AnnotationActions& actions_;
    std::function<bool(POINT)> annotationAt_;
    POINT point_{};           // where the text tool was pressed
    bool pressed_ = false;    // that press waits for its release
    bool discard_ = false;    // every box goes at the next press
    std::vector<int> blank_;  // boxes that lost the focus blank, removed at the timer
};
