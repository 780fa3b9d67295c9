// The four exports of Velloc.dll: NSIS plug-in signature, cdecl, five arguments.
#include <windows.h>

#include <string>

#include "http_request.h"
#include "nsis_frame.h"
#include "shortcut.h"

// extern "C" keeps C++ decoration off the exported names, by which the installer script finds the
// functions.
#define VELLOC_EXPORT extern "C" __declspec(dllexport) void __cdecl

namespace {

// These sizes count wide characters, not bytes, and include the terminator. Each serves both as
// the length of a local array and as the limit given to PopString, so the two cannot drift apart.
constexpr size_t kTargetChars = 260;
constexpr size_t kAppIdChars = 50;
constexpr size_t kNameChars = 50;
constexpr size_t kGetUrlChars = 50;
constexpr size_t kPostUrlChars = 260;
constexpr size_t kBodyChars = 260;
constexpr DWORD kRequestTimeoutMs = 5000;

// Runs one export's work; nothing escapes to the installer.
template <typename Work>
void Guarded(Work work)
{
    // An exception must not cross the C boundary into the installer, so it becomes a false result.
    // SetResult comes after the try block and thus runs on either path.
    bool ok = false;
    try {
        ok = work();
    } catch (...) {
        ok = false;
    }
    velloc::SetResult(ok);
}

}  // namespace

VELLOC_EXPORT CreateTaskbarShortcut(HWND parent, int string_size, wchar_t* variables, velloc::StackEntry** stack_top,
                                    void* extra)
{
    // Has to come first: PopString and SetResult get no stack of their own and work on the context
    // recorded here.
    velloc::RecordContext(parent, string_size, variables, stack_top, extra);
    Guarded([] {
        wchar_t target[kTargetChars], app_id[kAppIdChars], name[kNameChars];
        // All three pops are made before the results are tested, so one failure does not keep the
        // later arguments from being taken off the stack. The order is fixed: target, app id,
        // name.
        const bool popped_target = velloc::PopString(target, kTargetChars);
        const bool popped_app_id = velloc::PopString(app_id, kAppIdChars);
        const bool popped_name = velloc::PopString(name, kNameChars);
        if (!popped_target || !popped_app_id || !popped_name) return false;
        // Caught here and not left to Guarded, which would report false. The script therefore gets
        // false only when an argument could not be popped.
        try {
            velloc::CreateAndPinShortcut(velloc::SystemPinSeam(), target, app_id, name);
        } catch (...) {
        }
        return true;  // the work's own result is not reported
    });
}

// Takes one argument, the name, and like CreateTaskbarShortcut reports only whether it was popped,
// not whether the unpinning worked.
VELLOC_EXPORT RemoveTaskbarShortcut(HWND parent, int string_size, wchar_t* variables, velloc::StackEntry** stack_top,
                                    void* extra)
{
    velloc::RecordContext(parent, string_size, variables, stack_top, extra);
    Guarded([] {
        wchar_t name[kNameChars];
        if (!velloc::PopString(name, kNameChars)) return false;
        try {
            velloc::UnpinShortcut(velloc::SystemPinSeam(), name);
        } catch (...) {
        }
        return true;
    });
}

// Unlike the shortcut exports, this one reports the outcome of the work itself: false for a
// missing address, a failed request or an exception.
VELLOC_EXPORT SendGetHttp(HWND parent, int string_size, wchar_t* variables, velloc::StackEntry** stack_top, void* extra)
{
    velloc::RecordContext(parent, string_size, variables, stack_top, extra);
    Guarded([] {
        wchar_t url[kGetUrlChars];
        if (!velloc::PopString(url, kGetUrlChars)) return false;
        return velloc::HttpGetWinInet(url, kRequestTimeoutMs);
    });
}

VELLOC_EXPORT SendPostHttp(HWND parent, int string_size, wchar_t* variables, velloc::StackEntry** stack_top,
                           void* extra)
{
    velloc::RecordContext(parent, string_size, variables, stack_top, extra);
    // The address is popped before the body and is the only argument that must be there.
    Guarded([] {
        wchar_t url[kPostUrlChars], body[kBodyChars];
        if (!velloc::PopString(url, kPostUrlChars)) return false;
        velloc::PopString(body, kBodyChars);  // a failed pop leaves the body empty
        // The transport needs somewhere to put status and response; both are dropped here, and
        // only the boolean reaches the script.
        velloc::PostOutcome outcome;
        return velloc::HttpPost(L"", L"", url, body, kRequestTimeoutMs, &outcome);
    });
}
