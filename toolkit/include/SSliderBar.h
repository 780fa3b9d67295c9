// SProgress ("progress"): a value in a range drawn as a rail ("bkgndSkin") and the filled
// part up to the value ("posSkin"), with the percentage in the middle when "showPercent" is
// on. SSliderBar ("sliderbar"): a progress with a thumb ("thumbSkin", states normal, hover,
// pushed) that the user drags, or moves by a click on the rail, the arrow keys or the wheel.
// Each change of the position fires EventSliderPos.
//
//   <sliderbar min="5" max="50" value="10" bkgndSkin="rail" posSkin="fill" thumbSkin="thumb"
//              thumbInRail="1" showPercent="1"/>
//
// "thumbInRail": the thumb stays inside the rail's ends (otherwise its centre runs from one
// end of the rail to the other, and the rail is shortened by half a thumb on each side).
#pragma once
#include "SWindow.h"
#include "SWidgetEvents.h"

namespace SOUI {

// Where the rail and the thumb are, and which value a point means. Plain C++: the client
// rectangle, the thumb's size and the range go in.
struct SliderGeometry {
    CRect client;
    CSize thumb;
    int railThickness = 0;  // 0: a third of the cross size
    int minValue = 0, maxValue = 100;
    bool vertical = false;
    bool thumbInRail = true;

    CRect RailRect() const;
    // The thumb at a value (clamped to the range).
    CRect ThumbRect(int value) const;
    // The value whose thumb centre is nearest to the point.
    int ValueAt(CPoint pt) const;
    // The value after a drag that started with the thumb at `startValue` and the pointer at
    // `start`, now at `now`.
    int DragValue(int startValue, CPoint start, CPoint now) const;
    // The part of the rail from its start to the thumb's centre.
    CRect FilledRect(int value) const;

private:
    int Clamp(int v) const;
    int TravelLength() const;  // pixels the thumb centre travels
    int TravelStart() const;
};

class SProgress : public SWindow {
    SOUI_CLASS_NAME(SProgress, SWindow, L"progress")
public:
    SProgress();
    int GetValue() const { return m_value; }
    // Clamps to the range; false when the value did not change.
    virtual bool SetValue(int value);
    void GetRange(int* minValue, int* maxValue) const;
    void SetRange(int minValue, int maxValue);
    bool IsVertical() const { return m_vertical; }
    // The percentage shown: (value - min) * 100 / (max - min), rounded down.
    int GetPercent() const;
    HRESULT SetAttribute(const SStringW& name, const SStringW& value, BOOL loading = FALSE) override;

protected:
    void OnPaint(IRenderTarget* rt) override;
    void DrawPercent(IRenderTarget* rt);
    virtual SliderGeometry Geometry() const;
    int m_min = 0, m_max = 100, m_value = 0;
    bool m_vertical = false;
    bool m_showPercent = false;
    SAutoRefPtr<ISkinObj> m_railSkin, m_posSkin;
};

class SSliderBar : public SProgress {
    SOUI_CLASS_NAME(SSliderBar, SProgress, L"sliderbar")
public:
    SSliderBar();
    bool SetValue(int value) override;
    ISkinObj* GetThumbSkin() const { return m_thumbSkin; }
    void SetThumbSkin(ISkinObj* skin);
    bool IsThumbInRail() const { return m_thumbInRail; }
    void SetThumbInRail(bool inRail);
    CRect GetThumbRect() const { return Geometry().ThumbRect(m_value); }
    bool IsDragging() const { return m_dragging; }
    HRESULT SetAttribute(const SStringW& name, const SStringW& value, BOOL loading = FALSE) override;

protected:
    SliderGeometry Geometry() const override;
    void OnPaint(IRenderTarget* rt) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    void OnMouseMove(UINT flags, CPoint pt) override;
    void OnMouseLeave() override;
    BOOL OnMouseWheel(UINT flags, short delta, CPoint pt) override;
    BOOL OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    // Sets the value as the user's move and fires EventSliderPos when it changed.
    void MoveTo(int value);

    SAutoRefPtr<ISkinObj> m_thumbSkin;
    bool m_thumbInRail = true;
    bool m_dragging = false;
    bool m_thumbHot = false;
    int m_dragStartValue = 0;
    CPoint m_dragStart;
};

}  // namespace SOUI
