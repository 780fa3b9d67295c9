/*
 * Writes a .lnk file, stamps it with an application id, and then pins or unpins it. The major
 * version picks the route: below 10 a shell verb is found by its display text and run, from 10 on
 * the pinned list is changed directly. Both entry points rebuild the link path from the same
 * folder and name, so unpinning addresses the file that pinning wrote. The file has to be written
 * before the pin step, because the verb route gives up when the path does not exist. Failures on
 * the way are dropped, since the two entry points return nothing.
 */
#include "shortcut.h"

#include <objbase.h>
#include <propkey.h>
#include <propsys.h>
#include <shlobj.h>
#include <shlwapi.h>

#include "lnk_property_store.h"

namespace velloc {
namespace {

constexpr DWORD kPathChars = 260;

// {00021401-0000-0000-C000-000000000046}, {000214F9-...}, {0000010B-...}
const CLSID kClsidShellLink = {0x00021401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID kIidShellLinkW = {0x000214F9, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID kIidPersistFile = {0x0000010B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID kIidPropertyStore = {0x886D8EEB, 0x8CF2, 0x4446, {0x8D, 0x02, 0xCD, 0xBA, 0x1D, 0xBD, 0xCF, 0x99}};
// System.AppUserModel.ID
const PROPERTYKEY kAppUserModelId = {{0x9F4C2855, 0x9F79, 0x4B39, {0xA8, 0xD0, 0xE1, 0xD4, 0x2D, 0xE1, 0xD5, 0xF3}}, 5};

bool Expand(const std::wstring& in, std::wstring* out)
{
    wchar_t buffer[kPathChars];
    // The returned count includes the terminating null, so 260 still fits: 259 characters and the
    // null. A larger value is the size that would have been needed, and the buffer then holds no
    // usable result.
    DWORD n = ExpandEnvironmentStringsW(in.c_str(), buffer, kPathChars);
    if (n == 0 || n > kPathChars) return false;
    *out = buffer;
    return true;
}

using GetPropertyStoreFn = HRESULT(WINAPI*)(PCWSTR, IBindCtx*, GETPROPERTYSTOREFLAGS, REFIID, void**);

// Looked up once, kept for the life of the process.
GetPropertyStoreFn PropertyStoreFromParsingName()
{
    // The flag is kept apart from the pointer so that a failed lookup is remembered too; a null
    // result is not tried again.
    static bool looked_up = false;
    static GetPropertyStoreFn fn = nullptr;
    if (!looked_up) {
        looked_up = true;
        // No FreeLibrary follows: the function pointer stays valid only while the module is
        // loaded.
        HMODULE shell32 = LoadLibraryW(L"SHELL32.dll");
        if (shell32 != nullptr) {
            fn = reinterpret_cast<GetPropertyStoreFn>(
                reinterpret_cast<void*>(GetProcAddress(shell32, "SHGetPropertyStoreFromParsingName")));
        }
    }
    return fn;
}

// Opens the link by its path, so it must run after the file was saved. If a step fails, the
// shortcut simply stays without the id.
void SetAppUserModelId(const std::wstring& path, const std::wstring& app_id)
{
    GetPropertyStoreFn fn = PropertyStoreFromParsingName();
    if (fn == nullptr) return;
    IPropertyStore* store = nullptr;
    HRESULT hr = fn(path.c_str(), nullptr, GPS_READWRITE, kIidPropertyStore, reinterpret_cast<void**>(&store));
    if (hr == E_NOTIMPL) {
        // Wine's shell has no property store for shortcut files: keep the id in the file the way
        // Windows does. Windows itself never answers E_NOTIMPL here.
        SetAppUserModelIdInLinkFile(path, app_id);
        return;
    }
    if (FAILED(hr) || store == nullptr) return;
    PROPVARIANT value;
    PropVariantInit(&value);
    // The null is counted in: an id of 3 characters needs 4 * 2 = 8 bytes.
    const size_t bytes = (app_id.size() + 1) * sizeof(wchar_t);
    // PropVariantClear releases a VT_LPWSTR with CoTaskMemFree, so the string must come from the
    // matching allocator. A pointer into app_id would be freed wrongly.
    auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc(bytes));
    if (copy != nullptr) {
        memcpy(copy, app_id.c_str(), bytes);
        value.vt = VT_LPWSTR;
        value.pwszVal = copy;
        // SetValue changes the store only; Commit is what writes the change to the file.
        if (SUCCEEDED(store->SetValue(kAppUserModelId, value))) store->Commit();
        PropVariantClear(&value);
    }
    store->Release();
}

std::wstring ShortcutPath(const std::wstring& folder, const std::wstring& name)
{
    return folder + L"\\" + name + L".lnk";
}

}  // namespace

bool ShellQuickLaunchFolder(std::wstring* folder)
{
    wchar_t appdata[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, 0, appdata))) return false;
    *folder = std::wstring(appdata) + L"\\Microsoft\\Internet Explorer\\Quick Launch";
    return true;
}

bool CreateShortcutFile(const std::wstring& target, const std::wstring& folder, const std::wstring& app_id,
                        const std::wstring& name)
{
    CoInitialize(nullptr);  // left initialised on the installer's thread
    std::wstring link_path;
    // Both expansions come before the link object exists, so these early returns have nothing to
    // release.
    if (!Expand(ShortcutPath(folder, name), &link_path)) return false;
    if (!PathFileExistsW(folder.c_str())) SHCreateDirectory(nullptr, folder.c_str());
    std::wstring expanded_target;
    if (!Expand(target, &expanded_target)) return false;

    IShellLinkW* link = nullptr;
    if (FAILED(
            CoCreateInstance(kClsidShellLink, nullptr, CLSCTX_ALL, kIidShellLinkW, reinterpret_cast<void**>(&link)))) {
        return false;
    }
    bool saved = false;
    if (SUCCEEDED(link->SetPath(expanded_target.c_str()))) {
        wchar_t directory[kPathChars];
        // PathRemoveFileSpecW cuts its argument in place, hence the copy: "C:\App\run.exe" becomes
        // "C:\App". Expand lets at most 259 characters through, so the copy is not truncated.
        lstrcpynW(directory, expanded_target.c_str(), kPathChars);
        PathRemoveFileSpecW(directory);
        if (SUCCEEDED(link->SetWorkingDirectory(directory))) {
            IPersistFile* file = nullptr;
            // This is a second interface of the same object, so Save writes the path and directory
            // set through link. It holds its own reference and is released separately.
            if (SUCCEEDED(link->QueryInterface(kIidPersistFile, reinterpret_cast<void**>(&file)))) {
                saved = SUCCEEDED(file->Save(link_path.c_str(), TRUE));
                file->Release();
            }
        }
    }
    link->Release();
    // Without a saved file there is nothing to stamp. Once saved, the result is true even when
    // setting the id fails.
    if (!saved) return false;
    SetAppUserModelId(link_path, app_id);
    return true;
}

bool RunShellVerb(ShellPinSeam& seam, UINT string_id, const std::wstring& path)
{
    if (path.empty() || !PathFileExistsW(path.c_str())) return false;
    // Splits at the last backslash: "C:\Q\App.lnk" gives folder "C:\Q" and item "App.lnk". A bare
    // file name is refused.
    const size_t slash = path.find_last_of(L'\\');
    if (slash == std::wstring::npos) return false;
    const std::wstring folder = path.substr(0, slash);
    const std::wstring item = path.substr(slash + 1);
    std::wstring wanted;
    // An empty wanted name is refused because it would equal the first verb whose own name is
    // empty.
    if (!seam.LoadVerbName(string_id, &wanted) || wanted.empty()) return false;
    std::unique_ptr<ItemVerbs> verbs = seam.OpenItemVerbs(folder, item);
    if (!verbs) return false;
    const long count = verbs->Count();
    for (long i = 0; i < count; ++i) {
        std::wstring name;
        // A verb whose name cannot be read is passed over, and the search goes on.
        if (!verbs->Name(i, &name)) continue;
        if (name == wanted) return verbs->Run(i);  // exact: same length, "&" included
    }
    return false;
}

bool ChangePinnedList(ShellPinSeam& seam, const std::wstring& path, bool pin)
{
    // The id list belongs to this function and must be freed on both later exits.
    PIDLIST_ABSOLUTE item = ILCreateFromPathW(path.c_str());
    if (item == nullptr) return false;
    std::unique_ptr<PinnedList> list = seam.OpenPinnedList();
    if (!list) {
        ILFree(item);
        return false;
    }
    // S_FALSE means "not pinned" and still counts as success. Pinning modifies the list only on
    // S_FALSE, so an already pinned item succeeds unchanged and a failed query is returned as
    // failure. Unpinning modifies on everything but S_FALSE, so it is tried even after a failed
    // query, and Modify's answer then replaces the error.
    HRESULT answer = list->IsPinned(item);
    if (pin) {
        if (answer == S_FALSE) answer = list->Modify(nullptr, item);
    } else {
        if (answer != S_FALSE) answer = list->Modify(item, nullptr);
    }
    // The list is released here, before the callers reach CoUninitialize.
    list.reset();
    ILFree(item);
    return SUCCEEDED(answer);
}

void CreateAndPinShortcut(ShellPinSeam& seam, const std::wstring& target, const std::wstring& app_id,
                          const std::wstring& name)
{
    const DWORD major = seam.MajorVersion();
    std::wstring folder;
    if (!seam.QuickLaunchFolder(&folder)) return;
    if (major < 10) {
        if (seam.IsWindowsXpOr2003()) return;
        CreateShortcutFile(target, folder, app_id, name);
        CoInitialize(nullptr);  // left initialised, as the verb path does
        RunShellVerb(seam, kPinVerbId, ShortcutPath(folder, name));
    } else {
        // The result is not checked: the pin step works on whatever file is at the path, including
        // one from an earlier run.
        CreateShortcutFile(target, folder, app_id, name);
        const std::wstring path = ShortcutPath(folder, name);
        // S_FALSE (already initialised) also succeeds and needs its CoUninitialize. A failure,
        // such as a different threading model, must not be balanced, hence the test below.
        const HRESULT init = CoInitialize(nullptr);
        ChangePinnedList(seam, path, true);
        if (SUCCEEDED(init)) CoUninitialize();
    }
}

void UnpinShortcut(ShellPinSeam& seam, const std::wstring& name)
{
    const DWORD major = seam.MajorVersion();
    std::wstring folder;
    if (major < 10) {
        if (seam.IsWindowsXpOr2003()) return;
        if (!seam.QuickLaunchFolder(&folder)) return;
        CoInitialize(nullptr);
        RunShellVerb(seam, kUnpinVerbId, ShortcutPath(folder, name));  // not expanded
    } else {
        if (!seam.QuickLaunchFolder(&folder)) return;
        const std::wstring path = ShortcutPath(folder, name);
        const HRESULT init = CoInitialize(nullptr);
        ChangePinnedList(seam, path, false);
        if (SUCCEEDED(init)) CoUninitialize();
    }
    // The shortcut file stays.
}

}  // namespace velloc
