#include "scroll_key_filter.h"

namespace {

bool AsyncDown(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

}  // namespace

ScrollKeyFilter::ScrollKeyFilter(CommandSink commands, InputSink inputs, bool (*isDown)(int key))
    : commands_(std::move(commands)), inputs_(std::move(inputs)), isDown_(isDown ? isDown : &AsyncDown)
{
}

int ScrollKeyFilter::OnKeyboardEvent(int code, WPARAM wParam, LPARAM lParam)
{
    if (code != HC_ACTION) return kHookPass;
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    const bool down = wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN;
    if (!down) return taken_.erase(key->vkCode) ? kHookSwallow : kHookPass;
    // A command key held down repeats its press until it is let go: it asked once (A held a
    // moment too long, on a busy machine, stopped the scrolling it had just started).
    if (taken_.count(key->vkCode)) return kHookSwallow;
    const bool alt = (key->flags & LLKHF_ALTDOWN) != 0;
    const auto command = alt ? std::nullopt : ScrollCommandForKey(key->vkCode, isDown_(VK_CONTROL));
    if (!command) {
        if (inputs_) inputs_(PersonInput::Key, POINT{});
        return kHookPass;
    }
    taken_.insert(key->vkCode);
    if (commands_) commands_(*command);
    return kHookSwallow;
}

int ScrollKeyFilter::OnMouseEvent(int code, WPARAM wParam, LPARAM lParam)
{
    if (code != HC_ACTION || !inputs_) return kHookPass;
    const auto* mouse = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
    // Wheel steps the program sends itself never come through here (they are messages); input
    // another program injects counts as the person's.
    switch (wParam) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN: inputs_(PersonInput::Press, mouse->pt); break;
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL: inputs_(PersonInput::Wheel, mouse->pt); break;
    default: break;
    }
    return kHookPass;
}
