// The canvas's annotation side: a stroke from press to release with its preview, the layers
// the collection draws, undo and redo through the undo glue, and the result image.
#include "snapshot_ctrl.h"

#include "annotation_clip.h"
#include "clipboard_output.h"
#include "editor_events.h"
#include "result_image.h"

#include <gdiplus.h>

using namespace SOUI;

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// The part of a layer (covering `area`) that lies in the selection and the clip, drawn where
// it belongs on a target whose (0, 0) is the canvas point `origin`.
void PaintLayer(IRenderTarget* rt, IBitmapS* layer, const RECT& area, const RECT& selection, const CRect& clip,
                POINT origin = POINT{0, 0})
{
    if (!layer) return;
    CRect part;
    if (!part.IntersectRect(CRect(area), CRect(selection)) || !part.IntersectRect(part, clip)) return;
    CRect src = part;
    src.OffsetRect(-area.left, -area.top);
    part.OffsetRect(-origin.x, -origin.y);
    rt->DrawBitmapEx(&part, layer, &src, EM_NULL);
}

}  // namespace

// ---- a stroke ---------------------------------------------------------------------------------

void SSnapshotCtrl::StartStroke(POINT p)
{
    if (tool_ == kKindText) {
        // The text tool draws no stroke: its release makes a text box here.
        textPoint_ = p;
        textPress_ = true;
    } else {
        drawing_ = true;
        stroke_.Press(p, tool_, penSize_, sel_.current, RECT{0, 0, width_, height_});
        if (tool_ == kKindMosaic) PrepareMosaicSource();
        if (CEdit* typing = editors_.Focused()) typing->KillFocus();
    }
    // Once something is drawn, a press brings the bars in line with the tool in use.
    if (actions_.ActionCount() > 1) {
        EventActivateOperatorAttr evt(this);
        evt.operatorType = tool_;
        evt.size = penSize_;
        evt.color = colour_;
        evt.activate = 0;
        FireEvent(evt);
    }
}

void SSnapshotCtrl::ContinueStroke(POINT p)
{
    // The slider may have moved since the stroke began: the next points use the new level.
    if (tool_ == kKindMosaic && previewLevel_ != mosaicLevel_) PrepareMosaicSource();
    const RECT area = stroke_.Move(p, shiftHeld_);
    if (IsEmpty(area)) return;
    AddDirtyRect(area, 2);
    FlushRedraw();
}

void SSnapshotCtrl::FinishStroke(POINT p)
{
    drawing_ = false;
    if (auto finished = stroke_.Release(p, shiftHeld_)) {
        ToolAttributes attributes;
        attributes.penSize = penSize_;
        attributes.colour = colour_;
        attributes.mosaicLevel = mosaicLevel_;
        actions_.Commit(std::move(*finished), attributes);
    }
    RepaintAnnotations();
}

void SSnapshotCtrl::PrepareMosaicSource()
{
    if (collection_.MosaicPicture(mosaicLevel_)) previewLevel_ = mosaicLevel_;
}

// ---- layers and painting -----------------------------------------------------------------------

void SSnapshotCtrl::RefreshLayers(bool shapes, bool mosaics)
{
    if (shapes) {
        // The annotation the selector edits is its to draw.
        shapesLayer_ = collection_.RenderShapes(editedIndex_);
        shapesArea_ = collection_.ShapesArea();
    }
    if (mosaics) {
        mosaicLayer_ = collection_.MosaicCount() ? collection_.RenderMosaics() : nullptr;
        mosaicArea_ = collection_.MosaicArea();
    }
}

void SSnapshotCtrl::DropLayers()
{
    shapesLayer_ = nullptr;
    mosaicLayer_ = nullptr;
    shapesArea_ = mosaicArea_ = RECT{};
}

void SSnapshotCtrl::PaintAnnotations(IRenderTarget* rt, const CRect& clip)
{
    const RECT& s = sel_.current;
    if (IsEmpty(s)) return;
    PaintLayer(rt, mosaicLayer_, mosaicArea_, s, clip);
    PaintLayer(rt, shapesLayer_, shapesArea_, s, clip);
    if (drawing_ && stroke_.Drawing()) {
        std::shared_ptr<PixelatedPicture> picture;
        if (tool_ == kKindMosaic) picture = collection_.MosaicPicture(mosaicLevel_);
        stroke_.PaintPreview(rt, colour_, picture ? picture->bitmap.get() : nullptr);
    }
}

void SSnapshotCtrl::RepaintArea(const RECT& area)
{
    AddDirtyRect(area, 2);
    FlushRedraw();
}

void SSnapshotCtrl::RepaintAnnotations()
{
    if (!CanRedraw()) return;
    RECT area{};
    UnionRect(&area, &shapesArea_, &mosaicArea_);
    const RECT areas[2] = {collection_.ShapesArea(), collection_.MosaicArea()};
    for (const RECT& a : areas)
        if (!IsEmpty(a)) UnionRect(&area, &area, &a);
    RECT cut{};
    if (IsEmpty(area) || !IntersectRect(&cut, &area, &sel_.current)) cut = sel_.current;
    RepaintArea(cut);
}

void SSnapshotCtrl::HistoryChanged(bool historyEmpty)
{
    EventPushActionHistory evt(this);
    evt.historyEmpty = historyEmpty;
    FireEvent(evt);
}

// ---- undo and redo -----------------------------------------------------------------------------

// A box that just lost the keys empty (the undo button took them) goes first, so that the
// undo reaches what the person made last.
void SSnapshotCtrl::Revoke()
{
    if (!blankEditors_.empty()) RemoveBlankEditors();
    actions_.Revoke();
}

void SSnapshotCtrl::RevokeAll()
{
    if (!blankEditors_.empty()) RemoveBlankEditors();
    actions_.RevokeAll();
}

void SSnapshotCtrl::Redo()
{
    if (!blankEditors_.empty()) RemoveBlankEditors();
    actions_.Redo();
}

void SSnapshotCtrl::ClearHistory()
{
    actions_.UndoHistory().ClearAll(false);
    actions_.RedoStackOf().Clear();
}

// ---- the result --------------------------------------------------------------------------------

HBITMAP SSnapshotCtrl::ComposeResult() const
{
    const RECT s = sel_.current;
    const int w = s.right - s.left, h = s.bottom - s.top;
    SApplication* app = SApplication::getSingletonPtr();
    IRenderFactory* factory = app ? app->GetRenderFactory() : nullptr;
    SAutoRefPtr<IRenderTarget> rt;
    if (!factory || !factory->CreateRenderTarget(&rt, w, h)) return nullptr;
    // The region of the frozen picture, then the mosaic and shapes layers over it: no
    // dimming, border, handles or stroke preview.
    const CRect whole(0, 0, w, h);
    CRect src(s);
    rt->DrawBitmapEx(&whole, frozen_, &src, EM_NULL);
    const CRect clip(s);
    const POINT origin{s.left, s.top};
    PaintLayer(rt, mosaicLayer_, mosaicArea_, s, clip, origin);
    PaintLayer(rt, shapesLayer_, shapesArea_, s, clip, origin);

    HDC display = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP result = CreateCompatibleBitmap(display, w, h);
    HDC memory = CreateCompatibleDC(display);
    HGDIOBJ old = SelectObject(memory, result);
    HDC composed = rt->GetDC(0);
    BitBlt(memory, 0, 0, w, h, composed, 0, 0, SRCCOPY);
    rt->ReleaseDC(composed);
    DrawTextBoxes(memory, origin);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteDC(display);
    return result;
}

bool SSnapshotCtrl::BuildResult(bool copyToClipboard)
{
    const RECT s = sel_.current;
    if (IsEmpty(s) || !frozen_) return false;
    // An annotation being edited goes back into the shapes layer at the geometry shown.
    FinishSelectorEdit();
    // Text boxes that grew with the last key are placed before their text is drawn.
    UpdateLayout();
    HBITMAP result = ComposeResult();
    if (!result) return false;
    SetResultImage(result);
    if (copyToClipboard) CopyBitmapToClipboard(result);
    return true;
}
