#include "text_edit.h"

#include "monitor_list.h"
#include "text_box_geometry.h"
#include "wine_detection.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdio>

using namespace SOUI;

namespace {

// The monitor's width / 1920 (1 where no monitor holds the capture point).
float WidthScale()
{
    const float s = CurrentScale(true);
    return s > 0 ? s : 1.0f;
}

bool KeyHeld(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

SIZE SizeOf(const RECT& r) { return SIZE{r.right - r.left, r.bottom - r.top}; }

// Room the caret needs at the end of the longest line.
constexpr int kCaretSlack = 2;

// The frame of a box holding the keyboard: opaque red (255, 30, 50).
constexpr COLORREF32 kFrameColour = RGBA(0xFF, 0x1E, 0x32, 0xFF);

}  // namespace

CEdit::CEdit() = default;

void CEdit::SetOwner(IEditHost* host, ISnapshotRedraw* redraw, ITextEditOwner* owner)
{
    host_ = host;
    redraw_ = redraw;
    owner_ = owner;
}

HRESULT CEdit::SetAttribute(const SStringW& name, const SStringW& value, BOOL loading)
{
    // A width or height for a 1920-pixel-wide monitor, scaled to this one.
    const bool baseWidth = EqualsNoCase(name, L"base_width"), baseHeight = EqualsNoCase(name, L"base_height");
    if (baseWidth || baseHeight) {
        wchar_t text[16];
        swprintf(text, 16, L"%d", static_cast<int>(ParseInt(value) * WidthScale()));
        SRichEdit::SetAttribute(baseWidth ? L"width" : L"height", text, loading);
        SRichEdit::SetAttribute(name, value, loading);
        return S_OK;
    }
    return SRichEdit::SetAttribute(name, value, loading);
}

int CEdit::OnCreate()
{
    const int rc = SRichEdit::OnCreate();
    if (rc != 0) return rc;
    SetAttribute(L"autoVscroll", L"1");
    wchar_t limit[16];
    swprintf(limit, 16, L"%d", kMaxChars);
    SetAttribute(L"maxBuf", limit);
    SSendMessage(EM_EXLIMITTEXT, 0, kMaxChars);
    SetEventMask(GetEventMask() | ENM_CHANGE | ENM_REQUESTRESIZE);
    return 0;
}

void CEdit::OnDestroy()
{
    if (moving_) {
        moving_ = false;
        ReleaseCapture();
    }
    SRichEdit::OnDestroy();
}

// ---- font and size ----------------------------------------------------------------------------

int CEdit::LineHeight() const { return text_box::LineHeight(fontHeight_, WidthScale()); }

void CEdit::SetFontSize(int pointSize)
{
    fontHeight_ = text_box::FontPixelHeight(pointSize, CurrentScale(false));
    IFontS* font = GetFont();
    const LOGFONTW* lf = font ? &font->GetLogFont() : nullptr;
    if (!lf || std::abs(lf->lfHeight) != fontHeight_) {
        wchar_t desc[LF_FACESIZE + 32];
        swprintf(desc, LF_FACESIZE + 32, L"face:%ls,size:%d", lf ? lf->lfFaceName : L"", fontHeight_);
        SetAttribute(L"font", desc);
    }
    Refit();
}

SIZE CEdit::Borders() const
{
    const CRect& m = m_style.margin;
    const CRect& in = m_style.inset;
    return SIZE{m.left + m.right + in.left + in.right, m.top + m.bottom + in.top + in.bottom};
}

void CEdit::ApplySize(SIZE size)
{
    wchar_t text[16];
    if (m_widthSpec != size.cx) {
        swprintf(text, 16, L"%d", (int)size.cx);
        SetAttribute(L"width", text);
    }
    if (m_heightSpec != size.cy) {
        swprintf(text, 16, L"%d", (int)size.cy);
        SetAttribute(L"height", text);
    }
}

void CEdit::Resize(SIZE size)
{
    if (owner_) size = text_box::LimitToSelection(size, Position(), owner_->EditRegion());
    ApplySize(size);
    // Lines wrap at the box's width.
    SSendMessage(EM_SETTARGETDEVICE, 0, 0);
}

void CEdit::Refit()
{
    if (GetTextLength() == 0)
        Resize(text_box::SizeForFont(LineHeight(), content_));
    else
        FitToText();
}

void CEdit::FitToText()
{
    if (fitting_ || moving_ || !owner_) return;
    fitting_ = true;
    const RECT region = owner_->EditRegion();
    const POINT at = Position();
    const SIZE borders = Borders();
    const int lh = LineHeight();
    // The text's own size, one line per paragraph.
    requested_ = RECT{};
    resizeAllowed_ = true;
    SSendMessage(EM_SETTARGETDEVICE, 0, 1);
    SSendMessage(EM_REQUESTRESIZE);
    const SIZE text = text_box::RequestedSize(requested_, RunningUnderWine());
    const SIZE natural{text.cx + borders.cx + kCaretSlack, text.cy + borders.cy};
    SIZE size = text_box::GrowWithContent(natural, lh, at, region);
    if (size.cx < natural.cx) {
        // The region's edge cuts the lines: they wrap at the width left, and the box takes
        // the height of the wrapped text.
        const int textWidth = std::max<int>(1, size.cx - borders.cx - kCaretSlack);
        HDC screen = ::GetDC(nullptr);
        const int twips = MulDiv(textWidth, 1440, GetDeviceCaps(screen, LOGPIXELSX));
        resizeAllowed_ = true;
        SSendMessage(EM_SETTARGETDEVICE, (WPARAM)screen, twips);
        SSendMessage(EM_REQUESTRESIZE);
        ::ReleaseDC(nullptr, screen);
        const SIZE wrapped = text_box::RequestedSize(requested_, RunningUnderWine());
        size = text_box::GrowWithContent(SIZE{size.cx, wrapped.cy + borders.cy}, lh, at, region);
    }
    resizeAllowed_ = false;
    content_ = natural;
    ApplySize(size);
    SSendMessage(EM_SETTARGETDEVICE, 0, 0);
    fitting_ = false;
}

HRESULT CEdit::OnTxNotify(DWORD notify, void* pv)
{
    if (notify == EN_REQUESTRESIZE && resizeAllowed_ && pv) {
        requested_ = static_cast<REQRESIZE*>(pv)->rc;
        resizeAllowed_ = false;
    } else if (notify == EN_CHANGE) {
        FitToText();
    }
    return SRichEdit::OnTxNotify(notify, pv);
}

// ---- place ------------------------------------------------------------------------------------

POINT CEdit::Position() const { return position_; }

void CEdit::PlaceAt(POINT topLeft)
{
    position_ = topLeft;
    wchar_t pos[32];
    swprintf(pos, 32, L"%d,%d", (int)topLeft.x, (int)topLeft.y);
    SetAttribute(L"pos", pos);
    Refit();
}

HRESULT CEdit::DrawToDC(HDC hdc)
{
    // A selection belongs to the typing, not to the picture.
    CHARRANGE sel{};
    SSendMessage(EM_EXGETSEL, 0, (LPARAM)&sel);
    const bool selected = sel.cpMin != sel.cpMax;
    if (selected) SSendMessage(EM_HIDESELECTION, TRUE, 0);
    const HRESULT hr = SRichEdit::DrawToDC(hdc, GetTextRect());
    if (selected) SSendMessage(EM_HIDESELECTION, FALSE, 0);
    return hr;
}

bool CEdit::Blank() const { return text_box::IsBlank(GetWindowText()); }

// ---- focus ------------------------------------------------------------------------------------

void CEdit::OnSetFocus(SWND oldFocus)
{
    SRichEdit::OnSetFocus(oldFocus);
    if (owner_ && !Blank()) owner_->OnEditorActivated(this);
}

void CEdit::OnKillFocus(SWND newFocus)
{
    if (moving_) EndFrameDrag();
    const SStringW text = GetWindowText();
    const SStringW trimmed = text_box::Trimmed(text);
    if (!text.empty() && trimmed != text) SetWindowText(trimmed);
    SRichEdit::OnKillFocus(newFocus);
    Refit();
    if (owner_ && index_ >= 0 && text_box::IsBlank(trimmed)) owner_->OnEditorLeftBlank(this);
}

// ---- the pointer ------------------------------------------------------------------------------

SWindow* CEdit::HitTest(const CPoint& pt)
{
    SWindow* hit = SRichEdit::HitTest(pt);
    // An annotation drawn over the text takes the pointer, so that it can be picked.
    if (hit == this && owner_ && owner_->AnnotationAt(POINT{pt.x, pt.y})) return nullptr;
    return hit;
}

BOOL CEdit::OnNcHitTest(CPoint pt) { return text_box::OnFrame(POINT{pt.x, pt.y}, GetWindowRect()); }

BOOL CEdit::OnSetCursor(const CPoint& pt)
{
    if (moving_ || OnNcHitTest(pt)) {
        SApplication* app = SApplication::getSingletonPtr();
        if (HCURSOR c = app ? app->LoadCursor(L"sizeall") : nullptr) {
            ::SetCursor(c);
            return TRUE;
        }
    }
    return SRichEdit::OnSetCursor(pt);
}

void CEdit::OnNcPaint(IRenderTarget* rt)
{
    const CRect& m = m_style.margin;
    if (!IsVisible(TRUE) || m.IsRectNull() || !IsFocused()) return;
    const CRect w = GetWindowRect();
    const CRect lines[4] = {CRect(w.left, w.top, w.right, w.top + 1), CRect(w.left, w.bottom - 1, w.right, w.bottom),
                            CRect(w.left, w.top, w.left + 1, w.bottom), CRect(w.right - 1, w.top, w.right, w.bottom)};
    for (const CRect& line : lines) rt->FillSolidRect(&line, kFrameColour);
}

void CEdit::StartFrameDrag(POINT p)
{
    SetCapture();
    SetFocus();
    pressPoint_ = p;
    moving_ = true;
    moved_ = false;
    oldPosition_ = Position();
    // The size to drag: what the text asked for (a box nobody typed in keeps its own), at
    // least one font height and its padding either way.
    const bool untouched = content_.cx == text_box::kInitialContent.cx && content_.cy == text_box::kInitialContent.cy;
    const SIZE base = untouched ? SizeOf(GetWindowRect()) : content_;
    dragSize_ = SIZE{std::max<LONG>(base.cx, fontHeight_ + 12), std::max<LONG>(base.cy, fontHeight_ + 12)};
    RestartCaretBlink();  // the caret stays on while the box moves
    DragFrameTo(p);
}

void CEdit::DragFrameTo(POINT p)
{
    if (!owner_) return;
    const text_box::DragStep step =
        text_box::DragFrame(p, pressPoint_, oldPosition_, dragSize_, fontHeight_ + 12, owner_->EditRegion());
    if (step.topLeft.x != oldPosition_.x || step.topLeft.y != oldPosition_.y) moved_ = true;
    position_ = step.topLeft;
    const CRect to(step.topLeft, step.size);
    if (to != GetWindowRect()) Move(&to);
}

void CEdit::EndFrameDrag()
{
    moving_ = false;
    ReleaseCapture();
    const SIZE size = SizeOf(GetWindowRect());
    ApplySize(size);
    PlaceAt(position_);
    if (moved_ && owner_) owner_->OnEditorMoved(this, oldPosition_);
    moved_ = false;
    RestartCaretBlink();
}

// ---- messages ---------------------------------------------------------------------------------

void CEdit::PastePlainText()
{
    std::wstring text;
    if (OpenClipboard(GetHostHwnd())) {
        if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* p = static_cast<const wchar_t*>(GlobalLock(h))) {
                text.assign(p, wcsnlen(p, GlobalSize(h) / sizeof(wchar_t)));
                GlobalUnlock(h);
            }
        }
        CloseClipboard();
    }
    // Pictures and other formats have no text to give: the box stays as it is.
    if (text.empty()) return;
    CHARRANGE sel{};
    SSendMessage(EM_EXGETSEL, 0, (LPARAM)&sel);
    const int kept = GetTextLength() - std::abs((int)(sel.cpMax - sel.cpMin));
    const int room = kMaxChars - kept;
    if (room <= 0) return;
    if ((int)text.size() > room) {
        text.resize(room);
        // Never half a surrogate pair.
        if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
    }
    ReplaceSel(text, true);
}

BOOL CEdit::ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
    const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    switch (msg) {
    case WM_NCLBUTTONDOWN:
        StartFrameDrag(p);
        return TRUE;
    case WM_NCMOUSEMOVE:
        if (moving_) DragFrameTo(p);
        return TRUE;
    case WM_NCLBUTTONUP:
        if (moving_) EndFrameDrag();
        return TRUE;
    case WM_RBUTTONDOWN:
        return TRUE;
    case WM_KEYDOWN:
        // The text services would paste rich text and pictures: the box takes plain text only.
        if ((wp == 'V' && KeyHeld(VK_CONTROL)) || (wp == VK_INSERT && KeyHeld(VK_SHIFT))) {
            PastePlainText();
            return TRUE;
        }
        break;
    case WM_CHAR:
        if (wp == 0x16) return TRUE;  // Ctrl+V's character
        break;
    }
    return SRichEdit::ProcessSwndMessage(msg, wp, lp, result);
}
