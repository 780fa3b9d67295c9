// SComboView ("comboview"): a drop-down whose rows are a list view fed by an adapter. The
// combo shows the selected row's text and a drop button; a click opens a drop-down window
// (SDropDownWnd) under it holding the list; a click on a row selects it and closes the
// drop-down, and so does a click anywhere else.
//
// The list is made from the combo's "listStyle" child: the class named by its "wndclass"
// attribute ("listview" when absent), initialised from that element (its <template> is the
// item template), then placed over the whole drop-down with hot tracking, owned by the
// combo, id -200.
//
//   <comboview dropHeight="125" btnSkin="skin_cbx_btn">
//     <listStyle itemHeight="25"><template>...</template></listStyle>
//   </comboview>
#pragma once
#include "SHostWnd.h"
#include "SListView.h"

namespace SOUI {

class SComboView;

// The drop-down's window: a popup that never takes the activation.
class SDropDownWnd : public SHostWnd {
public:
    explicit SDropDownWnd(SComboView* owner) : m_owner(owner) {}
    SComboView* GetOwner() const { return m_owner; }
    // Hides now; the window goes once the current message is done.
    void CloseLater();
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    BOOL _HandleEvent(SEvtArgs* evt) override;

protected:
    void OnFinalMessage(HWND) override { delete this; }
    SComboView* m_owner;
};

// Base name of drop-downs ("combobase").
class SComboBase : public SWindow {
    SOUI_CLASS_NAME(SComboBase, SWindow, L"combobase")
};

class SComboView : public SComboBase {
    SOUI_CLASS_NAME(SComboView, SComboBase, L"comboview")
public:
    enum { kListId = -200 };
    SComboView();
    ~SComboView() override;

    SListView* GetListView() const { return m_list; }
    int GetCurSel() const { return m_curSel; }
    // Selects a row without telling anyone (-1: none).
    void SetCurSel(int index);
    int GetCount() const;
    // The selected row's text from the adapter.
    SStringW GetCurText() const;
    int GetDropHeight() const { return m_dropHeight; }

    void DropDown();
    void CloseUp();
    bool IsDropdown() const { return m_dropWnd != nullptr; }
    SDropDownWnd* GetDropDownWnd() const { return m_dropWnd; }

    HRESULT SetAttribute(const SStringW& name, const SStringW& value, BOOL loading = FALSE) override;
    BOOL CreateChildren(const pugi::xml_node& node) override;

    // From the drop-down window: a row was clicked.
    void OnDropDownItemClick(int index);

protected:
    // Makes the list from the "listStyle" element (an empty node: a plain list view).
    virtual SListView* CreateListBox(const pugi::xml_node& listStyle);
    // After the drop-down window is made and holds the list, before it shows.
    virtual void OnCreateDropDown(SDropDownWnd* dropDown) {}
    // Before the drop-down window lets go of the list and goes.
    virtual void OnDestroyDropDown(SDropDownWnd* dropDown) {}

    bool OnListSelChanged(SEvtArgs* evt);
    void OnPaint(IRenderTarget* rt) override;
    void OnLButtonDown(UINT flags, CPoint pt) override;
    void OnMouseHover(UINT flags, CPoint pt) override;
    void OnMouseLeave() override;
    BOOL OnKeyDown(UINT vk, UINT repeat, UINT flags) override;
    void OnDestroy() override;
    CRect GetButtonRect() const;
    void EnsureList();

    static LRESULT CALLBACK MouseHookProc(int code, WPARAM wp, LPARAM lp);

    SListView* m_list = nullptr;  // one reference held here; a child of the drop-down while open
    SDropDownWnd* m_dropWnd = nullptr;
    SAutoRefPtr<ISkinObj> m_btnSkin;
    int m_dropHeight = 200;
    int m_curSel = -1;
};

}  // namespace SOUI
