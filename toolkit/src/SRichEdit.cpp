/*
 * Drives a windowless edit control through the Windows text services: the widget supplies
 * rectangles, formats and property bits, and the services do the layout, editing and drawing. The
 * two halves are SRichEdit, which forwards messages with SSendMessage, and STextHost, through
 * which the services call back and which reads the widget's fields directly. Settings therefore go
 * into a field first, and then the services are notified and fetch the value from the host. The
 * text rectangle from GetTextRect is shared by layout, painting, caret and mouse handling, and
 * SyncClientRect reports its changes. The constructor creates host and services, OnCreate
 * activates them, and ReleaseServices takes them down in the reverse order.
 */
#include "SRichEdit.h"
#include "SLog.h"
#include <imm.h>
#include <windowsx.h>
#include <algorithm>
#include <cstring>
#include <map>
#include <pugixml.hpp>

namespace SOUI {

namespace {

// Our own copies: mingw's uuid library does not always carry them.
const IID kIID_ITextServices = {0x8d33f740, 0xcf58, 0x11ce, {0xa8, 0x9d, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};
const IID kIID_ITextHost = {0xc5bdd8d0, 0xd26e, 0x11ce, {0xa8, 0x9e, 0x00, 0xaa, 0x00, 0x6c, 0xad, 0xc5}};

// Belongs to the widget's own timers and only blinks the caret. The timers of the text services go
// through TxTimers instead, so their ids cannot clash with this one.
const char kCaretTimer = 1;

// Caret blink times this long (the text tool freezes the caret with a huge one) mean "no blink".
const UINT kMaxBlink = 10000;

PCreateTextServices LoadCreateTextServices()
{
    // Looked up once per process, and a failure is remembered too: later calls return the same
    // null. The library is never freed, so the pointer stays valid.
    static PCreateTextServices fn = [] {
        HMODULE mod = LoadLibraryW(L"riched20.dll");
        return mod ? (PCreateTextServices)(void*)GetProcAddress(mod, "CreateTextServices") : nullptr;
    }();
    return fn;
}

int PixelsPerInchY()
{
    HDC dc = ::GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ::ReleaseDC(nullptr, dc);
    // The result is used as a divisor when pixels are turned into twips, so it must not be zero.
    return dpi > 0 ? dpi : 96;
}

// A GDI colour needs a zero top byte, so the alpha is cut off: 0xFF102030 becomes 0x00102030. The
// other three bytes keep their order.
COLORREF ToColorRef(COLORREF32 cr) { return cr & 0x00FFFFFF; }

// Timers of the text services: thread timers, mapped back to the widget by handle, so that
// a timer of a widget that has gone finds nothing.
struct TxTimer {
    SWND swnd;
    UINT id;
};
// One map for the timers of all the widgets, keyed by the id the system returned. TimerProc gets
// nothing but that id, so the map is its way back to the widget and to the services' own timer id.
std::map<UINT_PTR, TxTimer>& TxTimers()
{
    static std::map<UINT_PTR, TxTimer> timers;
    return timers;
}

}  // namespace

// ---- the text host -----------------------------------------------------------------------

class STextHost final : public ITextHost {
public:
    explicit STextHost(SRichEdit* owner) : m_owner(owner) {}
    // Called when the widget lets go of the host. The services may still hold references, so the
    // object can live on; its callbacks then see a null owner and give neutral answers.
    void Detach() { m_owner = nullptr; }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        if (!out) return E_POINTER;
        if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, kIID_ITextHost)) {
            *out = static_cast<ITextHost*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++m_refs; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        // The count is copied to a local because m_refs is gone once the object has deleted
        // itself.
        ULONG r = --m_refs;
        if (!r) delete this;
        return r;
    }

    HWND Hwnd() const { return m_owner ? m_owner->GetHostHwnd() : nullptr; }

    HDC TxGetDC() override { return ::GetDC(Hwnd()); }
    // The window is taken from the DC and not from Hwnd(), so a DC obtained earlier can still be
    // given back after Detach has cleared the owner.
    INT TxReleaseDC(HDC hdc) override { return ::ReleaseDC(WindowFromDC(hdc), hdc); }
    // Scroll bars are not drawn: the text scrolls by caret and wheel.
    WINBOOL TxShowScrollBar(INT, WINBOOL) override { return TRUE; }
    WINBOOL TxEnableScrollBar(INT, INT) override { return TRUE; }
    WINBOOL TxSetScrollRange(INT, LONG, INT, WINBOOL) override { return TRUE; }
    WINBOOL TxSetScrollPos(INT, INT, WINBOOL) override { return TRUE; }
    void TxInvalidateRect(LPCRECT prc, WINBOOL) override
    {
        if (!m_owner) return;
        CRect rc = m_owner->GetClientRect();
        // A null rectangle means the whole client area; any other is cut down to it.
        if (prc) rc.IntersectRect(rc, *prc);
        m_owner->InvalidateRect(rc);
    }
    void TxViewChange(WINBOOL) override
    {
        if (m_owner) m_owner->Invalidate();
    }
    WINBOOL TxCreateCaret(HBITMAP, INT w, INT h) override
    {
        if (!m_owner) return FALSE;
        // Marks the old caret spot for repainting while the old size is still known. The same step
        // comes first in TxSetCaretPos, before the position changes.
        m_owner->InvalidateCaret();
        // A width of 0 is raised to 1, because InvalidateCaret and PaintCaret take a width of 0 to
        // mean that no caret has been created.
        m_owner->m_caretSize = CSize(std::max(w, 1), h);
        return TRUE;
    }
    WINBOOL TxShowCaret(WINBOOL show) override
    {
        if (!m_owner) return FALSE;
        m_owner->m_caretShown = !!show;
        // Starts in the visible phase, so a caret that has just been shown or moved can be seen at
        // once and not only at the next blink.
        m_owner->m_caretBlinkOn = true;
        m_owner->InvalidateCaret();
        return TRUE;
    }
    WINBOOL TxSetCaretPos(INT x, INT y) override
    {
        if (!m_owner) return FALSE;
        m_owner->InvalidateCaret();
        CRect text = m_owner->GetTextRect();
        // Kept relative to the text rectangle, so the caret follows when the rectangle moves. With
        // text.left at 10, an x of 35 is stored as 25, and painting adds the 10 again.
        m_owner->m_caretPos = CPoint(x - text.left, y - text.top);
        m_owner->m_caretBlinkOn = true;
        m_owner->InvalidateCaret();
        return TRUE;
    }
    WINBOOL TxSetTimer(UINT id, UINT timeout) override
    {
        if (!m_owner) return FALSE;
        // Setting an id that is already running replaces it. Without this the old system timer
        // would go on firing next to the new one.
        TxKillTimer(id);
        // Without a window the system ignores the id passed in and chooses its own, which is why
        // the returned value becomes the key in the map.
        UINT_PTR sys = ::SetTimer(nullptr, 0, timeout, &STextHost::TimerProc);
        if (!sys) return FALSE;
        TxTimers()[sys] = {m_owner->GetSwnd(), id};
        return TRUE;
    }
    void TxKillTimer(UINT id) override
    {
        if (!m_owner) return;
        auto& timers = TxTimers();
        for (auto it = timers.begin(); it != timers.end(); ++it) {
            // Both parts must match, since two widgets can use the same timer id.
            if (it->second.swnd == m_owner->GetSwnd() && it->second.id == id) {
                ::KillTimer(nullptr, it->first);
                // Erasing makes the iterator invalid, so the loop must end here. TxSetTimer keeps
                // at most one entry per widget and id, so there is no second one to find.
                timers.erase(it);
                return;
            }
        }
    }
    void TxScrollWindowEx(INT, INT, LPCRECT, LPCRECT, HRGN, LPRECT, UINT) override { TxViewChange(TRUE); }
    void TxSetCapture(WINBOOL capture) override
    {
        if (!m_owner) return;
        // Tells ProcessSwndMessage that a text selection is being dragged, so that mouse messages
        // outside the client area still reach the services.
        m_owner->m_textCapture = !!capture;
        if (capture)
            m_owner->SetCapture();
        else
            m_owner->ReleaseCapture();
    }
    void TxSetFocus() override
    {
        if (m_owner) m_owner->SetFocus();
    }
    void TxSetCursor(HCURSOR cursor, WINBOOL) override { ::SetCursor(cursor); }
    // With no host window the point is left as it is and success is reported.
    WINBOOL TxScreenToClient(LPPOINT pt) override { return Hwnd() ? ::ScreenToClient(Hwnd(), pt) : TRUE; }
    WINBOOL TxClientToScreen(LPPOINT pt) override { return Hwnd() ? ::ClientToScreen(Hwnd(), pt) : TRUE; }
    HRESULT TxActivate(LONG* oldState) override
    {
        if (oldState) *oldState = 0;
        return S_OK;
    }
    HRESULT TxDeactivate(LONG) override { return S_OK; }
    HRESULT TxGetClientRect(LPRECT prc) override
    {
        *prc = m_owner ? m_owner->GetTextRect() : CRect();
        return S_OK;
    }
    // The inset is already taken off the client rectangle.
    HRESULT TxGetViewInset(LPRECT prc) override
    {
        SetRectEmpty(prc);
        return S_OK;
    }
    HRESULT TxGetCharFormat(const CHARFORMATW** cf) override
    {
        // The services receive a pointer into the widget, not a copy, so m_cf must stay in place
        // as long as they may read it. The same holds for m_pf below.
        if (!m_owner) return E_FAIL;
        *cf = (const CHARFORMATW*)&m_owner->m_cf;
        return S_OK;
    }
    HRESULT TxGetParaFormat(const PARAFORMAT** pf) override
    {
        if (!m_owner) return E_FAIL;
        *pf = (const PARAFORMAT*)&m_owner->m_pf;
        return S_OK;
    }
    COLORREF TxGetSysColor(int index) override { return GetSysColor(index); }
    // The widget paints its own background.
    HRESULT TxGetBackStyle(TXTBACKSTYLE* style) override
    {
        *style = TXTBACK_TRANSPARENT;
        return S_OK;
    }
    HRESULT TxGetMaxLength(DWORD* len) override
    {
        *len = m_owner ? m_owner->m_maxLength : INFINITE;
        return S_OK;
    }
    HRESULT TxGetScrollBars(DWORD* bars) override
    {
        *bars = m_owner ? m_owner->m_scrollBars : 0;
        return S_OK;
    }
    HRESULT TxGetPasswordChar(TCHAR* ch) override
    {
        *ch = m_owner ? (TCHAR)m_owner->m_passwordChar : (TCHAR)'*';
        return S_OK;
    }
    HRESULT TxGetAcceleratorPos(LONG* cp) override
    {
        *cp = -1;
        return S_OK;
    }
    HRESULT TxGetExtent(LPSIZEL) override { return E_NOTIMPL; }
    HRESULT OnTxCharFormatChange(const CHARFORMATW*) override { return S_OK; }
    HRESULT OnTxParaFormatChange(const PARAFORMAT*) override { return S_OK; }
    // Answers only for the bits asked about in the mask; SetPropertyBit must therefore have
    // updated m_props before it notifies the services.
    HRESULT TxGetPropertyBits(DWORD mask, DWORD* bits) override
    {
        *bits = (m_owner ? m_owner->m_props : 0) & mask;
        return S_OK;
    }
    HRESULT TxNotify(DWORD notify, void* pv) override { return m_owner ? m_owner->OnTxNotify(notify, pv) : S_OK; }
    HIMC TxImmGetContext() override { return Hwnd() ? ImmGetContext(Hwnd()) : nullptr; }
    void TxImmReleaseContext(HIMC himc) override
    {
        if (Hwnd()) ImmReleaseContext(Hwnd(), himc);
    }
    HRESULT TxGetSelectionBarWidth(LONG* width) override
    {
        *width = 0;
        return S_OK;
    }

    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR sys, DWORD)
    {
        auto& timers = TxTimers();
        auto it = timers.find(sys);
        // The widget has already dropped this timer, but a tick was still under way. There is
        // nobody to deliver it to.
        if (it == timers.end()) {
            ::KillTimer(nullptr, sys);
            return;
        }
        // The handle is looked up afresh on each tick. A widget that has been destroyed, or has
        // released its services, ends its timer here.
        auto* edit = static_cast<SRichEdit*>(SWindowMgr::GetWindow(it->second.swnd));
        if (!edit || !edit->m_services) {
            ::KillTimer(nullptr, sys);
            timers.erase(it);
            return;
        }
        // Goes straight to the services and not through the widget's OnTimer. The handler may kill
        // this very timer and so erase the entry, so `it` must not be used after this call.
        edit->SSendMessage(WM_TIMER, it->second.id, 0);
    }

private:
    SRichEdit* m_owner;
    // Starts at one for the pointer kept in SRichEdit::m_host; ReleaseServices gives that
    // reference back.
    ULONG m_refs = 1;
};

// ---- SRichEdit ---------------------------------------------------------------------------

SRichEdit::SRichEdit()
{
    m_focusable = true;
    m_style.cursor = L"ibeam";
    m_props = TXTBIT_RICHTEXT | TXTBIT_MULTILINE | TXTBIT_WORDWRAP | TXTBIT_AUTOWORDSEL | TXTBIT_ALLOWBEEP;
    m_style.multiLines = true;
    m_scrollBars = ES_AUTOVSCROLL;

    m_cf.cbSize = sizeof(m_cf);
    m_pf.cbSize = sizeof(m_pf);
    m_pf.dwMask = PFM_ALL;
    m_pf.wAlignment = PFA_LEFT;
    m_pf.cTabCount = 1;
    m_pf.rgxTabs[0] = lDefaultTab;

    m_evtSet.AddEvent(EVT_RE_NOTIFY);
    // The host has to exist first, because it is handed to the creation call and may be asked for
    // formats and properties during it.
    m_host = new STextHost(this);
    ApplyDefaultFont();  // fills m_cf before the services ask for it
    PCreateTextServices create = LoadCreateTextServices();
    IUnknown* unk = nullptr;
    if (create && SUCCEEDED(create(nullptr, m_host, &unk)) && unk) {
        unk->QueryInterface(kIID_ITextServices, (void**)&m_services);
        // Only the creation reference is dropped. m_services holds its own from QueryInterface, or
        // stays null if that failed, and the other methods check for null.
        unk->Release();
    }
    if (!m_services) SLOGFMTE(L"richedit: the text services could not be created");
}

SRichEdit::~SRichEdit() { ReleaseServices(); }

void SRichEdit::ReleaseServices()
{
    // Runs from OnDestroy and again from the destructor. The second run finds no timers and null
    // pointers and does nothing.
    auto& timers = TxTimers();
    for (auto it = timers.begin(); it != timers.end();) {
        if (it->second.swnd == m_swnd) {
            ::KillTimer(nullptr, it->first);
            it = timers.erase(it);
        } else {
            ++it;
        }
    }
    if (m_services) {
        // Undoes the activation made in OnCreate, so it is skipped if that never happened.
        if (m_created) m_services->OnTxInPlaceDeactivate();
        m_services->Release();
        m_services = nullptr;
    }
    if (m_host) {
        // The services go first, while the host can still reach the widget, since deactivating and
        // releasing them can call back into it. After that the link is cut and the widget's
        // reference dropped.
        m_host->Detach();
        m_host->Release();
        m_host = nullptr;
    }
}

void SRichEdit::OnDestroy()
{
    KillTimer(kCaretTimer);
    // Done before the base class tears down its part, so callbacks made during the release still
    // meet a whole widget.
    ReleaseServices();
    SPanel::OnDestroy();
}

LRESULT SRichEdit::SSendMessage(UINT msg, WPARAM wp, LPARAM lp, HRESULT* hr) const
{
    LRESULT result = 0;
    // Without services the result is 0 and the status E_FAIL. Callers that pass no `hr` cannot
    // tell this from a real 0.
    HRESULT h = m_services ? m_services->TxSendMessage(msg, wp, lp, &result) : E_FAIL;
    if (hr) *hr = h;
    return result;
}

CRect SRichEdit::GetTextRect() const
{
    CRect rc = GetClientRect();
    rc.DeflateRect(m_style.inset);
    // A single line sits in the middle (or at the bottom) of a taller box.
    if (!(m_props & TXTBIT_MULTILINE) && m_style.valign != DT_TOP && m_lineHeight > 0 && rc.Height() > m_lineHeight) {
        // In a box 30 high with a line of 16, extra is 14: centred text runs from 7 to 23, bottom
        // text from 14 to 30.
        int extra = rc.Height() - m_lineHeight;
        rc.top += m_style.valign == DT_VCENTER ? extra / 2 : extra;
        rc.bottom = rc.top + m_lineHeight;
    }
    // An inset larger than the box would turn the rectangle inside out. A box 6 wide with 4 taken
    // off each side gives left 4 and right 2; right is then set to 4, an empty width.
    if (rc.right < rc.left) rc.right = rc.left;
    if (rc.bottom < rc.top) rc.bottom = rc.top;
    return rc;
}

void SRichEdit::SyncClientRect()
{
    CRect rc = GetTextRect();
    // An unchanged rectangle costs no new layout, so this can be called freely, even on each mouse
    // message and each paint.
    if (rc == m_lastTextRect || !m_services) return;
    // Stored before the services are notified, so that a nested call finds nothing left to do.
    m_lastTextRect = rc;
    m_services->OnTxPropertyBitsChange(TXTBIT_CLIENTRECTCHANGE, TXTBIT_CLIENTRECTCHANGE);
    PlaceCaretAgain();
}

// Wine's text services lay their text out again for a new rectangle without placing the
// caret again: it would stay where the old layout put it (a line that wrapped in the box
// before the box grew, say), so they are asked to place it anew.
void SRichEdit::PlaceCaretAgain()
{
    if (!m_services || !IsFocused()) return;
    CHARRANGE sel = {};
    SSendMessage(EM_EXGETSEL, 0, (LPARAM)&sel);
    if (sel.cpMin != sel.cpMax) return;  // a selection shows no caret
    // Selecting the empty range where the caret already stands changes no text, but makes the
    // services report the caret position to the host again.
    SSendMessage(EM_SETSEL, sel.cpMin, sel.cpMin);
}

// ---- text --------------------------------------------------------------------------------

SStringW SRichEdit::GetWindowText() const
{
    // Paragraph ends come out as CR LF: the length must count them as two.
    GETTEXTLENGTHEX gtl = {GTL_USECRLF | GTL_PRECISE | GTL_NUMCHARS, 1200};
    LRESULT len = SSendMessage(EM_GETTEXTLENGTHEX, (WPARAM)&gtl, 0);
    // Falls back to the plain length message when the precise query gives nothing or an error.
    if (len <= 0) len = SSendMessage(WM_GETTEXTLENGTH);
    if (len <= 0) return SStringW();
    // One more than the length, for the closing null. Two paragraphs "a" and "b" count as 4 with
    // their CR LF, so the buffer holds 5.
    SStringW text((size_t)len + 1, L'\0');
    SSendMessage(WM_GETTEXT, (WPARAM)len + 1, (LPARAM)&text[0]);
    // Cuts the string at the first null, which also drops what the services left unused if they
    // wrote less than the length promised.
    text.resize(wcslen(text.c_str()));
    return text;
}

void SRichEdit::SetWindowText(const SStringW& text)
{
    if (m_services) m_services->TxSetText(text.c_str());
    for (auto& a : m_attrs)
        if (EqualsNoCase(a.first, L"text")) a.second.clear();  // the text lives in the services
    Invalidate();
}

int SRichEdit::GetTextLength() const
{
    // Paragraph ends are not asked for as CR LF here, unlike in GetWindowText: "a" and "b" as two
    // paragraphs count as 3, not 4. The result is thus not a buffer size for that text.
    GETTEXTLENGTHEX gtl = {GTL_NUMCHARS | GTL_PRECISE, 1200};
    LRESULT n = SSendMessage(EM_GETTEXTLENGTHEX, (WPARAM)&gtl, 0);
    if (n <= 0) n = SSendMessage(WM_GETTEXTLENGTH);
    return (int)std::max<LRESULT>(n, 0);
}

void SRichEdit::SetSel(long start, long end)
{
    // Follows the rules of EM_EXSETSEL: 0 and -1 select the whole text, as OnSetFocus does for
    // autoSel.
    CHARRANGE cr = {start, end};
    SSendMessage(EM_EXSETSEL, 0, (LPARAM)&cr);
}

void SRichEdit::ReplaceSel(const SStringW& text, bool canUndo)
{
    SSendMessage(EM_REPLACESEL, canUndo, (LPARAM)text.c_str());
}

// ---- formats -----------------------------------------------------------------------------

HRESULT SRichEdit::ApplyDefaultFont(IFontS* font)
{
    // Without an argument the widget's own font is used. If that is missing too, the branch at the
    // end supplies a size and face.
    if (!font) font = GetFont();
    // Starts from the current format, so fields not set below keep their values.
    CHARFORMAT2W cf = m_cf;
    cf.cbSize = sizeof(cf);
    cf.dwMask = CFM_SIZE | CFM_OFFSET | CFM_FACE | CFM_CHARSET | CFM_COLOR | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE |
                CFM_STRIKEOUT | CFM_WEIGHT;
    // Cleared so that bold or italic from an earlier font does not stay behind. This also removes
    // CFE_AUTOCOLOR, which would override the text colour.
    cf.dwEffects = 0;
    cf.crTextColor = ToColorRef(m_style.crText);
    if (font) {
        // The height may be negative (character height) or positive (cell height); only its size
        // is used. At 96 pixels per inch, -16 becomes 16 * 1440 / 96 = 240 twips, or 12 points.
        const LOGFONTW& lf = font->GetLogFont();
        // Twips from pixels: the services turn them back with the screen's pixels per inch.
        cf.yHeight = MulDiv(std::abs(lf.lfHeight), 1440, PixelsPerInchY());
        cf.wWeight = (WORD)(lf.lfWeight ? lf.lfWeight : FW_NORMAL);
        if (lf.lfWeight >= FW_BOLD) cf.dwEffects |= CFE_BOLD;
        if (lf.lfItalic) cf.dwEffects |= CFE_ITALIC;
        if (lf.lfUnderline) cf.dwEffects |= CFE_UNDERLINE;
        if (lf.lfStrikeOut) cf.dwEffects |= CFE_STRIKEOUT;
        cf.bCharSet = lf.lfCharSet;
        cf.bPitchAndFamily = lf.lfPitchAndFamily;
        HDC dc = ::GetDC(nullptr);
        HGDIOBJ oldFont = SelectObject(dc, font->GetFont());
        TEXTMETRICW tm = {};
        // The measured height is what GetTextRect needs to place a single line vertically. If
        // measuring fails, the previous value stays.
        if (GetTextMetricsW(dc, &tm)) m_lineHeight = tm.tmHeight;
        SelectObject(dc, oldFont);
        ::ReleaseDC(nullptr, dc);
        wcsncpy(cf.szFaceName, lf.lfFaceName, LF_FACESIZE - 1);
        // wcsncpy writes no closing null when the name fills the whole count.
        cf.szFaceName[LF_FACESIZE - 1] = 0;
    } else if (!cf.yHeight) {
        // 180 twips, which is 9 points or 12 pixels at 96 pixels per inch. Applied only while no
        // size has been set.
        cf.yHeight = 12 * 15;
        wcscpy(cf.szFaceName, L"宋体");
    }
    return SetDefaultCharFormat(cf);
}

HRESULT SRichEdit::SetDefaultCharFormat(const CHARFORMAT2W& cf)
{
    m_cf = cf;
    m_cf.cbSize = sizeof(m_cf);
    // The constructor gets here before the services exist. The format is stored all the same, and
    // they can fetch it through TxGetCharFormat when they are created.
    if (!m_services) return S_FALSE;
    // Wine's text services do not re-read the host's format on TXTBIT_CHARFORMATCHANGE, so
    // the format is also set as the default one and on the text already there (which uses
    // one format throughout in our edits).
    HRESULT hr = S_OK;
    SSendMessage(EM_SETCHARFORMAT, SCF_DEFAULT, (LPARAM)&m_cf, &hr);
    if (SUCCEEDED(hr)) SSendMessage(EM_SETCHARFORMAT, SCF_ALL, (LPARAM)&m_cf);
    m_services->OnTxPropertyBitsChange(TXTBIT_CHARFORMATCHANGE, TXTBIT_CHARFORMATCHANGE);
    Invalidate();
    return hr;
}

void SRichEdit::SetTextColor(COLORREF32 cr)
{
    m_style.crText = cr;
    m_cf.dwMask |= CFM_COLOR;
    // With the automatic colour on, the services would use the system's text colour and ignore
    // crTextColor.
    m_cf.dwEffects &= ~CFE_AUTOCOLOR;
    m_cf.crTextColor = ToColorRef(cr);
    SetDefaultCharFormat(m_cf);
    // Text already typed takes the colour too.
    if (m_services) {
        CHARFORMAT2W cf = {};
        cf.cbSize = sizeof(cf);
        // The mask names the colour alone, so size, face and effects of the text stay untouched.
        cf.dwMask = CFM_COLOR;
        cf.crTextColor = m_cf.crTextColor;
        SSendMessage(EM_SETCHARFORMAT, SCF_ALL, (LPARAM)&cf);
    }
}

void SRichEdit::SetPropertyBit(DWORD bit, bool on)
{
    // The field changes first, because the notification can make the services ask the host for the
    // new bits at once.
    m_props = on ? (m_props | bit) : (m_props & ~bit);
    if (m_services) m_services->OnTxPropertyBitsChange(bit, on ? bit : 0);
}

HRESULT SRichEdit::SetAttribute(const SStringW& name, const SStringW& value, BOOL loading)
{
    auto is = [&](const wchar_t* n) { return EqualsNoCase(name, n); };
    // The base class goes first and stores the value in m_style, which the branches below read.
    // S_FALSE from it means the name is unknown there and may be one of this class's own.
    HRESULT hr = SPanel::SetAttribute(name, value, loading);
    if (hr != S_FALSE) {
        // Attributes of the base that the text services must hear about.
        if (is(L"font") || is(L"colorText")) {
            ApplyDefaultFont();
        } else if (is(L"text")) {
            SetWindowText(value);
        } else if (is(L"multiLines")) {
            SetPropertyBit(TXTBIT_MULTILINE, m_style.multiLines);
            // Turning multiLines off also clears word wrap. Turning it on leaves the wrap bit as
            // it is, so wrap that was cleared earlier must be set again with wordWrap.
            SetPropertyBit(TXTBIT_WORDWRAP, m_style.multiLines && (m_props & TXTBIT_WORDWRAP));
        } else if (is(L"align")) {
            m_pf.wAlignment = m_style.align == DT_CENTER  ? PFA_CENTER
                              : m_style.align == DT_RIGHT ? PFA_RIGHT
                                                          : PFA_LEFT;
            if (m_services) m_services->OnTxPropertyBitsChange(TXTBIT_PARAFORMATCHANGE, TXTBIT_PARAFORMATCHANGE);
        } else if (is(L"inset") || is(L"margin") || is(L"valign")) {
            SyncClientRect();
        }
        return hr;
    }
    hr = S_OK;
    bool on = ParseBool(value);
    if (is(L"rich"))
        SetPropertyBit(TXTBIT_RICHTEXT, on);
    else if (is(L"wordWrap"))
        SetPropertyBit(TXTBIT_WORDWRAP, on);
    else if (is(L"readOnly"))
        SetPropertyBit(TXTBIT_READONLY, on);
    else if (is(L"password"))
        SetPropertyBit(TXTBIT_USEPASSWORD, on);
    else if (is(L"passwordChar")) {
        // An empty value has no first character to take, so it falls back to the asterisk.
        m_passwordChar = value.empty() ? L'*' : value[0];
    } else if (is(L"autoWordSel"))
        SetPropertyBit(TXTBIT_AUTOWORDSEL, on);
    else if (is(L"allowBeep"))
        SetPropertyBit(TXTBIT_ALLOWBEEP, on);
    else if (is(L"hideSelection"))
        SetPropertyBit(TXTBIT_HIDESELECTION, on);
    else if (is(L"maxBuf")) {
        int n = ParseInt(value);
        // Zero, a negative number or text that parses to zero lifts the limit.
        m_maxLength = n > 0 ? (DWORD)n : INFINITE;
        if (m_services) m_services->OnTxPropertyBitsChange(TXTBIT_MAXLENGTHCHANGE, TXTBIT_MAXLENGTHCHANGE);
    } else if (is(L"autoHscroll") || is(L"autoVscroll") || is(L"hscrollBar") || is(L"vscrollBar")) {
        DWORD bit = is(L"autoHscroll")   ? ES_AUTOHSCROLL
                    : is(L"autoVscroll") ? ES_AUTOVSCROLL
                    : is(L"hscrollBar")  ? WS_HSCROLL
                                         : WS_VSCROLL;
        m_scrollBars = on ? (m_scrollBars | bit) : (m_scrollBars & ~bit);
        if (m_services) m_services->OnTxPropertyBitsChange(TXTBIT_SCROLLBARCHANGE, TXTBIT_SCROLLBARCHANGE);
    } else if (is(L"wantTab"))
        m_wantTab = on;
    else if (is(L"wantReturn"))
        m_wantReturn = on;
    else if (is(L"autoSel"))
        m_autoSel = on;
    else if (is(L"notifyChange")) {
        // The mask is read, changed by one bit and written back, so other notifications that were
        // asked for stay on.
        DWORD mask = GetEventMask();
        SetEventMask(on ? (mask | ENM_CHANGE) : (mask & ~ENM_CHANGE));
    } else if (is(L"sbWid") || is(L"enableDragDrop")) {
        // Scroll bars are not drawn and dragging text is not offered: kept for GetAttribute.
    } else {
        // Tells the caller that nobody knows this name, and skips OnAttributeChanged.
        return S_FALSE;
    }
    OnAttributeChanged(name, loading, hr);
    return hr;
}

// ---- life and layout ---------------------------------------------------------------------

void SRichEdit::OnInitFinished(const pugi::xml_node& node)
{
    SPanel::OnInitFinished(node);
    // Sends the message and does not call OnCreate directly, so it passes through
    // ProcessSwndMessage. The flag keeps activation from happening twice.
    if (!m_created) SendSwndMessage(WM_CREATE);
}

int SRichEdit::OnCreate()
{
    // A repeated call succeeds without activating again; -1 reports that there are no services to
    // activate.
    if (m_created || !m_services) return m_services ? 0 : -1;
    m_created = true;
    // Remembered as the rectangle given at activation, so the next SyncClientRect stays quiet
    // unless it has really changed.
    m_lastTextRect = GetTextRect();
    m_services->OnTxInPlaceActivate(&m_lastTextRect);
    return 0;
}

void SRichEdit::UpdateChildrenPosition()
{
    SPanel::UpdateChildrenPosition();
    SyncClientRect();
}

void SRichEdit::OnSize(const CSize& size)
{
    SPanel::OnSize(size);
    // The base class must have taken over the new size first, since the text rectangle is worked
    // out from it.
    SyncClientRect();
}

void SRichEdit::OnShowWindow(BOOL show)
{
    SPanel::OnShowWindow(show);
    if (!show) {
        // A widget hidden in the middle of a drag may not see the button go up. Both drag states
        // are reset, or the next mouse messages after it is shown again would be sent the wrong
        // way.
        if (m_textCapture) {
            m_textCapture = false;
            ReleaseCapture();
        }
        m_ncMouseDown = false;
    }
}

// ---- painting ----------------------------------------------------------------------------

void SRichEdit::InvalidateCaret()
{
    // No caret has been created yet, so there is nothing to repaint.
    if (m_caretSize.cx <= 0) return;
    CRect text = GetTextRect();
    CRect rc(CPoint(text.left + m_caretPos.x, text.top + m_caretPos.y), m_caretSize);
    InvalidateRect(rc);
}

void SRichEdit::OnPaint(IRenderTarget* rt)
{
    if (!m_services) return;
    // Catches changes that no other call reported, such as a new line height after a font change,
    // which moves a centred line.
    SyncClientRect();
    CRect text = GetTextRect();
    CRect area;
    if (!area.IntersectRect(text, rt->GetClipBox())) return;
    // The pixels must be reachable in memory to repair their alpha, so a target without a bitmap
    // is not drawn on.
    auto* target = static_cast<IBitmapS*>(rt->GetCurrentObject(OT_BITMAP));
    if (!target) return;
    CRect bounds(0, 0, target->Width(), target->Height());
    // Keeps the row copies below inside the target bitmap and makes all four edges usable as
    // offsets.
    if (!area.IntersectRect(area, bounds)) return;

    // The services draw with GDI, which leaves the alpha bytes of what it touches unusable.
    // They draw into a copy of the area; every pixel they changed goes back opaque. The copy
    // starts at the host's origin: the services clip the selection with regions made from
    // their own coordinates, which a DC takes as device coordinates, so these must be the
    // host's. Only the area's pixels of the copy are ever touched.
    const int w = area.Width(), h = area.Height();
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    // Width and height reach from the origin to the far edge of the area. For an area from (100,
    // 50) to (300, 80) the copy is 300 by 80, of which 200 by 30 pixels are used.
    bi.bmiHeader.biWidth = area.right;
    // A negative height puts the top row first, as in the indexing of the target. With 32 bits per
    // pixel the rows have no padding, so the width is also the stride.
    bi.bmiHeader.biHeight = -area.bottom;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* scratchBits = nullptr;
    HBITMAP scratch = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &scratchBits, nullptr, 0);
    if (!scratch) return;
    DWORD* dst = (DWORD*)target->LockPixelBits();
    const int stride = target->Width();
    DWORD* copy = (DWORD*)scratchBits;
    const int copyStride = area.right;
    // A second copy is needed because the scratch bitmap is overwritten by the drawing and could
    // no longer show what has changed.
    std::vector<DWORD> before((size_t)w * h);
    for (int y = 0; y < h; ++y) {
        const DWORD* row = dst + (size_t)(area.top + y) * stride + area.left;
        memcpy(&before[(size_t)y * w], row, (size_t)w * 4);
        memcpy(copy + (size_t)(area.top + y) * copyStride + area.left, row, (size_t)w * 4);
    }

    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, scratch);
    // The services get the full text rectangle for layout, while `update` limits the drawing to
    // the visible area.
    RECTL rcl = {text.left, text.top, text.right, text.bottom};
    RECT update = area;
    m_services->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, dc, nullptr, &rcl, nullptr, &update, nullptr, 0,
                       TXTVIEW_ACTIVE);
    // GDI may hold drawing calls back in a batch; they must be carried out before the bits are
    // read directly.
    GdiFlush();
    for (int y = 0; y < h; ++y) {
        DWORD* d = dst + (size_t)(area.top + y) * stride + area.left;
        const DWORD* s = copy + (size_t)(area.top + y) * copyStride + area.left;
        // Compares each pixel with its state before drawing. If 0x80FFFFFF became 0x00000000 under
        // a letter, 0xFF000000 is written; a pixel that did not change keeps its old alpha.
        const DWORD* b = &before[(size_t)y * w];
        for (int x = 0; x < w; ++x)
            if (s[x] != b[x]) d[x] = s[x] | 0xFF000000u;
    }
    target->UnlockPixelBits(dst);
    // A bitmap cannot be deleted properly while it is selected into a DC, so the old one goes back
    // first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(scratch);

    // Comes last, so that the copied text does not cover the caret.
    PaintCaret(rt);
}

void SRichEdit::PaintCaret(IRenderTarget* rt) const
{
    // All of these must hold: shown by the services, in the visible blink phase, focused, and
    // created with a size.
    if (!m_caretShown || !m_caretBlinkOn || !IsFocused() || m_caretSize.cx <= 0) return;
    const CRect text = GetTextRect();
    CRect caret(CPoint(text.left + m_caretPos.x, text.top + m_caretPos.y), m_caretSize);
    rt->FillSolidRect(&caret, m_style.crText | 0xFF000000u);
}

HRESULT SRichEdit::DrawToDC(HDC hdc, const CRect& rc)
{
    if (!m_services || !hdc) return E_FAIL;
    int oldMode = SetGraphicsMode(hdc, GM_COMPATIBLE);
    RECTL rcl = {rc.left, rc.top, rc.right, rc.bottom};
    HRESULT hr = m_services->TxDraw(DVASPECT_CONTENT, 0, nullptr, nullptr, hdc, nullptr, &rcl, nullptr, nullptr,
                                    nullptr, 0, TXTVIEW_INACTIVE);
    // Zero means the mode could not be set, so there is none to restore.
    if (oldMode) SetGraphicsMode(hdc, oldMode);
    // The services now think they live at `rc`: give them their own rectangle back.
    m_lastTextRect = CRect(rc);
    // If the widget's own rectangle happens to equal `rc`, nothing is sent, since the services
    // already have the right one.
    SyncClientRect();
    return hr;
}

// ---- input -------------------------------------------------------------------------------

BOOL SRichEdit::OnNcHitTest(CPoint pt) { return !GetClientRect().PtInRect(pt); }

void SRichEdit::OnSetFocus(SWND oldFocus)
{
    SPanel::OnSetFocus(oldFocus);
    if (!m_services) return;
    m_services->OnTxUIActivate();
    SSendMessage(WM_SETFOCUS, 0, 0);
    // Comes after the services have received the focus, and replaces the selection they had kept.
    if (m_autoSel) SetSel(0, -1);
    RestartCaretBlink();
}

void SRichEdit::RestartCaretBlink()
{
    // Stopping the timer first gives the caret a full visible phase from now on.
    KillTimer(kCaretTimer);
    m_caretBlinkOn = true;
    UINT blink = CaretBlinkTime();
    // A blink time of 0 or above kMaxBlink starts no timer, so the caret stays on steadily.
    if (IsFocused() && blink > 0 && blink <= kMaxBlink) SetTimer(kCaretTimer, blink);
    InvalidateCaret();
}

void SRichEdit::OnKillFocus(SWND newFocus)
{
    SPanel::OnKillFocus(newFocus);
    // Stopped even when there are no services, so it comes before that check.
    KillTimer(kCaretTimer);
    if (!m_services) return;
    // The reverse of OnSetFocus: the services lose the focus first and are then deactivated.
    SSendMessage(WM_KILLFOCUS, 0, 0);
    m_services->OnTxUIDeactivate();
    InvalidateCaret();
}

void SRichEdit::OnTimer(char id)
{
    if (id != kCaretTimer) return;
    UINT blink = CaretBlinkTime();
    // The blink time is read again at each tick, so a change made while the caret is blinking
    // takes effect here.
    if (blink == 0 || blink > kMaxBlink) {
        // Frozen: the caret stays on.
        KillTimer(kCaretTimer);
        m_caretBlinkOn = true;
    } else {
        m_caretBlinkOn = !m_caretBlinkOn;
    }
    InvalidateCaret();
}

BOOL SRichEdit::OnSetCursor(const CPoint& pt)
{
    // Outside the client area, or without services, the cursor is left to the base class, as it is
    // when the services report an error.
    if (!m_services || OnNcHitTest(pt)) return SPanel::OnSetCursor(pt);
    CRect text = GetTextRect();
    HRESULT hr = m_services->OnTxSetCursor(DVASPECT_CONTENT, 0, nullptr, nullptr, nullptr, nullptr, &text, pt.x, pt.y);
    return SUCCEEDED(hr) ? TRUE : SPanel::OnSetCursor(pt);
}

HRESULT SRichEdit::OnTxNotify(DWORD iNotify, void* pv)
{
    EventRENotify evt(this);
    evt.iNotify = iNotify;
    evt.pv = pv;
    FireEvent(evt);
    // What a handler left in `evt.hr` goes back to the services as their answer.
    return evt.hr;
}

BOOL SRichEdit::ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
    CPoint pt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
    switch (msg) {
    case WM_CREATE: result = OnCreate(); return TRUE;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: {
        // The services must know the present rectangle before they turn a mouse position into a
        // text position.
        SyncClientRect();
        // A press that began on the non-client area keeps its moves and release there;
        // a selection drag of the text keeps them in the text.
        bool nc = m_ncMouseDown || (!m_textCapture && OnNcHitTest(pt));
        if (nc) {
            UINT ncMsg = msg == WM_MOUSEMOVE       ? WM_NCMOUSEMOVE
                         : msg == WM_LBUTTONDOWN   ? WM_NCLBUTTONDOWN
                         : msg == WM_LBUTTONUP     ? WM_NCLBUTTONUP
                         : msg == WM_LBUTTONDBLCLK ? WM_NCLBUTTONDBLCLK
                         : msg == WM_RBUTTONDOWN   ? WM_NCRBUTTONDOWN
                                                   : WM_NCRBUTTONUP;
            if (msg == WM_LBUTTONDOWN) m_ncMouseDown = true;
            if (msg == WM_LBUTTONUP) m_ncMouseDown = false;
            LRESULT r = 0;
            // Passes through the dispatcher again, so a subclass can catch the non-client message.
            // `lp` goes along unchanged and still holds the coordinates of the original message,
            // not screen coordinates.
            ProcessSwndMessage(ncMsg, HTBORDER, lp, r);
            return TRUE;
        }
        SPanel::ProcessSwndMessage(msg, wp, lp, result);
        // The services come after the base class, and their return value is dropped: `result` is
        // the one the base class set.
        if (m_services) SSendMessage(msg, wp, lp);
        return TRUE;
    }
    case WM_NCMOUSEMOVE:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
    case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONUP: return TRUE;  // nothing by default; a subclass gives the frame a meaning
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_CHAR:
    case WM_IME_REQUEST: {
        if (!m_services) return FALSE;
        // Refusing the key leaves it to the caller. Both the key press and the character are
        // refused, or the tab would still arrive as text.
        if ((msg == WM_KEYDOWN || msg == WM_CHAR) && wp == VK_TAB && !m_wantTab) return FALSE;
        // A single line gives Return away unless wantReturn is set; a multi-line edit keeps it for
        // new paragraphs.
        if ((msg == WM_KEYDOWN || msg == WM_CHAR) && wp == VK_RETURN && !m_wantReturn && !(m_props & TXTBIT_MULTILINE))
            return FALSE;
        HRESULT hr = S_OK;
        result = SSendMessage(msg, wp, lp, &hr);
        // The services answer S_FALSE for a key they did not use, and it then counts as not
        // handled.
        return hr == S_OK;
    }
    case WM_MOUSEWHEEL: {
        // A single line has nothing to scroll vertically, so the wheel is left to the caller.
        if (!m_services || !(m_props & TXTBIT_MULTILINE)) return FALSE;
        HRESULT hr = S_OK;
        result = SSendMessage(msg, wp, lp, &hr);
        return hr == S_OK;
    }
    }
    return SPanel::ProcessSwndMessage(msg, wp, lp, result);
}

}  // namespace SOUI
