#include "scroll_panel.h"

#include "scale_attributes.h"
#include "scroll_preview.h"
#include "self_adaption.h"

#if SCREENSHOT_WIDGET_GEOMETRY
#include "widget_geometry_reply.h"
#endif

#include <cwchar>

using namespace SOUI;

CScrollPanel::CScrollPanel(CommandSink commands, const ScaleSource* scale)
    : SHostWnd(L"LAYOUT:XML_SCROLL_PANEL"), commands_(std::move(commands)), scale_(scale)
{
}

CScrollPanel::~CScrollPanel() { DestroyWindow(); }

SIZE CScrollPanel::SizeAt(float scale)
{
    return SIZE{scale_attributes::Scaled(kBaseWidth, scale), scale_attributes::Scaled(kBaseHeight, scale)};
}

bool CScrollPanel::Make()
{
    const SIZE size = SizeAt(Scale().step);
    if (!Create(nullptr, WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, 0, 0, size.cx, size.cy))
        return false;
    preview_ = FindChildByName2<SScrollPreview>(L"scroll_preview");
    size_ = FindChildByName(L"text_scroll_size");
    state_ = FindChildByName(L"text_scroll_state");
    // The tips come from the commands' table, the one place they are written.
    for (const ScrollCommandRow& row : ScrollCommands())
        if (SWindow* button = FindChildByName(row.button)) button->SetAttribute(L"tip", row.tip, FALSE);
    SetState(ScrollState::ByHand);
    return true;
}

void CScrollPanel::ShowAt(const RECT& at)
{
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, at.left, at.top, at.right - at.left, at.bottom - at.top,
                   SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CScrollPanel::SetPicture(const PixelRows& picture, SIZE size)
{
    if (preview_) preview_->SetPicture(picture);
    if (size_) size_->SetWindowText(ScrollSizeText(size).c_str());
}

void CScrollPanel::SetState(ScrollState state)
{
    if (state_) state_->SetWindowText(ScrollStateText(state));
}

BOOL CScrollPanel::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
#if SCREENSHOT_WIDGET_GEOMETRY
    if (AnswerWidgetGeometry(*this, msg, wp, lp, result)) return TRUE;
#endif
    return FALSE;
}

BOOL CScrollPanel::_HandleEvent(SEvtArgs* evt)
{
    if (evt->GetID() != EVT_CMD) return FALSE;
    for (const ScrollCommandRow& row : ScrollCommands()) {
        if (std::wcscmp(evt->NameFrom(), row.button) != 0) continue;
        ++evt->handled;
        if (commands_) commands_(row.command);
        return TRUE;
    }
    return FALSE;
}
