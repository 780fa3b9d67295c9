/*
 * Builds the capture's floating bars and keeps them in step with the canvas. EnsureBuilt makes the
 * widgets once; from then on commands arrive through OnCommand, change the ToolState shared with
 * the canvas, and pass on to a picked-up annotation or the box being typed in where that applies.
 * In the other direction the canvas reports region, history and annotation changes, and the bars
 * are refilled and placed again. Placement runs in a chain: the size label's rectangle feeds the
 * operate bar's position, and both feed the attribute bar's.
 */
#include "capture_toolbars.h"

#include "../control/selector.h"
#include "../control/text_edit.h"
#include "tool_table.h"
#include "bar_placement.h"

#include <pugixml.hpp>
#include <shlwapi.h>

#include <algorithm>
#include <cstdio>
#include <string>

using namespace SOUI;

namespace {

// The index is the bit number of the AttrGroup value, so the order must follow the enum:
// number_attrbar at index 6 stands for 1 << 6 = 64.
constexpr const wchar_t* kGroupNames[] = {L"other_attrbar",  L"word_attrbar", L"selected_window", L"color_panel",
                                          L"mosaic_attrbar", L"last_attrbar", L"number_attrbar"};
static_assert(std::size(kGroupNames) == kAttrGroupCount, "a name for each attribute group");
// The order left, top, width, height is shared with WriteSelectionIntoEdits and ApplyTypedRect,
// which go by index.
constexpr const wchar_t* kEditNames[] = {L"edit_x", L"edit_y", L"edit_w", L"edit_h"};
constexpr const wchar_t* kDotNames[] = {L"btn_smalldot", L"btn_middledot", L"btn_bigdot"};

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// Between the operate bar and the attribute bar stacked under it.
constexpr int kStackedGap = 2;

// The attribute bar's height to plan with before it has been laid out.
int AttrBarFallbackHeight(float step) { return step >= 2.0f ? 64 : 32; }

// One button of the operate bar, as the layout would write it.
std::wstring ButtonXml(const wchar_t* name, int id, const wchar_t* skin, const wchar_t* tooltip)
{
    // The pieces go in as they are, without escaping, so names and tooltips must hold no quotes,
    // ampersands or angle brackets. An id of 0 writes no id attribute; commands are made that way
    // and are told apart by name.
    std::wstring xml = L"<autobtn name=\"";
    xml += name;
    xml += L"\"";
    if (id) xml += L" id=\"" + std::to_wstring(id) + L"\"";
    xml += L" class=\"normalimgbtn\" base_skin=\"";
    xml += skin;
    xml += L"\" tip=\"";
    xml += tooltip;
    xml += L"\"/>";
    return xml;
}

}  // namespace

// tools_ points into the canvas's own state, so the canvas must outlive its attachment here. It is
// set and cleared together with canvas_: code that finds tools_ set may count on canvas_ too. The
// selector may be null.
void CaptureToolbars::Attach(BarHost* canvas, SSelector* selector)
{
    canvas_ = canvas;
    selector_ = selector;
    tools_ = canvas ? &canvas->Tools() : nullptr;
}

void CaptureToolbars::EnsureBuilt(const std::vector<BarButton>& commands)
{
    if (built_) return;
    // Set before the work, so a layout that fails to load is not tried again and widgets that were
    // not made stay null.
    built_ = true;
    if (SWindow* root = host_.GetRoot()) {
        // The host's own deferred part (the capture's size label), then the bars.
        root->CreateDeferredChildren();
        pugi::xml_document bars;
        SApplication* app = SApplication::getSingletonPtr();
        if (app && app->LoadXmlDocument(bars, L"LAYOUT:XML_TOOLBARS")) {
            root->CreateChildren(bars.document_element());
            root->RequestRelayout();
        }
    }
    // The order matters: the buttons go into a box from the loaded layout, FindWidgets looks them
    // up by name, and ShowState fills what was found.
    MakeOperateButtons(commands);
    FindWidgets();
    ShowState();
}

void CaptureToolbars::MakeOperateButtons(const std::vector<BarButton>& commands)
{
    SWindow* box = Find(L"tools_btn");
    // Without a canvas every tool is offered; with one, OffersTool decides.
    if (!box) return;
    // The drawing tools, the commands among them, the tools that draw nothing (the position
    // bar), then the other commands; of the tools, those the drawing offers.
    const auto offered = [this](const ToolRow& row) { return !canvas_ || canvas_->OffersTool(row.kind); };
    std::wstring xml;
    for (size_t i = 0; i < ToolRowCount(); ++i) {
        const ToolRow& row = ToolRows()[i];
        if (row.kind != kKindNone && offered(row)) xml += ButtonXml(row.button, row.ButtonId(), row.skin, row.tooltip);
    }
    for (const BarButton& b : commands)
        if (b.amongTools) xml += ButtonXml(b.name, 0, b.skin, b.tooltip);
    for (size_t i = 0; i < ToolRowCount(); ++i) {
        const ToolRow& row = ToolRows()[i];
        if (row.kind == kKindNone && offered(row)) xml += ButtonXml(row.button, row.ButtonId(), row.skin, row.tooltip);
    }
    for (const BarButton& b : commands)
        if (!b.amongTools) xml += ButtonXml(b.name, 0, b.skin, b.tooltip);
    box->CreateChildrenFromXml(xml.c_str());
}

void CaptureToolbars::FindWidgets()
{
    sizeLabel_ = Find(L"text_title");
    operateBar_ = Find(L"operate_bar");
    attrBar_ = Find(L"attrbar");
    fontSizes_ = host_.FindChildByName2<SComboView>(L"cbx_wordsize");
    mosaicSlider_ = host_.FindChildByName2<SSliderBar>(L"slider_mosaic");
    selectedColour_ = Find(L"selected_color");
    updateButton_ = host_.FindChildByName2<SButton>(L"btn_lastok");
    // One entry per table row, null where the tool was not offered, so that index i here is always
    // row i of ToolRows.
    toolButtons_.clear();
    for (size_t i = 0; i < ToolRowCount(); ++i) toolButtons_.push_back(Find(ToolRows()[i].button));
    for (int i = 0; i < kAttrGroupCount; ++i) groups_[i] = Find(kGroupNames[i]);
    markerNumber_ = Find(L"text_marker_number");
    markerMinus_ = Find(L"btn_marker_minus");
    markerPlus_ = Find(L"btn_marker_plus");
    for (int i = 0; i < 4; ++i) positionEdits_[i] = Find(kEditNames[i]);
    for (int i = 0; i < 3; ++i) dotButtons_[i] = Find(kDotNames[i]);
}

// Writes the remembered choices into widgets that have just been made. It takes them from the
// attached ToolState, or from the starting values when no canvas is attached.
void CaptureToolbars::ShowState()
{
    if (mosaicSlider_) {
        mosaicSlider_->SetRange(5, ToolState::kMaxMosaicLevel);
        mosaicSlider_->SetValue(tools_ ? tools_->mosaicLevel : ToolState::kStartMosaicLevel);
    }
    CheckToolButton(currentToolButton_);
    // ChooseDot also writes the pen size back to the tool state, besides checking the dot.
    ChooseDot(DotOfPenSize(tools_ ? tools_->penSize : PenSizeOfDot(kStartDot)));
    SetSelectionColourSwatch(colourIndex_);
    if (fontSizes_ && fontSizes_->GetListView()) {
        SAutoRefPtr<CWordSizeAdapter> adapter;
        // Attach takes over the reference the new object starts with instead of adding one, and
        // the smart pointer releases it at the end of this block.
        adapter.Attach(new CWordSizeAdapter(this));
        fontSizes_->GetListView()->SetAdapter(adapter);
        // The rows go in before SetCurSel below, which needs the remembered row to exist.
        for (const wchar_t* text : kFontSizeTexts) adapter->Append(text);
        fontSizes_->SetCurSel(fontRow_);
    }
    if (updateButton_) updateButton_->SetWindowText(L"\u66F4\u65B0");  // 更新
    ShowMarkerNumber();
}

// Does nothing until the bars are built, or when no widget has the name.
void CaptureToolbars::EnableButton(const wchar_t* name, bool enabled, bool repaintNow)
{
    if (SWindow* button = built_ ? Find(name) : nullptr)
        button->EnableWindow(enabled ? TRUE : FALSE, repaintNow ? TRUE : FALSE);
}

// Returns whether the command was the bars' own; on false the caller can still handle it. Names
// are tested first, then the id ranges.
bool CaptureToolbars::OnCommand(const wchar_t* name, int id)
{
    if (wcscmp(name, L"btn_lastok") == 0) {
        ApplyTypedRect();
        return true;
    }
    if (wcscmp(name, L"btn_marker_minus") == 0 || wcscmp(name, L"btn_marker_plus") == 0) {
        StepMarkerNumber(wcscmp(name, L"btn_marker_plus") == 0 ? +1 : -1);
        return true;
    }
    // A colour button's id is its palette index, so it is passed on unchanged.
    if (id >= 1 && id <= 18) {
        ChooseColour(id);
        return true;
    }
    if (id >= kDotSmall && id <= kDotBig) {
        ChooseDot(id);
        return true;
    }
    if (ToolOfButton(id)) {
        ChooseTool(id);
        return true;
    }
    return false;
}

// ---- tools -----------------------------------------------------------------------------------

void CaptureToolbars::CheckToolButton(int id)
{
    // An id that no row has, such as -1, unchecks every button.
    for (size_t i = 0; i < toolButtons_.size(); ++i)
        if (toolButtons_[i]) toolButtons_[i]->SetCheck(ToolRows()[i].ButtonId() == id);
}

// Works as a toggle: choosing the current tool again hides its attribute bar and leaves no tool
// chosen. An id that is no tool's changes nothing.
void CaptureToolbars::ChooseTool(int id)
{
    if (!ToolOfButton(id)) return;
    CheckToolButton(id);
    // Compared with the old currentToolButton_, so this must come before the assignment below.
    // PlaceAttrBar follows because it measures the bar, and BarsSize counts only visible bars.
    ShowAttrBar(id, id == currentToolButton_);
    PlaceAttrBar();
    currentToolButton_ = id == currentToolButton_ ? -1 : id;
    // With no tool chosen, or the position bar's, the canvas draws nothing.
    if (canvas_) canvas_->SetTool(KindOfButton(currentToolButton_));
    if (currentToolButton_ == kToolButtonPosition) WriteSelectionIntoEdits();
}

// Ends with no tool whatever was chosen before, where ChooseTool would toggle. The id passed to
// ShowAttrBar has no effect here, because hideOnly returns before it is used.
void CaptureToolbars::LetGoOfTool()
{
    if (currentToolButton_ != -1) ShowAttrBar(currentToolButton_, true);
    CheckToolButton(-1);
    currentToolButton_ = -1;
    if (canvas_) canvas_->SetTool(KindOfButton(-1));
}

// Shows exactly the groups whose bits are set, and 0 hides them all. The marker's 77 = 1 + 4 + 8 +
// 64 shows indexes 0, 2, 3 and 6.
void CaptureToolbars::ShowGroups(int groups)
{
    for (int i = 0; i < kAttrGroupCount; ++i)
        if (groups_[i]) groups_[i]->SetVisible((groups & (1 << i)) ? TRUE : FALSE, FALSE);
    // The number depends on the markers placed on the canvas, so it is worked out again as its
    // group comes up.
    if (groups & kGroupNumber) ShowMarkerNumber();
}

void CaptureToolbars::ShowAttrBar(int id, bool hideOnly)
{
    // Painted once, when the handler is done: the bar goes and comes back in one repaint.
    if (attrBar_) attrBar_->SetVisible(FALSE, FALSE);
    ShowGroups(0);
    if (hideOnly) return;
    CheckToolButton(id);
    if (attrBar_) attrBar_->SetVisible(TRUE, FALSE);
    ShowGroups(AttrGroupsFor(id));
    if (attrBar_) {
        attrBar_->RequestRelayout();
        // Lays the bar out at once, as ChooseTool measures it right after this.
        attrBar_->UpdateLayout();
        attrBar_->Invalidate();
    }
}

void CaptureToolbars::WriteSelectionIntoEdits()
{
    if (!canvas_) return;
    const RECT& s = canvas_->Selection();
    // A region from (100, 50) to (400, 250) is written as 100, 50, 300, 200: a size, not the far
    // corner.
    const int values[4] = {(int)s.left, (int)s.top, Width(s), Height(s)};
    for (int i = 0; i < 4; ++i) {
        if (!positionEdits_[i]) return;
        wchar_t text[16];
        swprintf(text, 16, L"%d", values[i]);
        positionEdits_[i]->SetWindowText(text);
    }
}

// ---- colours, dots, fonts, mosaic ------------------------------------------------------------

void CaptureToolbars::SetSelectionColourSwatch(int index)
{
    // The index must be a valid palette row; ChooseColour checks it before coming here.
    if (!selectedColour_) return;
    const COLORREF c = kPalette[index];
    wchar_t text[32];
    swprintf(text, 32, L"RGB(%d,%d,%d)", GetRValue(c), GetGValue(c), GetBValue(c));
    selectedColour_->SetAttribute(L"colorBkgnd", text);
}

void CaptureToolbars::ChooseColour(int index)
{
    // Row 0 cannot be chosen. An index out of range leaves the tool, the annotation and the swatch
    // as they were.
    if (index < 1 || index >= kPaletteSize) return;
    colourIndex_ = index;
    if (tools_) tools_->colour = CanvasColourOf(index);
    // With the text tool, the box being typed in takes the colour too.
    const ToolRow* tool = tools_ ? ToolOfKind(tools_->tool) : nullptr;
    // A tool was found only if tools_ is set, and Attach sets canvas_ along with it, so canvas_
    // needs no test of its own.
    if (tool && tool->textBox)
        if (CEdit* typing = canvas_->FocusedEditor()) typing->SetTextColor(CanvasColourOf(index));
    // A picked-up annotation takes the colour (one undo step).
    if (selector_ && selector_->HasSelection()) selector_->Editor()->SetColour(CanvasColourOf(index));
    SetSelectionColourSwatch(index);
}

// Sets the pen size for the next strokes and for a picked-up annotation, and checks the matching
// dot.
void CaptureToolbars::ChooseDot(int id)
{
    // The dots' ids are counted two apart (kDotSmall + 2 * i below), so the range in OnCommand
    // also lets in ids between them; those stop here.
    if (id != kDotSmall && id != kDotMiddle && id != kDotBig) return;
    const int penSize = PenSizeOfDot(id);
    for (int i = 0; i < 3; ++i)
        if (dotButtons_[i]) dotButtons_[i]->SetCheck(kDotSmall + 2 * i == id);
    if (tools_) tools_->penSize = penSize;
    // A picked-up annotation takes the size (one undo step).
    if (selector_ && selector_->HasSelection()) selector_->Editor()->SetPenSize(penSize);
}

void CaptureToolbars::StepMarkerNumber(int delta)
{
    if (!tools_ || !canvas_) return;
    // Step reports whether the number changed; at a limit the display is left alone.
    if (tools_->nextMarker.Step(delta, canvas_->PlacedMarkers())) ShowMarkerNumber();
}

// Shows the next number and enables - and + only where a step that way is possible. It runs after
// each history change, since placed markers affect both.
void CaptureToolbars::ShowMarkerNumber()
{
    if (!tools_ || !canvas_) return;
    const std::vector<MarkerSlot> placed = canvas_->PlacedMarkers();
    const NextMarkerNumber& next = tools_->nextMarker;
    if (markerNumber_) {
        const std::wstring text = std::to_wstring(next.Shown(placed));
        // Sets the text only when it differs, which spares a needless update.
        if (wcscmp(markerNumber_->GetWindowText().c_str(), text.c_str()) != 0)
            markerNumber_->SetWindowText(text.c_str());
    }
    if (markerMinus_) markerMinus_->EnableWindow(next.CanStep(-1, placed) ? TRUE : FALSE);
    if (markerPlus_) markerPlus_->EnableWindow(next.CanStep(+1, placed) ? TRUE : FALSE);
}

// Reached from the drop-down's rows and from StartOver. The size goes to the tool state for new
// boxes and to the box being typed in, if there is one.
void CaptureToolbars::OnFontSizeChosen(int index)
{
    if (index < 0 || index >= kFontSizeCount) return;
    fontRow_ = index;
    if (fontSizes_) fontSizes_->SetCurSel(index);
    if (tools_) tools_->fontSize = kFontSizes[index];
    if (CEdit* typing = canvas_ ? canvas_->FocusedEditor() : nullptr) typing->SetFontSize(kFontSizes[index]);
}

void CaptureToolbars::OnMosaicSlider(int position)
{
    int level = position;
    if (level < 0) level = 1;
    // ShowState gives the slider a range of 5 to 50, so its own positions pass through unchanged;
    // a larger value such as 70 becomes 50.
    if (level > ToolState::kMaxMosaicLevel) level = ToolState::kMaxMosaicLevel;
    if (tools_) tools_->mosaicLevel = level;
}

// ---- placement -------------------------------------------------------------------------------

void CaptureToolbars::RefreshSizeLabel()
{
    if (!sizeLabel_ || !canvas_) return;
    const RECT& s = canvas_->Selection();
    wchar_t text[64];
    swprintf(text, 64, L"%d \u00D7 %d", Width(s), Height(s));
    sizeLabel_->SetWindowText(text);
    // Measured after the text is set, because the label's width follows its text.
    CSize size = sizeLabel_->GetDesiredSize();
    // With a label 20 pixels high, a region top at 100 puts it at 79; a top at 15 would give -6,
    // so it goes at 15, inside the region.
    const POINT p = SizeLabelPosition(s, size.cy);
    sizeLabel_->Move(p.x, p.y, size.cx, size.cy);
    // While the position bar is chosen, its edits follow the region as it changes.
    if (currentToolButton_ == kToolButtonPosition) WriteSelectionIntoEdits();
}

void CaptureToolbars::PlaceOperateBar()
{
    if (!operateBar_ || !canvas_) return;
    const CSize size = operateBar_->GetDesiredSize();
    if (!canvas_->BarsFollowRegion()) {
        // The host places the bars' window; the operate bar is its first row.
        operateBar_->Move(0, 0, size.cx, size.cy);
        return;
    }
    // The label's rectangle helps choose the bar's side of the region, so RegionMoving and
    // RegionFixed refresh the label before they place this bar.
    const RECT label = sizeLabel_ ? RECT(sizeLabel_->GetWindowRect()) : RECT{};
    CRect client;
    ::GetClientRect(host_.GetHwnd(), &client);
    // On a 1920 x 1080 client, a region with right edge 1200 and bottom 700 and a bar of 600 x 40
    // give x = 600. Below fits, as 40 + 10 is less than 1080 - 700 - 4, so y = 710.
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

// Reads the operate bar's rectangle, so that bar must be in place first.
void CaptureToolbars::PlaceAttrBar()
{
    if (!attrBar_ || !operateBar_ || !canvas_) return;
    CRect client;
    ::GetClientRect(host_.GetHwnd(), &client);
    const CSize size = attrBar_->GetDesiredSize();
    if (!canvas_->BarsFollowRegion()) {
        // Its second row, under the operate bar; the host fits its window around both.
        const CRect operate = operateBar_->GetWindowRect();
        // Moved before BarsSize is called, which reads the bars' actual rectangles. An operate bar
        // ending at 40 puts this one at 42.
        attrBar_->Move(0, operate.bottom + kStackedGap, size.cx, size.cy);
        canvas_->BarsResized(BarsSize());
        return;
    }
    const CRect current = attrBar_->GetWindowRect();
    // Takes the size the bar wants for the groups now shown, since its current rectangle may still
    // have the size of another tool's groups. AttrBarPosition uses only the width and height of
    // this rectangle; with a height of 0 it plans with 32, or 64 from a scale step of 2.
    const RECT planned{current.left, current.top, current.left + size.cx, current.top + size.cy};
    const RECT label = sizeLabel_ ? RECT(sizeLabel_->GetWindowRect()) : RECT{};
    const POINT p = AttrBarPosition(operateBar_->GetWindowRect(), planned, label, canvas_->Selection(), client,
                                    AttrBarFallbackHeight(scale_.Scale().step));
    wchar_t pos[32];
    swprintf(pos, 32, L"%d,%d", (int)p.x, (int)p.y);
    attrBar_->SetAttribute(L"pos", pos);
}

// ---- the typed position ----------------------------------------------------------------------

void CaptureToolbars::ApplyTypedRect()
{
    if (!canvas_) return;
    int v[4] = {};
    for (int i = 0; i < 4; ++i) {
        // A missing edit stops everything before the region is touched.
        if (!positionEdits_[i]) return;
        // Text that is not a number reads as 0, so an empty width or height makes TypedSelection
        // refuse the rectangle.
        v[i] = StrToIntW(positionEdits_[i]->GetWindowText().c_str());
    }
    RECT selection;
    const RECT monitor = canvas_->ScreenRect();
    // Only the monitor's size is passed, so the typed numbers count from its top-left corner. X
    // 100 with W -50 selects from 50 to 100.
    if (!TypedSelection(v[0], v[1], v[2], v[3], Width(monitor), Height(monitor), &selection)) return;
    canvas_->ApplyTypedSelection(selection);
    // The attribute bar is placed against the operate bar, so it comes second.
    PlaceOperateBar();
    PlaceAttrBar();
    RefreshSizeLabel();
}

// ---- what the canvas tells -------------------------------------------------------------------

void CaptureToolbars::RegionPicking()
{
    // Pointer moves that leave the region as it was stop here, without measuring the label again.
    if (!canvas_ || EqualRect(&canvas_->Selection(), &cachedSelection_)) return;
    cachedSelection_ = canvas_->Selection();
    if (sizeLabel_ && !sizeLabel_->IsVisible()) sizeLabel_->SetVisible(TRUE, TRUE);
    RefreshSizeLabel();
}

void CaptureToolbars::RegionMoving()
{
    // The attribute bar is not moved here; HideAttrBarForMove and ShowAttrBarAfterMove deal with
    // it.
    RefreshSizeLabel();
    PlaceOperateBar();
}

void CaptureToolbars::RegionFixed()
{
    for (SWindow* w : {sizeLabel_, operateBar_})
        if (w && !w->IsVisible()) w->SetVisible(TRUE, TRUE);
    RefreshSizeLabel();
    PlaceOperateBar();
}

void CaptureToolbars::HideAttrBarForMove()
{
    if (attrBar_ && attrBar_->IsVisible()) {
        // Remembers that the move hid the bar, so that a bar already hidden for lack of a tool
        // does not come up afterwards. A second call finds it hidden and keeps the flag.
        attrBarHiddenByMove_ = true;
        attrBar_->SetVisible(FALSE, TRUE);
    }
}

void CaptureToolbars::ShowAttrBarAfterMove()
{
    if (attrBarHiddenByMove_ && attrBar_) {
        // Placed while still hidden, so that it appears at its new position.
        PlaceAttrBar();
        attrBar_->SetVisible(TRUE, TRUE);
        attrBarHiddenByMove_ = false;
    }
}

void CaptureToolbars::HistoryChanged(bool historyEmpty)
{
    // With nothing drawn and no tool chosen, the pointer goes back to moving the region. The
    // position bar counts as a chosen tool here, since its button id is not -1.
    if (historyEmpty && currentToolButton_ == -1 && tools_) tools_->active = false;
    ShowMarkerNumber();
}

// Makes the bars show an annotation's tool, colour and size. Text takes the text tool's row
// whatever operatorType says, and a kind without a row changes nothing.
void CaptureToolbars::SyncToAnnotation(EventActivateOperatorAttr* e)
{
    const ToolRow* tool = ToolOfKind(e->isText ? kKindText : e->operatorType);
    if (!tool) return;
    const int button = tool->ButtonId();
    const int colourIndex = PaletteIndexOf(e->color);
    if (e->activate) ChooseTool(button);
    // The annotation's size is a pen size, or a font's pixel height for a tool with a font.
    if (!(tool->groups & kGroupFont)) {
        ShowAttrBar(button, false);
        ChooseColour(colourIndex);
        ChooseDot(DotOfPenSize(e->size));
        return;
    }
    ShowGroups(0);
    CheckToolButton(button);
    if (attrBar_) attrBar_->SetVisible(TRUE, FALSE);
    ShowGroups(tool->groups);
    if (attrBar_) {
        attrBar_->RequestRelayout();
        attrBar_->Invalidate();
    }
    ChooseColour(colourIndex);
    const int row = FontRowForTextSize(e->size, scale_.Scale().scale);
    // A negative row means that no listed size fits, and the font choice stays. The row is written
    // directly because OnFontSizeChosen would also change the font of the box being typed in.
    if (row >= 0) {
        fontRow_ = row;
        if (fontSizes_) fontSizes_->SetCurSel(row);
        if (tools_) tools_->fontSize = kFontSizes[row];
    }
}

// ---- starting over ---------------------------------------------------------------------------

void CaptureToolbars::StartOver()
{
    // Hides the bars without destroying them; built_ stays set and the same widgets serve the next
    // capture.
    for (SWindow* w : {sizeLabel_, operateBar_, attrBar_})
        if (w) w->SetVisible(FALSE, TRUE);
    // This and ChooseColour also write to a picked-up annotation, so the selector should have let
    // go of it by now.
    ChooseDot(kStartDot);
    ChooseColour(kResetColourIndex);
    CheckToolButton(-1);
    if (mosaicSlider_) mosaicSlider_->SetValue(ToolState::kStartMosaicLevel);
    if (tools_) tools_->mosaicLevel = ToolState::kStartMosaicLevel;
    OnFontSizeChosen(kResetFontRow);
    currentToolButton_ = -1;
    ShowMarkerNumber();
    // Forgets the last region, so that the next one picked brings the size label back even if it
    // equals the old one.
    cachedSelection_ = RECT{};
}

// The far right and bottom edges serve as the size because the rows start at (0, 0). An operate
// bar of 600 x 40 with an attribute bar ending at (500, 74) gives 600 x 74; with both hidden it is
// 0 x 0.
SIZE CaptureToolbars::BarsSize() const
{
    SIZE size{0, 0};
    for (SWindow* bar : {operateBar_, attrBar_}) {
        if (!bar || !bar->IsVisible()) continue;
        const CRect r = bar->GetWindowRect();
        size.cx = std::max<LONG>(size.cx, r.right);
        size.cy = std::max<LONG>(size.cy, r.bottom);
    }
    return size;
}

// Returns true when the point is on a visible bar, so that the double click does not count for the
// canvas beneath.
bool CaptureToolbars::TakeDoubleClick(POINT p)
{
    if (attrBar_ && attrBar_->IsVisible() && attrBar_->GetWindowRect().PtInRect(p)) return true;
    if (!operateBar_ || !operateBar_->IsVisible() || !operateBar_->GetWindowRect().PtInRect(p)) return false;
    // A double click on a tool button counts as another choice of it, so ChooseTool lets go of a
    // tool that was already current. Elsewhere on the bar the click is only taken.
    for (size_t i = 0; i < toolButtons_.size(); ++i)
        if (toolButtons_[i] && toolButtons_[i]->GetWindowRect().PtInRect(p)) ChooseTool(ToolRows()[i].ButtonId());
    return true;
}
