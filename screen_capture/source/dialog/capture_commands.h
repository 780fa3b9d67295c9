// What the capture dialog's command table is made of, without windows: a command's key chord
// and how a key is matched to it, the state that decides whether a command can run, and the
// order in which a key pressed in the dialog is offered to the parts that may take it.
#pragma once

#include <windows.h>

#include <cstddef>

// A modifier a chord asks for.
enum class Mod { Any, Down, Up };

struct KeyChord {
    UINT vk = 0;  // 0: the command has no key
    Mod ctrl = Mod::Any;
    Mod alt = Mod::Any;
    Mod shift = Mod::Any;
    // Ctrl+Alt chords come to the dialog as system keys: the low-level keyboard hook sees
    // them first, and runs the command on the press.
    bool fromHook = false;
};

struct Modifiers {
    bool ctrl = false;
    bool alt = false;
    bool shift = false;
};

bool Matches(const KeyChord& chord, UINT vk, Modifiers held);

// What decides whether a command can run, or its button is enabled, now.
struct CaptureState {
    bool typing = false;        // a text box has the keyboard
    bool historyEmpty = true;   // nothing to undo
    bool loupeShowing = false;  // the magnifier is up (the region is being picked)
    bool regionFixed = false;   // a region is fixed (no longer being picked)
    bool nothingDrawn = true;   // the history holds no drawing (nor text box)
};

bool NotTyping(const CaptureState& s);
bool Typing(const CaptureState& s);
bool SomethingToUndo(const CaptureState& s);
bool NothingToUndo(const CaptureState& s);
bool LoupeShowing(const CaptureState& s);
// The region may become the whole monitor: not typing, and no region fixed yet or nothing
// drawn on the one that is.
bool RegionMayBeWholeMonitor(const CaptureState& s);
// The scrolling capture starts from a fixed region with nothing drawn on it.
bool ScrollingMayStart(const CaptureState& s);

// The first row (of a table of rows with `key` and `keyWhen`) whose chord the key matches and
// that may run now; null when none. Rows run from the hook match only from the hook, the
// others only from the dialog's key messages.
template <class Row>
const Row* CommandForKey(const Row* rows, size_t count, UINT vk, Modifiers held, const CaptureState& state,
                         bool fromHook)
{
    for (size_t i = 0; i < count; ++i) {
        const Row& row = rows[i];
        if (row.key.fromHook == fromHook && Matches(row.key, vk, held) && (!row.keyWhen || row.keyWhen(state)))
            return &row;
    }
    return nullptr;
}

// The parts a key pressed in the capture dialog is offered to, in this order. Each passes it
// on, takes it, or hands it straight to the widget with the keyboard (the text box being
// typed in); what none takes goes to that widget too.
enum class KeyTaker {
    InputMethod,  // a key an input method took for its composition: nobody's
    Composition,  // while the box being typed in composes, every key is the composition's
    Commands,     // the command table's keys (some pass the key on once they ran)
    Selector,     // a picked-up annotation takes every key (or hands it to the widget)
    ShiftState,   // Shift held constrains the canvas's drag; the key goes on
    Arrows,       // the pointer before the first press, the region after it
};
constexpr KeyTaker kKeyOrder[] = {KeyTaker::InputMethod, KeyTaker::Composition, KeyTaker::Commands,
                                  KeyTaker::Selector,    KeyTaker::ShiftState,  KeyTaker::Arrows};

enum class KeyAnswer { Pass, Taken, ToWidget };
