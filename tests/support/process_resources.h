// What this process holds of the system: its GDI objects, its USER objects, its resident and
// private memory. A long session must not let the counts climb: Windows gives each process
// 10,000 GDI and 10,000 USER objects, and a window past either limit paints nothing.
#pragma once

#include <windows.h>

#include <cstddef>

struct ProcessResources {
    long gdiObjects = 0;
    long userObjects = 0;
    size_t residentBytes = 0;
    size_t privateBytes = 0;
};

// GDI and USER objects from GetGuiResources where it answers. Under Wine it answers 0 (a stub):
// the GDI objects are then counted in the process's GDI handle table (the PEB's
// GdiSharedHandleTable, which Wine keeps where Windows does), the USER objects as the
// process's windows (top-level, their children, message-only). Private memory is Windows'
// private usage; Wine leaves that 0, and the committed private regions are added up instead.
ProcessResources ReadProcessResources();
