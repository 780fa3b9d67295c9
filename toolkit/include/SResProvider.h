// Resource providers: where layouts, values, images, cursors and icons come from. Resources
// are addressed as type, colon, name ("LAYOUT:XML_MAINWND", "PNG:IDB_PNG_RECT100").
#pragma once
#include "SCore.h"

namespace SOUI {

// Splits "type:name"; false when there is no colon or either part is empty.
bool SplitResName(const SStringW& full, SStringW& type, SStringW& name);

struct IResProvider : IObjRef {
    virtual bool HasResource(const wchar_t* type, const wchar_t* name) = 0;
    virtual bool LoadRawBuffer(const wchar_t* type, const wchar_t* name, std::vector<BYTE>& out) = 0;
    virtual HCURSOR LoadCursor(const wchar_t* name) = 0;
    virtual HICON LoadIcon(const wchar_t* name, int size) = 0;
};

// The resources of a module (the program's own .exe): FindResource by type and name.
class SResProviderPE : public TObjRefImpl<IResProvider> {
public:
    explicit SResProviderPE(HINSTANCE module) : m_module(module) {}
    bool HasResource(const wchar_t* type, const wchar_t* name) override;
    bool LoadRawBuffer(const wchar_t* type, const wchar_t* name, std::vector<BYTE>& out) override;
    HCURSOR LoadCursor(const wchar_t* name) override;
    HICON LoadIcon(const wchar_t* name, int size) override;
    HINSTANCE GetModule() const { return m_module; }

private:
    HINSTANCE m_module;
};

}  // namespace SOUI
