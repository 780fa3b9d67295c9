/*
 * Derives marker numbers by walking the slots in placing order, and holds the user's pending
 * choice of next number. NumberAfter repeats the walk of NumberMarkers, so a rule changed in one
 * must change in the other. TakeRunStart expects the list without the new marker.
 */
#include "marker_sequence.h"

#include <algorithm>

std::vector<int> NumberMarkers(const std::vector<MarkerSlot>& markers)
{
    std::vector<int> numbers(markers.size(), 0);
    int next = kFirstMarkerNumber;
    for (size_t i = 0; i < markers.size(); ++i) {
        // A deleted slot still restarts the count: a first marker, a deleted one starting at 5 and
        // a continuing one get 1, 0 and 5.
        if (markers[i].runStart > 0) next = markers[i].runStart;
        if (markers[i].visible) numbers[i] = next++;
    }
    return numbers;
}

int NumberAfter(const std::vector<MarkerSlot>& markers)
{
    int next = kFirstMarkerNumber;
    for (const MarkerSlot& m : markers) {
        if (m.runStart > 0) next = m.runStart;
        if (m.visible) ++next;
    }
    return next;
}

int NextMarkerNumber::Shown(const std::vector<MarkerSlot>& markers) const
{
    return chosen_ > 0 ? chosen_ : NumberAfter(markers);
}

namespace {

int Stepped(int shown, int delta) { return std::clamp(shown + delta, kLowestChosenNumber, kHighestChosenNumber); }

}  // namespace

bool NextMarkerNumber::CanStep(int delta, const std::vector<MarkerSlot>& markers) const
{
    const int shown = Shown(markers);
    const int next = Stepped(shown, delta);
    return delta > 0 ? next > shown : next < shown;
}

bool NextMarkerNumber::Step(int delta, const std::vector<MarkerSlot>& markers)
{
    if (delta == 0 || !CanStep(delta, markers)) return false;
    chosen_ = Stepped(Shown(markers), delta);
    return true;
}

int NextMarkerNumber::TakeRunStart(const std::vector<MarkerSlot>& markers)
{
    const int chosen = chosen_;
    chosen_ = 0;
    return chosen > 0 && chosen != NumberAfter(markers) ? chosen : 0;
}
