// SListView ("listview"): rows of equal height, each a panel built by an adapter from the
// list's item template (the <template> child of the list's element). Hovered rows light up
// with "hotTrack"; a click selects a row. Rows that do not fit scroll with the wheel.
//
//   <listview itemHeight="25" hotTrack="1">
//     <template colorHover="rgb(20,168,255)" colorSelected="rgb(5,158,255)">
//       <text id="1" pos="0,0,-0,-0" align="center" valign="center"/>
//     </template>
//   </listview>
//
// "itemHeight", "colorHover" and "colorSelected" may sit on the list or on its template.
#pragma once
#include "SAdapterBase.h"
#include "SPanel.h"
#include "SWidgetEvents.h"

namespace SOUI {

// Row arithmetic of a list: which row is where, how far it may scroll. Plain C++.
struct ListGeometry {
    int itemHeight = 20;
    int count = 0;
    int viewHeight = 0;
    int ContentHeight() const { return itemHeight > 0 ? itemHeight * count : 0; }
    int MaxScroll() const { return std::max(0, ContentHeight() - viewHeight); }
    int ClampScroll(int scroll) const { return std::min(std::max(scroll, 0), MaxScroll()); }
    // The row at `y` pixels below the top of the view, or -1.
    int IndexAt(int y, int scroll) const;
    // The smallest scroll change that shows all of row `index`.
    int ScrollToShow(int index, int scroll) const;
};

class SListView;

// One row: takes every point inside it for itself, so that a click anywhere on the row is
// the row's click, and paints itself hovered or selected.
class SItemPanel : public SWindow {
    SOUI_CLASS_NAME(SItemPanel, SWindow, L"itempanel")
public:
    SItemPanel();
    int GetItemIndex() const { return m_index; }
    void SetItemIndex(int index) { m_index = index; }
    SWindow* HitTest(const CPoint& pt) override;

protected:
    SListView* List() const;
    BOOL OnEraseBkgnd(IRenderTarget* rt) override;
    void OnMouseHover(UINT flags, CPoint pt) override;
    void OnMouseLeave() override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnLButtonUp(UINT flags, CPoint pt) override;
    int m_index = -1;
    bool m_pressed = false;
};

class SListView : public SPanel, public ILvDataSetObserver {
    SOUI_CLASS_NAME(SListView, SPanel, L"listview")
public:
    SListView();
    ~SListView() override;

    // Shows the adapter's rows (the list holds a reference); null empties the list.
    void SetAdapter(ILvAdapter* adapter);
    ILvAdapter* GetAdapter() const { return m_adapter; }
    // The item template (a <template> element; empty when the list has none).
    pugi::xml_node GetTemplate() const { return m_template.first_child(); }

    int GetItemCount() const { return (int)m_rows.size(); }
    SItemPanel* GetItemPanel(int index) const;
    int GetSel() const { return m_sel; }
    // Selects a row (-1: none) and shows it; with `notify`, EventLVSelChanged tells of it.
    void SetSel(int index, bool notify = false);
    int GetHotItem() const { return m_hot; }
    int GetItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int height);
    void EnsureVisible(int index);
    int GetScrollPos() const { return m_scroll; }
    void SetScrollPos(int pos);
    // The row's rectangle in host coordinates (it may lie outside the visible part).
    CRect GetItemRect(int index) const;
    COLORREF32 GetHoverColor() const { return m_crHover; }
    COLORREF32 GetSelectedColor() const { return m_crSelected; }
    bool IsHotTrack() const { return m_hotTrack; }

    // The widget the list works for (a drop-down); it hears of selections first.
    void SetOwner(SWindow* owner) { m_owner = owner; }
    SWindow* GetOwner() const { return m_owner; }

    HRESULT SetAttribute(const SStringW& name, const SStringW& value, BOOL loading = FALSE) override;
    BOOL CreateChildren(const pugi::xml_node& node) override;
    void UpdateChildrenPosition() override;
    void OnRelayEvent(SEvtArgs& evt) override;

    // ILvDataSetObserver
    void onChanged() override;
    void onInvalidated() override;

    // Called by the rows.
    void OnItemHover(int index, bool enter);

protected:
    BOOL OnMouseWheel(UINT flags, short delta, CPoint pt) override;
    void OnNcPaint(IRenderTarget* rt) override;
    void OnDestroy() override;
    ListGeometry Geometry() const;
    void RebuildRows();
    void ArrangeRows();
    void ReadItemAttributes(const pugi::xml_node& node);

    SAutoRefPtr<ILvAdapter> m_adapter;
    pugi::xml_document m_template;
    std::vector<SItemPanel*> m_rows;  // children of the list, in row order
    int m_itemHeight = 20;
    COLORREF32 m_crHover = CR_INVALID;
    COLORREF32 m_crSelected = CR_INVALID;
    bool m_hotTrack = false;
    int m_sel = -1;
    int m_hot = -1;
    int m_scroll = 0;
    SWindow* m_owner = nullptr;
};

}  // namespace SOUI
