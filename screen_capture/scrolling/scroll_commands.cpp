/*
 * One table ties each command to its button, tip and key, and the key lookup scans that same
 * table, so an edited row changes both. The remaining functions turn a state or a size into
 * display text.
 */
#include "scroll_commands.h"

#include <cstdio>
#include <string>

const std::array<ScrollCommandRow, 5>& ScrollCommands()
{
    static const std::array<ScrollCommandRow, 5> rows{{
        {ScrollCommand::Finish, L"btn_scroll_finish", L"完成", VK_RETURN, false},
        {ScrollCommand::Pin, L"btn_scroll_pin", L"钉住", VK_SPACE, false},
        {ScrollCommand::Save, L"btn_scroll_save", L"保存", 'S', true},
        {ScrollCommand::AutoScroll, L"btn_scroll_auto", L"自动滚动", 'A', false},
        {ScrollCommand::Cancel, L"btn_scroll_cancel", L"取消", VK_ESCAPE, false},
    }};
    return rows;
}

std::optional<ScrollCommand> ScrollCommandForKey(UINT key, bool ctrl)
{
    // Ctrl has to match exactly: S alone and Ctrl+A both find no row.
    for (const ScrollCommandRow& row : ScrollCommands())
        if (row.key == key && row.ctrl == ctrl) return row.command;
    return std::nullopt;
}

const wchar_t* ScrollStateText(ScrollState state)
{
    switch (state) {
    case ScrollState::ByHand: return L"滚动页面即可拼接，按 A 自动滚动";
    case ScrollState::Auto: return L"正在自动滚动，按任意键停止";
    case ScrollState::TooFast: return L"滚动过快，请往回滚动一点";
    case ScrollState::AtEnd: return L"已到页面末尾";
    case ScrollState::AtLimit: return L"已达长度上限，不再截取";
    }
    // Only a value outside the enumerators gets here.
    return L"";
}

std::wstring ScrollSizeText(SIZE picture)
{
    wchar_t text[48];
    // Two 32-bit numbers take at most 11 characters each; with the separator and the terminator
    // that is 26 of the 48.
    std::swprintf(text, 48, L"%ld × %ld", (long)picture.cx, (long)picture.cy);
    return text;
}
