/*
 * Brings up a SOUI application with the screen model and capture session for tests that open real
 * dialogs, and takes it down in dependency order. The constructor builds from the renderer up to
 * the session, and the destructor stops the watcher before anything is freed. The free functions
 * below need no such object: they act on the calling thread's messages and keys, the clipboard or
 * a given bitmap.
 */
#include "program_application.h"

#include "application2.h"
#include "capture_session.h"

#include <souistd.h>

#include <cstring>

using namespace SOUI;

// The raw pointers are deleted or released by hand in the destructor; a new one has to be added
// there too.
struct ProgramApplication::Parts {
    SRenderFactory_GDI* factory = nullptr;
    SImgDecoderFactory_GDIP* decoder = nullptr;
    SApplication2* app = nullptr;
    IResProvider* resources = nullptr;
    SNotifyCenter* notify = nullptr;
    std::unique_ptr<ScreenModel> screen;
    std::unique_ptr<CaptureSession> session;
};

ProgramApplication::ProgramApplication(bool freezeFirstMonitor) : parts_(new Parts)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    Parts& p = *parts_;
    p.factory = new SRenderFactory_GDI();
    p.decoder = new SImgDecoderFactory_GDIP();
    p.factory->SetImgDecoderFactory(p.decoder);
    p.app = new SApplication2(p.factory, instance, L"SOUIHOST", SObjectDefaultRegister(), 0);
    SAutoRefPtr<IResProvider> system;
    // Attach takes over the new object's first reference, so this provider is released when the
    // constructor ends. The one created next is kept until the destructor.
    system.Attach(new SResProviderPE(instance));
    p.app->LoadSystemNamedResource(system);
    p.resources = new SResProviderPE(instance);
    p.app->AddResProvider(p.resources, L"uidef:xml_init");
    p.app->RegisterWidgets();
    p.notify = new SNotifyCenter(20);
    p.screen = std::make_unique<ScreenModel>();
    p.session = std::make_unique<CaptureSession>(*p.screen);
    p.screen->Monitors().Inventory();
    if (freezeFirstMonitor) {
        // The point selects the monitor holding (10, 10). The capture is left pending, and the
        // conversion that follows works on it.
        p.session->CaptureMonitorAt(POINT{10, 10});
        p.session->ConvertPendingCapture();
    }
}

ProgramApplication::~ProgramApplication()
{
    Parts& p = *parts_;
    // A capture dialog may have started the switch-screen watcher; the session stops it, before
    // the monitor list it reads goes.
    p.session->StopWatcher();
    delete p.notify;
    delete p.app;
    // The session was made over a reference to the screen model, so it goes first.
    p.session.reset();
    p.screen.reset();
    p.resources->Release();
    p.factory->Release();
    p.decoder->Release();
}

SApplication2& ProgramApplication::App() { return *parts_->app; }

CaptureSession& ProgramApplication::Session() { return *parts_->session; }

void PumpMessages()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // Skips the quit message instead of stopping, so messages queued behind it are still
        // dispatched.
        if (msg.message == WM_QUIT) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

void HoldKey(int vk, bool down)
{
    BYTE keys[256];
    GetKeyboardState(keys);
    // The high bit means the key is down. The other 255 keys keep their state, and the key stays
    // held until a call with false.
    keys[vk] = down ? 0x80 : 0;
    SetKeyboardState(keys);
}

bool PutOnClipboard(UINT format, const void* data, size_t size)
{
    if (!OpenClipboard(nullptr)) return false;
    EmptyClipboard();
    HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, size);
    if (!mem) {
        CloseClipboard();
        return false;
    }
    memcpy(GlobalLock(mem), data, size);
    GlobalUnlock(mem);
    const bool ok = SetClipboardData(format, mem) != nullptr;
    // On success the clipboard owns the memory and it must not be freed here; only a refused block
    // is still ours.
    if (!ok) GlobalFree(mem);
    CloseClipboard();
    return ok;
}

// A COLORREF keeps red in the lowest byte, so red and blue change places: RGB(255, 128, 0) is
// 0x000080FF and becomes 0x00FF8000.
DWORD Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

Pixels ReadPixels(HBITMAP bitmap)
{
    Pixels p;
    BITMAP info{};
    GetObjectW(bitmap, sizeof(info), &info);
    p.width = info.bmWidth;
    p.height = info.bmHeight;
    p.bits.resize((size_t)p.width * p.height);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = p.width;
    // A negative height asks for the top row first, which the y * width index in Pixels::At
    // depends on.
    bi.bmiHeader.biHeight = -p.height;
    bi.bmiHeader.biPlanes = 1;
    // One DWORD per pixel also means the rows carry no padding.
    bi.bmiHeader.biBitCount = 32;
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, p.height, p.bits.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    return p;
}
