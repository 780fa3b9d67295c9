// The Windows version query shared by the shortcut and HTTP operations.
#pragma once

#include <windows.h>

namespace velloc {

struct NtVersion {
    DWORD major = 0;
    DWORD minor = 0;
    DWORD build = 0;  // the low 16 bits of the build number
};

// RtlGetNtVersionNumbers from ntdll.dll (LoadLibraryW + GetProcAddress): the real version,
// whatever the process's compatibility settings. All zero when the function is missing.
NtVersion QueryNtVersion();

// "Windows 10 or later": major >= 10.
bool IsWindows10OrLater(DWORD major);

// GetVersionExW reports 5.1 or 5.2 (Windows XP, Server 2003): no taskbar pinning there.
bool IsWindowsXpOr2003();

}  // namespace velloc
