// The events the capture editor's widgets raise for the capture dialog.
#pragma once

#include <souistd.h>

#include <cstdint>

enum EditorEventId {
    kEventCapturing = 10000051,
    kEventRectMoving = 10000052,
    kEventRectCaptured = 10000053,
    kEventRectDbClk = 10000054,
    kEventActivateOperatorAttr = 10000055,
    kEventRectMoveHiddenAttr = 10000056,
    kEventRectMoveShowAttr = 10000057,
    kEventPushActionHistory = 10000058,
    kEventSwitchScreen = 10000061,
};

// A pointer position in canvas pixels while no region is fixed yet.
class EventCapturing : public SOUI::TplEventArgs<EventCapturing> {
    SEVT_CLASS_INFO(kEventCapturing, L"on_EventCapturing")
public:
    using TplEventArgs::TplEventArgs;
    int32_t x = 0;
    int32_t y = 0;
};

// A move or resize step of the fixed region.
class EventRectMoving : public SOUI::TplEventArgs<EventRectMoving> {
    SEVT_CLASS_INFO(kEventRectMoving, L"on_EventRectMoving")
public:
    using TplEventArgs::TplEventArgs;
    int32_t x = 0;
    int32_t y = 0;
};

// The region became fixed at this release point.
class EventRectCaptured : public SOUI::TplEventArgs<EventRectCaptured> {
    SEVT_CLASS_INFO(kEventRectCaptured, L"on_EventRectCaptured")
public:
    using TplEventArgs::TplEventArgs;
    int32_t x = 0;
    int32_t y = 0;
};

// A double click: the result is built and on the clipboard.
class EventRectDbClk : public SOUI::TplEventArgs<EventRectDbClk> {
    SEVT_CLASS_INFO(kEventRectDbClk, L"on_EventRectDbClk")
public:
    using TplEventArgs::TplEventArgs;
};

// Bring the tool bars in line with a tool, its size and colour.
class EventActivateOperatorAttr : public SOUI::TplEventArgs<EventActivateOperatorAttr> {
    SEVT_CLASS_INFO(kEventActivateOperatorAttr, L"on_EventActivateOperatorAttr")
public:
    using TplEventArgs::TplEventArgs;
    int32_t operatorType = 0;
    int32_t size = 0;
    uint32_t color = 0;
    bool isText = false;
    int32_t activate = 0;
};

// Raises an event of class E from `sender`; with a point, at that point.
template <class E>
void Raise(SOUI::SWindow& sender)
{
    E evt(&sender);
    sender.FireEvent(evt);
}
template <class E>
void Raise(SOUI::SWindow& sender, POINT p)
{
    E evt(&sender);
    evt.x = p.x;
    evt.y = p.y;
    sender.FireEvent(evt);
}

// Raises EventActivateOperatorAttr from `sender`: the bars show the tool `kind` with its size
// (pen size, or a text box's font height) and colour; with `activate`, the tool becomes the
// chosen one.
inline void RaiseToolShown(SOUI::SWindow& sender, int kind, int size, uint32_t colour, bool isText, bool activate)
{
    EventActivateOperatorAttr evt(&sender);
    evt.operatorType = kind;
    evt.size = size;
    evt.color = colour;
    evt.isText = isText;
    evt.activate = activate ? 1 : 0;
    sender.FireEvent(evt);
}

class EventRectMoveHiddenAttr : public SOUI::TplEventArgs<EventRectMoveHiddenAttr> {
    SEVT_CLASS_INFO(kEventRectMoveHiddenAttr, L"on_EventRectMoveHiddenAttr")
public:
    using TplEventArgs::TplEventArgs;
};

class EventRectMoveShowAttr : public SOUI::TplEventArgs<EventRectMoveShowAttr> {
    SEVT_CLASS_INFO(kEventRectMoveShowAttr, L"on_EventRectMoveShowAttr")
public:
    using TplEventArgs::TplEventArgs;
};

// The action list changed; historyEmpty when only its base entry is left.
class EventPushActionHistory : public SOUI::TplEventArgs<EventPushActionHistory> {
    SEVT_CLASS_INFO(kEventPushActionHistory, L"on_EventPushActionHistory")
public:
    using TplEventArgs::TplEventArgs;
    bool historyEmpty = false;
};

// The capture dialog moved to another monitor: scale-aware widgets apply their sizes again.
class EventSwitchScreen : public SOUI::TplEventArgs<EventSwitchScreen> {
    SEVT_CLASS_INFO(kEventSwitchScreen, L"on_EventSwitchScreen")
public:
    using TplEventArgs::TplEventArgs;
};
