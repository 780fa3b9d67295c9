/*
 * Gives the rest of the plug-in access to the installer's string stack and variables through one
 * process-wide context. RecordContext must run first in each exported call, because the other
 * functions work directly on the installer's memory through the pointers it stores.
 */
#include "nsis_frame.h"

namespace velloc {

InstallerContext& Context()
{
    static InstallerContext context;
    return context;
}

void RecordContext(HWND parent, int string_size, wchar_t* variables, StackEntry** stack_top, void* extra)
{
    InstallerContext& c = Context();
    c.parent = parent;
    c.string_size = string_size;
    c.variables = variables;
    c.stack_top = stack_top;
    c.extra = extra;
}

bool PopString(wchar_t* buffer, std::size_t buffer_chars)
{
    if (buffer == nullptr || buffer_chars == 0) return false;
    buffer[0] = L'\0';
    StackEntry** top = Context().stack_top;
    if (top == nullptr || *top == nullptr) return false;
    StackEntry* entry = *top;
    // The entry's text is terminated within the string size; never read past it either.
    std::size_t limit = buffer_chars - 1;
    const int string_size = Context().string_size;
    // With string size 100 and a buffer of 260, at most 100 characters are copied; with string
    // size 1024, at most 259.
    if (string_size > 0 && static_cast<std::size_t>(string_size) < limit) {
        limit = static_cast<std::size_t>(string_size);
    }
    std::size_t n = 0;
    while (n < limit && entry->text[n] != L'\0') {
        buffer[n] = entry->text[n];
        ++n;
    }
    buffer[n] = L'\0';
    *top = entry->next;
    GlobalFree(entry);
    return true;
}

void SetUserVariable(int index, const wchar_t* text)
{
    const InstallerContext& c = Context();
    if (index < 0 || index >= kUserVariableCount || c.variables == nullptr || c.string_size <= 0 || text == nullptr) {
        return;
    }
    // The slots lie one after another: with string size 1024, $R0 (index 10) starts at character
    // 10240.
    wchar_t* slot = c.variables + static_cast<std::size_t>(index) * c.string_size;
    int n = 0;
    while (n < c.string_size - 1 && text[n] != L'\0') {
        slot[n] = text[n];
        ++n;
    }
    slot[n] = L'\0';
}

void SetResult(bool ok) { SetUserVariable(kVariableR0, ok ? L"1" : L"0"); }

}  // namespace velloc
