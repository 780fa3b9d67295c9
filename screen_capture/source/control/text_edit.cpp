#include "text_edit.h"

#include "host_scale.h"
#include "text_box_geometry.h"
#include "wine_detection.h"

#include <imm.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdio>

using namespace SOUI;

namespace {

// The first size of a box, written for a 1920-pixel-wide monitor.
const BaseAttributeRule kBoxRules[] = {
    {L"base_width", L"width", &scale_attributes::Number, true, ScaleBy::WidthRatio},
    {L"base_height", L"height", &scale_attributes::Number, true, ScaleBy::WidthRatio},
};

bool KeyHeld(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

SIZE SizeOf(const RECT& r) { return SIZE{r.right - r.left, r.bottom - r.top}; }

// Room the caret needs at the end of the longest line.
constexpr int kCaretSlack = 2;

// The frame of a box holding the keyboard: opaque red (255, 30, 50).
constexpr COLORREF32 kFrameColour = RGBA(0xFF, 0x1E, 0x32, 0xFF);
// The composition's ground: opaque white, so that it reads over any picture.
constexpr COLORREF32 kCompositionGround = RGBA(0xFF, 0xFF, 0xFF, 0xFF);

// One of the strings an input method context holds (GCS_COMPSTR, GCS_RESULTSTR, ...).
std::wstring ImeString(HIMC imc, DWORD which)
{
    if (!imc) return {};
    const LONG bytes = ImmGetCompositionStringW(imc, which, nullptr, 0);
    if (bytes <= 0) return {};
    std::wstring text(bytes / sizeof(wchar_t), L'\0');
    ImmGetCompositionStringW(imc, which, text.data(), bytes);
    return text;
}

// The host window's input context, released when it goes.
class ImeContext {
public:
    explicit ImeContext(HWND hwnd) : hwnd_(hwnd), imc_(hwnd ? ImmGetContext(hwnd) : nullptr) {}
    ~ImeContext()
    {
        if (imc_) ImmReleaseContext(hwnd_, imc_);
    }
    ImeContext(const ImeContext&) = delete;
    ImeContext& operator=(const ImeContext&) = delete;
    HIMC get() const { return imc_; }

private:
    HWND hwnd_;
    HIMC imc_;
};

}  // namespace

CEdit::CEdit() : base_(this, this, kBoxRules, std::size(kBoxRules), false) {}

void CEdit::SetOwner(IEditHost* host, ISnapshotRedraw* redraw, ITextEditOwner* owner)
{
    host_ = host;
    redraw_ = redraw;
    owner_ = owner;
}

HRESULT CEdit::SetAttribute(const SStringW& name, const SStringW& value, BOOL loading)
{
    return base_.Take(name, value) ? S_OK : SRichEdit::SetAttribute(name, value, loading);
}

HRESULT CEdit::SetScaledAttribute(const SStringW& name, const SStringW& value, BOOL loading)
{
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

int CEdit::LineHeight() const { return text_box::LineHeight(fontHeight_, base_.Factor(ScaleBy::WidthRatio)); }

void CEdit::SetFontSize(int pointSize) { SetFontHeight(text_box::FontPixelHeight(pointSize, ScaleOf(this).scale)); }

void CEdit::SetFontHeight(int pixels)
{
    fontHeight_ = pixels;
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
    // A composition showing at the caret widens the line by its own width.
    const SIZE natural{text.cx + borders.cx + kCaretSlack + compositionWidth_, text.cy + borders.cy};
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
    // A composition left unfinished is dropped with the keys.
    if (composing_ || !composition_.empty()) CancelComposition();
    const SStringW text = GetWindowText();
    const SStringW trimmed = text_box::Trimmed(text);
    if (!text.empty() && trimmed != text) SetWindowText(trimmed);
    SRichEdit::OnKillFocus(newFocus);
    Refit();
    if (owner_ && index_ >= 0 && text_box::IsBlank(trimmed)) owner_->OnEditorLeftBlank(this);
}

void CEdit::OnTimer(char id)
{
    // The box's only timer is the caret's blink.
    SRichEdit::OnTimer(id);
    if (host_ && IsFocused()) host_->CaretBlinked(GetWindowRect());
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
    if (IsVisible(TRUE)) PaintFrame(rt);
}

void CEdit::PaintTypingMarks(IRenderTarget* rt) const
{
    if (!IsVisible()) return;
    PaintFrame(rt);
    PaintCaret(rt);
}

void CEdit::PaintFrame(IRenderTarget* rt) const
{
    const CRect& m = m_style.margin;
    if (m.IsRectNull() || !IsFocused()) return;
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
    InsertText(std::move(text));
}

void CEdit::InsertText(std::wstring text)
{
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
    ReplaceSel(text.c_str(), true);
}

// ---- input method -----------------------------------------------------------------------------

int CEdit::TextWidth(const std::wstring& text) const
{
    if (text.empty()) return 0;
    IFontS* font = GetFont();
    HDC dc = ::GetDC(nullptr);
    HGDIOBJ old = font ? ::SelectObject(dc, font->GetFont()) : nullptr;
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), (int)text.size(), &size);
    if (old) ::SelectObject(dc, old);
    ::ReleaseDC(nullptr, dc);
    return size.cx;
}

CRect CEdit::CompositionRect() const
{
    if (composition_.empty()) return CRect();
    const CRect text = GetTextRect();
    const CPoint at(text.left + m_caretPos.x, text.top + m_caretPos.y);
    const int height = m_caretSize.cy > 0 ? m_caretSize.cy : LineHeight();
    return CRect(at, CSize(compositionWidth_ + 1, height));
}

void CEdit::PlaceImeWindows()
{
    const ImeContext imc(GetHostHwnd());
    if (!imc.get()) return;
    const CRect text = GetTextRect();
    const POINT caret{text.left + m_caretPos.x, text.top + m_caretPos.y};
    const int height = m_caretSize.cy > 0 ? m_caretSize.cy : LineHeight();
    COMPOSITIONFORM composition{};
    composition.dwStyle = CFS_POINT;
    composition.ptCurrentPos = caret;
    ImmSetCompositionWindow(imc.get(), &composition);
    // The candidates go under the caret's line, never over it.
    CANDIDATEFORM candidates{};
    candidates.dwIndex = 0;
    candidates.dwStyle = CFS_EXCLUDE;
    candidates.ptCurrentPos = POINT{caret.x, caret.y + height};
    candidates.rcArea = RECT{caret.x, caret.y, caret.x + std::max(compositionWidth_, 1), caret.y + height};
    ImmSetCandidateWindow(imc.get(), &candidates);
}

void CEdit::SetComposition(const std::wstring& text)
{
    if (text == composition_) return;
    Invalidate();
    composition_ = text;
    compositionWidth_ = TextWidth(text);
    if (GetTextLength() == 0 && text.empty()) {
        // An empty box gets back the size it had before the composition.
        content_ = contentBeforeComposition_;
        Refit();
    } else {
        FitToText();
    }
    Invalidate();
}

void CEdit::OnCompositionStart()
{
    composing_ = true;
    if (composition_.empty()) contentBeforeComposition_ = content_;
    SetComposition(std::wstring());
    PlaceImeWindows();
}

void CEdit::OnComposition(LPARAM changes)
{
    const ImeContext imc(GetHostHwnd());
    // What is committed goes into the text first; a new composition may follow it.
    if (changes & GCS_RESULTSTR) {
        const std::wstring committed = ImeString(imc.get(), GCS_RESULTSTR);
        SetComposition(std::wstring());
        InsertText(committed);
    }
    if (changes & GCS_COMPSTR) {
        if (!composing_ && composition_.empty()) contentBeforeComposition_ = content_;
        composing_ = true;
        SetComposition(ImeString(imc.get(), GCS_COMPSTR));
    } else if (changes == 0) {
        SetComposition(std::wstring());  // the input method dropped its composition
    }
    PlaceImeWindows();
}

void CEdit::OnCompositionEnd()
{
    composing_ = false;
    SetComposition(std::wstring());
}

void CEdit::CancelComposition()
{
    {
        const ImeContext imc(GetHostHwnd());
        if (imc.get()) ImmNotifyIME(imc.get(), NI_COMPOSITIONSTR, CPS_CANCEL, 0);
    }
    // Whether or not the input method answered with the end of its composition.
    OnCompositionEnd();
}

void CEdit::CompositionKey(UINT vk)
{
    dropChar_ = true;
    switch (vk) {
    case VK_ESCAPE: CancelComposition(); break;
    case VK_RETURN:
    case VK_SPACE: {
        std::wstring commit = composition_;
        if (vk == VK_RETURN) {
            const ImeContext imc(GetHostHwnd());
            const std::wstring reading = ImeString(imc.get(), GCS_COMPREADSTR);
            if (!reading.empty()) commit = reading;
        }
        CancelComposition();
        InsertText(std::move(commit));
        break;
    }
    case VK_BACK: {
        std::wstring shorter = composition_;
        if (!shorter.empty()) shorter.pop_back();
        if (!shorter.empty() && shorter.back() >= 0xD800 && shorter.back() <= 0xDBFF) shorter.pop_back();
        if (shorter.empty()) {
            CancelComposition();
            break;
        }
        {
            const ImeContext imc(GetHostHwnd());
            if (imc.get())
                ImmSetCompositionStringW(imc.get(), SCS_SETSTR, shorter.data(),
                                         (DWORD)(shorter.size() * sizeof(wchar_t)), nullptr, 0);
        }
        // The input method answers with the shorter composition; without one the box keeps it.
        SetComposition(shorter);
        break;
    }
    }
}

void CEdit::OnPaint(IRenderTarget* rt)
{
    SRichEdit::OnPaint(rt);
    if (composition_.empty()) return;
    // The composition at the caret, underlined as input methods show it, the caret after it.
    const CRect at = CompositionRect();
    rt->FillSolidRect(&at, kCompositionGround);
    SAutoRefPtr<IRenderObj> oldFont;
    if (IFontS* font = GetFont()) rt->SelectObject(font, &oldFont);
    const COLORREF32 colour = GetTextColor() | 0xFF000000u;
    const COLORREF32 oldColour = rt->SetTextColor(colour);
    CRect line = at;
    rt->DrawText(composition_.c_str(), (int)composition_.size(), &line, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    rt->SetTextColor(oldColour);
    if (oldFont) rt->SelectObject(oldFont);
    const CRect underline(at.left, at.bottom - 2, at.right - 1, at.bottom - 1);
    rt->FillSolidRect(&underline, colour);
    if (IsFocused()) {
        const CRect caret(at.right - 1, at.top, at.right, at.bottom);
        rt->FillSolidRect(&caret, colour);
    }
}

BOOL CEdit::ProcessSwndMessage(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
    const POINT p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
    switch (msg) {
    case WM_NCLBUTTONDOWN: StartFrameDrag(p); return TRUE;
    case WM_NCMOUSEMOVE:
        if (moving_) DragFrameTo(p);
        return TRUE;
    case WM_NCLBUTTONUP:
        if (moving_) EndFrameDrag();
        return TRUE;
    case WM_RBUTTONDOWN: return TRUE;
    case WM_IME_STARTCOMPOSITION:
        OnCompositionStart();
        result = 0;
        return TRUE;
    case WM_IME_COMPOSITION:
        OnComposition(lp);
        result = 0;
        return TRUE;
    case WM_IME_ENDCOMPOSITION:
        OnCompositionEnd();
        result = 0;
        return TRUE;
    case WM_KEYDOWN:
        dropChar_ = false;
        // The text services would paste rich text and pictures: the box takes plain text only.
        if ((wp == 'V' && KeyHeld(VK_CONTROL)) || (wp == VK_INSERT && KeyHeld(VK_SHIFT))) {
            PastePlainText();
            return TRUE;
        }
        break;
    case WM_CHAR:
        if (dropChar_) {
            // The character of a key the composition took (Enter, Space, Esc, Backspace,
            // Ctrl+letter) is not typed; the flag never outlives the next character.
            dropChar_ = false;
            if (wp < 0x20 || wp == L' ') return TRUE;
        }
        if (wp == 0x16) return TRUE;  // Ctrl+V's character
        break;
    }
    return SRichEdit::ProcessSwndMessage(msg, wp, lp, result);
}
