// Everything that depends on an annotation's kind, in one table: how a recorded annotation is
// drawn (in its colour, or in the id map), its geometry family, the stroke being dragged out
// (margin, Shift constraint, preview), how a finished stroke enters the collection, and how
// the annotation selector edits it (frame, handles, its pen and colour in the hit map). The
// canvas, the collection, the undo pairs and the selector look a kind up here instead of
// switching on it.
//
// Two families share their geometry: the two-point kinds (rectangle, ellipse, line, arrow,
// highlighter) keep first and second point; the point-list kinds (pen, mosaic) keep points.
// The step marker keeps two points too (its disc's centre and its tail's end), and moves its
// disc only.
#pragma once

#include "annotation_types.h"
#include "graphic_meta_data.h"
#include "history.h"
#include "paint_surface.h"

#include <windows.h>

namespace Gdiplus {
class Bitmap;
class Graphics;
}  // namespace Gdiplus

class GraphicCollection;
class MarkerSprites;
class NextMarkerNumber;
struct EditFamily;

// The attributes a stroke is committed with.
struct ToolAttributes {
    int penSize = 1;
    Colour colour = 0xFF000000u;
    int mosaicLevel = 10;
    // The attribute bar's next marker number: a marker placed takes its run start from it
    // (null: the marker continues the sequence).
    NextMarkerNumber* nextMarker = nullptr;
};

// How a recorded annotation is painted: in its own colour and size, or in the id map.
struct ShapePaint {
    Colour colour = 0;
    float width = 1;  // the pen size, or the id-map width
    float scale = 1;  // the monitor's scale step
    bool idMap = false;
    // The pixels the graphics object draws on, and the discs drawn so far, for a painter that
    // writes pixels itself (the step marker); without them it draws nothing in colour.
    SurfacePixels pixels{};
    MarkerSprites* sprites = nullptr;
};

// How the stroke being dragged out is previewed.
struct PreviewStyle {
    Colour colour = 0;
    int penSize = 1;
    float scale = 1;
    Gdiplus::Bitmap* mosaicPicture = nullptr;  // the pixelated picture the mosaic brush paints from
    // The step marker's: the number it will show, the surface's pixels, the discs drawn so far.
    int markerNumber = 0;
    SurfacePixels pixels{};
    MarkerSprites* sprites = nullptr;
};

// What the two families do with an annotation's geometry.
struct GeometryFamily {
    bool pointList;
    // The rectangle the annotation's points span (for the collection's bounds).
    RECT (*bounds)(const GraphicMetaData& a);
    void (*move)(GraphicMetaData& a, int dx, int dy);
    // Reshape records: the geometry a command carries, read from and given to an annotation,
    // and the record of an annotation's geometry before an edit.
    void (*copyGeometryTo)(const GraphicMetaData& a, History::CommandPack& c);
    void (*takeGeometryFrom)(GraphicMetaData& a, const History::CommandPack& c);
    void (*recordReshape)(History& h, const GraphicMetaData& a, int id);
    // The annotation a create record describes, added again (redo); false when refused.
    bool (*addFromCommand)(GraphicCollection& c, const History::CommandPack& command);
};

struct KindTraits {
    int kind;
    const GeometryFamily* family;
    // Kept as a GraphicMetaData (kinds 1 to 6); the mosaic keeps its own records.
    bool graphic;
    // A two-point kind drawn in the box its points span (rectangle, ellipse): kept with
    // normalised corners. The others keep their direction.
    bool boxCorners;
    // Id-map colour without the red tag: hits are decided geometrically (highlighter).
    bool geometricHit;
    // Numbered in the order placed (the step marker): the collection works its number out.
    bool numbered;
    // A press released where it began makes one (a marker without a tail); other two-point
    // kinds need a drag.
    bool clickAdds;
    // Draws a recorded annotation (null for the mosaic, which the collection draws from its
    // own records).
    void (*paint)(Gdiplus::Graphics& g, const GraphicMetaData& a, const ShapePaint& style);
    // Pen width in the id map for a pen size.
    float (*idMapWidth)(int size);
    // How far the drawing reaches beyond the rectangle of the annotation's points (in the
    // shapes layer or the id map, whichever is wider), for redrawing only what changed.
    int (*reach)(int size, float scale);
    // Whether a layer point is on the annotation (geometric hits only; null otherwise).
    bool (*hits)(const GraphicMetaData& a, POINT p);
    // The stroke being dragged out: the margin of its repaint area for a pen size, the
    // constraint while Shift is held (null: none), and its preview.
    int (*strokeMargin)(int penSize);
    POINT (*constrain)(POINT press, POINT p);
    void (*preview)(Gdiplus::Graphics& g, const GraphicMetaData& stroke, const PreviewStyle& style);
    // Adds a finished stroke to the collection; false when the collection refuses it.
    bool (*commit)(GraphicCollection& c, GraphicMetaData&& stroke, const ToolAttributes& tool);
    // The selector: how it edits the annotation (its frame and handles; null: never picked
    // up), and the pen width and body colour the annotation has in the selector's hit map.
    const EditFamily* edit;
    float (*editHitWidth)(int size);
    Colour editBody;
};

// The traits of kinds 1 to 7 and the marker; null for any other number (no tool, text).
const KindTraits* FindKind(int kind);
