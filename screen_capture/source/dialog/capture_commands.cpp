/*
 * Answers yes-or-no questions about a key press and a CaptureState passed in, keeping no state of
 * its own.
 */
#include "capture_commands.h"

namespace {

// Mod::Up with the key held compares false with true and fails; Mod::Any ignores the key.
bool Satisfies(Mod wanted, bool held) { return wanted == Mod::Any || (wanted == Mod::Down) == held; }

}  // namespace

// A chord with vk 0 matches nothing, not even a vk of 0.
bool Matches(const KeyChord& chord, UINT vk, Modifiers held)
{
    return chord.vk != 0 && chord.vk == vk && Satisfies(chord.ctrl, held.ctrl) && Satisfies(chord.alt, held.alt) &&
           Satisfies(chord.shift, held.shift);
}

bool NotTyping(const CaptureState& s) { return !s.typing; }

bool Typing(const CaptureState& s) { return s.typing; }

bool SomethingToUndo(const CaptureState& s) { return !s.historyEmpty; }

bool NothingToUndo(const CaptureState& s) { return s.historyEmpty; }

bool ScrollingMayStart(const CaptureState& s) { return s.regionFixed && s.nothingDrawn && !s.typing; }

bool LoupeShowing(const CaptureState& s) { return s.loupeShowing; }

bool RegionMayBeWholeMonitor(const CaptureState& s) { return !s.typing && (!s.regionFixed || s.nothingDrawn); }
