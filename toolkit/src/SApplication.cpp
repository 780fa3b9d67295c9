/*
 * Holds the toolkit's process-wide application object, which turns resource names and XML tags
 * into data, images, cursors, icons, widgets and skins. Resource providers sit in one list that
 * the lookups walk from the newest to the oldest, so a later provider can override an earlier one.
 * Widgets and skins come from two tag-to-factory maps, which the constructor fills through the
 * registrar it is given. The object must exist before code such as the host window asks for the
 * singleton, and Run then pumps messages until the thread is told to quit.
 */
#include "SApplication.h"
#include "SLog.h"
#include "SWindow.h"
#include "SWidgets.h"
#include "SComboView.h"
#include "SEdit.h"
#include "SSliderBar.h"
#include <pugixml.hpp>
#include <cwctype>

namespace SOUI {

namespace {
// Set by the constructor and cleared by the destructor, so it is null outside an application's
// lifetime. It does not own the object.
SApplication* g_app = nullptr;
}

void SObjectDefaultRegister::RegisterWindows(SApplication* app) const
{
    app->RegisterWindowClass<SWindow>();
    app->RegisterWindowClass<SImageWnd>();
    app->RegisterWindowClass<SStatic>();
    app->RegisterWindowClass<SButton>();
    app->RegisterWindowClass<SImageButton>();
    app->RegisterWindowClass<SProgress>();
    app->RegisterWindowClass<SSliderBar>();
    app->RegisterWindowClass<SListView>();
    app->RegisterWindowClass<SComboView>();
    app->RegisterWindowClass<SRichEdit>();
    app->RegisterWindowClass<SEdit>();
}

void SObjectDefaultRegister::RegisterSkins(SApplication* app) const
{
    app->RegisterSkinClass<SSkinImgList>();
    app->RegisterSkinClass<SSkinImgFrame>();
}

SApplication* SApplication::getSingletonPtr() { return g_app; }

SRenderFactory_GDI* SApplication::GdiRenderFactory()
{
    // The cast gives null when the factory is missing or of another kind, so callers have to test
    // the result.
    return g_app ? dynamic_cast<SRenderFactory_GDI*>(g_app->m_factory) : nullptr;
}

SApplication::SApplication(IRenderFactory* factory, HINSTANCE instance, const wchar_t* hostClassName,
                           const SObjectDefaultRegister& reg, int)
    : m_factory(factory), m_instance(instance), m_hostClass(hostClassName ? hostClassName : L"SOUIHOST")
{
    // This reference is paired with the Release in the destructor.
    if (m_factory) m_factory->AddRef();
    // Published before the registrar runs, so that registration code can already reach the
    // singleton.
    g_app = this;
    reg.RegisterWindows(this);
    reg.RegisterSkins(this);
    FontDesc def;
    def.face = L"宋体";
    def.size = 12;
    m_uidef.SetDefaultFont(def);
}

SApplication::~SApplication()
{
    // Fonts and skins go before the factory that made their resources.
    m_uidef = SUiDef();
    m_providers.clear();
    for (auto& c : m_cursors) {
        // Keys starting with "sys:" hold shared system cursors, which must not be destroyed; the
        // others came from providers.
        if (c.second && c.first.find(L"sys:") != 0) DestroyCursor(c.second);
    }
    if (m_factory) m_factory->Release();
    // If another application was constructed since, the pointer is its own and stays.
    if (g_app == this) g_app = nullptr;
}

bool SApplication::AddResProvider(IResProvider* provider, const wchar_t* uidef)
{
    if (!provider) return false;
    m_providers.emplace_back(provider);
    // The provider is already listed when the definitions load. A false from here concerns the
    // definitions alone: the provider stays registered.
    if (uidef && *uidef) return m_uidef.Load(this, uidef);
    return true;
}

void SApplication::RemoveResProvider(IResProvider* provider)
{
    for (auto it = m_providers.begin(); it != m_providers.end(); ++it)
        if (it->get() == provider) {
            // Erasing invalidates the iterator, hence the immediate return.
            m_providers.erase(it);
            return;
        }
}

// Reads the skins straight from this provider without adding it to the list, so its other
// resources do not become reachable by name.
bool SApplication::LoadSystemNamedResource(IResProvider* provider)
{
    if (!provider) return false;
    std::vector<BYTE> buf;
    if (!provider->LoadRawBuffer(L"XML", L"SYS_XML_SKIN", buf)) return false;
    pugi::xml_document doc;
    if (!doc.load_buffer(buf.data(), buf.size())) return false;
    m_uidef.LoadSkins(this, doc.first_child());
    return true;
}

bool SApplication::LoadRawBuffer(const SStringW& resId, std::vector<BYTE>& out)
{
    SStringW type, name;
    if (!SplitResName(resId, type, name)) return false;
    for (auto it = m_providers.rbegin(); it != m_providers.rend(); ++it)
        if ((*it)->LoadRawBuffer(type.c_str(), name.c_str(), out)) return true;
    return false;
}

// When the resource is missing, doc keeps its old content; a failed parse has already discarded
// it.
bool SApplication::LoadXmlDocument(pugi::xml_document& doc, const SStringW& resId)
{
    std::vector<BYTE> buf;
    if (!LoadRawBuffer(resId, buf)) {
        SLOGFMTW(L"resource [%ls] not found", resId.c_str());
        return false;
    }
    pugi::xml_parse_result r = doc.load_buffer(buf.data(), buf.size(), pugi::parse_default, pugi::encoding_auto);
    if (!r) {
        SLOGFMTE(L"resource [%ls] is not valid XML", resId.c_str());
        return false;
    }
    return true;
}

IBitmapS* SApplication::LoadImage(const SStringW& resId)
{
    std::vector<BYTE> buf;
    if (!m_factory || !LoadRawBuffer(resId, buf)) return nullptr;
    IBitmapS* bmp = nullptr;
    if (!m_factory->CreateBitmapFromMemory(buf.data(), buf.size(), &bmp)) return nullptr;
    return bmp;
}

HCURSOR SApplication::LoadCursor(const SStringW& name)
{
    static const struct {
        const wchar_t* name;
        LPCWSTR id;
    } kSystem[] = {
        {L"arrow", IDC_ARROW},
        {L"hand", IDC_HAND},
        {L"ibeam", IDC_IBEAM},
        {L"sizeall", IDC_SIZEALL},
        {L"sizewe", IDC_SIZEWE},
        {L"sizens", IDC_SIZENS},
        {L"sizenwse", IDC_SIZENWSE},
        {L"sizenesw", IDC_SIZENESW},
        {L"wait", IDC_WAIT},
        {L"cross", IDC_CROSS},
        {L"no", IDC_NO},
        {L"help", IDC_HELP},
    };
    SStringW key = TrimString(name);
    if (key.empty()) return nullptr;
    for (auto& s : kSystem) {
        if (EqualsNoCase(key, s.name)) {
            // Built from the table's spelling, so " Hand " and "HAND" share the entry "sys:hand".
            // The prefix also keeps it apart from a provider's cursor.
            SStringW sysKey = L"sys:" + SStringW(s.name);
            auto it = m_cursors.find(sysKey);
            if (it != m_cursors.end()) return it->second;
            HCURSOR c = ::LoadCursorW(nullptr, s.id);
            m_cursors[sysKey] = c;
            return c;
        }
    }
    auto it = m_cursors.find(key);
    if (it != m_cursors.end()) return it->second;
    HCURSOR c = nullptr;
    // Reached only by names outside the system table, so a provider cannot replace "hand". A miss
    // is not cached, and a provider added later can still supply the cursor.
    for (auto p = m_providers.rbegin(); p != m_providers.rend() && !c; ++p) c = (*p)->LoadCursor(key.c_str());
    if (!c) {
        SLOGFMTW(L"cursor [%ls] not found", key.c_str());
        return nullptr;
    }
    m_cursors[key] = c;
    return c;
}

// The name may carry a size after its first colon: "app:32" asks the providers for "app" at 32,
// while plain "app" passes size 0.
HICON SApplication::LoadIcon(const SStringW& name)
{
    SStringW res = name;
    int size = 0;
    size_t colon = name.find(L':');
    if (colon != SStringW::npos) {
        res = name.substr(0, colon);
        size = ParseInt(name.substr(colon + 1));
    }
    for (auto p = m_providers.rbegin(); p != m_providers.rend(); ++p)
        if (HICON h = (*p)->LoadIcon(res.c_str(), size)) return h;
    return nullptr;
}

bool SApplication::RegisterWindowFactory(const SStringW& tag, std::function<SWindow*()> make)
{
    // An empty function is refused here because CreateWindowByName calls whatever it finds without
    // a check.
    if (tag.empty() || !make) return false;
    // A repeated tag replaces the earlier factory, which lets a program substitute its own class
    // for a built-in one.
    m_windowFactories[tag] = std::move(make);
    return true;
}

bool SApplication::RegisterSkinFactory(const SStringW& tag, std::function<ISkinObj*()> make)
{
    if (tag.empty() || !make) return false;
    m_skinFactories[tag] = std::move(make);
    return true;
}

SWindow* SApplication::CreateWindowByName(const SStringW& tag)
{
    auto it = m_windowFactories.find(tag);
    return it == m_windowFactories.end() ? nullptr : it->second();
}

ISkinObj* SApplication::CreateSkinByName(const SStringW& tag)
{
    auto it = m_skinFactories.find(tag);
    return it == m_skinFactories.end() ? nullptr : it->second();
}

int SApplication::Run(HWND)
{
    MSG msg;
    // GetMessageW returns 0 for WM_QUIT and -1 on failure; comparing with > 0 ends the loop on
    // both.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return (int)msg.wParam;
}

}  // namespace SOUI
