// Copying a finished capture to the clipboard as a device-independent bitmap, and a text
// (the colour under the pointer).
#pragma once

#include <windows.h>

#include <string>

// Puts the bitmap on the clipboard as CF_DIB: a 40-byte header, bottom-up rows, 24 bits a
// pixel for anything deeper than 8 (alpha is dropped). False when the clipboard cannot be
// opened within a second (it is then left untouched) or the pixels cannot be read.
bool CopyBitmapToClipboard(HBITMAP bitmap);

// Puts the text on the clipboard as CF_UNICODETEXT, in place of what was there, with owner as
// the clipboard's owner (Windows documents that SetClipboardData may fail after
// EmptyClipboard while the clipboard has no owner). False, with the clipboard untouched, when
// it cannot be opened within a second.
bool CopyTextToClipboard(const std::wstring& text, HWND owner = nullptr);

// Clipboard managers and viewers open the clipboard for a moment after every change (under
// Wine its X11 bridge does so whenever another program has set it): the opening is retried
// for about a second. False when it stayed closed to us.
bool OpenClipboardPatiently(HWND owner = nullptr);
