/*
 * Answers a WM_COPYDATA request for widget positions with one text line per name. A message passes
 * from AnswerWidgetGeometry to ReplyWithWidgetGeometry, which checks it, brings the layout up to
 * date and sends back what DescribeWidgets builds. Describe makes each line from the small "
 * key=value" helpers, adding more for a combo box or the magnifier. The helpers put a blank before
 * their key, so the pieces join without separators.
 */
#include "widget_geometry_reply.h"

#include "../control/magnifier.h"

#include <SComboView.h>

#include <cstdio>
#include <cstdlib>

using namespace SOUI;

namespace {

// "L,T,R,B": a rectangle in the client coordinates of `hwnd`, in desktop pixels.
std::string Coordinates(HWND hwnd, RECT r)
{
    POINT origin{0, 0};
    // The client area's corner on the screen is the offset for both corners: with it at (100,50),
    // 10,5,60,25 becomes "110,55,160,75".
    ClientToScreen(hwnd, &origin);
    char text[80];
    std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld", r.left + origin.x, r.top + origin.y, r.right + origin.x,
                  r.bottom + origin.y);
    return text;
}

std::string Rect(const char* key, HWND hwnd, RECT r) { return " " + std::string(key) + "=" + Coordinates(hwnd, r); }

std::string Pair(const char* key, long a, long b)
{
    return " " + std::string(key) + "=" + std::to_string(a) + "," + std::to_string(b);
}

// The layout's names are ASCII.
std::string Ascii(const std::wstring& name) { return std::string(name.begin(), name.end()); }

std::string Number(const char* key, long value) { return " " + std::string(key) + "=" + std::to_string(value); }

std::string OpenRows(SComboView& combo)
{
    SListView* list = combo.GetListView();
    SDropDownWnd* drop = combo.GetDropDownWnd();
    // A closed drop-down adds nothing to the line. The rows are measured against the drop-down's
    // own window, not the dialog's, since the list lies in that one.
    if (!combo.IsDropdown() || !list || !drop) return "";
    std::string rows = " rows=";
    for (int i = 0; i < combo.GetCount(); ++i) rows += (i ? ";" : "") + Coordinates(drop->GetHwnd(), list->GetItemRect(i));
    return rows;
}

// " text=HEX": the widget's text in UTF-8, as hexadecimal digits (no blanks in the line);
// nothing for a widget without text.
std::string Text(const SWindow& w)
{
    const std::wstring text = w.GetWindowText().c_str();
    if (text.empty()) return "";
    // The first call only measures. With the text's length passed explicitly, no terminating null
    // is counted or written, so the string holds just the text's bytes.
    std::string utf8(WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), nullptr, 0, nullptr, nullptr), 0);
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), (int)text.size(), utf8.data(), (int)utf8.size(), nullptr, nullptr);
    std::string hex = " text=";
    char digits[3];
    // Unsigned, so that a byte from 0x80 up isn't widened to a negative int, whose hexadecimal
    // form would overrun the two digits.
    for (unsigned char c : utf8) {
        std::snprintf(digits, sizeof digits, "%02X", c);
        hex += digits;
    }
    return hex;
}

std::string Loupe(const SMagnifier& magnifier, HWND host)
{
    const LoupeSizes& s = magnifier.Sizes();
    const float step = magnifier.Step();
    std::string text = Pair("zoom", s.zoomWidth, s.zoomHeight) + Pair("offset", s.offsetX, s.offsetY) +
                       Pair("sample", s.sampleWidth, s.sampleHeight) + Number("info", s.infoHeight) +
                       Number("line", CrosshairWidth(step)) + Number("panelfont", PanelFontSize(step)) +
                       Number("spacing", PanelSpacing(step));
    if (magnifier.Showing()) text += Rect("loupe", host, magnifier.Loupe());
    return text;
}

std::string Describe(SHostWnd& host, const std::wstring& name)
{
    // A host without a root is answered like an unknown name, so the requester still gets a line
    // for it.
    SWindow* w = host.GetRoot() ? host.GetRoot()->FindChildByName(name.c_str()) : nullptr;
    if (!w) return Ascii(name) + " missing";
    CRect content = w->GetClientRect();
    content.DeflateRect(w->GetStyle().inset);
    // A LOGFONT height may be negative (character height rather than cell height), hence the
    // absolute value below: -14 is reported as 14.
    IFontS* font = w->GetFont();
    std::string line = Ascii(name) + Rect("window", host.GetHwnd(), w->GetWindowRect()) +
                       Rect("content", host.GetHwnd(), content) + Number("shown", w->IsVisible(TRUE)) +
                       Number("enabled", !w->IsDisabled(TRUE)) + Number("checked", w->IsChecked()) +
                       Number("font", font ? std::labs(font->GetLogFont().lfHeight) : 0);
    std::string children;
    for (size_t i = 0; i < w->GetChildrenCount(); ++i) {
        const std::wstring child = w->GetChild(i)->GetName();
        // The separator depends on what has been collected, not on i: unnamed children are
        // skipped, and the first named one may come later.
        if (!child.empty()) children += (children.empty() ? " children=" : ",") + Ascii(child);
    }
    line += children + Text(*w);
    // The class is checked before the cast, as FindChildByName returns a plain SWindow.
    if (w->IsClass(SComboView::GetClassName())) line += OpenRows(*static_cast<SComboView*>(w));
    if (const SMagnifier* magnifier = AsMagnifier(w)) line += Loupe(*magnifier, host.GetHwnd());
    return line;
}

}  // namespace

std::string DescribeWidgets(SHostWnd& host, const std::wstring& names)
{
    std::string lines;
    size_t start = 0;
    // Example: "a\n\nb" gives "a" from 0 to 1, skips the blank at 2, then takes "b" from 3 to the
    // end; start becomes 5 and the loop ends.
    while (start < names.size()) {
        size_t end = names.find(L'\n', start);
        if (end == std::wstring::npos) end = names.size();
        if (end > start) lines += Describe(host, names.substr(start, end - start)) + "\n";
        start = end + 1;
    }
    return lines;
}

bool ReplyWithWidgetGeometry(SHostWnd& host, HWND requester, const COPYDATASTRUCT& request)
{
    if (request.dwData != kWidgetGeometryTag || !IsWindow(requester)) return false;
    // The layout's rectangles as they will next be painted.
    if (host.GetRoot()) host.GetRoot()->UpdateLayout();
    // cbData counts bytes, so it is halved to get characters; the text needs no terminating null.
    const std::wstring names(static_cast<const wchar_t*>(request.lpData), request.cbData / sizeof(wchar_t));
    const std::string answer = DescribeWidgets(host, names);
    COPYDATASTRUCT reply{kWidgetGeometryTag, (DWORD)answer.size(), (void*)answer.data()};
    // SendMessageW returns only after the requester has handled the message, so the pointer into
    // the local answer stays valid for as long as it is needed.
    SendMessageW(requester, WM_COPYDATA, (WPARAM)host.GetHwnd(), (LPARAM)&reply);
    return true;
}

bool AnswerWidgetGeometry(SHostWnd& host, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
    // On false, result is left untouched, and the host can treat the message as its own.
    if (msg != WM_COPYDATA || !lp || !ReplyWithWidgetGeometry(host, (HWND)wp, *(const COPYDATASTRUCT*)lp)) return false;
    result = TRUE;
    return true;
}
