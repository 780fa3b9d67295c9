// SHostWnd: a real window whose content is a widget tree built from a layout resource.
// Painting is double-buffered; a "translucent" host is a layered window drawn with
// per-pixel alpha through UpdateLayeredWindow.
#pragma once
#include "SWindow.h"
#include <pugixml.hpp>
#include <set>

namespace SOUI {

// Attributes of the layout's top element.
struct SHostAttr {
    SStringW name, title;
    int width = 0, height = 0;
    bool translucent = false, toolWindow = false, appWnd = false, resizable = false;
    SStringW wndType = L"normal";
    SStringW bigIcon, smallIcon;
};

class SHostWnd : public ISwndContainer, public IEvtHandler {
public:
    // `layoutName` is a resource ("LAYOUT:XML_MAINWND"); null for an empty root.
    explicit SHostWnd(const wchar_t* layoutName = nullptr);
    ~SHostWnd() override;
    SHostWnd(const SHostWnd&) = delete;
    SHostWnd& operator=(const SHostWnd&) = delete;

    // Uses this layout text instead of a resource (before Create).
    void SetLayoutXml(const SStringW& xml);
    // Creates the window. A zero size takes the layout's width and height.
    HWND Create(HWND parent, DWORD style = WS_CLIPCHILDREN | WS_TABSTOP, DWORD exStyle = 0, int x = 0, int y = 0,
                int cx = 0, int cy = 0);
    void DestroyWindow();
    HWND GetHwnd() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }
    BOOL ShowWindow(int cmd);
    void CenterWindow(HWND relativeTo = nullptr);

    SWindow* GetRoot() { return m_root; }
    const SHostAttr& GetHostAttr() const { return m_hostAttr; }
    SWindow* FindChildByName(const SStringW& name, int depth = -1) { return m_root->FindChildByName(name, depth); }
    SWindow* FindChildByID(int id, int depth = -1) { return m_root->FindChildByID(id, depth); }
    template <class T>
    T* FindChildByName2(const SStringW& name, int depth = -1)
    {
        return m_root->FindChildByName2<T>(name, depth);
    }
    template <class T>
    T* FindChildByID2(int id, int depth = -1)
    {
        return m_root->FindChildByID2<T>(id, depth);
    }

    bool IsTranslucent() const { return m_hostAttr.translucent; }
    // The back buffer: for a translucent host, the premultiplied pixels handed to
    // UpdateLayeredWindow.
    IBitmapS* GetBackBuffer() const;
    IRenderTarget* GetRenderTarget() const { return m_rt; }
    // Paints `rc` (all when null) into the back buffer and onto the screen now.
    void RedrawNow(const CRect* rc = nullptr);
    // A translucent host whose pixels are on the window may let its back buffer go after
    // `delayMs` without a paint (0: never); the next paint renders the whole window again.
    // For large windows that mostly sit still.
    void SetIdleBufferRelease(UINT delayMs) { m_idleRelease = delayMs; }
    bool BackBufferReleased() const;
    // A translucent host that is about to grow and shrink (a zoom) may keep one buffer of
    // this size for every window size that fits in it (none: 0 x 0); only the window's part
    // of it is painted and handed over. Memory the system has handed out once is not
    // handed out again at every size.
    void SetBufferCapacity(CSize size) { m_capacity = size; }
    // Renders the whole window into a released back buffer again without showing it or
    // counting a paint (for whoever reads the buffer).
    void RestoreBackBuffer();
    // Has the back buffer for a client area of `size` made before the first paint, its memory
    // written on another thread (SRenderFactory_GDI::ReserveBuffer): for a host that waits for
    // something else before it can show (the capture), so that its first frame pays for
    // drawing only.
    void PrepareBackBuffer(CSize size);
    // The same for a host about to be made whose first frame fills `size` (a window whose
    // size is known before it exists).
    static void ReserveFirstBuffer(CSize size);
    // The same for an opaque host about to be made: nothing for a large one, which paints in
    // bands and keeps none of them.
    static void ReserveFirstOpaqueBuffer(CSize size);
    // The area the last paint covered, and how many paints there were.
    CRect GetLastPaintRect() const { return m_lastPaint; }
    int GetPaintCount() const { return m_paintCount; }
    HWND GetToolTipHwnd() const { return m_tooltip; }

    // The program's own message handling, before the host's. Widget timers never get here.
    virtual BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) { return FALSE; }
    // The event map (EVENT_MAP_BEGIN … in derived classes).
    BOOL _HandleEvent(SEvtArgs* evt) override { return FALSE; }
    // After the window is gone (WM_NCDESTROY).
    virtual void OnFinalMessage(HWND hwnd) {}

    // ISwndContainer
    HWND GetHostHwnd() override { return m_hWnd; }
    void OnWidgetInvalidate(const CRect& rc) override;
    void OnWidgetRelayout() override;
    void OnWidgetDestroyed(SWND swnd) override;
    SWND OnSetWidgetCapture(SWND swnd) override;
    void OnReleaseWidgetCapture(SWND swnd) override;
    SWND GetWidgetCapture() override { return m_capture; }
    void OnSetWidgetFocus(SWND swnd) override;
    SWND GetWidgetFocus() override { return m_focus; }
    SWND GetWidgetHover() override { return m_hover; }
    bool OnSetWidgetTimer(SWND swnd, char id, UINT elapse) override;
    void OnKillWidgetTimer(SWND swnd, char id) override;
    void OnWidgetUpdateNow(const CRect& rc) override;
    BOOL OnFireEventToHost(SEvtArgs* evt) override { return _HandleEvent(evt); }
    void UpdateWidgetTooltip(SWND swnd) override;
    void EnsureTooltip();
    void UpdateLayoutNow() override;

protected:
    static LRESULT CALLBACK WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT HostProc(UINT msg, WPARAM wp, LPARAM lp);
    void BuildContent();
    void OnMouseMessage(UINT msg, WPARAM wp, LPARAM lp);
    void SetHover(SWindow* wnd, WPARAM wp, const CPoint& pt);
    void Render(const CRect& dirty);
    // A translucent host hands the window only rc of its buffer (all of it on a first paint).
    void Present(HDC screen, const CRect& rc);
    // The rectangles of the pending update region when painting them one by one pays
    // (empty: paint the bounding box).
    std::vector<CRect> UpdateRegionParts() const;
    void ScheduleLayeredRedraw();
    void AddLayeredDirty(const CRect& rc);
    // A translucent host's paint of the pending rectangles; each goes to the window alone.
    void RedrawLayered(std::vector<CRect> parts);
    void ReleaseBackBuffer();
    CRect ClientRect() const;

    HWND m_hWnd = nullptr;
    SStringW m_layoutName;
    SStringW m_layoutXml;
    pugi::xml_document m_layoutDoc;
    SHostAttr m_hostAttr;
    SWindow* m_root = nullptr;
    SAutoRefPtr<IRenderTarget> m_rt;
    bool m_layoutDirty = true;
    bool m_redrawPosted = false;
    // A translucent host's pending area, as a region: a frame around the window repaints as
    // its four sides, not as the whole window.
    HRGN m_layeredDirty = nullptr;
    UINT m_idleRelease = 0;
    CSize m_capacity;
    // The back buffer's size for a client rectangle.
    CSize BufferSizeFor(const CRect& client) const;
    SWND m_capture = 0, m_focus = 0, m_hover = 0;
    bool m_trackingLeave = false;
    std::set<UINT_PTR> m_timers;
    HWND m_tooltip = nullptr;
    CRect m_lastPaint;
    int m_paintCount = 0;
    HICON m_bigIcon = nullptr, m_smallIcon = nullptr;
};

// A host window run modally: DoModal returns when EndDialog is called, or when a quit
// message arrives, which is then posted again for the enclosing loop.
class SHostDialog : public SHostWnd {
public:
    explicit SHostDialog(const wchar_t* layoutName = nullptr) : SHostWnd(layoutName) {}
    // Creates the window if needed, sends WM_INITDIALOG, shows it and runs the modal loop.
    // Returns the EndDialog code, or IDCANCEL when a quit message ended the loop.
    INT_PTR DoModal(HWND parent = nullptr);
    // The same, but the window stays (still shown) for the caller to destroy: what follows
    // the dialog can be put on the screen before the dialog leaves it.
    INT_PTR RunModal(HWND parent = nullptr);
    void EndDialog(INT_PTR code);
    bool IsModalRunning() const { return m_running; }

private:
    INT_PTR m_result = IDCANCEL;
    bool m_ended = false;
    bool m_running = false;
};

}  // namespace SOUI
