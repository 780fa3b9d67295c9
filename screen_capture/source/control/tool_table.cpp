/*
 * Keeps one constant row per tool and answers the bars' and the canvas's questions from it by
 * scanning the rows. ToolRows and ToolRowCount go together for walks in bar order, while the
 * lookups return a pointer into the same table or null. Nothing here changes at run time, so the
 * row pointers stay valid for the whole run.
 */
#include "tool_table.h"

#include "selection_geometry.h"
#include "tool_state.h"

namespace {

// The bits are 1 | 4 | 8 = 13; the step marker adds kGroupNumber (64), which makes 77.
constexpr int kLines = kGroupDots | kGroupColour | kGroupPalette;

// clang-format off
constexpr ToolRow kTools[] = {
//   kind              button            skin              tooltip                    groups                                     dragMode         textBox clickDraws pixelated
    {kKindRectangle,   L"btn_rect",      L"skin_rect",     L"\u65B9\u5F62",           kLines,                                    kDragShapeTool,  false,  false,     false},  // 方形
    {kKindEllipse,     L"btn_ellipse",   L"skin_ellipse",  L"\u5706\u5F62",           kLines,                                    kDragShapeTool,  false,  false,     false},  // 圆形
    {kKindLine,        L"btn_line",      L"skin_line",     L"\u76F4\u7EBF",           kLines,                                    kDragShapeTool,  false,  false,     false},  // 直线
    {kKindArrow,       L"btn_arrow",     L"skin_arrow",    L"\u7BAD\u5934",           kLines,                                    kDragShapeTool,  false,  false,     false},  // 箭头
    {kKindPen,         L"btn_doodle",    L"skin_doodle",   L"\u753B\u7B14",           kLines,                                    kDragPenTool,    false,  true,      false},  // 画笔
    {kKindHighlighter, L"btn_highlight", L"skin_highlight", L"\u8367\u5149\u7B14",    kLines,                                    kDragNone,       false,  false,     false},  // 荧光笔
    {kKindMosaic,      L"btn_mask",      L"skin_mask",     L"\u9A6C\u8D5B\u514B",     kGroupDots | kGroupMosaic,                 kDragMosaicTool, false,  true,      true},   // 马赛克
    {kKindText,        L"btn_word",      L"skin_word",     L"\u6587\u5B57",           kGroupFont | kGroupColour | kGroupPalette, kDragNone,       true,   true,      false},  // 文字
    {kKindMarker,      L"btn_marker",    L"skin_marker",   L"\u5E8F\u53F7",           kLines | kGroupNumber,                     kDragShapeTool,  false,  true,      false},  // 序号
    {kKindNone,        L"btn_last",      L"skin_last",     L"\u622A\u56FE\u4F4D\u7F6E", kGroupPosition,                          kDragNone,       false,  false,     false},  // 截图位置
};
// clang-format on

}  // namespace

const ToolRow* ToolRows() { return kTools; }

size_t ToolRowCount() { return std::size(kTools); }

// kKindNone finds the position bar's row, while ToolState::kToolNone has no row and gives null.
const ToolRow* ToolOfKind(int kind)
{
    for (const ToolRow& row : kTools)
        if (row.kind == kind) return &row;
    return nullptr;
}

// A row's id is its kind plus 30, so button 30 finds the kKindNone row.
const ToolRow* ToolOfButton(int buttonId)
{
    for (const ToolRow& row : kTools)
        if (row.ButtonId() == buttonId) return &row;
    return nullptr;
}

// The position bar's button gives kKindNone, not kToolNone: both draw nothing, but only the first
// has a row.
int KindOfButton(int buttonId)
{
    const ToolRow* row = ToolOfButton(buttonId);
    return row ? row->kind : ToolState::kToolNone;
}
