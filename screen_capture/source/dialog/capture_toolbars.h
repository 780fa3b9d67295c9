// The tool bars of a drawing: the size label above the region, the operate bar below it and
// the attribute bar beside that, with the widgets in them. The capture dialog lays them out
// around its region, and the pinned window around itself while it is edited. This part owns
// those widgets, and every write the bars make to the drawing's tool state goes through it. The operate bar's
// buttons are made from the tables: a button for each tool row (tool_table), and the
// commands' buttons the dialog hands over. What each bar shows comes from toolbar_tables,
// where it goes from bar_placement.
#pragma once

#include "../control/bar_host.h"
#include "../control/editor_events.h"
#include "../control/word_size_adapter.h"
#include "monitor_scale.h"
#include "toolbar_tables.h"

#include <souistd.h>

#include <vector>

class SSelector;

// A command's button on the operate bar.
struct BarButton {
    const wchar_t* name;
    const wchar_t* skin;  // base skin
    const wchar_t* tooltip;
    // Among the tools (after the drawing tools, before the position bar), or after them all.
    bool amongTools;
};

class CaptureToolbars : public WordSizeAdapterCallback {
public:
    // The bars live in the host's layout (its deferred part); the scale is the host's.
    CaptureToolbars(SOUI::SHostWnd& host, const ScaleSource& scale) : host_(host), scale_(scale) {}

    // The drawing whose tool state the bars write and show, and its selector (either may be
    // missing). Before anything else.
    void Attach(BarHost* canvas, SSelector* selector);

    // The bars are built from the layout's deferred part after the first paint, or when an
    // event needs them sooner, with a button for every tool and for each of these commands;
    // then they take the state chosen so far.
    void EnsureBuilt(const std::vector<BarButton>& commands);
    bool Built() const { return built_; }

    // A click on a widget of the bars (tool, dot size, colour, the next marker number's - and
    // +, "更新"); false when it was not theirs.
    bool OnCommand(const wchar_t* name, int id);
    void OnMosaicSlider(int position);
    // WordSizeAdapterCallback: a row of the font drop-down was chosen.
    void OnFontSizeChosen(int index) override;

    // A tool button was chosen; choosing the current one again deselects it.
    void ChooseTool(int buttonId);
    int CurrentToolButton() const { return currentToolButton_; }
    // A palette index (1-18); -1 changes nothing.
    void ChooseColour(int index);
    // A dot-size button (kDotSmall, kDotMiddle, kDotBig).
    void ChooseDot(int id);
    // - or +: the next marker number one down or up (within 1 to 99).
    void StepMarkerNumber(int delta);
    // Hides every attribute group; unless hideOnly, shows the bar with the groups of tool id.
    void ShowAttrBar(int id, bool hideOnly);
    // The typed X, Y, W, H become the region.
    void ApplyTypedRect();
    // A command's button shows whether the command can run now; repainted at once when asked
    // (not while the bars are being built: that would paint the whole window).
    void EnableButton(const wchar_t* name, bool enabled, bool repaintNow);

    // ---- what the canvas tells ----
    // A region is being dragged out or hovered: the size label follows it.
    void RegionPicking();
    // The fixed region moves or resizes: the label and the operate bar follow.
    void RegionMoving();
    // The region became fixed: the label and the operate bar show.
    void RegionFixed();
    // A drag of the region hides the attribute bar until it ends.
    void HideAttrBarForMove();
    void ShowAttrBarAfterMove();
    // The history changed; nothing left to undo and no tool chosen: the pointer moves the
    // region again. The next marker number follows what is placed.
    void HistoryChanged(bool historyEmpty);
    // No tool chosen, its attribute bar gone: a press picks a drawing up.
    void LetGoOfTool();
    // Brings the bars in line with an annotation that was picked or drawn.
    void SyncToAnnotation(EventActivateOperatorAttr* e);

    // Back to region selection: the bars go, and the first choices come back (colour 4,
    // middle dot, font 20, no tool, the mosaic's first level).
    void StartOver();
    // The dialog moved to another monitor: the bars are placed from the layout once more,
    // so that sizes applied at the new scale take effect.
    void MonitorChanged() { barFirstPlacement_ = true; }
    // A double click on a bar is two clicks on it (on a tool button: that tool): true when
    // the point is on a bar that shows.
    bool TakeDoubleClick(POINT p);
    // The bars' extent from the top-left corner of their window (what shows of them).
    SIZE BarsSize() const;
    SOUI::SWindow* OperateBar() const { return operateBar_; }
    SOUI::SWindow* AttrBar() const { return attrBar_; }

private:
    SOUI::SWindow* Find(const wchar_t* name) { return host_.FindChildByName(name); }
    void MakeOperateButtons(const std::vector<BarButton>& commands);
    void FindWidgets();
    void ShowState();
    void CheckToolButton(int id);
    void ShowGroups(int groups);
    void WriteSelectionIntoEdits();
    void SetSelectionColourSwatch(int index);
    // The next marker number as the sequence and the choice give it, - and + enabled where
    // they can change it.
    void ShowMarkerNumber();
    void RefreshSizeLabel();
    void PlaceOperateBar();
    void PlaceAttrBar();

    SOUI::SHostWnd& host_;
    const ScaleSource& scale_;
    BarHost* canvas_ = nullptr;
    SSelector* selector_ = nullptr;
    ToolState* tools_ = nullptr;

    SOUI::SComboView* fontSizes_ = nullptr;
    SOUI::SWindow* sizeLabel_ = nullptr;
    SOUI::SWindow* operateBar_ = nullptr;
    SOUI::SWindow* attrBar_ = nullptr;
    // "other_attrbar", "word_attrbar", "selected_window", "color_panel", "mosaic_attrbar",
    // "last_attrbar", "number_attrbar", in the order of the AttrGroup bits.
    SOUI::SWindow* groups_[kAttrGroupCount] = {};
    SOUI::SWindow* selectedColour_ = nullptr;
    SOUI::SWindow* positionEdits_[4] = {};  // x, y, w, h
    SOUI::SWindow* updateButton_ = nullptr;
    // The tool buttons, in the tool table's order.
    std::vector<SOUI::SWindow*> toolButtons_;
    SOUI::SWindow* dotButtons_[3] = {};  // small, middle, big
    SOUI::SSliderBar* mosaicSlider_ = nullptr;
    SOUI::SWindow* markerNumber_ = nullptr;
    SOUI::SWindow* markerMinus_ = nullptr;
    SOUI::SWindow* markerPlus_ = nullptr;
    bool built_ = false;
    int currentToolButton_ = -1;
    int colourIndex_ = kStartColourIndex;  // palette index of the chosen colour
    int fontRow_ = kStartFontRow;          // row of the font drop-down
    RECT cachedSelection_{};
    bool barFirstPlacement_ = true;
    bool attrBarHiddenByMove_ = false;
};
