/*
 * Enlarges the frozen picture around the pointer and paints it with a crosshair and a text panel.
 * A pointer move is stored in recorded_ by OnMouseEvent and posted to messages_; from there
 * OnPointerRecorded, MoveTo, Place and Repaint lead to OnPaint. A monitor switch takes its own
 * path: OnSwitchScreen posts, a short timer runs, and OnTimer places the loupe anew. Atomic flags
 * merge repeated events on both paths, and stopped_ keeps both from moving the loupe. The monitor
 * rectangle, the sizes and area_ have to be set before Place, because the placement is computed
 * from them.
 */
#include "magnifier.h"

#include "capture_session.h"
#include "host_scale.h"
#include "rect_helpers.h"

#include <algorithm>
#include <string>

using namespace SOUI;

namespace {

// The loupe's sizes as the layout writes them for 100 %, in the order they are applied again:
// where each goes, and for the view's own two the widget's width and height too.
struct LoupeSize {
    const wchar_t* attribute;
    int LoupeSizes::*field;
    const wchar_t* widgetAttribute;
};
constexpr LoupeSize kLoupeSizes[] = {
    {L"width_", &LoupeSizes::zoomWidth, L"width"},         {L"height_", &LoupeSizes::zoomHeight, L"height"},
    {L"offset_x_", &LoupeSizes::offsetX, nullptr},         {L"offset_y_", &LoupeSizes::offsetY, nullptr},
    {L"target_width_", &LoupeSizes::sampleWidth, nullptr}, {L"target_height_", &LoupeSizes::sampleHeight, nullptr},
    {L"info_height_", &LoupeSizes::infoHeight, nullptr},
};
// Each scaled by the monitor's step and handed back under its own name.
const auto kLoupeRules = [] {
    std::array<BaseAttributeRule, std::size(kLoupeSizes)> rules{};
    for (size_t i = 0; i < rules.size(); ++i)
        rules[i] =
            BaseAttributeRule{kLoupeSizes[i].attribute, kLoupeSizes[i].attribute, &scale_attributes::Number, true};
    return rules;
}();

// Messages of the magnifier's own message window.
constexpr UINT kMsgPointerRecorded = WM_APP + 1;
// Posted by OnSwitchScreen, which runs on the watcher thread and so can't start a widget timer
// itself.
constexpr UINT kMsgStartRescaleTimer = WM_APP + 2;
// The toolkit timer that repaints the loupe after a monitor switch.
constexpr char kRescaleTimer = 13;
constexpr UINT kRescaleDelayMs = 10;
// The toolkit timer that ends a note in the panel.
constexpr char kNoteTimer = 14;
constexpr UINT kNoteMs = 1000;

const COLORREF32 kCrosshair = RGBA(12, 176, 255, 255);
const COLORREF32 kPanel = RGBA(20, 20, 20, 175);
const COLORREF32 kPanelText = RGBA(220, 220, 220, 255);

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// A desktop point (either coordinate may be negative) in one atomic word.
uint64_t Pack(POINT p) { return ((uint64_t)(uint32_t)p.x << 32) | (uint32_t)p.y; }
// The casts through int32_t bring the sign back: x = -5 is packed as 0xFFFFFFFB in the upper half
// and returns as -5. Pack narrows y to 32 bits first, since a sign-extended negative y would
// overwrite the half that holds x.
POINT Unpack(uint64_t v) { return POINT{(LONG)(int32_t)(uint32_t)(v >> 32), (LONG)(int32_t)(uint32_t)v}; }

}  // namespace

SMagnifier::SMagnifier() : base_(this, this, kLoupeRules.data(), kLoupeRules.size(), false)
{
    static const wchar_t* const messageClass = [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &SMagnifier::MessageProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"screenshot_magnifier_messages";
        RegisterClassExW(&wc);
        return wc.lpszClassName;
    }();
    messages_ =
        CreateWindowExW(0, messageClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (messages_) SetWindowLongPtrW(messages_, GWLP_USERDATA, (LONG_PTR)this);
}

void SMagnifier::Attach(CaptureSession& session)
{
    if (session_) session_->Watcher().RemoveObserver(this);
    session_ = &session;
    session.Watcher().AddObserver(this);
}

SMagnifier::~SMagnifier()
{
    if (timerStarted_) KillTimer(kRescaleTimer);
    if (!note_.empty()) KillTimer(kNoteTimer);
    // The sources of messages go before the window they post to, and the window's pointer to this
    // object is cleared before DestroyWindow, whose own messages then reach DefWindowProcW.
    if (session_) session_->Watcher().RemoveObserver(this);
    RemoveHook();
    if (messages_) {
        SetWindowLongPtrW(messages_, GWLP_USERDATA, 0);
        ::DestroyWindow(messages_);
    }
}

// ---- attributes ------------------------------------------------------------------------------

HRESULT SMagnifier::SetAttribute(const SStringW& name, const SStringW& value, BOOL loading)
{
    if (!base_.Take(name, value)) return SWindow::SetAttribute(name, value, loading);
    if (!value.empty()) step_ = base_.Factor();
    return S_OK;
}

void SMagnifier::ReapplyBaseAttributes()
{
    step_ = base_.Factor();
    base_.ApplyAll();
}

HRESULT SMagnifier::SetScaledAttribute(const SStringW& name, const SStringW& value, BOOL loading)
{
    for (const LoupeSize& size : kLoupeSizes) {
        if (!EqualsNoCase(name, size.attribute)) continue;
        // Writes through the member pointer: "offset_x_" with the value 30 sets sizes_.offsetX and
        // ends there, while "width_" sets sizes_.zoomWidth and the widget's own width too.
        sizes_.*size.field = scale_attributes::ReadNumber(value);
        return size.widgetAttribute ? SWindow::SetAttribute(size.widgetAttribute, value, loading) : S_OK;
    }
    return SWindow::SetAttribute(name, value, loading);
}

// ---- the capture's steps ---------------------------------------------------------------------

void SMagnifier::SetSource(IBitmapS* source, bool reapply)
{
    if (reapply) ReapplyBaseAttributes();
    monitor_ = session_ ? session_->CaptureMonitorRect() : RECT{};
    monitorWidth_ = monitor_.right - monitor_.left;
    monitorHeight_ = monitor_.bottom - monitor_.top;
    source_ = source;
    hasSource_ = true;
}

void SMagnifier::ShowOver(IBitmapS* picture, int width, int height, bool reapply)
{
    // The order matters: PlaceAtCursor converts the cursor with the monitor_ that SetSource reads,
    // and fits the loupe into area_.
    SetSource(picture, reapply);
    area_ = RECT{0, 0, width, height};
    enabled_ = true;
    Move(0, 0, width, height);
    if (!stopped_) {
        PlaceAtCursor();
        Repaint();
    }
}

void SMagnifier::Freeze()
{
    // Comes before stopped_ is set, because RepaintPanel does nothing after that.
    DropNote();
    // Set before the hook goes: a position message already in the queue is then ignored by
    // OnPointerRecorded.
    stopped_ = true;
    RemoveHook();
    SetVisible(FALSE, TRUE);
}

void SMagnifier::StartOver()
{
    DropNote();
    InstallHook();
    stopped_ = false;
    PlaceAtCursor();
    SetVisible(TRUE, TRUE);
    Repaint();
}

void SMagnifier::PlaceAtCursor()
{
    POINT cursor{};
    if (!GetCursorPos(&cursor)) return;
    pointer_ = PointerOnMonitor(cursor, monitor_);
    Place();
}

void SMagnifier::FollowPointer(POINT desktop)
{
    if (!stopped_) MoveTo(PointerOnMonitor(desktop, monitor_));
}

bool SMagnifier::Showing() const { return !stopped_ && hasSource_ && enabled_ && IsVisible(); }

bool SMagnifier::ColourUnderPointer(BYTE& red, BYTE& green, BYTE& blue) const
{
    const auto* bits = source_ ? static_cast<const DWORD*>(source_->GetPixelBits()) : nullptr;
    // The bounds are tested against the picture, not the monitor. On false the three outputs keep
    // what the caller put in them, which DrawPanel relies on.
    if (!bits || pointer_.x < 0 || pointer_.y < 0 || pointer_.x >= source_->Width() || pointer_.y >= source_->Height())
        return false;
    // Rows are taken to follow each other without padding: in a picture 1920 wide, pointer (10, 2)
    // is index 2 * 1920 + 10 = 3850. A pixel 0xFF0CB0FF then gives red 12, green 176, blue 255.
    const DWORD px = bits[(size_t)pointer_.y * source_->Width() + pointer_.x];
    red = (BYTE)(px >> 16);
    green = (BYTE)(px >> 8);
    blue = (BYTE)px;
    return true;
}

void SMagnifier::ShowNote(const std::wstring& note)
{
    // Another note meanwhile replaces it and starts its second over.
    note_ = note;
    SetTimer(kNoteTimer, kNoteMs);
    RepaintPanel();
}

void SMagnifier::DropNote()
{
    if (note_.empty()) return;
    KillTimer(kNoteTimer);
    note_.clear();
    RepaintPanel();
}

RECT SMagnifier::ShownArea() const
{
    if (stopped_ || !hasSource_ || !enabled_ || !IsVisible() || IsAllZero(loupe_)) return RECT{};
    return WithPanel(loupe_, sizes_.infoHeight);
}

void SMagnifier::Place()
{
    // Kept so that Repaint can also cover the place the loupe has just left; otherwise its old
    // image would stay on the canvas.
    previous_ = loupe_;
    loupe_ = PlaceLoupe(pointer_, sizes_, area_.right - area_.left, area_.bottom - area_.top);
}

void SMagnifier::MoveTo(POINT p)
{
    // An unchanged point is skipped, except while loupe_ is all zero, meaning it was never placed:
    // then even the same point has to place it.
    if ((p.x == pointer_.x && p.y == pointer_.y && !IsAllZero(loupe_)) || !hasSource_ || !enabled_) return;
    pointer_ = p;
    Place();
    Repaint();
}

void SMagnifier::Repaint()
{
    if (stopped_) return;
    const RECT area = LoupeRepaintArea(previous_, loupe_, sizes_.infoHeight, monitorWidth_, monitorHeight_);
    if (IsEmpty(area)) return;
    if (redraw_) {
        redraw_->AddDirtyRect(area, 0);
        redraw_->FlushRedraw();
    } else {
        InvalidateRect(CRect(area));
    }
}

void SMagnifier::RepaintPanel()
{
    if (stopped_ || IsAllZero(loupe_)) return;
    const RECT panel = PanelOf(loupe_, sizes_.infoHeight);
    if (redraw_) {
        redraw_->AddDirtyRect(panel, 0);
        redraw_->FlushRedraw();
    } else {
        InvalidateRect(CRect(panel));
    }
}

// ---- the hook and the messages ---------------------------------------------------------------

void SMagnifier::InstallHook() { GlobalHookManager::Instance()->AddMouseObserver(this); }

void SMagnifier::RemoveHook() { GlobalHookManager::Instance()->RemoveMouseObserver(this); }

int SMagnifier::OnMouseEvent(int code, WPARAM wParam, LPARAM lParam)
{
    if (code != HC_ACTION || wParam != WM_MOUSEMOVE || !lParam || stopped_) return kHookPass;
    recorded_.store(Pack(reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam)->pt), std::memory_order_relaxed);
    // The exchange lets only the first of several quick moves post. With three moves before the
    // message is handled, the second and third just overwrite recorded_, and the handler reads the
    // third. If the post fails the flag is cleared, or no later move would post again.
    if (!recordPending_.exchange(true) && !PostMessageW(messages_, kMsgPointerRecorded, 0, 0)) recordPending_ = false;
    return kHookPass;
}

void SMagnifier::OnPointerRecorded()
{
    // Cleared before recorded_ is read: a move that comes after the read then posts its own
    // message. Cleared afterwards, a move between the two would be left unhandled until the next
    // one.
    recordPending_ = false;
    if (stopped_) return;
    MoveTo(PointerOnMonitor(Unpack(recorded_.load(std::memory_order_relaxed)), monitor_));
}

LRESULT CALLBACK SMagnifier::MessageProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    auto* self = reinterpret_cast<SMagnifier*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self && msg == kMsgPointerRecorded) {
        self->OnPointerRecorded();
        return 0;
    }
    if (self && msg == kMsgStartRescaleTimer) {
        // Widget timers belong to the user-interface thread, which runs this.
        if (!self->SetTimer(kRescaleTimer, kRescaleDelayMs)) self->timerStarted_ = false;
        return 0;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

void SMagnifier::OnSwitchScreen(int, int, POINT)
{
    // Set before timerStarted_ is tried, so a timer already under way finds the switch in dirty_.
    // A burst of switches shares one timer, and a failed post frees the flag for the next switch.
    dirty_ = true;
    if (!timerStarted_.exchange(true) && !PostMessageW(messages_, kMsgStartRescaleTimer, 0, 0)) timerStarted_ = false;
}

void SMagnifier::OnTimer(char id)
{
    if (id == kNoteTimer) {
        DropNote();
        return;
    }
    if (id != kRescaleTimer) return;
    // One shot: the next switch asks again.
    KillTimer(kRescaleTimer);
    // Reset before dirty_ is taken: a switch landing between the two starts a new timer. In the
    // opposite order it would find timerStarted_ still true, post nothing, and stay unanswered.
    timerStarted_ = false;
    if (dirty_.exchange(false) && !stopped_ && hasSource_ && enabled_) {
        PlaceAtCursor();
        Repaint();
    }
}

// ---- painting --------------------------------------------------------------------------------

void SMagnifier::OnPaint(IRenderTarget* rt)
{
    if (stopped_ || !hasSource_ || !source_ || !enabled_ || IsEmpty(area_)) return;
    if (IsAllZero(loupe_)) {
        // Never placed yet: placed now, and painted by the paint that this asks for.
        PlaceAtCursor();
        Repaint();
        return;
    }
    // Only a monitor switch holds the lock while this thread could paint; it repaints the
    // whole dialog afterwards.
    std::unique_lock<std::mutex> lock(lock_, std::try_to_lock);
    if (!lock.owns_lock()) return;
    const CRect clip = rt->GetClipBox();
    CRect reach;
    if (!reach.IntersectRect(clip, WithPanel(loupe_, sizes_.infoHeight))) return;

    DrawEnlarged(rt, clip);
    const int line = CrosshairWidth(step_);
    const RECT vertical = CrosshairVertical(loupe_, line), horizontal = CrosshairHorizontal(loupe_, line);
    rt->FillSolidRect(&vertical, kCrosshair);
    rt->FillSolidRect(&horizontal, kCrosshair);
    DrawPanel(rt);
}

void SMagnifier::DrawEnlarged(IRenderTarget* rt, const RECT& clip)
{
    auto* target = static_cast<IBitmapS*>(rt->GetCurrentObject(OT_BITMAP));
    if (!target) return;
    CRect visible, area;
    // The loop below writes straight into the target bitmap's pixels, where the render target's
    // clipping has no effect, so the view is cut by hand to the clip and to the bitmap's bounds.
    if (!visible.IntersectRect(loupe_, clip) ||
        !area.IntersectRect(visible, CRect(0, 0, target->Width(), target->Height())))
        return;
    const int width = std::min(monitorWidth_, source_->Width()), height = std::min(monitorHeight_, source_->Height());
    // One entry per view column, holding the source column or a negative number beyond the edge.
    // Computing them ahead of the loops saves repeating the mapping for each pixel.
    const std::vector<int> columns = EnlargedSources(pointer_.x, sizes_.sampleWidth, sizes_.zoomWidth, width);
    const std::vector<int> rows = EnlargedSources(pointer_.y, sizes_.sampleHeight, sizes_.zoomHeight, height);
    const auto* from = static_cast<const DWORD*>(source_->GetPixelBits());
    if (!from) return;
    const int fromStride = source_->Width();
    auto* to = static_cast<DWORD*>(target->LockPixelBits());
    const int toStride = target->Width();
    // Each view pixel takes its monitor pixel (opaque), or black beyond the monitor.
    for (int y = area.top; y < area.bottom; ++y) {
        // Indices count from the loupe's corner, not from the clipped area: with loupe_.top 300
        // and area.top 320, the first row drawn uses rows[20].
        const int sy = rows[(size_t)(y - loupe_.top)];
        DWORD* out = to + (size_t)y * toStride;
        const DWORD* in = sy >= 0 ? from + (size_t)sy * fromStride : nullptr;
        for (int x = area.left; x < area.right; ++x) {
            const int sx = columns[(size_t)(x - loupe_.left)];
            out[x] = (in && sx >= 0) ? (in[sx] | 0xFF000000u) : 0xFF000000u;
        }
    }
    target->UnlockPixelBits(to);
}

void SMagnifier::DrawPanel(IRenderTarget* rt)
{
    const RECT panel = PanelOf(loupe_, sizes_.infoHeight);
    rt->FillSolidRect(&panel, kPanel);

    BYTE red = 0, green = 0, blue = 0;
    // Off the picture this returns false and leaves the zeros, so the panel shows the colour as
    // black.
    ColourUnderPointer(red, green, blue);
    const std::wstring lines[3] = {PositionText(pointer_), ColourText(red, green, blue),
                                   note_.empty() ? std::wstring(HintText()) : note_};

    SUiDef* def = GetUiDefPtr();
    // Without a definition or a font the render target's current font is used, and oldFont stays
    // null, so nothing is put back at the end.
    IFontS* font =
        def ? def->GetFont(L"face:" + fontFace_ + L",size:" + std::to_wstring(PanelFontSize(step_))) : nullptr;
    SAutoRefPtr<IRenderObj> oldFont;
    if (font) rt->SelectObject(font, &oldFont);
    const COLORREF32 oldColour = rt->SetTextColor(kPanelText);
    std::array<int, 3> heights{};
    SIZE sizes[3]{};
    for (int i = 0; i < 3; ++i) {
        rt->MeasureText(lines[i].c_str(), (int)lines[i].size(), &sizes[i]);
        heights[(size_t)i] = sizes[i].cy;
    }
    const std::array<int, 3> tops = PanelLineTops(panel, heights, PanelSpacing(step_));
    const UINT format = GetStyle().GetTextFormat();
    for (int i = 0; i < 3; ++i) {
        const int left = CentredLeft(panel, sizes[i].cx);
        RECT rc{left, tops[(size_t)i], left + sizes[i].cx, tops[(size_t)i] + sizes[i].cy};
        rt->DrawText(lines[i].c_str(), (int)lines[i].size(), &rc, format);
    }
    rt->SetTextColor(oldColour);
    if (oldFont) rt->SelectObject(oldFont);
}
