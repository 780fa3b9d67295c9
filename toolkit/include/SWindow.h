// SWindow: the widget. Widgets form a tree inside a host window; each has a rectangle in
// the host's client coordinates, a style, optional skins, an event set and attributes that
// layouts set by name.
#pragma once
#include "SApplication.h"
#include "SEvents.h"
#include "SLayoutCalc.h"
#include "SSkin.h"

namespace pugi {
class xml_node;
}

namespace SOUI {

using SWND = DWORD;  // a widget's handle: stays unique for the process, never reused

// Widget state bits (also the skin state order: normal, hover, pushed, disabled).
enum {
    WndState_Normal = 0,
    WndState_Hover = 1,
    WndState_PushDown = 2,
    WndState_Check = 4,
    WndState_Disable = 8,
};

class SWindow;

// What the host offers to the widgets in it.
struct ISwndContainer {
    virtual ~ISwndContainer() = default;
    virtual HWND GetHostHwnd() = 0;
    virtual void OnWidgetInvalidate(const CRect& rc) = 0;
    virtual void OnWidgetRelayout() = 0;
    virtual void OnWidgetDestroyed(SWND swnd) = 0;
    virtual SWND OnSetWidgetCapture(SWND swnd) = 0;
    virtual void OnReleaseWidgetCapture(SWND swnd) = 0;
    virtual SWND GetWidgetCapture() = 0;
    virtual void OnSetWidgetFocus(SWND swnd) = 0;
    virtual SWND GetWidgetFocus() = 0;
    virtual SWND GetWidgetHover() = 0;
    virtual bool OnSetWidgetTimer(SWND swnd, char id, UINT elapse) = 0;
    virtual void OnKillWidgetTimer(SWND swnd, char id) = 0;
    virtual void OnWidgetUpdateNow(const CRect& rc) = 0;
    // Events that bubbled past the top of the tree (the host's event map).
    virtual BOOL OnFireEventToHost(SEvtArgs* evt) = 0;
    virtual void UpdateWidgetTooltip(SWND swnd) = 0;
    // Redoes a pending layout at once.
    virtual void UpdateLayoutNow() = 0;
};

// Widgets by handle: callbacks that arrive after a widget is gone find nothing.
class SWindowMgr {
public:
    static SWindow* GetWindow(SWND swnd);
    static SWND Register(SWindow* wnd);
    static void Unregister(SWND swnd);
};

struct SwndStyle {
    COLORREF32 crBkgnd = CR_INVALID;
    COLORREF32 crText = RGBA(0, 0, 0, 255);
    COLORREF32 crTextDisable = RGBA(128, 128, 128, 255);
    COLORREF32 crBorder = CR_INVALID;
    SStringW font;        // font description; empty: the default font
    int align = DT_LEFT;  // DT_LEFT, DT_CENTER, DT_RIGHT
    int valign = DT_TOP;  // DT_TOP, DT_VCENTER, DT_BOTTOM
    int textMode = -1;    // DrawText flags given directly; -1: from align/valign
    CRect margin;         // non-client border
    CRect inset;          // padding inside the client rectangle
    SStringW cursor;
    bool drawFocusRect = true;
    bool multiLines = false;
    // DrawText flags for this style.
    UINT GetTextFormat() const;
};

class SWindow : public SObject {
    SOUI_CLASS_NAME(SWindow, SObject, L"window")
public:
    SWindow();
    ~SWindow() override;
    long AddRef() override { return ++m_refs; }
    long Release() override;

    SWND GetSwnd() const { return m_swnd; }
    int GetID() const override { return m_id; }
    void SetID(int id) { m_id = id; }
    const wchar_t* GetName() const override { return m_name.c_str(); }
    void SetName(const SStringW& name) { m_name = name; }

    // ---- attributes --------------------------------------------------------------------
    // Sets an attribute by name (names without regard to case). `loading` is true while a
    // layout is read; afterwards a change asks for a new layout and a repaint.
    // S_OK: applied; S_FALSE: not an attribute of this widget (kept for GetAttribute); E_FAIL: bad value.
    virtual HRESULT SetAttribute(const SStringW& name, const SStringW& value, BOOL loading = FALSE);
    // The raw value last set under that name; empty when never set.
    SStringW GetAttribute(const SStringW& name) const;
    // Every widget reports each attribute change here.
    virtual void OnAttributeChanged(const SStringW& name, BOOL loading, HRESULT hr);

    // Builds the widget from a layout element: the default attributes of its tag and base
    // tags, then its style class, then its own attributes; then its children.
    virtual BOOL InitFromXml(const pugi::xml_node& node);
    // Creates the child elements; unknown tags are logged and skipped with their subtree.
    virtual BOOL CreateChildren(const pugi::xml_node& node);
    // Builds children from an XML fragment (a string holding one or more elements).
    BOOL CreateChildrenFromXml(const SStringW& xml);
    // Elements marked deferred="1" are kept as XML when the layout is read and built here, at
    // the end of the children, when the widget's owner first needs them (parts of a window
    // that nobody sees at its start then cost nothing before it shows). False when none waits.
    bool CreateDeferredChildren();
    bool HasDeferredChildren() const { return !m_deferred.empty(); }
    // Called once the attributes of the widget's own element are applied.
    virtual void OnInitFinished(const pugi::xml_node& node) {}

    // ---- tree --------------------------------------------------------------------------
    SWindow* GetParent() const { return m_parent; }
    size_t GetChildrenCount() const { return m_children.size(); }
    SWindow* GetChild(size_t index) const { return index < m_children.size() ? m_children[index] : nullptr; }
    // Inserts with a reference held by the parent; at the end unless `after` is given
    // (nullptr with atEnd false: at the front).
    void InsertChild(SWindow* child, SWindow* after = nullptr, bool atEnd = true);
    // Removes without destroying; the caller gets the parent's reference.
    bool RemoveChild(SWindow* child);
    // Destroys the child and its subtree.
    bool DestroyChild(SWindow* child);
    // Destroys this widget: children first, then its timers, capture and focus; the parent
    // lets go of it.
    void DestroyWindow();
    bool IsDestroyed() const { return m_destroyed; }
    ISwndContainer* GetContainer() const { return m_container; }
    HWND GetHostHwnd() const { return m_container ? m_container->GetHostHwnd() : nullptr; }

    // Lookup in the subtree (depth -1: any depth). A failed lookup by name is logged.
    SWindow* FindChildByName(const SStringW& name, int depth = -1);
    SWindow* FindChildByID(int id, int depth = -1);
    template <class T>
    T* FindChildByName2(const SStringW& name, int depth = -1)
    {
        SWindow* w = FindChildByName(name, depth);
        return (w && w->IsClass(T::GetClassName())) ? static_cast<T*>(w) : nullptr;
    }
    template <class T>
    T* FindChildByID2(int id, int depth = -1)
    {
        SWindow* w = FindChildByID(id, depth);
        return (w && w->IsClass(T::GetClassName())) ? static_cast<T*>(w) : nullptr;
    }

    // ---- geometry and layout -------------------------------------------------------------
    void GetWindowRect(CRect* rc) const { *rc = m_rcWindow; }
    CRect GetWindowRect() const { return m_rcWindow; }
    void GetClientRect(CRect* rc) const { *rc = GetClientRect(); }
    CRect GetClientRect() const;
    // Moves the widget to a rectangle (host coordinates) and keeps it there, out of the
    // layout; Move(nullptr) hands it back to the layout.
    void Move(const CRect* rc);
    void Move(int x, int y, int cx = -1, int cy = -1);
    bool IsFloat() const { return m_floating; }
    // Size the widget asks for: its fixed size, or its content plus inset and margin.
    virtual CSize GetDesiredSize();
    // Size of the content alone (text, image) for wrap-content widgets.
    virtual CSize MeasureContent();
    // Marks the layout of the whole host out of date; it is redone before the next paint
    // or hit test.
    void RequestRelayout();
    // Redoes a pending layout now, so that rectangles read next are current.
    void UpdateLayout()
    {
        if (m_container) m_container->UpdateLayoutNow();
    }
    // Places this widget's children inside its client rectangle, recursively.
    // Widgets that place their children themselves (lists) override it.
    virtual void UpdateChildrenPosition();
    // Sets the window rectangle (used by the layout and the host) and places the children.
    void OnRelayout(const CRect& rc);
    const SPosDesc& GetPosDesc() const { return m_pos; }
    const LayoutParams& GetLayoutParams() const { return m_layout; }

    // ---- state ---------------------------------------------------------------------------
    void SetVisible(BOOL visible, BOOL update = FALSE);
    // Visible by its own flag; with `checkParent` only when every ancestor is visible too.
    bool IsVisible(BOOL checkParent = FALSE) const;
    bool IsDisplay() const { return m_display; }
    void EnableWindow(BOOL enable, BOOL update = FALSE);
    bool IsDisabled(BOOL checkParent = FALSE) const;
    void SetCheck(BOOL check);
    bool IsChecked() const { return (m_state & WndState_Check) != 0; }
    DWORD GetState() const { return m_state; }
    DWORD ModifyState(DWORD add, DWORD remove, BOOL update = FALSE);
    bool IsMsgTransparent() const { return m_msgTransparent; }
    bool IsFocusable() const { return m_focusable; }

    virtual void SetWindowText(const SStringW& text);
    // Widgets that keep their text elsewhere (edits) override it.
    virtual SStringW GetWindowText() const { return m_text; }
    SStringW GetToolTipText() const { return m_tip; }
    void SetToolTipText(const SStringW& tip);

    SwndStyle& GetStyle() { return m_style; }
    const SwndStyle& GetStyle() const { return m_style; }
    ISkinObj* GetSkin() const { return m_skin; }
    IFontS* GetFont() const;

    // ---- painting ------------------------------------------------------------------------
    void Invalidate();
    void InvalidateRect(const CRect& rc);
    // Paints what is invalid right away.
    void Update();
    // Paints this widget and its subtree where it meets `dirty` (host coordinates).
    void DrawTree(IRenderTarget* rt, const CRect& dirty);

    // ---- input ---------------------------------------------------------------------------
    SWND SetCapture();
    void ReleaseCapture();
    void SetFocus();
    void KillFocus();
    bool IsFocused() const;
    // Deepest visible widget at the point; msgTransparent widgets let it through. Widgets
    // that take (or let through) points by their own rule override it.
    virtual SWindow* HitTest(const CPoint& pt);

    // Whether this widget's own paint leaves no pixel of rc (host coordinates) uncovered or
    // translucent, so that nothing beneath it shows; a widget that paints a picture over its
    // whole client says so. CoversOpaque asks the visible widgets of this tree: the host
    // clears nothing a widget paints over entirely (a monitor-sized picture: a whole pass).
    virtual bool PaintsOpaque(const CRect& rc) const { return false; }
    bool CoversOpaque(const CRect& rc) const;

    // Widget timers: id 0-255 per widget; WM_TIMER reaches OnTimer(id).
    bool SetTimer(char id, UINT elapse);
    void KillTimer(char id);

    // ---- events --------------------------------------------------------------------------
    SEventSet* GetEventSet() { return &m_evtSet; }
    template <class T>
    bool SubscribeEvent(int id, bool (T::*fn)(SEvtArgs*), T* obj)
    {
        return m_evtSet.SubscribeEvent(id, fn, obj);
    }
    // The subscribers, then (while bubbleUp stays set) each parent's OnRelayEvent, then
    // the host's event map.
    virtual BOOL FireEvent(SEvtArgs& evt);
    BOOL FireCommand();
    // A child's event on its way up; clear evt.bubbleUp to stop it here.
    virtual void OnRelayEvent(SEvtArgs& evt) {}

    // ---- messages ------------------------------------------------------------------------
    // Widget messages: WM_PAINT / WM_ERASEBKGND / WM_NCPAINT carry the render target in
    // wParam; mouse messages carry host client coordinates in lParam; WM_TIMER the id.
    virtual BOOL ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    LRESULT SendSwndMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0, BOOL* handled = nullptr);

protected:
    // This widget as an item of its parent's layout (position, sizes, whether it takes space).
    LayoutItem LayoutItemFor() const;
    virtual void OnPaint(IRenderTarget* rt);
    virtual BOOL OnEraseBkgnd(IRenderTarget* rt);
    virtual void OnNcPaint(IRenderTarget* rt);
    virtual void OnLButtonDown(UINT flags, CPoint pt) {}
    virtual void OnLButtonUp(UINT flags, CPoint pt) {}
    virtual void OnLButtonDblClk(UINT flags, CPoint pt) {}
    virtual void OnRButtonDown(UINT flags, CPoint pt) {}
    virtual void OnRButtonUp(UINT flags, CPoint pt) {}
    virtual void OnMouseMove(UINT flags, CPoint pt) {}
    virtual BOOL OnMouseWheel(UINT flags, short delta, CPoint pt) { return FALSE; }
    virtual void OnMouseHover(UINT flags, CPoint pt);
    virtual void OnMouseLeave();
    virtual BOOL OnKeyDown(UINT vk, UINT repeat, UINT flags) { return FALSE; }
    virtual BOOL OnKeyUp(UINT vk, UINT repeat, UINT flags) { return FALSE; }
    virtual BOOL OnChar(UINT ch, UINT repeat, UINT flags) { return FALSE; }
    virtual void OnSetFocus(SWND oldFocus)
    {
        if (m_style.drawFocusRect) Invalidate();
    }
    virtual void OnKillFocus(SWND newFocus)
    {
        if (m_style.drawFocusRect) Invalidate();
    }
    virtual void OnTimer(char id) {}
    // True when the widget set the cursor itself.
    virtual BOOL OnSetCursor(const CPoint& pt);
    virtual void OnSize(const CSize& size) {}
    virtual void OnShowWindow(BOOL show) {}
    virtual void OnDestroy() {}

    // Draws the text of the widget into the client rectangle minus the inset.
    void DrawWindowText(IRenderTarget* rt, const SStringW& text, CRect rc);
    // State index for 4-state skins: 0 normal, 1 hover, 2 pushed, 3 disabled.
    int GetSkinStateIndex() const;

    void SetContainer(ISwndContainer* container);

    SWND m_swnd = 0;
    int m_id = 0;
    SStringW m_name;
    SStringW m_text;
    SStringW m_tip;
    SWindow* m_parent = nullptr;
    std::vector<SWindow*> m_children;
    ISwndContainer* m_container = nullptr;
    CRect m_rcWindow;
    SPosDesc m_pos;
    int m_widthSpec = SIZE_WRAP_CONTENT;
    int m_heightSpec = SIZE_WRAP_CONTENT;
    bool m_sizeSet = false;
    LayoutParams m_layout;
    DWORD m_state = WndState_Normal;
    bool m_visible = true;
    bool m_display = true;
    bool m_floating = false;
    bool m_msgTransparent = false;
    bool m_focusable = false;
    bool m_cache = false;
    bool m_destroyed = false;
    SwndStyle m_style;
    SAutoRefPtr<ISkinObj> m_skin;
    SAutoRefPtr<ISkinObj> m_ncSkin;
    std::vector<std::pair<SStringW, SStringW>> m_attrs;
    std::vector<SStringW> m_deferred;  // XML of the children still to build
    SEventSet m_evtSet;
    std::atomic<long> m_refs{1};
    std::vector<char> m_timers;

    friend class SHostWnd;
};

}  // namespace SOUI
