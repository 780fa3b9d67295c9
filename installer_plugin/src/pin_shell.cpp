// The real shell behind the pin seam: the taskbar pinned list (Windows 10 and later) and
// the verbs of a file run inside the desktop shell (before Windows 10).
#include <windows.h>
#include <exdisp.h>
#include <oleauto.h>
#include <servprov.h>
#include <shldisp.h>
#include <shlobj.h>

#include "pin_seam.h"
#include "shortcut.h"
#include "win_version.h"

namespace velloc {
namespace {

// Class and interface ids of the shell objects.
const CLSID kClsidShellWindows = {0x9BA05972, 0xF6A8, 0x11CF, {0xA4, 0x42, 0x00, 0xA0, 0xC9, 0x0A, 0x8F, 0x39}};
const IID kIidShellWindows = {0x85CB6900, 0x4D95, 0x11CF, {0x96, 0x0C, 0x00, 0x80, 0xC7, 0xF4, 0xEE, 0x85}};
const IID kIidWebBrowserApp = {0x0002DF05, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID kIidServiceProvider = {0x6D5140C1, 0x7436, 0x11CE, {0x80, 0x34, 0x00, 0xAA, 0x00, 0x60, 0x09, 0xFA}};
const GUID kSidTopLevelBrowser = {0x4C96BE40, 0x915C, 0x11CF, {0x99, 0xD3, 0x00, 0xAA, 0x00, 0x4A, 0xE8, 0x37}};
const IID kIidShellBrowser = {0x000214E2, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID kIidDispatch = {0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
const IID kIidShellFolderViewDual = {0xE7A1AF80, 0x4D96, 0x11CF, {0x96, 0x0C, 0x00, 0x80, 0xC7, 0xF4, 0xEE, 0x85}};
const IID kIidShellDispatch2 = {0xA4C6892C, 0x3BA9, 0x11D2, {0x9D, 0xEA, 0x00, 0xC0, 0x4F, 0xB1, 0x61, 0x62}};
const CLSID kClsidPinnedList = {0x90AA3A4E, 0x1CBA, 0x4233, {0xB8, 0xBB, 0x53, 0x57, 0x73, 0xD4, 0x84, 0x49}};
// Slot numbers 9 and 16 in ShellPinnedList hold for the interface with this id; another id may
// mean another method order, so change them together.
const IID kIidPinnedList = {0x0DD79AE2, 0xD156, 0x45D4, {0x9E, 0xEB, 0x3B, 0x54, 0x97, 0x69, 0xE9, 0x40}};

// Accepts a null pointer and sets the pointer to null after the release, so a second call on it
// does nothing.
template <typename T>
void SafeRelease(T*& p)
{
    if (p != nullptr) {
        p->Release();
        p = nullptr;
    }
}

// The pinned list has no published declaration: its methods are reached by position.
class ShellPinnedList : public PinnedList {
public:
    // Takes over the caller's reference without adding one; the destructor gives it back. The
    // object must not be null.
    explicit ShellPinnedList(IUnknown* object) : object_(object) {}
    ~ShellPinnedList() override { object_->Release(); }

    HRESULT IsPinned(PCIDLIST_ABSOLUTE item) override
    {
        using Fn = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, PCIDLIST_ABSOLUTE);
        // Positions count from 0 and include the three methods of IUnknown. The object goes in as
        // the explicit first argument, and the calling convention in Fn must match that of COM
        // methods, or the stack breaks on 32-bit x86.
        return reinterpret_cast<Fn>(Slot(9))(object_, item);
    }
    HRESULT Modify(PCIDLIST_ABSOLUTE remove, PCIDLIST_ABSOLUTE add) override
    {
        using Fn = HRESULT(STDMETHODCALLTYPE*)(IUnknown*, PCIDLIST_ABSOLUTE, PCIDLIST_ABSOLUTE, int);
        return reinterpret_cast<Fn>(Slot(16))(object_, remove, add, 4);
    }

private:
    // A COM object begins with the pointer to its method table. With 8-byte pointers, Slot(9)
    // reads the entry at byte 72 of that table.
    void* Slot(int index) const { return (*reinterpret_cast<void***>(object_))[index]; }
    IUnknown* object_;
};

// Owns the verb collection. Name and Run each fetch the verb anew by its index and release it
// before returning, so no verb is held between calls.
class ShellItemVerbs : public ItemVerbs {
public:
    explicit ShellItemVerbs(FolderItemVerbs* verbs) : verbs_(verbs) {}
    ~ShellItemVerbs() override { verbs_->Release(); }

    long Count() override
    {
        long count = 0;
        // A failed query counts as no verbs, so a loop over the indices simply does not run.
        if (FAILED(verbs_->get_Count(&count))) return 0;
        return count;
    }
    bool Name(long index, std::wstring* name) override
    {
        FolderItemVerb* verb = Verb(index);
        if (verb == nullptr) return false;
        BSTR text = nullptr;
        bool ok = SUCCEEDED(verb->get_Name(&text)) && text != nullptr;
        // A BSTR carries its own length, so the copy does not depend on a terminator.
        if (ok) name->assign(text, SysStringLen(text));
        // Runs on failure as well; SysFreeString accepts null.
        SysFreeString(text);
        verb->Release();
        return ok;
    }
    bool Run(long index) override
    {
        FolderItemVerb* verb = Verb(index);
        if (verb == nullptr) return false;
        bool ok = SUCCEEDED(verb->DoIt());
        verb->Release();
        return ok;
    }

private:
    // Returns a reference that the caller must release, or null. The VARIANT holds a plain
    // integer, so it needs no clearing.
    FolderItemVerb* Verb(long index)
    {
        VARIANT v;
        VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = index;
        FolderItemVerb* verb = nullptr;
        if (FAILED(verbs_->Item(v, &verb))) return nullptr;
        return verb;
    }
    FolderItemVerbs* verbs_;
};

// The desktop shell's Application object (IShellDispatch2), as the shell's own view has it.
IShellDispatch2* DesktopShellDispatch()
{
    // All pointers start null, so the releases at the end are right wherever the chain below
    // stops.
    IShellWindows* windows = nullptr;
    IDispatch* desktop = nullptr;
    IWebBrowserApp* browser_app = nullptr;
    IServiceProvider* services = nullptr;
    IShellBrowser* browser = nullptr;
    IShellView* view = nullptr;
    IDispatch* background = nullptr;
    IShellFolderViewDual* folder_view = nullptr;
    IDispatch* application = nullptr;
    IShellDispatch2* shell = nullptr;

    // COM must already be initialized on this thread; nothing here does it.
    if (SUCCEEDED(CoCreateInstance(kClsidShellWindows, nullptr, CLSCTX_ALL, kIidShellWindows,
                                   reinterpret_cast<void**>(&windows)))) {
        VARIANT location, root;
        VariantInit(&location);
        VariantInit(&root);
        location.vt = VT_I4;
        location.lVal = 0;
        root.vt = VT_I4;
        root.lVal = 0;
        long hwnd = 0;
        // Compared with S_OK because S_FALSE, a success code, means that no such window was found.
        // The conditions run left to right and stop at the first failure, so each step uses a
        // pointer that the step before it has obtained: window, browser, active view, background
        // object, application.
        if (windows->FindWindowSW(&location, &root, SWC_DESKTOP, &hwnd, SWFO_NEEDDISPATCH, &desktop) == S_OK &&
            desktop != nullptr &&
            SUCCEEDED(desktop->QueryInterface(kIidWebBrowserApp, reinterpret_cast<void**>(&browser_app))) &&
            SUCCEEDED(browser_app->QueryInterface(kIidServiceProvider, reinterpret_cast<void**>(&services))) &&
            SUCCEEDED(
                services->QueryService(kSidTopLevelBrowser, kIidShellBrowser, reinterpret_cast<void**>(&browser))) &&
            SUCCEEDED(browser->QueryActiveShellView(&view)) && view != nullptr &&
            SUCCEEDED(view->GetItemObject(SVGIO_BACKGROUND, kIidDispatch, reinterpret_cast<void**>(&background))) &&
            SUCCEEDED(background->QueryInterface(kIidShellFolderViewDual, reinterpret_cast<void**>(&folder_view))) &&
            SUCCEEDED(folder_view->get_Application(&application)) && application != nullptr) {
            // The result needs no check: when the interface is missing, shell stays null and the
            // caller sees that.
            application->QueryInterface(kIidShellDispatch2, reinterpret_cast<void**>(&shell));
        }
    }
    // Releases the helpers in the reverse order of their creation. shell is left out, because its
    // reference passes to the caller.
    SafeRelease(application);
    SafeRelease(folder_view);
    SafeRelease(background);
    SafeRelease(view);
    SafeRelease(browser);
    SafeRelease(services);
    SafeRelease(browser_app);
    SafeRelease(desktop);
    SafeRelease(windows);
    return shell;
}

class SystemSeam : public ShellPinSeam {
public:
    DWORD MajorVersion() override { return QueryNtVersion().major; }
    // The velloc:: prefix is needed: without it the name would find this member and the call would
    // never end.
    bool IsWindowsXpOr2003() override { return velloc::IsWindowsXpOr2003(); }
    bool QuickLaunchFolder(std::wstring* folder) override { return ShellQuickLaunchFolder(folder); }

    bool LoadVerbName(UINT string_id, std::wstring* name) override
    {
        HMODULE shell32 = GetModuleHandleW(L"shell32.dll");
        if (shell32 == nullptr) shell32 = LoadLibraryW(L"shell32.dll");
        if (shell32 == nullptr) return false;
        const wchar_t* text = nullptr;  // the resource text in place, not terminated
        // With a buffer size of 0, LoadStringW stores a pointer to the resource itself and returns
        // its length in characters. The text therefore has to be copied by that length, and 0
        // means a missing or empty string.
        int length = LoadStringW(shell32, string_id, reinterpret_cast<LPWSTR>(&text), 0);
        if (length <= 0 || text == nullptr) return false;
        name->assign(text, static_cast<size_t>(length));
        return true;
    }

    // Goes through the desktop shell's own Application object, so that the verbs come from that
    // shell and not from objects created in the installer.
    std::unique_ptr<ItemVerbs> OpenItemVerbs(const std::wstring& folder, const std::wstring& item) override
    {
        IShellDispatch2* shell = DesktopShellDispatch();
        if (shell == nullptr) return nullptr;
        Folder* shell_folder = nullptr;
        FolderItem* folder_item = nullptr;
        FolderItemVerbs* verbs = nullptr;
        VARIANT folder_name;
        VariantInit(&folder_name);
        folder_name.vt = VT_BSTR;
        folder_name.bstrVal = SysAllocString(folder.c_str());
        BSTR item_name = SysAllocString(item.c_str());
        // SysAllocString gives null when memory runs out, so both strings are checked before use.
        // NameSpace and ParseName must return S_OK and a non-null object, since a success code
        // alone does not promise one.
        if (folder_name.bstrVal != nullptr && item_name != nullptr &&
            shell->NameSpace(folder_name, &shell_folder) == S_OK && shell_folder != nullptr &&
            shell_folder->ParseName(item_name, &folder_item) == S_OK && folder_item != nullptr) {
            if (FAILED(folder_item->Verbs(&verbs))) verbs = nullptr;
        }
        // From here on everything but verbs is given back on every path; VariantClear frees the
        // folder's string. verbs has its own reference and outlives the objects it came from.
        SysFreeString(item_name);
        VariantClear(&folder_name);
        SafeRelease(folder_item);
        SafeRelease(shell_folder);
        shell->Release();
        if (verbs == nullptr) return nullptr;
        // The wrapper takes over the reference and releases it in its destructor.
        return std::make_unique<ShellItemVerbs>(verbs);
    }

    std::unique_ptr<PinnedList> OpenPinnedList() override
    {
        IUnknown* object = nullptr;
        // Asks for exactly the interface whose method positions ShellPinnedList relies on; a
        // system that lacks it gives null here.
        if (FAILED(CoCreateInstance(kClsidPinnedList, nullptr, CLSCTX_ALL, kIidPinnedList,
                                    reinterpret_cast<void**>(&object))) ||
            object == nullptr) {
            return nullptr;
        }
        return std::make_unique<ShellPinnedList>(object);
    }
};

}  // namespace

ShellPinSeam& SystemPinSeam()
{
    // Created on the first call and kept until the process ends, so callers may hold on to the
    // reference.
    static SystemSeam seam;
    return seam;
}

}  // namespace velloc
