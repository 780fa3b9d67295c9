// The global hooks with real keys and clicks from the X server: each hook lives while someone
// listens to it, the Windows key with an arrow is swallowed while the preventer is in, and
// mouse observers may swallow mouse events.
#include "global_hooks.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

bool g_down[256];
bool IsDownInTable(int key) { return g_down[key & 0xFF]; }

// A focused window that records the keys and clicks it receives. (On the bench there is
// no window manager and X gives the keys to the window under the pointer.)
class InputWindow {
public:
    InputWindow()
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = L"hooks_test_window";
        RegisterClassW(&wc);
        window_ = CreateWindowExW(0, wc.lpszClassName, L"hooks", WS_POPUP | WS_VISIBLE, 200, 200, 300, 200, nullptr,
                                  nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetForegroundWindow(window_);
        SetFocus(window_);
    }
    ~InputWindow() { DestroyWindow(window_); }

    bool Focused() const { return GetForegroundWindow() == window_ && GetFocus() == window_; }
    std::vector<WPARAM> keysDown;
    int clicks = 0;

private:
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
    {
        auto* self = reinterpret_cast<InputWindow*>(GetWindowLongPtrW(w, GWLP_USERDATA));
        if (self && (m == WM_KEYDOWN || m == WM_SYSKEYDOWN)) self->keysDown.push_back(wp);
        if (self && m == WM_LBUTTONDOWN) ++self->clicks;
        return DefWindowProcW(w, m, wp, lp);
    }
    HWND window_;
};

class Recorder : public GlobalHookObserver {
public:
    int keyboard = 0, mouse = 0;
    bool swallowMouse = false;
    int OnKeyboardEvent(int, WPARAM, LPARAM) override
    {
        ++keyboard;
        return kHookPass;
    }
    int OnMouseEvent(int, WPARAM wParam, LPARAM) override
    {
        ++mouse;
        return swallowMouse && (wParam == WM_LBUTTONDOWN || wParam == WM_LBUTTONUP) ? kHookSwallow : kHookPass;
    }
};

bool Received(const std::vector<WPARAM>& keys, WPARAM key)
{
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

}  // namespace

TEST(WindowAndDirectionKeyPrevent, Decisions)
{
    struct Case {
        DWORD key;
        std::set<int> down;
        bool swallowed;
    } cases[] = {
        {VK_LWIN, {VK_LEFT}, true},   {VK_RWIN, {VK_DOWN}, true}, {VK_LWIN, {}, false},
        {VK_LEFT, {VK_LWIN}, true},   {VK_UP, {VK_RWIN}, true},   {VK_RIGHT, {}, false},
        {VK_DOWN, {VK_SHIFT}, false}, {'A', {VK_LWIN}, false},    {VK_LWIN, {VK_RWIN}, false},
    };
    for (const Case& c : cases) {
        std::fill(std::begin(g_down), std::end(g_down), false);
        for (int k : c.down) g_down[k] = true;
        EXPECT_EQ(WindowAndDirectionKeyPrevent::Swallows(c.key, IsDownInTable), c.swallowed) << c.key;
    }
}

TEST(GlobalHookManager, EachHookLivesWhileSomeoneListensToIt)
{
    GlobalHookManager* manager = GlobalHookManager::Instance();
    Recorder dialog, loupe;
    EXPECT_FALSE(manager->KeyboardHooked());
    EXPECT_FALSE(manager->MouseHooked());
    // The keys' listeners bring the keyboard hook alone.
    manager->AddHookObserver(&dialog);
    EXPECT_TRUE(manager->KeyboardHooked());
    EXPECT_FALSE(manager->MouseHooked());
    manager->AddKeyPreventer(WindowAndDirectionKeyPrevent::Instance());
    manager->AddKeyPreventer(WindowAndDirectionKeyPrevent::Instance());
    manager->RemoveHookObserver(&dialog);
    EXPECT_TRUE(manager->KeyboardHooked());
    manager->RemoveKeyPreventer(WindowAndDirectionKeyPrevent::Instance());
    EXPECT_FALSE(manager->KeyboardHooked());  // added twice, held once
    manager->RemoveKeyPreventer(WindowAndDirectionKeyPrevent::Instance());
    // A mouse observer brings the mouse hook alone, and takes it away with it.
    manager->AddMouseObserver(&loupe);
    EXPECT_TRUE(manager->MouseHooked());
    EXPECT_FALSE(manager->KeyboardHooked());
    manager->AddHookObserver(&dialog);
    manager->RemoveMouseObserver(&loupe);
    EXPECT_FALSE(manager->MouseHooked());
    EXPECT_TRUE(manager->KeyboardHooked());
    GlobalHookManager::Release();
    WindowAndDirectionKeyPrevent::DeleteInstance();
}

TEST(GlobalHookManager, WindowsArrowIsSwallowedWhileThePreventerIsIn)
{
    InputWindow window;
    ASSERT_TRUE(WaitUntil([&] { return window.Focused(); }));
    Recorder dialog;
    GlobalHookManager* manager = GlobalHookManager::Instance();
    manager->AddHookObserver(&dialog);
    manager->AddKeyPreventer(WindowAndDirectionKeyPrevent::Instance());

    // Without a window manager the X focus follows the pointer: keep it over the window.
    ASSERT_TRUE(Xdotool(L"mousemove 350 300 keydown super key Left keyup super key Right"));
    ASSERT_TRUE(WaitUntil([&] { return Received(window.keysDown, VK_RIGHT); }));
    EXPECT_TRUE(Received(window.keysDown, VK_LWIN));
    EXPECT_FALSE(Received(window.keysDown, VK_LEFT));
    // The dialog heard the Windows key going down and up and the Right key going down; the
    // swallowed Left never reached it.
    EXPECT_GE(dialog.keyboard, 3);

    // Deactivated: the preventer is out and the combination passes again.
    manager->RemoveKeyPreventer(WindowAndDirectionKeyPrevent::Instance());
    window.keysDown.clear();
    ASSERT_TRUE(Xdotool(L"keydown super key Left keyup super"));
    ASSERT_TRUE(WaitUntil([&] { return Received(window.keysDown, VK_LEFT); }));

    manager->RemoveHookObserver(&dialog);
    EXPECT_FALSE(manager->KeyboardHooked());
    GlobalHookManager::Release();
    WindowAndDirectionKeyPrevent::DeleteInstance();
}

TEST(GlobalHookManager, AMouseObserverMaySwallowClicks)
{
    InputWindow window;
    ASSERT_TRUE(WaitUntil([&] { return window.Focused(); }));
    Recorder loupe;
    loupe.swallowMouse = true;
    GlobalHookManager::Instance()->AddMouseObserver(&loupe);
    ASSERT_TRUE(Xdotool(L"mousemove 300 300 click 1"));
    ASSERT_TRUE(WaitUntil([&] { return loupe.mouse >= 3; }));
    EXPECT_EQ(window.clicks, 0);

    loupe.swallowMouse = false;
    ASSERT_TRUE(Xdotool(L"click 1"));
    ASSERT_TRUE(WaitUntil([&] { return window.clicks == 1; }));
    GlobalHookManager::Release();
}
