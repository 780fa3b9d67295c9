// screenshot: one run is one capture. The entry point prepares the frozen picture of the
// monitor under the pointer and the tree of windows on background tasks, sets up the
// toolkit over the program's own resources, runs the capture dialog inside the hidden host
// window, then, when the capture was pinned, the pinned window in a second message loop, and
// tears everything down in a fixed order. Started by a pinned window's "粘贴为贴图(Paste)"
// (kPinClipboardSwitch) a run makes no capture: it pins the clipboard's picture at once.
#include "screen_capture.h"

#include "application2.h"
#include "capture_session.h"
#include "global_hooks.h"
#include "source/dialog/snapshot_dlg.h"
#include "source/dialog/display_change_watch.h"
#include "source/pin/pin_dlg.h"
#include "source/pin/pin_from_clipboard.h"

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
void StartUpScreen(CaptureSession& session, std::promise<bool>& monitorsReady, std::promise<void>& captured, bool dpi)
{
    bool told = false, taken = false;
    try {
        session.Monitors().Inventory();
        // What the capture dialog compares the layout with: a change from here on (during the
        // capture below, or before the dialog is up) moves the dialog once it is up.
        session.Monitors().RememberLayout();
        POINT pointer{};
        GetCursorPos(&pointer);
        session.NoteCapturePoint(pointer);
        monitorsReady.set_value(dpi);
        told = true;
        session.CaptureMonitorAt(pointer);
        // The watcher runs before the dialog can show: the dialog's first press holds it.
        session.StartWatcherForMonitors();
        captured.set_value();
        taken = true;
    } catch (...) {
    }
    if (!told) monitorsReady.set_value(dpi);
    if (!taken) captured.set_value();
}

IImgDecoderFactory* MakeDecoder(const SStringW& name)
{
    // GDI+ is the only decoder this program carries.
    if (name == L"imgdecoder-gdip") return new SImgDecoderFactory_GDIP();
    return nullptr;
}

// The toolkit over the program's resources: made once a run, released in two steps (the
// application first, the factories it drew with after what else the run made).
struct Toolkit {
    SRenderFactory_GDI* renderFactory = nullptr;
    IImgDecoderFactory* decoder = nullptr;
    SApplication2* app = nullptr;
    IResProvider* resources = nullptr;
    SNotifyCenter* notifyCentre = nullptr;
};

Toolkit SetUpToolkit(HINSTANCE instance)
{
    Toolkit t;
    OleInitialize(nullptr);
    const SStringW decoderName = L"imgdecoder-gdip";
    t.renderFactory = new SRenderFactory_GDI();
    t.decoder = MakeDecoder(decoderName);
    if (!t.decoder) SLOG_FMT(L"soui4", 3, L"load interface [%ls] failed!", L"imgdecoder");
    t.renderFactory->SetImgDecoderFactory(t.decoder);
    t.app = new SApplication2(t.renderFactory, instance, L"SOUIHOST", SObjectDefaultRegister(), 0);
    if (instance) {
        SAutoRefPtr<IResProvider> system;
        system.Attach(new SResProviderPE(instance));
        t.app->LoadSystemNamedResource(system);
        t.resources = new SResProviderPE(instance);
        t.app->AddResProvider(t.resources, L"uidef:xml_init");
    }
    t.app->RegisterWidgets();
    t.notifyCentre = new SNotifyCenter(20);
    return t;
}

void ReleaseApplication(Toolkit& t)
{
    delete t.notifyCentre;
    delete t.app;
}

void ReleaseFactories(Toolkit& t)
{
    if (t.resources) t.resources->Release();
    t.renderFactory->Release();
    if (t.decoder) t.decoder->Release();
    OleUninitialize();
}

// A run that pins the clipboard's picture, centred on the pointer: no capture, no
// single-instance guard (a pin is no capture). Ends at once when the clipboard holds no
// picture.
int RunClipboardPin(HINSTANCE instance)
{
    SetUpDpiAwareness();
    POINT pointer{};
    GetCursorPos(&pointer);
    PinRequest request = ClipboardPinRequest(pointer, CurrentMonitorRects());
    if (!request.Valid()) return 0;
    // The pin's label takes the scale of the monitor it opens on: a session over the screen
    // that answers for the pointer's monitor, with no capture.
    ScreenModel screen;
    CaptureSession session(screen);
    session.Monitors().Inventory();
    session.NoteCapturePoint(pointer);
    Toolkit toolkit = SetUpToolkit(instance);
    int exitCode = 0;
    if (std::unique_ptr<CPinDlg> pin = ShowPin(std::move(request), nullptr, &session)) exitCode = RunPinWindow(*pin);
    ReleaseApplication(toolkit);
    ReleaseFactories(toolkit);
    return exitCode;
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
    auto* dialog = new CSnapshotDlg(session_);
    dialog->RunModal(m_hWnd);
    // A pinned capture goes on the screen over the dialog before the dialog goes.
    if (PinRequest request = dialog->TakePinRequest(); request.Valid())
        pin_ = ShowPin(std::move(request), dialog->TakePreparedPin(), &session_);
    dialog->DestroyWindow();
    captureRunning_ = false;
    delete dialog;
    // What only the capture needed goes at once, once a pin ending has put the pinned window
    // up: the watcher would poll the pointer all the while, and the frozen pictures are no
    // longer shown. At once: the host's loop still empties the queue before it ends, and with
    // a large pin that means its whole opening (each of its frames costs the whole window).
    if (pin_) {
        session_.StopWatcher();
        session_.LetGoOfPictures();
    }
}

// ---- entry point -----------------------------------------------------------------------------

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int)
{
    const wchar_t* commandLine = GetCommandLineW();
    if (!commandLine || wcslen(commandLine) < 1) return 0;
    if (AsksToPinClipboard(commandLine)) return RunClipboardPin(instance);

    // Another instance's window: leave at once.
    if (FindWindowExW(nullptr, nullptr, L"au_screen_shot", L"au_screen_shot_dlg")) return -1;

    // DPI awareness first: the monitor list reads physical rectangles, and the toolkit set up
    // below alongside the capture makes windows of the process (hidden or message-only ones).
    const bool dpiAware = SetUpDpiAwareness();
    // The screen model and this run's capture: made here, handed to the start-up tasks, the
    // host and through it the capture dialog, and released in the teardown below.
    auto screen = std::make_unique<ScreenModel>();
    auto session = std::make_unique<CaptureSession>(*screen);
    std::promise<bool> monitorsReady;
    std::promise<void> captured;
    std::shared_future<void> startUpDone =
        std::async(std::launch::async, [capture = session.get(), &monitorsReady, &captured, dpiAware] {
            StartUpScreen(*capture, monitorsReady, captured, dpiAware);
        }).share();
    std::shared_future<bool> monitors = monitorsReady.get_future().share();
    std::shared_future<void> windowList =
        std::async(std::launch::async, [windows = &screen->Windows(), monitors] { windows->Build(monitors); }).share();

    // The dialog shows the picture once the capture is taken and the window list is complete:
    // before that the list's probes would meet the dialog over the monitor. The futures are
    // stored before the capture dialog can look for them.
    session->SetStartUpFutures(captured.get_future().share(), windowList);

    // Meanwhile the main thread sets up the toolkit over the program's resources and makes the
    // hidden host and the capture dialog, which shows itself only once the picture is in place
    // (see CSnapshotDlg::OnInitDialog). None of it needs the capture; its windows stay hidden
    // until then, so the capture and the window list never see them (and the list reads no
    // window's title by a message this thread would have to answer).
    Toolkit toolkit = SetUpToolkit(instance);

    // The dialog's widgets take the scale of the capture's monitor as they are made: the
    // monitor list and the capture point come first.
    monitors.wait();
    // The first frame's buffer is written meanwhile too (the capture of a 4K monitor takes
    // long enough for it, the making of the windows alone does not).
    CSnapshotDlg::PrepareFirstFrame(*session);

    int exitCode = 0;
    std::unique_ptr<CPinDlg> pin;
    {
        CMainDlg host(L"LAYOUT:XML_MAINWND", *session);
        host.Create(GetActiveWindow(), WS_CLIPCHILDREN | WS_TABSTOP, 0, 0, 0, 0, 0);
        SendMessageW(host.GetHwnd(), WM_INITDIALOG, 0, 0);
        host.CenterWindow();
        host.ShowWindow(SW_SHOWNORMAL);
        exitCode = toolkit.app->Run(host.GetHwnd());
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

    ReleaseApplication(toolkit);
    // The session stops its watcher before the monitor list goes: while it holds the monitor
    // it reads the list.
    session.reset();
    screen.reset();
    GlobalHookManager::Release();
    ReleaseFactories(toolkit);
    return exitCode;
}
