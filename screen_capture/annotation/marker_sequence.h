// The numbers of the step markers, and the attribute bar's "next number".
//
// Markers are numbered in the order they were placed. The first marker, and a marker placed
// after the user chose another next number, begins a run at its number; every visible marker
// of a run counts one up from the one before it, and a deleted marker (kept in the list so
// that undo can bring it back) counts for nothing. So deleting a marker, or undoing or
// redoing one, renumbers the later ones of its run: the run never has a hole or a repeat,
// and undoing a delete gives back exactly the numbers before it. The numbers are worked out
// from the list each time, never stored apart from it.
#pragma once

#include <vector>

// One marker as the numbering sees it, in the order placed.
struct MarkerSlot {
    bool visible = true;
    // The number its run begins at; 0: it continues the run before it (the first marker with
    // 0 begins at kFirstMarkerNumber).
    int runStart = 0;
};

constexpr int kFirstMarkerNumber = 1;
// The next number the user can choose with - and +.
constexpr int kLowestChosenNumber = 1;
constexpr int kHighestChosenNumber = 99;

// The markers' numbers by position (0 for a deleted marker).
std::vector<int> NumberMarkers(const std::vector<MarkerSlot>& markers);
// The number a marker placed after these takes when it continues the last run.
int NumberAfter(const std::vector<MarkerSlot>& markers);

// The attribute bar's "next number": what the sequence gives next, until the user chooses
// another with - or +; the next marker placed takes the choice (and the ones after it follow).
// Choosing renumbers nothing already placed.
class NextMarkerNumber {
public:
    int Shown(const std::vector<MarkerSlot>& markers) const;
    // - or +: the shown number stepped by delta within 1 to 99; a step that would go the other
    // way (+ on a sequence already past 99) changes nothing. False when nothing changed.
    bool Step(int delta, const std::vector<MarkerSlot>& markers);
    // Whether - and + can change the number now.
    bool CanStep(int delta, const std::vector<MarkerSlot>& markers) const;
    // A marker is placed after these: the run start it carries (the choice, unless the sequence
    // gives that number anyway: 0), and the choice is used up.
    int TakeRunStart(const std::vector<MarkerSlot>& markers);

private:
    int chosen_ = 0;  // 0: none
};
