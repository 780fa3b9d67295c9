#include "pin_from_clipboard.h"

#include "clipboard_picture.h"
#include "pin_placement.h"

#include <cwchar>

namespace {

bool Blank(wchar_t c) { return c == L' ' || c == L'\t'; }

}  // namespace

// Read by hand rather than by the shell's parser: every start of the program asks, and the
// shell's library is loaded only when a pin needs it.
bool AsksToPinClipboard(const wchar_t* commandLine)
{
    if (!commandLine) return false;
    const wchar_t* p = commandLine;
    // The program's own name: quoted, or up to the first blank.
    if (*p == L'"') {
        p = std::wcschr(p + 1, L'"');
        if (!p) return false;
        ++p;
    } else {
        while (*p && !Blank(*p)) ++p;
    }
    while (Blank(*p)) ++p;
    const size_t length = std::wcslen(kPinClipboardSwitch);
    if (std::wcsncmp(p, kPinClipboardSwitch, length) != 0) return false;
    for (p += length; Blank(*p);) ++p;
    return *p == 0;
}

PinRequest ClipboardPinRequest(POINT pointer, const std::vector<RECT>& monitors)
{
    SIZE size{};
    OwnedBitmap picture(ReadClipboardPicture(&size));
    if (!picture) return PinRequest{};
    return PinRequest{std::move(picture), pin_placement::CentredOnPointer(size, pointer, monitors)};
}
