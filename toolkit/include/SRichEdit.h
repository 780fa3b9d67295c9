// SRichEdit ("richedit"): a windowless rich edit. The system's text services (riched20)
// do the typing, caret placement, selection, input method, undo, clipboard and wrapping;
// the widget is their host (ITextHost): it tells them where they are, draws them into the
// host window's buffer and passes its messages on.
//
// Coordinates: the text services work in the host window's client coordinates; their
// client rectangle is the widget's client rectangle minus the inset.
#pragma once
#include "SPanel.h"
#include "SWidgetEvents.h"
#include <richedit.h>
#include <textserv.h>

namespace SOUI {

class STextHost;

class SRichEdit : public SPanel {
    SOUI_CLASS_NAME(SRichEdit, SPanel, L"richedit")
public:
    SRichEdit();
    ~SRichEdit() override;

    // The text services; null when riched20 could not be loaded.
    ITextServices* GetTextServices() const { return m_services; }
    // A message to the text services (EM_*, WM_*); the result is the message's result.
    LRESULT SSendMessage(UINT msg, WPARAM wp = 0, LPARAM lp = 0, HRESULT* hr = nullptr) const;

    SStringW GetWindowText() const override;
    void SetWindowText(const SStringW& text) override;
    int GetTextLength() const;
    void SetSel(long start, long end);
    void ReplaceSel(const SStringW& text, bool canUndo = true);

    // The event mask (ENM_CHANGE, ENM_REQUESTRESIZE, ...): which notifications become
    // EventRENotify.
    DWORD GetEventMask() const { return (DWORD)SSendMessage(EM_GETEVENTMASK); }
    DWORD SetEventMask(DWORD mask) { return (DWORD)SSendMessage(EM_SETEVENTMASK, 0, mask); }

    // The default character format: from `font` (the widget's font when null) and the
    // text colour. The text services are told that it changed.
    HRESULT ApplyDefaultFont(IFontS* font = nullptr);
    const CHARFORMAT2W& GetDefaultCharFormat() const { return m_cf; }
    // Replaces the default character format and tells the text services.
    HRESULT SetDefaultCharFormat(const CHARFORMAT2W& cf);
    void SetTextColor(COLORREF32 cr);
    COLORREF32 GetTextColor() const { return m_style.crText; }

    // Draws the text into another device context at `rc` (that context's coordinates),
    // e.g. into a finished picture. The context's graphics mode is restored afterwards.
    HRESULT DrawToDC(HDC hdc, const CRect& rc);
    // Draws the caret as it shows now (focused, shown and blinked on) in the text's colour,
    // e.g. onto a picture that shows the text drawn by DrawToDC.
    void PaintCaret(IRenderTarget* rt) const;

    // Non-client area: a point there gets the WM_NC* mouse messages instead of the text
    // services (a subclass can turn a frame band into a drag handle). By default the
    // margin around the client rectangle is non-client.
    virtual BOOL OnNcHitTest(CPoint pt);

    HRESULT SetAttribute(const SStringW& name, const SStringW& value, BOOL loading = FALSE) override;
    void UpdateChildrenPosition() override;
    BOOL ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

    // The rectangle the text services work in (host client coordinates).
    CRect GetTextRect() const;

protected:
    // WM_CREATE, sent once the attributes of the element are applied (InitFromXml, also
    // with an empty node for editors made in code). Activates the text services.
    virtual int OnCreate();
    void OnInitFinished(const pugi::xml_node& node) override;
    void OnPaint(IRenderTarget* rt) override;
    void OnSetFocus(SWND oldFocus) override;
    void OnKillFocus(SWND newFocus) override;
    void OnTimer(char id) override;
    BOOL OnSetCursor(const CPoint& pt) override;
    void OnSize(const CSize& size) override;
    void OnShowWindow(BOOL show) override;
    void OnDestroy() override;
    // Notifications of the text services; the default fires EventRENotify.
    virtual HRESULT OnTxNotify(DWORD iNotify, void* pv);
    // How often the caret blinks (ms); 0 or anything above 10 s keeps it on. The default is
    // the system's setting; a subclass can have a look of its own without changing the
    // system's (which every other program's caret follows).
    virtual UINT CaretBlinkTime() const { return GetCaretBlinkTime(); }
    // Shows the caret and blinks it again from now at CaretBlinkTime() (while focused).
    void RestartCaretBlink();

    void SetPropertyBit(DWORD bit, bool on);
    // Tells the text services of a new text rectangle; they lay the text out again and place
    // the caret for it.
    void SyncClientRect();
    void PlaceCaretAgain();
    void ReleaseServices();
    void InvalidateCaret();

    ITextServices* m_services = nullptr;
    STextHost* m_host = nullptr;
    CHARFORMAT2W m_cf = {};
    PARAFORMAT2 m_pf = {};
    DWORD m_props = 0;       // TXTBIT_* handed to the text services
    DWORD m_scrollBars = 0;  // WS_HSCROLL, WS_VSCROLL, ES_AUTOHSCROLL, ES_AUTOVSCROLL
    DWORD m_maxLength = INFINITE;
    wchar_t m_passwordChar = L'*';
    bool m_wantTab = false;
    bool m_wantReturn = false;
    bool m_autoSel = false;
    bool m_created = false;
    bool m_textCapture = false;  // the text services hold the mouse (selection drag)
    bool m_ncMouseDown = false;  // a non-client press is going on
    CRect m_lastTextRect;
    int m_lineHeight = 0;  // of the default font, for centring a single line

    // The caret is ours: drawn into the buffer, blinking by a widget timer.
    CSize m_caretSize;
    CPoint m_caretPos;  // relative to the text rectangle's top-left corner
    bool m_caretShown = false;
    bool m_caretBlinkOn = true;

    friend class STextHost;
};

}  // namespace SOUI
