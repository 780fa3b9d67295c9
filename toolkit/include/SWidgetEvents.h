// Events of the richer widgets: slider position, rich edit notifications, list and
// drop-down selection, clicks on list rows.
#pragma once
#include "SEvents.h"

namespace SOUI {

enum {
    EVT_SLIDER_POS = 10100,  // a slider's position changed
    EVT_RE_NOTIFY,           // a rich edit's text services notified (EN_CHANGE, EN_REQUESTRESIZE...)
    EVT_LV_SELCHANGED,       // a list view's selected row changed
    EVT_ITEMPANEL_CLICK,     // a list row was clicked
    EVT_CB_SELCHANGE,        // a drop-down's selected row changed
    EVT_CB_DROPDOWN,         // a drop-down opened (dropDown true) or closed (false)
};

class EventSliderPos : public TplEventArgs<EventSliderPos> {
    SEVT_CLASS_INFO(EVT_SLIDER_POS, L"on_slider_pos")
public:
    using TplEventArgs::TplEventArgs;
    int nPos = 0;
};

// iNotify is the EN_ code; pv points at the notification's data (REQRESIZE for
// EN_REQUESTRESIZE) and is valid only during the event.
class EventRENotify : public TplEventArgs<EventRENotify> {
    SEVT_CLASS_INFO(EVT_RE_NOTIFY, L"on_re_notify")
public:
    using TplEventArgs::TplEventArgs;
    DWORD iNotify = 0;
    void* pv = nullptr;
    HRESULT hr = S_OK;
};

class EventLVSelChanged : public TplEventArgs<EventLVSelChanged> {
    SEVT_CLASS_INFO(EVT_LV_SELCHANGED, L"on_lv_selchanged")
public:
    using TplEventArgs::TplEventArgs;
    int iOldSel = -1, iNewSel = -1;
};

// Sent by the row's panel; the subscribers of the panel (adapters) see it first.
class EventItemPanelClick : public TplEventArgs<EventItemPanelClick> {
    SEVT_CLASS_INFO(EVT_ITEMPANEL_CLICK, L"on_itemclick")
public:
    using TplEventArgs::TplEventArgs;
    int iItem = -1;
};

class EventCBSelChange : public TplEventArgs<EventCBSelChange> {
    SEVT_CLASS_INFO(EVT_CB_SELCHANGE, L"on_cb_selchange")
public:
    using TplEventArgs::TplEventArgs;
    int nCurSel = -1;
};

class EventCBDropdown : public TplEventArgs<EventCBDropdown> {
    SEVT_CLASS_INFO(EVT_CB_DROPDOWN, L"on_cb_dropdown")
public:
    using TplEventArgs::TplEventArgs;
    bool dropDown = false;
};

}  // namespace SOUI
