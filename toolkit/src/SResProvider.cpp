/*
 * Looks up resources in a loaded PE module by type and name, and splits "type:name" strings into
 * those two parts. Each lookup upper-cases both keys first, so callers may pass either case. Raw
 * data is copied into the caller's vector, while cursors and icons come back as handles.
 */
#include "SResProvider.h"
#include "SAttrParse.h"
#include <cwctype>

namespace SOUI {

bool SplitResName(const SStringW& full, SStringW& type, SStringW& name)
{
    // The first colon splits: "a:b:c" gives "a" and "b:c". With an empty half the result is false,
    // though both outputs have been overwritten.
    size_t colon = full.find(L':');
    if (colon == SStringW::npos) return false;
    type = TrimString(full.substr(0, colon));
    name = TrimString(full.substr(colon + 1));
    return !type.empty() && !name.empty();
}

// Resource names are compared without regard to case; the compiled table keeps them upper case.
static SStringW Upper(const wchar_t* s)
{
    SStringW u(s ? s : L"");
    for (auto& c : u) c = towupper(c);
    return u;
}

bool SResProviderPE::HasResource(const wchar_t* type, const wchar_t* name)
{
    return FindResourceW(m_module, Upper(name).c_str(), Upper(type).c_str()) != nullptr;
}

bool SResProviderPE::LoadRawBuffer(const wchar_t* type, const wchar_t* name, std::vector<BYTE>& out)
{
    HRSRC res = FindResourceW(m_module, Upper(name).c_str(), Upper(type).c_str());
    if (!res) return false;
    HGLOBAL h = LoadResource(m_module, res);
    DWORD size = SizeofResource(m_module, res);
    const BYTE* data = h ? (const BYTE*)LockResource(h) : nullptr;
    if (!data) return false;
    out.assign(data, data + size);
    return true;
}

HCURSOR SResProviderPE::LoadCursor(const wchar_t* name)
{
    return (HCURSOR)LoadImageW(m_module, Upper(name).c_str(), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE);
}

HICON SResProviderPE::LoadIcon(const wchar_t* name, int size)
{
    // Size 0 asks for the system's default icon size.
    return (HICON)LoadImageW(m_module, Upper(name).c_str(), IMAGE_ICON, size, size, size ? 0 : LR_DEFAULTSIZE);
}

}  // namespace SOUI
