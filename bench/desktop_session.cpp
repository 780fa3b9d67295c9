// Stands for the desktop session of a Windows machine: on Windows the shell is always running,
// while Wine stops its desktop process (explorer.exe) a second after the last program of the
// desktop exits and starts it again with the next one (which waits for it up to ten seconds;
// one that comes while the old one goes can wait that long). Attaching to the desktop and
// idling keeps it up. The test benches start one for their whole life and the launch
// benchmark one for its runs; each ends it (or the bench's wineserver going does).
//
//   desktop_session [FILE]   FILE (a Windows path) is made once the desktop is there
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    GetDesktopWindow();
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv && argc > 1) {
        HANDLE f = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    }
    Sleep(INFINITE);
    return 0;
}
