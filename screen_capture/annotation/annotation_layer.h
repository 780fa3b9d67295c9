// One cached picture of the collection (the id map, the shapes layer, the mosaic layer): a
// toolkit bitmap that covers an area of the canvas, canvas point minus the area's top-left
// corner giving the layer point. And the selection of a layer into the scratch render target
// for the time of a drawing.
#pragma once

#include <souistd.h>

#include <windows.h>

#include <cstdint>
#include <utility>
#include <vector>

// What a layer shows of one annotation: a signature of everything that decides its pixels
// (0: it is not drawn) and the rectangle its drawing may reach, in canvas pixels.
struct LayerMark {
    uint64_t signature = 0;
    RECT reach{};
};

class AnnotationLayer {
public:
    // Gives the layer this area. True when its bitmap was made anew (any earlier content is
    // gone and it is blank); an empty area drops the bitmap.
    bool Fit(SOUI::IRenderFactory* factory, const RECT& area);
    // Every pixel set to 0 (the layer then shows nothing, and knows it).
    void Wipe();
    // The pixels of a canvas rectangle set to 0.
    void WipeRect(const RECT& canvasRect);
    void Drop();

    // The marks of what the layer shows, one per annotation position, when known; a layer
    // made anew or dropped does not know (it is drawn whole next time).
    bool MarksKnown() const { return marksKnown_; }
    const std::vector<LayerMark>& Marks() const { return marks_; }
    void SetMarks(std::vector<LayerMark> marks)
    {
        marks_ = std::move(marks);
        marksKnown_ = true;
    }
    void AppendMark(const LayerMark& mark) { marks_.push_back(mark); }
    void ForgetMarks()
    {
        marks_.clear();
        marksKnown_ = false;
    }

    SOUI::IBitmapS* Bitmap() const { return bitmap_; }
    const RECT& Area() const { return area_; }
    POINT Origin() const { return POINT{area_.left, area_.top}; }

private:
    SOUI::SAutoRefPtr<SOUI::IBitmapS> bitmap_;
    RECT area_{};
    std::vector<LayerMark> marks_;
    bool marksKnown_ = false;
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
