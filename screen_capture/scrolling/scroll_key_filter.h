// While the scrolling capture runs, the global hook's observer that takes the scrolling mode's
// keys (Enter, Ctrl+S, Space, Esc, A) wherever the keyboard is, and lets every other key and
// all of the mouse through to the page. Every other key press, every button press and every
// turn of the wheel of the person is reported too: it stops automatic scrolling (the mode's
// own keys decide for themselves: A starts it or stops it). The hook only decides and hands
// on; the sinks post to the dialog, which acts outside the hook.
#pragma once

#include "global_hooks.h"
#include "scroll_commands.h"

#include <functional>
#include <set>

enum class PersonInput { Key, Press, Wheel };

class ScrollKeyFilter : public GlobalHookObserver {
public:
    using CommandSink = std::function<void(ScrollCommand)>;
    // With the pointer's desktop position for a press or the wheel (a press on the program's
    // own panel is no interruption but the panel's click).
    using InputSink = std::function<void(PersonInput, POINT)>;
    // isDown answers whether a key is held now (GetAsyncKeyState by default).
    ScrollKeyFilter(CommandSink commands, InputSink inputs, bool (*isDown)(int key) = nullptr);

    int OnKeyboardEvent(int code, WPARAM wParam, LPARAM lParam) override;
    int OnMouseEvent(int code, WPARAM wParam, LPARAM lParam) override;

private:
    CommandSink commands_;
    InputSink inputs_;
    bool (*isDown_)(int key);
    // Keys whose press was taken: their release is taken too, so the page sees neither.
    std::set<DWORD> taken_;
};
