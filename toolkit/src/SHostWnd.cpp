#include "SHostWnd.h"
#include "SLog.h"
#include <commctrl.h>
#include <windowsx.h>

namespace SOUI {

namespace {
const UINT WM_HOST_LAYERED_REDRAW = WM_APP + 0x3A1;
const UINT WM_HOST_RELAYOUT = WM_APP + 0x3A2;
const UINT_PTR kWidgetTimerBase = 0x100;  // widget timers are (swnd << 8) | id, the host's own stay below
// A translucent host's idle back buffer goes (SetIdleBufferRelease); programs' timers stay
// below this one.
const UINT_PTR kReleaseBufferTimer = 0xFF;

UINT_PTR WidgetTimerId(SWND swnd, char id) { return ((UINT_PTR)swnd << 8) | (BYTE)id; }

// An opaque host's back buffer only carries a paint to the window: what it held before is
// never read again, since every paint renders the whole of its rectangle anew and presents
// only that. A buffer of a monitor beyond 3840 x 2160 (5K: 56 MiB, 8K: 127 MiB, as much as
// the frozen picture or the window's own surface) therefore keeps nothing: a paint taller
// than a band is rendered and presented band by band, and the memory of what was painted
// goes back to the system once it is on the window (a small repaint touches it again at the
// cost of a page fault a page). Up to 4K the buffer stays, written ahead of the first frame:
// there a banded first paint, every band on new pages, took twice a plain one.
constexpr long long kBandedBufferPixels = 3840LL * 2160;
constexpr int kBandRows = 128;

// Hands the memory pages lying wholly in rows [top, bottom) of a 32-bit top-down buffer back
// to the system; they read as zeros when next touched. Where the system refuses (a section
// the kernel maps, as Windows makes DIB sections) nothing changes.
void ReleaseRows(IBitmapS* buffer, int top, int bottom)
{
    if (!buffer || top >= bottom || buffer->Width() <= 0) return;
    auto* base = static_cast<BYTE*>(buffer->LockPixelBits());
    if (!base) return;
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    const uintptr_t page = info.dwPageSize;
    const size_t stride = (size_t)buffer->Width() * 4;
    uintptr_t from = (uintptr_t)(base + (size_t)top * stride), to = (uintptr_t)(base + (size_t)bottom * stride);
    from = (from + page - 1) / page * page;
    to = to / page * page;
    if (to > from && VirtualFree((void*)from, to - from, MEM_DECOMMIT))
        VirtualAlloc((void*)from, to - from, MEM_COMMIT, PAGE_READWRITE);
    buffer->UnlockPixelBits(base);
}

// The rectangles of a region, when painting them one by one covers clearly less than their
// bounding box; otherwise the box alone. None for an empty region.
std::vector<CRect> RegionParts(HRGN rgn)
{
    std::vector<CRect> parts;
    RECT box;
    const int kind = rgn ? GetRgnBox(rgn, &box) : NULLREGION;
    if (kind == NULLREGION || kind == RGN_ERROR) return parts;
    if (kind == COMPLEXREGION) {
        DWORD size = GetRegionData(rgn, 0, nullptr);
        std::vector<BYTE> data(size);
        auto* rd = reinterpret_cast<RGNDATA*>(data.data());
        if (size && GetRegionData(rgn, size, rd) == size && rd->rdh.nCount <= 64) {
            const RECT* r = reinterpret_cast<const RECT*>(rd->Buffer);
            long long total = 0;
            for (DWORD i = 0; i < rd->rdh.nCount; ++i) {
                parts.emplace_back(r[i]);
                total += (long long)parts.back().Width() * parts.back().Height();
            }
            const CRect whole(box);
            if (total * 4 <= (long long)whole.Width() * whole.Height() * 3) return parts;
            parts.clear();
        }
    }
    parts.emplace_back(box);
    return parts;
}

bool LargeBuffer(const CRect& client) { return (long long)client.Width() * client.Height() > kBandedBufferPixels; }

// The rectangles an opaque host's paint of rc goes in: rc itself, or its bands when the
// buffer is large and rc taller than a band.
std::vector<CRect> PaintBands(const CRect& client, const CRect& rc)
{
    if (!LargeBuffer(client) || rc.Height() <= kBandRows) return {rc};
    std::vector<CRect> bands;
    for (int top = rc.top; top < rc.bottom; top += kBandRows)
        bands.emplace_back(rc.left, top, rc.right, std::min<int>(rc.bottom, top + kBandRows));
    return bands;
}

// An opaque host's paint of rc: render(r) into the back buffer, present(r) on the window, in
// bands where PaintBands says; a large buffer lets each go once presented. A banded paint
// counts as one paint of rc.
template <class RenderFn, class PresentFn, class BufferFn>
void PaintOpaque(const CRect& client, const CRect& rc, RenderFn render, PresentFn present, BufferFn buffer,
                 int& paintCount, CRect& lastPaint)
{
    const std::vector<CRect> bands = PaintBands(client, rc);
    const bool release = LargeBuffer(client);
    const int paints = paintCount;
    for (const CRect& band : bands) {
        render(band);
        present(band);
        if (release) ReleaseRows(buffer(), band.top, band.bottom);
    }
    if (bands.size() > 1 && paintCount != paints) {
        paintCount = paints + 1;
        lastPaint.IntersectRect(rc, client);
    }
}

bool RegisterHostClass(const wchar_t* name, WNDPROC proc)
{
    WNDCLASSEXW wc = {sizeof(wc)};
    HINSTANCE inst = GetModuleHandleW(nullptr);
    if (GetClassInfoExW(inst, name, &wc)) return true;
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hInstance = inst;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    return RegisterClassExW(&wc) != 0;
}
}  // namespace

SHostWnd::SHostWnd(const wchar_t* layoutName) : m_layoutName(layoutName ? layoutName : L"")
{
    m_root = new SWindow();
    m_root->SetContainer(this);
}

SHostWnd::~SHostWnd()
{
    DestroyWindow();
    if (m_layeredDirty) DeleteObject(m_layeredDirty);
    if (m_root) {
        m_root->DestroyWindow();
        m_root = nullptr;
    }
}

void SHostWnd::SetLayoutXml(const SStringW& xml) { m_layoutXml = xml; }

HWND SHostWnd::Create(HWND parent, DWORD style, DWORD exStyle, int x, int y, int cx, int cy)
{
    SApplication* app = SApplication::getSingletonPtr();
    if (!app || m_hWnd) return m_hWnd;
    bool loaded = false;
    if (!m_layoutXml.empty())
        loaded = !!m_layoutDoc.load_string(m_layoutXml.c_str());
    else if (!m_layoutName.empty())
        loaded = app->LoadXmlDocument(m_layoutDoc, m_layoutName);
    if (!loaded && (!m_layoutXml.empty() || !m_layoutName.empty()))
        SLOGFMTE(L"host: layout [%ls] not loaded", m_layoutName.c_str());
    pugi::xml_node top = m_layoutDoc.first_child();
    if (top) {
        m_hostAttr.name = top.attribute(L"name").value();
        m_hostAttr.title = top.attribute(L"title").value();
        m_hostAttr.width = ParseInt(top.attribute(L"width").value());
        m_hostAttr.height = ParseInt(top.attribute(L"height").value());
        m_hostAttr.translucent = ParseBool(top.attribute(L"translucent").value());
        m_hostAttr.toolWindow = ParseBool(top.attribute(L"toolWindow").value());
        m_hostAttr.appWnd = ParseBool(top.attribute(L"appWnd").value());
        m_hostAttr.resizable = ParseBool(top.attribute(L"resizable").value());
        if (*top.attribute(L"wndType").value()) m_hostAttr.wndType = top.attribute(L"wndType").value();
        m_hostAttr.bigIcon = top.attribute(L"bigIcon").value();
        m_hostAttr.smallIcon = top.attribute(L"smallIcon").value();
    }
    if (cx == 0 && cy == 0) {
        cx = m_hostAttr.width;
        cy = m_hostAttr.height;
    }
    if (m_hostAttr.translucent) exStyle |= WS_EX_LAYERED;
    if (m_hostAttr.toolWindow) exStyle |= WS_EX_TOOLWINDOW;
    if (m_hostAttr.appWnd) exStyle |= WS_EX_APPWINDOW;
    if (!RegisterHostClass(app->GetHostClassName(), WndProc)) return nullptr;
    CreateWindowExW(exStyle, app->GetHostClassName(), m_hostAttr.title.c_str(), style, x, y, cx, cy, parent, nullptr,
                    GetModuleHandleW(nullptr), this);
    return m_hWnd;
}

void SHostWnd::DestroyWindow()
{
    if (m_hWnd) ::DestroyWindow(m_hWnd);
}

BOOL SHostWnd::ShowWindow(int cmd)
{
    BOOL r = ::ShowWindow(m_hWnd, cmd);
    if (IsTranslucent() && cmd != SW_HIDE) RedrawNow(nullptr);
    return r;
}

void SHostWnd::CenterWindow(HWND relativeTo)
{
    if (!m_hWnd) return;
    RECT wr;
    GetWindowRect(m_hWnd, &wr);
    RECT area;
    if (relativeTo && IsWindowVisible(relativeTo)) {
        GetWindowRect(relativeTo, &area);
    } else {
        MONITORINFO mi = {sizeof(mi)};
        GetMonitorInfoW(MonitorFromWindow(m_hWnd, MONITOR_DEFAULTTOPRIMARY), &mi);
        area = mi.rcWork;
    }
    int w = wr.right - wr.left, h = wr.bottom - wr.top;
    SetWindowPos(m_hWnd, nullptr, (area.left + area.right - w) / 2, (area.top + area.bottom - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

IBitmapS* SHostWnd::GetBackBuffer() const
{
    return m_rt ? static_cast<IBitmapS*>(m_rt->GetCurrentObject(OT_BITMAP)) : nullptr;
}

CRect SHostWnd::ClientRect() const
{
    RECT rc = {};
    if (m_hWnd) ::GetClientRect(m_hWnd, &rc);
    return CRect(rc);
}

void SHostWnd::BuildContent()
{
    SApplication* app = SApplication::getSingletonPtr();
    if (app && app->GetRenderFactory()) app->GetRenderFactory()->CreateRenderTarget(&m_rt, 1, 1);
    pugi::xml_node top = m_layoutDoc.first_child();
    if (top) {
        pugi::xml_node rootNode = top.child(L"root");
        if (rootNode)
            m_root->InitFromXml(rootNode);
        else
            m_root->CreateChildren(top);
    }
    if (app) {
        if (!m_hostAttr.bigIcon.empty()) m_bigIcon = app->LoadIcon(m_hostAttr.bigIcon);
        if (!m_hostAttr.smallIcon.empty()) m_smallIcon = app->LoadIcon(m_hostAttr.smallIcon);
        if (m_bigIcon) SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, (LPARAM)m_bigIcon);
        if (m_smallIcon) SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, (LPARAM)m_smallIcon);
    }
    m_layoutDirty = true;
}

// ---- painting ----------------------------------------------------------------------------

void SHostWnd::UpdateLayoutNow()
{
    if (!m_layoutDirty || !m_root) return;
    m_layoutDirty = false;
    m_root->OnRelayout(ClientRect());
}

void SHostWnd::OnWidgetRelayout()
{
    if (m_layoutDirty) return;
    m_layoutDirty = true;
    // The layout is redone before the next paint or hit test, or at the latest when this
    // message arrives; widgets whose rectangles it changes invalidate their old and new
    // places, so a label that grows repaints itself, not the whole host.
    if (m_hWnd) PostMessageW(m_hWnd, WM_HOST_RELAYOUT, 0, 0);
}

void SHostWnd::OnWidgetInvalidate(const CRect& rc)
{
    if (!m_hWnd || rc.IsRectEmpty()) return;
    if (IsTranslucent()) {
        AddLayeredDirty(rc);
        ScheduleLayeredRedraw();
    } else {
        ::InvalidateRect(m_hWnd, &rc, FALSE);
    }
}

void SHostWnd::AddLayeredDirty(const CRect& rc)
{
    if (rc.IsRectEmpty()) return;
    if (!m_layeredDirty) {
        m_layeredDirty = CreateRectRgnIndirect(&rc);
        return;
    }
    HRGN add = CreateRectRgnIndirect(&rc);
    CombineRgn(m_layeredDirty, m_layeredDirty, add, RGN_OR);
    DeleteObject(add);
}

void SHostWnd::ScheduleLayeredRedraw()
{
    if (m_redrawPosted) return;
    m_redrawPosted = true;
    PostMessageW(m_hWnd, WM_HOST_LAYERED_REDRAW, 0, 0);
}

void SHostWnd::OnWidgetUpdateNow(const CRect& rc)
{
    if (!m_hWnd) return;
    if (IsTranslucent())
        RedrawNow(nullptr);
    else
        UpdateWindow(m_hWnd);
    (void)rc;
}

void SHostWnd::Render(const CRect& dirtyIn)
{
    if (!m_rt) return;
    CRect client = ClientRect();
    bool fresh = false;
    if (BackBufferReleased()) {
        m_rt->Resize(BufferSizeFor(client));
        fresh = true;
    }
    UpdateLayoutNow();
    CRect dirty;
    if (!dirty.IntersectRect(dirtyIn, client)) return;
    m_rt->PushClipRect(&dirty);
    // A new buffer comes cleared from the system: a translucent host's clearing would only
    // write the same zeros over every pixel once more (a zoomed pin: tens of megabytes). Nor
    // is anything cleared that a widget paints over opaque (the capture's frozen picture).
    if ((!fresh || !IsTranslucent()) && !m_root->CoversOpaque(dirty))
        m_rt->ClearRect(&dirty, IsTranslucent() ? RGBA(0, 0, 0, 0) : RGBA(255, 255, 255, 255));
    m_root->DrawTree(m_rt, dirty);
    m_rt->PopClip();
    m_lastPaint = dirty;
    ++m_paintCount;
}

std::vector<CRect> SHostWnd::UpdateRegionParts() const
{
    // Separate changes (a region that moved and a bar that followed it) paint as separate
    // rectangles when that covers clearly less than their bounding box.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    GetUpdateRgn(m_hWnd, rgn, FALSE);
    std::vector<CRect> parts = RegionParts(rgn);
    DeleteObject(rgn);
    return parts;
}

void SHostWnd::Present(HDC screen, const CRect& rc)
{
    HDC mem = m_rt->GetDC();
    if (IsTranslucent()) {
        RECT wr;
        ::GetWindowRect(m_hWnd, &wr);
        POINT dst = {wr.left, wr.top}, src = {0, 0};
        const CRect client = ClientRect();
        SIZE size = {std::max<int>(client.Width(), 1), std::max<int>(client.Height(), 1)};
        BLENDFUNCTION bf = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        // Only what changed is copied to the window's surface (and, under Wine, to the X
        // server): a frame repainted around a large picture costs its frame.
        CRect dirty;
        dirty.IntersectRect(rc, CRect(0, 0, size.cx, size.cy));
        HDC sdc = ::GetDC(nullptr);
        UPDATELAYEREDWINDOWINFO info = {sizeof(info)};
        info.hdcDst = sdc;
        info.pptDst = &dst;
        info.psize = &size;
        info.hdcSrc = mem;
        info.pptSrc = &src;
        info.pblend = &bf;
        info.dwFlags = ULW_ALPHA;
        info.prcDirty = &dirty;
        UpdateLayeredWindowIndirect(m_hWnd, &info);
        ::ReleaseDC(nullptr, sdc);
    } else if (screen) {
        BitBlt(screen, rc.left, rc.top, rc.Width(), rc.Height(), mem, rc.left, rc.top, SRCCOPY);
    }
    m_rt->ReleaseDC(mem);
}

CSize SHostWnd::BufferSizeFor(const CRect& client) const
{
    const CSize need(std::max<int>(client.Width(), 1), std::max<int>(client.Height(), 1));
    if (IsTranslucent() && m_capacity.cx >= need.cx && m_capacity.cy >= need.cy) return m_capacity;
    return need;
}

bool SHostWnd::BackBufferReleased() const
{
    if (!m_rt) return false;
    const CSize size = m_rt->GetSize(), wanted = BufferSizeFor(ClientRect());
    return size.cx != wanted.cx || size.cy != wanted.cy;
}

void SHostWnd::RestoreBackBuffer()
{
    if (!BackBufferReleased()) return;
    const int paints = m_paintCount;
    const CRect last = m_lastPaint;
    Render(ClientRect());
    m_paintCount = paints;
    m_lastPaint = last;
}

void SHostWnd::PrepareBackBuffer(CSize size)
{
    if (size.cx <= 0 || size.cy <= 0) return;
    if (IsTranslucent())
        ReserveFirstBuffer(BufferSizeFor(CRect(CPoint(0, 0), size)));
    else
        ReserveFirstOpaqueBuffer(size);
}

void SHostWnd::ReserveFirstOpaqueBuffer(CSize size)
{
    // A large opaque host paints in bands and lets each go once it is on the window: written
    // ahead whole, its buffer would hold a monitor's worth of memory the paint never keeps.
    if (size.cx <= 0 || size.cy <= 0 || LargeBuffer(CRect(CPoint(0, 0), size))) return;
    ReserveFirstBuffer(size);
}

void SHostWnd::ReserveFirstBuffer(CSize size)
{
    if (auto* factory = SApplication::GdiRenderFactory()) factory->ReserveBuffer(size);
}

void SHostWnd::ReleaseBackBuffer()
{
    if (m_rt && IsTranslucent()) m_rt->Resize(CSize(1, 1));
}

void SHostWnd::RedrawLayered(std::vector<CRect> parts)
{
    if (parts.empty() || !m_rt) return;
    const CRect client = ClientRect();
    // A buffer of another size (the window's size changed, or it was let go) holds nothing
    // yet: all of it is painted and handed over.
    if (BackBufferReleased()) parts.assign(1, client);
    const int paints = m_paintCount;
    CRect box;
    for (const CRect& part : parts) {
        Render(part);
        Present(nullptr, part);
        box.UnionRect(box, part);
    }
    if (parts.size() > 1 && m_paintCount != paints) {
        m_paintCount = paints + 1;
        m_lastPaint.IntersectRect(box, client);
    }
    if (m_idleRelease) ::SetTimer(m_hWnd, kReleaseBufferTimer, m_idleRelease, nullptr);
}

void SHostWnd::RedrawNow(const CRect* rc)
{
    if (!m_hWnd || !m_rt) return;
    CRect area = rc ? *rc : ClientRect();
    if (IsTranslucent()) {
        AddLayeredDirty(area);
        std::vector<CRect> parts = RegionParts(m_layeredDirty);
        if (m_layeredDirty) SetRectRgn(m_layeredDirty, 0, 0, 0, 0);
        RedrawLayered(std::move(parts));
    } else {
        HDC dc = ::GetDC(m_hWnd);
        PaintOpaque(
            ClientRect(), area, [&](const CRect& r) { Render(r); }, [&](const CRect& r) { Present(dc, r); },
            [&] { return GetBackBuffer(); }, m_paintCount, m_lastPaint);
        ::ReleaseDC(m_hWnd, dc);
        ValidateRect(m_hWnd, &area);
    }
}

// ---- input -------------------------------------------------------------------------------

void SHostWnd::SetHover(SWindow* wnd, WPARAM wp, const CPoint& pt)
{
    SWND now = wnd ? wnd->GetSwnd() : 0;
    if (now == m_hover) return;
    SWindow* old = SWindowMgr::GetWindow(m_hover);
    m_hover = now;
    if (old) old->SendSwndMessage(WM_MOUSELEAVE);
    if (wnd) wnd->SendSwndMessage(WM_MOUSEHOVER, wp, MAKELPARAM(pt.x, pt.y));
    UpdateWidgetTooltip(m_hover);
}

void SHostWnd::OnMouseMessage(UINT msg, WPARAM wp, LPARAM lp)
{
    UpdateLayoutNow();
    CPoint pt(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
    if (msg == WM_MOUSEMOVE && !m_trackingLeave) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        m_trackingLeave = TrackMouseEvent(&tme) != FALSE;
    }
    SWindow* capture = SWindowMgr::GetWindow(m_capture);
    SWindow* target = capture ? capture : m_root->HitTest(pt);
    SWindow* hover = capture ? (capture->GetWindowRect().PtInRect(pt) ? capture : nullptr) : target;
    if (hover && hover->IsDisabled(TRUE)) hover = nullptr;
    SetHover(hover, wp, pt);
    // The tooltip is given the message once it knows the widget under the pointer (its rectangle
    // and tip, see SetHover), so that the move that reaches a widget starts its tip (see
    // EnsureTooltip for why the host relays rather than letting it subclass the window).
    if (m_tooltip) {
        const DWORD at = GetMessagePos();
        MSG relayed = {m_hWnd, msg, wp, lp, (DWORD)GetMessageTime(), POINT{GET_X_LPARAM(at), GET_Y_LPARAM(at)}};
        SendMessageW(m_tooltip, TTM_RELAYEVENT, 0, (LPARAM)&relayed);
    }
    if (!target || target->IsDisabled(TRUE)) return;
    if ((msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_LBUTTONDBLCLK) && target->IsFocusable()) {
        // A window that is never active leaves the keyboard where it is: SetFocus would make
        // it the active window all the same.
        const bool activates = (::GetWindowLongW(m_hWnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE) == 0;
        if (activates && ::GetFocus() != m_hWnd) ::SetFocus(m_hWnd);
        OnSetWidgetFocus(target->GetSwnd());
    }
    target->SendSwndMessage(msg, wp, lp);
    if (capture && !m_capture) {
        // The capture ended: the hover goes back to whatever is under the pointer.
        SWindow* under = m_root->HitTest(pt);
        SetHover(under && !under->IsDisabled(TRUE) ? under : nullptr, wp, pt);
    }
}

SWND SHostWnd::OnSetWidgetCapture(SWND swnd)
{
    SWND old = m_capture;
    m_capture = swnd;
    if (m_hWnd && ::GetCapture() != m_hWnd) ::SetCapture(m_hWnd);
    return old;
}

void SHostWnd::OnReleaseWidgetCapture(SWND swnd)
{
    if (m_capture != swnd || !swnd) return;
    m_capture = 0;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

void SHostWnd::OnSetWidgetFocus(SWND swnd)
{
    if (swnd == m_focus) return;
    SWND old = m_focus;
    m_focus = swnd;
    if (SWindow* o = SWindowMgr::GetWindow(old)) o->SendSwndMessage(WM_KILLFOCUS, swnd);
    if (SWindow* n = SWindowMgr::GetWindow(swnd)) n->SendSwndMessage(WM_SETFOCUS, old);
}

void SHostWnd::OnWidgetDestroyed(SWND swnd)
{
    if (m_capture == swnd) OnReleaseWidgetCapture(swnd);
    if (m_hover == swnd) m_hover = 0;
    if (m_focus == swnd) m_focus = 0;
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if ((*it >> 8) == swnd) {
            if (m_hWnd) ::KillTimer(m_hWnd, *it);
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

bool SHostWnd::OnSetWidgetTimer(SWND swnd, char id, UINT elapse)
{
    if (!m_hWnd) return false;
    UINT_PTR tid = WidgetTimerId(swnd, id);
    if (!::SetTimer(m_hWnd, tid, elapse, nullptr)) return false;
    m_timers.insert(tid);
    return true;
}

void SHostWnd::OnKillWidgetTimer(SWND swnd, char id)
{
    UINT_PTR tid = WidgetTimerId(swnd, id);
    if (m_hWnd) ::KillTimer(m_hWnd, tid);
    m_timers.erase(tid);
}

// The tooltip window is made the first time a widget under the pointer has a tip to show;
// until then there is nothing it could show. The common controls (the tooltip's only user
// here) are set up then too, so a host that never shows a tip never loads them.
void SHostWnd::EnsureTooltip()
{
    if (m_tooltip || !m_hWnd) return;
    INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&icc);
    m_tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, 0, 0,
                                0, 0, m_hWnd, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (m_tooltip) {
        // The host relays the pointer's messages itself (OnMouseMessage) rather than letting
        // the tooltip subclass it: a subclassed window's every message (paints, timers, each
        // move) goes through the common controls' subclass procedure, which reads the
        // window's properties two or three times a message, under Wine a call to the server
        // each (15 of them for a tool click).
        TTTOOLINFOW ti = {};
        ti.cbSize = sizeof(ti);
        ti.hwnd = m_hWnd;
        ti.uId = 1;
        ti.lpszText = const_cast<wchar_t*>(L"");
        SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, (LPARAM)&ti);
        SendMessageW(m_tooltip, TTM_SETMAXTIPWIDTH, 0, 400);
    }
}

void SHostWnd::UpdateWidgetTooltip(SWND swnd)
{
    if (swnd != m_hover) return;
    SWindow* w = SWindowMgr::GetWindow(swnd);
    SStringW tip = w ? w->GetToolTipText() : SStringW();
    if (!m_tooltip && !tip.empty()) EnsureTooltip();
    if (!m_tooltip) return;
    TTTOOLINFOW ti = {};
    ti.cbSize = sizeof(ti);
    ti.hwnd = m_hWnd;
    ti.uId = 1;
    ti.rect = w ? w->GetWindowRect() : CRect();
    SendMessageW(m_tooltip, TTM_NEWTOOLRECTW, 0, (LPARAM)&ti);
    ti.lpszText = const_cast<wchar_t*>(tip.c_str());
    SendMessageW(m_tooltip, TTM_UPDATETIPTEXTW, 0, (LPARAM)&ti);
    SendMessageW(m_tooltip, TTM_ACTIVATE, !tip.empty(), 0);
}

// ---- window procedure --------------------------------------------------------------------

LRESULT CALLBACK SHostWnd::WndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_NCCREATE) {
        auto* self = (SHostWnd*)((CREATESTRUCTW*)lp)->lpCreateParams;
        self->m_hWnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)self);
    }
    auto* self = (SHostWnd*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    if (!self) return DefWindowProcW(hwnd, msg, wp, lp);
    LRESULT r = self->HostProc(msg, wp, lp);
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->m_hWnd = nullptr;
        self->OnFinalMessage(hwnd);
    }
    return r;
}

LRESULT SHostWnd::HostProc(UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_TIMER && wp >= kWidgetTimerBase) {
        if (m_timers.count(wp)) {
            if (SWindow* w = SWindowMgr::GetWindow((SWND)(wp >> 8)))
                w->SendSwndMessage(WM_TIMER, wp & 0xFF);
            else {
                ::KillTimer(m_hWnd, wp);
                m_timers.erase(wp);
            }
            return 0;
        }
    }
    if (msg == WM_TIMER && wp == kReleaseBufferTimer) {
        // Not while a widget animates (its timer runs): its next frame would have to paint
        // the whole window again, and a large window's paint can outlast the delay.
        if (m_timers.empty()) {
            ::KillTimer(m_hWnd, kReleaseBufferTimer);
            ReleaseBackBuffer();
        }
        return 0;
    }
    if (msg == WM_CREATE) BuildContent();
    LRESULT result = 0;
    if (ProcessWindowMessage(m_hWnd, msg, wp, lp, result)) return result;
    switch (msg) {
    case WM_CREATE: return 0;
    case WM_SIZE:
        m_layoutDirty = true;
        UpdateLayoutNow();
        if (IsTranslucent()) {
            AddLayeredDirty(ClientRect());
            ScheduleLayeredRedraw();
        } else
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
        return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
        // Before BeginPaint: what the layout moves joins this paint's update region.
        UpdateLayoutNow();
        std::vector<CRect> parts = UpdateRegionParts();
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_hWnd, &ps);
        if (IsTranslucent()) {
            AddLayeredDirty(CRect(ps.rcPaint));
            ScheduleLayeredRedraw();
        } else if (m_rt) {
            if (parts.empty()) parts.push_back(CRect(ps.rcPaint));
            for (const CRect& rc : parts)
                PaintOpaque(
                    ClientRect(), rc, [&](const CRect& r) { Render(r); }, [&](const CRect& r) { Present(dc, r); },
                    [&] { return GetBackBuffer(); }, m_paintCount, m_lastPaint);
        }
        EndPaint(m_hWnd, &ps);
        return 0;
    }
    case WM_HOST_RELAYOUT: UpdateLayoutNow(); return 0;
    case WM_HOST_LAYERED_REDRAW:
        m_redrawPosted = false;
        if (IsWindowVisible(m_hWnd)) {
            std::vector<CRect> parts = RegionParts(m_layeredDirty);
            if (m_layeredDirty) SetRectRgn(m_layeredDirty, 0, 0, 0, 0);
            RedrawLayered(std::move(parts));
        }
        return 0;
    case WM_SHOWWINDOW:
        if (wp && IsTranslucent()) {
            AddLayeredDirty(ClientRect());
            ScheduleLayeredRedraw();
        }
        break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: OnMouseMessage(msg, wp, lp); return 0;
    case WM_MOUSELEAVE:
        m_trackingLeave = false;
        if (!m_capture) SetHover(nullptr, 0, CPoint());
        return 0;
    case WM_MOUSEWHEEL: {
        POINT pt = {GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
        ScreenToClient(m_hWnd, &pt);
        LPARAM local = MAKELPARAM(pt.x, pt.y);
        // The widget under the pointer first, then its parents, until one takes it.
        SWindow* w = SWindowMgr::GetWindow(m_capture);
        if (!w) w = m_root->HitTest(CPoint(pt.x, pt.y));
        for (; w; w = w->GetParent()) {
            BOOL handled = FALSE;
            w->SendSwndMessage(WM_MOUSEWHEEL, wp, local, &handled);
            if (handled) break;
        }
        return 0;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    // Input method messages go to the focused widget too (edits compose text in place).
    case WM_IME_STARTCOMPOSITION:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_IME_CHAR:
    case WM_IME_REQUEST: {
        SWindow* w = SWindowMgr::GetWindow(m_focus);
        BOOL handled = FALSE;
        if (w) w->SendSwndMessage(msg, wp, lp, &handled);
        if (handled) return 0;
        break;
    }
    case WM_SETCURSOR: {
        if (LOWORD(lp) != HTCLIENT) break;
        POINT pt;
        GetCursorPos(&pt);
        ScreenToClient(m_hWnd, &pt);
        UpdateLayoutNow();
        SWindow* w = SWindowMgr::GetWindow(m_capture);
        if (!w) w = m_root->HitTest(CPoint(pt.x, pt.y));
        BOOL handled = FALSE;
        if (w) w->SendSwndMessage(WM_SETCURSOR, 0, MAKELPARAM(pt.x, pt.y), &handled);
        if (!handled) ::SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return TRUE;
    }
    case WM_CAPTURECHANGED:
        if ((HWND)lp != m_hWnd) m_capture = 0;
        return 0;
    case WM_DESTROY:
        for (UINT_PTR t : m_timers) ::KillTimer(m_hWnd, t);
        m_timers.clear();
        if (m_tooltip) {
            ::DestroyWindow(m_tooltip);
            m_tooltip = nullptr;
        }
        if (m_root) {
            m_root->DestroyWindow();
            m_root = new SWindow();
            m_root->SetContainer(this);
        }
        m_capture = m_focus = m_hover = 0;
        m_rt = nullptr;
        return 0;
    }
    return DefWindowProcW(m_hWnd, msg, wp, lp);
}

// ---- modal dialog ------------------------------------------------------------------------

INT_PTR SHostDialog::DoModal(HWND parent)
{
    const INT_PTR result = RunModal(parent);
    DestroyWindow();
    return result;
}

INT_PTR SHostDialog::RunModal(HWND parent)
{
    if (!m_hWnd && !Create(parent, WS_POPUP | WS_CLIPCHILDREN)) return -1;
    bool parentWasEnabled = parent && IsWindowEnabled(parent);
    if (parentWasEnabled) ::EnableWindow(parent, FALSE);
    SendMessageW(m_hWnd, WM_INITDIALOG, (WPARAM)m_hWnd, 0);
    if (m_hWnd && !IsWindowVisible(m_hWnd)) ShowWindow(SW_SHOWNORMAL);
    m_ended = false;
    m_result = IDCANCEL;
    m_running = true;
    bool quit = false;
    WPARAM quitCode = 0;
    MSG msg;
    while (!m_ended && m_hWnd) {
        BOOL r = GetMessageW(&msg, nullptr, 0, 0);
        if (r == 0) {
            quit = true;
            quitCode = msg.wParam;
            break;
        }
        if (r < 0) break;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    m_running = false;
    if (parentWasEnabled) ::EnableWindow(parent, TRUE);
    // The quit message belongs to the enclosing loop: hand it on.
    if (quit) PostQuitMessage((int)quitCode);
    return m_result;
}

void SHostDialog::EndDialog(INT_PTR code)
{
    m_result = code;
    m_ended = true;
    if (m_hWnd) PostMessageW(m_hWnd, WM_NULL, 0, 0);  // wakes the modal loop
}

}  // namespace SOUI
