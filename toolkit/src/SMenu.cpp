/*
 * Builds a native Windows popup menu from XML and draws its items itself. LoadMenu parses the
 * nodes into item records held in m_store, and BuildMenu turns that tree into nested HMENUs whose
 * item data point back at the records. TrackPopupMenu then scales the metrics, makes a font and
 * shows the menu under a short-lived hidden window, whose procedure passes the measure and draw
 * messages to OnMeasureItem and OnDrawItem. Those two rely on m_active and m_hfont, which are set
 * just before the menu shows, so a load has to come first.
 */
#include "SMenu.h"
#include "SLog.h"
#include <pugixml.hpp>
#include <algorithm>

namespace SOUI {

namespace {
// GDI reads the high byte of a COLORREF as a palette flag, so the alpha is cleared before the
// value reaches a brush or a text colour.
COLORREF ToColorRef(COLORREF32 cr) { return cr & 0x00FFFFFF; }
}  // namespace

// ---- metrics -----------------------------------------------------------------------------

SMenuMetrics SMenuMetrics::Scaled(int scale) const
{
    // The scale is a percentage: at 150 a height of 22 becomes 33, with fractions cut off. Zero or
    // less counts as 100.
    if (scale <= 0) scale = 100;
    SMenuMetrics m = *this;
    auto s = [scale](int v) { return v * scale / 100; };
    m.itemHeight = s(itemHeight);
    m.iconMargin = s(iconMargin);
    m.textMargin = s(textMargin);
    m.maxWidth = s(maxWidth);
    // A height of 1 at 50 percent would come out as 0, so the separator and the font keep at least
    // one pixel.
    m.sepHeight = std::max(1, s(sepHeight));
    m.fontHeight = std::max(1, s(fontHeight));
    return m;
}

SMenuMetrics SMenuMetrics::Within(int room) const
{
    SMenuMetrics m = *this;
    // A room of 0 means the monitor is unknown and leaves the limit alone. A maxWidth of 0 means
    // no limit, so the room takes its place.
    if (room > 0) m.maxWidth = maxWidth > 0 ? std::min(maxWidth, room) : room;
    return m;
}

CSize SMenuMetrics::ItemSize(const SMenuItemData& item, int textWidth) const
{
    // A separator asks for no width, which leaves the menu's width to the other items.
    if (item.separator) return CSize(0, sepHeight);
    // Icon column, text with its margins, room for a submenu arrow.
    int width = TextLeft() + textWidth + textMargin + ItemHeight() / 2;
    if (maxWidth > 0) width = std::min(width, maxWidth);
    return CSize(width, ItemHeight());
}

// ---- the owner window of a showing menu --------------------------------------------------

struct SMenuOwnerWnd {
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
    {
        // The pointer is still null while CreateWindowExW sends its first messages, so those go to
        // DefWindowProcW.
        auto* menu = (SMenu*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
        if (menu && msg == WM_MEASUREITEM) {
            menu->OnMeasureItem((MEASUREITEMSTRUCT*)lp);
            return TRUE;
        }
        if (menu && msg == WM_DRAWITEM) {
            menu->OnDrawItem((DRAWITEMSTRUCT*)lp);
            return TRUE;
        }
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    static HWND Create(SMenu* menu)
    {
        static const wchar_t* kClass = L"SMenuOwner";
        WNDCLASSEXW wc = {sizeof(wc)};
        HINSTANCE inst = GetModuleHandleW(nullptr);
        if (!GetClassInfoExW(inst, kClass, &wc)) {
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = &SMenuOwnerWnd::Proc;
            wc.hInstance = inst;
            wc.lpszClassName = kClass;
            RegisterClassExW(&wc);
        }
        HWND hwnd =
            CreateWindowExW(WS_EX_TOOLWINDOW, kClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, inst, nullptr);
        if (hwnd) SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)menu);
        return hwnd;
    }
};

// ---- SMenu -------------------------------------------------------------------------------

SMenu::~SMenu() { DestroyMenu(); }

void SMenu::DestroyMenu()
{
    // The native items hold pointers into m_store, so the menu is destroyed before the records
    // are.
    if (m_menu) ::DestroyMenu(m_menu);  // submenus go with it
    m_menu = nullptr;
    m_items.clear();
    m_store.clear();
}

BOOL SMenu::LoadMenu(const SStringW& resId)
{
    SApplication* app = SApplication::getSingletonPtr();
    pugi::xml_document doc;
    if (!app || !app->LoadXmlDocument(doc, resId)) return FALSE;
    return LoadMenu(doc.first_child());
}

SMenuItemData* SMenu::AddItem(const pugi::xml_node& node)
{
    m_store.emplace_back();
    // This address ends up in m_items or a parent's children and in the native item, so m_store
    // must not move its elements as it grows, not even during the recursion below.
    SMenuItemData* item = &m_store.back();
    SUiDef* def = GetUiDefPtr();
    auto resolve = [def](const SStringW& v) { return def ? def->ResolveValue(v) : v; };
    if (wcscmp(node.name(), L"sep") == 0 || wcscmp(node.name(), L"separator") == 0) {
        item->separator = true;
        return item;
    }
    item->id = ParseInt(node.attribute(L"id").value());
    // A text attribute wins even when it is empty; without one the element's own trimmed text is
    // used.
    item->text =
        resolve(node.attribute(L"text") ? SStringW(node.attribute(L"text").value()) : TrimString(node.child_value()));
    item->disabled = ParseBool(node.attribute(L"disable").value());
    item->checked = ParseBool(node.attribute(L"check").value());
    for (pugi::xml_node c : node.children())
        if (c.type() == pugi::node_element) item->children.push_back(AddItem(c));
    return item;
}

BOOL SMenu::LoadMenu(const pugi::xml_node& node)
{
    // The old menu goes even if the node turns out to be null, so a FALSE from here leaves no menu
    // loaded.
    DestroyMenu();
    if (!node) return FALSE;
    m_metrics = SMenuMetrics();
    m_metrics.itemHeight = ParseInt(node.attribute(L"itemHeight").value());
    m_metrics.iconMargin = ParseInt(node.attribute(L"iconMargin").value());
    m_metrics.textMargin = ParseInt(node.attribute(L"textMargin").value());
    m_metrics.maxWidth = ParseInt(node.attribute(L"maxWidth").value());
    // Read only when present, so that the default from SMenuMetrics survives a missing attribute.
    if (node.attribute(L"sepHeight")) m_metrics.sepHeight = ParseInt(node.attribute(L"sepHeight").value());
    m_font = node.attribute(L"font").value();
    SUiDef* def = GetUiDefPtr();
    if (def) m_metrics.fontHeight = std::max(1, def->ResolveFontDesc(m_font).size);
    struct {
        const wchar_t* name;
        COLORREF32* cr;
    } colours[] = {{L"colorBkgnd", &m_crBkgnd},
                   {L"colorHover", &m_crHover},
                   {L"colorText", &m_crText},
                   {L"colorTextHover", &m_crTextHover},
                   {L"colorTextDisable", &m_crTextDisable},
                   {L"colorSep", &m_crSep}};
    for (auto& c : colours) {
        SStringW v = node.attribute(c.name).value();
        if (v.empty()) continue;
        COLORREF32 cr;
        // A colour that is absent or does not parse leaves the member's current value in place.
        if (ParseColor(def ? def->ResolveValue(v) : v, cr)) *c.cr = cr;
    }
    for (pugi::xml_node c : node.children())
        if (c.type() == pugi::node_element) m_items.push_back(AddItem(c));
    m_menu = BuildMenu(m_items);
    return m_menu != nullptr;
}

// Works depth first: a submenu is complete before the item that opens it is inserted, and from
// then on it belongs to the parent menu.
HMENU SMenu::BuildMenu(const std::vector<SMenuItemData*>& items)
{
    HMENU menu = CreatePopupMenu();
    if (!menu) return nullptr;
    for (SMenuItemData* item : items) {
        MENUITEMINFOW mii = {sizeof(mii)};
        mii.fMask = MIIM_FTYPE | MIIM_DATA | MIIM_ID | MIIM_STATE;
        mii.fType = MFT_OWNERDRAW | (item->separator ? MFT_SEPARATOR : 0);
        mii.dwItemData = (ULONG_PTR)item;
        mii.wID = (UINT)item->id;
        mii.fState = (item->disabled ? MFS_DISABLED : 0) | (item->checked ? MFS_CHECKED : 0);
        if (!item->children.empty()) {
            mii.fMask |= MIIM_SUBMENU;
            mii.hSubMenu = BuildMenu(item->children);
        }
        InsertMenuItemW(menu, GetMenuItemCount(menu), TRUE, &mii);
    }
    return menu;
}

UINT SMenu::TrackPopupMenu(UINT flags, int x, int y, HWND owner, int scale)
{
    if (!m_menu) return 0;
    MONITORINFO monitor = {sizeof(monitor)};
    const bool onMonitor = GetMonitorInfoW(MonitorFromPoint(POINT{x, y}, MONITOR_DEFAULTTONEAREST), &monitor);
    // m_metrics stays unscaled and each showing derives its own copy, so repeated showings at 150
    // percent do not add up.
    m_active = m_metrics.Scaled(scale).Within(onMonitor ? monitor.rcWork.right - monitor.rcWork.left : 0);
    SUiDef* def = GetUiDefPtr();
    FontDesc fd = def ? def->ResolveFontDesc(m_font) : FontDesc();
    LOGFONTW lf = {};
    // A negative height asks GDI for the character height rather than the cell height.
    lf.lfHeight = -m_active.fontHeight;
    lf.lfWeight = fd.weight > 0 ? fd.weight : (fd.bold == 1 ? FW_BOLD : FW_NORMAL);
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    wcsncpy(lf.lfFaceName, fd.face.empty() ? L"宋体" : fd.face.c_str(), LF_FACESIZE - 1);
    m_hfont = CreateFontIndirectW(&lf);

    // A helper window of ours owns the menu while it shows, so that it measures and draws
    // the items; the chosen id then goes to the real owner.
    HWND helper = SMenuOwnerWnd::Create(this);
    UINT id = 0;
    if (helper) {
        if (owner) SetForegroundWindow(owner);
        // The helper's procedure does not forward WM_COMMAND, so the choice has to come back as
        // the return value. A result of 0 means nothing was chosen, which is why an item needs a
        // nonzero id to be noticed.
        id = (UINT)::TrackPopupMenu(m_menu, (flags & ~TPM_NONOTIFY) | TPM_RETURNCMD, x, y, 0, helper, nullptr);
        DestroyWindow(helper);
    }
    if (m_hfont) DeleteObject(m_hfont);
    m_hfont = nullptr;
    // The post waits until the helper and the font are gone, and is left out when the caller asked
    // for the id as a return value.
    if (id && owner && !(flags & TPM_RETURNCMD)) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return id;
}

void SMenu::OnMeasureItem(MEASUREITEMSTRUCT* mis)
{
    auto* item = (SMenuItemData*)mis->itemData;
    if (!item) return;
    int textWidth = 0;
    if (!item->separator) {
        HDC dc = GetDC(nullptr);
        // Measuring uses the same font as OnDrawItem, fallback included, so that the measured
        // width fits the drawn text.
        HGDIOBJ old = SelectObject(dc, m_hfont ? (HGDIOBJ)m_hfont : GetStockObject(DEFAULT_GUI_FONT));
        SIZE sz = {};
        GetTextExtentPoint32W(dc, item->text.c_str(), (int)item->text.size(), &sz);
        SelectObject(dc, old);
        ReleaseDC(nullptr, dc);
        textWidth = sz.cx;
    }
    // With a check mark 15 wide, a width of 200 is reported as 186. A separator's 0 would turn
    // negative and wrap to a huge unsigned value, hence the floor of 1.
    CSize size = m_active.ItemSize(*item, textWidth);
    // The system adds the width of a check mark to owner-drawn items.
    mis->itemWidth = (UINT)std::max<LONG>(1, size.cx - (GetSystemMetrics(SM_CXMENUCHECK) - 1));
    mis->itemHeight = (UINT)size.cy;
}

void SMenu::OnDrawItem(DRAWITEMSTRUCT* dis)
{
    auto* item = (SMenuItemData*)dis->itemData;
    if (!item) return;
    HDC dc = dis->hDC;
    CRect rc(dis->rcItem);
    bool hot = (dis->itemState & ODS_SELECTED) && !item->separator && !item->disabled;
    HBRUSH bg = CreateSolidBrush(ToColorRef(hot ? m_crHover : m_crBkgnd));
    FillRect(dc, &rc, bg);
    DeleteObject(bg);
    if (item->separator) {
        // In a separator 7 high with its top at 0 the line fills row 3 alone.
        int mid = rc.top + rc.Height() / 2;
        RECT line = {rc.left + m_active.iconMargin, mid, rc.right - m_active.iconMargin, mid + 1};
        HBRUSH b = CreateSolidBrush(ToColorRef(m_crSep));
        FillRect(dc, &line, b);
        DeleteObject(b);
        return;
    }
    HGDIOBJ old = SelectObject(dc, m_hfont ? (HGDIOBJ)m_hfont : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ToColorRef(item->disabled ? m_crTextDisable : hot ? m_crTextHover : m_crText));
    if (item->checked) {
        RECT mark = {rc.left + m_active.iconMargin, rc.top, rc.left + m_active.TextLeft(), rc.bottom};
        DrawTextW(dc, L"\u221A", 1, &mark, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // DT_NOPREFIX draws an ampersand as it stands, which agrees with the measuring, where it
    // counts as a character. Text cut short by maxWidth ends in an ellipsis.
    RECT text = {rc.left + m_active.TextLeft(), rc.top, rc.right - m_active.textMargin, rc.bottom};
    DrawTextW(dc, item->text.c_str(), (int)item->text.size(), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
}

}  // namespace SOUI
