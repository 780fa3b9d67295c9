/*
 * Gives the annotation tests ways to observe and compare: captured log lines, single pixels,
 * off-screen GDI targets, and copies of a collection's state. TakeSnapshot and CopyIdMap copy
 * values out, so a test can take one, change the collection, and compare it with a later one. The
 * log observer is set globally for as long as a LogLines lives, and all targets come from one
 * shared factory.
 */
#include "annotate_support.h"

#include "test_support.h"

#include <cstring>

LogLines::LogLines()
{
    // The lambda holds this, so the object must stay where it is while the observer is set.
    SOUI::SLogSetObserver([this](const std::wstring& line) { lines.push_back(line); });
}

// Clears the observer before lines is destroyed. It does not put back an earlier observer, so keep
// one LogLines alive at a time.
LogLines::~LogLines() { SOUI::SLogSetObserver(nullptr); }

bool LogLines::Contains(const std::wstring& text) const
{
    for (const std::wstring& line : lines)
        if (line.find(text) != std::wstring::npos) return true;
    return false;
}

// Expects 32-bit pixels in unpadded rows, and x and y inside the bitmap; neither is checked.
uint32_t PixelAt(SOUI::IBitmapS* bitmap, int x, int y)
{
    const auto* bits = static_cast<const uint32_t*>(bitmap->GetPixelBits());
    return bits[static_cast<size_t>(y) * bitmap->Width() + x];
}

SOUI::SAutoRefPtr<SOUI::IRenderTarget> MakeTarget(int width, int height)
{
    static SOUI::SAutoRefPtr<SOUI::IRenderFactory> factory;
    // Made at the first call and kept for later ones; Attach takes over the reference that new
    // starts with.
    if (!factory) factory.Attach(new SOUI::SRenderFactory_GDI());
    SOUI::SAutoRefPtr<SOUI::IRenderTarget> rt;
    factory->CreateRenderTarget(&rt, width, height);
    return rt;
}

SOUI::IBitmapS* TargetBitmap(SOUI::IRenderTarget* rt)
{
    return static_cast<SOUI::IBitmapS*>(rt->GetCurrentObject(SOUI::OT_BITMAP));
}

// Without editors the list stays empty, so such a snapshot equals one in which no editor shows.
Snapshot TakeSnapshot(const GraphicCollection& c, const FakeEditors* editors)
{
    Snapshot s;
    for (const auto& a : c.Annotations())
        s.shapes.push_back(Snapshot::Shape{a->kind, a->first, a->second, a->points, a->size, a->colour, a->visible});
    for (const auto& m : c.Mosaics()) s.mosaics.push_back(Snapshot::Mosaic{m->points, m->size, m->level});
    // What shows: a hidden editor counts as none (a text box undone is hidden, not destroyed).
    if (editors) {
        // Gaps between shown editors stay, as the index is the slot, but trailing ones are
        // dropped: {shown, hidden} equals {shown}.
        for (const auto& e : editors->slots) s.editors.push_back(e && e->visible ? e : std::nullopt);
        while (!s.editors.empty() && !s.editors.back()) s.editors.pop_back();
    }
    return s;
}

namespace {

bool SamePoints(const PointList& a, const PointList& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i])) return false;
    return true;
}

}  // namespace

// Order counts: the same shapes in another order are not equal. The sizes are compared first so
// that the loops can index both sides.
bool operator==(const Snapshot& a, const Snapshot& b)
{
    if (a.shapes.size() != b.shapes.size() || a.mosaics.size() != b.mosaics.size() ||
        a.editors.size() != b.editors.size())
        return false;
    for (size_t i = 0; i < a.shapes.size(); ++i) {
        const auto &x = a.shapes[i], &y = b.shapes[i];
        if (x.kind != y.kind || !(x.first == y.first) || !(x.second == y.second) || !SamePoints(x.points, y.points) ||
            x.size != y.size || x.colour != y.colour || x.visible != y.visible)
            return false;
    }
    for (size_t i = 0; i < a.mosaics.size(); ++i) {
        const auto &x = a.mosaics[i], &y = b.mosaics[i];
        if (!SamePoints(x.points, y.points) || x.size != y.size || x.level != y.level) return false;
    }
    for (size_t i = 0; i < a.editors.size(); ++i) {
        const auto &x = a.editors[i], &y = b.editors[i];
        if (x.has_value() != y.has_value()) return false;
        // Of an editor, only its visibility and position count.
        if (x && (x->visible != y->visible || !(x->position == y->position))) return false;
    }
    return true;
}

// Leaves out sizes and colours, so two unequal snapshots can print the same text.
std::ostream& operator<<(std::ostream& os, const Snapshot& s)
{
    os << "{";
    for (const auto& a : s.shapes) {
        os << " kind " << a.kind << " " << a.first << "-" << a.second;
        if (!a.points.empty()) os << " " << a.points.size() << " points from " << a.points.front();
        os << (a.visible ? "" : " hidden") << ";";
    }
    for (const auto& m : s.mosaics) os << " mosaic " << m.points.size() << " points level " << m.level << ";";
    for (const auto& e : s.editors) {
        if (e)
            os << " text at " << e->position << ";";
        else
            os << " (no editor);";
    }
    return os << " }";
}

bool IdMapPixels::operator==(const IdMapPixels& o) const { return area == o.area && pixels == o.pixels; }

// Without a map the pixels stay empty, but the area is still copied and compared.
IdMapPixels CopyIdMap(const GraphicCollection& c)
{
    IdMapPixels out;
    out.area = c.IdMapArea();
    if (SOUI::IBitmapS* map = c.IdMap()) {
        const auto* bits = static_cast<const uint32_t*>(map->GetPixelBits());
        out.pixels.assign(bits, bits + static_cast<size_t>(map->Width()) * map->Height());
    }
    return out;
}

// The point list is left as GraphicMetaData starts it; PenStroke does the reverse and leaves first
// and second alone.
GraphicMetaData Stroke(int kind, POINT first, POINT second)
{
    GraphicMetaData s;
    s.kind = static_cast<uint32_t>(kind);
    s.first = first;
    s.second = second;
    return s;
}

GraphicMetaData PenStroke(PointList points)
{
    GraphicMetaData s;
    s.kind = kKindPen;
    s.points = std::move(points);
    return s;
}
