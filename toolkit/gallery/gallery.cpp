// The toolkit gallery: one window with every widget in each of its looks.
//   toolkit_gallery.exe [seconds]   closes by itself after that many seconds when given
#include "souistd.h"
#include <objbase.h>
#include <cstdlib>

using namespace SOUI;

namespace {

// Rows of text for the drop-down and the list.
class TextAdapter : public SAdapterBase {
public:
    explicit TextAdapter(std::vector<SStringW> rows) : m_rows(std::move(rows)) {}
    int getCount() override { return (int)m_rows.size(); }
    SStringW getItemDesc(int i) override { return m_rows[i]; }
    void getView(int i, SWindow* item, const pugi::xml_node& tpl) override
    {
        // A panel that already has children was built for an earlier row and is reused, so the
        // template is applied only to an empty one; applying it each time would add its widgets
        // again. The text goes to the child with ID 1, and a template without that child shows no
        // text.
        if (item->GetChildrenCount() == 0) item->InitFromXml(tpl);
        if (SWindow* t = item->FindChildByID(1)) t->SetWindowText(m_rows[i]);
    }

private:
    std::vector<SStringW> m_rows;
};

class GalleryWnd : public SHostWnd {
public:
    GalleryWnd() : SHostWnd(L"LAYOUT:XML_GALLERY") {}
    // Each closing path only posts WM_QUIT, so the window still exists when app.Run returns and
    // wWinMain destroys it there. TRUE marks the message as dealt with; FALSE leaves it to the
    // caller.
    BOOL ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM, LRESULT& result) override
    {
        if (msg == WM_TIMER && wp == 1) {
            PostQuitMessage(0);
            return TRUE;
        }
        if (msg == WM_CLOSE) {
            PostQuitMessage(0);
            result = 0;
            return TRUE;
        }
        if (msg == WM_KEYDOWN && wp == VK_ESCAPE) {
            PostQuitMessage(0);
            return TRUE;
        }
        return FALSE;
    }
    // Hover and pushed looks are shown still, as if the pointer were on them.
    void ShowStates()
    {
        if (SWindow* w = FindChildByName(L"b_hover")) w->ModifyState(WndState_Hover, 0, TRUE);
        if (SWindow* w = FindChildByName(L"i_hover")) w->ModifyState(WndState_Hover, 0, TRUE);
        if (SWindow* w = FindChildByName(L"b_pushed")) w->ModifyState(WndState_PushDown, 0, TRUE);
    }
    void FillLists()
    {
        SAutoRefPtr<TextAdapter> sizes;
        // Attach takes the reference the new object starts with. Passing the raw pointer to the
        // SAutoRefPtr constructor would add a second one that nobody releases.
        sizes.Attach(new TextAdapter({L"12", L"14", L"16", L"18", L"20"}));
        if (auto* combo = FindChildByName2<SComboView>(L"g_combo")) {
            combo->GetListView()->SetAdapter(sizes);
            // The index counts from zero, so 2 selects "16"; the adapter is set first because it
            // supplies that row's text.
            combo->SetCurSel(2);
        }
        SAutoRefPtr<TextAdapter> rows;
        rows.Attach(new TextAdapter({L"矩形 rectangle", L"椭圆 ellipse", L"直线 line", L"箭头 arrow", L"画笔 pen"}));
        if (auto* list = FindChildByName2<SListView>(L"g_list")) {
            list->SetAdapter(rows);
            list->SetSel(1);
        }
    }
    // The drop-down shown open, once the window is on the screen.
    void OpenDropDown()
    {
        if (auto* combo = FindChildByName2<SComboView>(L"g_combo")) combo->DropDown();
    }
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR cmdLine, int)
{
    OleInitialize(nullptr);
    // _wtoi gives 0 for text that is not a number, which leaves the window open until the user
    // closes it.
    int seconds = cmdLine ? _wtoi(cmdLine) : 0;
    SAutoRefPtr<IRenderFactory> factory;
    factory.Attach(new SRenderFactory_GDI());
    SAutoRefPtr<SImgDecoderFactory_GDIP> decoder;
    decoder.Attach(new SImgDecoderFactory_GDIP());
    factory->SetImgDecoderFactory(decoder);
    int code = 0;
    {
        // Locals of this block go in reverse order at its end: the window, the provider, then the
        // application, all before OleUninitialize.
        SApplication app(factory, instance);
        SAutoRefPtr<SResProviderPE> res;
        res.Attach(new SResProviderPE(instance));
        app.AddResProvider(res, L"uidef:xml_init");
        GalleryWnd wnd;
        wnd.Create(nullptr, WS_POPUP | WS_CLIPCHILDREN, 0, 0, 0, 0, 0);
        wnd.ShowStates();
        wnd.FillLists();
        wnd.ShowWindow(SW_SHOWNORMAL);
        wnd.OpenDropDown();
        // Timer id 1 is the one ProcessWindowMessage tests for; an argument of 5 gives 5000 ms.
        if (seconds > 0) SetTimer(wnd, 1, seconds * 1000, nullptr);
        code = app.Run(wnd);
        wnd.DestroyWindow();
    }
    OleUninitialize();
    return code;
}
