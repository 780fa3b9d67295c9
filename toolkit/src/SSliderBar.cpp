/*
 * Paints a progress bar and a slider, and turns mouse, wheel and key input on the slider into
 * values. Both describe their layout with a SliderGeometry built on demand from client area, range
 * and skins; it converts values to pixels for painting and pixels back to values for input. User
 * input goes through MoveTo, which sets the clamped value and fires the event only if it changed.
 * A drag lasts from button down to button up and is measured from the value and point saved at its
 * start.
 */
#include "SSliderBar.h"

namespace SOUI {

// ---- SliderGeometry ----------------------------------------------------------------------

int SliderGeometry::Clamp(int v) const
{
    // The bounds are sorted first because a reversed range is accepted here: with min 100 and max
    // 0, 75 stays 75.
    int lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    return std::min(std::max(v, lo), hi);
}

int SliderGeometry::TravelStart() const
{
    // In or out of the rail, the thumb itself stays inside the client rectangle.
    int start = vertical ? client.top : client.left;
    int t = vertical ? thumb.cy : thumb.cx;
    // This is where the thumb's centre sits at minValue, the origin from which ValueAt measures.
    return start + t / 2;
}

int SliderGeometry::TravelLength() const
{
    int len = vertical ? client.Height() : client.Width();
    int t = vertical ? thumb.cy : thumb.cx;
    // Zero when the thumb fills or exceeds the client area; ValueAt checks for that before
    // dividing by it.
    return std::max(0, len - t);
}

CRect SliderGeometry::RailRect() const
{
    int cross = vertical ? client.Width() : client.Height();
    // Without a given thickness the rail takes a third of the cross size, but at least 1 pixel: a
    // height of 30 gives 10. A given thickness is cut to the cross size.
    int thick = railThickness > 0 ? std::min(railThickness, cross) : std::max(1, cross / 3);
    int t = vertical ? thumb.cy : thumb.cx;
    // With the thumb outside the rail, the rail is shortened by half a thumb at each end, so it
    // ends where the thumb's centre stops.
    int inset = thumbInRail ? 0 : t / 2;
    if (vertical) {
        int left = client.left + (client.Width() - thick) / 2;
        return CRect(left, client.top + inset, left + thick, client.bottom - inset);
    }
    int top = client.top + (client.Height() - thick) / 2;
    return CRect(client.left + inset, top, client.right - inset, top + thick);
}

CRect SliderGeometry::ThumbRect(int value) const
{
    int range = maxValue - minValue;
    // The 64-bit product keeps a wide range from overflowing. For 200 pixels, a 20 pixel thumb and
    // a range of 0 to 100, value 25 gives 25 * 180 / 100 = 45. In a reversed range both the
    // difference and the range are negative, so the offset is still positive.
    int offset = range == 0 ? 0 : (int)((long long)(Clamp(value) - minValue) * TravelLength() / range);
    if (vertical) {
        int left = client.left + (client.Width() - thumb.cx) / 2;
        int top = client.top + offset;
        return CRect(left, top, left + thumb.cx, top + thumb.cy);
    }
    int top = client.top + (client.Height() - thumb.cy) / 2;
    int left = client.left + offset;
    return CRect(left, top, left + thumb.cx, top + thumb.cy);
}

// Inverse of ThumbRect: the point is taken as the thumb's centre, and only its coordinate along
// the travel direction counts.
int SliderGeometry::ValueAt(CPoint pt) const
{
    int len = TravelLength();
    int range = maxValue - minValue;
    if (len <= 0 || range == 0) return minValue;
    int pos = (vertical ? pt.y : pt.x) - TravelStart();
    // Points beyond either end give the value at that end, so a drag may leave the control.
    pos = std::min(std::max(pos, 0), len);
    // Rounded to the nearest value.
    long long num = (long long)pos * range;
    // Division drops the fraction, so half the length is added first, or subtracted when a
    // reversed range makes the product negative. With length 180 and range 100, position 46 gives
    // (4600 + 90) / 180 = 26, not 25.
    long long v = (num + (num >= 0 ? len / 2 : -len / 2)) / len;
    return Clamp(minValue + (int)v);
}

int SliderGeometry::DragValue(int startValue, CPoint start, CPoint now) const
{
    // Shifts the thumb's centre by the pointer's movement since the press, so the thumb keeps its
    // distance from the pointer instead of jumping under it. With a 20 pixel thumb in 200 pixels
    // and a range of 0 to 100, value 25 is centred at 55; moving 18 pixels right gives 73, which
    // is value 35.
    CRect t = ThumbRect(startValue);
    CPoint centre = t.CenterPoint();
    CPoint moved(centre.x + now.x - start.x, centre.y + now.y - start.y);
    return ValueAt(moved);
}

CRect SliderGeometry::FilledRect(int value) const
{
    CRect rail = RailRect();
    // The fill runs from the left or top end to the thumb's centre, held within the rail.
    CPoint c = ThumbRect(value).CenterPoint();
    if (vertical)
        rail.bottom = std::max<LONG>(rail.top, std::min<LONG>(rail.bottom, c.y));
    else
        rail.right = std::max<LONG>(rail.left, std::min<LONG>(rail.right, c.x));
    return rail;
}

// ---- SProgress ---------------------------------------------------------------------------

SProgress::SProgress()
{
    m_style.align = DT_CENTER;
    m_style.valign = DT_VCENTER;
}

void SProgress::GetRange(int* minValue, int* maxValue) const
{
    if (minValue) *minValue = m_min;
    if (maxValue) *maxValue = m_max;
}

void SProgress::SetRange(int minValue, int maxValue)
{
    if (minValue > maxValue) std::swap(minValue, maxValue);
    m_min = minValue;
    m_max = maxValue;
    // Keeps the value inside the range, which GetPercent and the painting rely on.
    m_value = std::min(std::max(m_value, m_min), m_max);
    Invalidate();
}

bool SProgress::SetValue(int value)
{
    value = std::min(std::max(value, m_min), m_max);
    // Compared after clamping, so asking for 150 while already at a maximum of 100 counts as no
    // change.
    if (value == m_value) return false;
    m_value = value;
    Invalidate();
    return true;
}

int SProgress::GetPercent() const
{
    // An empty range would divide by zero below. Otherwise the result is rounded down: 2 of 3
    // gives 66.
    if (m_max <= m_min) return 0;
    return (int)((long long)(m_value - m_min) * 100 / (m_max - m_min));
}

HRESULT SProgress::SetAttribute(const SStringW& name, const SStringW& value, BOOL loading)
{
    HRESULT hr = SWindow::SetAttribute(name, value, loading);
    // S_FALSE means the base class does not know the name; any other result is final.
    if (hr != S_FALSE) return hr;
    hr = S_OK;
    // Setting min or max pushes the other bound along if needed, so they may come in either order:
    // from 0 to 100, min 150 gives 150 to 150, and max 200 then gives 150 to 200. A value is
    // clamped to the range in force at that moment, so it belongs after both.
    auto is = [&](const wchar_t* n) { return EqualsNoCase(name, n); };
    if (is(L"min"))
        SetRange(ParseInt(value), std::max(m_max, ParseInt(value)));
    else if (is(L"max"))
        SetRange(std::min(m_min, ParseInt(value)), ParseInt(value));
    else if (is(L"value"))
        SetValue(ParseInt(value));
    else if (is(L"vertical"))
        m_vertical = ParseBool(value);
    else if (is(L"showPercent"))
        m_showPercent = ParseBool(value);
    else if (is(L"bkgndSkin") || is(L"posSkin")) {
        SUiDef* def = GetUiDefPtr();
        ISkinObj* skin = (def && !TrimString(value).empty()) ? def->GetSkin(TrimString(value)) : nullptr;
        (is(L"bkgndSkin") ? m_railSkin : m_posSkin) = skin;
        // An empty name removes the skin and succeeds; a name that finds no skin also leaves none,
        // but reports failure.
        if (!skin && !TrimString(value).empty()) hr = E_FAIL;
    } else {
        return S_FALSE;
    }
    OnAttributeChanged(name, loading, hr);
    return hr;
}

SliderGeometry SProgress::Geometry() const
{
    SliderGeometry g;
    g.client = GetClientRect();
    g.minValue = m_min;
    g.maxValue = m_max;
    g.vertical = m_vertical;
    if (m_railSkin) {
        CSize s = m_railSkin->GetSkinSize();
        // Thickness is measured across the bar, hence the skin's width when vertical.
        g.railThickness = m_vertical ? s.cx : s.cy;
    }
    return g;
}

void SProgress::OnPaint(IRenderTarget* rt)
{
    SliderGeometry g = Geometry();
    CRect rail = g.RailRect(), filled = g.FilledRect(m_value);
    if (m_railSkin)
        m_railSkin->Draw(rt, rail, 0);
    else
        rt->FillSolidRect(&rail, RGBA(200, 200, 200, 255));
    if (!filled.IsRectEmpty()) {
        if (m_posSkin)
            m_posSkin->Draw(rt, filled, 0);
        else
            rt->FillSolidRect(&filled, RGBA(0, 120, 215, 255));
    }
    // Drawn last so that the text lies on top of the rail and the fill.
    DrawPercent(rt);
}

void SProgress::DrawPercent(IRenderTarget* rt)
{
    if (!m_showPercent) return;
    wchar_t buf[16];
    swprintf(buf, 16, L"%d%%", GetPercent());
    DrawWindowText(rt, buf, GetClientRect());
}

// ---- SSliderBar --------------------------------------------------------------------------

SSliderBar::SSliderBar()
{
    m_evtSet.AddEvent(EVT_SLIDER_POS);
    m_focusable = true;
}

HRESULT SSliderBar::SetAttribute(const SStringW& name, const SStringW& value, BOOL loading)
{
    HRESULT hr = SProgress::SetAttribute(name, value, loading);
    if (hr != S_FALSE) return hr;
    hr = S_OK;
    if (EqualsNoCase(name, L"thumbSkin")) {
        SUiDef* def = GetUiDefPtr();
        ISkinObj* skin = (def && !TrimString(value).empty()) ? def->GetSkin(TrimString(value)) : nullptr;
        m_thumbSkin = skin;
        if (!skin && !TrimString(value).empty()) hr = E_FAIL;
    } else if (EqualsNoCase(name, L"thumbInRail")) {
        m_thumbInRail = !(EqualsNoCase(value, L"0") || EqualsNoCase(value, L"false"));
    } else {
        return S_FALSE;
    }
    OnAttributeChanged(name, loading, hr);
    return hr;
}

void SSliderBar::SetThumbSkin(ISkinObj* skin)
{
    m_thumbSkin = skin;
    Invalidate();
}

void SSliderBar::SetThumbInRail(bool inRail)
{
    m_thumbInRail = inRail;
    Invalidate();
}

bool SSliderBar::SetValue(int value)
{
    // Has to be read before the value changes, because the rectangle follows from the current
    // value.
    CRect old = GetThumbRect();
    if (!SProgress::SetValue(value)) return false;
    InvalidateRect(old);
    return true;
}

SliderGeometry SSliderBar::Geometry() const
{
    SliderGeometry g = SProgress::Geometry();
    g.thumbInRail = m_thumbInRail;
    CSize t = m_thumbSkin ? m_thumbSkin->GetSkinSize() : CSize();
    // Without a usable skin size the thumb spans the cross size and is half as long, at least 6
    // pixels: a horizontal bar 20 high gets a thumb 10 wide and 20 high.
    if (t.cx <= 0 || t.cy <= 0) {
        int cross = m_vertical ? g.client.Width() : g.client.Height();
        t = m_vertical ? CSize(cross, std::max(6, cross / 2)) : CSize(std::max(6, cross / 2), cross);
    }
    g.thumb = t;
    return g;
}

void SSliderBar::OnPaint(IRenderTarget* rt)
{
    SProgress::OnPaint(rt);
    CRect thumb = GetThumbRect();
    // Disabled wins over dragging, and dragging over hover.
    int state = IsDisabled(TRUE) ? 3 : m_dragging ? 2 : m_thumbHot ? 1 : 0;
    if (m_thumbSkin) {
        // A skin with fewer pictures shows its last one instead: with 2 states, dragging uses
        // state 1.
        m_thumbSkin->Draw(rt, thumb, std::min(state, std::max(0, m_thumbSkin->GetStates() - 1)));
    } else {
        static const COLORREF32 kThumb[4] = {RGBA(0, 120, 215, 255), RGBA(23, 23, 23, 255), RGBA(204, 204, 204, 255),
                                             RGBA(204, 204, 204, 255)};
        rt->FillSolidRect(&thumb, kThumb[state]);
    }
}

void SSliderBar::MoveTo(int value)
{
    // No event at a limit or for an unchanged value. Calling SetValue directly changes the value
    // without firing one.
    if (!SetValue(value)) return;
    EventSliderPos evt(this);
    // Reports the clamped value, which may differ from the argument.
    evt.nPos = m_value;
    FireEvent(evt);
}

void SSliderBar::OnLButtonDown(UINT, CPoint pt)
{
    SetCapture();
    SliderGeometry g = Geometry();
    // A press beside the thumb first moves the thumb there; either way the drag starts.
    if (!g.ThumbRect(m_value).PtInRect(pt)) MoveTo(g.ValueAt(pt));
    m_dragging = true;
    // Saved after the possible jump above, so that the drag continues from the new thumb position.
    m_dragStartValue = m_value;
    m_dragStart = pt;
    Invalidate();
}

void SSliderBar::OnMouseMove(UINT, CPoint pt)
{
    if (m_dragging) {
        // Computed from the saved start on each move, so rounding errors do not add up.
        MoveTo(Geometry().DragValue(m_dragStartValue, m_dragStart, pt));
        return;
    }
    bool hot = GetThumbRect().PtInRect(pt);
    if (hot != m_thumbHot) {
        m_thumbHot = hot;
        InvalidateRect(GetThumbRect());
    }
}

void SSliderBar::OnLButtonUp(UINT, CPoint)
{
    ReleaseCapture();
    if (!m_dragging) return;
    m_dragging = false;
    Invalidate();
}

void SSliderBar::OnMouseLeave()
{
    SProgress::OnMouseLeave();
    if (m_thumbHot) {
        m_thumbHot = false;
        InvalidateRect(GetThumbRect());
    }
}

BOOL SSliderBar::OnMouseWheel(UINT, short delta, CPoint)
{
    // One step per message whatever the size of delta; a delta of zero changes nothing and fires
    // no event.
    MoveTo(m_value + (delta > 0 ? 1 : delta < 0 ? -1 : 0));
    return TRUE;
}

BOOL SSliderBar::OnKeyDown(UINT vk, UINT, UINT)
{
    // A page is a tenth of the range but at least 1, so a range of 0 to 5 still moves. MoveTo
    // clamps steps that pass an end.
    int page = std::max(1, (m_max - m_min) / 10);
    switch (vk) {
    case VK_LEFT:
    case VK_UP: MoveTo(m_value - 1); return TRUE;
    case VK_RIGHT:
    case VK_DOWN: MoveTo(m_value + 1); return TRUE;
    case VK_PRIOR: MoveTo(m_value - page); return TRUE;
    case VK_NEXT: MoveTo(m_value + page); return TRUE;
    case VK_HOME: MoveTo(m_min); return TRUE;
    case VK_END: MoveTo(m_max); return TRUE;
    }
    return FALSE;
}

}  // namespace SOUI
