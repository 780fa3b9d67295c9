#include "file_output.h"

#include "gdiplus_bitmaps.h"
#include "png_encoder.h"
#include "wine_detection.h"

#include <shobjidl.h>
#include <stb_image_write.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <string>

std::wstring DefaultFileNameFor(const SYSTEMTIME& t)
{
    wchar_t name[259];
    // Zero padding keeps the fields at fixed widths (month 3 becomes 03), so names sort in order
    // of time.
    std::swprintf(name, 259, L"截图_%04d%02d%02d%02d%02d%02d.png", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                  t.wSecond);
    return name;
}

std::wstring MakeDefaultFileName()
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return DefaultFileNameFor(now);
}

namespace {

// Reads the file name box as the person left it when they press Save. After the dialog has
// closed, Wine answers GetFileName with the name the program proposed, not the typed one.
class TypedNameReader final : public IFileDialogEvents {
public:
    // Stays empty when the dialog is cancelled or the name cannot be read; ShowSaveDialog then
    // keeps the dialog's own result.
    std::wstring typed;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        // COM rules: a null out pointer is refused, and an unsupported interface sets it to null.
        // Only the two interfaces this object really implements are answered.
        if (!out) return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IFileDialogEvents) {
            *out = static_cast<IFileDialogEvents*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    // Lives on the caller's stack for the dialog's whole life: no counting needed.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    // Called while the dialog is still open, just before it closes with a result. If the person
    // presses Save again after a refused attempt, the later name replaces the earlier one.
    HRESULT STDMETHODCALLTYPE OnFileOk(IFileDialog* dialog) override
    {
        PWSTR name = nullptr;
        if (SUCCEEDED(dialog->GetFileName(&name)) && name) {
            typed = name;
            CoTaskMemFree(name);
        }
        // Any failure code here would keep the dialog open, so S_OK is returned even when the name
        // could not be read.
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE OnFolderChanging(IFileDialog*, IShellItem*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnFolderChange(IFileDialog*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnSelectionChange(IFileDialog*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShareViolation(IFileDialog*, IShellItem*, FDE_SHAREVIOLATION_RESPONSE*) override
    {
        // Leaves a sharing conflict to the dialog's default handling.
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE OnTypeChange(IFileDialog*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnOverwrite(IFileDialog*, IShellItem*, FDE_OVERWRITE_RESPONSE*) override
    {
        // Likewise leaves the question about replacing an existing file to the dialog.
        return E_NOTIMPL;
    }
};

}  // namespace

std::wstring ShowSaveDialog(HWND owner, const std::wstring& proposedName)
{
    IFileSaveDialog* dialog = nullptr;
    if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_ALL, IID_IFileSaveDialog,
                                reinterpret_cast<void**>(&dialog))))
        return L"";
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    // Adds to the dialog's default options instead of replacing them. Requiring file system items
    // means the result has a path that can be written to.
    dialog->SetOptions(options | FOS_FORCEFILESYSTEM);
    const COMDLG_FILTERSPEC types[] = {
        {L"PNG FILE", L"*.png"},
        {L"JPEG FILE", L"*.jpg;*.jpeg"},
        {L"BMP FILE", L"*.bmp"},
        {L"ALL FILE", L"*.*"},
    };
    dialog->SetFileTypes(ARRAYSIZE(types), types);
    // The index counts from one, so this selects PNG, in step with the default extension below.
    dialog->SetFileTypeIndex(1);
    dialog->SetDefaultExtension(L"png");
    dialog->SetFileName(proposedName.c_str());
    TypedNameReader reader;
    DWORD cookie = 0;
    // The dialog calls into the reader on this stack frame, so the reader must outlive the
    // registration, which is withdrawn before the function returns.
    const bool advised = SUCCEEDED(dialog->Advise(&reader, &cookie));

    // Remains empty on cancel and on every failure below, which is how the caller learns that
    // there is nothing to save.
    std::wstring chosen;
    if (SUCCEEDED(dialog->Show(owner))) {
        IShellItem* item = nullptr;
        if (SUCCEEDED(dialog->GetResult(&item))) {
            PWSTR path = nullptr;
            if (SUCCEEDED(item->GetDisplayName(SIGDN_DESKTOPABSOLUTEPARSING, &path))) {
                chosen = path;
                CoTaskMemFree(path);
            }
            item->Release();
        }
        // The name as typed decides the type when the dialog appended another extension.
        if (!chosen.empty() && !reader.typed.empty()) chosen = PathAsTyped(chosen, reader.typed);
    }
    if (advised) dialog->Unadvise(cookie);
    dialog->Release();
    return chosen;
}

ImageFileType ImageFileTypeFor(const std::wstring& path)
{
    // A dot counts only within the last name: "C:\my.png\shot" has its last dot before the last
    // separator and gives None. So does "shot.", whose extension is empty.
    const size_t slash = path.find_last_of(L"\\/");
    const size_t dot = path.find_last_of(L'.');
    if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return ImageFileType::None;
    std::wstring extension = path.substr(dot + 1);
    for (wchar_t& c : extension) c = static_cast<wchar_t>(std::towupper(c));
    if (extension == L"JPG" || extension == L"JPEG") return ImageFileType::Jpeg;
    if (extension == L"BMP") return ImageFileType::Bmp;
    if (extension == L"PNG") return ImageFileType::Png;
    if (extension == L"TGA") return ImageFileType::Tga;
    return ImageFileType::None;
}

std::wstring PathAsTyped(const std::wstring& result, const std::wstring& typedName)
{
    // The box may hold a whole path, so only its last name is compared. Without a known image
    // extension in it, there is no typed type to restore.
    const size_t slash = typedName.find_last_of(L"\\/");
    const std::wstring typed = slash == std::wstring::npos ? typedName : typedName.substr(slash + 1);
    if (typed.empty() || ImageFileTypeFor(typed) == ImageFileType::None) return result;
    const size_t resultSlash = result.find_last_of(L"\\/");
    const std::wstring name = resultSlash == std::wstring::npos ? result : result.substr(resultSlash + 1);
    // Only the typed name with one extension appended, compared as the file system does.
    if (name.size() <= typed.size() + 1 || name[typed.size()] != L'.') return result;
    if (_wcsnicmp(name.c_str(), typed.c_str(), typed.size()) != 0) return result;
    // A further dot means more than one extension follows the typed name: for "a.bmp" typed,
    // "a.bmp.old.png" is left alone.
    if (name.find_first_of(L".", typed.size() + 1) != std::wstring::npos) return result;
    // The appended part must itself be a known image type, so "a.bmp.txt" also stays as it is.
    if (ImageFileTypeFor(name) == ImageFileType::None) return result;
    // Cuts only the surplus at the end, keeping the folder and the dialog's spelling. With "a.bmp"
    // typed and "D:\x\a.bmp.png" returned, the names have 5 and 9 characters, so 4 are dropped.
    return result.substr(0, result.size() - (name.size() - typed.size()));
}

// Checks the path one name at a time, with no limit on the total length. Empty names, as between
// doubled separators, pass.
bool NamesFitFileSystem(const std::wstring& path, bool utf8Names)
{
    constexpr size_t kLongestName = 255;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of(L"\\/", start);
        if (end == std::wstring::npos) end = path.size();
        const std::wstring name = path.substr(start, end - start);
        if (name.size() > kLongestName) return false;
        if (utf8Names && !name.empty()) {
            // Characters may take several bytes: 100 Chinese characters of three bytes each are
            // 300 bytes and are refused, though they are only 100 UTF-16 units. A failed
            // conversion is refused too.
            const int bytes =
                WideCharToMultiByte(CP_UTF8, 0, name.c_str(), (int)name.size(), nullptr, 0, nullptr, nullptr);
            if (bytes <= 0 || static_cast<size_t>(bytes) > kLongestName) return false;
        }
        // Steps over the separator. After the last name end equals the path's size, so start
        // passes it and the loop ends.
        start = end + 1;
    }
    return true;
}

namespace {

// The whole of bytes as the file at path; a file cut short by a failed write is removed.
bool WriteWholeFile(const std::wstring& path, const std::vector<uint8_t>& bytes)
{
    if (bytes.empty()) return false;
    FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    if (std::fclose(file) == 0 && written) return true;
    DeleteFileW(path.c_str());
    return false;
}

}  // namespace

bool SaveBitmapToFile(const std::wstring& path, HBITMAP bitmap)
{
    const ImageFileType type = ImageFileTypeFor(path);
    if (type == ImageFileType::None) return false;
    if (!NamesFitFileSystem(path, RunningUnderWine())) return false;
    int width = 0, height = 0, channels = 0;
    std::unique_ptr<uint8_t[]> pixels = HbitmapToPixels(bitmap, &width, &height, &channels);
    if (!pixels || width <= 0 || height <= 0) return false;
    // B, G, R, A in the bitmap; R, G, B, A for the encoder.
    const size_t count = static_cast<size_t>(width) * height;
    std::unique_ptr<uint8_t[]> rgba(new uint8_t[count * 4]);
    for (size_t i = 0; i < count; ++i) {
        rgba[i * 4 + 0] = pixels[i * 4 + 2];
        rgba[i * 4 + 1] = pixels[i * 4 + 1];
        rgba[i * 4 + 2] = pixels[i * 4 + 0];
        rgba[i * 4 + 3] = pixels[i * 4 + 3];
    }
    pixels.reset();  // the encoders need memory of their own: a whole monitor's is 33 MB at 4K
    if (type == ImageFileType::Png) return WriteWholeFile(path, EncodePng(rgba.get(), width, height));

    // stb's file writers take UTF-8 and open the file by its wide name, so a path of any length the
    // file system accepts is written (a Chinese path passes 260 bytes long before 260 characters).
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return false;
    std::string utf8Path(static_cast<size_t>(bytes), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, &utf8Path[0], bytes, nullptr, nullptr) == 0) return false;
    const char* utf8 = utf8Path.c_str();

    switch (type) {
    case ImageFileType::Jpeg: return stbi_write_jpg(utf8, width, height, 4, rgba.get(), 90) != 0;
    case ImageFileType::Bmp: return stbi_write_bmp(utf8, width, height, 4, rgba.get()) != 0;
    case ImageFileType::Tga: return stbi_write_tga(utf8, width, height, 4, rgba.get()) != 0;
    case ImageFileType::Png:
    case ImageFileType::None: break;
    }
    return false;
}
