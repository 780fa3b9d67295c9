// screenshot: one run is one capture. The entry point prepares the frozen picture of the
// monitor under the pointer and the tree of windows on background tasks, sets up the
// toolkit over the program's own resources, runs the capture dialog inside the hidden host
// window, then, when the capture was pinned, the pinned window in a second message loop, and
// tears everything down in a fixed order.
#include "screen_capture.h"

#include "application2.h"
#include "bitmap_conversions.h"
#include "desktop_capture.h"
#include "global_hooks.h"
#include "monitor_list.h"
#include "screen_image_future.h"
#include "source/dialog/snapshot_dlg.h"
#include "source/pin/pin_dlg.h"
#include "switch_screen_watcher.h"
#include "window_tree.h"

#include <ole2.h>

#include <future>
#include <thread>

using namespace SOUI;

namespace {

template <class F>
F Proc(HMODULE module, const char* name)
{
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// Per-monitor awareness from the newest interface the system has.
bool SetUpDpiAwareness()
{
    HMODULE user32 = LoadLibraryW(L"user32.dll");
    HMODULE shcore = LoadLibraryW(L"Shcore.dll");
    auto legacy = Proc<BOOL(WINAPI*)()>(user32, "SetProcessDPIAware");
    bool ok = false;
    if (auto v2 = Proc<BOOL(WINAPI*)(HANDLE)>(user32, "SetProcessDpiAwarenessContext")) {
        v2(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));
        ok = true;
    } else if (auto perMonitor = Proc<HRESULT(WINAPI*)(int)>(shcore, "SetProcessDpiAwareness")) {
        perMonitor(2);
        ok = true;
    } else if (legacy) {
        legacy();
        ok = true;
    }
    if (shcore) FreeLibrary(shcore);
    if (user32) FreeLibrary(user32);
    return ok;
}

// Monitors, the first capture and the watcher (the process is DPI aware by then: dpi tells
// whether that worked); the promise is kept in every case, since the window-list task and
// the entry point wait on it.
void StartUpScreen(std::promise<bool>& ready, bool dpi)
{
    try {
        InventoryMonitors();
        // What the capture dialog compares the layout with: a change from here on (during the
        // capture below, or before the dialog is up) moves the dialog once it is up.
        RememberDisplayLayout();
        POINT pointer{};
        GetCursorPos(&pointer);
        CaptureMonitorAt(pointer);
        StartWatcherForMonitors();
    } catch (...) {
    }
    ready.set_value(dpi);
}

// Under Wine the first windowing call of a thread opens that thread's own display connection
// and X input method (~17 ms), longer than anything else the host window's creation does.
// The main thread only waits while the start-up task captures, so it makes that call
// meanwhile; on Windows reading the pointer is all it does.
void ConnectMainThreadToDisplay()
{
    POINT pointer;
    GetCursorPos(&pointer);
}

IImgDecoderFactory* MakeDecoder(const SStringW& name)
{
    // GDI+ is the only decoder this program carries.
    if (name == L"imgdecoder-gdip") return new SImgDecoderFactory_GDIP();
    return nullptr;
}

}  // namespace

// ---- CMainDlg --------------------------------------------------------------------------------

BOOL CMainDlg::ProcessWindowMessage(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)
{
    if (msg != WM_INITDIALOG) return FALSE;
    result = 0;
    ::ShowWindow(hwnd, SW_HIDE);
    if (!captureRunning_) RunCapture();
    return TRUE;
}

void CMainDlg::RunCapture()
{
    captureRunning_ = true;
    auto* dialog = new CSnapshotDlg();
    dialog->DoModal(m_hWnd);
    pin_ = dialog->TakePinRequest();
    captureRunning_ = false;
    delete dialog;
}

// ---- entry point -----------------------------------------------------------------------------

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    const wchar_t* commandLine = GetCommandLineW();
    if (!commandLine || wcslen(commandLine) < 1) return 0;

    // Another instance's window: leave at once.
    if (FindWindowExW(nullptr, nullptr, L"au_screen_shot", L"au_screen_shot_dlg")) return -1;

    // DPI awareness first: the monitor list reads physical rectangles, and the toolkit set up
    // below alongside the capture makes windows of the process (hidden or message-only ones).
    const bool dpiAware = SetUpDpiAwareness();
    std::promise<bool> screenReady;
    std::future<void> startUp =
        std::async(std::launch::async, [&screenReady, dpiAware] { StartUpScreen(screenReady, dpiAware); });
    std::shared_future<bool> ready = screenReady.get_future().share();
    SRenderFactory_GDI* renderFactory = nullptr;
    IImgDecoderFactory* decoder = nullptr;
    SApplication2* app = nullptr;
    IResProvider* resources = nullptr;
    SNotifyCenter* notifyCentre = nullptr;
    // Dropping the window-list task's future waits for it: the tree is complete from here on.
    {
        auto windowList = std::async(std::launch::async, [ready] { BuildWindowTree(ready); });
        ConnectMainThreadToDisplay();

        // Meanwhile the main thread sets up the toolkit over the program's resources: none of
        // it needs the capture, and none of it makes a window the window list would see (the
        // notification centre's is a message-only window).
        OleInitialize(nullptr);
        const SStringW decoderName = L"imgdecoder-gdip";
        renderFactory = new SRenderFactory_GDI();
        decoder = MakeDecoder(decoderName);
        if (!decoder) SLOG_FMT(L"soui4", 3, L"load interface [%ls] failed!", L"imgdecoder");
        renderFactory->SetImgDecoderFactory(decoder);
        app = new SApplication2(renderFactory, instance, L"SOUIHOST", SObjectDefaultRegister(), 0);
        if (instance) {
            SAutoRefPtr<IResProvider> system;
            system.Attach(new SResProviderPE(instance));
            app->LoadSystemNamedResource(system);
            resources = new SResProviderPE(instance);
            app->AddResProvider(resources, L"uidef:xml_init");
        }
        app->RegisterWidgets();
        notifyCentre = new SNotifyCenter(20);
    }

    startUp.wait();

    // The conversion's future is stored before the capture dialog can look for it.
    auto conversion = std::make_shared<std::packaged_task<int()>>(ConvertPendingCapture);
    SetScreenImageFuture(conversion->get_future().share());
    std::shared_future<void> startUpDone = startUp.share();
    std::future<void> launcher = std::async(std::launch::async, [startUpDone, conversion] {
        startUpDone.wait();
        std::thread([conversion] { (*conversion)(); }).detach();
    });

    int exitCode = 0;
    PinRequest pin;
    {
        CMainDlg host(L"LAYOUT:XML_MAINWND");
        host.Create(GetActiveWindow(), WS_CLIPCHILDREN | WS_TABSTOP, 0, 0, 0, 0, 0);
        SendMessageW(host.GetHwnd(), WM_INITDIALOG, 0, 0);
        host.CenterWindow();
        host.ShowWindow(SW_SHOWNORMAL);
        exitCode = app->Run(host.GetHwnd());
        pin = host.TakePinRequest();
        host.DestroyWindow();
    }
    if (pin.Valid()) {
        // The capture's own things are done with: the watcher would poll the pointer all the
        // while, and the frozen pictures of the monitors are no longer shown.
        StopWatcher();
        for (MonitorRecord* monitor : Monitors()) monitor->SetImage(nullptr);
        exitCode = RunPinWindow(std::move(pin));
    }

    delete notifyCentre;
    delete app;
    // The watcher stops before the monitor list goes: while paused it reads the list.
    StopWatcher();
    ReleaseMonitorList();
    GlobalHookManager::Release();
    if (resources) resources->Release();
    launcher.wait();
    ReleaseScreenImageFuture();
    renderFactory->Release();
    if (decoder) decoder->Release();
    OleUninitialize();
    return exitCode;
}
