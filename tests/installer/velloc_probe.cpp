// Reads back what the installer tests cannot see from Linux: a shortcut through the shell
// (target, working directory, application user model id through the property store), the
// user's shell folders, and the Windows version query of the plug-in; and it makes the test
// TLS server's certificate a trusted root of the bench's user.
//
//   velloc_probe lnk <path.lnk>   target=, workdir=, aumid= or aumid_hr=
//   velloc_probe folders          appdata=, localappdata=, programs= (Windows<TAB>Unix path)
//   velloc_probe version          major.minor.build as the plug-in reads it
//   velloc_probe trust <cert.der> the certificate added to the current user's root store
// Output is UTF-8, one key=value per line.
#include <windows.h>
#include <objbase.h>
#include <propkey.h>
#include <propsys.h>
#include <shlobj.h>
#include <wincrypt.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "win_version.h"

namespace {

void Print(const char* key, const std::wstring& value)
{
    int n =
        WideCharToMultiByte(CP_UTF8, 0, value.c_str(), static_cast<int>(value.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<size_t>(n), '\0');
    if (n > 0) {
        WideCharToMultiByte(CP_UTF8, 0, value.c_str(), static_cast<int>(value.size()), &utf8[0], n, nullptr, nullptr);
    }
    std::printf("%s=%s\n", key, utf8.c_str());
}

// Wine's own export: the Unix path of a Windows path (empty elsewhere).
std::wstring UnixPath(const std::wstring& path)
{
    using Fn = char*(CDECL*)(const wchar_t*);
    auto fn = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (fn == nullptr) return L"";
    char* unix_path = fn(path.c_str());
    if (unix_path == nullptr) return L"";
    std::wstring out;
    int n = MultiByteToWideChar(CP_UTF8, 0, unix_path, -1, nullptr, 0);
    if (n > 1) {
        out.resize(static_cast<size_t>(n - 1));
        MultiByteToWideChar(CP_UTF8, 0, unix_path, -1, &out[0], n);
    }
    HeapFree(GetProcessHeap(), 0, unix_path);
    return out;
}

int Folders()
{
    const struct {
        const char* key;
        int csidl;
    } folders[] = {{"appdata", CSIDL_APPDATA}, {"localappdata", CSIDL_LOCAL_APPDATA}, {"programs", CSIDL_PROGRAMS}};
    for (const auto& f : folders) {
        wchar_t path[MAX_PATH] = {};
        if (FAILED(SHGetFolderPathW(nullptr, f.csidl, nullptr, 0, path))) return 1;
        Print(f.key, std::wstring(path) + L"\t" + UnixPath(path));
    }
    return 0;
}

int Link(const wchar_t* path)
{
    CoInitialize(nullptr);
    IShellLinkW* link = nullptr;
    const HRESULT created =
        CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_ALL, IID_IShellLinkW, reinterpret_cast<void**>(&link));
    if (FAILED(created)) {
        std::printf("create_hr=0x%08lx\n", static_cast<unsigned long>(created));
        return 1;
    }
    IPersistFile* file = nullptr;
    HRESULT hr = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (SUCCEEDED(hr)) hr = file->Load(path, STGM_READ);
    if (FAILED(hr)) {
        std::printf("load_hr=0x%08lx\n", static_cast<unsigned long>(hr));
        return 1;
    }
    wchar_t buffer[MAX_PATH] = {};
    if (SUCCEEDED(link->GetPath(buffer, MAX_PATH, nullptr, SLGP_RAWPATH))) Print("target", buffer);
    buffer[0] = L'\0';
    if (SUCCEEDED(link->GetWorkingDirectory(buffer, MAX_PATH))) Print("workdir", buffer);
    file->Release();
    link->Release();

    IPropertyStore* store = nullptr;
    hr = SHGetPropertyStoreFromParsingName(path, nullptr, GPS_DEFAULT, IID_IPropertyStore,
                                           reinterpret_cast<void**>(&store));
    if (SUCCEEDED(hr)) {
        PROPVARIANT value;
        PropVariantInit(&value);
        hr = store->GetValue(PKEY_AppUserModel_ID, &value);
        if (SUCCEEDED(hr) && value.vt == VT_LPWSTR) Print("aumid", value.pwszVal);
        PropVariantClear(&value);
        store->Release();
    }
    if (FAILED(hr)) std::printf("aumid_hr=0x%08lx\n", static_cast<unsigned long>(hr));
    return 0;
}

// The certificate (DER) added to the current user's root store, replacing an equal one.
int Trust(const wchar_t* path)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return 1;
    std::string der(65536, '\0');
    DWORD read = 0;
    const BOOL ok = ReadFile(file, &der[0], static_cast<DWORD>(der.size()), &read, nullptr);
    CloseHandle(file);
    if (!ok || read == 0) return 1;
    if (!CertAddEncodedCertificateToSystemStoreW(L"Root", reinterpret_cast<const BYTE*>(der.data()), read)) {
        std::printf("trust_error=%lu\n", GetLastError());
        return 1;
    }
    std::printf("trusted=1\n");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc >= 3 && std::wcscmp(argv[1], L"lnk") == 0) return Link(argv[2]);
    if (argc >= 2 && std::wcscmp(argv[1], L"folders") == 0) return Folders();
    if (argc >= 2 && std::wcscmp(argv[1], L"version") == 0) {
        velloc::NtVersion v = velloc::QueryNtVersion();
        std::printf("version=%lu.%lu.%lu\n", v.major, v.minor, v.build);
        return 0;
    }
    if (argc >= 3 && std::wcscmp(argv[1], L"trust") == 0) return Trust(argv[2]);
    std::fprintf(stderr, "usage: velloc_probe lnk PATH | folders | version | trust CERT\n");
    return 2;
}
