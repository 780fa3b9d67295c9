// The NSIS plug-in frame: the installer context, the string stack and the
// user variables. NSIS ships no header for this interface; these declarations follow the
// layout that the plug-in interface publishes.
#pragma once

#include <windows.h>

#include <cstddef>

namespace velloc {

// One entry of the installer's string stack: a GlobalAlloc'ed block holding the link to
// the next entry followed by the text (string size characters, terminated).
struct StackEntry {
    StackEntry* next;
    wchar_t text[1];
};

// The five arguments of every export, recorded at the start of each call.
struct InstallerContext {
    HWND parent = nullptr;             // recorded, not used
    int string_size = 0;               // characters per stack entry and per variable
    wchar_t* variables = nullptr;      // 25 slots of string_size characters
    StackEntry** stack_top = nullptr;  // the installer's stack
    void* extra = nullptr;             // recorded, not used
};

constexpr int kUserVariableCount = 25;
constexpr int kVariableR0 = 10;

// The process-wide context; overwritten by every exported call.
InstallerContext& Context();
void RecordContext(HWND parent, int string_size, wchar_t* variables, StackEntry** stack_top, void* extra);

// Pops the top entry into buffer (buffer_chars characters, terminator included). A longer
// text is cut to buffer_chars - 1 characters and stays terminated. The entry is unlinked
// and freed with GlobalFree. False (buffer emptied) when there is no stack or it is empty.
bool PopString(wchar_t* buffer, std::size_t buffer_chars);

// Copies text into user variable slot index (0..24); other indices, or a missing
// variable block, are ignored. The text is cut to the string size.
void SetUserVariable(int index, const wchar_t* text);

// Writes "1" or "0" into $R0.
void SetResult(bool ok);

}  // namespace velloc
