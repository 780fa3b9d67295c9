// The drawing tools' stroke on the canvas, from press to release: a stroke in progress drawn
// with the tool state's tool and attributes, the mosaic brush painting from the pixelated
// picture of the level chosen (made again when the slider moved during the stroke), and the
// finished stroke committed through the undo glue. A pen, highlighter or mosaic stroke takes
// the points of the moves the system merged while the program was busy from the move history
// (MoveTrail), so its curve survives; two-point shapes need only the newest point.
#pragma once

#include "annotation_actions.h"
#include "annotation_layers.h"
#include "graphic_collection.h"
#include "move_trail.h"
#include "stroke_in_progress.h"
#include "tool_state.h"

#include <souistd.h>

class StrokeTool {
public:
    // The tool state's next marker number is used up by a marker placed.
    StrokeTool(ToolState& tools, GraphicCollection& collection, AnnotationLayers& layers, AnnotationActions& actions)
        : tools_(tools), collection_(collection), layers_(layers), actions_(actions)
    {
    }

    // `at` is the press message's stamp in the move history.
    void Press(POINT p, const MoveStamp& at, const RECT& selection, const RECT& canvas);
    // A move message at p (`at` in screen coordinates; the canvas's origin on the screen is
    // `origin`). The area to repaint (empty: nothing changed).
    RECT Move(POINT p, const MoveStamp& at, POINT origin, bool shiftHeld);
    // A move to p alone (no move history to read).
    RECT MoveTo(POINT p, bool shiftHeld);
    // The stroke is committed when it makes an annotation.
    void Release(POINT p, bool shiftHeld);
    void Cancel() { stroke_.Cancel(); }
    bool Drawing() const { return stroke_.Drawing(); }
    void PaintPreview(SOUI::IRenderTarget* rt) const;

private:
    // The chosen tool paints the frozen picture pixelated (the mosaic brush).
    bool Pixelated() const;

    ToolState& tools_;
    GraphicCollection& collection_;
    AnnotationLayers& layers_;
    AnnotationActions& actions_;
    StrokeInProgress stroke_;
    MoveTrail trail_;
};
