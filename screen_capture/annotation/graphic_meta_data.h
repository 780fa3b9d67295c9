// The two records of the annotation collection: a drawn shape and a mosaic stroke. Both are
// shared: the collection's lists own them, the annotation selector holds the one it edits.
#pragma once

#include "annotation_types.h"

#include <cstdint>

// One drawn shape (kinds 1 to 6, and the step marker). Two-point kinds keep their geometry in
// first and second (rectangle and ellipse: the normalised corners; line and highlighter: start
// and end; arrow: tail and head; marker: the disc's centre and the tail's end); the pen (kind
// 5) keeps its stroke in points.
struct GraphicMetaData {
    POINT first{};
    POINT second{};
    int32_t size = 1;  // pen size: 1, 3 or 5
    PointList points;
    uint32_t kind = 0;
    int32_t id = 0;  // position in the collection's list
    Colour colour = 0xFF000000u;
    // A deleted annotation stays in the list, so that undo can bring it back and the
    // positions (ids) of the others stay; it is neither drawn nor hit.
    bool visible = true;
    // A step marker: the number its run begins at (0: it continues the run before it), kept;
    // and the number it shows, which the collection works out again after every change.
    int32_t runStart = 0;
    int32_t number = 0;
};

// One mosaic stroke (kind 7): the brush path, its pen size and the block size it was drawn with.
struct MosaicDateType {
    PointList points;
    int32_t size = 1;
    int32_t level = 10;
};
