// While the scrolling capture runs, the global hook's observer that takes the scrolling mode's
// keys (Enter, Ctrl+S, Space, Esc, A) wherever the keyboard is, and lets every other key and
// all of the mouse through to the page. Every key press and button press of the person is
// reported too: it stops automatic scrolling. The hook only decides and hands on; the sinks
// post to the dialog, which acts outside the hook.
#pragma once

#include "global_hooks.h"
#include "scroll_commands.h"

#include <functional>
#include <set>

enum class PersonInput { Key, Press, Wheel };

class ScrollKeyFilter : public GlobalHookObserver {
public:
    using CommandSink = std::function<void(ScrollCommand)>;
    using InputSink = std::function<void(PersonInput)>;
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
