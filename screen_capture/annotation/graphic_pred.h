// Tests on annotations, used where the id map alone cannot tell (a highlighter's body is
// drawn over what lies beneath it, so a hit on it is decided by geometry).
#pragma once

#include "graphic_meta_data.h"

#include <windows.h>

// A yes/no test on one annotation.
class GraphicPred {
public:
    virtual ~GraphicPred() = default;
    virtual bool operator()(const GraphicMetaData& annotation) const = 0;
};

// Whether a point lies on a highlighter: within the tolerance of its centre line beside the
// segment, or within the tolerance of an end. The point is in layer coordinates, the
// annotation in canvas pixels; origin is the layer's top-left corner on the canvas.
class HighlightPred : public GraphicPred {
public:
    explicit HighlightPred(POINT point, POINT origin = POINT{0, 0}) : point_(point), origin_(origin) {}
    bool operator()(const GraphicMetaData& annotation) const override;

    // 5 for pen size 1, 10 for 3, 20 otherwise.
    static float Tolerance(int size);

private:
    POINT point_;
    POINT origin_;
};
