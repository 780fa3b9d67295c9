/*
 * Reads the Windows version in two ways: from ntdll for the real numbers, and through
 * GetVersionExW for the XP and Server 2003 test.
 */
#include "win_version.h"

namespace velloc {

NtVersion QueryNtVersion()
{
    NtVersion v;
    HMODULE ntdll = LoadLibraryW(L"ntdll.dll");
    // The zeros returned here make IsWindows10OrLater answer false.
    if (ntdll == nullptr) return v;
    using Fn = void(WINAPI*)(DWORD*, DWORD*, DWORD*);
    auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetNtVersionNumbers")));
    if (fn != nullptr) {
        DWORD major = 0, minor = 0, build = 0;
        fn(&major, &minor, &build);
        v.major = major;
        v.minor = minor;
        // For example 0xF0004A61 becomes 0x4A61, build 19041.
        v.build = build & 0xFFFF;  // the high bits mark free/checked builds
    }
    FreeLibrary(ntdll);
    return v;
}

bool IsWindows10OrLater(DWORD major) { return major >= 10; }

bool IsWindowsXpOr2003()
{
    OSVERSIONINFOW info = {};
    // GetVersionExW fails unless the size is set first.
    info.dwOSVersionInfoSize = sizeof info;
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
#endif
    if (!GetVersionExW(&info)) return false;
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    return info.dwMajorVersion == 5 && (info.dwMinorVersion == 1 || info.dwMinorVersion == 2);
}

}  // namespace velloc
