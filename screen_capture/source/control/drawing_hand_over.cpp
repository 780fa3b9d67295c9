/*
 * Cuts the region and a margin of frozen pixels out of the monitor picture, and copies the
 * drawings, history, redo stack, action list and text boxes beside it. The copies are then shifted
 * by the cut's top-left corner, so records and pixels share one origin. The receiving surface
 * later moves those records into its own collection and undo glue, which uses up the hand-over's
 * drawings and history.
 */
#include "drawing_hand_over.h"

#include "text_box_geometry.h"
#include "tool_state.h"

#include <algorithm>
#include <cstdint>

using namespace SOUI;

namespace {

void Offset(POINT& p, int dx, int dy)
{
    p.x += dx;
    p.y += dy;
}

void Offset(PointList& points, int dx, int dy)
{
    for (POINT& p : points) Offset(p, dx, dy);
}

// A record's own points (creates and reshapes keep the geometry whole; moves keep offsets, but
// a text box's move keeps the position it goes back to).
void Offset(History::CommandPack& command, int dx, int dy)
{
    if (command.text) {
        if (command.kind == kCommandMove) {
            // Here dx and dy hold a position, not a distance, so they shift like a point: going
            // back to (120, 80) under an offset of (-91, -40) becomes (29, 40).
            command.dx += dx;
            command.dy += dy;
        }
        return;
    }
    if (command.kind != kCommandCreate && command.kind != kCommandReshape) return;
    Offset(command.first, dx, dy);
    Offset(command.second, dx, dy);
    Offset(command.points, dx, dy);
    Offset(command.mosaicPoints, dx, dy);
}


}  // namespace

int HandOverMargin() { return ToolState::kMaxMosaicLevel - 1; }

std::unique_ptr<DrawingHandOver> HandOverDrawings(IRenderFactory* factory, IBitmapS* frozen, const RECT& region,
                                                  const GraphicCollection& collection, const ActionList& actions,
                                                  float scale, std::vector<HandedTextBox> textBoxes)
{
    if (!factory || !frozen || region.right <= region.left || region.bottom <= region.top) return nullptr;
    const auto* from = static_cast<const uint32_t*>(frozen->GetPixelBits());
    if (!from) return nullptr;
    const int margin = HandOverMargin();
    // Clamped to the picture, so the margin may be narrower on some sides. With a margin of 9, a
    // region starting at x = 100 keeps pixels from 91, giving region.left 9 and grid.x -91; one
    // starting at x = 4 keeps from 0, giving 4 and 0.
    RECT kept{std::max(0L, region.left - margin), std::max(0L, region.top - margin),
              std::min<LONG>(frozen->Width(), region.right + margin),
              std::min<LONG>(frozen->Height(), region.bottom + margin)};
    // A region lying wholly outside the picture by more than the margin ends up here.
    if (kept.right <= kept.left || kept.bottom <= kept.top) return nullptr;
    const int w = kept.right - kept.left, h = kept.bottom - kept.top;

    auto handOver = std::make_unique<DrawingHandOver>();
    if (!factory->CreateBitmap(&handOver->picture) || !handOver->picture ||
        FAILED(handOver->picture->Init(w, h, nullptr)))
        return nullptr;
    auto* to = static_cast<uint32_t*>(handOver->picture->LockPixelBits());
    if (!to) return nullptr;
    // Source rows are a whole frozen picture wide and target rows only w, so each row is copied
    // separately.
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = from + (size_t)(kept.top + y) * frozen->Width() + kept.left;
        std::copy(row, row + w, to + (size_t)y * w);
    }
    handOver->picture->UnlockPixelBits(to);

    handOver->region = RECT{region.left - kept.left, region.top - kept.top, region.right - kept.left,
                            region.bottom - kept.top};
    handOver->grid = POINT{-kept.left, -kept.top};
    handOver->scale = scale;
    // New objects rather than shared pointers: the shift below would otherwise move the capture's
    // own drawings too.
    for (const auto& a : collection.Annotations()) handOver->annotations.push_back(std::make_shared<GraphicMetaData>(*a));
    for (const auto& m : collection.Mosaics()) handOver->mosaics.push_back(std::make_shared<MosaicDateType>(*m));
    handOver->history = collection.UndoHistory();
    handOver->redo = collection.Redo();
    handOver->actions = actions;
    handOver->textBoxes = std::move(textBoxes);
    // A dropped box is reset in place, never erased, because the index i is what the history, redo
    // and action entries go by.
    for (int i = 0; i < (int)handOver->textBoxes.size(); ++i) {
        HandedTextBox& box = handOver->textBoxes[i];
        if (box.present && !text_box::IsBlank(box.text)) continue;
        box = HandedTextBox{};
        handOver->history.RemoveTextCommands(i);
        handOver->redo.RemoveTextCommands(i);
        handOver->actions.RemoveTextEntries(i);
    }
    // From here on everything is in the picture's pixels.
    OffsetRecords(*handOver, -kept.left, -kept.top);
    return handOver;
}

// Undo and redo records must shift together with the drawings, or an undo would restore geometry
// at the old origin. The picture, region and grid are left alone.
void OffsetRecords(DrawingHandOver& handOver, int dx, int dy)
{
    for (const auto& a : handOver.annotations) {
        Offset(a->first, dx, dy);
        Offset(a->second, dx, dy);
        Offset(a->points, dx, dy);
    }
    for (const auto& m : handOver.mosaics) Offset(m->points, dx, dy);
    for (HandedTextBox& box : handOver.textBoxes) Offset(box.position, dx, dy);
    const auto offset = [dx, dy](History::CommandPack& command) {
        Offset(command, dx, dy);
        return true;
    };
    handOver.history.Rewrite(offset);
    handOver.redo.Rewrite(offset);
}

void AdoptDrawings(DrawingHandOver& handOver, GraphicCollection& collection, AnnotationActions& actions)
{
    collection.Adopt(std::move(handOver.annotations), std::move(handOver.mosaics));
    collection.UndoHistory() = std::move(handOver.history);
    collection.Redo() = std::move(handOver.redo);
    actions.AdoptActions(std::move(handOver.actions));
    // Leaves HasDrawings() false afterwards, whatever state the move left the lists in.
    handOver.annotations.clear();
    handOver.mosaics.clear();
}
