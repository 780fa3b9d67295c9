// System-wide low-level keyboard and mouse hooks while a capture runs: every event goes
// first to the key preventers, then to the observers; any of them may swallow it.
#pragma once

#include <windows.h>

#include <vector>

enum HookVerdict { kHookPass = 1, kHookSwallow = 2 };

class GlobalHookObserver {
public:
    virtual ~GlobalHookObserver() = default;
    // kHookSwallow to stop the event; anything else lets it pass.
    virtual int OnMouseEvent(int code, WPARAM wParam, LPARAM lParam) { return kHookPass; }
    virtual int OnKeyboardEvent(int code, WPARAM wParam, LPARAM lParam) { return kHookPass; }
};

// Swallows the Windows key together with an arrow key (the system's shortcuts that move
// and snap the active window), on press and on release alike.
class WindowAndDirectionKeyPrevent : public GlobalHookObserver {
public:
    static WindowAndDirectionKeyPrevent* Instance();
    // Deletes the process-wide instance; it must no longer be a key preventer.
    static void DeleteInstance();

    int OnKeyboardEvent(int code, WPARAM wParam, LPARAM lParam) override;

    // The decision for a key, given which keys are down.
    static bool Swallows(DWORD virtualKey, bool (*isDown)(int virtualKey));
};

// The hooks exist exactly while one of the two lists is not empty. Main thread only.
class GlobalHookManager {
public:
    static GlobalHookManager* Instance();
    // Unhooks what is still hooked and frees the manager (teardown).
    static void Release();

    void AddKeyPreventer(GlobalHookObserver* observer);
    void RemoveKeyPreventer(GlobalHookObserver* observer);
    void AddHookObserver(GlobalHookObserver* observer);
    void RemoveHookObserver(GlobalHookObserver* observer);

    bool Hooked() const { return keyboardHook_ != nullptr || mouseHook_ != nullptr; }

private:
    GlobalHookManager() = default;
    static LRESULT CALLBACK KeyboardProc(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK MouseProc(int code, WPARAM wParam, LPARAM lParam);
    void InstallIfFirst();
    void UnhookIfEmpty();
    void Unhook();

    std::vector<GlobalHookObserver*> keyPreventers_;
    std::vector<GlobalHookObserver*> observers_;
    HHOOK keyboardHook_ = nullptr;
    HHOOK mouseHook_ = nullptr;
};
