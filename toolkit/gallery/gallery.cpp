// The toolkit gallery: one window with every widget in each of its looks.
//   toolkit_gallery.exe [seconds]   closes by itself after that many seconds when given
#include "souistd.h"
#include <objbase.h>
#include <cstdlib>

using namespace SOUI;

namespace {

class GalleryWnd : public SHostWnd {
public:
    GalleryWnd() : SHostWnd(L"LAYOUT:XML_GALLERY") {}
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM, LRESULT& result) override {
        if (msg == WM_TIMER && wp == 1) { PostQuitMessage(0); return TRUE; }
        if (msg == WM_CLOSE) { PostQuitMessage(0); result = 0; return TRUE; }
        if (msg == WM_KEYDOWN && wp == VK_ESCAPE) { PostQuitMessage(0); return TRUE; }
        return FALSE;
    }
    // Hover and pushed looks are shown still, as if the pointer were on them.
    void ShowStates() {
        if (SWindow* w = FindChildByName(L"b_hover")) w->ModifyState(WndState_Hover, 0, TRUE);
        if (SWindow* w = FindChildByName(L"i_hover")) w->ModifyState(WndState_Hover, 0, TRUE);
        if (SWindow* w = FindChildByName(L"b_pushed")) w->ModifyState(WndState_PushDown, 0, TRUE);
    }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR cmdLine, int) {
    OleInitialize(nullptr);
    int seconds = cmdLine ? _wtoi(cmdLine) : 0;
    SAutoRefPtr<IRenderFactory> factory;
    factory.Attach(new SRenderFactory_GDI());
    SAutoRefPtr<SImgDecoderFactory_GDIP> decoder;
    decoder.Attach(new SImgDecoderFactory_GDIP());
    factory->SetImgDecoderFactory(decoder);
    int code = 0;
    {
        SApplication app(factory, instance);
        SAutoRefPtr<SResProviderPE> res;
        res.Attach(new SResProviderPE(instance));
        app.AddResProvider(res, L"uidef:xml_init");
        GalleryWnd wnd;
        wnd.Create(nullptr, WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 0, 0);
        wnd.ShowStates();
        wnd.ShowWindow(SW_SHOWNORMAL);
        if (seconds > 0) SetTimer(wnd, 1, seconds * 1000, nullptr);
        code = app.Run(wnd);
        wnd.DestroyWindow();
    }
    OleUninitialize();
    return code;
}
