#include "pin_bars.h"

#include "bar_placement.h"
#include "pin_canvas.h"
#include "selector.h"

#include <windowsx.h>
#if SCREENSHOT_WIDGET_GEOMETRY
#include "widget_geometry_reply.h"
#endif

using namespace SOUI;

CPinBars::CPinBars(const ScaleSource* scale, Command command)
    : SHostWnd(L"LAYOUT:XML_DLG_PIN_BARS"), scale_(scale), command_(std::move(command))
{
}

CPinBars::~CPinBars() { DestroyWindow(); }

bool CPinBars::Make(HWND owner, SPinCanvas& canvas, SSelector* selector, const std::vector<BarButton>& commands)
{
    if (m_hWnd) return true;
    // Owned by the pin: above it, and never the active window (the pin keeps the keys).
    if (!Create(owner, WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, 0, 0, 1, 1)) return false;
    commands_ = commands;
    bars_.Attach(&canvas, selector);
    canvas.SetBarsResized([this](SIZE bars) { Fit(bars); });
    bars_.EnsureBuilt(commands_);
    return true;
}

bool CPinBars::Show(const RECT& picture, const RECT& monitor)
{
    if (!m_hWnd) return false;
    picture_ = picture;
    monitor_ = monitor;
    // The first attributes, as the capture starts with them, chosen once the canvas has taken
    // its drawings up (which starts its tools over): what the bars show is what draws. Later
    // editing keeps what the person chose.
    if (!attributesChosen_) {
        bars_.ChooseDot(kStartDot);
        bars_.OnFontSizeChosen(kStartFontRow);
        bars_.ChooseColour(kStartColourIndex);
        attributesChosen_ = true;
    }
    // No tool chosen, as on a region just fixed: a press picks a drawing up (whatever the
    // last editing left chosen).
    bars_.LetGoOfTool();
    bars_.RegionFixed();
    Fit(bars_.BarsSize());
    ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
    // On the screen now, before the pin takes its drawings up.
    RedrawNow();
    return true;
}

void CPinBars::Hide()
{
    if (m_hWnd) ::ShowWindow(m_hWnd, SW_HIDE);
}

bool CPinBars::Shown() const { return m_hWnd && ::IsWindowVisible(m_hWnd); }

void CPinBars::Follow(const RECT& picture)
{
    picture_ = picture;
    if (Shown()) Fit(size_);
}

void CPinBars::Fit(SIZE bars)
{
    if (!m_hWnd || bars.cx <= 0 || bars.cy <= 0) return;
    size_ = bars;
    const POINT at = PinBarsPosition(picture_, monitor_, bars);
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, at.x, at.y, bars.cx, bars.cy, SWP_NOACTIVATE);
}

bool CPinBars::OnButton(const wchar_t* name, int id)
{
    if (bars_.OnCommand(name, id)) return true;
    for (const BarButton& b : commands_)
        if (wcscmp(b.name, name) == 0) {
            if (command_) command_(name);
            return true;
        }
    return false;
}

BOOL CPinBars::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
#if SCREENSHOT_WIDGET_GEOMETRY
    if (msg == WM_COPYDATA && lp && ReplyWithWidgetGeometry(*this, (HWND)wp, *(const COPYDATASTRUCT*)lp)) {
        result = TRUE;
        return TRUE;
    }
#endif
    // A click on the bars makes the pin the active window (as a click on it would), not the
    // bars: the pin keeps the keys.
    if (msg == WM_MOUSEACTIVATE) {
        HWND pin = ::GetWindow(hwnd, GW_OWNER);
        if (pin && ::GetActiveWindow() != pin) ::SetActiveWindow(pin);
        result = MA_NOACTIVATE;
        return TRUE;
    }
    // The bars' window has double clicks (its class is the toolkit's): the second press of two
    // quick clicks comes as WM_LBUTTONDBLCLK, which a button takes for nothing. It is a second
    // click, as on the capture's bars.
    if (msg == WM_LBUTTONDBLCLK && bars_.TakeDoubleClick(POINT{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)})) {
        result = 0;
        return TRUE;
    }
    return FALSE;
}
