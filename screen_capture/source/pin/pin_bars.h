// CPinBars: the pinned window's tool bars while it is edited, the capture's operate and
// attribute bars (CaptureToolbars) stacked in a small topmost window of their own, owned by
// the pin, below the pin's picture or else above it on the pin's monitor (PinBarsPosition),
// at the pin's scale. The operate bar holds every drawing tool and the pin's commands; a
// click on one of those goes to the pin.
#pragma once

#include "capture_toolbars.h"
#include "monitor_scale.h"

#include <souistd.h>

#include <functional>
#include <vector>

class SPinCanvas;
class SSelector;

class CPinBars : public SOUI::SHostWnd, public ScaleSource {
public:
    // The pin's commands on the operate bar, and what runs one (by its button's name).
    using Command = std::function<void(const wchar_t* name)>;
    CPinBars(const ScaleSource* scale, Command command);
    ~CPinBars() override;

    // The window, hidden, with the bars built for the canvas (once; the pin has it made ahead,
    // while it is idle); false when it could not be made.
    bool Make(HWND owner, SPinCanvas& canvas, SSelector* selector, const std::vector<BarButton>& commands);
    // Shows the bars beside `picture` (the pin's picture on the screen) on `monitor`, no tool
    // chosen; false when the window is not made.
    bool Show(const RECT& picture, const RECT& monitor);
    void Hide();
    bool Shown() const;
    // The pin moved or was zoomed: the bars follow its picture.
    void Follow(const RECT& picture);
    CaptureToolbars& Bars() { return bars_; }

    // ScaleSource: the pin's.
    MonitorScale Scale() const override { return scale_ ? scale_->Scale() : MonitorScale{}; }
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

    EVENT_MAP_BEGIN()
    if (evtId == SOUI::EVT_CMD && OnButton(pEvt->NameFrom(), pEvt->IdFrom())) {
        ++pEvt->handled;
        return TRUE;
    }
    EVENT_NAME_HANDLER(L"slider_mosaic", SOUI::EventSliderPos, OnMosaicSlider)
    EVENT_MAP_END()

private:
    bool OnButton(const wchar_t* name, int id);
    void OnMosaicSlider(SOUI::EventSliderPos* e) { bars_.OnMosaicSlider(e->nPos); }
    // The window takes the bars' size, placed against the picture.
    void Fit(SIZE bars);

    const ScaleSource* scale_;
    Command command_;
    std::vector<BarButton> commands_;
    CaptureToolbars bars_{*this, *this};
    RECT picture_{};
    RECT monitor_{};
    SIZE size_{};
    bool attributesChosen_ = false;
};
