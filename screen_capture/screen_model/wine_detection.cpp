#include "wine_detection.h"

#include <windows.h>

bool RunningUnderWine()
{
    // Wine's ntdll exports its version; Windows' never does.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}
