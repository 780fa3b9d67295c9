// The application object: resource providers, the UI definition, object factories for
// widgets and skins, images and cursors by name, and the message loop.
#pragma once
#include "SRender.h"
#include "SResProvider.h"
#include "SUiDef.h"
#include <functional>
#include <map>

namespace pugi {
class xml_document;
}

namespace SOUI {

class SWindow;
class SApplication;

// Registers the toolkit's own widget and skin classes; the program may derive to add more.
class SObjectDefaultRegister {
public:
    virtual ~SObjectDefaultRegister() = default;
    virtual void RegisterWindows(SApplication* app) const;
    virtual void RegisterSkins(SApplication* app) const;
};

class SApplication {
public:
    SApplication(IRenderFactory* factory, HINSTANCE instance, const wchar_t* hostClassName = L"SOUIHOST",
                 const SObjectDefaultRegister& reg = SObjectDefaultRegister(), int flags = 0);
    virtual ~SApplication();
    static SApplication* getSingletonPtr();
    static SApplication& getSingleton() { return *getSingletonPtr(); }

    HINSTANCE GetInstance() const { return m_instance; }
    IRenderFactory* GetRenderFactory() const { return m_factory; }
    // The application's render factory when it is the GDI one, whose bitmaps can be reserved
    // ahead (SRenderFactory_GDI::ReserveBuffer); null otherwise or without an application.
    static SRenderFactory_GDI* GdiRenderFactory();
    const wchar_t* GetHostClassName() const { return m_hostClass.c_str(); }

    // Adds a provider (searched newest first) and, when `uidef` is given, loads that UI
    // definition from the providers.
    bool AddResProvider(IResProvider* provider, const wchar_t* uidef = L"uidef:xml_init");
    void RemoveResProvider(IResProvider* provider);
    // Loads the system skins ("XML:SYS_XML_SKIN") of a provider when it has them.
    bool LoadSystemNamedResource(IResProvider* provider);

    bool LoadRawBuffer(const SStringW& resId, std::vector<BYTE>& out);
    bool LoadXmlDocument(pugi::xml_document& doc, const SStringW& resId);
    // A decoded image by "type:name", with a new reference; null when missing or undecodable.
    IBitmapS* LoadImage(const SStringW& resId);
    // System cursor names ("arrow", "hand", "ibeam", "sizeall", "sizewe", "sizens", "sizenwse",
    // "sizenesw", "wait", "cross", "no", "help") or a cursor resource of that name. Cached.
    HCURSOR LoadCursor(const SStringW& name);
    // "NAME:size" or "NAME" (default size).
    HICON LoadIcon(const SStringW& name);

    // Factories by tag (case-sensitive). T needs a default constructor and GetClassName().
    template <class T>
    bool RegisterWindowClass()
    {
        return RegisterWindowFactory(T::GetClassName(), [] { return (SWindow*)new T(); });
    }
    template <class T>
    bool RegisterSkinClass()
    {
        return RegisterSkinFactory(T::GetClassName(), [] { return (ISkinObj*)new T(); });
    }
    bool RegisterWindowFactory(const SStringW& tag, std::function<SWindow*()> make);
    bool RegisterSkinFactory(const SStringW& tag, std::function<ISkinObj*()> make);
    // A new object (one reference) or null when no factory has that tag.
    SWindow* CreateWindowByName(const SStringW& tag);
    ISkinObj* CreateSkinByName(const SStringW& tag);

    SUiDef& GetUiDef() { return m_uidef; }

    // The message loop: runs until WM_QUIT and returns its exit code.
    int Run(HWND mainWnd);

private:
    IRenderFactory* m_factory;
    HINSTANCE m_instance;
    SStringW m_hostClass;
    std::vector<SAutoRefPtr<IResProvider>> m_providers;
    std::map<SStringW, std::function<SWindow*()>> m_windowFactories;
    std::map<SStringW, std::function<ISkinObj*()>> m_skinFactories;
    std::map<SStringW, HCURSOR> m_cursors;
    SUiDef m_uidef;
};

// Short forms used by widgets.
inline SUiDef* GetUiDefPtr()
{
    SApplication* app = SApplication::getSingletonPtr();
    return app ? &app->GetUiDef() : nullptr;
}

}  // namespace SOUI
