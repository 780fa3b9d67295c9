// A pin of the clipboard's picture, centred on the pointer and kept on its monitor. The
// pinned window's "粘贴为贴图(Paste)" starts a new process of this program with the switch
// below (as Retry starts one for a new capture); that process makes no capture and pins the
// picture straight away, or ends at once when the clipboard holds none by then.
#pragma once

#include "pin_request.h"

#include <windows.h>

#include <vector>

// The program's own command-line switch for that; the program has no other.
constexpr const wchar_t* kPinClipboardSwitch = L"--pin-clipboard";

// Whether a command line (as GetCommandLineW gives it: the program, then its arguments) is
// the program with that switch and nothing else.
bool AsksToPinClipboard(const wchar_t* commandLine);

// The clipboard's picture at its place: centred on the pointer on the given monitors. Not
// valid when the clipboard holds no picture.
PinRequest ClipboardPinRequest(POINT pointer, const std::vector<RECT>& monitors);
