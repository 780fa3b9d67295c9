// The seam between the taskbar decisions (pin, unpin) and the shell objects that carry them
// out. The plug-in uses SystemPinSeam(); tests hand in their own, since Wine has neither the
// pinned list nor the pin verbs.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <memory>
#include <string>

namespace velloc {

// The shell's taskbar pinned list (Windows 10 and later).
class PinnedList {
public:
    virtual ~PinnedList() = default;
    // The method at position 9: S_FALSE when the item is not pinned.
    virtual HRESULT IsPinned(PCIDLIST_ABSOLUTE item) = 0;
    // The method at position 16 with (item to remove, item to add, 4).
    virtual HRESULT Modify(PCIDLIST_ABSOLUTE remove, PCIDLIST_ABSOLUTE add) = 0;
};

// The verbs that the desktop shell offers for one file (before Windows 10).
class ItemVerbs {
public:
    virtual ~ItemVerbs() = default;
    virtual long Count() = 0;
    virtual bool Name(long index, std::wstring* name) = 0;
    virtual bool Run(long index) = 0;  // DoIt
};

class ShellPinSeam {
public:
    virtual ~ShellPinSeam() = default;
    virtual DWORD MajorVersion() = 0;      // RtlGetNtVersionNumbers' major number
    virtual bool IsWindowsXpOr2003() = 0;  // GetVersionExW reports 5.1 or 5.2
    virtual bool QuickLaunchFolder(std::wstring* folder) = 0;
    // The verb's display name, string string_id of shell32.dll, "&" included.
    virtual bool LoadVerbName(UINT string_id, std::wstring* name) = 0;
    // The item's verbs through the desktop shell's view; null when any step fails.
    virtual std::unique_ptr<ItemVerbs> OpenItemVerbs(const std::wstring& folder, const std::wstring& item) = 0;
    // The pinned-list object; null when it cannot be created.
    virtual std::unique_ptr<PinnedList> OpenPinnedList() = 0;
};

// The real shell.
ShellPinSeam& SystemPinSeam();

}  // namespace velloc
