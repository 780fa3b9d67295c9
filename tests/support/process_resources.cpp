/*
 * Takes one snapshot of the process's handle and memory use, keeping nothing between calls. The
 * system's own counters are read first, and a figure that comes back 0 is replaced by a slower
 * walk over the handle table, the windows or the address space. The window walks share one
 * counter, whose address travels through the callbacks' LPARAM.
 */
#include "process_resources.h"

#include <psapi.h>
#include <winternl.h>

namespace {

// An entry of the GDI handle table (x64): the kernel object, the owner's process id and a
// count, a uniqueness value, the object's type (0 for a free entry), and the user pointer.
struct GdiHandleEntry {
    ULONG64 kernelObject;
    USHORT processId;
    USHORT count;
    USHORT unique;
    UCHAR type;
    UCHAR flags;
    ULONG64 userPointer;
};
// 8 + 2 + 2 + 2 + 1 + 1 + 8 = 24. Indexing the table relies on this stride; a wrong size would
// read types from the middle of entries.
static_assert(sizeof(GdiHandleEntry) == 24, "the table's entries are 24 bytes on x64");

constexpr size_t kGdiTableEntries = 65536;
constexpr size_t kPebGdiSharedHandleTable = 0xF8;  // x64

long GdiObjectsInHandleTable()
{
    PROCESS_BASIC_INFORMATION basic{};
    if (NtQueryInformationProcess(GetCurrentProcess(), ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0) {
        return 0;
    }
    const auto* peb = reinterpret_cast<const BYTE*>(basic.PebBaseAddress);
    // The PEB field holds a pointer to the table, not the table, hence the extra level of
    // indirection and the one read.
    const auto* table = *reinterpret_cast<const GdiHandleEntry* const*>(peb + kPebGdiSharedHandleTable);
    if (table == nullptr) return 0;
    long live = 0;
    for (size_t i = 0; i < kGdiTableEntries; ++i) {
        if (table[i].type != 0) ++live;
    }
    return live;
}

// Adds the window and all its descendants. EnumChildWindows goes down to grandchildren by itself,
// so the inner callback only counts: a window with one child that has one child adds 3.
BOOL CALLBACK CountWindow(HWND hwnd, LPARAM counter)
{
    ++*reinterpret_cast<long*>(counter);
    EnumChildWindows(
        hwnd, [](HWND, LPARAM c) -> BOOL { return ++*reinterpret_cast<long*>(c), TRUE; }, counter);
    return TRUE;
}

BOOL CALLBACK CountOwnTopLevel(HWND hwnd, LPARAM counter)
{
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    if (pid == GetCurrentProcessId()) CountWindow(hwnd, counter);
    // Returns TRUE for other processes' windows too, since FALSE would end the enumeration early.
    return TRUE;
}

long WindowsOfThisProcess()
{
    long windows = 0;
    EnumWindows(CountOwnTopLevel, reinterpret_cast<LPARAM>(&windows));
    // EnumWindows does not reach message-only windows. Each search resumes after the window found
    // last and ends on null.
    for (HWND w = FindWindowExW(HWND_MESSAGE, nullptr, nullptr, nullptr); w;
         w = FindWindowExW(HWND_MESSAGE, w, nullptr, nullptr)) {
        CountOwnTopLevel(w, reinterpret_cast<LPARAM>(&windows));
    }
    return windows;
}

// The committed private memory of the process, region by region.
size_t CommittedPrivateBytes()
{
    size_t total = 0;
    MEMORY_BASIC_INFORMATION info{};
    // Each step jumps to the end of the region just described. Past the last user address the
    // query fails and returns 0, which ends the loop.
    for (const BYTE* at = nullptr; VirtualQuery(at, &info, sizeof info) == sizeof info;
         at = static_cast<const BYTE*>(info.BaseAddress) + info.RegionSize) {
        // Reserved ranges, mapped files and loaded images are not counted.
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += info.RegionSize;
    }
    return total;
}

}  // namespace

ProcessResources ReadProcessResources()
{
    ProcessResources r;
    HANDLE self = GetCurrentProcess();
    r.gdiObjects = static_cast<long>(GetGuiResources(self, GR_GDIOBJECTS));
    if (r.gdiObjects == 0) r.gdiObjects = GdiObjectsInHandleTable();
    r.userObjects = static_cast<long>(GetGuiResources(self, GR_USEROBJECTS));
    if (r.userObjects == 0) r.userObjects = WindowsOfThisProcess();
    PROCESS_MEMORY_COUNTERS_EX memory{};
    // The size must be set before the call; it tells the API that the longer EX structure is
    // behind the cast pointer.
    memory.cb = sizeof memory;
    if (GetProcessMemoryInfo(self, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory)) {
        r.residentBytes = memory.WorkingSetSize;
        r.privateBytes = memory.PrivateUsage;
    }
    if (r.privateBytes == 0) r.privateBytes = CommittedPrivateBytes();
    return r;
}
