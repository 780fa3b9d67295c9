// The scrolling mode's commands: the panel's buttons and the keys the global hook takes for
// them wherever the keyboard is (only these; every other key goes to the page), and the state
// line's texts. One row per command: the button, its tip, its key.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>

enum class ScrollCommand { Finish, Pin, Save, AutoScroll, Cancel };

struct ScrollCommandRow {
    ScrollCommand command;
    const wchar_t* button;  // the panel's button
    const wchar_t* tip;
    UINT key;   // virtual-key code
    bool ctrl;  // with Ctrl held (and only then)
};

// In the panel's order.
const std::array<ScrollCommandRow, 5>& ScrollCommands();

// The command a key press asks for, if any.
std::optional<ScrollCommand> ScrollCommandForKey(UINT key, bool ctrl);

// What the state line says.
enum class ScrollState {
    ByHand,    // scrolling by hand, waiting for the page to move
    Auto,      // automatic scrolling
    TooFast,   // the last take matched nowhere
    AtEnd,     // automatic scrolling found nothing more
    AtLimit,   // the picture is as long as it may be
};
const wchar_t* ScrollStateText(ScrollState state);

// "宽 × 高" of the picture so far.
std::wstring ScrollSizeText(SIZE picture);
