/*
 * Shows the items of an adapter as a scrolling column of equally high row windows, one SItemPanel
 * per item. An adapter change runs into RebuildRows, which matches the number of rows to the
 * adapter's count, has the adapter fill each one and places them by m_scroll. In the other
 * direction a row turns press and release into a click event, which OnRelayEvent makes a
 * selection, while hovering calls OnItemHover directly. ListGeometry does the scroll arithmetic on
 * values taken afresh from the rows and the client area. m_rows holds plain pointers to child
 * windows, so a row leaves m_rows before it is destroyed.
 */
#include "SListView.h"
#include "SLog.h"

namespace SOUI {

// ---- ListGeometry ------------------------------------------------------------------------

int ListGeometry::IndexAt(int y, int scroll) const
{
    if (itemHeight <= 0 || y < 0 || y >= viewHeight) return -1;
    // Adding scroll turns a view position into a content position: with itemHeight 20 and scroll
    // 30, y 15 gives 45 / 20 = row 2. A spot below the last row gives -1.
    int index = (y + scroll) / itemHeight;
    return index < count ? index : -1;
}

// Moves the scroll by the least that brings the row into view: with itemHeight 20, viewHeight 50
// and scroll 0, row 4 spans 80 to 100 and gives 50. An index outside the list just clamps the
// scroll.
int ListGeometry::ScrollToShow(int index, int scroll) const
{
    if (index < 0 || index >= count || itemHeight <= 0) return ClampScroll(scroll);
    int top = index * itemHeight, bottom = top + itemHeight;
    if (top < scroll)
        scroll = top;
    else if (bottom > scroll + viewHeight)
        scroll = bottom - viewHeight;
    return ClampScroll(scroll);
}

// ---- SItemPanel --------------------------------------------------------------------------

SItemPanel::SItemPanel() { m_evtSet.AddEvent(EVT_ITEMPANEL_CLICK); }

SListView* SItemPanel::List() const
{
    return IsOfClass<SListView>(m_parent) ? static_cast<SListView*>(m_parent) : nullptr;
}

// The row answers for its whole rect without asking its children, so the mouse goes to the row and
// not to the content the adapter put in it.
SWindow* SItemPanel::HitTest(const CPoint& pt) { return (m_visible && m_rcWindow.PtInRect(pt)) ? this : nullptr; }

BOOL SItemPanel::OnEraseBkgnd(IRenderTarget* rt)
{
    CRect rc = GetClientRect();
    SListView* list = List();
    COLORREF32 cr = m_style.crBkgnd;
    if (list) {
        // Selection wins over hover, and either falls through to the next choice when its colour
        // is CR_INVALID.
        if (list->GetSel() == m_index && list->GetSelectedColor() != CR_INVALID)
            cr = list->GetSelectedColor();
        else if (list->GetHotItem() == m_index && list->GetHoverColor() != CR_INVALID)
            cr = list->GetHoverColor();
    }
    if (cr != CR_INVALID) rt->FillSolidRect(&rc, cr);
    if (m_skin) m_skin->Draw(rt, rc, GetSkinStateIndex());
    return TRUE;
}

void SItemPanel::OnMouseHover(UINT flags, CPoint pt)
{
    SWindow::OnMouseHover(flags, pt);
    if (SListView* list = List()) list->OnItemHover(m_index, true);
}

void SItemPanel::OnMouseLeave()
{
    SWindow::OnMouseLeave();
    // Leaving cancels the press, so a button released after going out and back in makes no click.
    m_pressed = false;
    if (SListView* list = List()) list->OnItemHover(m_index, false);
}

void SItemPanel::OnLButtonDown(UINT, CPoint) { m_pressed = true; }

void SItemPanel::OnLButtonUp(UINT, CPoint pt)
{
    if (!m_pressed) return;
    m_pressed = false;
    if (!m_rcWindow.PtInRect(pt)) return;
    EventItemPanelClick evt(this);
    evt.iItem = m_index;
    FireEvent(evt);
}

// ---- SListView ---------------------------------------------------------------------------

SListView::SListView() { m_evtSet.AddEvent(EVT_LV_SELCHANGED); }

SListView::~SListView()
{
    if (m_adapter) m_adapter->unregisterDataSetObserver(this);
}

void SListView::OnDestroy()
{
    if (m_adapter) {
        m_adapter->unregisterDataSetObserver(this);
        m_adapter = nullptr;
    }
    m_rows.clear();  // the rows go with the other children
    SPanel::OnDestroy();
}

void SListView::ReadItemAttributes(const pugi::xml_node& node)
{
    for (const wchar_t* name : {L"itemHeight", L"colorHover", L"colorSelected"}) {
        pugi::xml_attribute a = node.attribute(name);
        if (!a) continue;
        SUiDef* def = GetUiDefPtr();
        SetAttribute(name, def ? def->ResolveValue(a.value()) : SStringW(a.value()), TRUE);
    }
}

HRESULT SListView::SetAttribute(const SStringW& name, const SStringW& value, BOOL loading)
{
    // S_FALSE from the base class means the name is unknown there; the list's own names are tried
    // after that, and S_FALSE goes on to the caller if none fits.
    HRESULT hr = SPanel::SetAttribute(name, value, loading);
    if (hr != S_FALSE) return hr;
    hr = S_OK;
    if (EqualsNoCase(name, L"itemHeight")) {
        SetItemHeight(ParseInt(value));
    } else if (EqualsNoCase(name, L"hotTrack")) {
        m_hotTrack = ParseBool(value);
    } else if (EqualsNoCase(name, L"colorHover") || EqualsNoCase(name, L"colorSelected")) {
        COLORREF32 cr = CR_INVALID;
        if (!ParseColor(value, cr))
            hr = E_FAIL;
        else
            (EqualsNoCase(name, L"colorHover") ? m_crHover : m_crSelected) = cr;
    } else {
        return S_FALSE;
    }
    OnAttributeChanged(name, loading, hr);
    return hr;
}

BOOL SListView::CreateChildren(const pugi::xml_node& node)
{
    // The <template> element is kept for the adapter; the rows are the list's only children.
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        if (wcscmp(child.name(), L"template") == 0) {
            m_template.reset();
            m_template.append_copy(child);
            ReadItemAttributes(child);
        } else {
            SLOGFMTW(L"listview: element [%ls] ignored; rows come from the adapter", child.name());
        }
    }
    return TRUE;
}

void SListView::SetItemHeight(int height)
{
    // IndexAt divides by this height, so it stays at least 1.
    m_itemHeight = std::max(1, height);
    ArrangeRows();
    Invalidate();
}

void SListView::SetAdapter(ILvAdapter* adapter)
{
    if (adapter == m_adapter) return;
    if (m_adapter) m_adapter->unregisterDataSetObserver(this);
    m_adapter = adapter;
    if (m_adapter) m_adapter->registerDataSetObserver(this);
    m_sel = m_hot = -1;
    m_scroll = 0;
    RebuildRows();
}

void SListView::onChanged() { RebuildRows(); }

// The rows go at once and the adapter is not asked for new ones; they return with the next
// onChanged or a different adapter.
void SListView::onInvalidated()
{
    m_sel = m_hot = -1;
    while (!m_rows.empty()) {
        SItemPanel* row = m_rows.back();
        m_rows.pop_back();
        row->DestroyWindow();
    }
    Invalidate();
}

// Rows are reused: surplus ones go from the end, missing ones are added there, and getView then
// refills them all. With 10 rows and a count of 7, rows 9, 8 and 7 are destroyed.
void SListView::RebuildRows()
{
    int count = (m_adapter && !m_destroyed) ? std::max(0, m_adapter->getCount()) : 0;
    while ((int)m_rows.size() > count) {
        SItemPanel* row = m_rows.back();
        m_rows.pop_back();
        row->DestroyWindow();
    }
    while ((int)m_rows.size() < count) {
        auto* row = new SItemPanel();
        row->SetItemIndex((int)m_rows.size());
        InsertChild(row);
        row->Release();  // the list holds it as a child
        m_rows.push_back(row);
    }
    pugi::xml_node tpl = GetTemplate();
    for (int i = 0; i < count && i < (int)m_rows.size(); ++i) {
        m_rows[i]->SetItemIndex(i);
        m_adapter->getView(i, m_rows[i], tpl);
    }
    // Selection goes by index, not by item; one past the new end is dropped without an event.
    if (m_sel >= count) m_sel = -1;
    if (m_hot >= count) m_hot = -1;
    m_scroll = Geometry().ClampScroll(m_scroll);
    ArrangeRows();
    Invalidate();
}

ListGeometry SListView::Geometry() const
{
    ListGeometry g;
    g.itemHeight = m_itemHeight;
    g.count = (int)m_rows.size();
    g.viewHeight = GetClientRect().Height();
    return g;
}

CRect SListView::GetItemRect(int index) const
{
    CRect client = GetClientRect();
    int top = client.top + index * m_itemHeight - m_scroll;
    return CRect(client.left, top, client.right, top + m_itemHeight);
}

void SListView::UpdateChildrenPosition()
{
    m_scroll = Geometry().ClampScroll(m_scroll);
    ArrangeRows();
}

void SListView::ArrangeRows()
{
    for (size_t i = 0; i < m_rows.size(); ++i) m_rows[i]->OnRelayout(GetItemRect((int)i));
}

SItemPanel* SListView::GetItemPanel(int index) const
{
    return index >= 0 && index < (int)m_rows.size() ? m_rows[index] : nullptr;
}

void SListView::SetSel(int index, bool notify)
{
    if (index < -1 || index >= (int)m_rows.size()) index = -1;
    int old = m_sel;
    if (old == index) return;
    // m_sel changes before the event goes out, so a handler that reads GetSel gets the new index.
    m_sel = index;
    if (SItemPanel* p = GetItemPanel(old)) {
        p->ModifyState(0, WndState_Check);
        p->Invalidate();
    }
    if (SItemPanel* p = GetItemPanel(index)) {
        p->ModifyState(WndState_Check, 0);
        p->Invalidate();
    }
    EnsureVisible(index);
    if (notify) {
        EventLVSelChanged evt(this);
        evt.iOldSel = old;
        evt.iNewSel = index;
        FireEvent(evt);
    }
}

void SListView::EnsureVisible(int index) { SetScrollPos(Geometry().ScrollToShow(index, m_scroll)); }

void SListView::SetScrollPos(int pos)
{
    pos = Geometry().ClampScroll(pos);
    if (pos == m_scroll) return;
    m_scroll = pos;
    ArrangeRows();
    Invalidate();
}

void SListView::OnItemHover(int index, bool enter)
{
    if (!m_hotTrack) return;
    // When the enter for row 3 comes before the leave of row 2, m_hot is already 3 and the late
    // leave changes nothing.
    int now = enter ? index : (m_hot == index ? -1 : m_hot);
    if (now == m_hot) return;
    if (SItemPanel* p = GetItemPanel(m_hot)) p->Invalidate();
    m_hot = now;
    if (SItemPanel* p = GetItemPanel(m_hot)) p->Invalidate();
}

void SListView::OnRelayEvent(SEvtArgs& evt)
{
    if (evt.GetID() != EVT_ITEMPANEL_CLICK) return;
    auto& click = static_cast<EventItemPanelClick&>(evt);
    // Clicks from rows of another list, such as one nested in a row, are passed over.
    if (click.Sender() && static_cast<SWindow*>(click.Sender())->GetParent() != this) return;
    SetSel(click.iItem, true);
}

BOOL SListView::OnMouseWheel(UINT, short delta, CPoint)
{
    if (Geometry().MaxScroll() == 0) return FALSE;
    // One notch towards the user is -120 / 120 = -1, which adds three rows to the scroll.
    SetScrollPos(m_scroll - delta / WHEEL_DELTA * m_itemHeight * 3);
    return TRUE;
}

void SListView::OnNcPaint(IRenderTarget* rt)
{
    SPanel::OnNcPaint(rt);
    // A thin bar on the right tells that (and where) the rows scroll.
    ListGeometry g = Geometry();
    if (g.MaxScroll() == 0 || g.ContentHeight() <= 0) return;
    CRect client = GetClientRect();
    // The bar takes the same share of the view as the view takes of the content: view 100 and
    // content 400 give 25, with 8 as the floor.
    int h = std::max(8, client.Height() * client.Height() / g.ContentHeight());
    int top = client.top + (client.Height() - h) * m_scroll / g.MaxScroll();
    CRect bar(client.right - 4, top, client.right - 1, top + h);
    rt->FillSolidRect(&bar, RGBA(0, 0, 0, 96));
}

}  // namespace SOUI
