// Taskbar shortcuts: the shortcut file in the Quick Launch folder and the pin
// and unpin steps, decided here and carried out through a ShellPinSeam.
#pragma once

#include <windows.h>

#include <string>

#include "pin_seam.h"

namespace velloc {

constexpr UINT kPinVerbId = 5386;    // "Pin to taskbar" in shell32.dll
constexpr UINT kUnpinVerbId = 5387;  // "Unpin from taskbar"

// CSIDL_APPDATA + "\Microsoft\Internet Explorer\Quick Launch".
bool ShellQuickLaunchFolder(std::wstring* folder);

// Writes folder\name.lnk (environment references expanded) pointing at target, working
// directory the target's folder, with System.AppUserModel.ID = app_id. Silent on failure.
bool CreateShortcutFile(const std::wstring& target, const std::wstring& folder, const std::wstring& app_id,
                        const std::wstring& name);

// Runs the verb whose display name is string string_id on the file path. Returns whether a
// verb ran (callers ignore it).
bool RunShellVerb(ShellPinSeam& seam, UINT string_id, const std::wstring& path);

// Pins (pin true) or unpins the file path through the pinned list. Success when the last
// answer of the list is not an error.
bool ChangePinnedList(ShellPinSeam& seam, const std::wstring& path, bool pin);

// The work of CreateTaskbarShortcut and RemoveTaskbarShortcut.
void CreateAndPinShortcut(ShellPinSeam& seam, const std::wstring& target, const std::wstring& app_id,
                          const std::wstring& name);
void UnpinShortcut(ShellPinSeam& seam, const std::wstring& name);

}  // namespace velloc
