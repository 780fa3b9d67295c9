// The capture dialog's tool bars: the size label, the operate bar and the attribute bar with
// its groups. What each bar shows comes from toolbar_tables, where it goes from
// bar_placement; this file moves the widgets and tells the canvas.
#include "snapshot_dlg.h"

#include "../control/selector.h"
#include "../control/snapshot_ctrl.h"
#include "bar_placement.h"
#include "toolbar_tables.h"

#include <shlwapi.h>

#include <cstdio>

using namespace SOUI;

namespace {

// The order carries meaning: entry i is the button with id kToolButtonFirst + i, so L"btn_last" is
// 30 and L"btn_rect" is 31. CheckToolButton relies on it.
constexpr const wchar_t* kToolButtonNames[] = {L"btn_last",      L"btn_rect",  L"btn_ellipse",
                                               L"btn_line",      L"btn_arrow", L"btn_doodle",
                                               L"btn_highlight", L"btn_mask",  L"btn_word"};
// Entry i belongs to bit 1 << i of AttrGroup, so L"color_panel" at index 3 is kGroupPalette (8).
// Reordering one without the other shows the wrong groups.
constexpr const wchar_t* kGroupNames[] = {L"other_attrbar", L"word_attrbar",   L"selected_window",
                                          L"color_panel",   L"mosaic_attrbar", L"last_attrbar"};
// x, y, width, height: WriteSelectionIntoEdits and ApplyTypedRect both index the boxes in this
// order.
constexpr const wchar_t* kEditNames[] = {L"edit_x", L"edit_y", L"edit_w", L"edit_h"};
// Smallest to largest, because ChooseDot works out a button's id from its place here.
constexpr const wchar_t* kDotNames[] = {L"btn_smalldot", L"btn_middledot", L"btn_bigdot"};

struct Tooltip {
    const wchar_t* name;
    const wchar_t* text;
};
// The buttons whose tooltips say more than their layout's tip ("btn_last" keeps its own).
constexpr Tooltip kTooltips[] = {
    {L"btn_rect", L"\u65B9\u5F62"},             // 方形
    {L"btn_ellipse", L"\u5706\u5F62"},          // 圆形
    {L"btn_line", L"\u76F4\u7EBF"},             // 直线
    {L"btn_arrow", L"\u7BAD\u5934"},            // 箭头
    {L"btn_doodle", L"\u753B\u7B14"},           // 画笔
    {L"btn_highlight", L"\u8367\u5149\u7B14"},  // 荧光笔
    {L"btn_mask", L"\u9A6C\u8D5B\u514B"},       // 马赛克
    {L"btn_word", L"\u6587\u5B57"},             // 文字
    {L"btn_revoke", L"\u64A4\u9500 (Ctrl+Z), \u91CD\u505A (Ctrl+Y)"},
    {L"btn_rechoose", L"\u64A4\u9500\u5168\u90E8 (Ctrl+Alt+Z)"},
    {L"btn_pin", L"\u56FA\u5B9A (Space)"},
    {L"btn_save", L"\u53E6\u5B58\u4E3A (Ctrl+S)"},
    {L"btn_cancel", L"\u9000\u51FA (Esc)"},
    {L"btn_finish", L"\u590D\u5236\u5230\u526A\u5207\u677F (Enter)"},
};

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The attribute bar's height to plan with before it has been laid out.
int AttrBarFallbackHeight(float step) { return step >= 2.0f ? 64 : 32; }

}  // namespace

// Builds the bars on the first call only. The flag is set before the work, so a nested call
// returns at once. The deferred children have to exist before they can be found by name, and the
// widgets have to be found before any state can be shown in them.
void CSnapshotDlg::EnsureToolbars()
{
    if (toolbarsBuilt_) return;
    toolbarsBuilt_ = true;
    if (SWindow* root = GetRoot()) root->CreateDeferredChildren();
    FindToolbarWidgets();
    ShowStateInToolbars();
}

// Brings freshly created widgets in line with choices that may have been made before they existed.
// The canvas's own tool settings win; the start values serve only while there is no canvas.
void CSnapshotDlg::ShowStateInToolbars()
{
    if (mosaicSlider_) {
        mosaicSlider_->SetRange(5, 50);
        mosaicSlider_->SetValue(canvas_ ? canvas_->Tools().mosaicLevel : ToolState::kStartMosaicLevel);
    }
    CheckToolButton(currentToolButton_);
    // ChooseDot also writes the pen size to the canvas, which is harmless here since the size came
    // from there.
    ChooseDot(DotOfPenSize(canvas_ ? canvas_->Tools().penSize : PenSizeOfDot(kStartDot)));
    SetSelectionColourSwatch(colourIndex_);
    if (fontSizes_ && fontSizes_->GetListView()) {
        SAutoRefPtr<CWordSizeAdapter> adapter;
        // Attach takes over the reference that new created, so the smart pointer releases exactly
        // that one when the block ends.
        adapter.Attach(new CWordSizeAdapter(this));
        fontSizes_->GetListView()->SetAdapter(adapter);
        // The rows go in before SetCurSel below, which needs the chosen row to exist.
        for (const wchar_t* text : kFontSizeTexts) adapter->Append(text);
        fontSizes_->SetCurSel(fontRow_);
    }
    // Nothing to undo until something is drawn.
    if (revokeButton_) revokeButton_->EnableWindow(canvas_ && canvas_->HistoryCount() > 1 ? TRUE : FALSE);
    SetTooltips();
}

// Looks each widget up once and keeps the pointer. A name absent from the layout leaves a null,
// which is why the methods here test a widget before using it. The loop bounds have to match the
// lengths of the name arrays.
void CSnapshotDlg::FindToolbarWidgets()
{
    sizeLabel_ = FindChildByName(L"text_title");
    operateBar_ = FindChildByName(L"operate_bar");
    attrBar_ = FindChildByName(L"attrbar");
    revokeButton_ = FindChildByName(L"btn_revoke");
    fontSizes_ = FindChildByName2<SComboView>(L"cbx_wordsize");
    mosaicSlider_ = FindChildByName2<SSliderBar>(L"slider_mosaic");
    selectedColour_ = FindChildByName(L"selected_color");
    updateButton_ = FindChildByName2<SButton>(L"btn_lastok");
    for (int i = 0; i < 9; ++i) toolButtons_[i] = FindChildByName(kToolButtonNames[i]);
    for (int i = 0; i < 6; ++i) groups_[i] = FindChildByName(kGroupNames[i]);
    for (int i = 0; i < 4; ++i) positionEdits_[i] = FindChildByName(kEditNames[i]);
    for (int i = 0; i < 3; ++i) dotButtons_[i] = FindChildByName(kDotNames[i]);
}

void CSnapshotDlg::SetTooltips()
{
    for (const Tooltip& t : kTooltips)
        if (SWindow* w = FindChildByName(t.name)) w->SetToolTipText(t.text);
    if (updateButton_) updateButton_->SetWindowText(L"\u66F4\u65B0");  // 更新
}

// ---- tools -----------------------------------------------------------------------------------

void CSnapshotDlg::CheckToolButton(int id)
{
    // At most one button ends up checked. An id outside the range, such as -1 for no tool,
    // unchecks the whole row.
    for (int i = 0; i < 9; ++i)
        if (toolButtons_[i]) toolButtons_[i]->SetCheck(i + kToolButtonFirst == id);
}

void CSnapshotDlg::ChooseTool(int id)
{
    if (id < kToolButtonFirst || id > kToolButtonLast) return;
    CheckToolButton(id);
    ShowAttrBar(id, id == currentToolButton_);
    PlaceAttrBar();
    currentToolButton_ = id == currentToolButton_ ? -1 : id;
    // With no tool chosen, or the position bar's, the canvas draws nothing.
    if (canvas_) canvas_->SetTool(KindOfButton(currentToolButton_));
    if (currentToolButton_ == kToolButtonPosition) WriteSelectionIntoEdits();
}

// Sets all six groups from one mask, so groups not named are hidden. For example 13 (1 + 4 + 8)
// shows entries 0, 2 and 3, and 0 hides everything.
void CSnapshotDlg::ShowGroups(int groups)
{
    for (int i = 0; i < 6; ++i)
        if (groups_[i]) groups_[i]->SetVisible((groups & (1 << i)) ? TRUE : FALSE, FALSE);
}

void CSnapshotDlg::ShowAttrBar(int id, bool hideOnly)
{
    // Painted once, when the handler is done: the bar goes and comes back in one repaint.
    if (attrBar_) attrBar_->SetVisible(FALSE, FALSE);
    ShowGroups(0);
    if (hideOnly) return;
    CheckToolButton(id);
    if (attrBar_) attrBar_->SetVisible(TRUE, FALSE);
    ShowGroups(AttrGroupsFor(id));
    if (attrBar_) {
        // The layout is brought up to date at once rather than at the next paint, so that
        // PlaceAttrBar, called right after by ChooseTool, measures the new set of groups.
        attrBar_->RequestRelayout();
        attrBar_->UpdateLayout();
        attrBar_->Invalidate();
    }
}

void CSnapshotDlg::WriteSelectionIntoEdits()
{
    if (!canvas_) return;
    const RECT& s = canvas_->Selection();
    // The last two boxes hold a size, not a corner: a selection from (100, 50) to (400, 250) is
    // written as 100, 50, 300, 200.
    const int values[4] = {(int)s.left, (int)s.top, Width(s), Height(s)};
    for (int i = 0; i < 4; ++i) {
        if (!positionEdits_[i]) return;
        wchar_t text[16];
        swprintf(text, 16, L"%d", values[i]);
        positionEdits_[i]->SetWindowText(text);
    }
}

// ---- colours, dots, fonts, mosaic ------------------------------------------------------------

void CSnapshotDlg::SetSelectionColourSwatch(int index)
{
    if (!selectedColour_) return;
    const COLORREF c = kPalette[index];
    wchar_t text[32];
    // A COLORREF keeps red in its lowest byte: entry 1, 0x231CEE, becomes the text RGB(238,28,35).
    swprintf(text, 32, L"RGB(%d,%d,%d)", GetRValue(c), GetGValue(c), GetBValue(c));
    selectedColour_->SetAttribute(L"colorBkgnd", text);
}

// Passes one palette choice on to new drawings, the text box in use, a picked-up annotation and
// the swatch. Index 0 and the -1 that PaletteIndexOf returns for a foreign colour are ignored, so
// the previous choice stays.
void CSnapshotDlg::ChooseColour(int index)
{
    if (index < 1 || index >= kPaletteSize) return;
    colourIndex_ = index;
    if (canvas_) canvas_->Tools().colour = CanvasColourOf(index);
    // With the text tool, the box being typed in takes the colour too.
    if (canvas_ && canvas_->Tools().tool == kKindText)
        if (CEdit* typing = canvas_->FocusedEditor()) typing->SetTextColor(CanvasColourOf(index));
    // A picked-up annotation takes the colour (one undo step).
    if (SSelector* selector = AsSelector(selector_); selector && selector->HasSelection())
        selector->Editor()->SetColour(CanvasColourOf(index));
    SetSelectionColourSwatch(index);
}

void CSnapshotDlg::ChooseDot(int id)
{
    if (id != kDotSmall && id != kDotMiddle && id != kDotBig) return;
    const int penSize = PenSizeOfDot(id);
    // The ids of the three dots lie two apart, so i = 1 stands for kDotSmall + 2, the middle one.
    for (int i = 0; i < 3; ++i)
        if (dotButtons_[i]) dotButtons_[i]->SetCheck(kDotSmall + 2 * i == id);
    if (canvas_) canvas_->Tools().penSize = penSize;
    // A picked-up annotation takes the size (one undo step).
    if (SSelector* selector = AsSelector(selector_); selector && selector->HasSelection())
        selector->Editor()->SetPenSize(penSize);
}

void CSnapshotDlg::OnDotButton(int id) { ChooseDot(id); }

// The index is a row of kFontSizes, not a size: row 3 means 18. A row outside the table, such as
// -1 for no selection, changes nothing.
void CSnapshotDlg::OnFontSizeChosen(int index)
{
    if (index < 0 || index >= kFontSizeCount) return;
    fontRow_ = index;
    if (fontSizes_) fontSizes_->SetCurSel(index);
    if (canvas_) canvas_->Tools().fontSize = kFontSizes[index];
    if (CEdit* typing = canvas_ ? canvas_->FocusedEditor() : nullptr) typing->SetFontSize(kFontSizes[index]);
}

void CSnapshotDlg::OnMosaicSlider(EventSliderPos* e)
{
    int level = e->nPos;
    if (level < 0) level = 1;
    if (level > 50) level = 50;
    if (canvas_) canvas_->Tools().mosaicLevel = level;
}

// ---- placement -------------------------------------------------------------------------------

void CSnapshotDlg::RefreshSizeLabel()
{
    if (!sizeLabel_ || !canvas_) return;
    const RECT& s = canvas_->Selection();
    wchar_t text[64];
    swprintf(text, 64, L"%d \u00D7 %d", Width(s), Height(s));
    sizeLabel_->SetWindowText(text);
    // Measured after the new text is set, since the width follows the text and the height feeds
    // the placement.
    CSize size = sizeLabel_->GetDesiredSize();
    const POINT p = SizeLabelPosition(s, size.cy);
    sizeLabel_->Move(p.x, p.y, size.cx, size.cy);
    if (currentToolButton_ == kToolButtonPosition) WriteSelectionIntoEdits();
}

void CSnapshotDlg::PlaceOperateBar()
{
    if (!operateBar_ || !canvas_) return;
    const CSize size = operateBar_->GetDesiredSize();
    // Without a label an empty rectangle stands in for it in the placement rule.
    const RECT label = sizeLabel_ ? RECT(sizeLabel_->GetWindowRect()) : RECT{};
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    const POINT p = OperateBarPosition(canvas_->Selection(), client, label, size);
    if (barFirstPlacement_) {
        // Back to the layout once, so that sizes applied for a new scale take effect.
        operateBar_->Move(nullptr);
        wchar_t pos[32];
        swprintf(pos, 32, L"%d,%d", (int)p.x, (int)p.y);
        operateBar_->SetAttribute(L"pos", pos);
        barFirstPlacement_ = false;
    }
    operateBar_->Move(p.x, p.y, size.cx, size.cy);
}

void CSnapshotDlg::PlaceAttrBar()
{
    if (!attrBar_ || !operateBar_ || !canvas_) return;
    CRect client;
    ::GetClientRect(m_hWnd, &client);
    const CSize size = attrBar_->GetDesiredSize();
    const CRect current = attrBar_->GetWindowRect();
    const RECT planned{current.left, current.top, current.left + size.cx, current.top + size.cy};
    const RECT label = sizeLabel_ ? RECT(sizeLabel_->GetWindowRect()) : RECT{};
    const POINT p = AttrBarPosition(operateBar_->GetWindowRect(), planned, label, canvas_->Selection(), client,
                                    AttrBarFallbackHeight(Scale().step));
    wchar_t pos[32];
    swprintf(pos, 32, L"%d,%d", (int)p.x, (int)p.y);
    attrBar_->SetAttribute(L"pos", pos);
}

// ---- the typed position ----------------------------------------------------------------------

void CSnapshotDlg::ApplyTypedRect()
{
    if (!canvas_) return;
    int v[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (!positionEdits_[i]) return;
        v[i] = StrToIntW(positionEdits_[i]->GetWindowText().c_str());
    }
    RECT selection;
    const RECT monitor = canvas_->ScreenRect();
    if (!TypedSelection(v[0], v[1], v[2], v[3], Width(monitor), Height(monitor), &selection)) return;
    canvas_->ApplyTypedSelection(selection);
    PlaceOperateBar();
    PlaceAttrBar();
    RefreshSizeLabel();
}

// ---- following an annotation -----------------------------------------------------------------

void CSnapshotDlg::SyncToAnnotation(EventActivateOperatorAttr* e)
{
    EnsureToolbars();
    const int colourIndex = PaletteIndexOf(e->color);
    if (!e->isText) {
        if (e->activate) ChooseTool(ButtonOfTool(e->operatorType));
        ShowAttrBar(ButtonOfTool(e->operatorType), false);
        ChooseColour(colourIndex);
        ChooseDot(DotOfPenSize(e->size));
        return;
    }
    if (e->activate) ChooseTool(kToolButtonText);
    ShowGroups(0);
    CheckToolButton(kToolButtonText);
    if (attrBar_) attrBar_->SetVisible(TRUE, FALSE);
    ShowGroups(kGroupFont | kGroupColour | kGroupPalette);
    if (attrBar_) {
        attrBar_->RequestRelayout();
        attrBar_->Invalidate();
    }
    ChooseColour(colourIndex);
    const int row = FontRowForTextSize(e->size, Scale().scale);
    if (row >= 0) {
        fontRow_ = row;
        if (fontSizes_) fontSizes_->SetCurSel(row);
        if (canvas_) canvas_->Tools().fontSize = kFontSizes[row];
    }
}
