// What a capture that ends by pinning hands the pin besides the finished picture: the region's
// picture without its drawings, with the frozen pixels around it that the capture's mosaics
// averaged (a mosaic block at the region's edge reaches up to the largest level less one
// pixel beyond it), and the drawings as records with their undo history, all in the
// picture's own pixels. A drawing surface that takes it over composes, pixel for pixel, what
// the capture composed, and its drawings are picked up, moved, undone and redone as they were
// in the capture; its text boxes come back as boxes, typed in, dragged, undone and redone.
#pragma once

#include "action_list.h"
#include "annotation_actions.h"
#include "graphic_collection.h"
#include "history.h"

#include <souistd.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A text box as it is handed over. The history names a box by its slot, so a box that went
// keeps its slot, empty.
struct HandedTextBox {
    bool present = false;
    bool visible = false;  // false: its creation is undone (a redo shows it again)
    std::wstring text;
    COLORREF colour = 0;
    int fontHeight = 0;  // pixels, the picture's own
    POINT position{};    // top-left corner
};

struct DrawingHandOver {
    // The frozen pixels: the region and up to the margin around it, cut to the monitor.
    SOUI::SAutoRefPtr<SOUI::IBitmapS> picture;
    // The region within the picture.
    RECT region{};
    // The monitor's origin in the picture's pixels: where the mosaic blocks start.
    POINT grid{};
    // The scale step the drawings were drawn at.
    float scale = 1.0f;
    std::vector<GraphicCollection::AnnotationPtr> annotations;
    std::vector<GraphicCollection::MosaicPtr> mosaics;
    History history;
    RedoStack redo;
    ActionList actions;
    // One per slot of the capture's list of text boxes.
    std::vector<HandedTextBox> textBoxes;

    bool HasDrawings() const { return !annotations.empty() || !mosaics.empty(); }
    // Nothing drawn, nothing to redo, no text: the finished picture is the region's own.
    bool Empty() const
    {
        return !HasDrawings() && redo.Empty() &&
               std::none_of(textBoxes.begin(), textBoxes.end(), [](const HandedTextBox& b) { return b.present; });
    }
};

// How far around the region the hand-over keeps the frozen pixels.
int HandOverMargin();

// The hand-over of the collection's drawings over `region` of the frozen monitor picture
// (canvas pixels) and of the text boxes (one per slot, canvas pixels); its records are copies.
// A box holding only blanks goes with its records, as it would on the capture. Null when the
// region is empty or the picture cannot be copied.
std::unique_ptr<DrawingHandOver> HandOverDrawings(SOUI::IRenderFactory* factory, SOUI::IBitmapS* frozen,
                                                  const RECT& region, const GraphicCollection& collection,
                                                  const ActionList& actions, float scale,
                                                  std::vector<HandedTextBox> textBoxes = {});

// The records moved by (dx, dy): every point a drawing, a text box or a history record holds.
void OffsetRecords(DrawingHandOver& handOver, int dx, int dy);

// The handed-over drawings, their history, redo stack and action list become the collection's
// and the undo glue's (the records go; the picture and the text boxes stay with the
// hand-over, for the surface to make its boxes from). The collection's owner shows the
// hand-over's picture with its grid and scale.
void AdoptDrawings(DrawingHandOver& handOver, GraphicCollection& collection, AnnotationActions& actions);
