/*
 * Caches the pictures the collection renders for mosaics and shapes, with the area each covers,
 * and paints them cut to a selection. To repaint after an edit, ask ChangedArea before Refresh: it
 * joins the cached old areas with the collection's current ones, and Refresh overwrites the old
 * ones.
 */
#include "annotation_layers.h"

using namespace SOUI;

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

}  // namespace

void AnnotationLayers::Refresh(bool shapes, bool mosaics, int edited)
{
    if (shapes) {
        shapes_ = collection_.RenderShapes(edited);
        shapesArea_ = collection_.ShapesArea();
    }
    if (mosaics) {
        mosaics_ = collection_.MosaicCount() ? collection_.RenderMosaics() : nullptr;
        mosaicsArea_ = collection_.MosaicArea();
    }
}

void AnnotationLayers::FrozenPictureChanged()
{
    Drop();
    // Stops MosaicSourceIsFor from matching a level prepared from the old picture.
    previewLevel_ = 0;
    collection_.FrozenPictureChanged();
}

void AnnotationLayers::Drop()
{
    shapes_ = nullptr;
    mosaics_ = nullptr;
    shapesArea_ = mosaicsArea_ = RECT{};
}

std::array<ResultLayer, 2> AnnotationLayers::Layers() const
{
    return {ResultLayer{mosaics_, mosaicsArea_}, ResultLayer{shapes_, shapesArea_}};
}

void AnnotationLayers::Paint(IRenderTarget* rt, const RECT& selection, const RECT& clip) const
{
    for (const ResultLayer& layer : Layers()) PaintLayer(rt, layer, selection, clip);
}

RECT AnnotationLayers::ChangedArea(const RECT& selection) const
{
    RECT area{};
    UnionRect(&area, &shapesArea_, &mosaicsArea_);
    const RECT areas[2] = {collection_.ShapesArea(), collection_.MosaicArea()};
    for (const RECT& a : areas)
        if (!IsEmpty(a)) UnionRect(&area, &area, &a);
    RECT cut{};
    // A union of (40,40,80,80) with selection (0,0,50,50) gives (40,40,50,50).
    if (IsEmpty(area) || !IntersectRect(&cut, &area, &selection)) cut = selection;
    return cut;
}

void AnnotationLayers::PrepareMosaicSource(int level)
{
    // A null picture leaves the level unrecorded, so MosaicSourceIsFor does not report it ready.
    if (collection_.MosaicPicture(level)) previewLevel_ = level;
}
