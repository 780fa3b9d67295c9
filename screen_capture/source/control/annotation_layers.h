// What the canvas shows of the drawn annotations: the collection's mosaics layer below, its
// shapes layer above, each with the canvas area it covers, taken again when the collection
// changes; and the pixelated picture the mosaic stroke being dragged out paints from, made
// for the level in use. The result image composes the same layers.
#pragma once

#include "graphic_collection.h"
#include "result_composer.h"

#include <souistd.h>

#include <array>

class AnnotationLayers {
public:
    explicit AnnotationLayers(GraphicCollection& collection) : collection_(collection) {}

    // Takes the layers again from the collection; the annotation `edited` (-1: none) is the
    // selector's to draw and stays out of the shapes layer.
    void Refresh(bool shapes, bool mosaics, int edited);
    // The frozen picture changed: the layers and pixelated copies belong to the old one.
    void FrozenPictureChanged();
    void Drop();

    // The mosaics layer, then the shapes layer.
    std::array<ResultLayer, 2> Layers() const;
    void Paint(SOUI::IRenderTarget* rt, const RECT& selection, const RECT& clip) const;
    // What a change of the annotations repaints: what the layers covered and what the
    // collection covers now, cut to the selection (the whole selection when that is nothing).
    RECT ChangedArea(const RECT& selection) const;

    // Has the collection make the pixelated picture for the level.
    void PrepareMosaicSource(int level);
    bool MosaicSourceIsFor(int level) const { return previewLevel_ == level; }

private:
    GraphicCollection& collection_;
    SOUI::SAutoRefPtr<SOUI::IBitmapS> shapes_;
    SOUI::SAutoRefPtr<SOUI::IBitmapS> mosaics_;
    RECT shapesArea_{};
    RECT mosaicsArea_{};
    int previewLevel_ = 0;  // the level the mosaic preview was last made for
};
