// SMenu: a popup menu described in XML, drawn by the toolkit (owner-drawn system menu).
//
//   <menu itemHeight="40" iconMargin="4" textMargin="8" maxWidth="160">
//     <item id="1">Copy</item>
//     <sep/>
//     <item id="5" disable="1">Exit</item>
//     <item text="More"><item id="6">Sub item</item></item>
//   </menu>
//
// Menu attributes: itemHeight, iconMargin, textMargin, maxWidth (0: as wide as the widest
// item's text needs), sepHeight, font, colorBkgnd, colorHover, colorText, colorTextHover,
// colorTextDisable, colorSep. A menu is never wider than the work area of the monitor it
// shows on; a text longer than that ends in an ellipsis.
// Item attributes: id, text (or the element's text), disable, check.
// The chosen item's id goes to the owner window as WM_COMMAND (low word the id, high word 0).
#pragma once
#include "SApplication.h"
#include <deque>

namespace pugi {
class xml_node;
}

namespace SOUI {

struct SMenuItemData {
    int id = 0;
    SStringW text;
    bool separator = false;
    bool disabled = false;
    bool checked = false;
    std::vector<SMenuItemData*> children;  // a submenu when not empty
};

// Sizes of a menu, already scaled.
struct SMenuMetrics {
    int itemHeight = 0;  // 0: from the font
    int iconMargin = 0;
    int textMargin = 0;
    int maxWidth = 0;  // 0: no limit
    int sepHeight = 3;
    int fontHeight = 12;
    // The metrics at `scale` percent (100: as given).
    SMenuMetrics Scaled(int scale) const;
    // The metrics for a menu shown where `room` pixels of width are to be had (no item wider).
    SMenuMetrics Within(int room) const;
    // Size of an item whose text is `textWidth` pixels wide (plain C++).
    CSize ItemSize(const SMenuItemData& item, int textWidth) const;
    int ItemHeight() const { return itemHeight > 0 ? itemHeight : fontHeight + 8; }
    // Left edge of the text within an item.
    int TextLeft() const { return 2 * iconMargin + ItemHeight() / 2 + textMargin; }
};

class SMenu {
public:
    SMenu() = default;
    ~SMenu();
    SMenu(const SMenu&) = delete;
    SMenu& operator=(const SMenu&) = delete;

    // From a resource ("SMenu:pin_menu": type, colon, name) or an element.
    BOOL LoadMenu(const SStringW& resId);
    BOOL LoadMenu(const pugi::xml_node& node);
    // Shows the menu at (x, y) (screen) and runs it until an item is chosen or the menu is
    // closed (Esc, a click elsewhere). Without TPM_RETURNCMD in `flags` the chosen id is posted
    // to `owner` as WM_COMMAND; with it the id is returned. `scale` in percent.
    UINT TrackPopupMenu(UINT flags, int x, int y, HWND owner, int scale = 100);
    void DestroyMenu();
    bool IsLoaded() const { return m_menu != nullptr; }
    HMENU GetHMenu() const { return m_menu; }
    const SMenuMetrics& GetMetrics() const { return m_metrics; }
    const std::vector<SMenuItemData*>& GetItems() const { return m_items; }

private:
    friend struct SMenuOwnerWnd;
    SMenuItemData* AddItem(const pugi::xml_node& node);
    HMENU BuildMenu(const std::vector<SMenuItemData*>& items);
    void OnMeasureItem(MEASUREITEMSTRUCT* mis);
    void OnDrawItem(DRAWITEMSTRUCT* dis);

    HMENU m_menu = nullptr;
    std::deque<SMenuItemData> m_store;  // stable addresses for the owner-draw data
    std::vector<SMenuItemData*> m_items;
    SMenuMetrics m_metrics;  // as loaded
    SMenuMetrics m_active;   // scaled, while the menu shows
    SStringW m_font;
    COLORREF32 m_crBkgnd = RGBA(255, 255, 255, 255);
    COLORREF32 m_crHover = RGBA(229, 243, 255, 255);
    COLORREF32 m_crText = RGBA(0, 0, 0, 255);
    COLORREF32 m_crTextHover = RGBA(0, 0, 0, 255);
    COLORREF32 m_crTextDisable = RGBA(160, 160, 160, 255);
    COLORREF32 m_crSep = RGBA(215, 215, 215, 255);
    HFONT m_hfont = nullptr;  // while the menu shows
};

}  // namespace SOUI
