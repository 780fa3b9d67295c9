// One cached picture of the collection (the id map, the shapes layer, the mosaic layer): a
// toolkit bitmap that covers an area of the canvas, canvas point minus the area's top-left
// corner giving the layer point. And the selection of a layer into the scratch render target
// for the time of a drawing.
#pragma once

#include <souistd.h>

#include <windows.h>

class AnnotationLayer {
public:
    // Gives the layer this area. True when its bitmap was made anew (any earlier content is
    // gone and it is blank); an empty area drops the bitmap.
    bool Fit(SOUI::IRenderFactory* factory, const RECT& area);
    // Every pixel set to 0.
    void Wipe();
    void Drop();

    SOUI::IBitmapS* Bitmap() const { return bitmap_; }
    const RECT& Area() const { return area_; }
    POINT Origin() const { return POINT{area_.left, area_.top}; }

private:
    SOUI::SAutoRefPtr<SOUI::IBitmapS> bitmap_;
    RECT area_{};
};

// Selects a bitmap into a render target and the one it held before back again.
class ScopedLayerSelection {
public:
    ScopedLayerSelection(SOUI::IRenderTarget* target, SOUI::IBitmapS* bitmap);
    ~ScopedLayerSelection();
    ScopedLayerSelection(const ScopedLayerSelection&) = delete;
    ScopedLayerSelection& operator=(const ScopedLayerSelection&) = delete;

private:
    SOUI::IRenderTarget* target_;
    SOUI::SAutoRefPtr<SOUI::IRenderObj> previous_;
};
