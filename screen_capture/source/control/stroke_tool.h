// The drawing tools' stroke on the canvas, from press to release: a stroke in progress drawn
// with the tool state's tool and attributes, the mosaic brush painting from the pixelated
// picture of the level chosen (made again when the slider moved during the stroke), and the
// finished stroke committed through the undo glue.
#pragma once

#include "annotation_actions.h"
#include "annotation_layers.h"
#include "graphic_collection.h"
#include "stroke_in_progress.h"
#include "tool_state.h"

#include <souistd.h>

class StrokeTool {
public:
    StrokeTool(const ToolState& tools, GraphicCollection& collection, AnnotationLayers& layers,
               AnnotationActions& actions)
        : tools_(tools), collection_(collection), layers_(layers), actions_(actions)
    {
    }

    void Press(POINT p, const RECT& selection, const RECT& canvas);
    // The area to repaint (empty: nothing changed).
    RECT Move(POINT p, bool shiftHeld);
    // The stroke is committed when it makes an annotation.
    void Release(POINT p, bool shiftHeld);
    void Cancel() { stroke_.Cancel(); }
    bool Drawing() const { return stroke_.Drawing(); }
    void PaintPreview(SOUI::IRenderTarget* rt) const;

private:
    const ToolState& tools_;
    GraphicCollection& collection_;
    AnnotationLayers& layers_;
    AnnotationActions& actions_;
    StrokeInProgress stroke_;
};
