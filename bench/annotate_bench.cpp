// Annotation engine benchmark, on a 1920x1080 canvas:
//   - adding the 1,001st annotation (only it is drawn into the id map);
//   - one undo with 1,000 annotations, as the canvas does it: the id map redrawn and the
//     shapes layer taken again;
//   - placing the 100th step marker, and deleting the first of 100 (the 99 after it
//     renumbered), each to the repaint: the id map and the shapes layer drawn again;
//   - pixelating a 1920x1080 picture for the mosaic brush.
// Times compare within one run only: machines differ a lot.
#include "bench_table.h"

#include "annotation_actions.h"
#include "graphic_collection.h"
#include "pixelate.h"

#include <windows.h>
#include <gdiplus.h>

#include <random>

using namespace SOUI;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

class Canvas : public CollectionOwner {
public:
    SIZE CanvasSize() const override { return SIZE{kWidth, kHeight}; }
    int PenSize() const override { return 3; }
    IBitmapS* FrozenPicture() const override { return nullptr; }
    float AnnotationScale() const override { return 1.0f; }
};

// Takes the layers again as the canvas would.
class Host : public ActionHost {
public:
    explicit Host(GraphicCollection& c) : c_(c) {}
    bool EditInProgress() const override { return false; }
    void FinishSelectorEdit() override {}
    void RefreshLayers(bool shapes, bool mosaics) override
    {
        if (shapes) shapesLayer = c_.RenderShapes(-1);
        if (mosaics) mosaicLayer = c_.RenderMosaics();
    }
    void RepaintArea(const RECT&) override {}
    void RepaintAnnotations() override {}
    void HistoryChanged(bool) override {}
    void DiscardTextEditorsAtNextPress() override {}

    SAutoRefPtr<IBitmapS> shapesLayer, mosaicLayer;

private:
    GraphicCollection& c_;
};

// The drawings as a canvas keeps them: the collection with its history, and the undo glue, the
// region fixed.
struct Drawings {
    Canvas canvas;
    History history;
    RedoStack redo;
    GraphicCollection c{&canvas, history, redo};
    Host host{c};
    AnnotationActions actions{c, host};
    Drawings() { actions.BeginRegion(); }
};

// A stroke of every drawing kind but the mosaic, spread over the canvas, of typical sizes.
GraphicMetaData RandomStroke(std::mt19937& rng)
{
    std::uniform_int_distribution<int> kind(kKindRectangle, kKindHighlighter);
    std::uniform_int_distribution<int> x(0, kWidth - 1), y(0, kHeight - 1), reach(-200, 200);
    GraphicMetaData s;
    s.kind = static_cast<uint32_t>(kind(rng));
    s.first = POINT{x(rng), y(rng)};
    s.second = POINT{s.first.x + reach(rng), s.first.y + reach(rng)};
    if (s.kind == kKindPen) {
        POINT p = s.first;
        for (int i = 0; i < 30; ++i) {
            s.points.push_back(p);
            p = POINT{p.x + reach(rng) / 10, p.y + reach(rng) / 10};
        }
    }
    return s;
}

ToolAttributes RandomTool(std::mt19937& rng)
{
    const int sizes[] = {1, 3, 5};
    return ToolAttributes{sizes[rng() % 3], 0xFF0000FFu, 10};
}

// A step marker somewhere on the canvas, every other one with a tail.
GraphicMetaData RandomMarker(std::mt19937& rng)
{
    std::uniform_int_distribution<int> x(40, kWidth - 41), y(40, kHeight - 41), reach(-150, 150);
    GraphicMetaData s;
    s.kind = kKindMarker;
    s.first = POINT{x(rng), y(rng)};
    s.second = rng() % 2 ? s.first : POINT{s.first.x + reach(rng), s.first.y + reach(rng)};
    return s;
}

ToolAttributes MarkerTool(std::mt19937& rng)
{
    const int sizes[] = {1, 3, 5};
    const Colour colours[] = {0xFF231CEEu, 0xFF4CB123u, 0xFF00F0FFu};
    return ToolAttributes{sizes[rng() % 3], colours[rng() % 3], 10};
}

}  // namespace

int main()
{
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    PrintBenchHeader();
    {
        Drawings d;
        GraphicCollection& c = d.c;
        AnnotationActions& actions = d.actions;
        std::mt19937 rng(1001);
        // A line from corner to corner first: the shapes area is the whole canvas from the start.
        GraphicMetaData diagonal;
        diagonal.kind = kKindLine;
        diagonal.second = POINT{kWidth - 1, kHeight - 1};
        actions.Commit(diagonal, ToolAttributes{});
        while (c.AnnotationCount() < 1000) actions.Commit(RandomStroke(rng), RandomTool(rng));

        BenchRow add{"add the 1,001st annotation (1,000 drawn)", "ms", 3, {}};
        for (int run = 0; run < 31; ++run) {
            GraphicMetaData s = RandomStroke(rng);
            const ToolAttributes t = RandomTool(rng);
            add.samples.push_back(TimeMs([&] {
                if (s.kind == kKindPen)
                    c.AddStroke(std::move(s.points), t.penSize, t.colour);
                else
                    c.AddShape(static_cast<int>(s.kind), s.first, s.second, t.penSize, t.colour);
            }));
            c.RemoveLastAnnotation();
        }
        PrintBenchRow(add);

        // Each run undoes the next annotation (1,000 down to 986): as many different sizes.
        BenchRow undo{"undo with 1,000 annotations (id map + shapes layer)", "ms", 50, {}};
        for (int run = 0; run < 15; ++run) undo.samples.push_back(TimeMs([&] { actions.Revoke(); }));
        PrintBenchRow(undo);
    }
    {
        Drawings d;
        GraphicCollection& c = d.c;
        AnnotationActions& actions = d.actions;
        std::mt19937 rng(100);
        while (c.AnnotationCount() < 99) actions.Commit(RandomMarker(rng), MarkerTool(rng));

        // Each run places a marker (drawn into the id map, the shapes layer taken again), then
        // undoes it unmeasured.
        BenchRow place{"place the 100th step marker (to the repaint)", "ms", 4, {}};
        for (int run = 0; run < 31; ++run) {
            const GraphicMetaData m = RandomMarker(rng);
            const ToolAttributes t = MarkerTool(rng);
            place.samples.push_back(TimeMs([&] { actions.Commit(m, t); }));
            actions.Revoke();
        }
        PrintBenchRow(place);

        // As the selector deletes and the canvas then repaints: the id map and the shapes layer
        // drawn again with the 99 later markers one lower; undone unmeasured.
        actions.Commit(RandomMarker(rng), MarkerTool(rng));
        BenchRow renumber{"delete 1st of 100 markers, 99 renumbered (repaint)", "ms", 4, {}};
        for (int run = 0; run < 31; ++run) {
            renumber.samples.push_back(TimeMs([&] {
                actions.RecordDelete(0);
                c.SetVisible(0, false);
                c.RedrawIdMap(-1);
                d.host.RefreshLayers(true, false);
            }));
            actions.Revoke();
            d.host.RefreshLayers(true, false);
        }
        PrintBenchRow(renumber);
    }
    {
        SAutoRefPtr<IRenderFactory> factory;
        factory.Attach(new SRenderFactory_GDI());
        SAutoRefPtr<IBitmapS> picture;
        factory->CreateBitmap(&picture);
        picture->Init(kWidth, kHeight, nullptr);
        auto* px = static_cast<uint32_t*>(picture->LockPixelBits());
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                px[y * kWidth + x] = 0xFF000000u | (x * 7 & 0xFF) << 16 | (y * 3 & 0xFF) << 8 | ((x + y) & 0xFF);
        picture->UnlockPixelBits(px);

        BenchRow pixelate{"pixelate a 1920x1080 picture (level 10)", "ms", 15, {}};
        for (int run = 0; run < 15; ++run)
            pixelate.samples.push_back(TimeMs([&] { MakePixelatedPicture(picture, 10); }));
        PrintBenchRow(pixelate);
    }
    Gdiplus::GdiplusShutdown(token);
    return 0;
}
