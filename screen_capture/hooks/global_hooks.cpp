#include "global_hooks.h"

#include <algorithm>

namespace {

GlobalHookManager* g_manager = nullptr;
WindowAndDirectionKeyPrevent* g_preventer = nullptr;

bool IsArrow(DWORD key) { return key == VK_LEFT || key == VK_UP || key == VK_RIGHT || key == VK_DOWN; }
bool IsWindowsKey(DWORD key) { return key == VK_LWIN || key == VK_RWIN; }
bool AsyncDown(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

void AddOnce(std::vector<GlobalHookObserver*>& list, GlobalHookObserver* observer)
{
    if (std::find(list.begin(), list.end(), observer) == list.end()) list.push_back(observer);
}

void RemoveFirst(std::vector<GlobalHookObserver*>& list, GlobalHookObserver* observer)
{
    auto it = std::find(list.begin(), list.end(), observer);
    if (it != list.end()) list.erase(it);
}

// Every entry hears the event, even after one has swallowed it.
template <typename Call>
bool AnySwallows(const std::vector<GlobalHookObserver*>& list, Call call)
{
    bool swallowed = false;
    // Walks a copy, so that an observer may add or remove entries during its call without breaking
    // the loop. The call stands left of the ||, so that it is made even when swallowed is already
    // true.
    for (GlobalHookObserver* observer : std::vector<GlobalHookObserver*>(list))
        swallowed = (call(observer) == kHookSwallow) || swallowed;
    return swallowed;
}

}  // namespace

WindowAndDirectionKeyPrevent* WindowAndDirectionKeyPrevent::Instance()
{
    if (!g_preventer) g_preventer = new WindowAndDirectionKeyPrevent();
    return g_preventer;
}

void WindowAndDirectionKeyPrevent::DeleteInstance()
{
    delete g_preventer;
    g_preventer = nullptr;
}

// Covers both orders of pressing: an arrow while a Windows key is down, and a Windows key while an
// arrow is down. Only the state of the other group is asked for, as the key itself is the event.
bool WindowAndDirectionKeyPrevent::Swallows(DWORD key, bool (*isDown)(int))
{
    if (IsWindowsKey(key)) return isDown(VK_LEFT) || isDown(VK_UP) || isDown(VK_RIGHT) || isDown(VK_DOWN);
    if (IsArrow(key)) return isDown(VK_LWIN) || isDown(VK_RWIN);
    return false;
}

int WindowAndDirectionKeyPrevent::OnKeyboardEvent(int, WPARAM, LPARAM lParam)
{
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    return Swallows(event->vkCode, AsyncDown) ? kHookSwallow : kHookPass;
}

GlobalHookManager* GlobalHookManager::Instance()
{
    if (!g_manager) g_manager = new GlobalHookManager();
    return g_manager;
}

// Unhooks before deleting, so that no hook outlives the manager. The observers are not deleted,
// since the lists hold plain pointers.
void GlobalHookManager::Release()
{
    if (!g_manager) return;
    g_manager->Unhook();
    delete g_manager;
    g_manager = nullptr;
}

// Each hook is installed when its first listener comes and removed with its last.
void GlobalHookManager::UpdateHooks()
{
    HINSTANCE module = GetModuleHandleW(nullptr);
    if (KeyListeners() && !keyboardHook_) keyboardHook_ = SetWindowsHookExW(WH_KEYBOARD_LL, KeyboardProc, module, 0);
    if (!KeyListeners() && keyboardHook_) {
        UnhookWindowsHookEx(keyboardHook_);
        keyboardHook_ = nullptr;
    }
    if (!mouseObservers_.empty() && !mouseHook_) mouseHook_ = SetWindowsHookExW(WH_MOUSE_LL, MouseProc, module, 0);
    if (mouseObservers_.empty() && mouseHook_) {
        UnhookWindowsHookEx(mouseHook_);
        mouseHook_ = nullptr;
    }
}

void GlobalHookManager::Unhook()
{
    if (keyboardHook_) UnhookWindowsHookEx(keyboardHook_);
    if (mouseHook_) UnhookWindowsHookEx(mouseHook_);
    keyboardHook_ = nullptr;
    mouseHook_ = nullptr;
}

void GlobalHookManager::Add(std::vector<GlobalHookObserver*>& list, GlobalHookObserver* observer)
{
    AddOnce(list, observer);
    UpdateHooks();
}

void GlobalHookManager::Remove(std::vector<GlobalHookObserver*>& list, GlobalHookObserver* observer)
{
    RemoveFirst(list, observer);
    UpdateHooks();
}

LRESULT CALLBACK GlobalHookManager::KeyboardProc(int code, WPARAM wParam, LPARAM lParam)
{
    GlobalHookManager* m = g_manager;
    auto call = [&](GlobalHookObserver* o) { return o->OnKeyboardEvent(code, wParam, lParam); };
    // Key preventers come first; when one of them swallows the event, the ordinary observers do
    // not hear it. Returning 1 keeps the event from the rest of the hook chain and from the target
    // window.
    if (m && (AnySwallows(m->keyPreventers_, call) || AnySwallows(m->observers_, call))) return 1;
    return CallNextHookEx(m ? m->keyboardHook_ : nullptr, code, wParam, lParam);
}

LRESULT CALLBACK GlobalHookManager::MouseProc(int code, WPARAM wParam, LPARAM lParam)
{
    GlobalHookManager* m = g_manager;
    auto call = [&](GlobalHookObserver* o) { return o->OnMouseEvent(code, wParam, lParam); };
    if (m && AnySwallows(m->mouseObservers_, call)) return 1;
    return CallNextHookEx(m ? m->mouseHook_ : nullptr, code, wParam, lParam);
}
