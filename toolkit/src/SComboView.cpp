/*
 * Shows a combo box whose list opens in a popup window of its own. The list view belongs to the
 * combo and outlives the popup: DropDown puts it into the popup's root, and CloseUp takes it out
 * again. Choices come back through the list's selection event, which updates m_curSel and fires
 * EVT_CB_SELCHANGE, while a click on a row just closes the popup. A thread mouse hook, with the
 * open combo in g_openCombo, closes the popup on presses outside it. Closing hides the popup at
 * once but destroys it later through a posted message, because the close may have started inside
 * the popup's own event handling.
 */
#include "SComboView.h"
#include "SLog.h"
#include <windowsx.h>

namespace SOUI {

namespace {
// Posted by CloseLater to the popup itself, which then destroys its window.
const UINT WM_DROPDOWN_DESTROY = WM_APP + 0x3B0;
// One drop-down is open at a time in a thread; the hook closes it on a click elsewhere.
HHOOK g_mouseHook = nullptr;
// Not an owning pointer. CloseUp clears it, and the combo's destructor calls CloseUp, so it does
// not outlive the combo.
SComboView* g_openCombo = nullptr;
}  // namespace

// ---- SDropDownWnd ------------------------------------------------------------------------

void SDropDownWnd::CloseLater()
{
    // Cut first, so that nothing the hiding or a late click sets off reaches the combo, which may
    // be in its destructor.
    m_owner = nullptr;
    // Without a window the posted message could not arrive, so the object is deleted directly.
    if (!m_hWnd) {
        delete this;
        return;
    }
    ::ShowWindow(m_hWnd, SW_HIDE);
    // Posted, not done here: a row click comes through _HandleEvent, OnDropDownItemClick and
    // CloseUp to this point, and the window must survive until those calls have returned.
    PostMessageW(m_hWnd, WM_DROPDOWN_DESTROY, 0, 0);
}

BOOL SDropDownWnd::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM, LRESULT& result)
{
    switch (msg) {
    // A click in the popup must not activate it, so the host window stays active and the combo
    // goes on receiving keys.
    case WM_MOUSEACTIVATE: result = MA_NOACTIVATE; return TRUE;
    case WM_ACTIVATEAPP:
        // Another program came forward: the drop-down closes as after a click elsewhere.
        if (!wp && m_owner) m_owner->CloseUp();
        return FALSE;
    case WM_DROPDOWN_DESTROY:
        ::DestroyWindow(hwnd);  // `this` is gone after this call
        result = 0;
        return TRUE;
    }
    return FALSE;
}

BOOL SDropDownWnd::_HandleEvent(SEvtArgs* evt)
{
    if (evt->GetID() == EVT_ITEMPANEL_CLICK && m_owner) {
        m_owner->OnDropDownItemClick(static_cast<EventItemPanelClick*>(evt)->iItem);
        return TRUE;
    }
    return FALSE;
}

// ---- SComboView --------------------------------------------------------------------------

SComboView::SComboView()
{
    m_evtSet.AddEvent(EVT_CB_SELCHANGE);
    m_evtSet.AddEvent(EVT_CB_DROPDOWN);
    m_style.valign = DT_VCENTER;
}

SComboView::~SComboView()
{
    // Has to come before the release below, because CloseUp still takes the list out of the
    // popup's root.
    CloseUp();
    if (m_list) {
        m_list->Release();
        m_list = nullptr;
    }
}

void SComboView::OnDestroy()
{
    CloseUp();
    if (m_list) {
        m_list->DestroyWindow();
        m_list->Release();
        m_list = nullptr;
    }
    SComboBase::OnDestroy();
}

HRESULT SComboView::SetAttribute(const SStringW& name, const SStringW& value, BOOL loading)
{
    HRESULT hr = SComboBase::SetAttribute(name, value, loading);
    // S_FALSE means the base class does not know the attribute; other results are final.
    if (hr != S_FALSE) return hr;
    hr = S_OK;
    if (EqualsNoCase(name, L"dropHeight")) {
        // Negative heights become 0, which DropDown treats as no limit.
        m_dropHeight = std::max(0, ParseInt(value));
    } else if (EqualsNoCase(name, L"btnSkin")) {
        SUiDef* def = GetUiDefPtr();
        m_btnSkin = (def && !TrimString(value).empty()) ? def->GetSkin(TrimString(value)) : nullptr;
        // An empty value clears the skin and is no error; a name that yields no skin is.
        if (!m_btnSkin && !TrimString(value).empty()) hr = E_FAIL;
    } else if (EqualsNoCase(name, L"curSel")) {
        SetCurSel(ParseInt(value));
    } else if (EqualsNoCase(name, L"dropDown") || EqualsNoCase(name, L"animateTime")) {
        // Always a drop-down list (no typing in the box); kept for GetAttribute.
    } else {
        return S_FALSE;
    }
    OnAttributeChanged(name, loading, hr);
    return hr;
}

BOOL SComboView::CreateChildren(const pugi::xml_node& node)
{
    pugi::xml_node style = node.child(L"listStyle");
    // Created once, so the selection event is subscribed once. If EnsureList has already made a
    // plain list, the listStyle node is no longer applied.
    if (!m_list) {
        m_list = CreateListBox(style);
        if (m_list) m_list->GetEventSet()->SubscribeEvent(EVT_LV_SELCHANGED, &SComboView::OnListSelChanged, this);
    }
    return TRUE;
}

void SComboView::EnsureList()
{
    if (!m_list) CreateChildren(pugi::xml_node());
}

SListView* SComboView::CreateListBox(const pugi::xml_node& listStyle)
{
    SApplication* app = SApplication::getSingletonPtr();
    SStringW cls = listStyle.attribute(L"wndclass").value();
    if (cls.empty()) cls = SListView::GetClassName();
    SWindow* w = app ? app->CreateWindowByName(cls) : nullptr;
    // The class named in the XML can be of another kind, so it is checked before the static_cast
    // below.
    if (w && !w->IsClass(SListView::GetClassName())) {
        SLOGFMTW(L"comboview: [%ls] is not a list view; a plain list is used", cls.c_str());
        w->Release();
        w = nullptr;
    }
    auto* list = w ? static_cast<SListView*>(w) : new SListView();
    list->InitFromXml(listStyle);
    // Set after InitFromXml, so it overrides a position from the listStyle node. The two "-0"
    // values anchor the right and bottom edges, making the list fill the popup's root.
    list->SetAttribute(L"pos", L"0,0,-0,-0", TRUE);
    list->SetAttribute(L"hotTrack", L"1", TRUE);
    list->SetOwner(this);
    list->SetID(kListId);
    return list;
}

int SComboView::GetCount() const { return (m_list && m_list->GetAdapter()) ? m_list->GetAdapter()->getCount() : 0; }

SStringW SComboView::GetCurText() const
{
    if (m_curSel < 0 || m_curSel >= GetCount()) return SStringW();
    return m_list->GetAdapter()->getItemDesc(m_curSel);
}

void SComboView::SetCurSel(int index)
{
    EnsureList();
    // An index without a row becomes -1, no selection. Without an adapter GetCount is 0, so that
    // applies to every index.
    if (index < -1 || index >= GetCount()) index = -1;
    m_curSel = index;
    if (m_list) m_list->SetSel(index, false);
    Invalidate();
}

bool SComboView::OnListSelChanged(SEvtArgs* evt)
{
    auto* e = static_cast<EventLVSelChanged*>(evt);
    // A cleared list selection is ignored, and the combo keeps its current item.
    if (e->iNewSel < 0) return false;
    int old = m_curSel;
    m_curSel = e->iNewSel;
    Invalidate();
    // m_curSel is already updated when the event fires, so a handler calling GetCurText gets the
    // new text. Choosing the same row again fires nothing.
    if (old != m_curSel) {
        EventCBSelChange sel(this);
        sel.nCurSel = m_curSel;
        FireEvent(sel);
    }
    return true;
}

// The choice itself arrives through OnListSelChanged, so closing is all that is left, even when
// the clicked row was already selected.
void SComboView::OnDropDownItemClick(int) { CloseUp(); }

// ---- the drop-down -----------------------------------------------------------------------

void SComboView::DropDown()
{
    EnsureList();
    HWND host = GetHostHwnd();
    if (m_dropWnd || !m_list || !host || IsDisabled(TRUE)) return;
    if (g_openCombo) g_openCombo->CloseUp();

    CRect rc = GetWindowRect();
    POINT below = {rc.left, rc.bottom}, above = {rc.left, rc.top};
    ClientToScreen(host, &below);
    ClientToScreen(host, &above);
    const int border = 1;
    // An empty list still gets the height of one row. With 5 rows of 20 this is 102; a dropHeight
    // of 60 then limits the popup to 62.
    int rowsHeight = std::max(1, GetCount()) * m_list->GetItemHeight() + 2 * border;
    // The drop height is the rows' room; the drop-down's own border comes on top of it.
    int height = m_dropHeight > 0 ? std::min(m_dropHeight + 2 * border, rowsHeight) : rowsHeight;
    MONITORINFO mi = {sizeof(mi)};
    GetMonitorInfoW(MonitorFromPoint(below, MONITOR_DEFAULTTONEAREST), &mi);
    int y = below.y;
    // Opens upwards only when the popup does not fit below and there is more room above than
    // below.
    if (below.y + height > mi.rcWork.bottom && above.y - mi.rcWork.top > mi.rcWork.bottom - below.y)
        y = above.y - height;  // more room above

    m_dropWnd = new SDropDownWnd(this);
    if (!m_dropWnd->Create(host, WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE,
                           below.x, y, rc.Width(), height)) {
        // Neither the list nor the hook nor g_openCombo has been touched yet, so deleting the
        // popup undoes everything.
        delete m_dropWnd;
        m_dropWnd = nullptr;
        return;
    }
    SWindow* root = m_dropWnd->GetRoot();
    root->SetAttribute(L"colorBkgnd", L"#FFFFFF", TRUE);
    root->SetAttribute(L"colorBorder", L"#A0A0A0", TRUE);
    root->SetAttribute(L"margin", L"1", TRUE);
    root->InsertChild(m_list);
    // The list needs its final rectangle before EnsureVisible can scroll the current row into
    // view.
    m_dropWnd->UpdateLayoutNow();
    m_list->SetSel(m_curSel, false);
    m_list->EnsureVisible(m_curSel);
    OnCreateDropDown(m_dropWnd);
    m_dropWnd->ShowWindow(SW_SHOWNOACTIVATE);

    g_openCombo = this;
    if (!g_mouseHook)
        g_mouseHook = SetWindowsHookExW(WH_MOUSE, &SComboView::MouseHookProc, nullptr, GetCurrentThreadId());
    ModifyState(WndState_PushDown, 0, TRUE);
    EventCBDropdown evt(this);
    evt.dropDown = true;
    FireEvent(evt);
}

void SComboView::CloseUp()
{
    if (!m_dropWnd) return;
    // Removes the hook only when this combo is the one recorded as open.
    if (g_openCombo == this) {
        g_openCombo = nullptr;
        if (g_mouseHook) {
            UnhookWindowsHookEx(g_mouseHook);
            g_mouseHook = nullptr;
        }
    }
    SDropDownWnd* wnd = m_dropWnd;
    // Cleared before anything else is called, so a nested CloseUp, for example from an event
    // handler, returns at the check above.
    m_dropWnd = nullptr;
    OnDestroyDropDown(wnd);
    // Releases one reference, and only if the list really left the root. The combo's own reference
    // must remain, as the next DropDown inserts the same list again.
    if (m_list && m_list->GetParent() && wnd->GetRoot()->RemoveChild(m_list)) m_list->Release();
    wnd->CloseLater();
    ModifyState(0, WndState_PushDown, TRUE);
    EventCBDropdown evt(this);
    evt.dropDown = false;
    FireEvent(evt);
}

LRESULT CALLBACK SComboView::MouseHookProc(int code, WPARAM wp, LPARAM lp)
{
    if (code == HC_ACTION && g_openCombo && g_openCombo->m_dropWnd) {
        switch (wp) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_NCMBUTTONDOWN: {
            auto* m = (MOUSEHOOKSTRUCT*)lp;
            SComboView* combo = g_openCombo;
            // Presses inside the popup are left for its list to handle.
            if (m->hwnd == combo->m_dropWnd->GetHwnd()) break;
            // A press on the combo itself only closes: it must not open the list again.
            bool onCombo = false;
            if (m->hwnd == combo->GetHostHwnd()) {
                // The hook reports screen coordinates, while the combo's rectangle is in the
                // host's client coordinates.
                POINT pt = m->pt;
                ScreenToClient(m->hwnd, &pt);
                onCombo = combo->GetWindowRect().PtInRect(pt);
            }
            combo->CloseUp();
            // A nonzero result swallows the press. Without it OnLButtonDown would find the popup
            // closed and open it again. Presses elsewhere go on to their target.
            if (onCombo) return 1;
            break;
        }
        }
    }
    return CallNextHookEx(g_mouseHook, code, wp, lp);
}

// ---- look and input ----------------------------------------------------------------------

CRect SComboView::GetButtonRect() const
{
    CRect rc = GetClientRect();
    CSize sz = m_btnSkin ? m_btnSkin->GetSkinSize() : CSize();
    // The skin's size counts, limited to the client area. Without a skin the button is at most 16
    // wide and takes the full height: a client area of 100 x 24 gives 16 x 24.
    int w = sz.cx > 0 ? std::min<int>(sz.cx, rc.Width()) : std::min<int>(rc.Height(), 16);
    int h = sz.cy > 0 ? std::min<int>(sz.cy, rc.Height()) : rc.Height();
    int top = rc.top + (rc.Height() - h) / 2;
    return CRect(rc.right - w, top, rc.right, top + h);
}

void SComboView::OnPaint(IRenderTarget* rt)
{
    CRect btn = GetButtonRect();
    CRect text = GetClientRect();
    text.right = btn.left;
    SStringW cur = GetCurText();
    if (!cur.empty()) DrawWindowText(rt, cur, text);
    if (m_btnSkin) {
        m_btnSkin->Draw(rt, btn, GetSkinStateIndex());
    } else {
        // A small down arrow.
        CPoint c = btn.CenterPoint();
        COLORREF32 cr = IsDisabled(TRUE) ? m_style.crTextDisable : m_style.crText;
        // Four one-pixel rows, 7, 5, 3 and 1 wide, form the triangle.
        for (int i = 0; i < 4; ++i) {
            CRect line(c.x - 3 + i, c.y - 2 + i, c.x + 4 - i, c.y - 1 + i);
            rt->FillSolidRect(&line, cr);
        }
    }
}

void SComboView::OnLButtonDown(UINT, CPoint)
{
    if (m_dropWnd)
        CloseUp();
    else
        DropDown();
}

void SComboView::OnMouseHover(UINT, CPoint) { ModifyState(WndState_Hover, 0, TRUE); }

void SComboView::OnMouseLeave() { ModifyState(0, WndState_Hover, TRUE); }

BOOL SComboView::OnKeyDown(UINT vk, UINT, UINT)
{
    switch (vk) {
    case VK_F4:
        if (m_dropWnd)
            CloseUp();
        else
            DropDown();
        return TRUE;
    case VK_ESCAPE:
    case VK_RETURN:
        // With the popup closed these keys are reported as unhandled, so the host's default
        // handling still gets them.
        if (!m_dropWnd) return FALSE;
        CloseUp();
        return TRUE;
    case VK_UP:
    case VK_DOWN: {
        int next = m_curSel + (vk == VK_DOWN ? 1 : -1);
        // At either end the key is consumed without a change. With nothing selected (-1), Down
        // picks row 0 and Up does nothing.
        if (next < 0 || next >= GetCount()) return TRUE;
        if (m_list) m_list->SetSel(next, true);  // tells the combo through its selection event
        return TRUE;
    }
    }
    return FALSE;
}

}  // namespace SOUI
