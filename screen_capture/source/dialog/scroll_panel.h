// CScrollPanel: the scrolling capture's panel beside the region, a topmost tool window that
// never takes the focus (the keyboard stays with the page): the picture so far scaled to fit,
// its size ("宽 × 高"), the state line, and the buttons of the scrolling mode's commands
// ("完成", "钉住", "保存", "自动滚动", "取消"). Its layout is the resource XML_SCROLL_PANEL,
// written for 100 % and applied at the scale of the monitor at the capture point.
#pragma once

#include "monitor_scale.h"
#include "pixel_rows.h"
#include "scroll_commands.h"

#include <souistd.h>

#include <functional>

class SScrollPreview;

class CScrollPanel : public SOUI::SHostWnd, public ScaleSource {
public:
    // The panel's size at 100 %.
    static constexpr int kBaseWidth = 440, kBaseHeight = 64;

    using CommandSink = std::function<void(ScrollCommand)>;
    // Its widgets follow `scale` (the capture dialog's monitor; null: scale 1).
    explicit CScrollPanel(CommandSink commands, const ScaleSource* scale = nullptr);
    ~CScrollPanel() override;

    // ScaleSource
    MonitorScale Scale() const override { return scale_ ? scale_->Scale() : MonitorScale{}; }

    // Makes the window (hidden) at the scale step; false when it cannot be made.
    bool Make();
    // The panel's size at a scale step.
    static SIZE SizeAt(float scale);
    // Shows it at a desktop rectangle (from PlaceScrollPanel), without activating it.
    void ShowAt(const RECT& at);

    void SetPicture(const PixelRows& picture, SIZE size);
    void SetState(ScrollState state);

    SScrollPreview* Preview() const { return preview_; }
    SOUI::SWindow* SizeLabel() const { return size_; }
    SOUI::SWindow* StateLine() const { return state_; }

    // A test build answers where its widgets are, as the capture dialog does.
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

protected:
    BOOL _HandleEvent(SOUI::SEvtArgs* evt) override;

private:
    CommandSink commands_;
    const ScaleSource* scale_ = nullptr;
    SScrollPreview* preview_ = nullptr;
    SOUI::SWindow* size_ = nullptr;
    SOUI::SWindow* state_ = nullptr;
};
