// A stand-in for the taskbar's pinned-list object, for Wine, which has none: an in-process
// COM server registered under the pinned list's class id by the shortcut tests. It keeps
// the pinned items in a log file (VELLOC_FAKE_PINNED_LOG) and writes every call there, so
// that the plug-in's real COM path - object creation, the methods at positions 9 and 16 and
// their arguments - can be checked from outside.
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <string>

namespace {

// DllGetClassObject answers for this class id alone, and the object's QueryInterface knows the
// interface id below besides IUnknown. A caller that asks with other ids gets an error and leaves
// no line in the log.
const CLSID kClsidPinnedList = {0x90AA3A4E, 0x1CBA, 0x4233, {0xB8, 0xBB, 0x53, 0x57, 0x73, 0xD4, 0x84, 0x49}};
const IID kIidPinnedList = {0x0DD79AE2, 0xD156, 0x45D4, {0x9E, 0xEB, 0x3B, 0x54, 0x97, 0x69, 0xE9, 0x40}};

// The result stays empty when the variable is not set; opening the log then fails, so ReadLog
// returns no text and Log writes nothing.
std::wstring LogPath()
{
    wchar_t path[MAX_PATH] = {};
    GetEnvironmentVariableW(L"VELLOC_FAKE_PINNED_LOG", path, MAX_PATH);
    return path;
}

// A log that cannot be opened reads as empty text, so before the first Modify creates a pin
// nothing counts as pinned.
std::string ReadLog()
{
    std::string text;
    HANDLE f = CreateFileW(LogPath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return text;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(f, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
    CloseHandle(f);
    return text;
}

void Log(const std::string& line)
{
    // Append access puts each line at the end of the file and OPEN_ALWAYS creates it on the first
    // call. Pinned depends on this order, since a later position in the file means a later change.
    HANDLE f = CreateFileW(LogPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return;
    std::string text = line + "\n";
    DWORD written = 0;
    WriteFile(f, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(f);
}

// Gives "-" for no item and "?" for an item without a file system path. Pinned searches for that
// "-", so it must stay as it is.
std::string PathOf(PCIDLIST_ABSOLUTE item)
{
    if (item == nullptr) return "-";
    wchar_t path[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(item, path)) return "?";
    // A UTF-16 unit needs at most three bytes in UTF-8, so a full path buffer fits with its
    // terminator.
    char utf8[MAX_PATH * 3] = {};
    WideCharToMultiByte(CP_UTF8, 0, path, -1, utf8, sizeof utf8, nullptr, nullptr);
    return utf8;
}

// Pinned when the last change of the item in the log pinned it.
bool Pinned(const std::string& path)
{
    const std::string log = ReadLog();
    // The space after the path keeps C:\a.lnk from matching C:\a.lnk2. An add counts as a pin only
    // when the same call removed nothing.
    const size_t pin = log.rfind("Modify remove=- add=" + path + " ");
    const size_t unpin = log.rfind("Modify remove=" + path + " ");
    if (pin == std::string::npos) return false;
    // With "Modify remove=- add=C:\a.lnk reason=1" as the first line, pin is 0; an unpin of the
    // same path on the next line is found at 38, so the item is no longer pinned.
    return unpin == std::string::npos || pin > unpin;
}

// A COM interface pointer points at a pointer to the method table, so vtable must remain the first
// member.
struct Object {
    void* const* vtable;
    LONG refs;
};

HRESULT STDMETHODCALLTYPE QueryInterface(Object* self, REFIID iid, void** out);
ULONG STDMETHODCALLTYPE AddRef(Object* self) { return InterlockedIncrement(&self->refs); }
ULONG STDMETHODCALLTYPE Release(Object* self)
{
    // The count is kept in a local because self may be gone by the time it is returned.
    LONG refs = InterlockedDecrement(&self->refs);
    if (refs == 0) delete self;
    return refs;
}
// Fills positions 3 to 8 and 10 to 15, so that a call to a wrong position shows up in the log.
HRESULT STDMETHODCALLTYPE NotUsed(Object*)
{
    Log("unexpected method");
    return E_NOTIMPL;
}
HRESULT STDMETHODCALLTYPE IsPinned(Object*, PCIDLIST_ABSOLUTE item)
{
    const std::string path = PathOf(item);
    const bool pinned = Pinned(path);
    Log("IsPinned " + path + (pinned ? " -> S_OK" : " -> S_FALSE"));
    // S_FALSE is a success code too, so a caller has to compare the result with S_OK to tell the
    // two answers apart.
    return pinned ? S_OK : S_FALSE;
}
// The log line is itself the state change: Pinned parses this text, so the wording and the order
// of the fields must change in both places together. The reason is only recorded.
HRESULT STDMETHODCALLTYPE Modify(Object*, PCIDLIST_ABSOLUTE remove, PCIDLIST_ABSOLUTE add, int reason)
{
    Log("Modify remove=" + PathOf(remove) + " add=" + PathOf(add) + " reason=" + std::to_string(reason));
    return S_OK;
}

// Callers reach the methods by position, so an entry added or dropped would shift those after it.
void* const kPinnedListVtable[17] = {
    reinterpret_cast<void*>(QueryInterface), reinterpret_cast<void*>(AddRef),  reinterpret_cast<void*>(Release),
    reinterpret_cast<void*>(NotUsed),        reinterpret_cast<void*>(NotUsed), reinterpret_cast<void*>(NotUsed),
    reinterpret_cast<void*>(NotUsed),        reinterpret_cast<void*>(NotUsed), reinterpret_cast<void*>(NotUsed),
    reinterpret_cast<void*>(IsPinned),  // 9
    reinterpret_cast<void*>(NotUsed),        reinterpret_cast<void*>(NotUsed), reinterpret_cast<void*>(NotUsed),
    reinterpret_cast<void*>(NotUsed),        reinterpret_cast<void*>(NotUsed), reinterpret_cast<void*>(NotUsed),
    reinterpret_cast<void*>(Modify)};  // 16

HRESULT STDMETHODCALLTYPE QueryInterface(Object* self, REFIID iid, void** out)
{
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, kIidPinnedList)) {
        *out = self;
        AddRef(self);
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}

// The class factory: a static object.
HRESULT STDMETHODCALLTYPE FactoryQueryInterface(IClassFactory* self, REFIID iid, void** out)
{
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IClassFactory)) {
        *out = self;
        return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
}
// The factory is static and is never deleted, so the counts are constants and
// FactoryQueryInterface hands it out without counting.
ULONG STDMETHODCALLTYPE FactoryAddRef(IClassFactory*) { return 2; }
ULONG STDMETHODCALLTYPE FactoryRelease(IClassFactory*) { return 1; }
HRESULT STDMETHODCALLTYPE CreateInstance(IClassFactory*, IUnknown* outer, REFIID iid, void** out)
{
    *out = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    // The new object starts with one reference of our own. A successful QueryInterface makes it 2
    // and Release brings it back to 1, the caller's; after a refused interface id Release reaches
    // 0 and deletes the object.
    auto* object = new Object{kPinnedListVtable, 1};
    HRESULT hr = QueryInterface(object, iid, out);
    Release(object);
    return hr;
}
HRESULT STDMETHODCALLTYPE LockServer(IClassFactory*, BOOL) { return S_OK; }

// The order is that of IClassFactory: the three IUnknown methods, then CreateInstance and
// LockServer.
void* const kFactoryVtable[5] = {reinterpret_cast<void*>(FactoryQueryInterface), reinterpret_cast<void*>(FactoryAddRef),
                                 reinterpret_cast<void*>(FactoryRelease), reinterpret_cast<void*>(CreateInstance),
                                 reinterpret_cast<void*>(LockServer)};
struct {
    void* const* vtable;
} g_factory = {kFactoryVtable};

}  // namespace

extern "C" HRESULT WINAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    if (!IsEqualCLSID(clsid, kClsidPinnedList)) return CLASS_E_CLASSNOTAVAILABLE;
    return FactoryQueryInterface(reinterpret_cast<IClassFactory*>(&g_factory), iid, out);
}

// Live objects are not counted, so the answer is always that the DLL has to stay loaded.
extern "C" HRESULT WINAPI DllCanUnloadNow() { return S_FALSE; }
