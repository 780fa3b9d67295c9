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
    bool ok = false;
    if (auto v2 = Proc<BOOL(WINAPI*)(HANDLE)>(user32, "SetProcessDpiAwarenessContext")) {
        v2(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)));
        ok = true;
    } else {
        // Windows 8.1 had it in the shell's core library only; nothing newer needs that one.
        HMODULE shcore = LoadLibraryW(L"Shcore.dll");
        if (auto perMonitor = Proc<HRESULT(WINAPI*)(int)>(shcore, "SetProcessDpiAwareness")) {
            perMonitor(2);
            ok = true;
        } else if (auto legacy = Proc<BOOL(WINAPI*)()>(user32, "SetProcessDPIAware")) {
            legacy();
            ok = true;
        }
        if (shcore) FreeLibrary(shcore);
    }
    if (user32) FreeLibrary(user32);
    return ok;
}

// Monitors, the first capture and the watcher (the process is DPI aware by then: dpi tells
// whether that worked). The first promise is kept as soon as the monitor list and the capture
// point are there (the window list is built and the dialog made while the capture runs), the
// second once the capture is taken (the dialog shows it); both in every case, since others
// wait on them.
void StartUpScreen(std::promise<bool>& monitorsReady, std::promise<void>& captured, bool dpi)
{
    bool told = false, taken = false;
    try {
        InventoryMonitors();
        // What the capture dialog compares the layout with: a change from here on (during the
        // capture below, or before the dialog is up) moves the dialog once it is up.
        RememberDisplayLayout();
        POINT pointer{};
        GetCursorPos(&pointer);
        NoteCapturePoint(pointer);
        monitorsReady.set_value(dpi);
        told = true;
        CaptureMonitorAt(pointer);
        // The watcher runs before the dialog can show: the dialog's first press pauses it.
        StartWatcherForMonitors();
        captured.set_value();
        taken = true;
    } catch (...) {
    }
    if (!told) monitorsReady.set_value(dpi);
    if (!taken) captured.set_value();
}

// What only the capture needed, once a pin ending has put the pinned window up: the watcher
// would poll the pointer all the while, and the frozen pictures of the monitors are no longer
// shown (a 7680x4320 one is 127 MiB).
void LetGoOfTheCapture()
{
    StopWatcher();
    for (MonitorRecord* monitor : Monitors()) monitor->SetImage(nullptr);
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
    dialog->RunModal(m_hWnd);
    // A pinned capture goes on the screen over the dialog before the dialog goes.
    if (PinRequest request = dialog->TakePinRequest(); request.Valid())
        pin_ = ShowPin(std::move(request), dialog->TakePreparedPin());
    dialog->DestroyWindow();
    captureRunning_ = false;
    delete dialog;
    // At once: the host's loop still empties the queue before it ends, and with a large pin
    // that means its whole opening (each of its frames costs the whole window).
    if (pin_) LetGoOfTheCapture();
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
    std::promise<bool> monitorsReady;
    std::promise<void> captured;
    std::shared_future<void> startUpDone = std::async(std::launch::async, [&monitorsReady, &captured, dpiAware] {
                                               StartUpScreen(monitorsReady, captured, dpiAware);
                                           }).share();
    std::shared_future<bool> monitors = monitorsReady.get_future().share();
    std::shared_future<void> windowList =
        std::async(std::launch::async, [monitors] { BuildWindowTree(monitors); }).share();

    // The dialog shows the picture once the capture is taken and the window list is complete:
    // before that the list's probes would meet the dialog over the monitor. The futures are
    // stored before the capture dialog can look for them.
    SetScreenImageFuture(captured.get_future().share(), windowList);

    // Meanwhile the main thread sets up the toolkit over the program's resources and makes the
    // hidden host and the capture dialog, which shows itself only once the picture is in place
    // (see CSnapshotDlg::OnInitDialog). None of it needs the capture; its windows stay hidden
    // until then, so the capture and the window list never see them (and the list reads no
    // window's title by a message this thread would have to answer).
    OleInitialize(nullptr);
    const SStringW decoderName = L"imgdecoder-gdip";
    SRenderFactory_GDI* renderFactory = new SRenderFactory_GDI();
    IImgDecoderFactory* decoder = MakeDecoder(decoderName);
    if (!decoder) SLOG_FMT(L"soui4", 3, L"load interface [%ls] failed!", L"imgdecoder");
    renderFactory->SetImgDecoderFactory(decoder);
    SApplication2* app = new SApplication2(renderFactory, instance, L"SOUIHOST", SObjectDefaultRegister(), 0);
    IResProvider* resources = nullptr;
    if (instance) {
        SAutoRefPtr<IResProvider> system;
        system.Attach(new SResProviderPE(instance));
        app->LoadSystemNamedResource(system);
        resources = new SResProviderPE(instance);
        app->AddResProvider(resources, L"uidef:xml_init");
    }
    app->RegisterWidgets();
    SNotifyCenter* notifyCentre = new SNotifyCenter(20);

    // The dialog's widgets take the scale of the capture's monitor as they are made: the
    // monitor list and the capture point come first.
    monitors.wait();
    // The first frame's buffer is written meanwhile too (the capture of a 4K monitor takes
    // long enough for it, the making of the windows alone does not).
    CSnapshotDlg::PrepareFirstFrame();

    int exitCode = 0;
    std::unique_ptr<CPinDlg> pin;
    {
        CMainDlg host(L"LAYOUT:XML_MAINWND");
        host.Create(GetActiveWindow(), WS_CLIPCHILDREN | WS_TABSTOP, 0, 0, 0, 0, 0);
        SendMessageW(host.GetHwnd(), WM_INITDIALOG, 0, 0);
        host.CenterWindow();
        host.ShowWindow(SW_SHOWNORMAL);
        exitCode = app->Run(host.GetHwnd());
        pin = host.TakePin();
        host.DestroyWindow();
    }
    // The capture dialog waited for both; this only matters when it could not be made.
    startUpDone.wait();
    windowList.wait();
    if (pin) {
        exitCode = RunPinWindow(*pin);
        pin.reset();
    }

    delete notifyCentre;
    delete app;
    // The watcher stops before the monitor list goes: while paused it reads the list.
    StopWatcher();
    ReleaseMonitorList();
    GlobalHookManager::Release();
    if (resources) resources->Release();
    ReleaseScreenImageFuture();
    renderFactory->Release();
    if (decoder) decoder->Release();
    OleUninitialize();
    return exitCode;
}
