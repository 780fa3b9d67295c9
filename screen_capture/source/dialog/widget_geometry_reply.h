// Where a window's widgets are, for a test build: the end-to-end tests ask the capture dialog
// where its bars, buttons and labels lie rather than keep their own copy of the layout's
// sizes. A tool sends the window WM_COPYDATA (dwData kWidgetGeometryTag) holding widget names
// (the layout's, UTF-16, one a line) with its own window in wParam; the window answers with
// one WM_COPYDATA of the same tag to that window, a line of text for each name, in the order
// asked:
//
//   NAME missing
//   NAME window=L,T,R,B content=L,T,R,B shown=0|1 enabled=0|1 checked=0|1 font=PX [...]
//
// Rectangles are in desktop pixels: window is the widget's rectangle, content the part its
// text goes in (the client rectangle less the inset); shown means it and all its parents are
// visible; font is the pixel height of its font; children names its named children in their
// order (absent when it has none); text its text, UTF-8 in hexadecimal digits (absent when
// it has none). An open drop-down adds rows=L,T,R,B;... (the
// rows of its list, top to bottom). The magnifier adds the loupe's sizes as it applies them
// now, zoom=W,H offset=X,Y sample=W,H info=H line=W panelfont=PX spacing=PX, and while the
// loupe shows, loupe=L,T,R,B (its view). Nothing else changes for the window.
#pragma once

#include <souistd.h>

#include <string>

constexpr ULONG_PTR kWidgetGeometryTag = 0x5747454F;  // "WGEO"

// The answer's lines for widgets of the host by name (one a line; blank lines are skipped).
std::string DescribeWidgets(SOUI::SHostWnd& host, const std::wstring& names);

// Answers a request (any other WM_COPYDATA: false, nothing sent).
bool ReplyWithWidgetGeometry(SOUI::SHostWnd& host, HWND requester, const COPYDATASTRUCT& request);

// A host's message: true, with its result set, when it was such a request and was answered.
bool AnswerWidgetGeometry(SOUI::SHostWnd& host, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
