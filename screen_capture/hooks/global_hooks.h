// The program's one low-level keyboard hook and its one low-level mouse hook: every key goes
// first to the key preventers, then to the observers; every mouse event to the mouse
// observers (the loupe while it follows the pointer). Any of them may swallow an event.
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

// The keyboard hook exists exactly while a key preventer or an observer is in, the mouse hook
// exactly while a mouse observer is: a hook nobody listens to costs every event of the
// desktop a call into this process. Main thread only.
class GlobalHookManager {
public:
    static GlobalHookManager* Instance();
    // Unhooks what is still hooked and frees the manager (teardown).
    static void Release();

    void AddKeyPreventer(GlobalHookObserver* observer) { Add(keyPreventers_, observer); }
    void RemoveKeyPreventer(GlobalHookObserver* observer) { Remove(keyPreventers_, observer); }
    void AddHookObserver(GlobalHookObserver* observer) { Add(observers_, observer); }
    void RemoveHookObserver(GlobalHookObserver* observer) { Remove(observers_, observer); }
    void AddMouseObserver(GlobalHookObserver* observer) { Add(mouseObservers_, observer); }
    void RemoveMouseObserver(GlobalHookObserver* observer) { Remove(mouseObservers_, observer); }

    bool KeyboardHooked() const { return keyboardHook_ != nullptr; }
    bool MouseHooked() const { return mouseHook_ != nullptr; }

    // The procedures the system calls (a test or a benchmark may hand them an event as the
    // system would).
    static LRESULT CALLBACK KeyboardProc(int code, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK MouseProc(int code, WPARAM wParam, LPARAM lParam);

private:
    GlobalHookManager() = default;
    bool KeyListeners() const { return !keyPreventers_.empty() || !observers_.empty(); }
    // An observer in a list once at most; each hook follows its lists.
    void Add(std::vector<GlobalHookObserver*>& list, GlobalHookObserver* observer);
    void Remove(std::vector<GlobalHookObserver*>& list, GlobalHookObserver* observer);
    void UpdateHooks();
    void Unhook();

    std::vector<GlobalHookObserver*> keyPreventers_;
    std::vector<GlobalHookObserver*> observers_;
    std::vector<GlobalHookObserver*> mouseObservers_;
    HHOOK keyboardHook_ = nullptr;
    HHOOK mouseHook_ = nullptr;
};
