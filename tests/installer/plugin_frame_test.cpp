// The plug-in frame: popping into fixed buffers, $R0, and the exports of the real 64-bit
// Velloc.dll called the way NSIS calls them, including stacks NSIS would never hand over.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "nsis_frame.h"
#include "nsis_stack.h"

namespace {

using Export = void(__cdecl*)(HWND, int, wchar_t*, velloc::StackEntry**, void*);

// The DLL sits beside the test program (copied there by the build).
class PluginDll {
public:
    // Builds the full path from the running program's own, so the DLL does not depend on the
    // current directory or the search path. A failed load leaves module_ null.
    PluginDll()
    {
        wchar_t path[MAX_PATH];
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring dir(path);
        // Keeps the last backslash: "C:\t\a.exe" is cut to the 5 characters "C:\t\".
        dir.resize(dir.find_last_of(L'\\') + 1);
        module_ = LoadLibraryW((dir + L"Velloc.dll").c_str());
    }
    ~PluginDll()
    {
        if (module_) FreeLibrary(module_);
    }
    // Gives null both for a missing DLL and for a missing export. The pointer is usable only while
    // this object lives, as the destructor unloads the DLL.
    Export Get(const char* name) const
    {
        return module_ ? reinterpret_cast<Export>(reinterpret_cast<void*>(GetProcAddress(module_, name))) : nullptr;
    }

private:
    HMODULE module_ = nullptr;
};

TEST(PopString, TakesTheTopEntryWholeAndUnlinksIt)
{
    NsisStack stack;
    stack.Push(L"below");
    stack.Push(L"top text");
    // PopString takes no stack argument; it works on what was recorded last, so each test records
    // its own stack before popping.
    velloc::RecordContext(nullptr, stack.string_size(), stack.variables(), stack.top(), nullptr);
    wchar_t buffer[50];
    ASSERT_TRUE(velloc::PopString(buffer, 50));
    EXPECT_EQ(std::wstring(buffer), L"top text");
    EXPECT_EQ(stack.Depth(), 1u);
    EXPECT_EQ(stack.Top(), L"below");
}

TEST(PopString, CutsToTheBufferAndStaysTerminated)
{
    const struct {
        size_t length;
        size_t buffer_chars;
        size_t expected;
    } cases[] = {{49, 50, 49}, {50, 50, 49}, {60, 50, 49}, {259, 260, 259}, {300, 260, 259}, {0, 50, 0}, {1, 1, 0}};
    for (const auto& c : cases) {
        NsisStack stack;
        std::wstring text;
        // Running letters instead of one repeated character, so that text copied from the wrong
        // position would be noticed.
        for (size_t i = 0; i < c.length; ++i) text += static_cast<wchar_t>(L'a' + i % 26);
        stack.Push(text);
        velloc::RecordContext(nullptr, stack.string_size(), stack.variables(), stack.top(), nullptr);
        std::wstring buffer(c.buffer_chars + 8, L'#');  // '#' beyond the buffer must stay
        ASSERT_TRUE(velloc::PopString(&buffer[0], c.buffer_chars)) << c.length;
        EXPECT_EQ(std::wstring(buffer.c_str()), text.substr(0, c.expected)) << c.length;
        EXPECT_EQ(buffer.substr(c.buffer_chars), std::wstring(8, L'#')) << c.length;
        // The entry is gone even when its text was cut; the remainder is not left for the next
        // pop.
        EXPECT_EQ(stack.Depth(), 0u);
    }
}

TEST(PopString, FailsWithoutStackOrOnEmptyStack)
{
    // Old content shows that a failed pop empties the buffer, so a caller that ignores the result
    // does not read stale text.
    wchar_t buffer[8] = L"old";
    velloc::RecordContext(nullptr, 1024, nullptr, nullptr, nullptr);
    EXPECT_FALSE(velloc::PopString(buffer, 8));
    EXPECT_EQ(buffer[0], L'\0');
    NsisStack empty;
    // The other kind of nothing: here the pointer to the stack is valid, but the top it points to
    // is null.
    velloc::RecordContext(nullptr, empty.string_size(), empty.variables(), empty.top(), nullptr);
    EXPECT_FALSE(velloc::PopString(buffer, 8));
}

TEST(UserVariables, WritesSlotsUpTo24AndIgnoresOthers)
{
    // Slots of 16 characters, small enough for a short literal to overflow one: 15 characters and
    // the terminator remain.
    NsisStack stack(16);
    velloc::RecordContext(nullptr, stack.string_size(), stack.variables(), stack.top(), nullptr);
    velloc::SetUserVariable(24, L"last");
    // The block has 25 slots, 0 to 24, so 25 and -1 would be written outside it.
    velloc::SetUserVariable(25, L"beyond");
    velloc::SetUserVariable(-1, L"before");
    velloc::SetUserVariable(0, L"a text longer than sixteen");
    EXPECT_EQ(stack.Variable(24), L"last");
    EXPECT_EQ(stack.Variable(0), L"a text longer t");  // cut to the string size
    velloc::SetResult(true);
    EXPECT_EQ(stack.R0(), L"1");
    velloc::SetResult(false);
    EXPECT_EQ(stack.R0(), L"0");
    velloc::RecordContext(nullptr, 16, nullptr, nullptr, nullptr);
    velloc::SetResult(true);  // no variables: nothing to write, no crash
}

TEST(Exports, AreThereUndecorated)
{
    PluginDll dll;
    for (const char* name : {"CreateTaskbarShortcut", "RemoveTaskbarShortcut", "SendGetHttp", "SendPostHttp"}) {
        EXPECT_NE(dll.Get(name), nullptr) << name;
    }
}

TEST(Exports, MissingOrEmptyStackGivesZeroAndDoesNothing)
{
    PluginDll dll;
    for (const char* name : {"CreateTaskbarShortcut", "RemoveTaskbarShortcut", "SendGetHttp", "SendPostHttp"}) {
        Export fn = dll.Get(name);
        ASSERT_NE(fn, nullptr);
        NsisStack stack;
        // A value no export writes, so "0" afterwards proves that the call stored a result. It is
        // set again before the second call for the same reason.
        stack.SetVariable(velloc::kVariableR0, L"unset");
        fn(nullptr, stack.string_size(), stack.variables(), nullptr, nullptr);  // no stack at all
        EXPECT_EQ(stack.R0(), L"0") << name;
        stack.SetVariable(velloc::kVariableR0, L"unset");
        fn(nullptr, stack.string_size(), stack.variables(), stack.top(), nullptr);  // empty stack
        EXPECT_EQ(stack.R0(), L"0") << name;
        EXPECT_EQ(stack.Depth(), 0u) << name << " pushed something";
        // Nothing can be read back here; the call only has to return.
        fn(nullptr, stack.string_size(), nullptr, stack.top(), nullptr);  // no variables either
    }
}

TEST(Exports, CreateWithTwoStringsPopsBothAndReportsZero)
{
    PluginDll dll;
    Export create = dll.Get("CreateTaskbarShortcut");
    ASSERT_NE(create, nullptr);
    NsisStack stack;
    stack.Push(L"Velloc.Unit.Id");
    // Pushed last and therefore on top. The two strings are consumed without being put back,
    // although the call reports failure.
    stack.Push(L"C:\\velloc-unit\\missing.exe");
    create(nullptr, stack.string_size(), stack.variables(), stack.top(), nullptr);
    EXPECT_EQ(stack.R0(), L"0");
    EXPECT_EQ(stack.Depth(), 0u);
}

TEST(Exports, EmptyUrlFailsBothRequests)
{
    PluginDll dll;
    for (const char* name : {"SendGetHttp", "SendPostHttp"}) {
        NsisStack stack;
        stack.Push(L"{}");
        // The empty address lies on top of "{}". Only the result is checked, not how many strings
        // each export takes.
        stack.Push(L"");
        dll.Get(name)(nullptr, stack.string_size(), stack.variables(), stack.top(), nullptr);
        EXPECT_EQ(stack.R0(), L"0") << name;
    }
}

}  // namespace
