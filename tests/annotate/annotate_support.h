// What the annotation engine's tests share: stand-ins for the canvas (owner of the
// collection, host of the undo glue, keeper of the text editors), reading pixels, catching
// log lines, and a state snapshot of the collection to compare before and after.
#pragma once

#include "annotation_actions.h"
#include "graphic_collection.h"
#include "history.h"
#include "text_editor_seam.h"

#include <souistd.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The canvas as the collection sees it.
class FakeCanvas : public CollectionOwner {
public:
    explicit FakeCanvas(SIZE size = SIZE{1920, 1080}) : size_(size) {}
    SIZE CanvasSize() const override { return size_; }
    int PenSize() const override { return penSize; }
    SOUI::IBitmapS* FrozenPicture() const override { return frozen; }
    float AnnotationScale() const override { return scaleStep; }

    int penSize = 1;
    float scaleStep = 1.0f;
    SOUI::SAutoRefPtr<SOUI::IBitmapS> frozen;

private:
    SIZE size_;
};

// The canvas as the undo glue sees it: records what it was asked to do.
class FakeHost : public ActionHost {
public:
    bool EditInProgress() const override { return editInProgress; }
    void FinishSelectorEdit() override { ++selectorFinished; }
    void RefreshLayers(bool shapes, bool mosaics) override
    {
        shapesRefreshed += shapes;
        mosaicsRefreshed += mosaics;
    }
    void RepaintArea(const RECT& area) override { repainted.push_back(area); }
    void RepaintAnnotations() override { ++annotationsRepainted; }
    void HistoryChanged(bool empty) override
    {
        historyEmpty = empty;
        ++historyEvents;
    }
    void DiscardTextEditorsAtNextPress() override { discardEditors = true; }

    bool editInProgress = false;
    int selectorFinished = 0;
    int shapesRefreshed = 0;
    int mosaicsRefreshed = 0;
    std::vector<RECT> repainted;
    int annotationsRepainted = 0;
    std::optional<bool> historyEmpty;
    int historyEvents = 0;
    bool discardEditors = false;
};

// The canvas's text editors: a list of slots; a destroyed editor leaves its slot empty, and
// discarding them all empties the list, as the canvas does after an undo-all.
class FakeEditors : public TextEditorSeam {
public:
    struct Editor {
        bool visible = true;
        POINT position{};
    };

    int Create(POINT position)
    {
        slots.push_back(Editor{true, position});
        return static_cast<int>(slots.size()) - 1;
    }
    void Destroy(int index) { slots[static_cast<size_t>(index)].reset(); }
    void DiscardAll() { slots.clear(); }

    int EditorSlots() const override { return static_cast<int>(slots.size()); }
    bool EditorAlive(int index) const override { return slots[static_cast<size_t>(index)].has_value(); }
    void HideEditor(int index) override { slots[static_cast<size_t>(index)]->visible = false; }
    void ShowEditor(int index) override { slots[static_cast<size_t>(index)]->visible = true; }
    POINT EditorPosition(int index) const override { return slots[static_cast<size_t>(index)]->position; }
    void PlaceEditor(int index, POINT p) override { slots[static_cast<size_t>(index)]->position = p; }
    RECT EditorRect(int index) const override
    {
        const POINT p = slots[static_cast<size_t>(index)]->position;
        return RECT{p.x, p.y, p.x + 80, p.y + 24};
    }

    std::vector<std::optional<Editor>> slots;
};

// Log lines written while it lives.
class LogLines {
public:
    LogLines();
    ~LogLines();
    bool Contains(const std::wstring& text) const;
    std::vector<std::wstring> lines;
};

// A pixel of a toolkit bitmap as stored: premultiplied 0xAARRGGBB.
uint32_t PixelAt(SOUI::IBitmapS* bitmap, int x, int y);

// A render target of this size, blank (all 0), from a GDI render factory.
SOUI::SAutoRefPtr<SOUI::IRenderTarget> MakeTarget(int width, int height);
// The bitmap a render target draws into.
SOUI::IBitmapS* TargetBitmap(SOUI::IRenderTarget* rt);

// Everything the collection holds, comparable.
struct Snapshot {
    struct Shape {
        uint32_t kind;
        POINT first, second;
        PointList points;
        int size;
        Colour colour;
        bool visible;
    };
    struct Mosaic {
        PointList points;
        int size, level;
    };
    std::vector<Shape> shapes;
    std::vector<Mosaic> mosaics;
    std::vector<std::optional<FakeEditors::Editor>> editors;  // the visible ones
};
Snapshot TakeSnapshot(const GraphicCollection& c, const FakeEditors* editors = nullptr);
bool operator==(const Snapshot& a, const Snapshot& b);
std::ostream& operator<<(std::ostream& os, const Snapshot& s);

// A copy of the id map's pixels with its area, to compare an incrementally drawn id map
// with one drawn whole.
struct IdMapPixels {
    RECT area{};
    std::vector<uint32_t> pixels;
    bool operator==(const IdMapPixels& o) const;
};
IdMapPixels CopyIdMap(const GraphicCollection& c);

// Plain shapes for the tests.
GraphicMetaData Stroke(int kind, POINT first, POINT second);
GraphicMetaData PenStroke(PointList points);
