/*
 * Keeps the shapes and mosaic strokes drawn on a capture and paints them into three cached
 * bitmaps: an id map for hit testing, a shapes layer and a mosaic layer. An annotation's id is its
 * position in the list, and the id map's colours, the hit test and the step marker numbers all
 * rest on that. Bounds decide each layer's area, so they are settled before a layer is fitted and
 * drawn. The two shape layers keep one mark per annotation and compare old marks with new to
 * repaint only what differs, while the mosaic layer is painted whole each time.
 */
#include "graphic_collection.h"

#include "annotation_kinds.h"
#include "graphic_pred.h"
#include "id_map_encoding.h"
#include "paint_surface.h"
#include "rect_helpers.h"
#include "shape_geometry.h"
#include "shape_painters.h"
#include "undo_redo_pairs.h"

#include <gdiplus.h>

#include <algorithm>
#include <utility>

namespace {

// Room around the bounds for what is painted beyond them, such as the width of the pen.
constexpr int kShapesMargin = 100;

// The mosaic area's margin by the canvas's current pen size: wider than the widest brush.
int MosaicMargin(int penSize) { return ByPenSize(penSize, 112, 122, 132); }

// True for kinds whose geometry is just first and second. An unknown kind has no traits and gives
// false, so callers may use FindKind's result unchecked after a true.
bool IsTwoPointShape(int kind)
{
    const KindTraits* traits = FindKind(kind);
    return traits && traits->graphic && !traits->family->pointList;
}

}  // namespace

GraphicCollection::GraphicCollection(CollectionOwner* owner, History& history, RedoStack& redo)
    : owner_(owner), history_(history), redo_(redo)
{
    // The application's render factory when there is one (the program), else our own.
    if (SOUI::SApplication* app = SOUI::SApplication::getSingletonPtr()) factory_ = app->GetRenderFactory();
    // Attach takes over the reference that new created, so the factory is released together with
    // the collection.
    if (!factory_) factory_.Attach(new SOUI::SRenderFactory_GDI());
}

GraphicCollection::~GraphicCollection() = default;

SOUI::IRenderTarget* GraphicCollection::ScratchTarget()
{
    // Created on first use and then kept. One pixel is enough because each drawing selects a
    // layer's own bitmap into the target first.
    if (!scratch_) factory_->CreateRenderTarget(&scratch_, 1, 1);
    return scratch_;
}

// ---- adding ------------------------------------------------------------------------------

bool GraphicCollection::AddShape(int kind, POINT first, POINT second, int size, Colour colour, int runStart)
{
    if (!IsTwoPointShape(kind) || Full()) return false;
    auto annotation = std::make_shared<GraphicMetaData>();
    // Box kinds lose their drag direction: a drag from (50,80) to (10,20) is stored as (10,20) and
    // (50,80). The others keep it, since an arrow's head and tail must not be swapped.
    if (FindKind(kind)->boxCorners) {
        const RECT r = NormalisedRect(first, second);
        first = POINT{r.left, r.top};
        second = POINT{r.right, r.bottom};
    }
    annotation->first = first;
    annotation->second = second;
    annotation->size = size;
    annotation->kind = static_cast<uint32_t>(kind);
    annotation->colour = colour;
    annotation->runStart = runStart;
    return Append(std::move(annotation));
}

bool GraphicCollection::AddStroke(PointList points, int size, Colour colour)
{
    if (Full()) return false;
    auto annotation = std::make_shared<GraphicMetaData>();
    annotation->points = std::move(points);
    annotation->size = size;
    annotation->kind = kKindPen;
    annotation->colour = colour;
    return Append(std::move(annotation));
}

bool GraphicCollection::AddMosaic(PointList points, int size, int level)
{
    if (Full()) return false;
    // The bounds are brought up to date first, so that the new stroke can simply be united with
    // them instead of walking the whole list.
    SettleMosaicBounds();
    auto mosaic = std::make_shared<MosaicDateType>();
    mosaic->points = std::move(points);
    mosaic->size = size;
    mosaic->level = level;
    mosaicBounds_ = UnionOfNonZero(mosaicBounds_, PointsBounds(mosaic->points));
    mosaics_.push_back(std::move(mosaic));
    return true;
}

// The shared end of AddShape and AddStroke, which have already checked that there is room and that
// the kind is known. The order matters: the area needs the new bounds, the id map's colour needs
// the id, and the marker numbers must be right before anything is drawn.
bool GraphicCollection::Append(AnnotationPtr annotation)
{
    SettleShapesBounds();
    const KindTraits* traits = FindKind(static_cast<int>(annotation->kind));
    shapesBounds_ = UnionOfNonZero(shapesBounds_, traits->family->bounds(*annotation));
    // nextId_ equals the list's length here, so the id is the position the annotation is about to
    // take: with 5 entries it gets id 5.
    annotation->id = nextId_++;
    annotations_.push_back(annotation);
    if (traits->numbered) Renumber();
    // A new area means a new id map, drawn whole; otherwise only the newcomer is drawn.
    if (idMap_.Fit(factory_, ShapesArea()))
        RedrawIdMap(-1);
    else
        DrawIntoIdMap(*annotation);
    return true;
}

void GraphicCollection::Clear()
{
    // The pixelated copies are not touched: they depend on the frozen picture, not on the strokes.
    annotations_.clear();
    mosaics_.clear();
    nextId_ = 0;
    shapesBounds_ = RECT{};
    mosaicBounds_ = RECT{};
    shapesBoundsStale_ = false;
    mosaicBoundsStale_ = false;
    // Nothing is left to show: the layers go (a hit test finds nothing, no layer is drawn).
    idMap_.Drop();
    shapesLayer_.Drop();
    mosaicLayer_.Drop();
}

void GraphicCollection::Adopt(std::vector<AnnotationPtr> annotations, std::vector<MosaicPtr> mosaics)
{
    // Clear also drops the old layers and their marks, so nothing from the previous lists can pass
    // for already drawn.
    Clear();
    annotations_ = std::move(annotations);
    mosaics_ = std::move(mosaics);
    // The next id continues after the adopted entries. Their own ids may still be those of the
    // other collection; RedrawIdMap below sets them to their positions.
    nextId_ = static_cast<int>(annotations_.size());
    RecomputeBoundsLater();
    RecomputeMosaicBoundsLater();
    // What a press picks up comes from the id map.
    RedrawIdMap();
}

void GraphicCollection::DropLayers()
{
    // Only pictures go. The lists, ids and bounds stay, so the layers can be drawn again from
    // them.
    idMap_.Drop();
    shapesLayer_.Drop();
    mosaicLayer_.Drop();
    mosaicSource_.Reset();
}

GraphicCollection::AnnotationPtr GraphicCollection::RemoveLastAnnotation()
{
    if (annotations_.empty()) return nullptr;
    // The bounds are not shrunk for the removed entry: they still include it until RecomputeBounds
    // or RecomputeBoundsLater is called.
    SettleShapesBounds();
    AnnotationPtr last = std::move(annotations_.back());
    annotations_.pop_back();
    // Keeps the next id equal to the list's length, so the next added annotation again gets its
    // position as its id.
    --nextId_;
    return last;
}

GraphicCollection::MosaicPtr GraphicCollection::RemoveLastMosaic()
{
    if (mosaics_.empty()) return nullptr;
    SettleMosaicBounds();
    MosaicPtr last = std::move(mosaics_.back());
    mosaics_.pop_back();
    return last;
}

// ---- queries and edits ---------------------------------------------------------------------

std::vector<MarkerSlot> GraphicCollection::MarkerSlots() const
{
    // Deleted markers get a slot too, with visible false. Renumber relies on this: it hands the
    // numbers back in the same order, one per marker in the list.
    std::vector<MarkerSlot> slots;
    for (const AnnotationPtr& a : annotations_) {
        const KindTraits* traits = FindKind(static_cast<int>(a->kind));
        if (traits && traits->numbered) slots.push_back(MarkerSlot{a->visible, a->runStart});
    }
    return slots;
}

void GraphicCollection::Renumber()
{
    const std::vector<int> numbers = NumberMarkers(MarkerSlots());
    size_t next = 0;
    for (const AnnotationPtr& a : annotations_) {
        const KindTraits* traits = FindKind(static_cast<int>(a->kind));
        // The condition must match the one in MarkerSlots; otherwise next would drift and markers
        // would get each other's numbers.
        if (traits && traits->numbered) a->number = numbers[next++];
    }
}

GraphicCollection::AnnotationPtr GraphicCollection::Annotation(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= annotations_.size()) return nullptr;
    return annotations_[static_cast<size_t>(index)];
}

int GraphicCollection::HitTest(POINT p)
{
    SOUI::IBitmapS* map = idMap_.Bitmap();
    if (!map) return -1;
    const RECT area = idMap_.Area();
    if (!PointInRectInclusive(p, area)) return -1;
    // The area test includes the right and bottom edges, which lie one pixel past the bitmap. With
    // an area from 10 to 110 and a map 100 wide, p.x = 110 gives 100 and is brought back to column
    // 99.
    const int x = std::min<int>(p.x - area.left, map->Width() - 1);
    const int y = std::min<int>(p.y - area.top, map->Height() - 1);
    const auto* pixel =
        static_cast<const uint8_t*>(map->GetPixelBits()) + (static_cast<size_t>(y) * map->Width() + x) * 4;
    // Pixels are four bytes with blue first, so red is at offset 2. For x = 3, y = 2 in a map 100
    // wide the pixel starts at byte (200 + 3) * 4 = 812.
    const IdPixel decoded = DecodeIdPixel(pixel[2], pixel[1], pixel[0]);
    if (decoded.meaning == IdPixel::kAnnotation) return decoded.id;
    if (decoded.meaning == IdPixel::kNothing) return -1;
    // A highlighter's body: the latest visible one that has the point on it.
    const POINT layerPoint{x, y};
    for (size_t i = annotations_.size(); i-- > 0;) {
        const GraphicMetaData& a = *annotations_[i];
        const KindTraits* traits = FindKind(static_cast<int>(a.kind));
        if (a.visible && traits && traits->geometricHit &&
            traits->hits(a, POINT{layerPoint.x + area.left, layerPoint.y + area.top}))
            return static_cast<int>(i);
    }
    return -1;
}

int GraphicCollection::MoveAnnotation(int index, int dx, int dy)
{
    // Only the geometry changes here. The bounds and the layers keep showing the old place until
    // the caller has the bounds recomputed and the layers redrawn.
    AnnotationPtr a = Annotation(index);
    if (!a) return -1;
    // The bounds are computed from the geometry: a pending computation finishes first.
    SettleShapesBounds();
    FindKind(static_cast<int>(a->kind))->family->move(*a, dx, dy);
    return static_cast<int>(a->kind);
}

bool GraphicCollection::SetVisible(int index, bool visible)
{
    AnnotationPtr a = Annotation(index);
    if (!a) return false;
    // The id map still holds the annotation's old pixels until it is redrawn, so a hit test before
    // that can still name it.
    a->visible = visible;
    return true;
}

// ---- layers --------------------------------------------------------------------------------

RECT GraphicCollection::CanvasRect() const
{
    // An empty canvas is how RenderShapes learns that there is no owner, and it then returns null.
    if (!owner_) return RECT{};
    const SIZE size = owner_->CanvasSize();
    return RECT{0, 0, size.cx, size.cy};
}

namespace {

// FNV-1a over the values that decide an annotation's pixels.
class Signature {
public:
    // Hashes the raw bytes of the value, so T must be a plain type without padding: padding bytes
    // could differ between equal values and cause needless redraws. The values are chained, so
    // their order counts as well.
    template <class T>
    Signature& Add(const T& value)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (size_t i = 0; i < sizeof(T); ++i) hash_ = (hash_ ^ bytes[i]) * 1099511628211ull;
        return *this;
    }
    // Zero is reserved for "nothing drawn" in a LayerMark, so a real hash of 0 becomes 1.
    uint64_t Value() const { return hash_ ? hash_ : 1; }

private:
    uint64_t hash_ = 14695981039346656037ull;
};

long long AreaOf(const RECT& r)
{
    // A rectangle turned inside out counts as 0. The product is taken in 64 bits, since 65536 by
    // 65536 would no longer fit in a LONG.
    return static_cast<long long>(std::max<LONG>(r.right - r.left, 0)) * std::max<LONG>(r.bottom - r.top, 0);
}

// Where the layer's pixels must change to go from what it shows to what it should: the reach
// of every annotation drawn differently (or no longer, or newly). Nothing when no mark differs.
bool Damage(const std::vector<LayerMark>& was, const std::vector<LayerMark>& now, RECT& damage)
{
    // Reach rectangles are never all zero (they are grown by a margin), so the union counts each.
    damage = RECT{};
    // Stands in for entries past the end of the shorter list. After adding a fourth annotation,
    // its mark is compared with this empty one and only its own reach is damaged.
    const LayerMark none;
    for (size_t i = 0; i < std::max(was.size(), now.size()); ++i) {
        const LayerMark& a = i < was.size() ? was[i] : none;
        const LayerMark& b = i < now.size() ? now[i] : none;
        if (a.signature == b.signature) continue;
        // Both the old and the new reach count: a shape moved from x 0..20 to 50..70 damages
        // 0..70, so its old pixels are wiped and its new ones painted.
        if (a.signature) damage = UnionOfNonZero(damage, a.reach);
        if (b.signature) damage = UnionOfNonZero(damage, b.reach);
    }
    return !IsAllZero(damage);
}

}  // namespace

// Sums up what an annotation contributes to one layer: a hash of everything that affects its
// pixels, and the canvas rectangle they can fall in. A property that changes the painting must be
// added to the hash, or DrawLayer will take the old pixels for current. A deleted annotation gets
// an empty mark, so deleting shows up as a difference.
LayerMark GraphicCollection::MarkOf(const GraphicMetaData& a, bool idMap, float scale) const
{
    const KindTraits* traits = FindKind(static_cast<int>(a.kind));
    if (!a.visible || !traits || !traits->paint) return LayerMark{};
    Signature s;
    // In the id map the colour comes from the id, so recolouring leaves that map alone; in the
    // shapes layer the id has no effect on the pixels.
    s.Add(idMap).Add(scale).Add(a.kind).Add(a.size).Add(idMap ? a.id : static_cast<int32_t>(a.colour));
    // A marker's number shows on it; the id map has none.
    if (!idMap) s.Add(a.number);
    s.Add(a.first).Add(a.second);
    for (const POINT& p : a.points) s.Add(p);
    RECT reach = traits->family->bounds(a);
    const int margin = traits->reach(a.size, scale);
    InflateRect(&reach, margin, margin);
    return LayerMark{s.Value(), reach};
}

void GraphicCollection::DrawIntoIdMap(const GraphicMetaData& annotation)
{
    // With no bitmap there is nothing to draw into. Otherwise the mark can be appended only if the
    // layer has exactly one for each earlier annotation, because marks are matched by position; if
    // not, they are forgotten and the next redraw is a whole one.
    if (!idMap_.Bitmap()) return;
    const float scale = AnnotationScale();
    const KindTraits* traits = FindKind(static_cast<int>(annotation.kind));
    if (annotation.visible) {
        ScopedLayerSelection selected(ScratchTarget(), idMap_.Bitmap());
        RenderOptions options;
        // These pixels are decoded back into ids, so a colour blended at an edge could name
        // another annotation.
        options.exact = true;
        options.origin = idMap_.Origin();
        PaintSurface surface(ScratchTarget(), options);
        if (Gdiplus::Graphics* g = surface.Graphics())
            traits->paint(*g, annotation,
                          ShapePaint{IdMapColour(annotation.id, traits->geometricHit),
                                     traits->idMapWidth(annotation.size), scale, true});
    }
    // Drawn on top of the rest, as a whole redraw would: the layer still knows what it shows.
    if (idMap_.MarksKnown() && idMap_.Marks().size() == static_cast<size_t>(annotation.id))
        idMap_.AppendMark(MarkOf(annotation, true, scale));
    else
        idMap_.ForgetMarks();
}

void GraphicCollection::DrawLayer(AnnotationLayer& layer, bool idMap, int skip)
{
    // Entries may have been removed or put back since the last drawing. The ids must be set before
    // the marks are made, as both the id map's marks and its colours use them. This happens even
    // when the layer has no bitmap.
    for (size_t i = 0; i < annotations_.size(); ++i) annotations_[i]->id = static_cast<int32_t>(i);
    // Deletes, undos and redos change the visible flags the numbers follow.
    Renumber();
    if (!layer.Bitmap()) return;
    const float scale = AnnotationScale();
    std::vector<LayerMark> marks(annotations_.size());
    // The skipped annotation keeps an empty mark, so its pixels are wiped as if it were deleted,
    // and the next redraw without a skip paints it again.
    for (size_t i = 0; i < annotations_.size(); ++i)
        if (static_cast<int>(i) != skip) marks[i] = MarkOf(*annotations_[i], idMap, scale);

    // Only where something changed, unless the layer does not know what it shows or most of
    // it changed: clearing and clipping to a part costs more than it saves there.
    RECT damage = layer.Area();
    bool whole = !layer.MarksKnown();
    if (!whole) {
        RECT changed{};
        if (!Damage(layer.Marks(), marks, changed)) {
            layer.SetMarks(std::move(marks));
            return;
        }
        damage = IntersectOrEmpty(changed, layer.Area());
        // For a layer of 400 by 300 (120000 pixels), damage of 200 by 200 doubles to 80000 and is
        // repaired in place, while 300 by 250 doubles to 150000 and the whole layer is redrawn.
        whole = AreaOf(damage) * 2 > AreaOf(layer.Area());
    }
    if (whole) {
        layer.Wipe();
        damage = layer.Area();
    } else {
        layer.WipeRect(damage);
    }
    // The change may lie entirely outside the layer, in which case only the marks are updated.
    if (AreaOf(damage) > 0) {
        ScopedLayerSelection selected(ScratchTarget(), layer.Bitmap());
        RenderOptions options;
        options.exact = idMap;
        options.origin = layer.Origin();
        PaintSurface surface(ScratchTarget(), options);
        if (Gdiplus::Graphics* g = surface.Graphics()) {
            // Annotations crossing the damage's edge are painted again; without the clip they
            // would go over pixels that were not wiped, and partly transparent ones would build
            // up.
            if (!whole)
                g->IntersectClip(
                    Gdiplus::Rect(damage.left, damage.top, damage.right - damage.left, damage.bottom - damage.top));
            // In list order, so later annotations cover earlier ones in both layers and the hit
            // test agrees with what is seen. Unchanged annotations touching the damage are painted
            // too, since their pixels there were wiped.
            for (size_t i = 0; i < annotations_.size(); ++i) {
                RECT common;
                // A signature other than 0 also means that the kind has traits and a painter, so
                // neither is checked again below.
                if (!marks[i].signature || !IntersectRect(&common, &marks[i].reach, &damage)) continue;
                const GraphicMetaData& a = *annotations_[i];
                const KindTraits* traits = FindKind(static_cast<int>(a.kind));
                if (idMap)
                    traits->paint(
                        *g, a,
                        ShapePaint{IdMapColour(a.id, traits->geometricHit), traits->idMapWidth(a.size), scale, true});
                else
                    traits->paint(
                        *g, a,
                        ShapePaint{a.colour, static_cast<float>(a.size), scale, false, surface.Pixels(), &sprites_});
            }
        }
    }
    layer.SetMarks(std::move(marks));
}

void GraphicCollection::InvalidateLayers()
{
    // The mosaic layer needs no such call because RenderMosaics keeps no marks.
    idMap_.ForgetMarks();
    shapesLayer_.ForgetMarks();
}

void GraphicCollection::RedrawIdMap(int skip)
{
    SettleShapesBounds();
    idMap_.Fit(factory_, ShapesArea());
    DrawLayer(idMap_, true, skip);
}

SOUI::SAutoRefPtr<SOUI::IBitmapS> GraphicCollection::RenderShapes(int skip)
{
    SettleShapesBounds();
    const RECT canvas = CanvasRect();
    if (annotations_.empty() || canvas.right <= 0 || canvas.bottom <= 0) return nullptr;
    shapesLayer_.Fit(factory_, ShapesArea());
    DrawLayer(shapesLayer_, false, skip);
    return shapesLayer_.Bitmap();
}

SOUI::SAutoRefPtr<SOUI::IBitmapS> GraphicCollection::RenderMosaics()
{
    SettleMosaicBounds();
    // Without strokes, or with strokes that have no extent, there is no area to make a layer for.
    if (mosaics_.empty() || IsAllZero(mosaicBounds_)) return nullptr;
    mosaicLayer_.Fit(factory_, MosaicArea());
    if (!mosaicLayer_.Bitmap()) return nullptr;
    mosaicLayer_.Wipe();
    SOUI::IBitmapS* frozen = owner_ ? owner_->FrozenPicture() : nullptr;
    ScopedLayerSelection selected(ScratchTarget(), mosaicLayer_.Bitmap());
    // The world moves by minus the area's corner, the texture with it: each texture pixel
    // lands on the canvas pixel it was averaged from.
    RenderOptions options;
    options.origin = mosaicLayer_.Origin();
    PaintSurface surface(ScratchTarget(), options);
    if (Gdiplus::Graphics* g = surface.Graphics()) {
        const float scale = AnnotationScale();
        for (const MosaicPtr& m : mosaics_) {
            const std::shared_ptr<PixelatedPicture> picture = mosaicSource_.For(frozen, m->level, owner_->MosaicGrid());
            // A stroke whose pixelated picture is not available is left out, and the others are
            // still painted.
            if (picture) PaintMosaicStroke(*g, m->points, picture->bitmap.get(), m->size, POINT{0, 0}, scale);
        }
    }
    return mosaicLayer_.Bitmap();
}

// ---- bounds --------------------------------------------------------------------------------

RECT GraphicCollection::ComputeShapesBounds() const
{
    RECT bounds{};
    for (const AnnotationPtr& a : annotations_) {
        const KindTraits* traits = FindKind(static_cast<int>(a->kind));
        // A pen stroke without points has no place and must not stretch the bounds. Deleted
        // annotations do count, so deleting or restoring one leaves the area, and with it the
        // layers' bitmaps, as they are.
        if (traits && !(traits->family->pointList && a->points.empty()))
            bounds = UnionOfNonZero(bounds, traits->family->bounds(*a));
    }
    return bounds;
}

RECT GraphicCollection::ComputeMosaicBounds() const
{
    RECT bounds{};
    for (const MosaicPtr& m : mosaics_) bounds = UnionOfNonZero(bounds, PointsBounds(m->points));
    return bounds;
}

// The bounds are computed when they are next needed rather than on a worker thread: the
// selector edits annotations in place on this thread, so a worker reading them would race
// with it, and walking even a full collection takes well under a millisecond.
void GraphicCollection::RecomputeBounds()
{
    shapesBounds_ = ComputeShapesBounds();
    shapesBoundsStale_ = false;
}

// Only sets a flag, so a series of edits costs a single walk through the list when the bounds are
// next asked for.
void GraphicCollection::RecomputeBoundsLater() { shapesBoundsStale_ = true; }

void GraphicCollection::RecomputeMosaicBoundsLater() { mosaicBoundsStale_ = true; }

void GraphicCollection::SettleShapesBounds()
{
    if (shapesBoundsStale_) RecomputeBounds();
}

void GraphicCollection::SettleMosaicBounds()
{
    if (mosaicBoundsStale_) {
        mosaicBounds_ = ComputeMosaicBounds();
        mosaicBoundsStale_ = false;
    }
}

RECT GraphicCollection::ShapesBounds()
{
    SettleShapesBounds();
    return shapesBounds_;
}

RECT GraphicCollection::MosaicBounds()
{
    SettleMosaicBounds();
    return mosaicBounds_;
}

RECT GraphicCollection::ShapesArea()
{
    SettleShapesBounds();
    // All-zero bounds mean "no shapes" and must not be inflated, or an empty collection would get
    // an area at the canvas corner. Otherwise bounds from x 30 to 400 become 0 to 500 on a canvas
    // at least 500 wide.
    if (!owner_ || IsAllZero(shapesBounds_)) return shapesBounds_;
    return InflateAndClamp(shapesBounds_, kShapesMargin, CanvasRect());
}

RECT GraphicCollection::MosaicArea()
{
    SettleMosaicBounds();
    if (!owner_ || IsAllZero(mosaicBounds_)) return mosaicBounds_;
    // The margin follows the pen size chosen now, not the sizes of the recorded strokes, so
    // choosing another pen can change the area without any edit: a left edge at 300 gives 188 for
    // pen size 1.
    return InflateAndClamp(mosaicBounds_, MosaicMargin(owner_->PenSize()), CanvasRect());
}

// ---- undo and redo -------------------------------------------------------------------------

int GraphicCollection::ApplyUndo(History::CommandPack command, bool bulk)
{
    const int kind = UndoGraphicCommand(*this, std::move(command), bulk);
    // In a bulk undo the caller redraws the id map once after the last command, instead of once
    // for each.
    if (kind >= 0 && !bulk) RedrawIdMap(-1);
    return kind;
}

int GraphicCollection::ApplyRedo(const History::CommandPack& command) { return RedoGraphicCommand(*this, command); }

std::shared_ptr<PixelatedPicture> GraphicCollection::MosaicPicture(int level)
{
    SOUI::IBitmapS* frozen = owner_ ? owner_->FrozenPicture() : nullptr;
    // Without an owner the frozen picture is null as well, so the owner is used only when there is
    // one.
    return frozen ? mosaicSource_.For(frozen, level, owner_->MosaicGrid()) : nullptr;
}
