#include "line_matcher.h"

#include <algorithm>

namespace {

// At most one line in eight of the overlap may differ at the offset found: a caret, a hover
// highlight, a clock are a few dozen rows of a region.
int Tolerance(int overlap) { return overlap / 8; }

// How often a line may appear in a take and still tell where it went.
constexpr long kTellingRepeats = 16;

// Mismatching lines at offset d, counted up to `cap` (past it the count stops: the offset is
// out of the running).
int Mismatches(const LineHashes& previous, const LineHashes& next, int a, int b, int d, int cap)
{
    const int from = std::max(a, a - d), to = std::min(b, b - d);
    int count = 0;
    for (int y = from; y < to; ++y) {
        if (next[y] != previous[y + d] && ++count > cap) return count;
    }
    return count;
}

}  // namespace

int MinimumOverlap(int lines) { return std::max(16, lines / 16); }

FixedBands FindFixedBands(const LineHashes& previous, const LineHashes& next)
{
    FixedBands bands;
    const int n = (int)std::min(previous.size(), next.size());
    while (bands.lead < n && previous[bands.lead] == next[bands.lead]) ++bands.lead;
    while (bands.trail < n - bands.lead && previous[n - 1 - bands.trail] == next[n - 1 - bands.trail]) ++bands.trail;
    return bands;
}

LineMatch MatchLines(const LineHashes& previous, const LineHashes& next, FixedBands bands)
{
    LineMatch match;
    if (previous.size() != next.size() || previous.empty()) return match;
    if (previous == next) {
        match.outcome = LineMatch::Outcome::Unchanged;
        return match;
    }
    const int n = (int)next.size();
    const int a = std::clamp(bands.lead, 0, n), b = std::clamp(n - bands.trail, a, n);
    const int m = b - a;
    const int reach = m - MinimumOverlap(m);
    if (reach < 0) return match;

    // A line that appears only a few times in the previous take's moving part tells where it
    // went (a row of text, a label's rows); a blank row or a row of a pattern repeating down the
    // whole take tells nothing. An offset's evidence is the count of telling lines it puts in
    // their place.
    std::vector<uint64_t> sorted(previous.begin() + a, previous.begin() + b);
    std::sort(sorted.begin(), sorted.end());
    std::vector<char> telling((size_t)n, 0);
    for (int y = a; y < b; ++y) {
        const auto range = std::equal_range(sorted.begin(), sorted.end(), previous[y]);
        telling[y] = range.second - range.first <= kTellingRepeats;
    }

    // The offsets whose lines disagree no more than the tolerance allows, with their evidence.
    struct Candidate {
        int offset, mismatches, evidence;
    };
    std::vector<Candidate> candidates;
    for (int d = -reach; d <= reach; ++d) {
        const int limit = Tolerance(m - std::abs(d));
        const int mismatches = Mismatches(previous, next, a, b, d, limit);
        if (mismatches > limit) continue;
        const int from = std::max(a, a - d), to = std::min(b, b - d);
        int evidence = 0;
        for (int y = from; y < to; ++y) evidence += telling[y + d] && next[y] == previous[y + d];
        candidates.push_back(Candidate{d, mismatches, evidence});
    }
    if (candidates.empty()) return match;
    const Candidate best = *std::max_element(candidates.begin(), candidates.end(),
                                             [](const Candidate& x, const Candidate& y) { return x.evidence < y.evidence; });
    if (best.evidence <= 0) return match;
    // Unique: no other offset comes close, with half the evidence and not many more lines that
    // disagree. A page that looks the same at two offsets (blank, or a pattern repeating with no
    // end in sight) is left unmatched.
    for (const Candidate& c : candidates) {
        if (c.offset != best.offset && c.evidence * 2 >= best.evidence && c.mismatches <= 2 * best.mismatches + 1)
            return match;
    }
    const int bestOffset = best.offset;

    match.outcome = LineMatch::Outcome::Moved;
    match.offset = bestOffset;
    const int from = std::max(a, a - bestOffset), to = std::min(b, b - bestOffset);
    for (int y = from; y < to; ++y)
        if (next[y] != previous[y + bestOffset]) match.differing.push_back(y);
    return match;
}
