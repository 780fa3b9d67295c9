// Stands for the desktop session of a Windows machine during launch measurements: on
// Windows the shell is always running, while Wine stops its desktop process (explorer.exe)
// shortly after the last program of the desktop exits and restarts it with the next one.
// Attaching to the desktop and idling keeps it up; the benchmark kills this process.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    GetDesktopWindow();
    Sleep(INFINITE);
    return 0;
}
