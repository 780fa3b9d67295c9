// The drawings a capture hands to its pin: composed on the pin from the region's picture with
// the pixels around it, the drawings as records and the text boxes with their places in the
// picture, the picture is pixel for pixel the one the capture composed, for every kind, at each scale,
// near the region's and the monitor's edges, and again after the same undo and redo on both
// sides; a press picks up the same drawing.
#include "annotate_support.h"
#include "annotation_layers.h"
#include "drawing_hand_over.h"
#include "result_composer.h"
#include "test_support.h"
#include "tool_state.h"

#include <gtest/gtest.h>

#include <souistd.h>

#include <cstdint>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

namespace {

using SOUI::IBitmapS;
using SOUI::SAutoRefPtr;

constexpr int kMonitorW = 320, kMonitorH = 220;

// A busy picture: neighbouring pixels differ, so a block averaged over other pixels differs.
uint32_t MonitorPixel(int x, int y)
{
    const uint32_t v = (uint32_t)(x * 7919 + y * 104729) * 2654435761u;
    return 0xFF000000u | (v >> 8 & 0xFFFFFFu);
}

// A picture and the drawing on it, as a capture canvas or a pin holds them.
class Side : public CollectionOwner {
public:
    Side(IBitmapS* picture, POINT grid, float scale) : picture_(picture), grid_(grid), scale_(scale) {}

    SIZE CanvasSize() const override { return SIZE{picture_->Width(), picture_->Height()}; }
    int PenSize() const override { return 5; }
    IBitmapS* FrozenPicture() const override { return picture_; }
    float AnnotationScale() const override { return scale_; }
    POINT MosaicGrid() const override { return grid_; }

    // The region with the layers over it, then the text drawn last, top-down.
    std::vector<uint32_t> Compose(SOUI::IRenderFactory* factory, const RECT& region,
                                  const std::function<void(HDC, POINT)>& drawText = nullptr)
    {
        layers.Refresh(true, true, -1);
        ResultParts parts{picture_, region};
        const auto l = layers.Layers();
        parts.layers.assign(l.begin(), l.end());
        HDC screen = drawText ? GetDC(nullptr) : nullptr;
        HBITMAP bitmap = ComposeResultBitmap(factory, parts, screen, drawText);
        if (screen) ReleaseDC(nullptr, screen);
        const int w = region.right - region.left, h = region.bottom - region.top;
        std::vector<uint32_t> px((size_t)w * h);
        DIBSECTION dib{};
        if (bitmap && GetObjectW(bitmap, sizeof(dib), &dib) == sizeof(dib))
            std::copy_n(static_cast<const uint32_t*>(dib.dsBm.bmBits), px.size(), px.begin());
        DeleteObject(bitmap);
        return px;
    }

    History history;
    RedoStack redo;
    GraphicCollection collection{this, history, redo};
    FakeHost host;
    AnnotationActions actions{collection, host};
    AnnotationLayers layers{collection};
    NextMarkerNumber nextMarker;

private:
    IBitmapS* picture_;
    POINT grid_;
    float scale_;
};

struct Drawing {
    int kind;
    std::vector<POINT> points;  // two for a two-point kind
    int size;
    int level;  // a mosaic's block
    int steps = 0;  // a step marker: the next number stepped by this many with + first
};

GraphicMetaData Stroke(const Drawing& d)
{
    GraphicMetaData m;
    m.kind = (uint32_t)d.kind;
    m.first = d.points.front();
    m.second = d.points.back();
    m.points = PointList(d.points.begin(), d.points.end());
    return m;
}

void Draw(Side& side, const Drawing& d)
{
    ToolAttributes tool;
    tool.penSize = d.size;
    tool.colour = 0xFFE02020u;
    tool.mosaicLevel = d.level;
    tool.nextMarker = &side.nextMarker;
    if (d.steps) ASSERT_TRUE(side.nextMarker.Step(d.steps, side.collection.MarkerSlots()));
    ASSERT_TRUE(side.actions.Commit(Stroke(d), tool)) << "kind " << d.kind;
}

// Where the two pictures first differ, or empty.
std::string FirstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width)
{
    if (a.size() != b.size()) return "sizes differ";
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) {
            char text[96];
            std::snprintf(text, sizeof text, "(%d, %d): capture %08X, pin %08X", (int)(i % width), (int)(i / width),
                          a[i], b[i]);
            return text;
        }
    return {};
}

struct Case {
    const char* what;
    RECT region;
    float scale;
    std::vector<Drawing> drawings;
    bool text = false;  // a text box drawn over it all, at the region's bottom left
};

// A box's text as the capture draws its boxes' last, smoothed over whatever lies below.
void DrawText(HDC dc, POINT origin, const HandedTextBox& box)
{
    LOGFONTW font{};
    font.lfHeight = -box.fontHeight;
    font.lfQuality = ANTIALIASED_QUALITY;
    wcscpy_s(font.lfFaceName, L"Tahoma");
    HFONT f = CreateFontIndirectW(&font);
    HGDIOBJ old = SelectObject(dc, f);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, box.colour);
    TextOutW(dc, box.position.x - origin.x, box.position.y - origin.y, box.text.c_str(), (int)box.text.size());
    SelectObject(dc, old);
    DeleteObject(f);
}

TEST(HandOver, ThePinComposesWhatTheCaptureComposed)
{
    SAutoRefPtr<SOUI::IRenderFactory> factory;
    factory.Attach(new SOUI::SRenderFactory_GDI());
    std::vector<uint32_t> pixels((size_t)kMonitorW * kMonitorH);
    for (int y = 0; y < kMonitorH; ++y)
        for (int x = 0; x < kMonitorW; ++x) pixels[(size_t)y * kMonitorW + x] = MonitorPixel(x, y);
    SAutoRefPtr<IBitmapS> monitor;
    factory->CreateBitmap(&monitor);
    monitor->Init(kMonitorW, kMonitorH, pixels.data());

    const RECT middle{67, 53, 251, 171};
    // Mosaic strokes along the region's edges, where blocks reach beyond it, at the smallest
    // and the largest block and one that divides nothing.
    const std::vector<Drawing> mosaics = {{kKindMosaic, {{70, 60}, {240, 60}, {245, 165}}, 5, 13},
                                          {kKindMosaic, {{68, 168}, {150, 120}}, 3, ToolState::kMaxMosaicLevel},
                                          {kKindMosaic, {{249, 55}, {200, 100}}, 1, 5}};
    const std::vector<Drawing> shapes = {{kKindRectangle, {{80, 70}, {180, 140}}, 3, 0},
                                         {kKindEllipse, {{60, 50}, {130, 120}}, 5, 0},
                                         {kKindLine, {{100, 160}, {240, 58}}, 1, 0},
                                         {kKindArrow, {{200, 160}, {120, 80}}, 5, 0},
                                         {kKindPen, {{90, 90}, {95, 97}, {120, 101}, {160, 150}}, 3, 0},
                                         {kKindHighlighter, {{70, 130}, {240, 130}}, 5, 0}};
    std::vector<Drawing> all = mosaics;
    all.insert(all.end(), shapes.begin(), shapes.end());
    // Step markers: a run from 1 with one near the edge, and a run begun at 8 whose second
    // marker is undone before the hand-over; the numbers come from the records on both sides.
    const std::vector<Drawing> markers = {{kKindMarker, {{90, 80}, {90, 80}}, 3, 0},
                                          {kKindMarker, {{120, 80}, {150, 120}}, 3, 0},
                                          {kKindRectangle, {{80, 70}, {180, 140}}, 3, 0},
                                          {kKindMarker, {{240, 160}, {240, 160}}, 5, 0},
                                          {kKindMarker, {{160, 100}, {200, 90}}, 3, 0, 4},
                                          {kKindMarker, {{200, 140}, {200, 140}}, 3, 0}};
    const Case cases[] = {
        {"shapes over mosaics, scale 1", middle, 1.0f, all},
        {"scale 1.25 draws wider", middle, 1.25f, all},
        {"scale 2", middle, 2.0f, all},
        {"the region on the monitor's corner: no pixels beyond it", RECT{0, 0, 150, 120}, 1.0f,
         {{kKindMosaic, {{2, 2}, {140, 3}, {4, 110}}, 5, 17}, {kKindRectangle, {{0, 0}, {149, 119}}, 5, 0}}},
        {"the region at the far corner", RECT{200, 130, kMonitorW, kMonitorH}, 1.25f,
         {{kKindMosaic, {{318, 218}, {205, 133}}, 5, 23}, {kKindArrow, {{210, 140}, {319, 219}}, 3, 0}}},
        {"text over the drawings, away from them", middle, 1.0f,
         {{kKindMosaic, {{70, 60}, {240, 60}}, 5, 13}, {kKindEllipse, {{120, 60}, {240, 130}}, 3, 0},
          {kKindRectangle, {{150, 70}, {200, 120}}, 1, 0}},
         true},
        {"step markers keep their numbers and runs", middle, 1.25f, markers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Side capture(monitor, POINT{0, 0}, c.scale);
        capture.actions.BeginRegion();
        for (const Drawing& d : c.drawings) Draw(capture, d);
        // One drawing undone: the pin can redo it.
        ASSERT_TRUE(capture.actions.Revoke());
        const int w = c.region.right - c.region.left, h = c.region.bottom - c.region.top;
        // A box with text, and one left holding blanks (it goes, as on the capture).
        std::vector<HandedTextBox> boxes;
        if (c.text)
            boxes = {HandedTextBox{true, true, L"Pinned \u9489", RGB(20, 30, 240), 22,  // 钉
                                   POINT{c.region.left + 4, c.region.bottom - 30}},
                     HandedTextBox{true, true, L"   ", RGB(20, 30, 240), 22, POINT{c.region.left + 4, c.region.top}}};
        const auto drawBoxes = [](const std::vector<HandedTextBox>& handed) -> std::function<void(HDC, POINT)> {
            if (handed.empty()) return nullptr;
            return [handed](HDC dc, POINT origin) {
                for (const HandedTextBox& box : handed)
                    if (box.present && box.visible) DrawText(dc, origin, box);
            };
        };
        const std::function<void(HDC, POINT)> text = drawBoxes(boxes);
        const std::vector<uint32_t> composed = capture.Compose(factory, c.region, text);

        auto handOver = HandOverDrawings(factory, monitor, c.region, capture.collection, capture.actions.Actions(),
                                         c.scale, boxes);
        ASSERT_TRUE(handOver);
        EXPECT_EQ(handOver->region.right - handOver->region.left, w);
        ASSERT_EQ(handOver->textBoxes.size(), boxes.size());
        if (c.text) EXPECT_FALSE(handOver->textBoxes[1].present) << "a box of blanks came to the pin";
        Side pin(handOver->picture, handOver->grid, handOver->scale);
        const std::function<void(HDC, POINT)> pinText = drawBoxes(handOver->textBoxes);
        AdoptDrawings(*handOver, pin.collection, pin.actions);
        const RECT region = handOver->region;
        EXPECT_EQ(FirstDifference(composed, pin.Compose(factory, region, pinText), w), "");
        // A press picks up on the pin what it picked up on the capture.
        const POINT shift{c.region.left - region.left, c.region.top - region.top};
        int differ = 0;
        for (LONG y = region.top; y < region.bottom; y += 3)
            for (LONG x = region.left; x < region.right; x += 3)
                differ += pin.collection.HitTest(POINT{x, y}) != capture.collection.HitTest(POINT{x + shift.x, y + shift.y});
        EXPECT_EQ(differ, 0) << "points where a press picks up something else";

        // The same history on both: redo, then undo twice.
        ASSERT_TRUE(capture.actions.Redo());
        ASSERT_TRUE(pin.actions.Redo());
        EXPECT_EQ(FirstDifference(capture.Compose(factory, c.region, text), pin.Compose(factory, region, pinText), w),
                  "")
            << "after a redo";
        for (Side* side : {&capture, &pin}) {
            ASSERT_TRUE(side->actions.Revoke());
            ASSERT_TRUE(side->actions.Revoke());
        }
        EXPECT_EQ(FirstDifference(capture.Compose(factory, c.region, text), pin.Compose(factory, region, pinText), w),
                  "")
            << "after two undos";
        EXPECT_EQ(pin.actions.ActionCount(), capture.actions.ActionCount());
        EXPECT_EQ(NumberMarkers(pin.collection.MarkerSlots()), NumberMarkers(capture.collection.MarkerSlots()));
    }
}

TEST(HandOver, TextBoxesComeWithTheirRecordsInThePicturesPixels)
{
    // Boxes 0 and 2 typed and box 0 dragged from (30, 40); box 1 went on the capture; box 2's
    // drag is undone (on the redo stack); box 3 holds blanks. The records keep their order and
    // their places, in the picture's pixels; box 3's go with it.
    SAutoRefPtr<SOUI::IRenderFactory> factory;
    factory.Attach(new SOUI::SRenderFactory_GDI());
    std::vector<uint32_t> pixels((size_t)kMonitorW * kMonitorH, 0xFF808080u);
    SAutoRefPtr<IBitmapS> monitor;
    ASSERT_TRUE(factory->CreateBitmap(&monitor) && SUCCEEDED(monitor->Init(kMonitorW, kMonitorH, pixels.data())));
    const RECT region{100, 80, 400, 300};
    History history;
    RedoStack redo;
    history.RecordTextCreate(0);
    history.RecordTextMove(130, 120, 0);
    history.RecordTextCreate(2);
    history.RecordTextCreate(3);
    History::CommandPack undone;
    undone.kind = kCommandMove;
    undone.text = true;
    undone.target = 2;
    undone.dx = 150;
    undone.dy = 200;
    redo.Push(undone, false);
    ActionList actions;
    actions.PushBase();
    for (int editor : {0, 0, 2, 3}) actions.Append(ActionEntry::Text(editor));
    const std::vector<HandedTextBox> boxes = {
        HandedTextBox{true, true, L"moved", RGB(1, 2, 3), 20, POINT{200, 150}},
        HandedTextBox{},
        HandedTextBox{true, true, L"here", RGB(4, 5, 6), 16, POINT{160, 210}},
        HandedTextBox{true, true, L"  ", RGB(4, 5, 6), 16, POINT{120, 90}},
    };
    GraphicCollection collection{nullptr, history, redo};
    auto handOver = HandOverDrawings(factory, monitor, region, collection, actions, 1.0f, boxes);
    ASSERT_TRUE(handOver);
    const POINT shift{handOver->region.left - region.left, handOver->region.top - region.top};
    ASSERT_EQ(handOver->textBoxes.size(), 4u);
    const struct {
        bool present;
        POINT at;
    } expected[] = {{true, {200, 150}}, {false, {}}, {true, {160, 210}}, {false, {}}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const HandedTextBox& box = handOver->textBoxes[i];
        EXPECT_EQ(box.present, expected[i].present);
        if (!box.present) continue;
        EXPECT_EQ(box.text, boxes[i].text);
        EXPECT_EQ(box.colour, boxes[i].colour);
        EXPECT_EQ(box.fontHeight, boxes[i].fontHeight);
        EXPECT_EQ(box.position.x, expected[i].at.x + shift.x);
        EXPECT_EQ(box.position.y, expected[i].at.y + shift.y);
    }
    std::vector<std::string> records;
    for (const History::CommandPack& c : handOver->history.Commands())
        records.push_back(std::to_string(c.kind) + ":" + std::to_string(c.target) + "@" +
                          std::to_string(c.kind == kCommandMove ? c.dx : 0) + "," +
                          std::to_string(c.kind == kCommandMove ? c.dy : 0));
    const std::string move = std::to_string(kCommandMove), create = std::to_string(kCommandCreate);
    EXPECT_EQ(records, (std::vector<std::string>{create + ":0@0,0",
                                                 move + ":0@" + std::to_string(130 + shift.x) + "," +
                                                     std::to_string(120 + shift.y),
                                                 create + ":2@0,0"}));
    const History::CommandPack redone = handOver->redo.Pop().command;
    EXPECT_EQ(redone.target, 2);
    EXPECT_EQ(redone.dx, 150 + shift.x);
    EXPECT_EQ(redone.dy, 200 + shift.y);
    std::vector<int> entries;
    for (const ActionEntry& e : handOver->actions.Entries()) entries.push_back(e.isGraphic ? -1 : e.index);
    EXPECT_EQ(entries, (std::vector<int>{-1, 0, 0, 2}));
}

TEST(HandOver, MovedDrawingsAndTheirRecordsMoveTogether)
{
    // A moved pen stroke and its reshape record: undoing the reshape on the pin puts back the
    // geometry the capture had, in the pin's pixels.
    DrawingHandOver handOver;
    auto pen = std::make_shared<GraphicMetaData>();
    pen->kind = kKindPen;
    pen->first = POINT{100, 50};
    pen->points = {POINT{100, 50}, POINT{110, 60}};
    handOver.annotations.push_back(pen);
    History::CommandPack reshape;
    reshape.kind = kCommandReshape;
    reshape.first = POINT{90, 40};
    reshape.points = {POINT{90, 40}};
    handOver.history.Append(reshape);
    History::CommandPack move;
    move.kind = kCommandMove;
    move.dx = 5;
    move.dy = 6;
    handOver.redo.Push(move, false);
    OffsetRecords(handOver, -60, -30);
    EXPECT_EQ(pen->first, (POINT{40, 20}));
    EXPECT_EQ(pen->points.back(), (POINT{50, 30}));
    EXPECT_EQ(handOver.history.Last()->first, (POINT{30, 10}));
    EXPECT_EQ(handOver.history.Last()->points.front(), (POINT{30, 10}));
    EXPECT_EQ(handOver.redo.Top()->command.dx, 5) << "a move's offset stays";
}

}  // namespace
