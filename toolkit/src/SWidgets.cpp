/*
 * Draws and drives the simple widgets that sit on SWindow: a picture, a text label and two kinds
 * of button. Each replaces a few handlers and leaves the rest to SWindow, which keeps the style,
 * state, rectangle and text used here. Attributes that a widget handles itself return before
 * SWindow::SetAttribute, so they are not recorded in m_attrs and must call OnAttributeChanged on
 * their own. A button press spans two messages, linked by the capture and the WndState_PushDown
 * bit.
 */
#include "SWidgets.h"

namespace SOUI {

// ---- SImageWnd ---------------------------------------------------------------------------

HRESULT SImageWnd::SetAttribute(const SStringW& name, const SStringW& value, BOOL loading)
{
    if (EqualsNoCase(name, L"iconIndex")) {
        m_iconIndex = ParseInt(value);
        OnAttributeChanged(name, loading, S_OK);
        return S_OK;
    }
    return SWindow::SetAttribute(name, value, loading);
}

void SImageWnd::SetImage(IBitmapS* image)
{
    m_image = image;
    Invalidate();
}

// SWindow's version would also draw m_skin here with the state index. Leaving it out lets OnPaint
// draw the skin once, with m_iconIndex.
BOOL SImageWnd::OnEraseBkgnd(IRenderTarget* rt)
{
    CRect rc = GetClientRect();
    if (m_style.crBkgnd != CR_INVALID) rt->FillSolidRect(&rc, m_style.crBkgnd);
    return TRUE;
}

void SImageWnd::OnPaint(IRenderTarget* rt)
{
    CRect rc = GetClientRect();
    if (m_image)
        rt->DrawBitmapEx(&rc, m_image, nullptr, EM_STRETCH);
    else if (m_skin)
        m_skin->Draw(rt, rc, m_iconIndex);
}

// ---- SStatic -----------------------------------------------------------------------------

HRESULT SStatic::SetAttribute(const SStringW& name, const SStringW& value, BOOL loading)
{
    if (EqualsNoCase(name, L"interHeight"))
        m_lineInter = ParseInt(value);
    else if (EqualsNoCase(name, L"wordBreak"))
        m_wordBreak = ParseBool(value);
    else
        return SWindow::SetAttribute(name, value, loading);
    OnAttributeChanged(name, loading, S_OK);
    return S_OK;
}

CSize SStatic::MeasureContent()
{
    CSize sz = SWindow::MeasureContent();
    // The base height knows nothing of the extra spacing, so it is added between lines: "a\nb\nc"
    // counts 3 lines, and an m_lineInter of 4 adds 2 * 4 = 8.
    if (m_style.multiLines && m_lineInter > 0) {
        int lines = 1;
        for (wchar_t c : m_text) lines += c == L'\n';
        sz.cy += (lines - 1) * m_lineInter;
    }
    return sz;
}

void SStatic::OnPaint(IRenderTarget* rt)
{
    if (m_text.empty()) return;
    if (!m_style.multiLines || m_lineInter <= 0) {
        // DrawWindowText reads m_style, so word breaking is switched on by a temporary change and
        // the saved copy is put back afterwards.
        SwndStyle saved = m_style;
        if (m_wordBreak && m_style.textMode < 0) m_style.multiLines = true;
        DrawWindowText(rt, m_text, GetClientRect());
        m_style = saved;
        return;
    }
    // Extra spacing between lines: line by line.
    CRect rc = GetClientRect();
    IFontS* font = GetFont();
    SAutoRefPtr<IRenderObj> oldFont;
    if (font) rt->SelectObject(font, &oldFont);
    SIZE lineSize = {};
    rt->MeasureText(L"A", 1, &lineSize);
    if (oldFont) rt->SelectObject(oldFont);
    size_t start = 0;
    int y = rc.top + m_style.inset.top;
    // With <= a text that ends in a line break still yields a last, empty line; find then returns
    // npos and the loop ends.
    while (start <= m_text.size()) {
        size_t end = m_text.find(L'\n', start);
        SStringW line = m_text.substr(start, end == SStringW::npos ? SStringW::npos : end - start);
        // DrawWindowText takes the inset off again, so the rectangle is widened by it above and
        // below: with a top inset of 3, y starts at rc.top + 3 and the rectangle at rc.top.
        CRect lr(rc.left, y - m_style.inset.top, rc.right, y + lineSize.cy + m_style.inset.bottom);
        SwndStyle saved = m_style;
        m_style.multiLines = false;
        m_style.valign = DT_TOP;
        DrawWindowText(rt, line, lr);
        m_style = saved;
        y += lineSize.cy + m_lineInter;
        if (end == SStringW::npos) break;
        start = end + 1;
    }
}

// ---- SButton -----------------------------------------------------------------------------

SButton::SButton()
{
    m_evtSet.AddEvent(EVT_CMD);
    m_focusable = true;
    m_style.align = DT_CENTER;
    m_style.valign = DT_VCENTER;
}

BOOL SButton::OnEraseBkgnd(IRenderTarget* rt)
{
    CRect rc = GetClientRect();
    if (m_style.crBkgnd != CR_INVALID) rt->FillSolidRect(&rc, m_style.crBkgnd);
    return TRUE;
}

void SButton::OnPaint(IRenderTarget* rt)
{
    CRect rc = GetClientRect();
    if (m_skin) {
        m_skin->Draw(rt, rc, GetSkinStateIndex());
    } else {
        static const COLORREF32 kFace[4] = {RGBA(225, 225, 225, 255), RGBA(229, 241, 251, 255),
                                            RGBA(204, 228, 247, 255), RGBA(240, 240, 240, 255)};
        static const COLORREF32 kEdge[4] = {RGBA(173, 173, 173, 255), RGBA(0, 120, 215, 255), RGBA(0, 84, 153, 255),
                                            RGBA(191, 191, 191, 255)};
        // Index 0 is normal, 1 hover, 2 pushed or checked, 3 disabled; both colour tables need
        // four entries in that order.
        int s = GetSkinStateIndex();
        rt->FillSolidRect(&rc, kFace[s]);
        SAutoRefPtr<IPenS> pen;
        SApplication* app = SApplication::getSingletonPtr();
        if (app && app->GetRenderFactory()->CreatePen(PS_SOLID_S, kEdge[s], 1, &pen)) {
            SAutoRefPtr<IRenderObj> old;
            rt->SelectObject(pen, &old);
            rt->DrawRectangle(&rc);
            rt->SelectObject(old);
        }
    }
    SWindow::OnPaint(rt);
}

void SButton::OnLButtonDown(UINT, CPoint)
{
    SetCapture();
    ModifyState(WndState_PushDown, 0, TRUE);
}

void SButton::OnLButtonUp(UINT, CPoint pt)
{
    // Read before the bit is cleared below. The command comes last, when capture and state are
    // settled, because its handlers may destroy the button. Releasing outside the rectangle fires
    // nothing.
    bool wasPushed = (m_state & WndState_PushDown) != 0;
    ReleaseCapture();
    ModifyState(0, WndState_PushDown, TRUE);
    if (wasPushed && m_rcWindow.PtInRect(pt) && !IsDisabled(TRUE)) FireCommand();
}

void SButton::OnMouseHover(UINT, CPoint) { ModifyState(WndState_Hover, 0, TRUE); }

void SButton::OnMouseLeave() { ModifyState(0, WndState_Hover, TRUE); }

BOOL SButton::OnKeyDown(UINT vk, UINT, UINT)
{
    if ((vk == VK_SPACE || vk == VK_RETURN) && !IsDisabled(TRUE)) {
        FireCommand();
        return TRUE;
    }
    return FALSE;
}

// ---- SImageButton ------------------------------------------------------------------------

void SImageButton::OnPaint(IRenderTarget* rt)
{
    if (m_skin) m_skin->Draw(rt, GetClientRect(), GetSkinStateIndex());
    SWindow::OnPaint(rt);
}

}  // namespace SOUI
