// Another program holding the clipboard open: opens it, puts a text on it, signals the
// event named by its first argument + "_open", and closes it when the event named + "_close"
// is set.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv)
{
    // Opened with a window, as programs do. (Wine lets a second opener in while the
    // clipboard is open without a window; Windows does not.)
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    if (argc < 2 || !OpenClipboard(window)) return 1;
    EmptyClipboard();
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, 6 * sizeof(wchar_t));
    memcpy(GlobalLock(text), L"hello", 6 * sizeof(wchar_t));
    GlobalUnlock(text);
    SetClipboardData(CF_UNICODETEXT, text);
    const std::wstring name = argv[1];
    HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, (name + L"_open").c_str());
    HANDLE close = CreateEventW(nullptr, TRUE, FALSE, (name + L"_close").c_str());
    SetEvent(opened);
    WaitForSingleObject(close, 30000);
    CloseClipboard();
    DestroyWindow(window);
    return 0;
}
