// SSelector ("selector"): the annotation selector's window, transparent, over the whole
// canvas. It receives the mouse first while it shows (the capture dialog shows it once the
// region is fixed): presses on a drawn annotation pick it up and drags move or reshape it; every
// other message goes on to the canvas. It draws the selected annotation and its handles. The
// editing itself is AnnotationSelector's; this widget only translates messages.
#pragma once

#include "annotation_selector.h"

#include <souistd.h>

#include <memory>

class SSelector : public SOUI::SWindow {
    SOUI_CLASS_NAME(SSelector, SOUI::SWindow, L"selector")
public:
    SSelector();
    ~SSelector() override;

    // The canvas wires it up: its collection and undo glue, itself as host, the window that
    // gets the messages the selector does not take, and the capture region (what the selector
    // draws is cut to it, as every annotation on the screen is).
    void Attach(GraphicCollection& collection, AnnotationActions& actions, SelectorHost& host, SOUI::SWindow* canvas,
                const RECT& region);
    // Null until attached.
    AnnotationSelector* Editor() const { return editor_.get(); }

    bool HasSelection() const { return editor_ && editor_->HasSelection(); }
    // A key pressed while an annotation is selected, the pointer at `cursor` (canvas pixels);
    // whether it was used.
    bool OnEditKey(UINT vk, POINT cursor);
    void ShiftReleased();

protected:
    BOOL OnEraseBkgnd(SOUI::IRenderTarget*) override { return TRUE; }
    void OnPaint(SOUI::IRenderTarget* rt) override;
    void OnLButtonDown(UINT flags, SOUI::CPoint pt) override;
    void OnMouseMove(UINT flags, SOUI::CPoint pt) override;
    void OnLButtonUp(UINT flags, SOUI::CPoint pt) override;
    void OnRButtonUp(UINT flags, SOUI::CPoint pt) override;
    void OnMouseLeave() override;
    BOOL OnSetCursor(const SOUI::CPoint& pt) override;
    void OnDestroy() override;

private:
    void PassOn(UINT msg, UINT flags, SOUI::CPoint pt);
    bool Enabled() const { return !IsDisabled(TRUE); }

    std::unique_ptr<AnnotationSelector> editor_;
    SOUI::SWindow* canvas_ = nullptr;
    const RECT* region_ = nullptr;
};

inline SSelector* AsSelector(SOUI::SWindow* w)
{
    return w && w->IsClass(SSelector::GetClassName()) ? static_cast<SSelector*>(w) : nullptr;
}
