// Toolkit benchmark: how long a 60-widget layout takes to build, a full repaint of a
// 1920x1080 host window with it, and the repaint of one invalidated 200x200 rectangle.
#include "bench_table.h"
#include "souistd.h"
#include <objbase.h>

using namespace SOUI;

namespace {

// Three tool bars of 15 buttons, two labels and a separator each, two floating labels and an image:
// 60 widgets, with texts, boxes and colours as the program's bars have them.
SStringW SixtyWidgets()
{
    SStringW xml;
    // Runs on across the bars, so the buttons get the ids 1 to 45 and no name or id occurs twice.
    int id = 1;
    for (int bar = 0; bar < 3; ++bar) {
        // The bars start at y 40, 160 and 280 and are 48 high. Each adds 19 widgets: itself, two
        // texts, 15 buttons and the separator. Three bars make 57, and the three widgets after the
        // loop make 60.
        xml += L"<window name='bar" + std::to_wstring(bar) + L"' pos='20," + std::to_wstring(40 + bar * 120) +
               L",@900,@48' layout='hbox' gravity='center' interval='4' colorBkgnd='#FFFFFF' inset='4,4,4,4'>";
        xml += L"<text text='工具栏 " + std::to_wstring(bar) + L"' colorText='#385e8b' font='size:14'/>";
        for (int i = 0; i < 15; ++i, ++id)
            xml += L"<button name='b" + std::to_wstring(id) + L"' id='" + std::to_wstring(id) +
                   L"' size='52,32' text='按钮'/>";
        xml += L"<window size='1,30' colorBkgnd='#C0C0C0'/>";
        xml += L"<text text='W:1920 H:1080' colorText='#000000'/>";
        xml += L"</window>";
    }
    xml +=
        L"<text name='label' pos='|0,|0' text='0 × 0' inset='4,2,4,2' colorBkgnd='rgba(22,22,22,180)' "
        L"colorText='#FFFFFF'/>";
    // The negative coordinate counts from the bottom edge of the parent, so the tip stays near the
    // bottom whatever the height.
    xml +=
        L"<text name='tip' pos='22,-57,@110,@35' text='复制成功' align='center' valign='center' "
        L"colorBkgnd='rgba(10,10,10,180)' colorText='#FFFFFF' font='size:20'/>";
    xml += L"<img name='logo' pos='-40,10,@24,@24' colorBkgnd='#FFFFFF'/>";
    return xml;
}

// Counts the window itself and everything below it, recursively; a window without children gives
// 1.
int CountWidgets(SWindow* w)
{
    int n = 1;
    for (size_t i = 0; i < w->GetChildrenCount(); ++i) n += CountWidgets(w->GetChild(i));
    return n;
}

}  // namespace

int main()
{
    OleInitialize(nullptr);
    SAutoRefPtr<IRenderFactory> factory;
    // Attach takes over the reference the new object starts with instead of adding one, so the
    // smart pointer's release is the last.
    factory.Attach(new SRenderFactory_GDI());
    SAutoRefPtr<SImgDecoderFactory_GDIP> decoder;
    decoder.Attach(new SImgDecoderFactory_GDIP());
    factory->SetImgDecoderFactory(decoder);
    {
        // The inner block ends the lives of the host and then the application, in reverse order of
        // declaration, before OleUninitialize runs.
        SApplication app(factory, GetModuleHandleW(nullptr), L"SOUIHOST_BENCH");
        SHostWnd host;
        // The host starts with an empty root, so that the 60 widgets can be built and removed
        // again while the window stays the same.
        host.SetLayoutXml(L"<SOUI width='1920' height='1080'><root colorBkgnd='#336699'/></SOUI>");
        host.Create(nullptr, WS_POPUP, 0, 0, 0, 1920, 1080);
        ShowWindow(host, SW_SHOWNOACTIVATE);
        const SStringW xml = SixtyWidgets();

        PrintBenchHeader();
        BenchRow build{"build a 60-widget layout (parse, create, lay out)", "ms", 20, {}};
        for (int run = 0; run < 21; ++run) {
            // Clears the previous run's widgets outside the timing. The loop ends because
            // DestroyWindow takes the child out of its parent. Nothing is cleared after the last
            // run, so its widgets are there for the repaint measures.
            SWindow* root = host.GetRoot();
            while (root->GetChildrenCount()) root->GetChild(root->GetChildrenCount() - 1)->DestroyWindow();
            build.samples.push_back(TimeMs([&] {
                root->CreateChildrenFromXml(xml);
                // Called within the sample, so that the cost of the layout is counted here and not
                // in a later repaint.
                root->UpdateLayout();
            }));
        }
        // CountWidgets includes the root, which is not part of the layout, hence the 1 taken off.
        std::printf("(%d widgets)\n", CountWidgets(host.GetRoot()) - 1);
        PrintBenchRow(build);

        BenchRow full{"full repaint of a 1920x1080 host with it", "ms", 16, {}};
        for (int run = 0; run < 21; ++run) full.samples.push_back(TimeMs([&] { host.RedrawNow(nullptr); }));
        PrintBenchRow(full);

        BenchRow part{"repaint of an invalidated 200x200 rectangle", "ms", 2, {}};
        // Covers y 60 to 260 and so cuts through the first two bars (40 to 88 and 160 to 208) but
        // not the third, which starts at 280.
        const CRect rc(300, 60, 500, 260);
        bool onlyThatArea = true;
        for (int run = 0; run < 41; ++run) {
            part.samples.push_back(TimeMs([&] { host.RedrawNow(&rc); }));
            // Once false it stays false, so a single run that painted another area makes the last
            // line say NO. The exit code does not change with it.
            onlyThatArea = onlyThatArea && host.GetLastPaintRect() == rc;
        }
        PrintBenchRow(part);
        std::printf("the partial repaint painted only the invalidated area: %s\n", onlyThatArea ? "yes" : "NO");
        host.DestroyWindow();
    }
    OleUninitialize();
    return 0;
}
